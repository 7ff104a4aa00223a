#include "Common/Pellit/Audio/VST3Host/VST3RunLoop.h"

#include "Platform/User/DescriptorWait.h"
#include "Platform/User/WinUser.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Linux;

namespace {

// Thread timers carry no context: their ids lead to their handlers. A timer fires only on the thread that
// made it, but other threads' run loops share the table, so it has a lock of its own (a leaf).
std::mutex timerTableLock;

std::unordered_map<UINT_PTR, ITimerHandler*>& TimerTable()
{
    static auto* table = new std::unordered_map<UINT_PTR, ITimerHandler*>;
    return *table;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ITimerHandler* handler = nullptr;
    {
        std::lock_guard lock(timerTableLock);
        const auto it = TimerTable().find(id);
        if (it == TimerTable().end())
            return;
        handler = it->second;
        // Held over the call: the handler may unregister itself in it.
        handler->addRef();
    }
    handler->onTimer();
    handler->release();
}

// Ends every registration of handler in the list, then lets go of the references they held.
template <typename Registration, typename Handler, typename End>
tresult EndRegistrations(std::vector<Registration>& list, Handler* handler, End end)
{
    int ended = 0;
    std::erase_if(list, [&](const Registration& r) {
        if (r.handler != handler)
            return false;
        end(r);
        ++ended;
        return true;
    });
    for (int i = 0; i < ended; ++i)
        handler->release();
    return ended == 0 ? kInvalidArgument : kResultOk;
}

} // namespace

CVST3RunLoop::~CVST3RunLoop() { ReleaseAll(); }

tresult CVST3RunLoop::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!IidEqual(iid, FUnknown::iid) && !IidEqual(iid, IRunLoop::iid))
        return kNoInterface;
    *obj = static_cast<IRunLoop*>(this);
    addRef();
    return kResultOk;
}

void CVST3RunLoop::OnDescriptor(void* context, int fd)
{
    auto* handler = static_cast<IEventHandler*>(context);
    handler->addRef();
    handler->onFDIsSet(fd);
    handler->release();
}

tresult CVST3RunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    const std::uint64_t watch = User::WatchDescriptor(fd, &CVST3RunLoop::OnDescriptor, handler);
    if (watch == 0)
        return kResultFalse;
    handler->addRef();
    handlers.push_back(SHandler{handler, watch});
    return kResultOk;
}

tresult CVST3RunLoop::unregisterEventHandler(IEventHandler* handler)
{
    return EndRegistrations(handlers, handler, [](const SHandler& h) { User::UnwatchDescriptor(h.watch); });
}

tresult CVST3RunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    const auto period = static_cast<UINT>(std::min<TimerInterval>(milliseconds, USER_TIMER_MAXIMUM));
    // It cannot fire before it is in the table: only this thread's message retrieval runs it.
    const UINT_PTR id = SetTimer(nullptr, 0, period, &OnTimer);
    if (id == 0)
        return kResultFalse;
    handler->addRef();
    {
        std::lock_guard lock(timerTableLock);
        TimerTable()[id] = handler;
    }
    timers.push_back(STimer{handler, id});
    return kResultOk;
}

tresult CVST3RunLoop::unregisterTimer(ITimerHandler* handler)
{
    return EndRegistrations(timers, handler, [](const STimer& t) {
        KillTimer(nullptr, t.id);
        std::lock_guard lock(timerTableLock);
        TimerTable().erase(t.id);
    });
}

void CVST3RunLoop::ReleaseAll()
{
    while (!handlers.empty())
        unregisterEventHandler(handlers.front().handler);
    while (!timers.empty())
        unregisterTimer(timers.front().handler);
}

} // namespace Pellit::Audio::VST3Host
