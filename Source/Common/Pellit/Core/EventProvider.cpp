#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Core {

void CEventProvider::AddNotify(INotify* listener) { listeners.Add(listener); }

void CEventProvider::RemoveNotify(INotify* listener) { listeners.RemoveAll(listener); }

void CEventProvider::RemoveNotify(INotify*& listener, bool destroy)
{
    if (!listener)
        return;
    listeners.RemoveFirst(listener);
    if (destroy) {
        delete listener;
        listener = nullptr;
    }
}

void CEventProvider::Notify()
{
    if (!enabled) {
        ++pendingCount;
        return;
    }
    listeners.Pass([](INotify* listener) { listener->Notify(); });
}

void CEventProvider::EnableNotifications(bool enable) noexcept
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (enable)
        pendingCount = 0;
}

} // namespace Pellit::Core
