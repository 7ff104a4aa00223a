#pragma once
// Top-level windows and dialogs: the stored state of a window (title, flags, geometry, opacity, content)
// that can be set before the native window exists and follows it afterwards, the binding to the window,
// the fixed pre- and post-steps around the window's handler, the modal loop, timers and the thread
// invoker. GUI thread, except SetEnabled and SetVisible, which post their window changes to the window's
// thread.

#include <cstdint>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/GUI/DefaultButtonManager.h"
#include "Common/Pellit/GUI/GUIWin32TimerProvider.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32ThreadInvoker.h"

namespace Pellit::GUI {

class CWindowRoot : public virtual IWindow, protected virtual IWindowProc
{
public:
    static constexpr int32_t Unset = INT32_MIN;

    CWindowRoot();
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    // Removes the default-button registrations and notifies the destruction events.
    ~CWindowRoot() override;

    // WM_CLOSE only hides the window, ends its modal loop and gives the owner back its enabled state.
    virtual void SetHideOnClose(bool hideOnClose) { this->hideOnClose = hideOnClose; }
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
    Core::IEventProvider& GetUserCloseEvents() override { return userCloseEvents; }
    Core::IEventProvider& GetMoveEvents() override { return moveEvents; }
    bool IsCreated() const override { return handle != nullptr; }
    HWND GetHandle() override { return handle; }
    IWidget* GetContent() override { return content.Get(); }
    CDefaultButtonManager& GetDefaultButtonManager() override { return buttons; }
    void SetCloseOnEscape(bool closeOnEscape) override { this->closeOnEscape = closeOnEscape; }

protected:
    // Resizes the window so that its client area has the content's size.
    void FitToContent();

    HWND handle = nullptr;
    Core::CEventProvider destructionEvents;
    Core::CEventProvider destroyEvents;
    Core::CEventProvider sizeEvents;
    Core::CEventProvider focusEvents;
    Core::CEventProvider opacityEvents;
    Core::CEventProvider enableEvents;
    Core::CEventProvider visibleEvents;
    Core::CEventProvider userCloseEvents;
    Core::CEventProvider moveEvents;
    Core::TArgEventProvider<const IEvent&> nativeEvents;
    Core::CCharString title;
    bool enabled = true;
    mutable Core::C2DSize size;
    bool visible = true;
    Core::C2DPoint position;
    float opacity = 1.0f;
    Core::TOwnership<IWidget> content{nullptr, 0};
    Core::TCommand<CWindowRoot> fitCommand;
    CDefaultButtonManager buttons;
    bool closeOnEscape = false;
    bool closedByUser = false;
    bool hideOnClose = false;
    WNDPROC previousProc = nullptr;
};

class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    // Unbinds the window before destroying it, so no close notification comes from the destruction.
    ~CWindowBase() override;

    // The window's handler: here the default processing (WM_NCDESTROY unbinds).
    virtual void HandleEvent(INativeEvent& event);
    // One message, in full: pre-step, handler, post-step.
    virtual void ProcessEvent(INativeEvent& event);

    // The window object bound to the handle by this module, or null.
    static CWindowBase* WindowOfHandle(HWND window);

    // ---- IObject, ISystemObject, IWindow -----------------------------------------------------------
    using IObject::GetSize;
    void SetEnabled(bool enabled) override;
    Core::C2DSize GetSize() const override;
    void SetSize(const Core::C2DSize& size) override;
    HWND GetRootWindowHandle() override;
    void SetVisible(bool visible) override;
    bool IsShown() override;
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    Core::C2DPoint& GetPosition(Core::C2DPoint& position) override;
    void BringToFront() override;
    bool IsLayered() override;
    void SetFocus(bool focus) override;
    bool HasFocus() override;
    void SetOpacity(float opacity) override;
    void Destroy() override;
    Core::C2DSize& GetClientSize(Core::C2DSize& size) override;
    Core::C2DRectangle& GetClientArea(Core::C2DRectangle& area) override;
    System::ITimerProvider& GetTimerProvider() override { return timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return invoker; }
    void SetTopMost() override;
    void SetTitle(const char* title) override;
    const char* GetTitle() override;
    // The widget must not be null; an owned old content is deleted.
    void SetContent(IWidget* content, bool owned) override;
    void SetOwner(HWND owner) override;
    void RunModal(bool disableOwner) override;
    void EndModal() override { modalRunning = false; }
    void SetOwnerDisabled(bool disabled) override;

    bool IsModalRunning() const noexcept { return modalRunning; }
    // The size with unset components (0x80000000) kept, after refreshing it from the window.
    Core::C2DSize& GetStoredSize(Core::C2DSize& size);

protected:
    void CallDefaultWindowProc(INativeEvent& event) override;

    // Binds the object to the window at WM_CREATE: content, subclassing, property, invoker.
    void AttachWindow(HWND window);
    // Gives the window its previous procedure back and unbinds; pending commands are dropped.
    void DetachWindow();
    // A content that is the window's own view is released.
    void ReleaseContentView();

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TGUIWin32TimerProvider<IWindow> timers;
    CWin32WindowThreadInvoker invoker;
    bool contentSubscribed = false;
    bool modalRunning = false;
    bool ownerDisabled = false;

private:
    bool PreStep(INativeEvent& event, Core::CEventProvider*& notifyAfter);
    void PostStep(INativeEvent& event, Core::CEventProvider* notifyAfter);
    template <class F>
    void PostToWindow(F function);
};

} // namespace Pellit::GUI
