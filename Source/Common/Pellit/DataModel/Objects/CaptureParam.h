#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::DataModel::Objects {

// The live parameter: a double kept within the range of its own description (min applied first,
// then max, so with min above max every value ends at max). Value-changed fires only on a change
// (a NaN is dropped); the set notifier fires on every SetValue.
class CCaptureParam : public virtual ICaptureParam
{
public:
    // Type real, range 0..0, value 0; creators fill the description, then set its default.
    CCaptureParam();
    // Copies description and value; the copy is released and has its own, empty notifiers.
    CCaptureParam(const CCaptureParam& source);
    CCaptureParam& operator=(const CCaptureParam&) = delete;
    ~CCaptureParam() override;

    double GetValue() const override { return value; }
    void SetValue(double newValue) override;
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    void Capture() override { notifiers.Capture(); }
    void Release() override { notifiers.Release(); }
    const IConstParamInfo& GetInfo() const override { return description; }
    const IConstParamInfo& GetInfo() override { return description; }

    // The description, for change.
    IParamInfo& GetParamInfo() noexcept { return description; }
    // Fired on every SetValue, also when the value stays.
    Core::IEventProvider& GetSetEventProvider() noexcept { return setNotifier; }

private:
    // Re-clamps the value after the description changed.
    void OnInfoChanged();
    double Clamp(double v) const;

    CParamInfo description;
    Core::TCommand<CCaptureParam> descriptionListener;
    double value = 0.0;
    CCaptureNotifiers notifiers;
    Core::CEventProvider setNotifier;
};

} // namespace Pellit::DataModel::Objects
