#include "Common/Pellit/Layout/LayoutOptions.h"

namespace Pellit::Layout {

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other) noexcept
    : hAlign(other.hAlign),
      vAlign(other.vAlign),
      hPosition(other.hPosition),
      vPosition(other.vPosition),
      hPositionSet(other.hPositionSet),
      vPositionSet(other.vPositionSet),
      width(other.width),
      height(other.height),
      flex(other.flex)
{}

void CLayoutOptions::SetVAlign(Core::Align::EVAlign align)
{
    if (align == vAlign)
        return;
    vAlign = align;
    changeEvents.Notify();
}

void CLayoutOptions::SetHAlign(Core::Align::EHAlign align)
{
    if (align == hAlign)
        return;
    hAlign = align;
    changeEvents.Notify();
}

void CLayoutOptions::SetHPosition(int32_t x)
{
    if (x == hPosition && hPositionSet)
        return;
    hPosition = x;
    hPositionSet = true;
    changeEvents.Notify();
}

void CLayoutOptions::SetVPosition(int32_t y)
{
    if (y == vPosition && vPositionSet)
        return;
    vPosition = y;
    vPositionSet = true;
    changeEvents.Notify();
}

void CLayoutOptions::SetFloat(float& field, float value)
{
    // NaN compares unequal to everything, so it must be refused explicitly.
    if (value != value || value == field)
        return;
    field = value;
    changeEvents.Notify();
}

void CLayoutOptions::SetWidth(float fraction) { SetFloat(width, fraction); }
void CLayoutOptions::SetHeight(float fraction) { SetFloat(height, fraction); }
void CLayoutOptions::SetFlex(float flex_) { SetFloat(flex, flex_); }

} // namespace Pellit::Layout
