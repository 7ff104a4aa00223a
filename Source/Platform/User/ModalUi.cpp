#include "Platform/User/ModalUi.h"

#include "Platform/User/Display.h"
#include "Platform/User/UserTesting.h"

#include <atomic>
#include <mutex>

namespace {

struct ModalUiState
{
    std::mutex mutex;
    User::Internal::ModalUiHooks hooks;
    std::function<bool(HWND)> step;
    std::atomic<bool> forced{false};
};

ModalUiState& S()
{
    static ModalUiState* state = new ModalUiState; // the controls library may still unload after us
    return *state;
}

} // namespace

namespace User::Internal {

void SetModalUiHooks(const ModalUiHooks& hooks)
{
    std::lock_guard lock(S().mutex);
    S().hooks = hooks;
}

ModalUiHooks GetModalUiHooks()
{
    std::lock_guard lock(S().mutex);
    return S().hooks;
}

bool RealModalUi() { return S().forced.load() || User::Display::IsPresenting(); }

bool ModalLoopIdle(HWND modal)
{
    std::function<bool(HWND)> step;
    {
        std::lock_guard lock(S().mutex);
        step = S().step;
    }
    return step && step(modal); // without the lock: a step may open more modal UI
}

} // namespace User::Internal

namespace User::Testing {

void UseRealModalUi(bool on) { S().forced = on; }

void SetModalStepHook(std::function<bool(HWND)> step)
{
    std::lock_guard lock(S().mutex);
    S().step = std::move(step);
}

} // namespace User::Testing
