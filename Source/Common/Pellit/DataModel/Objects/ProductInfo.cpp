/*
 * Holds its own copy of a product identity: four texts as nullable owned arrays, the maker and the
 * short name as string objects. The copy constructor and both assignments go through CopyFrom,
 * which replaces field by field and notifies in between. The destructor frees the four arrays.
 */
#include "Common/Pellit/DataModel/Objects/ProductInfo.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

CProductInfo::CProductInfo(const char* maker, const char* name, const char* version, const char* legalNotice,
                           const char* comment)
    : maker(maker),
      name(CopyInfoText(name)),
      version(CopyInfoText(version)),
      legalNotice(CopyInfoText(legalNotice)),
      comment(CopyInfoText(comment))
{}

CProductInfo::CProductInfo(const IConstProductInfo& source)
    : maker(source.GetMaker()),
      name(CopyInfoText(source.GetName())),
      version(CopyInfoText(source.GetVersion())),
      legalNotice(CopyInfoText(source.GetLegalNotice())),
      comment(CopyInfoText(source.GetComment())),
      shortName(source.GetShortName())
{}

CProductInfo::CProductInfo(const CProductInfo& source) : IConstObjectInfo(source), IConstProductInfo(source)
{
    CopyFrom(source);
}

CProductInfo::~CProductInfo()
{
    delete[] name;
    delete[] version;
    delete[] legalNotice;
    delete[] comment;
}

CProductInfo& CProductInfo::operator=(const CProductInfo& source)
{
    CopyFrom(source);
    return *this;
}

CProductInfo& CProductInfo::operator=(const IConstProductInfo& source)
{
    CopyFrom(source);
    return *this;
}

// The result is null when the short name is empty and the name is null. Because of this fallback,
// copying a source without a short name stores its full name as the short name of the copy.
const char* CProductInfo::GetShortName() const { return shortName.IsEmpty() ? name : shortName.c_str(); }

void CProductInfo::CopyFrom(const IConstProductInfo& source)
{
    // Replacing a text from this same object could read the array being replaced, so a self-copy
    // only notifies.
    if (&source == static_cast<const IConstProductInfo*>(this)) {
        notifier.Notify();
        return;
    }
    ReplaceInfoText(comment, source.GetComment());
    // A listener called here sees the new comment beside the old name, version and maker; the last
    // notification follows all the changes.
    notifier.Notify();
    ReplaceInfoText(legalNotice, source.GetLegalNotice());
    notifier.Notify();
    ReplaceInfoText(name, source.GetName());
    notifier.Notify();
    const char* sourceShort = source.GetShortName();
    if (shortName != (sourceShort ? sourceShort : "")) {
        shortName = sourceShort;
        notifier.Notify();
    }
    ReplaceInfoText(version, source.GetVersion());
    notifier.Notify();
    const char* sourceMaker = source.GetMaker();
    if (maker != (sourceMaker ? sourceMaker : "")) {
        maker = sourceMaker;
        notifier.Notify();
    }
    notifier.Notify();
}

} // namespace Pellit::DataModel::Objects
