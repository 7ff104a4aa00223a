/*
 * Carries a plug-in state record between a stream and an in-memory data object without
 * interpreting the chunks. Fields that are absent stay absent in both directions, while a partial
 * read merges into what is already held.
 */
#include "Common/Pellit/Audio/VST3Host/VST3StateData.h"

namespace Pellit::Audio::VST3Host {

bool CVST3StateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Reading needs a non-const object; nothing is written to it here.
    auto& source = const_cast<Serialization::CMemDataObject&>(data);
    int32_t version = 0;
    bool bypassed = false;
    if (source.ReadInt32("version", &version))
        stream.WriteInt32("version", version);
    if (source.ReadBool("bypassed", &bypassed))
        stream.WriteBool("bypassed", bypassed);
    for (const char* key : {"chunk", "controllerChunk"}) {
        void* bytes = nullptr;
        size_t size = 0;
        if (source.ReadData(key, &bytes, &size))
            stream.WriteData(key, bytes, size);
        // Runs for an absent key too, with bytes still null.
        Serialization::ReleaseData(bytes);
    }
    return true;
}

bool CVST3StateData::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsIncremental();
    int32_t version = 0;
    const bool hasVersion = stream.ReadInt32("version", &version);
    if (hasVersion)
        data.WriteInt32("version", version);
    else if (!partial)
        data.RemoveKey("version");
    bool bypassed = false;
    const bool hasBypass = stream.ReadBool("bypassed", &bypassed);
    if (hasBypass)
        data.WriteBool("bypassed", bypassed);
    else if (!partial)
        data.RemoveKey("bypassed");
    bool hasChunk = false;
    for (const char* key : {"chunk", "controllerChunk"}) {
        void* bytes = nullptr;
        size_t size = 0;
        const bool present = stream.ReadData(key, &bytes, &size);
        if (present)
            data.WriteData(key, bytes, size);
        else if (!partial)
            data.RemoveKey(key);
        Serialization::ReleaseData(bytes);
        // The second letter tells the keys apart: 'h' in "chunk", 'o' in "controllerChunk". Only
        // the first is required; the controller's chunk may be missing.
        if (key[1] == 'h')
            hasChunk = present;
    }
    return (hasVersion && hasBypass && hasChunk) || partial;
}

} // namespace Pellit::Audio::VST3Host
