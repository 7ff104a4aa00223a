#pragma once
// A thread invoker for the thread that a test pumps by hand, which other threads may post to:
// asynchronous commands wait in a locked queue until the pumping thread runs them; synchronous ones run
// at once on the caller's thread.

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "Common/Pellit/System/ThreadInvoker.h"

namespace ZMTest {

class LockedQueueInvoker : public Pellit::System::IThreadInvoker
{
public:
    ~LockedQueueInvoker() override
    {
        for (auto& [command, owned] : queue)
            if (owned)
                delete command;
    }

    bool InvokeSync(Pellit::Core::ICommand* command, bool owned) override
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool InvokeAsync(Pellit::Core::ICommand* command, bool owned) override
    {
        std::lock_guard<std::mutex> scope(mutex);
        queue.emplace_back(command, owned);
        return true;
    }
    bool IsInvokerThread() override { return true; }

    // The pumping thread: runs what is queued now; returns how many ran.
    int32_t RunPending()
    {
        std::deque<std::pair<Pellit::Core::ICommand*, bool>> now;
        {
            std::lock_guard<std::mutex> scope(mutex);
            now.swap(queue);
        }
        for (auto& [command, owned] : now) {
            command->Execute();
            if (owned)
                delete command;
        }
        return static_cast<int32_t>(now.size());
    }

private:
    std::mutex mutex;
    std::deque<std::pair<Pellit::Core::ICommand*, bool>> queue;
};

} // namespace ZMTest
