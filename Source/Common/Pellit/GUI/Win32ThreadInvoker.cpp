#include "Common/Pellit/GUI/Win32ThreadInvoker.h"

#include <memory>

#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32WindowClassManager.h"
#include "Platform/Kernel/Threads.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

CWin32ThreadInvokerBase::~CWin32ThreadInvokerBase() { CancelPending(); }

HWND CWin32ThreadInvokerBase::LiveTarget(Core::ICommand* command, bool owned)
{
    HWND window = target.load();
    if (window != nullptr && ::IsWindow(window))
        return window;
    if (owned)
        delete command;
    return nullptr;
}

void CWin32ThreadInvokerBase::AddPending(CHolder* holder)
{
    Core::CAutoLock hold(setLock);
    pending.insert(holder);
}

void CWin32ThreadInvokerBase::Finish(CHolder* holder)
{
    if (holder->onCallerStack)
        holder->command.Reset(nullptr, 0);
    else
        delete holder;
}

bool CWin32ThreadInvokerBase::InvokeSync(Core::ICommand* command, bool owned)
{
    HWND window = LiveTarget(command, owned);
    if (window == nullptr)
        return false;
    bool ran = false;
    CHolder holder(command, owned);
    holder.ran = &ran;
    holder.onCallerStack = true;
    AddPending(&holder);
    ::SendMessageA(window, InvokeMessage, reinterpret_cast<WPARAM>(&holder), CheckValue);
    // The send is over. A holder still pending was never taken (the window went away, or its procedure
    // does not pass the message on), and nothing can take it any more: leaving here deletes an owned
    // command that did not run. Answering from the send's result would report those cases as success.
    {
        Core::CAutoLock hold(setLock);
        pending.erase(&holder);
    }
    return ran;
}

bool CWin32ThreadInvokerBase::InvokeAsync(Core::ICommand* command, bool owned)
{
    HWND window = LiveTarget(command, owned);
    if (window == nullptr)
        return false;
    auto* holder = new CHolder(command, owned);
    AddPending(holder);
    return ::PostMessageA(window, InvokeMessage, reinterpret_cast<WPARAM>(holder), CheckValue) != FALSE;
}

bool CWin32ThreadInvokerBase::IsInvokerThread()
{
    HWND window = target.load();
    return window != nullptr && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

bool CWin32ThreadInvokerBase::RunPending(uint64_t holderAddress, int64_t lParam)
{
    if (lParam != CheckValue || holderAddress == 0)
        return false;
    Core::CAutoLock running(runLock);
    auto* holder = reinterpret_cast<CHolder*>(holderAddress);
    {
        Core::CAutoLock hold(setLock);
        if (pending.erase(holder) == 0)
            return true;
    }
    // Finished also when the command throws.
    std::unique_ptr<CHolder, void (*)(CHolder*)> finishing(holder, &Finish);
    if (holder->check == static_cast<uint32_t>(CheckValue)) {
        if (holder->command)
            holder->command->Execute();
        if (holder->ran)
            *holder->ran = true;
    }
    return true;
}

void CWin32ThreadInvokerBase::CancelPending()
{
    Core::CAutoLock running(runLock);
    Core::CAutoLock hold(setLock);
    // Taken out first: a command's destructor may come back here.
    std::set<CHolder*> cancelled;
    cancelled.swap(pending);
    for (CHolder* holder : cancelled)
        Finish(holder);
}

namespace {

LRESULT HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == CWin32ThreadInvokerBase::InvokeMessage) {
        if (auto* invoker = reinterpret_cast<CWin32ThreadInvokerBase*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
            invoker->RunPending(wParam, lParam);
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

CWin32ThreadInvoker::CWin32ThreadInvoker(HWND parent)
{
    if (parent != nullptr)
        EnsureHiddenWindow(parent);
}

CWin32ThreadInvoker::~CWin32ThreadInvoker() { EnsureHiddenWindow(nullptr); }

void CWin32ThreadInvoker::EnsureHiddenWindow(HWND parent)
{
    if (parent == nullptr) {
        Win32::DestroyWindowIfAny(hidden);
        hidden = nullptr;
        SetWindow(nullptr);
        return;
    }
    // The system destroys an owned window with its owner: such a handle is stale.
    if (hidden != nullptr && ::IsWindow(hidden))
        return;
    static const Core::CCharString className = Win32::MakeModuleName("::_Pellit_GUI_ThreadInvokerWindow64_");
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &HiddenWindowProc;
    windowClass.hInstance = Win32::GetModuleInstance();
    windowClass.lpszClassName = className.c_str();
    CWin32WindowClassManager::Get().Register(windowClass);
    CWin32ThreadInvokerBase* self = this;
    hidden = ::CreateWindowExA(0, className.c_str(), "", WS_DISABLED, 0, 0, 0, 0, parent, nullptr,
                               Win32::GetModuleInstance(), self);
    SetWindow(hidden);
}

} // namespace Pellit::GUI
