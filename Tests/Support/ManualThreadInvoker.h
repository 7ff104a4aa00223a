#pragma once
// A thread invoker driven by hand: synchronous commands run at once on the caller's thread, asynchronous
// ones wait in a queue until the test runs them. Stopped, it runs nothing (and destroys owned commands).

#include <cstdint>
#include <deque>
#include <utility>

#include "Common/Pellit/System/ThreadInvoker.h"

namespace ZMTest {

class ManualThreadInvoker : public Pellit::System::IThreadInvoker
{
public:
    ~ManualThreadInvoker() override { Drop(); }

    bool InvokeSync(Pellit::Core::ICommand* command, bool owned) override
    {
        ++syncCalls;
        if (stopped) {
            if (owned)
                delete command;
            return false;
        }
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool InvokeAsync(Pellit::Core::ICommand* command, bool owned) override
    {
        if (stopped) {
            if (owned)
                delete command;
            return false;
        }
        queue.emplace_back(command, owned);
        return true;
    }
    bool IsInvokerThread() override { return onInvokerThread; }

    // Runs what is queued now (commands queued meanwhile wait); returns how many ran.
    int32_t RunPending()
    {
        std::deque<std::pair<Pellit::Core::ICommand*, bool>> now;
        now.swap(queue);
        for (auto& [command, owned] : now) {
            command->Execute();
            if (owned)
                delete command;
        }
        return static_cast<int32_t>(now.size());
    }
    int32_t Pending() const { return static_cast<int32_t>(queue.size()); }
    void Stop()
    {
        stopped = true;
        Drop();
    }

    int32_t syncCalls = 0;
    // What IsInvokerThread answers: false plays a caller on another thread.
    bool onInvokerThread = true;

private:
    void Drop()
    {
        for (auto& [command, owned] : queue)
            if (owned)
                delete command;
        queue.clear();
    }

    std::deque<std::pair<Pellit::Core::ICommand*, bool>> queue;
    bool stopped = false;
};

} // namespace ZMTest
