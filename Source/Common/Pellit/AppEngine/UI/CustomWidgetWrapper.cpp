/*
 * Adapts a host program's custom widget to the light widget interfaces. Drawing, hit tests, sizes
 * and input enter through three member adapters, which share one bare pointer to the widget that
 * the wrapper owns. They ask the widget for its handler at each call, so a missing handler is
 * handled there and then. Mouse events and key presses that the handler declines go on to the
 * light widget's own handling, while focus events go to both. Redraw requests run the other way,
 * from the widget through Invalidate to the listeners of the graphics adapter.
 */
#include "Common/Pellit/AppEngine/UI/CustomWidgetWrapper.h"

#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::AppEngine {

// The base class handlers are named explicitly because the plain calls would reach this class's
// overrides, which return the adapters themselves. Each adapter would then have itself as the next
// target, and a declined event would recurse without end.
CCustomWidgetWrapper::CCustomWidgetWrapper(ICustomWidget* customWidget)
    : widget(customWidget),
      graphics(customWidget),
      mouse(customWidget, CLightWidget::GetMouseHandler()),
      keyboard(customWidget, CLightWidget::GetKeyboardHandler())
{
    // Done in the body because the graphics adapter does not exist yet while the base class is
    // being constructed.
    ConnectGraphics();
}

CCustomWidgetWrapper::~CCustomWidgetWrapper()
{
    // The graphics are detached while the widget still exists. The explicit reset then deletes the
    // widget before the adapters; left to member order it would go last, and an Invalidate from
    // its destructor would meet a destroyed event provider.
    DisconnectGraphics();
    widget.reset();
}

void CCustomWidgetWrapper::Invalidate(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Nothing is painted here: the rectangle only goes to the listeners of the redraw events.
    graphics.Redraw(Core::C2DRectangle(Core::C2DPoint(x, y), Core::C2DSize(width, height)));
}

// ---- drawing -----------------------------------------------------------------------------------------

void CCustomWidgetWrapper::CCustomWidgetGraphics::Draw(Graphics::IDrawSurface& surface,
                                                       const Graphics::ISimple2DRegion*)
{
    // The region is ignored, so the handler gets the device context without being told which part
    // needs drawing.
    if (ICustomWidgetGraphicsHandler* handler = widget->GetGraphicsHandler())
        handler->Draw(surface.GetNativeHandle());
}

bool CCustomWidgetWrapper::CCustomWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    ICustomWidgetGraphicsHandler* handler = widget->GetGraphicsHandler();
    return handler != nullptr && handler->HitTest(point.x, point.y);
}

bool CCustomWidgetWrapper::CCustomWidgetGraphics::IsTransparent() const
{
    // A widget without a graphics handler draws nothing, so it reports itself transparent and what
    // lies behind it gets painted.
    ICustomWidgetGraphicsHandler* handler = widget->GetGraphicsHandler();
    return handler == nullptr || handler->IsTransparent();
}

void CCustomWidgetWrapper::CCustomWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    // Clamped before the cast to unsigned: a width of -5 would otherwise reach the handler as
    // 4294967291, and -1 as the NoNaturalSize value.
    const Core::C2DSize fitted(size.width < 1 ? 0 : size.width, size.height < 1 ? 0 : size.height);
    if (ICustomWidgetGraphicsHandler* handler = widget->GetGraphicsHandler()) {
        handler->SetWidth(static_cast<uint32_t>(fitted.width));
        handler->SetHeight(static_cast<uint32_t>(fitted.height));
    }
    // The base class gets the same clamped size, with or without a handler.
    C2DGraphicsBase::SetSize(fitted);
}

// ---- input -------------------------------------------------------------------------------------------

#define ZM_CUSTOM_MOUSE_EVENT(Operation, Event)                                                                        \
    void CCustomWidgetWrapper::CCustomWidgetMouseHandler::Operation(const GUI::Event& event)                           \
    {                                                                                                                  \
        ICustomWidgetMouseHandler* handler = widget->GetMouseHandler();                                                \
        if (handler == nullptr || !handler->Operation(event))                                                          \
            next.Operation(event);                                                                                     \
    }

// Each expansion defines one override. The event type is a parameter because OnLeave takes a plain
// event and OnWheel a wheel event.
ZM_CUSTOM_MOUSE_EVENT(OnLeftDown, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnLeftUp, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnLeftClick, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnLeftDoubleClick, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnRightDown, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnRightUp, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnRightClick, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnRightDoubleClick, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnEnter, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnMouseMove, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnHover, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnLeave, IEvent)
ZM_CUSTOM_MOUSE_EVENT(OnDrag, IMouseEvent)
ZM_CUSTOM_MOUSE_EVENT(OnWheel, IMouseWheelEvent)

#undef ZM_CUSTOM_MOUSE_EVENT

void CCustomWidgetWrapper::CCustomWidgetKeyboardHandler::OnKeyDown(const GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboardHandler* handler = widget->GetKeyboardHandler();
    if (handler == nullptr || !handler->OnKeyDown(event))
        next.OnKeyDown(event);
}

void CCustomWidgetWrapper::CCustomWidgetKeyboardHandler::OnKeyUp(const GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboardHandler* handler = widget->GetKeyboardHandler();
    if (handler == nullptr || !handler->OnKeyUp(event))
        next.OnKeyUp(event);
}

bool CCustomWidgetWrapper::CCustomWidgetKeyboardHandler::AcceptsKey(const GUI::IKeyEvent& event)
{
    // The handler's answer is final here: when it refuses a key, the light widget is not asked.
    // This differs from OnKeyDown and OnKeyUp, where a refusal passes the event on.
    ICustomWidgetKeyboardHandler* handler = widget->GetKeyboardHandler();
    return handler != nullptr ? handler->AcceptsKey(event) : next.AcceptsKey(event);
}

void CCustomWidgetWrapper::CCustomWidgetKeyboardHandler::OnSetFocus(const GUI::IEvent& event)
{
    // The handler returns nothing, so it cannot hold the event back, and the light widget's own
    // focus handling sees the change as well.
    if (ICustomWidgetKeyboardHandler* handler = widget->GetKeyboardHandler())
        handler->OnSetFocus(event);
    next.OnSetFocus(event);
}

void CCustomWidgetWrapper::CCustomWidgetKeyboardHandler::OnKillFocus(const GUI::IEvent& event)
{
    if (ICustomWidgetKeyboardHandler* handler = widget->GetKeyboardHandler())
        handler->OnKillFocus(event);
    next.OnKillFocus(event);
}

} // namespace Pellit::AppEngine
