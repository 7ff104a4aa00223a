#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::System {

// An event provider that the audio thread may fire: Notify takes no lock, allocates nothing and never
// waits. Listeners are added and removed on any other thread; a removal waits for a running Notify to end,
// so a removed listener is never called after RemoveNotify returns. Listeners run on the notifying thread
// and must neither block nor add or remove listeners. It holds up to kCapacity registrations.
class CRealtimeEventProvider : public virtual Core::IEventProvider, public virtual Core::INotify
{
public:
    static constexpr int32_t kCapacity = 64;

    CRealtimeEventProvider() = default;
    CRealtimeEventProvider(const CRealtimeEventProvider&) = delete;
    CRealtimeEventProvider& operator=(const CRealtimeEventProvider&) = delete;
    ~CRealtimeEventProvider() override = default;

    using Core::IEventProvider::AddNotify;
    // Any thread but a notifying one. Throws std::length_error when kCapacity registrations are held.
    void AddNotify(Core::INotify* listener) override;
    // Any thread but a notifying one.
    void RemoveNotify(Core::INotify* listener) override;
    void RemoveNotify(Core::INotify*& listener, bool destroy) override;
    // Any thread, the audio thread included. Calls the listeners in registration slots' order.
    void Notify() override;

private:
    void WaitForNotifications() const;

    std::array<std::atomic<Core::INotify*>, kCapacity> listeners{};
    std::atomic<int32_t> notifying{0};
    // Serialises the changes only; Notify never takes it.
    std::mutex changes;
};

} // namespace Pellit::System
