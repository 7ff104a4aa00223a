#include "Common/Pellit/DataModel/Objects/CaptureString.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

CConstCaptureString::CConstCaptureString(const char* text) : value(text) {}

CCaptureString::CCaptureString() : CConstCaptureString(nullptr) {}

void CCaptureString::SetValue(const char* text)
{
    if (std::strcmp(value.c_str(), text ? text : "") == 0)
        return;
    SetText(text);
    notifiers.valueChanged.Notify();
}

void CCaptureString::SetText(const char* text)
{
    // The text may point into the stored one: copy it before assigning.
    Core::CCharString copy(text);
    value = std::move(copy);
}

} // namespace Pellit::DataModel::Objects
