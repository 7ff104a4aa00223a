/*
 * Implements a property value without state: writing and reading succeed without touching the
 * stream, and the class id alone decides both lookup and equality.
 */
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

const void* CEmptyDynamicPropertyValue::GetObject(const char* typeId) const
{
    if (typeId && std::strcmp(typeId, ClassId) == 0)
        return this;
    return nullptr;
}

void* CEmptyDynamicPropertyValue::GetObject(const char* typeId)
{
    if (typeId && std::strcmp(typeId, ClassId) == 0)
        return this;
    return nullptr;
}

bool CEmptyDynamicPropertyValue::Serialize(Serialization::IWriteDataStream&) const { return true; }

bool CEmptyDynamicPropertyValue::DeSerialize(Serialization::IReadDataStream&) { return true; }

bool CEmptyDynamicPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    // Asks by class id and not by address, so two separate empty values compare equal.
    return other.GetObject(ClassId) != nullptr;
}

} // namespace Pellit::DataModel::Objects
