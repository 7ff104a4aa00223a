#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::System {

// An event provider that the audio thread may fire: Notify takes no lock, allocates nothing and never
// waits. Listeners are added and removed on any other thread: each change publishes a new list and waits
// for the notifications still running over the old one, so a removed listener is never called after
// RemoveNotify returns. Listeners run on the notifying thread and must neither block nor add or remove
// listeners.
class CRealtimeEventProvider : public virtual Core::IEventProvider, public virtual Core::INotify
{
public:
    CRealtimeEventProvider() = default;
    CRealtimeEventProvider(const CRealtimeEventProvider&) = delete;
    CRealtimeEventProvider& operator=(const CRealtimeEventProvider&) = delete;
    ~CRealtimeEventProvider() override;

    using Core::IEventProvider::AddNotify;
    // Any thread but a notifying one.
    void AddNotify(Core::INotify* listener) override;
    // Any thread but a notifying one.
    void RemoveNotify(Core::INotify* listener) override;
    void RemoveNotify(Core::INotify*& listener, bool destroy) override;
    // Any thread, the audio thread included. Calls the listeners in registration order.
    void Notify() override;

private:
    using CList = std::vector<Core::INotify*>;

    // Under the changes lock: publishes the list and frees the one it replaces once no pass reads it.
    void Publish(CList* next);

    std::atomic<CList*> listeners{nullptr};
    std::atomic<int32_t> notifying{0};
    // Serialises the changes only; Notify never takes it.
    std::mutex changes;
};

} // namespace Pellit::System
