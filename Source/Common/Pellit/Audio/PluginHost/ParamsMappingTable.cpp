/*
 * Saves, loads, copies and compares the table of plug-in parameter assignments. The table itself
 * writes a single object, "map", through a short-lived CItemsObject that works directly on its
 * vector; that adapter handles the count and hands each numbered entry to PluginParamIndex.
 * Reading takes the same path and is lenient about absent values only when the stream is
 * incremental.
 */
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"

#include "Common/Pellit/Audio/PluginHost/StoredCounts.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <cstring>
#include <string>

namespace Pellit::Audio::PluginHost {

namespace {

// Borrows the vector by reference, so it must not outlive the table call that creates it.
class CItemsObject : public virtual Serialization::ISerializable
{
public:
    explicit CItemsObject(std::vector<CParamsMappingTable::PluginParamIndex>& items) : items(items) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt32("mCount", static_cast<int32_t>(items.size()));
        // The write stands before "&& ok", so one failed item does not stop the later ones from
        // being written.
        for (size_t i = 0; i < items.size(); ++i)
            ok = stream.WriteObject(("m" + std::to_string(i)).c_str(), &items[i]) && ok;
        return ok;
    }

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        int32_t count = 0;
        if (!stream.ReadInt32("mCount", &count))
            return false;
        // Must precede the resize. A stream with 4 entries, mCount and three items, accepts a
        // count of 3 but refuses 4.
        if (!IsStoredCountAcceptable(stream, count, CParamsMappingTable::MaxItems))
            return false;
        items.resize(static_cast<size_t>(count));
        bool ok = true;
        for (int32_t i = 0; i < count; ++i) {
            const std::string key = "m" + std::to_string(i);
            if (!stream.ReadObject(key.c_str(), &items[static_cast<size_t>(i)]))
                ok = false;
        }
        // Items that fail to read do not end the loop; they fail the whole read only when the
        // stream is not incremental.
        return ok || stream.IsIncremental();
    }

private:
    std::vector<CParamsMappingTable::PluginParamIndex>& items;
};

} // namespace

bool CParamsMappingTable::PluginParamIndex::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool a = stream.WriteInt32("pluginPropIndex", pluginPropIndex);
    const bool b = stream.WriteInt32("paramIndex", paramIndex);
    return a && b;
}

bool CParamsMappingTable::PluginParamIndex::DeSerialize(Serialization::IReadDataStream& stream)
{
    // Both reads run before the results are combined, so a missing first value does not skip the
    // second.
    const bool a = stream.ReadInt32("pluginPropIndex", &pluginPropIndex);
    const bool b = stream.ReadInt32("paramIndex", &paramIndex);
    return (a && b) || stream.IsIncremental();
}

CParamsMappingTable::CParamsMappingTable(int32_t count) : items(static_cast<size_t>(count > 0 ? count : 0)) {}

// The virtual bases are named here because the most derived class initialises them itself.
CParamsMappingTable::CParamsMappingTable(const CParamsMappingTable& other)
    : IDynamicObject(other),
      ISerialize(other),
      IDeSerialize(other),
      ISerializable(other),
      ITypeSerializable(other),
      IDynamicPropertyValue(other),
      items(other.items)
{}

const void* CParamsMappingTable::GetObject(const char* id) const
{
    return id && std::strcmp(id, ClassId) == 0 ? this : nullptr;
}

void* CParamsMappingTable::GetObject(const char* id) { return id && std::strcmp(id, ClassId) == 0 ? this : nullptr; }

bool CParamsMappingTable::IsEqual(const IDynamicPropertyValue& other) const
{
    // GetObject gives null for a value of another class, which then compares as unequal.
    const auto* table = static_cast<const CParamsMappingTable*>(other.GetObject(ClassId));
    return table && table->items == items;
}

bool CParamsMappingTable::Serialize(Serialization::IWriteDataStream& stream) const
{
    CItemsObject object(const_cast<std::vector<PluginParamIndex>&>(items));
    stream.WriteObject("map", &object);
    return true;
}

bool CParamsMappingTable::DeSerialize(Serialization::IReadDataStream& stream)
{
    CItemsObject object(items);
    return stream.ReadObject("map", &object) || stream.IsIncremental();
}

} // namespace Pellit::Audio::PluginHost
