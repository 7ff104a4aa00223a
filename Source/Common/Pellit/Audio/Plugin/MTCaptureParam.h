#pragma once

#include <atomic>

#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::DataModel::Objects {

// The live value of an output parameter: the audio thread's post-block work sets it, the editor reads it
// and listens to it. The value is an atomic; each notifier has its own lock, so listeners may come and go
// on the GUI thread while values are set.
class CMTCaptureParam : public virtual TICaptureObject<double, IConstParamInfo>
{
public:
    CMTCaptureParam() = default;
    // The description and the value; not captured, with new notifiers.
    CMTCaptureParam(const CMTCaptureParam& source);
    CMTCaptureParam& operator=(const CMTCaptureParam&) = delete;

    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    double GetValue() const override { return value.load(std::memory_order_relaxed); }
    Core::IEventProvider& GetCaptureEventProvider() override { return capturedEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releasedEvents; }
    bool IsCaptured() const override { return captured.load(std::memory_order_relaxed); }
    const IConstParamInfo& GetInfo() const override { return info; }
    const IConstParamInfo& GetInfo() override { return info; }
    // Held in the description's range; fires only on a change.
    void SetValue(double newValue) override;
    void Capture() override;
    void Release() override;

    // Set-up only.
    void SetInfo(const IConstParamInfo& description) { info.CopyFrom(description); }

private:
    CParamInfo info;
    std::atomic<double> value{0.0};
    std::atomic<bool> captured{false};
    System::CMTEventProvider valueChanged;
    System::CMTEventProvider capturedEvents;
    System::CMTEventProvider releasedEvents;
};

} // namespace Pellit::DataModel::Objects
