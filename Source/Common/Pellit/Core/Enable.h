#pragma once

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Core {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    // Fired after the enabled state changed.
    virtual IEventProvider& GetEventProvider() = 0;
    IEventProvider& GetEnableEvents() { return GetEventProvider(); }
    virtual ~IConstEnable() = default;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IEnable : public virtual IConstEnable
{
public:
    virtual void SetEnabled(bool enabled) = 0;
};

// An enabled flag (initially true) that fires its own provider only when it changes.
class CEnable : public virtual IEnable
{
public:
    explicit CEnable(bool enabled = true) noexcept : enabled(enabled) {}

    bool IsEnabled() const override { return enabled; }
    IEventProvider& GetEventProvider() override { return events; }
    void SetEnabled(bool enable) override
    {
        if (enable == enabled)
            return;
        enabled = enable;
        events.Notify();
    }

private:
    bool enabled;
    CEventProvider events;
};

} // namespace Pellit::Core
