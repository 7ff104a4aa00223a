/*
 * Stores a pen setting first and calls Invalidate after it, so that a redraw started inside that
 * call already sees the new value; an equal value returns before both.
 */
#include "Common/Pellit/DataModel/GUIWidgets/PlotGraphics.h"

namespace Pellit::DataModel::GUIWidgets {

void CPlotGraphicsBase::SetColor(const Graphics::CColor& newColour)
{
    if (newColour == colour)
        return;
    colour = newColour;
    Invalidate();
}

void CPlotGraphicsBase::SetPenStyle(int32_t style)
{
    if (style == penStyle)
        return;
    penStyle = style;
    Invalidate();
}

void CPlotGraphicsBase::SetAntiAlias(bool value)
{
    if (value == antiAlias)
        return;
    antiAlias = value;
    Invalidate();
}

} // namespace Pellit::DataModel::GUIWidgets
