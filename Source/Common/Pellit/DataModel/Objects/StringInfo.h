#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

namespace Pellit::DataModel::Objects {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // Never null.
    virtual const char* GetDefault() const = 0;
};

// Name, comment and default text; every setter notifies, without comparing.
class CStringInfo : public CObjectInfo, public virtual IConstStringInfo
{
public:
    explicit CStringInfo(const char* name = nullptr, const char* comment = nullptr, const char* defaultText = nullptr);
    CStringInfo(const CStringInfo& source);

    CStringInfo& operator=(const CStringInfo& source);
    CStringInfo& operator=(const IConstStringInfo& source);

    const char* GetDefault() const override { return defaultText.c_str(); }
    void SetDefault(const char* text);

    using CObjectInfo::CopyFrom;
    // Name, comment and default text, then one notification.
    void CopyFrom(const IConstStringInfo& source);

private:
    Core::CCharString defaultText;
};

} // namespace Pellit::DataModel::Objects
