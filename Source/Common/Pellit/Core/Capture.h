#pragma once

#include "Common/Pellit/Core/EventProvider.h"

// The edit gesture of a live value and the small interfaces that model objects, links and timers
// share. All are combined by virtual inheritance, so an object offering several faces holds each
// interface once.

namespace Pellit::Core {

// An edit gesture: capture when a user grabs a control, release when he lets go.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstCapture
{
public:
    // Fired when a gesture begins.
    virtual IEventProvider& GetCaptureEventProvider() = 0;
    // Fired when it ends.
    virtual IEventProvider& GetReleaseEventProvider() = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() = default;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class ICapture : public virtual IConstCapture
{
public:
    // Gestures do not nest: a second Capture and a second Release are ignored.
    virtual void Capture() = 0;
    virtual void Release() = 0;
};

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

// Drops every binding to other objects.
// Called on the thread that owns the bindings (the model thread for a skin model's objects).
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

// A consumer that can be bound to a model object of kind X (a widget, a link end, a command).
template <class X>
class TIConnect
{
public:
    // Called on the thread that owns the consumer and the object (the model thread for skins).
    // The object is borrowed and must outlive the binding or be replaced by a later Connect.
    virtual void Connect(X& object) = 0;
    virtual ~TIConnect() = default;
};

// The period of something that refreshes on a timer. Its run-time record is declared with the
// dynamic objects.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(unsigned int milliseconds) = 0;
    virtual unsigned int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Pellit::Core
