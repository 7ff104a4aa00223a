#pragma once
// The contract of the objects that a host program's factory makes for its own SKIN elements, and the
// light widget that hosts one: it draws through the object's graphics handler and offers each input event
// to the object's handlers before its own handling.

#include <cstdint>
#include <memory>

#include "Common/Pellit/AppEngine/UI/GuiConnect.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/GUI/EventsTarget.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/Paint/WinPaint.h"

namespace Pellit::AppEngine {

// Drawing and size of a custom widget. Every operation: GUI thread.
class ICustomWidgetGraphicsHandler
{
public:
    // The natural size; NoNaturalSize when the widget has none.
    static constexpr uint32_t NoNaturalSize = 0xFFFFFFFFu;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual void SetWidth(uint32_t width) = 0;
    virtual void SetHeight(uint32_t height) = 0;
    // Drawing at the widget's top-left corner on the device context of the draw surface.
    virtual void Draw(HDC target) = 0;
    // True when the host must paint what lies behind the widget first.
    virtual bool IsTransparent() = 0;
    virtual bool HitTest(int32_t x, int32_t y) = 0;
    virtual ~ICustomWidgetGraphicsHandler() = default;
};

// Each operation: GUI thread; true when the widget handled the event.
class ICustomWidgetMouseHandler
{
public:
    virtual bool OnLeftDown(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftUp(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftDoubleClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightDown(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightUp(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnRightDoubleClick(const GUI::IMouseEvent& event) = 0;
    virtual bool OnEnter(const GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseMove(const GUI::IMouseEvent& event) = 0;
    virtual bool OnHover(const GUI::IMouseEvent& event) = 0;
    virtual bool OnLeave(const GUI::IEvent& event) = 0;
    virtual bool OnDrag(const GUI::IMouseEvent& event) = 0;
    virtual bool OnWheel(const GUI::IMouseWheelEvent& event) = 0;
    virtual ~ICustomWidgetMouseHandler() = default;
};

// Each operation: GUI thread.
class ICustomWidgetKeyboardHandler
{
public:
    virtual bool AcceptsKey(const GUI::IKeyEvent& event) = 0;
    // True when the widget handled the key.
    virtual bool OnKeyDown(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyUp(const GUI::IKeyEvent& event) = 0;
    virtual void OnSetFocus(const GUI::IEvent& event) = 0;
    virtual void OnKillFocus(const GUI::IEvent& event) = 0;
    virtual ~ICustomWidgetKeyboardHandler() = default;
};

// The light widget that hosts one custom widget and owns it. The widget draws through its graphics
// handler (nothing without one), and each mouse or keyboard event goes to its handler first and on to the
// light widget's own handling unless the handler took it. GUI thread only.
class CCustomWidgetWrapper : public GUI::CLightWidget, public virtual IAppGuiNotifier, public virtual Core::IDisconnect
{
public:
    // Takes the widget (not null).
    explicit CCustomWidgetWrapper(ICustomWidget* widget);
    CCustomWidgetWrapper(const CCustomWidgetWrapper&) = delete;
    CCustomWidgetWrapper& operator=(const CCustomWidgetWrapper&) = delete;
    // Deletes the custom widget, then the members.
    ~CCustomWidgetWrapper() override;

    ICustomWidget& GetCustomWidget() noexcept { return *widget; }

    // GUI thread, from the custom widget: redraws that rectangle.
    void Invalidate(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // GUI thread, when the skin model is disconnected: the custom widget forgets its objects.
    void Disconnect() override { widget->Disconnect(); }

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboard; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouse; }

private:
    class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CCustomWidgetGraphics(ICustomWidget* widget) noexcept : widget(widget) {}
        void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
        bool HitTest(const Core::C2DPoint& point) override;
        bool IsTransparent() const override;
        // Sides below 1 reach the handler as 0.
        void SetSize(const Core::C2DSize& size) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return redrawEvents; }
        void Redraw(const Core::C2DRectangle& rectangle) { redrawEvents.Notify(rectangle); }

    private:
        ICustomWidget* widget;
        Core::TArgEventProvider<const Core::C2DRectangle&> redrawEvents;
    };

    class CCustomWidgetMouseHandler : public virtual GUI::IMouseTarget
    {
    public:
        CCustomWidgetMouseHandler(ICustomWidget* widget, GUI::IMouseTarget& next) noexcept : widget(widget), next(next)
        {}
        void OnLeftDown(const GUI::IMouseEvent& event) override;
        void OnLeftUp(const GUI::IMouseEvent& event) override;
        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        void OnRightDown(const GUI::IMouseEvent& event) override;
        void OnRightUp(const GUI::IMouseEvent& event) override;
        void OnRightClick(const GUI::IMouseEvent& event) override;
        void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
        void OnEnter(const GUI::IMouseEvent& event) override;
        void OnMouseMove(const GUI::IMouseEvent& event) override;
        void OnHover(const GUI::IMouseEvent& event) override;
        void OnLeave(const GUI::IEvent& event) override;
        void OnDrag(const GUI::IMouseEvent& event) override;
        void OnWheel(const GUI::IMouseWheelEvent& event) override;

    private:
        ICustomWidget* widget;
        GUI::IMouseTarget& next;
    };

    class CCustomWidgetKeyboardHandler : public virtual GUI::IKeyboardTarget
    {
    public:
        CCustomWidgetKeyboardHandler(ICustomWidget* widget, GUI::IKeyboardTarget& next) noexcept
            : widget(widget),
              next(next)
        {}
        void OnKeyDown(const GUI::IKeyEvent& event) override;
        void OnKeyUp(const GUI::IKeyEvent& event) override;
        void OnHotKey(const GUI::IHotKeyEvent& event) override { next.OnHotKey(event); }
        bool AcceptsKey(const GUI::IKeyEvent& event) override;
        void OnSetFocus(const GUI::IEvent& event) override;
        void OnKillFocus(const GUI::IEvent& event) override;

    private:
        ICustomWidget* widget;
        GUI::IKeyboardTarget& next;
    };

    std::unique_ptr<ICustomWidget> widget;
    CCustomWidgetGraphics graphics;
    CCustomWidgetMouseHandler mouse;
    CCustomWidgetKeyboardHandler keyboard;
};

} // namespace Pellit::AppEngine
