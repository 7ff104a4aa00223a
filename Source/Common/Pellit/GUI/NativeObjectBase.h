#pragma once
// What the widget and the window bases share over their interface I (IWidget or IWindow): the stored
// state of an object bound to a native window (handle, flags, geometry, opacity) with the providers
// that report its changes, and the operations both do alike on the window, with its timers and thread
// invoker. GUI thread.

#include <cstdint>
#include <optional>
#include <utility>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/GUI/GUIWin32TimerProvider.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32ThreadInvoker.h"
#include "Common/Pellit/GUI/WindowBindingParts.h"

namespace Pellit::GUI {

template <class I>
class TNativeObjectRoot : public virtual I, protected virtual IWindowProc
{
public:
    static constexpr int32_t Unset = INT32_MIN;

    TNativeObjectRoot() = default;
    TNativeObjectRoot(const TNativeObjectRoot&) = delete;
    TNativeObjectRoot& operator=(const TNativeObjectRoot&) = delete;

    // Notified while the object is destroyed, after its window is gone.
    virtual Core::IEventProvider& GetDestructionEvents() { return destructionEvents; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableEvents; }
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    bool IsVisible() const override { return visible; }
    Core::IEventProvider& GetVisibleEvents() override { return visibleEvents; }
    Core::IEventProvider& GetFocusEvents() override { return focusEvents; }
    float GetOpacity() const override { return opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return opacityEvents; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEvents() override { return nativeEvents; }
    Core::IEventProvider& GetDestroyEvents() override { return destroyEvents; }
    bool IsCreated() const override { return handle != nullptr; }
    HWND GetHandle() override { return handle; }

protected:
    HWND handle = nullptr;
    Core::CEventProvider destructionEvents;
    Core::CEventProvider destroyEvents;
    Core::CEventProvider sizeEvents;
    Core::CEventProvider focusEvents;
    Core::CEventProvider opacityEvents;
    Core::CEventProvider enableEvents;
    Core::CEventProvider visibleEvents;
    Core::TArgEventProvider<const IEvent&> nativeEvents;
    bool enabled = true;
    // Mutable: the size getter refreshes it from the window.
    mutable Core::C2DSize size;
    bool visible = true;
    Core::C2DPoint position;
    float opacity = 1.0f;
};

// Root is the object's state (a TNativeObjectRoot<I> with what the kind of object adds).
template <class Root, class I>
class TNativeObjectBase : public Root
{
public:
    TNativeObjectBase() : timers(*this) { this->size = Core::C2DSize(Root::Unset, Root::Unset); }

    bool IsShown() override { return this->handle && ::IsWindowVisible(this->handle); }
    void SetFocus(bool focus) override { Private::SetWindowFocus(this->handle, focus); }
    bool HasFocus() override { return Private::HasWindowFocus(this->handle); }
    // Does not touch the object afterwards: an adapter deletes itself with its window.
    void Destroy() override
    {
        if (HWND window = this->handle)
            ::DestroyWindow(window);
    }
    Core::C2DSize& GetClientSize(Core::C2DSize& out) override
    {
        if (this->handle)
            return out = Win32::GetClientSize(this->handle);
        return out = this->GetSize();
    }
    System::ITimerProvider& GetTimerProvider() override { return timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return invoker; }

    // The size with unset components (0x80000000) kept, after refreshing it from the window.
    Core::C2DSize& GetStoredSize(Core::C2DSize& out)
    {
        (void)this->GetSize();
        return out = this->size;
    }

protected:
    void CallDefaultWindowProc(INativeEvent& event) override
    {
        Private::CallPreviousWindowProc(this->handle, previousProc, event);
    }

    // Runs the command on the window's thread later (posted through the object's invoker, owned).
    template <class F>
    void PostToWindow(F function)
    {
        this->GetThreadInvoker().InvokeAsync(new Core::TCallCommand<F>(std::move(function)), true);
    }

    // The pre-step both kinds take alike, for a WM_ENABLE (the change notified after the handler), a
    // WM_TIMER and the invoker's message: whether the window's handler runs; none for other messages.
    std::optional<bool> PreDispatchShared(INativeEvent& event, Core::CEventProvider*& notifyAfter)
    {
        const auto wParam = static_cast<WPARAM>(event.GetWParam());
        switch (event.GetMessageId()) {
        case WM_ENABLE: {
            const bool now = wParam == 1;
            if (now != this->enabled) {
                this->enabled = now;
                notifyAfter = &this->enableEvents;
            }
            return true;
        }
        case WM_TIMER:
            timers.Run(wParam);
            return true;
        case CWin32ThreadInvokerBase::InvokeMessage:
            return Private::RunPostedCommands(invoker, this->GetThreadInvoker(), event);
        default:
            return std::nullopt;
        }
    }

    // The post-step both kinds take alike: the pre-step's notification, then the timers' start and the
    // size and focus providers.
    void PostDispatchShared(uint32_t message, Core::CEventProvider* notifyAfter)
    {
        if (notifyAfter)
            notifyAfter->Notify();
        switch (message) {
        case WM_CREATE:
            timers.StartAll();
            break;
        case WM_SIZE:
            this->sizeEvents.Notify();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            this->focusEvents.Notify();
            break;
        default:
            break;
        }
    }

    WNDPROC previousProc = nullptr;
    TGUIWin32TimerProvider<I> timers;
    CWin32WindowThreadInvoker invoker;
};

} // namespace Pellit::GUI
