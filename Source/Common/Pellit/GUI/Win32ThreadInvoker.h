#pragma once
// Thread invokers that run commands on the thread of a target window, by sending or posting it the private
// message 0x8001 with a command holder. Commands are touched only after their holder was found pending, so
// a late message for a cancelled holder never reads freed memory.

#include <atomic>
#include <cstdint>
#include <set>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI {

class CWin32ThreadInvokerBase : public virtual System::IThreadInvoker
{
public:
    static constexpr uint32_t InvokeMessage = 0x8001;
    static constexpr int64_t CheckValue = 1234567;

    explicit CWin32ThreadInvokerBase(HWND target = nullptr) noexcept : target(target) {}
    CWin32ThreadInvokerBase(const CWin32ThreadInvokerBase&) = delete;
    CWin32ThreadInvokerBase& operator=(const CWin32ThreadInvokerBase&) = delete;
    // Cancels what is still pending.
    ~CWin32ThreadInvokerBase() override;

    // Any thread. True only when the command ran; a command that cannot run is deleted when owned.
    bool InvokeSync(Core::ICommand* command, bool owned) override;
    // Any thread. True when the command was queued. Without a live target an owned command is deleted at
    // once; one whose message could not be posted stays pending until CancelPending.
    bool InvokeAsync(Core::ICommand* command, bool owned) override;
    // Any thread; false while there is no target.
    bool IsInvokerThread() override;

    // The target window's thread.
    void SetWindow(HWND window) noexcept { target.store(window); }
    HWND GetWindow() const noexcept { return target.load(); }

    // The target window's side of the message: runs the holder's command when it is still pending. True
    // when the message was this invoker's to take, also when its command had been cancelled.
    bool RunPending(uint64_t holderAddress, int64_t lParam);
    // Any thread; waits for a running command. Deletes every pending holder (and its owned command)
    // without running it.
    void CancelPending();

private:
    // A synchronous caller keeps its holder on its own stack while it waits: a holder freed by the window
    // side could otherwise be reallocated for another call before the caller looks for it again.
    struct CHolder
    {
        CHolder(Core::ICommand* command, bool owned) : command(command, owned ? 1u : 0u) {}

        uint32_t check = static_cast<uint32_t>(CheckValue);
        Core::TOwnership<Core::ICommand> command;
        bool* ran = nullptr;
        bool onCallerStack = false;
    };

    // The target when it is a window; otherwise null, and an owned command is deleted.
    HWND LiveTarget(Core::ICommand* command, bool owned);
    void AddPending(CHolder* holder);
    // Releases the command (an owned one is deleted) and frees a holder that is not on a caller's stack.
    static void Finish(CHolder* holder);

    std::atomic<HWND> target;
    std::set<CHolder*> pending;
    System::CCriticalSection setLock;
    System::CCriticalSection runLock;
};

// The invoker of a framework window or widget: its target is set while the object is bound to a window.
class CWin32WindowThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    CWin32WindowThreadInvoker() noexcept = default;
};

// An invoker with a hidden message window of its own, created on the calling thread and owned by the
// given window; for windows that belong to no framework object.
class CWin32ThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    explicit CWin32ThreadInvoker(HWND parent);
    ~CWin32ThreadInvoker() override;

    // With a parent, creates the hidden window unless there is one; with null, destroys it.
    void EnsureHiddenWindow(HWND parent);
    HWND GetHiddenWindow() const noexcept { return hidden; }

private:
    HWND hidden = nullptr;
};

} // namespace Pellit::GUI
