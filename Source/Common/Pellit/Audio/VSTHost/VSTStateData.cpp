/*
 * Holds a plug-in's state as plain keys in memory, so it can be read and written back while no
 * plug-in is there to interpret it. DeSerialize merges a stream into the data, and Serialize
 * copies out the keys it finds, so absent keys stay absent.
 */
#include "Common/Pellit/Audio/VSTHost/VSTStateData.h"

#include <string>

namespace Pellit::Audio::VSTHost {

bool CVSTStateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The record's own key order, so that a kept state is written back as it was read.
    auto& source = const_cast<Serialization::CMemDataObject&>(data);
    int32_t i = 0;
    bool b = false;
    if (source.ReadInt32("version", &i))
        stream.WriteInt32("version", i);
    if (source.ReadBool("bypassed", &b))
        stream.WriteBool("bypassed", b);
    if (source.ReadInt32("uniqueID", &i))
        stream.WriteInt32("uniqueID", i);
    void* chunk = nullptr;
    size_t size = 0;
    if (source.ReadData("chunk", &chunk, &size))
        stream.WriteData("chunk", chunk, size);
    Serialization::ReleaseData(chunk);
    // Parameters are numbered without gaps, so the first missing key ends the list.
    for (int32_t p = 0; p < MaxParams; ++p) {
        const std::string key = "p" + std::to_string(p);
        double v = 0.0;
        if (!source.ReadDouble(key.c_str(), &v))
            break;
        stream.WriteDouble(key.c_str(), v);
    }
    if (source.ReadInt32("programNumber", &i))
        stream.WriteInt32("programNumber", i);
    char* name = nullptr;
    if (source.ReadString("programName", &name))
        stream.WriteString("programName", name ? name : "");
    Serialization::ReleaseString(name);
    return true;
}

bool CVSTStateData::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsIncremental();
    // Copies one integer and tells whether the stream had it. A full read removes a missing key,
    // so no value of an earlier record remains under it; a partial read leaves it.
    auto copyInt = [&](const char* key) {
        int32_t v = 0;
        if (stream.ReadInt32(key, &v))
            return data.WriteInt32(key, v), true;
        if (!partial)
            data.RemoveKey(key);
        return false;
    };
    int32_t version = 2;
    // Takes the version already held before the stream may replace it, so an incremental stream
    // without one is read by the record's own version.
    data.ReadInt32("version", &version);
    const bool hasVersion = copyInt("version");
    if (hasVersion)
        stream.ReadInt32("version", &version);
    bool bypassed = false;
    const bool hasBypass = stream.ReadBool("bypassed", &bypassed);
    if (hasBypass)
        data.WriteBool("bypassed", bypassed);
    else if (!partial)
        data.RemoveKey("bypassed");
    const bool hasID = copyInt("uniqueID");
    void* chunk = nullptr;
    size_t chunkSize = 0;
    const bool hasChunk = stream.ReadData("chunk", &chunk, &chunkSize);
    if (hasChunk)
        data.WriteData("chunk", chunk, chunkSize);
    else if (!partial)
        data.RemoveKey("chunk");
    Serialization::ReleaseData(chunk);
    bool complete = hasVersion && hasBypass && hasID;
    // A version 1 record is complete with "version", "bypassed" and "uniqueID"; later ones also
    // need the program's number and name.
    if (version > 1) {
        const bool hasProgram = copyInt("programNumber");
        char* name = nullptr;
        const bool hasName = stream.ReadString("programName", &name);
        if (hasName)
            data.WriteString("programName", name ? name : "");
        else if (!partial)
            data.RemoveKey("programName");
        Serialization::ReleaseString(name);
        complete = complete && hasProgram && hasName;
    }
    if (!hasChunk) {
        for (int32_t i = 0; i < MaxParams; ++i) {
            const std::string key = "p" + std::to_string(i);
            double v = 0.0;
            if (!stream.ReadDouble(key.c_str(), &v)) {
                // Removing the first missing key is enough to shorten the list: if p0 to p9 were
                // held and p0 to p3 arrive, p4 goes and Serialize stops there.
                if (!partial)
                    data.RemoveKey(key.c_str());
                break;
            }
            data.WriteDouble(key.c_str(), v);
        }
    }
    // Neither a chunk nor parameters are required, so a plug-in without parameters still gives a
    // complete record.
    return complete || partial;
}

} // namespace Pellit::Audio::VSTHost
