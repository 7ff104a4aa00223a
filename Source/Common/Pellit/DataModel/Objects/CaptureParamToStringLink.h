#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamDataToText.h"

namespace Pellit::DataModel::Objects {

// Writes the text of a parameter's value into a string object, formatted by its own formatter (by
// default the parameter's own value text, a space and its unit). A change of the formatter or of the
// source's description rewrites the text, even while the link is disabled or paused.
class CCaptureParamToStringLink : public TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>
{
    using Base = TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>;

public:
    // Starts disabled.
    CCaptureParamToStringLink(IConstCaptureParam* source = nullptr, ICaptureString* target = nullptr);
    ~CCaptureParamToStringLink() override;

    // Its settings are the skin's to change; each change re-applies the link.
    CParamDataToText formatter{"%.1f", false, "{text_value} {unit}"};

protected:
    void Update() override;
    void OnSourceChanging() override;
    void OnSourceChanged() override;

private:
    void RefreshFormatterInfo();
    void OnFormatterChanged()
    {
        if (!triggerOnModify)
            Update();
    }

    Core::TCommand<CCaptureParamToStringLink> formatterListener{this, &CCaptureParamToStringLink::OnFormatterChanged};
    Core::TCommand<CCaptureParamToStringLink> sourceInfoListener{this,
                                                                 &CCaptureParamToStringLink::RefreshFormatterInfo};
};

} // namespace Pellit::DataModel::Objects
