#pragma once
// Binds a widget object to a Win32 window: subclasses it, routes each of its messages through a fixed
// pre-dispatch, the widget's handler and a fixed post-dispatch, runs timers and posted commands on the
// window's thread, tracks the mouse and reflects notifications (0xBC00 plus the message) to the child
// controls that sent them. Subclasses create or adopt the window. GUI thread, except SetEnabled and
// SetVisible, which post their window changes to the window's thread.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/NativeObjectBase.h"
#include "Common/Pellit/GUI/WidgetDrawer.h"
#include "Common/Pellit/GUI/WidgetRoot.h"

namespace Pellit::GUI {

class CWidgetBase : public TNativeObjectBase<CWidgetRoot, IWidget>
{
public:
    static constexpr uint32_t ReflectionBase = 0xBC00;

    CWidgetBase();
    // Gives the window its own procedure back and destroys it.
    ~CWidgetBase() override;

    // One message, in full.
    virtual void ProcessEvent(INativeEvent& event);
    // The widget's handler: here the default processing.
    virtual void HandleEvent(INativeEvent& event);

    // The widget bound to the window by this module (a widget base or a stub a test bound), or null.
    static IWidget* WidgetOfWindow(HWND window);

    // ---- IObject, IWidgetBase, ISystemObject, IWidget -------------------------------------------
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
    bool IsLayered() override { return false; }
    void SetOpacity(float opacity) override;
    bool HitTest(const Core::C2DPoint& point) override;
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void InvalidateAll() override;
    Core::C2DRectangle& GetClientArea(Core::C2DRectangle& area) override;
    void Invalidate(const Core::C2DRectangle& rectangle, bool includeAllChildren) override;
    IWidget* GetParentWidget() override;
    void SetParent(IWidget& parent) override;
    Containers::IIterator<IWidget>* CreateChildIterator() override;
    void PlaceAbove(IWidget& other) override;
    bool IsTabStop() override;
    void SetTabStop(bool tabStop) override;
    Core::C2DPoint& GetPositionInParent(Core::C2DPoint& position) override;
    Core::C2DPoint& GetScreenPosition(Core::C2DPoint& position) override;
    Core::IEventProvider& GetRootWindowEvents() override;
    const Graphics::I2DDrawer* GetDrawer() const override { return &drawer; }
    Graphics::I2DDrawer* GetDrawer() override { return &drawer; }
    void SetAutoUpdate(bool autoUpdate) override { this->autoUpdate = autoUpdate; }

    // The calling thread is the window's.
    bool IsWindowThread() { return invoker.IsInvokerThread(); }

protected:
    // Subclasses the window and binds the object to it.
    void AttachWindow(HWND window);
    // Restores the window's own procedure and unbinds; pending commands are dropped.
    void DetachWindow();

    static LRESULT CALLBACK WidgetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CWidgetDrawer drawer;
    int32_t hoverTime = -1;
    bool updatePending = false;
    bool autoUpdate = false;
    Core::TCommand<CWidgetBase> updateCommand;
    HWND cachedRootWindow = nullptr;

private:
    // Returns whether the handler runs; may name the provider to notify after it.
    bool PreDispatch(INativeEvent& event, Core::CEventProvider*& notifyAfter);
    void PostDispatch(INativeEvent& event, Core::CEventProvider* notifyAfter);
    void RunUpdate();
};

} // namespace Pellit::GUI
