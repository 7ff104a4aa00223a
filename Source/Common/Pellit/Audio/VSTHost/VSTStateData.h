#pragma once

#include "Common/Pellit/Serialization/MemDataObject.h"

namespace Pellit::Audio::VSTHost {

// A VST 2 state record kept key by key while its plug-in's module is missing, so that saving writes
// it back unchanged. Host or GUI thread only.
class CVSTStateData : public virtual Serialization::ISerializable
{
public:
    // Stored parameter entries beyond this are not copied.
    static constexpr int32_t MaxParams = 65536;

    CVSTStateData() = default;
    CVSTStateData(const CVSTStateData& other)
        : ISerialize(other),
          IDeSerialize(other),
          ISerializable(other),
          data(other.data)
    {}

    // The stored keys in the record's order; always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Copies the keys of a VST 2 state record; true when the record was complete (or the stream partial).
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    Serialization::CMemDataObject& GetData() noexcept { return data; }
    // Any thread that owns the record: true when it holds nothing (a missing plug-in never had a state).
    bool IsEmpty() const noexcept { return data.GetCount() == 0; }

private:
    Serialization::CMemDataObject data;
};

} // namespace Pellit::Audio::VSTHost
