#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "Common/Pellit/Core/Command.h"

namespace ZMTest {

// A command that runs a function; optionally counts its own destruction.
class FunctionCommand : public Pellit::Core::ICommand
{
public:
    explicit FunctionCommand(std::function<void()> f, std::atomic<int>* destroyed = nullptr)
        : f(std::move(f)),
          destroyed(destroyed)
    {}
    ~FunctionCommand() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    void Execute() override { f(); }

private:
    std::function<void()> f;
    std::atomic<int>* destroyed;
};

} // namespace ZMTest
