#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"

namespace Pellit::DataModel::Objects {

// Maps a parameter onto another through a response curve, optionally normalised to both ranges,
// reversed, or applied as a difference to wherever the target stands. The setters re-apply the mapping
// at once, even while the link is disabled or paused.
class CCaptureParamLink : public TCaptureObjectLink<IConstCaptureParam, ICaptureParam>, public virtual IReverseEvents
{
    using Base = TCaptureObjectLink<IConstCaptureParam, ICaptureParam>;

public:
    CCaptureParamLink(IConstCaptureParam* source = nullptr, ICaptureParam* target = nullptr);
    ~CCaptureParamLink() override;

    // The shaping function of a response-curve code (not owned).
    void SetResponseCurve(int curve);
    void SetResponseCurve(const Math::IFunction* curve, bool owned);
    const Math::IFunction& GetResponseCurve() const noexcept { return *responseCurve.Get(); }

    void SetNormalized(bool normalize);
    bool IsNormalized() const noexcept { return normalized; }
    void SetDifferential(bool differentialMode);
    bool IsDifferential() const noexcept { return differential; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return reversed; }
    Core::IEventProvider& GetReverseEventProvider() override { return reverseEvents; }

    double Map(double x) const;

protected:
    void Update() override;
    void OnEnable() override;
    void OnTargetChanging() override;
    void OnTargetChanged() override;

private:
    void OnTargetInfoChanged();
    void Reapply()
    {
        if (!triggerOnModify)
            Update();
    }

    Core::TOwnership<const Math::IFunction> responseCurve;
    bool reversed = false;
    Core::CEventProvider reverseEvents;
    bool normalized = false;
    bool differential = false;
    double lastSourceValue = 0.0;
    Core::TCommand<CCaptureParamLink> infoListener{this, &CCaptureParamLink::OnTargetInfoChanged};
};

} // namespace Pellit::DataModel::Objects
