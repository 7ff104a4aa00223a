/*
 * Sizes are settled first and then applied: UpdateSize measures the group, starting from the
 * widget's own size if no size was requested, and Layout passes position, size and visibility on
 * to the widget before it places the children. Layout uses GetSize as it stands, so UpdateSize has
 * to run before it. The visibility asked for is kept in showWidget apart from the cell's own
 * IsShown, and the widget is visible only when both agree.
 */
#include "Common/Pellit/Layout/WidgetLayoutCells.h"

#include <algorithm>

#include "Common/Pellit/Layout/LayoutMath.h"

namespace Pellit::GUI {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace {

// Limits only what the widget is given; the cell keeps its own size. A cell of (-3, 20) gives its
// widget (0, 20).
C2DSize NotNegative(const C2DSize& s) { return C2DSize(std::max(s.width, 0), std::max(s.height, 0)); }

// The 64-bit steps make each addition run in 64 bits before Clamp32 narrows it, so a large origin
// does not overflow.
C2DPoint Sum(const C2DPoint& a, int64_t dx, int64_t dy)
{
    return C2DPoint(Layout::Detail::Clamp32(a.x + dx), Layout::Detail::Clamp32(a.y + dy));
}

} // namespace

// ---- native widget cell ----

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget_, int32_t hMargin, int32_t vMargin, int32_t spacing,
                                     Layout::ELayoutType type)
    : CGroupLayoutCell(widget_->GetSize(), hMargin, vMargin, spacing, type),
      widget(widget_),
      showWidget(widget_->IsVisible())
{
    SetFit(false);
}

void CWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    showWidget = visible;
    // While the cell is hidden the request is only remembered; Layout applies it once the cell is
    // shown.
    widget->SetVisible(visible && IsShown());
}

void CWidgetLayoutCell::SetRequestedSize(const C2DSize& size)
{
    CGroupLayoutCell::SetRequestedSize(size);
    requestedSizeSet = true;
}

void CWidgetLayoutCell::UpdateSize()
{
    // This goes through the override above, which sets requestedSizeSet. The widget's size is
    // therefore taken once, and later updates do not feed back the size that Layout gave the
    // widget.
    if (!requestedSizeSet)
        SetRequestedSize(widget->GetSize());
    CGroupLayoutCell::UpdateSize();

    C2DRectangle client;
    widget->GetClientArea(client);
    const C2DSize outer = widget->GetSize();
    const C2DSize measured = GetSize();
    // Compared with the size just measured: the allowance is added to the content size, never twice.
    C2DSize s = measured;
    // With a measured width of 100, an outer width of 120, client.x 0 and a client width of 110,
    // the cell becomes 110 wide. An axis that does not fit keeps its measured size.
    if (GetHorizontalFit())
        s.width = Layout::Detail::Clamp32(int64_t{measured.width} + outer.width - client.x - client.width);
    if (GetVerticalFit())
        s.height = Layout::Detail::Clamp32(int64_t{measured.height} + outer.height - client.y - client.height);
    if (s != measured) {
        SetSize(s);
        SetDirtyFlag();
    }
}

void CWidgetLayoutCell::Layout(const C2DPoint& originIn, const C2DPoint& positionIn)
{
    // Copied because the reference could point at state that the calls below change, while
    // SetOrigin needs the passed value at the end.
    const C2DPoint origin = originIn;
    SetPosition(positionIn);
    widget->SetVisible(IsShown() && showWidget);

    C2DPoint pt = origin;
    if (widget->GetHandle() && containerWidget) {
        C2DPoint inHost;
        containerWidget->GetPositionInHost(inHost);
        pt = Sum(pt, inHost.x, inHost.y);
    }
    if (IWidget* parentWidget = widget->GetParentWidget()) {
        C2DRectangle client;
        parentWidget->GetClientArea(client);
        // Widened before the minus sign, since negating the lowest 32-bit value would overflow.
        pt = Sum(pt, -int64_t{client.x}, -int64_t{client.y});
    }
    pt = Sum(pt, Offset().x, Offset().y);
    widget->SetPosition(pt);
    widget->SetSize(NotNegative(GetSize()));

    // Children are placed in the widget's client coordinates; the offset moved the widget itself.
    C2DPoint position;
    GetPosition(position);
    CGroupLayoutCell::Layout(Sum(C2DPoint(), -int64_t{Offset().x}, -int64_t{Offset().y}), position);
    // The group layout was started from the negated offset, so the caller's origin is set after
    // it.
    SetOrigin(origin);
}

// ---- light widget cell ----

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget_, int32_t hMargin, int32_t vMargin, int32_t spacing,
                                               Layout::ELayoutType type)
    : CGroupLayoutCell(widget_->GetGraphics().GetSize(), hMargin, vMargin, spacing, type),
      widget(widget_),
      showWidget(widget_->IsVisible())
{
    SetFit(false);
}

void CLightWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    showWidget = visible;
    widget->SetVisible(visible && IsShown());
}

void CLightWidgetLayoutCell::SetRequestedSize(const C2DSize& size)
{
    CGroupLayoutCell::SetRequestedSize(size);
    requestedSizeSet = true;
}

void CLightWidgetLayoutCell::UpdateSize()
{
    if (!requestedSizeSet)
        SetRequestedSize(widget->GetGraphics().GetSize());
    // The measured size stays as it is, without the outer-minus-client allowance of the native
    // cell.
    CGroupLayoutCell::UpdateSize();
}

void CLightWidgetLayoutCell::Layout(const C2DPoint& originIn, const C2DPoint& positionIn)
{
    const C2DPoint origin = originIn;
    SetPosition(positionIn);
    widget->SetVisible(IsShown() && showWidget);
    widget->SetPosition(Sum(origin, Offset().x, Offset().y));
    widget->GetGraphics().SetSize(NotNegative(GetSize()));

    C2DPoint position;
    GetPosition(position);
    // With an offset of (5, 3) the widget itself has taken the shift, so the children's layout
    // starts from (-5, -3).
    CGroupLayoutCell::Layout(Sum(C2DPoint(), -int64_t{Offset().x}, -int64_t{Offset().y}), position);
    SetOrigin(origin);
}

} // namespace Pellit::GUI
