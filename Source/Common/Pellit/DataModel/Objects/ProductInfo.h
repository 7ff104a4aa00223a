#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

namespace Pellit::DataModel::Objects {

// The product identity. GetName is the full product name, GetComment the comment.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetMaker() const = 0;
    // The short name, or the full name when the short name is empty.
    virtual const char* GetShortName() const = 0;
    virtual const char* GetVersion() const = 0;
    virtual const char* GetLegalNotice() const = 0;
};

// A plain copy of a product identity. Name, version, legal notice and comment may be null.
class CProductInfo : public virtual IConstProductInfo
{
public:
    explicit CProductInfo(const char* maker = nullptr, const char* name = nullptr, const char* version = nullptr,
                          const char* legalNotice = nullptr, const char* comment = nullptr);
    explicit CProductInfo(const IConstProductInfo& source);
    CProductInfo(const CProductInfo& source);
    ~CProductInfo() override;

    CProductInfo& operator=(const CProductInfo& source);
    CProductInfo& operator=(const IConstProductInfo& source);

    const char* GetName() const override { return name; }
    const char* GetComment() const override { return comment; }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const char* GetMaker() const override { return maker.c_str(); }
    const char* GetShortName() const override;
    const char* GetVersion() const override { return version; }
    const char* GetLegalNotice() const override { return legalNotice; }

    // Comment, legal notice and name (one notification each), the short name (notified only when
    // it changes), the version (notified), the maker (notified only when it changes), and one more.
    void CopyFrom(const IConstProductInfo& source);

private:
    Core::CCharString maker;
    char* name = nullptr;
    char* version = nullptr;
    char* legalNotice = nullptr;
    char* comment = nullptr;
    Core::CCharString shortName;
    mutable Core::CEventProvider notifier;
};

} // namespace Pellit::DataModel::Objects
