#include "Common/Pellit/Audio/VSTHost/VSTStateData.h"

#include <string>

namespace Pellit::Audio::VSTHost {

bool CVSTStateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    data.WriteEntriesTo(stream);
    return true;
}

bool CVSTStateData::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsIncremental();
    auto copyInt = [&](const char* key) {
        int32_t v = 0;
        if (stream.ReadInt32(key, &v))
            return data.WriteInt32(key, v), true;
        if (!partial)
            data.RemoveKey(key);
        return false;
    };
    int32_t version = 2;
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
                if (!partial)
                    data.RemoveKey(key.c_str());
                break;
            }
            data.WriteDouble(key.c_str(), v);
        }
    }
    return complete || partial;
}

} // namespace Pellit::Audio::VSTHost
