#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"

namespace Pellit::DataModel::Objects {

// Couples two parameters both ways with the mapping of the parameter link, and mirrors their edit
// gestures. When constrained, a parameter that clamps or quantises the mapped value pushes its actual
// value back. The push-back goes through the inverse of the mapping, so the parameter the user edited
// keeps the value he set unless the other side could not follow it. Owns neither parameter; one thread.
class CCaptureParamConnection : public virtual IEnableEvents,
                                public virtual IReverseEvents,
                                public virtual IDisconnectAndPause
{
public:
    // Note the order: the second parameter comes first. Starts disabled.
    CCaptureParamConnection(ICaptureParam* param2 = nullptr, ICaptureParam* param1 = nullptr);
    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
    ~CCaptureParamConnection() override;

    void SetParam1(ICaptureParam* param);
    void SetParam2(ICaptureParam* param);
    ICaptureParam* GetParam1() const noexcept { return param1; }
    ICaptureParam* GetParam2() const noexcept { return param2; }

    // The response-curve code; the same curve serves both directions.
    void SetResponseCurve(int curve);
    void SetNormalized(bool normalize);
    bool IsNormalized() const noexcept { return normalized; }
    void SetDifferential(bool differentialMode);
    bool IsDifferential() const noexcept { return differential; }
    void SetConstrained(bool constrain) noexcept { constrained = constrain; }
    bool IsConstrained() const noexcept { return constrained; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return reversed; }
    Core::IEventProvider& GetReverseEventProvider() override { return reverseEvents; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEnableEventProvider() override { return enableEvents; }
    void SetEnabled(bool enable) override;

    void SetPaused(bool pause) override;
    bool IsPaused() const noexcept { return paused; }
    // Drops both parameters; the enabled flag stays.
    void Disconnect() override;

protected:
    virtual void OnParam1Capture();
    virtual void OnParam1ValueChanged();
    virtual void OnParam1Release();
    virtual void OnParam2Capture();
    virtual void OnParam2ValueChanged();
    virtual void OnParam2Release();

private:
    using Listener = Core::TCommand<CCaptureParamConnection>;

    void Propagate(ICaptureParam* from, ICaptureParam* to, double last);
    double Map(ICaptureParam* from, ICaptureParam* to, double x) const;
    // The value of `edited` that maps onto `pushed`'s actual value.
    double Unmap(ICaptureParam* pushed, ICaptureParam* edited) const;
    void Subscribe(ICaptureParam* param, Core::INotify*& value, Core::INotify*& capture, Core::INotify*& release,
                   void (CCaptureParamConnection::*onValue)(), void (CCaptureParamConnection::*onCapture)(),
                   void (CCaptureParamConnection::*onRelease)());
    void Unsubscribe(ICaptureParam* param, Core::INotify*& value, Core::INotify*& capture, Core::INotify*& release);

    ICaptureParam* param1 = nullptr;
    ICaptureParam* param2 = nullptr;
    Core::INotify* value1Listener = nullptr;
    Core::INotify* capture1Listener = nullptr;
    Core::INotify* release1Listener = nullptr;
    Core::INotify* value2Listener = nullptr;
    Core::INotify* capture2Listener = nullptr;
    Core::INotify* release2Listener = nullptr;
    bool enabled = false;
    const Math::IFunction* responseCurve;
    const Math::IFunction* inverseCurve;
    bool reversed = false;
    Core::CEventProvider enableEvents;
    bool normalized = false;
    bool constrained = false;
    int32_t depth = 0;
    bool differential = false;
    double lastValue1 = 0.0;
    double lastValue2 = 0.0;
    Core::CEventProvider reverseEvents;
    bool paused = false;
    bool param2Captured = false;
    bool param1Captured = false;
    // The parameter whose change started the propagation under way, so nested propagations towards it
    // are recognised as push-backs.
    ICaptureParam* edited = nullptr;
};

} // namespace Pellit::DataModel::Objects
