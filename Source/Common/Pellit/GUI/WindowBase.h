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
#include "Common/Pellit/GUI/NativeObjectBase.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

class CWindowRoot : public TNativeObjectRoot<IWindow>
{
public:
    CWindowRoot();
    // Removes the default-button registrations and notifies the destruction events.
    ~CWindowRoot() override;

    // WM_CLOSE only hides the window, ends its modal loop and gives the owner back its enabled state.
    virtual void SetHideOnClose(bool hideOnClose) { this->hideOnClose = hideOnClose; }

    Core::IEventProvider& GetUserCloseEvents() override { return userCloseEvents; }
    Core::IEventProvider& GetMoveEvents() override { return moveEvents; }
    IWidget* GetContent() override { return content.Get(); }
    CDefaultButtonManager& GetDefaultButtonManager() override { return buttons; }
    void SetCloseOnEscape(bool closeOnEscape) override { this->closeOnEscape = closeOnEscape; }

protected:
    // Resizes the window so that its client area has the content's size.
    void FitToContent();

    Core::CEventProvider userCloseEvents;
    Core::CEventProvider moveEvents;
    Core::CCharString title;
    Core::TOwnership<IWidget> content{nullptr, 0};
    Core::TCommand<CWindowRoot> fitCommand;
    CDefaultButtonManager buttons;
    bool closeOnEscape = false;
    bool closedByUser = false;
    bool hideOnClose = false;
};

class CWindowBase : public TNativeObjectBase<CWindowRoot, IWindow>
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
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    Core::C2DPoint& GetPosition(Core::C2DPoint& position) override;
    void BringToFront() override;
    bool IsLayered() override;
    void SetOpacity(float opacity) override;
    Core::C2DRectangle& GetClientArea(Core::C2DRectangle& area) override;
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

protected:
    // Binds the object to the window at WM_CREATE: content, subclassing, property, invoker.
    void AttachWindow(HWND window);
    // Gives the window its previous procedure back and unbinds; pending commands are dropped.
    void DetachWindow();
    // A content that is the window's own view is released.
    void ReleaseContentView();

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool contentSubscribed = false;
    bool modalRunning = false;
    bool ownerDisabled = false;

private:
    bool PreStep(INativeEvent& event, Core::CEventProvider*& notifyAfter);
    void PostStep(INativeEvent& event, Core::CEventProvider* notifyAfter);
};

} // namespace Pellit::GUI
