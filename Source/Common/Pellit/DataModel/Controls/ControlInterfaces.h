#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::Core {

// Something that refreshes itself from the objects it follows.
class IUpdate
{
public:
    // GUI thread, from the listeners of the followed objects.
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};

// TIConnect, with which adapters are rebound to other model objects, comes with the capture faces.

// The state of one edit gesture, with its capture and release events.
class CCapture : public virtual ICapture
{
public:
    CCapture() = default;
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;

    // GUI thread. Fires the capture event only when not captured.
    void Capture() override
    {
        if (captured)
            return;
        captured = true;
        captureEvents.Notify();
    }
    // GUI thread. Fires the release event only when captured.
    void Release() override
    {
        if (!captured)
            return;
        captured = false;
        releaseEvents.Notify();
    }
    IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }

private:
    CEventProvider captureEvents;
    CEventProvider releaseEvents;
    bool captured = false;
};

} // namespace Pellit::Core
