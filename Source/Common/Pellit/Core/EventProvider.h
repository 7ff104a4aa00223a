#pragma once

#include <cstdint>

#include "Common/Pellit/Core/NotifyList.h"

namespace Pellit::Core {

// Something changed; the listener of an event provider.
// Runs on the thread that notifies the provider, which the provider's owner names.
class INotify
{
public:
    virtual void Notify() = 0;
    virtual ~INotify() = default;
};

// A list of listeners to tell about a change. Providers never own their listeners, except through the
// destroying RemoveNotify.
// Not synchronised: listeners join, leave and are told on the owner's thread.
class IEventProvider
{
public:
    void AddNotify(INotify& listener) { AddNotify(&listener); }

    // Appends the listener; a listener may be registered more than once.
    virtual void AddNotify(INotify* listener) = 0;
    // Removes every registration of the listener.
    virtual void RemoveNotify(INotify* listener) = 0;
    // Removes the first registration of the listener; with destroy, deletes it and clears the pointer
    // (also when it was not registered). A null pointer does nothing.
    virtual void RemoveNotify(INotify*& listener, bool destroy) = 0;
    virtual ~IEventProvider() = default;
};

// The plain event provider: calling its Notify fires the event. Not thread-safe (see CMTEventProvider).
// A listener being called is never re-entered by a nested pass, and listeners may add or remove
// listeners, themselves included, while a pass runs.
class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider() = default;
    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;
    ~CEventProvider() override = default;

    using IEventProvider::AddNotify;
    void AddNotify(INotify* listener) override;
    void RemoveNotify(INotify* listener) override;
    void RemoveNotify(INotify*& listener, bool destroy) override;
    void Notify() override;

    // While disabled, notifications are only counted, and enabling again replays none of them.
    void EnableNotifications(bool enable) noexcept;
    bool AreNotificationsEnabled() const noexcept { return enabled; }
    bool HasListeners() const noexcept { return !listeners.IsEmpty(); }
    uint32_t GetPendingCount() const noexcept { return pendingCount; }

private:
    TNotifyList<INotify> listeners;
    uint32_t pendingCount = 0;
    bool enabled = true;
};

} // namespace Pellit::Core
