/*
 * Carries value changes and edit gestures between two parameters in either direction. SetEnabled()
 * hangs three listeners on each parameter; value events end in Propagate(), which writes the
 * mapped value to the other side, while capture and release events are mirrored by their handlers.
 * A write can raise the other side's event while the first is still being handled, so Propagate()
 * counts its nesting in depth and remembers in edited where the change began.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParamConnection.h"

#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::DataModel::Objects {

CCaptureParamConnection::CCaptureParamConnection(ICaptureParam* param2, ICaptureParam* param1)
    : param1(param1),
      param2(param2)
{
    Math::GetResponseFunctions(Math::ResponseCurveLinear, responseCurve, inverseCurve);
}

CCaptureParamConnection::~CCaptureParamConnection() { SetEnabled(false); }

void CCaptureParamConnection::SetParam1(ICaptureParam* param)
{
    // The old parameter must lose its listeners before the pointer changes, since SetEnabled()
    // unsubscribes from the current one. Unless paused, re-enabling then propagates from param1 to
    // param2, whichever of the two was swapped.
    const bool wasEnabled = enabled;
    SetEnabled(false);
    param1 = param;
    SetEnabled(wasEnabled);
}

void CCaptureParamConnection::SetParam2(ICaptureParam* param)
{
    const bool wasEnabled = enabled;
    SetEnabled(false);
    param2 = param;
    SetEnabled(wasEnabled);
}

void CCaptureParamConnection::SetResponseCurve(int curve)
{
    Math::GetResponseFunctions(curve, responseCurve, inverseCurve);
    if (enabled)
        OnParam1ValueChanged();
}

void CCaptureParamConnection::SetNormalized(bool normalize)
{
    if (normalize == normalized)
        return;
    normalized = normalize;
    if (enabled)
        OnParam1ValueChanged();
}

void CCaptureParamConnection::SetDifferential(bool differentialMode)
{
    if (differentialMode == differential)
        return;
    differential = differentialMode;
    // Switching to differential writes nothing, as the last values are kept up in both modes;
    // switching back applies the absolute mapping at once.
    if (enabled && !differential)
        OnParam1ValueChanged();
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == reversed)
        return;
    reversed = reverse;
    if (enabled)
        OnParam1ValueChanged();
    reverseEvents.Notify();
}

void CCaptureParamConnection::SetEnabled(bool enable)
{
    const bool changed = enable != enabled;
    if (param1 != nullptr && param2 != nullptr) {
        if (enable) {
            if (!enabled) {
                // An edit already under way on param1 is mirrored before the listeners exist, so
                // param2's capture event cannot come back here.
                if (param1->IsCaptured())
                    OnParam1Capture();
                Subscribe(param1, value1Listener, capture1Listener, release1Listener,
                          &CCaptureParamConnection::OnParam1ValueChanged, &CCaptureParamConnection::OnParam1Capture,
                          &CCaptureParamConnection::OnParam1Release);
                // If param1 is captured, param2 may be captured only through the mirroring above,
                // which must not be sent back.
                if (!param1->IsCaptured() && param2->IsCaptured())
                    OnParam2Capture();
                Subscribe(param2, value2Listener, capture2Listener, release2Listener,
                          &CCaptureParamConnection::OnParam2ValueChanged, &CCaptureParamConnection::OnParam2Capture,
                          &CCaptureParamConnection::OnParam2Release);
                enabled = true;
                // Fresh baselines make the first differential step zero, so enabling in that mode
                // leaves param2 where it stands; in absolute mode it takes param1's mapped value.
                lastValue1 = param1->GetValue();
                lastValue2 = param2->GetValue();
                OnParam1ValueChanged();
            }
        } else {
            Unsubscribe(param1, value1Listener, capture1Listener, release1Listener);
            Unsubscribe(param2, value2Listener, capture2Listener, release2Listener);
            // With the listeners gone, only captures the connection made itself are given back;
            // param2Captured stays false if the user already held param2.
            if (param2Captured)
                OnParam1Release();
            if (param1Captured)
                OnParam2Release();
        }
    }
    // Stored even when a parameter is missing, so the coupling starts once SetParam1() or
    // SetParam2() completes the pair.
    enabled = enable;
    if (changed)
        enableEvents.Notify();
}

void CCaptureParamConnection::SetPaused(bool pause)
{
    if (pause == paused)
        return;
    paused = pause;
    // Resuming goes through a full disable and enable to renew the last values, which stood still
    // during the pause. Enable listeners are notified of both switches.
    if (!pause && enabled) {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void CCaptureParamConnection::Disconnect()
{
    SetParam1(nullptr);
    SetParam2(nullptr);
}

// A parameter the user already holds is not counted as held by the connection, so that the echo of a
// mirrored capture never makes the connection release the user's own gesture.
void CCaptureParamConnection::OnParam1Capture()
{
    if (!param2->IsCaptured())
        param2Captured = true;
    param2->Capture();
}

void CCaptureParamConnection::OnParam1ValueChanged() { Propagate(param1, param2, lastValue1); }

void CCaptureParamConnection::OnParam1Release()
{
    param2Captured = false;
    param2->Release();
}

void CCaptureParamConnection::OnParam2Capture()
{
    if (!param1->IsCaptured())
        param1Captured = true;
    param1->Capture();
}

void CCaptureParamConnection::OnParam2ValueChanged() { Propagate(param2, param1, lastValue2); }

void CCaptureParamConnection::OnParam2Release()
{
    param1Captured = false;
    param1->Release();
}

void CCaptureParamConnection::Propagate(ICaptureParam* from, ICaptureParam* to, double last)
{
    // Leaves before depth is raised, so the count stays balanced. Captures and releases are still
    // mirrored during a pause.
    if (paused)
        return;
    ++depth;
    if (depth == 1)
        edited = from;
    // Without push-back, a nested call is the echo of our own write and is dropped, or the two
    // sides could keep answering each other.
    const bool pushBack = constrained && !differential;
    if ((pushBack || depth < 2) && from != nullptr && to != nullptr) {
        if (differential) {
            const double v = from->GetValue();
            // If last maps to 2, the new value to 5 and the target stands at 10, it is sent 10 + 5
            // - 2 = 13.
            const double a = Map(from, to, last);
            const double b = Map(from, to, v);
            const double t = to->GetValue();
            to->SetValue((t + b) - a);
        } else {
            // Towards the edited parameter this is a push-back: it takes the value that maps onto what the
            // other side actually holds, which is its own value whenever the other side could follow.
            const double m = depth >= 2 && to == edited ? Unmap(from, to) : Map(from, to, from->GetValue());
            to->SetValue(m);
            // A target already at its limit of 10 and sent 12 may raise no event, so the push-back
            // is started here. The last value is unused in absolute mode, hence 0.0.
            const double r = to->GetValue();
            if ((r < m || r > m) && constrained && depth < 2)
                Propagate(to, from, 0.0);
        }
        if (param1 != nullptr && param2 != nullptr) {
            lastValue1 = param1->GetValue();
            lastValue2 = param2->GetValue();
        }
    }
    --depth;
    if (depth == 0)
        edited = nullptr;
}

double CCaptureParamConnection::Map(ICaptureParam* from, ICaptureParam* to, double x) const
{
    const IConstParamInfo& s = from->GetInfo();
    const IConstParamInfo& t = to->GetInfo();
    return MapLinkValue(x, s.GetMin(), s.GetMax(), t.GetMin(), t.GetMax(), *responseCurve, normalized, reversed);
}

// The ranges go in the order Map() takes from the edited side to the pushed one, so that the
// inverse curve undoes that mapping and not the opposite one.
double CCaptureParamConnection::Unmap(ICaptureParam* pushed, ICaptureParam* editedParam) const
{
    const IConstParamInfo& s = editedParam->GetInfo();
    const IConstParamInfo& t = pushed->GetInfo();
    return UnmapLinkValue(pushed->GetValue(), s.GetMin(), s.GetMax(), t.GetMin(), t.GetMax(), *inverseCurve, normalized,
                          reversed);
}

void CCaptureParamConnection::Subscribe(ICaptureParam* param, Core::INotify*& value, Core::INotify*& capture,
                                        Core::INotify*& release, void (CCaptureParamConnection::*onValue)(),
                                        void (CCaptureParamConnection::*onCapture)(),
                                        void (CCaptureParamConnection::*onRelease)())
{
    value = new Listener(this, onValue);
    capture = new Listener(this, onCapture);
    release = new Listener(this, onRelease);
    param->GetValueChangedEventProvider().AddNotify(value);
    param->GetCaptureEventProvider().AddNotify(capture);
    param->GetReleaseEventProvider().AddNotify(release);
}

void CCaptureParamConnection::Unsubscribe(ICaptureParam* param, Core::INotify*& value, Core::INotify*& capture,
                                          Core::INotify*& release)
{
    param->GetValueChangedEventProvider().RemoveNotify(value, true);
    param->GetCaptureEventProvider().RemoveNotify(capture, true);
    param->GetReleaseEventProvider().RemoveNotify(release, true);
}

} // namespace Pellit::DataModel::Objects
