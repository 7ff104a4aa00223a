#pragma once

#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

// The property value that holds nothing: the default of every custom-property description.
class CEmptyDynamicPropertyValue : public virtual IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CEmptyDynamicPropertyValue;

    CEmptyDynamicPropertyValue() = default;
    CEmptyDynamicPropertyValue(const CEmptyDynamicPropertyValue&) = default;

    // The value itself for its own class id, null for any other id.
    const void* GetObject(const char* typeId) const override;
    void* GetObject(const char* typeId) override;
    // Nothing to write or read.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CEmptyDynamicPropertyValue(); }
    // True exactly when the other value is an empty value too.
    bool IsEqual(const IDynamicPropertyValue& other) const override;
};

} // namespace Pellit::DataModel::Objects
