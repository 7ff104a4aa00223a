#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/System/CriticalSection.h"

namespace Pellit::System {

// An event provider whose operations each run under its own lock, the listeners' calls included.
// Listeners may call back into it on the same thread; a listener that waits for another thread that
// needs this provider deadlocks, so listeners must not block. Never fire it on the audio thread.
class CMTEventProvider : public Pellit::Core::CEventProvider
{
public:
    using Pellit::Core::IEventProvider::AddNotify;
    void AddNotify(Pellit::Core::INotify* listener) override;
    void RemoveNotify(Pellit::Core::INotify* listener) override;
    void RemoveNotify(Pellit::Core::INotify*& listener, bool destroy) override;
    void Notify() override;

    CCriticalSection& GetLock() noexcept { return lock; }

private:
    CCriticalSection lock;
};

} // namespace Pellit::System
