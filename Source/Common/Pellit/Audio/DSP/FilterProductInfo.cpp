#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"

namespace Pellit::Audio::DSP {

CFilterProductInfo::CFilterProductInfo(const char* maker, const char* name, const char* version,
                                       const char* legalNotice, const char* comment, int32_t category,
                                       const char* shortName)
    : maker(maker),
      name(name),
      shortName(shortName),
      version(version),
      legalNotice(legalNotice),
      comment(comment),
      category(category)
{}

CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& source)
    : DataModel::IConstObjectInfo(),
      DataModel::Objects::IConstProductInfo(),
      IConstFilterProductInfo()
{
    CopyFrom(source);
}

CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& source) { CopyFrom(source); }

CFilterProductInfo& CFilterProductInfo::operator=(const CFilterProductInfo& source)
{
    if (this != &source)
        CopyFrom(source);
    return *this;
}

CFilterProductInfo& CFilterProductInfo::operator=(const IConstFilterProductInfo& source)
{
    if (this != &source)
        CopyFrom(source);
    return *this;
}

void CFilterProductInfo::SetText(Core::CCharString& field, const char* text)
{
    if (field == (text ? text : ""))
        return;
    field = text;
    notifier.Notify();
}

void CFilterProductInfo::SetCategory(int32_t value)
{
    if (value == category)
        return;
    category = value;
    notifier.Notify();
}

void CFilterProductInfo::CopyFrom(const IConstFilterProductInfo& source)
{
    SetText(comment, source.GetComment());
    SetText(legalNotice, source.GetLegalNotice());
    SetText(maker, source.GetMaker());
    SetText(name, source.GetName());
    SetText(shortName, source.GetShortName());
    SetText(version, source.GetVersion());
    SetCategory(source.GetCategory());
    notifier.Notify();
}

} // namespace Pellit::Audio::DSP
