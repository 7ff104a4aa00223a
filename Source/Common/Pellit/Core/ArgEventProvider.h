#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/NotifyList.h"

namespace Pellit::Core {

// Fires an event that carries one argument.
// Runs on the thread that notifies the provider, which the provider's owner names.
template <class A>
class TIArgNotify
{
public:
    virtual void Notify(A argument) = 0;
    virtual ~TIArgNotify() = default;
};

// The listener list of an event with one argument; listeners are one-argument commands, not owned.
// Not synchronised: listeners join, leave and are told on the owner's thread.
template <class A>
class TIArgEventProvider
{
public:
    using Listener = TIArgCommand<A>;

    void AddNotify(Listener& listener) { AddNotify(&listener); }

    virtual void AddNotify(Listener* listener) = 0;
    // Removes every registration of the listener.
    virtual void RemoveNotify(Listener* listener) = 0;
    // Removes every registration of the held listener; with destroy, deletes it and clears the holder.
    virtual void RemoveNotify(Listener*& listener, bool destroy) = 0;
    virtual ~TIArgEventProvider() = default;
};

// Calls every listener with the argument in registration order, skipping one whose call has not
// returned yet. Listeners may be added and removed during a pass. Not thread-safe.
template <class A>
class TArgEventProvider : public virtual TIArgEventProvider<A>, public virtual TIArgNotify<A>
{
public:
    using Listener = TIArgCommand<A>;

    TArgEventProvider() = default;
    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;

    using TIArgEventProvider<A>::AddNotify;
    void AddNotify(Listener* listener) override { listeners.Add(listener); }
    void RemoveNotify(Listener* listener) override { listeners.RemoveAll(listener); }
    void RemoveNotify(Listener*& listener, bool destroy) override
    {
        if (listener)
            listeners.RemoveAll(listener);
        if (destroy) {
            delete listener;
            listener = nullptr;
        }
    }

    void Notify(A argument) override
    {
        listeners.Pass([&argument](Listener* listener) { listener->Execute(static_cast<A>(argument)); });
    }

    bool HasListeners() const noexcept { return !listeners.IsEmpty(); }

private:
    TNotifyList<Listener> listeners;
};

} // namespace Pellit::Core
