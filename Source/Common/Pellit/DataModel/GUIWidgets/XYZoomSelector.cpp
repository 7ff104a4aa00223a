/*
 * Turns a left drag into a zoom. The mouse control keeps the pressed corner in anchor and hands
 * the growing band to the drawer, which repaints the old and new areas. CaptureAll opens an edit
 * gesture on the four zoom controls at the press, and ReleaseAll closes it once Zoom has written
 * their parameters, so the two calls must stay paired. The widget owns the controls, the drawer
 * and the mouse control.
 */
#include "Common/Pellit/DataModel/GUIWidgets/XYZoomSelector.h"

#include <algorithm>

#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

// ---- drawer ----

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
{
    rectangle.GetRedrawEvents().AddNotify(&relay);
    rectangle.SetSize(Core::C2DSize(0, 0));
}

// relay is declared after rectangle and so is destroyed first; it must be unhooked while both
// still exist.
CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics() { rectangle.GetRedrawEvents().RemoveNotify(&relay); }

void CGUIXYZoomSelectorGraphics::SetSelection(const C2DRectangle& selection)
{
    // Read before the changes below, because GetSelection is built from the same two members.
    const C2DRectangle old = GetSelection();
    bool changed = false;
    if (selection.GetOrigin() != position) {
        position = selection.GetOrigin();
        changed = true;
    }
    if (selection.GetSize() != rectangle.GetSize()) {
        rectangle.SetSize(selection.GetSize());
        changed = true;
    }
    if (!changed)
        return;
    InvalidateRectangle(old);
    InvalidateRectangle(selection);
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    surface.SaveState();
    surface.OffsetOrigin(Core::C2DVector(position.x, position.y));
    rectangle.Draw(surface, nullptr);
    surface.RestoreState();
}

// ---- mouse ----

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* wrapped,
                                                               CGUIXYZoomSelectorGraphics& drawer,
                                                               Controls::IParamControl& x, Controls::IParamControl& y,
                                                               const Controls4& zoom)
    : CMouseCoordinatesMouseControl(wrapped, drawer, x, y),
      drawer(&drawer),
      zoom(zoom)
{}

void CGUIXYZoomSelectorMouseControl::CaptureAll()
{
    for (Controls::IParamControl* c : {zoom.xZoom, zoom.yZoom, zoom.xOffset, zoom.yOffset})
        c->Capture();
}

void CGUIXYZoomSelectorMouseControl::ResetAll()
{
    for (Controls::IParamControl* c : {zoom.xZoom, zoom.yZoom, zoom.xOffset, zoom.yOffset})
        c->ResetToDefault();
}

void CGUIXYZoomSelectorMouseControl::ReleaseAll()
{
    for (Controls::IParamControl* c : {zoom.xZoom, zoom.yZoom, zoom.xOffset, zoom.yOffset})
        c->Release();
}

void CGUIXYZoomSelectorMouseControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    // A reset is a whole gesture within the press; selecting is not set, so the button's release
    // does not zoom.
    if (event.IsModifierDown(static_cast<GUI::EModifier>(resetModifier))) {
        CaptureAll();
        ResetAll();
        ReleaseAll();
    } else {
        selecting = true;
        event.GetPosition(anchor);
        drawer->SetSelection(C2DRectangle::FromCorners(anchor, anchor));
        CaptureAll();
    }
    CMouseTarget::OnLeftDown(event);
}

void CGUIXYZoomSelectorMouseControl::OnDrag(const GUI::IMouseEvent& event)
{
    if (selecting) {
        C2DPoint p;
        drawer->SetSelection(C2DRectangle::FromCorners(anchor, event.GetPosition(p)).Normalize());
    }
    WritePosition(event);
    CMouseTarget::OnDrag(event);
}

// Across, a value v in 0..1 appears at zx * v - (zx - 1) * ox of the width; vertically the same
// holds, measured from the bottom. The band's centre is converted back to such a value, and the
// new offset is the one that places it at 0.5 of the view.
void CGUIXYZoomSelectorMouseControl::Zoom(C2DPoint p)
{
    const Core::C2DSize size = drawer->GetSize();
    const double W = size.width;
    const double H = size.height;
    if (W <= 1 || H <= 1)
        return;
    const double zx = x->GetZoom();
    const double ox = x->GetOffset();
    const double zy = y->GetZoom();
    const double oy = y->GetOffset();
    // The pixels that the whole range of each axis covers in the current view.
    const auto pixel = [](double position, double extent) {
        // Casting a double outside the int32_t range is undefined, and a large zoom can reach that
        // far.
        return static_cast<int32_t>(std::clamp(position * (extent - 1) + 0.5, -2147483648.0, 2147483647.0));
    };
    const int32_t left = pixel(-(zx - 1) * ox, W);
    const int32_t right = pixel(zx - (zx - 1) * ox, W);
    const int32_t top = pixel(-(1 - oy) * (zy - 1), H);
    const int32_t bottom = pixel(zy - (1 - oy) * (zy - 1), H);
    // The ends of an axis may lie outside the view: with W = 101, zx = 2 and ox = 0, right is 200,
    // so a release at 260 counts as 200.
    p.x = std::min(std::max(p.x, left), right);
    p.y = std::min(std::max(p.y, top), bottom);
    const C2DRectangle s = C2DRectangle::FromCorners(anchor, p).Normalize();
    drawer->SetSelection(s);

    const double w = s.width;
    const double h = s.height;
    // With W = 101, zx = 1 and a band 50 wide at x = 0, px is 25 / 100 = 0.25, the zoom 101 / 50 =
    // 2.02 and the offset (2.02 * 0.25 - 0.5) / 1.02, about 0.005.
    const double px = ((2.0 * s.x + w) / 2 / (W - 1) + (zx - 1) * ox) / zx;
    const double py = (1 - (2.0 * s.y + h) / 2 / (H - 1) + (zy - 1) * oy) / zy;
    Objects::ICaptureParam& xZoomParam = zoom.xZoom->GetControlledParam();
    Objects::ICaptureParam& yZoomParam = zoom.yZoom->GetControlledParam();
    // A band at most one pixel wide keeps the zoom but still gets a new offset, so a plain click
    // in a zoomed view asks to centre that point.
    xZoomParam.SetValue(w > 1 ? zx * (W / w) : zx);
    yZoomParam.SetValue(h > 1 ? zy * (H / h) : zy);
    // Read back so that the offsets fit the zoom the parameters actually hold.
    const double zx2 = xZoomParam.GetValue();
    const double zy2 = yZoomParam.GetValue();
    // At zoom 1 the offset has no effect on the view, and the formula would divide by zero.
    if (zx2 != 1)
        zoom.xOffset->GetControlledParam().SetValue((zx2 * px - 0.5) / (zx2 - 1));
    if (zy2 != 1)
        zoom.yOffset->GetControlledParam().SetValue((zy2 * py - 0.5) / (zy2 - 1));
}

void CGUIXYZoomSelectorMouseControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    if (selecting) {
        selecting = false;
        C2DPoint p;
        event.GetPosition(p);
        Zoom(p);
        // Follows Zoom so that its parameter writes fall inside the gesture.
        ReleaseAll();
        drawer->SetSelection(C2DRectangle(p, Core::C2DSize(0, 0)));
    }
    CMouseTarget::OnLeftUp(event);
}

void CGUIXYZoomSelectorMouseControl::OnRightDown(const GUI::IMouseEvent&) { CaptureAll(); }

void CGUIXYZoomSelectorMouseControl::OnRightUp(const GUI::IMouseEvent&)
{
    ResetAll();
    ReleaseAll();
}

// ---- widget ----

CGUIXYZoomSelector::CGUIXYZoomSelector(Objects::ICaptureParam& x, Objects::ICaptureParam& y,
                                       Objects::ICaptureParam& xZoom, Objects::ICaptureParam& xOffset,
                                       Objects::ICaptureParam& yZoom, Objects::ICaptureParam& yOffset)
    : xControl(x),
      yControl(y),
      xZoomControl(xZoom),
      yZoomControl(yZoom),
      xOffsetControl(xOffset),
      yOffsetControl(yOffset),
      mouseControl(&CLightWidget::GetMouseHandler(), drawer, xControl, yControl,
                   {&xZoomControl, &yZoomControl, &xOffsetControl, &yOffsetControl})
{
    ConnectGraphics();
}

// Runs before the members are destroyed, while drawer is still alive.
CGUIXYZoomSelector::~CGUIXYZoomSelector() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
