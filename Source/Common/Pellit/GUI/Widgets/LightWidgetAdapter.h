#pragma once
// A native child widget that hosts one tree of light widgets: it gives the tree a window to draw into,
// paints the tree through a memory buffer, routes the window's input to the light widget under the mouse,
// the captured one or the focused one, and keeps its size and enabled state equal to the root's, both
// ways. GUI thread only.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetInputRouting.h"

namespace Pellit::GUI {

class CLightWidgetAdapter : public CWidget, private CWidgetEventsTarget
{
public:
    class CMouseTarget;

    // Remembers the focused and the captured light widget of the tree.
    class CInputManager : public IInputManager
    {
    public:
        explicit CInputManager(CLightWidgetAdapter& adapter) noexcept : adapter(&adapter) {}

        ILightWidget* SetFocusedWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusedWidget() override { return focused; }
        ILightWidget* SetCapture(ILightWidget* widget) override;
        ILightWidget* GetCapture() override { return captured; }
        bool IsCaptured(ILightWidget* widget) override { return captured == widget; }
        void Forget(ILightWidget* widget) override;

    private:
        ILightWidget* focused = nullptr;
        ILightWidget* captured = nullptr;
        CLightWidgetAdapter* adapter;
    };

    class CMouseTarget : public virtual IMouseTarget
    {
    public:
        CMouseTarget(ILightWidget& root, CInputManager& inputManager) noexcept
            : root(&root),
              inputManager(&inputManager)
        {}

        void OnLeftDown(const IMouseEvent& event) override { ButtonDown(event, &IMouseTarget::OnLeftDown); }
        void OnLeftUp(const IMouseEvent& event) override
        {
            ButtonUp(event, &IMouseTarget::OnLeftUp, &IMouseTarget::OnLeftClick);
        }
        // The clicks come from the releases.
        void OnLeftClick(const IMouseEvent&) override {}
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightDown(const IMouseEvent& event) override { ButtonDown(event, &IMouseTarget::OnRightDown); }
        void OnRightUp(const IMouseEvent& event) override
        {
            ButtonUp(event, &IMouseTarget::OnRightUp, &IMouseTarget::OnRightClick);
        }
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnHover(const IMouseEvent& event) override;
        void OnLeave(const IEvent& event) override;
        void OnDrag(const IMouseEvent& event) override;
        void OnWheel(const IMouseWheelEvent& event) override;

        ILightWidget* GetHovered() const noexcept { return hovered; }
        void ClearHovered() noexcept { hovered = nullptr; }
        // Clears every reference to a widget that leaves the tree, also the one being served.
        void Forget(ILightWidget* widget) noexcept;

    private:
        using Delivery = void (IMouseTarget::*)(const IMouseEvent&);

        ILightWidget* HitAt(const IMouseEvent& event);
        // Delivers in the widget's coordinates; answers false when the widget left the tree meanwhile.
        bool Deliver(ILightWidget* widget, Delivery delivery, const IMouseEvent& event);
        bool Leave(ILightWidget* widget, const IEvent& event);
        bool LeaveTranslated(ILightWidget* widget, const IMouseEvent& event);
        bool Refuses(ILightWidget& widget, const IMouseEvent& event);
        void ButtonDown(const IMouseEvent& event, Delivery down);
        void ButtonUp(const IMouseEvent& event, Delivery up, Delivery click);

        ILightWidget* root;
        ILightWidget* hovered = nullptr;
        // The widget a routing step is serving; cleared when it leaves the tree during a delivery.
        ILightWidget* serving = nullptr;
        // The widget a mouse move is routed to, likewise cleared.
        ILightWidget* target = nullptr;
        CInputManager* inputManager;
    };

    class CKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& inputManager) noexcept : inputManager(&inputManager) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool AcceptsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        // The focused light widget's target, null without one.
        IKeyboardTarget* Focused();

        CInputManager* inputManager;
    };

    // The root must not be null.
    CLightWidgetAdapter(ILightWidget* root, bool owned);
    CLightWidgetAdapter(const CLightWidgetAdapter&) = delete;
    CLightWidgetAdapter& operator=(const CLightWidgetAdapter&) = delete;
    // Leaves a root that is not owned alive and detached.
    ~CLightWidgetAdapter() override;

    bool CreateInWidget(IWidget& parent) override;
    Graphics::I2DGraphics* GetPainter() override { return &root->GetRecursiveGraphics(); }
    IWidgetEventsTarget* GetEventsTarget() override { return static_cast<CWidgetEventsTarget*>(this); }
    IMouseTarget* GetMouseTarget() override { return &mouseTarget; }
    IKeyboardTarget* GetKeyboardTarget() override { return &keyboardTarget; }
    // Only where a light widget takes the point; elsewhere the mouse goes through to what lies below.
    bool IsMouseHit(const Core::C2DPoint& point) override;
    virtual ILightWidget* GetRootWidget() { return root.Get(); }

    void SetMouseSensitive(bool sensitive) override;
    // The root gets the cursor; the window shows the hovered light widget's.
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override;
    void HandleEvent(INativeEvent& event) override;

    // Drops focus and hover and empties the root (the root stays).
    void ReleaseContent();

    CInputManager& GetLightInputManager() noexcept { return inputManager; }
    ILightWidget* GetHoveredWidget() const noexcept { return mouseTarget.GetHovered(); }

private:
    // ---- events target ----
    void OnSize(const ISizeEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnDestroy(const IEvent& event) override;

    void OnRootSizeChanged();
    void OnRootEnableChanged();

    Core::TOwnership<ILightWidget> root;
    CInputManager inputManager{*this};
    CMouseTarget mouseTarget;
    CKeyboardTarget keyboardTarget{inputManager};
    Core::TCommand<CLightWidgetAdapter> rootSizeCommand{this, &CLightWidgetAdapter::OnRootSizeChanged};
    Core::TCommand<CLightWidgetAdapter> rootEnableCommand{this, &CLightWidgetAdapter::OnRootEnableChanged};
};

} // namespace Pellit::GUI
