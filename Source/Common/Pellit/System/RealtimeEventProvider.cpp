/*
 * Keeps the listeners in a vector that is not changed once published. A change copies the current
 * vector under the lock, edits the copy and swaps it in through the atomic pointer. Notify walks
 * whichever vector it loaded and counts itself in notifying, which tells Publish when the replaced
 * one can be freed.
 */
#include "Common/Pellit/System/RealtimeEventProvider.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace Pellit::System {

// Frees the list only, not the listeners in it. No pass may still be running here, as nothing
// waits for one.
CRealtimeEventProvider::~CRealtimeEventProvider() { delete listeners.load(); }

void CRealtimeEventProvider::AddNotify(Core::INotify* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> hold(changes);
    const CList* current = listeners.load();
    auto next = current != nullptr ? std::make_unique<CList>(*current) : std::make_unique<CList>();
    // Duplicates are not filtered: a listener added twice is called twice in each pass.
    next->push_back(listener);
    Publish(next.release());
}

void CRealtimeEventProvider::RemoveNotify(Core::INotify* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> hold(changes);
    const CList* current = listeners.load();
    if (current == nullptr || std::find(current->begin(), current->end(), listener) == current->end())
        return;
    auto next = std::make_unique<CList>(*current);
    // Drops every entry of the listener, whereas the overload with destroy removes just the first
    // one.
    next->erase(std::remove(next->begin(), next->end(), listener), next->end());
    Publish(next.release());
}

void CRealtimeEventProvider::RemoveNotify(Core::INotify*& listener, bool destroy)
{
    if (listener == nullptr)
        return;
    {
        // The inner block ends the lock before the delete below, so a listener's destructor that
        // comes back to this provider does not block on the mutex.
        std::lock_guard<std::mutex> hold(changes);
        const CList* current = listeners.load();
        if (current != nullptr) {
            if (auto at = std::find(current->begin(), current->end(), listener); at != current->end()) {
                auto next = std::make_unique<CList>(*current);
                // The position is carried over as an index, because an iterator into the old
                // vector is not valid for the copy.
                next->erase(next->begin() + (at - current->begin()));
                Publish(next.release());
            }
        }
    }
    if (destroy) {
        delete listener;
        listener = nullptr;
    }
}

void CRealtimeEventProvider::Notify()
{
    // Sequentially consistent with Publish's store and load: a pass either reads the new list or is
    // counted while Publish waits.
    notifying.fetch_add(1);
    if (const CList* current = listeners.load())
        for (Core::INotify* listener : *current)
            listener->Notify();
    notifying.fetch_sub(1);
}

void CRealtimeEventProvider::Publish(CList* next)
{
    CList* previous = listeners.exchange(next);
    // A listener that changed the list from inside Notify would wait here for its own pass and
    // never return.
    while (notifying.load() != 0)
        std::this_thread::yield();
    delete previous;
}

} // namespace Pellit::System
