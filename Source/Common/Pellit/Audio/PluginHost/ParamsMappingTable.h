#pragma once

#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <cstdint>
#include <vector>

namespace Pellit::Audio::PluginHost {

// Which hosted plug-in (slot property index) and which of its parameters each mapping control of a skin
// drives; item i belongs to control i. A custom property value of the skin model: GUI thread only.
class CParamsMappingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CParamsMappingTable;
    // Stored counts above this are refused before anything is sized.
    static constexpr int32_t MaxItems = 65536;

    struct PluginParamIndex : public virtual Serialization::ISerializable
    {
        PluginParamIndex() = default;
        PluginParamIndex(int32_t plugin, int32_t param) : pluginPropIndex(plugin), paramIndex(param) {}
        PluginParamIndex(const PluginParamIndex& other)
            : ISerialize(other),
              IDeSerialize(other),
              ISerializable(other),
              pluginPropIndex(other.pluginPropIndex),
              paramIndex(other.paramIndex)
        {}
        PluginParamIndex& operator=(const PluginParamIndex& other)
        {
            pluginPropIndex = other.pluginPropIndex;
            paramIndex = other.paramIndex;
            return *this;
        }
        bool operator==(const PluginParamIndex& other) const noexcept
        {
            return pluginPropIndex == other.pluginPropIndex && paramIndex == other.paramIndex;
        }
        void Reset() noexcept { pluginPropIndex = paramIndex = -1; }
        bool IsUnset() const noexcept { return pluginPropIndex == -1 || paramIndex == -1; }

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(Serialization::IReadDataStream& stream) override;

        int32_t pluginPropIndex = -1;
        int32_t paramIndex = -1;
    };

    explicit CParamsMappingTable(int32_t count = 0);
    CParamsMappingTable(const CParamsMappingTable& other);
    ~CParamsMappingTable() override = default;

    const void* GetObject(const char* id) const override;
    void* GetObject(const char* id) override;
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CParamsMappingTable(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    // "map" { mCount, m0 { pluginPropIndex, paramIndex }, ... }; the write always reports success.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    std::vector<PluginParamIndex> items;
};

} // namespace Pellit::Audio::PluginHost
