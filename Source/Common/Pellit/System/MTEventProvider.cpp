/*
 * Runs each overridden CEventProvider operation under one CCriticalSection. Because Notify holds
 * it for the whole round, RemoveNotify on another thread returns only when no round is in
 * progress.
 */
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::System {

using Pellit::Core::CAutoLock;
using Pellit::Core::CEventProvider;
using Pellit::Core::INotify;

void CMTEventProvider::AddNotify(INotify* listener)
{
    CAutoLock hold(lock);
    CEventProvider::AddNotify(listener);
}

void CMTEventProvider::RemoveNotify(INotify* listener)
{
    CAutoLock hold(lock);
    CEventProvider::RemoveNotify(listener);
}

void CMTEventProvider::RemoveNotify(INotify*& listener, bool destroy)
{
    CAutoLock hold(lock);
    CEventProvider::RemoveNotify(listener, destroy);
}

void CMTEventProvider::Notify()
{
    CAutoLock hold(lock);
    CEventProvider::Notify();
}

} // namespace Pellit::System
