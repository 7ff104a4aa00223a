#pragma once

#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <cstdint>
#include <list>

namespace Pellit::Audio::PluginHost {

// The MIDI connections between the host plug-in's ports (type 0) and the hosted plug-ins (type 1),
// kept sorted. A custom property value of the skin model: GUI thread only.
class CMIDIRoutingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMIDIRoutingTable;
    // Stored counts above this are refused before anything is read.
    static constexpr int32_t MaxConnections = 65536;

    struct MIDIConnection : public virtual Serialization::ISerializable
    {
        MIDIConnection() = default;
        MIDIConnection(int32_t st, int32_t si, int32_t dt, int32_t di, int32_t ch)
            : sourceType(st),
              sourceIndex(si),
              destinationType(dt),
              destinationIndex(di),
              channel(ch)
        {}
        MIDIConnection(const MIDIConnection& other)
            : ISerialize(other),
              IDeSerialize(other),
              ISerializable(other),
              sourceType(other.sourceType),
              sourceIndex(other.sourceIndex),
              destinationType(other.destinationType),
              destinationIndex(other.destinationIndex),
              channel(other.channel)
        {}
        MIDIConnection& operator=(const MIDIConnection& other);
        bool operator==(const MIDIConnection& other) const noexcept;
        bool operator<(const MIDIConnection& other) const noexcept;
        bool SameEndpoints(const MIDIConnection& other) const noexcept;
        // -1 in the endpoint fields and channel 0 match anything.
        bool Matches(const MIDIConnection& pattern) const noexcept;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(Serialization::IReadDataStream& stream) override;

        int32_t sourceType = -1;
        int32_t sourceIndex = -1;
        int32_t destinationType = -1;
        int32_t destinationIndex = -1;
        // 1 to 16; 0 = all channels.
        int32_t channel = 0;
    };

    CMIDIRoutingTable() = default;
    CMIDIRoutingTable(const CMIDIRoutingTable& other);
    ~CMIDIRoutingTable() override = default;

    const void* GetObject(const char* id) const override;
    void* GetObject(const char* id) override;
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CMIDIRoutingTable(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    // Refuses negative fields and duplicates; an all-channels connection replaces every connection
    // between the same endpoints, a single channel replaces their all-channels one.
    bool AddConnection(const MIDIConnection& connection);
    // True when at least one connection matched the pattern and was removed.
    bool RemoveConnections(const MIDIConnection& pattern);
    const std::list<MIDIConnection>& GetConnections() const noexcept { return connections; }

    // "connections" { cCount, c0 { sourceType, sourceIndex, destinationType, destinationIndex, channel } }.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    std::list<MIDIConnection> connections;
};

} // namespace Pellit::Audio::PluginHost
