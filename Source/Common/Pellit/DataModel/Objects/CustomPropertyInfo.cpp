#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"

#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

namespace {

Runtime::IClonableNamedObjectsFactory* CloneFactory(const Runtime::IClonableNamedObjectsFactory* factory)
{
    return factory ? factory->Clone() : nullptr;
}

// A value class whose copy fails leaves the empty value rather than null.
IDynamicPropertyValue* CloneValue(const IDynamicPropertyValue& value)
{
    IDynamicPropertyValue* copy = value.Clone();
    return copy ? copy : new CEmptyDynamicPropertyValue();
}

} // namespace

CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* comment,
                                         const Runtime::IClonableNamedObjectsFactory* factory)
    : CObjectInfo(name, comment),
      defaultValue(new CEmptyDynamicPropertyValue()),
      objectsFactory(CloneFactory(factory))
{}

CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& source)
    : IConstObjectInfo(source),
      IObjectInfo(source),
      IConstCustomPropertyInfo(source),
      CObjectInfo(source),
      defaultValue(CloneValue(source.GetDefaultValue())),
      objectsFactory(CloneFactory(source.objectsFactory))
{}

CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& source)
    : CObjectInfo(source.GetName(), source.GetComment()),
      defaultValue(CloneValue(source.GetDefaultValue())),
      objectsFactory(CloneFactory(source.GetObjectsFactory()))
{}

CCustomPropertyInfo::~CCustomPropertyInfo()
{
    delete defaultValue;
    delete objectsFactory;
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& source)
{
    CopyFrom(static_cast<const IConstCustomPropertyInfo&>(source));
    return *this;
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const IConstCustomPropertyInfo& source)
{
    CopyFrom(source);
    return *this;
}

void CCustomPropertyInfo::CopyFrom(const IConstCustomPropertyInfo& source)
{
    if (&source != static_cast<const IConstCustomPropertyInfo*>(this)) {
        IDynamicPropertyValue* newValue = CloneValue(source.GetDefaultValue());
        Runtime::IClonableNamedObjectsFactory* newFactory = CloneFactory(source.GetObjectsFactory());
        delete defaultValue;
        defaultValue = newValue;
        delete objectsFactory;
        objectsFactory = newFactory;
    }
    CObjectInfo::CopyFrom(source);
}

void CCustomPropertyInfo::CopyFrom(const IConstCustomPropertyInfo* source)
{
    if (source)
        CopyFrom(*source);
}

} // namespace Pellit::DataModel::Objects
