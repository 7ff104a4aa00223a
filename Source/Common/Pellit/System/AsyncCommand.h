#pragma once

#include <memory>
#include <mutex>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/System/ThreadInvoker.h"

namespace Pellit::System {

// An ICommand that, when executed, queues a call of a member of its object to a thread invoker and
// returns at once; the member runs later on the invoker's thread. A call still queued when the command
// is destroyed does nothing, so the object may go before the invoker has drained its queue.
template <class T>
class TAsyncCommand : public virtual Pellit::Core::ICommand
{
public:
    using Member = void (T::*)();

    TAsyncCommand(T* object, Member member, IThreadInvoker* invoker)
        : state(std::make_shared<State>(object, member)),
          invoker(invoker)
    {}
    TAsyncCommand(const TAsyncCommand&) = delete;
    TAsyncCommand& operator=(const TAsyncCommand&) = delete;

    ~TAsyncCommand() override
    {
        std::lock_guard<std::recursive_mutex> hold(state->mutex);
        state->object = nullptr;
    }

    void Execute() override
    {
        if (invoker)
            invoker->InvokeAsync(new Relay(state), true);
    }

    void SetInvoker(IThreadInvoker* newInvoker) noexcept { invoker = newInvoker; }

private:
    // Shared by the command and its queued calls; the object is cleared when the command goes.
    struct State
    {
        State(T* object, Member member) : object(object), member(member) {}
        std::recursive_mutex mutex;
        T* object;
        Member member;
    };

    class Relay : public Pellit::Core::ICommand
    {
    public:
        explicit Relay(std::shared_ptr<State> state) : state(std::move(state)) {}
        // The member runs under the state's lock, so the command cannot be destroyed on another thread
        // halfway through; the member itself may destroy it (the lock is re-entrant).
        void Execute() override
        {
            std::lock_guard<std::recursive_mutex> hold(state->mutex);
            if (state->object)
                (state->object->*state->member)();
        }

    private:
        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> state;
    IThreadInvoker* invoker;
};

} // namespace Pellit::System
