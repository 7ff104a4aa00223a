/*
 * Formats the source's value with the formatter and writes the text to the target. The formatter
 * carries a copy of the source's description, renewed by RefreshFormatterInfo(), and its change
 * event leads back to Update().
 */
#include "Common/Pellit/DataModel/Objects/CaptureParamToStringLink.h"

#include <memory>

namespace Pellit::DataModel::Objects {

CCaptureParamToStringLink::CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* target)
    : Base(nullptr, nullptr)
{
    formatter.GetEventProvider().AddNotify(&formatterListener);
    SetSource(source);
    SetTarget(target);
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    // Goes first, so that formatter changes made while detaching no longer rewrite the target's
    // text.
    formatter.GetEventProvider().RemoveNotify(&formatterListener);
    DetachAll();
}

void CCaptureParamToStringLink::Update()
{
    if (source == nullptr || target == nullptr)
        return;
    char* text = nullptr;
    formatter.ValueToText(source->GetValue(), &text);
    // Takes over the array from ValueToText(), which is freed after SetValue() returns.
    std::unique_ptr<char[]> owned(text);
    target->SetValue(owned.get());
}

void CCaptureParamToStringLink::OnSourceChanging()
{
    if (source != nullptr)
        source->GetInfo().GetEventProvider().RemoveNotify(&sourceInfoListener);
    RefreshFormatterInfo();
}

void CCaptureParamToStringLink::OnSourceChanged()
{
    if (source != nullptr)
        source->GetInfo().GetEventProvider().AddNotify(&sourceInfoListener);
    RefreshFormatterInfo();
}

void CCaptureParamToStringLink::RefreshFormatterInfo()
{
    // Without a source the formatter falls back to a default description.
    if (source != nullptr)
        formatter.SetParamInfo(source->GetInfo());
    else
        formatter.SetParamInfo(CParamInfo());
}

} // namespace Pellit::DataModel::Objects
