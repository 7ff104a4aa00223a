/*
 * Holds MIDI connections in a sorted list, with rules for adding and pattern removal, and stores
 * them as a counted sequence of numbered objects. AddConnection and loading both end by sorting,
 * because IsEqual compares the lists element by element. Loading goes through a small adapter that
 * reads over the present entries, so an incremental stream can change single fields. Every
 * connection reads and writes its own five fields.
 */
#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"

#include "Common/Pellit/Audio/PluginHost/StoredCounts.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <cstring>
#include <string>
#include <tuple>

namespace Pellit::Audio::PluginHost {

using MIDIConnection = CMIDIRoutingTable::MIDIConnection;

MIDIConnection& MIDIConnection::operator=(const MIDIConnection& other)
{
    sourceType = other.sourceType;
    sourceIndex = other.sourceIndex;
    destinationType = other.destinationType;
    destinationIndex = other.destinationIndex;
    channel = other.channel;
    return *this;
}

bool MIDIConnection::operator==(const MIDIConnection& other) const noexcept
{
    return SameEndpoints(other) && channel == other.channel;
}

// Orders by endpoints first and channel last, so connections between the same endpoints are
// neighbours, with the all-channels one in front.
bool MIDIConnection::operator<(const MIDIConnection& o) const noexcept
{
    return std::tie(sourceType, sourceIndex, destinationType, destinationIndex, channel) <
           std::tie(o.sourceType, o.sourceIndex, o.destinationType, o.destinationIndex, o.channel);
}

bool MIDIConnection::SameEndpoints(const MIDIConnection& o) const noexcept
{
    return sourceType == o.sourceType && sourceIndex == o.sourceIndex && destinationType == o.destinationType &&
           destinationIndex == o.destinationIndex;
}

// Only the pattern's fields act as wildcards. A stored connection with channel 0 does not match a
// pattern with channel 5, though it covers that channel, while a pattern with channel 0 matches
// both.
bool MIDIConnection::Matches(const MIDIConnection& p) const noexcept
{
    return (p.sourceType == -1 || p.sourceType == sourceType) &&
           (p.sourceIndex == -1 || p.sourceIndex == sourceIndex) &&
           (p.destinationType == -1 || p.destinationType == destinationType) &&
           (p.destinationIndex == -1 || p.destinationIndex == destinationIndex) &&
           (p.channel == 0 || p.channel == channel);
}

bool MIDIConnection::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("sourceType", sourceType);
    // The call stands left of "&& ok" so that the remaining fields are still written after a
    // failure; the reading below does the same.
    ok = stream.WriteInt32("sourceIndex", sourceIndex) && ok;
    ok = stream.WriteInt32("destinationType", destinationType) && ok;
    ok = stream.WriteInt32("destinationIndex", destinationIndex) && ok;
    ok = stream.WriteInt32("channel", channel) && ok;
    return ok;
}

bool MIDIConnection::DeSerialize(Serialization::IReadDataStream& stream)
{
    bool ok = stream.ReadInt32("sourceType", &sourceType);
    ok = stream.ReadInt32("sourceIndex", &sourceIndex) && ok;
    ok = stream.ReadInt32("destinationType", &destinationType) && ok;
    ok = stream.ReadInt32("destinationIndex", &destinationIndex) && ok;
    ok = stream.ReadInt32("channel", &channel) && ok;
    // A field the stream lacks is no error in an incremental read. In a full read it makes the
    // result false, though the fields that were found have already been stored.
    return ok || stream.IsIncremental();
}

namespace {

// Presents a borrowed list as one serializable object, so the count and entries nest under a
// single key. It lives only for the duration of one call.
class CConnectionsObject : public virtual Serialization::ISerializable
{
public:
    explicit CConnectionsObject(std::list<MIDIConnection>& list) : list(list) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt32("cCount", static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (const MIDIConnection& c : list)
            ok = stream.WriteObject(("c" + std::to_string(i++)).c_str(), &c) && ok;
        return ok;
    }

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        const bool tolerant = stream.IsIncremental();
        int32_t count = 0;
        // An incremental stream without a count keeps the present length and may still update
        // entries. A count that is present must pass the limit check before the list is touched.
        if (!stream.ReadInt32("cCount", &count)) {
            if (!tolerant)
                return false;
            count = static_cast<int32_t>(list.size());
        } else if (!IsStoredCountAcceptable(stream, count, CMIDIRoutingTable::MaxConnections)) {
            return false;
        }
        bool ok = true;
        int32_t i = 0;
        auto it = list.begin();
        // Reads over the existing entries in place, so fields missing from an incremental stream
        // keep their values. With 3 entries and a count of 2, c0 and c1 are updated and the third
        // is erased below.
        for (; it != list.end() && i < count; ++it, ++i)
            if (!stream.ReadObject(("c" + std::to_string(i)).c_str(), &*it))
                ok = false;
        list.erase(it, list.end());
        // Appends what the list is short of: with 2 entries and a count of 4, c2 and c3 are added.
        // A full read drops an entry that fails and reports it; an incremental read adds it
        // anyway, so the length still reaches the count.
        for (; i < count; ++i) {
            MIDIConnection c;
            if (stream.ReadObject(("c" + std::to_string(i)).c_str(), &c) || tolerant)
                list.push_back(c);
            else
                ok = false;
        }
        return ok || tolerant;
    }

private:
    std::list<MIDIConnection>& list;
};

} // namespace

CMIDIRoutingTable::CMIDIRoutingTable(const CMIDIRoutingTable& other)
    : IDynamicObject(other),
      ISerialize(other),
      IDeSerialize(other),
      ISerializable(other),
      ITypeSerializable(other),
      IDynamicPropertyValue(other),
      connections(other.connections)
{}

// The pointer handed out is that of this class, which is what IsEqual casts back to. A null or
// foreign id gives null.
const void* CMIDIRoutingTable::GetObject(const char* id) const
{
    return id && std::strcmp(id, ClassId) == 0 ? this : nullptr;
}

void* CMIDIRoutingTable::GetObject(const char* id) { return id && std::strcmp(id, ClassId) == 0 ? this : nullptr; }

// An object of another class answers null for the id and so compares unequal.
bool CMIDIRoutingTable::IsEqual(const IDynamicPropertyValue& other) const
{
    const auto* table = static_cast<const CMIDIRoutingTable*>(other.GetObject(ClassId));
    return table && table->connections == connections;
}

bool CMIDIRoutingTable::AddConnection(const MIDIConnection& c)
{
    if (c.sourceType < 0 || c.sourceIndex < 0 || c.destinationType < 0 || c.destinationIndex < 0 || c.channel < 0)
        return false;
    // Duplicates are refused before anything is erased, so a false result leaves the table
    // unchanged. It also means that a reference to an entry of this very table is turned away
    // before that entry could be removed.
    for (const MIDIConnection& existing : connections)
        if (existing == c)
            return false;
    // Say channels 1 and 2 link the same endpoints: adding channel 0 removes both and leaves one
    // all-channels entry, and adding channel 5 then replaces that entry with channel 5 alone.
    if (c.channel != 0) {
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (it->SameEndpoints(c) && it->channel == 0) {
                connections.erase(it);
                // The erased iterator is no longer valid, so the loop must stop here. One erasure
                // is enough, as adding an all-channels connection clears the others between its
                // endpoints.
                break;
            }
    } else {
        connections.remove_if([&](const MIDIConnection& e) { return e.SameEndpoints(c); });
    }
    connections.push_back(c);
    connections.sort();
    return true;
}

// A default-constructed pattern has only wildcards and empties the table. Removal keeps the
// remaining order, so no sort is needed.
bool CMIDIRoutingTable::RemoveConnections(const MIDIConnection& pattern)
{
    const size_t before = connections.size();
    connections.remove_if([&](const MIDIConnection& e) { return e.Matches(pattern); });
    return connections.size() != before;
}

bool CMIDIRoutingTable::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The adapter takes a mutable list because it also reads; only its const Serialize is used
    // here.
    CConnectionsObject object(const_cast<std::list<MIDIConnection>&>(connections));
    stream.WriteObject("connections", &object);
    return true;
}

bool CMIDIRoutingTable::DeSerialize(Serialization::IReadDataStream& stream)
{
    CConnectionsObject object(connections);
    const bool read = stream.ReadObject("connections", &object);
    // Stored entries may come in any order, and reading in place can change sort keys, so the
    // order is restored even after a failed read.
    connections.sort();
    return read || stream.IsIncremental();
}

} // namespace Pellit::Audio::PluginHost
