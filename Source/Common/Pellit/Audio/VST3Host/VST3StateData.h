#pragma once

#include "Common/Pellit/Serialization/MemDataObject.h"

namespace Pellit::Audio::VST3Host {

// A VST3 state record ("version", "bypassed", "chunk", "controllerChunk") kept key by key while its
// plug-in's module is missing, so that saving writes it back unchanged. Host or GUI thread only.
class CVST3StateData : public virtual Serialization::ISerializable
{
public:
    CVST3StateData() = default;
    CVST3StateData(const CVST3StateData& other)
        : ISerialize(other),
          IDeSerialize(other),
          ISerializable(other),
          data(other.data)
    {}

    // The stored keys in the record's order; always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // True when "version", "bypassed" and "chunk" were present (or the stream is partial).
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    Serialization::CMemDataObject& GetData() noexcept { return data; }
    // Any thread that owns the record: true when it holds nothing (a missing plug-in never had a state).
    bool IsEmpty() const noexcept { return data.GetCount() == 0; }

private:
    Serialization::CMemDataObject data;
};

} // namespace Pellit::Audio::VST3Host
