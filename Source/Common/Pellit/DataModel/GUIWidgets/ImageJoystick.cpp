/*
 * Places a thumb image from two parameter positions and gives the drag handlers the same distance
 * as their pixel range. Position and size events reach OnPositionChanged, which repaints only the
 * thumb's rectangles, while a state event repaints the whole widget. The drawer's size and margins
 * events also reach UpdatePixelRanges in the widget, which passes the new travel to the mouse and
 * keyboard handlers. The listeners are members, so each destructor detaches what its constructor
 * attached.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageJoystick.h"

#include <algorithm>

#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

namespace {

// Skin margins are not bounded: the geometry is worked in 64 bits and held to what int32 carries.
int32_t ToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The distance between two equal margins: extent 100 with margin 10 gives 80. Margins beyond half
// the extent make it negative: 100 with 60 gives -20.
int32_t Travel(int32_t extent, int32_t margin) { return ToInt32(int64_t{extent} - 2 * int64_t{margin}); }

// Casting a double that int64 cannot hold is undefined, hence the clamp first; the bound also
// leaves room for the margin and hot spot added afterwards.
int64_t Trunc(double value) { return static_cast<int64_t>(std::clamp(value, -9.0e15, 9.0e15)); }

} // namespace

// ---- drawer ----

CImageJoystickGraphics::CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state,
                                               Controls::IParamViewer& x, Controls::IParamViewer& y)
    : state(&state),
      x(&x),
      y(&y)
{
    x.GetPositionEventProvider().AddNotify(&positionListener);
    y.GetPositionEventProvider().AddNotify(&positionListener);
    GetSizeEvents().AddNotify(&positionListener);
    state.GetValueChangedEventProvider().AddNotify(&stateListener);
    // OnPositionChanged repaints the stored corner as well as the new one, so a first corner has
    // to exist before any event.
    thumbPosition = ComputeThumbPosition();
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    state->GetValueChangedEventProvider().RemoveNotify(&stateListener);
    GetSizeEvents().RemoveNotify(&positionListener);
    y->GetPositionEventProvider().RemoveNotify(&positionListener);
    x->GetPositionEventProvider().RemoveNotify(&positionListener);
}

void CImageJoystickGraphics::SetNormalImage(int32_t slot, const Graphics::ISharedImage& image,
                                            const Graphics::ISharedBitmap* mask)
{
    if (slot >= 0 && slot < thumbs.GetCount())
        thumbs.SetNormalImage(slot, image, mask);
}

void CImageJoystickGraphics::SetAlphaImage(int32_t slot, const Graphics::ISharedImage& image,
                                           const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    if (slot >= 0 && slot < thumbs.GetCount())
        thumbs.SetAlphaImage(slot, image, mask, alpha);
}

void CImageJoystickGraphics::SetXMargin(int32_t margin)
{
    if (margin == xMargin)
        return;
    // Stored before Notify, because UpdatePixelRanges reads the margin back through GetXMargin.
    xMargin = margin;
    marginsEvents.Notify();
    Invalidate();
}

void CImageJoystickGraphics::SetYMargin(int32_t margin)
{
    if (margin == yMargin)
        return;
    yMargin = margin;
    marginsEvents.Notify();
    Invalidate();
}

C2DPoint CImageJoystickGraphics::GetThumbCenter() const
{
    // The axes fall back separately: hot spot (-1, 5) on a 17 x 20 thumb gives (8, 5).
    const Core::C2DSize size = GetThumbSize();
    return C2DPoint(hotSpot.x == -1 ? size.width / 2 : hotSpot.x, hotSpot.y == -1 ? size.height / 2 : hotSpot.y);
}

C2DPoint CImageJoystickGraphics::ComputeThumbPosition() const
{
    const Core::C2DSize size = GetSize();
    const C2DPoint center = GetThumbCenter();
    const double px = x->GetPosition();
    const double py = y->GetPosition();
    // Width 100, margin 10, hot spot 8 and position 0.5 give Trunc(40.5) + 10 - 8 = 42. Pixel rows
    // grow downwards, so y uses 1 - py: the same numbers with 0.25 give Trunc(60.5) + 10 - 8 = 62.
    const int64_t left = Trunc(px * Travel(size.width, xMargin) + 0.5) + xMargin - center.x;
    const int64_t top = int64_t{yMargin} - center.y + Trunc(Travel(size.height, yMargin) * (1 - py) + 0.5);
    return C2DPoint(ToInt32(left), ToInt32(top));
}

void CImageJoystickGraphics::OnPositionChanged()
{
    const C2DPoint position = ComputeThumbPosition();
    const Core::C2DSize size = GetThumbSize();
    // The stored corner covers the area being left, the new one the area being entered; repainting
    // only the second would leave the old image standing.
    InvalidateRectangle(C2DRectangle(thumbPosition, size));
    InvalidateRectangle(C2DRectangle(position, size));
    thumbPosition = position;
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    const C2DPoint position = ComputeThumbPosition();
    C2DRectangle destination(position, GetThumbSize());
    if (region)
        destination = region->GetIntersectionBoundingBox(destination);
    if (destination.width <= 0 || destination.height <= 0)
        return;
    // The clipped area in the thumb's own pixels: a thumb at x 42 clipped to start at 50 is drawn
    // from its column 8.
    const C2DRectangle source(destination.x - position.x, destination.y - position.y, destination.width,
                              destination.height);
    thumbs.DrawImage(state->GetValue(), surface, source, destination.GetOrigin());
}

bool CImageJoystickGraphics::HitTest(const C2DPoint& point)
{
    // Tests the image of the current state at the corner Draw uses, so the clickable shape follows
    // what is shown.
    return thumbs.HitTest(state->GetValue(), point, 0.2f, ComputeThumbPosition());
}

// ---- widget ----

CGUIImageParamJoystick::CGUIImageParamJoystick(Objects::ICaptureParam& x, Objects::ICaptureParam& y,
                                               Objects::ICaptureParam& z)
    : xControl(x),
      yControl(y),
      zControl(z),
      state(*this),
      drawer(state, xControl, yControl),
      mouseControl(&CLightWidget::GetMouseHandler(), *this, xControl, yControl, zControl),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, xControl, yControl, zControl)
{
    ConnectGraphics();
    drawer.GetSizeEvents().AddNotify(&rangeUpdater);
    drawer.GetMarginsEvents().AddNotify(&rangeUpdater);
    SetAutoFocus(true);
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    GetEventProvider().RemoveNotify(&enabledListener);
    DisconnectGraphics();
    drawer.GetMarginsEvents().RemoveNotify(&rangeUpdater);
    drawer.GetSizeEvents().RemoveNotify(&rangeUpdater);
}

void CGUIImageParamJoystick::OnEnabledChanged()
{
    if (!IsEnabled()) {
        mouseControl.Cancel();
        keyboardControl.Cancel();
    }
}

void CGUIImageParamJoystick::SetFineEditEnabled(bool enabled)
{
    mouseControl.SetFineEditEnabled(enabled);
    keyboardControl.SetFineEditEnabled(enabled);
}

void CGUIImageParamJoystick::UpdatePixelRanges()
{
    const Core::C2DSize size = drawer.GetSize();
    // Same Travel as in ComputeThumbPosition; a different range here would let the thumb drift
    // away from the pointer during a drag.
    const int32_t xRange = Travel(size.width, drawer.GetXMargin());
    const int32_t yRange = Travel(size.height, drawer.GetYMargin());
    mouseControl.SetXPixelRange(xRange);
    keyboardControl.SetXPixelRange(xRange);
    mouseControl.SetYPixelRange(yRange);
    keyboardControl.SetYPixelRange(yRange);
}

} // namespace Pellit::DataModel::GUIWidgets
