#include "Common/Pellit/DataModel/Objects/MultipleCaptureStringLink.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

CMultipleCaptureStringLink::~CMultipleCaptureStringLink()
{
    SetEnabled(false);
    Disconnect();
}

void CMultipleCaptureStringLink::SetSeparator(const char* text)
{
    if (text == nullptr)
        text = "";
    if (std::strcmp(text, separator.c_str()) == 0)
        return;
    separator = text;
    if (enabled && !triggerOnModify)
        Update(nullptr);
}

void CMultipleCaptureStringLink::Update(IConstCaptureString*)
{
    Core::CCharString text;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i > 0)
            text.Append(separator);
        const char* value = sources[i]->source->GetValue();
        text.Append(value != nullptr ? value : "");
    }
    const std::vector<ICaptureString*> list = targets;
    for (ICaptureString* target : list)
        target->SetValue(text.c_str());
}

} // namespace Pellit::DataModel::Objects
