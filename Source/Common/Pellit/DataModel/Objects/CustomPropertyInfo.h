#pragma once

#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"

namespace Pellit::DataModel::Objects {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstCustomPropertyInfo : public virtual IConstObjectInfo
{
public:
    virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
    // The factory of named objects that the property's users need, or null.
    virtual Runtime::IClonableNamedObjectsFactory* GetObjectsFactory() const = 0;
};

// Name, comment, a default value (an empty value unless copied from another description) and an
// optional objects factory; copies hold their own clones of both.
class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
{
public:
    explicit CCustomPropertyInfo(const char* name = nullptr, const char* comment = nullptr,
                                 const Runtime::IClonableNamedObjectsFactory* factory = nullptr);
    CCustomPropertyInfo(const CCustomPropertyInfo& source);
    explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& source);
    ~CCustomPropertyInfo() override;

    CCustomPropertyInfo& operator=(const CCustomPropertyInfo& source);
    CCustomPropertyInfo& operator=(const IConstCustomPropertyInfo& source);

    const IDynamicPropertyValue& GetDefaultValue() const override { return *defaultValue; }
    Runtime::IClonableNamedObjectsFactory* GetObjectsFactory() const override { return objectsFactory; }

    using CObjectInfo::CopyFrom;
    // Replaces texts, default value and factory by copies of the source's, then one notification.
    void CopyFrom(const IConstCustomPropertyInfo& source);
    void CopyFrom(const IConstCustomPropertyInfo* source);

private:
    IDynamicPropertyValue* defaultValue;
    Runtime::IClonableNamedObjectsFactory* objectsFactory;
};

} // namespace Pellit::DataModel::Objects
