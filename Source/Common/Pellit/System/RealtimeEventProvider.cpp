#include "Common/Pellit/System/RealtimeEventProvider.h"

#include <stdexcept>
#include <thread>

namespace Pellit::System {

void CRealtimeEventProvider::AddNotify(Core::INotify* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> hold(changes);
    for (std::atomic<Core::INotify*>& slot : listeners) {
        if (slot.load() == nullptr) {
            slot.store(listener);
            return;
        }
    }
    throw std::length_error("too many listeners of a real-time event");
}

void CRealtimeEventProvider::RemoveNotify(Core::INotify* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> hold(changes);
    for (std::atomic<Core::INotify*>& slot : listeners)
        if (slot.load() == listener)
            slot.store(nullptr);
    WaitForNotifications();
}

void CRealtimeEventProvider::RemoveNotify(Core::INotify*& listener, bool destroy)
{
    if (listener == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(changes);
        for (std::atomic<Core::INotify*>& slot : listeners) {
            if (slot.load() == listener) {
                slot.store(nullptr);
                break;
            }
        }
        WaitForNotifications();
    }
    if (destroy) {
        delete listener;
        listener = nullptr;
    }
}

void CRealtimeEventProvider::Notify()
{
    // Sequentially consistent with the removal's store and load: a pass either misses a cleared slot or
    // is counted while the removal looks.
    notifying.fetch_add(1);
    for (std::atomic<Core::INotify*>& slot : listeners)
        if (Core::INotify* listener = slot.load())
            listener->Notify();
    notifying.fetch_sub(1);
}

void CRealtimeEventProvider::WaitForNotifications() const
{
    while (notifying.load() != 0)
        std::this_thread::yield();
}

} // namespace Pellit::System
