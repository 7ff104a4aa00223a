#pragma once
// Timers that run in the owner's window: the Win32 timer identifier is the command pointer. Timers added
// before the window exists start when it is created. GUI thread only.

#include <cstdint>
#include <unordered_map>

#include "Common/Pellit/System/TimerProvider.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

// Owner: anything with GetHandle() → HWND.
template <class Owner>
class TGUIWin32TimerProvider : public virtual System::ITimerProvider
{
public:
    explicit TGUIWin32TimerProvider(Owner& owner) noexcept : owner(owner) {}
    TGUIWin32TimerProvider(const TGUIWin32TimerProvider&) = delete;
    TGUIWin32TimerProvider& operator=(const TGUIWin32TimerProvider&) = delete;

    void AddTimer(int32_t periodMs, Core::ICommand* command) override
    {
        const uint32_t period = periodMs < 0 ? 0u : static_cast<uint32_t>(periodMs);
        if (HWND window = owner.GetHandle())
            ::SetTimer(window, reinterpret_cast<UINT_PTR>(command), period, nullptr);
        periods[command] = period;
    }

    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        if (HWND window = owner.GetHandle())
            ::KillTimer(window, reinterpret_cast<UINT_PTR>(command));
        periods.erase(command);
        if (destroy)
            delete command;
    }

    // WM_CREATE of the owner's window.
    void StartAll()
    {
        if (HWND window = owner.GetHandle())
            for (const auto& [command, period] : periods)
                ::SetTimer(window, reinterpret_cast<UINT_PTR>(command), period, nullptr);
    }

    // WM_TIMER; identifiers that are not remembered commands are ignored.
    void Run(uint64_t identifier)
    {
        auto* command = reinterpret_cast<Core::ICommand*>(static_cast<uintptr_t>(identifier));
        if (periods.find(command) != periods.end())
            command->Execute();
    }

    bool HasTimer(const Core::ICommand* command) const
    {
        return periods.find(const_cast<Core::ICommand*>(command)) != periods.end();
    }

private:
    Owner& owner;
    std::unordered_map<Core::ICommand*, uint32_t> periods;
};

} // namespace Pellit::GUI
