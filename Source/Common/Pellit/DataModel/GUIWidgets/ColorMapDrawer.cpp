/*
 * Stores the shared colour map settings, keeps the ramp in step with the two colours, and notifies
 * only after a changed value is in place, so listeners read the new one.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ColorMapDrawer.h"

namespace Pellit::DataModel::GUIWidgets {

CColorMapDrawerBase::CColorMapDrawerBase()
{
    ramp.SetHighColor(highColour);
    ramp.SetLowColor(lowColour);
}

void CColorMapDrawerBase::SetLowColor(const Graphics::CColor& colour)
{
    if (colour == lowColour)
        return;
    lowColour = colour;
    ramp.SetLowColor(colour);
    propertiesEvents.Notify();
}

void CColorMapDrawerBase::SetHighColor(const Graphics::CColor& colour)
{
    if (colour == highColour)
        return;
    highColour = colour;
    ramp.SetHighColor(colour);
    propertiesEvents.Notify();
}

void CColorMapDrawerBase::SetAntiAlias(bool value)
{
    if (value == antiAlias)
        return;
    antiAlias = value;
    propertiesEvents.Notify();
}

void CColorMapDrawerBase::SetSampleRate(float rate)
{
    // Both comparisons are false for NaN as well as for an equal rate; a plain equality test would
    // let NaN through.
    if (!(rate < sampleRate) && !(rate > sampleRate))
        return;
    sampleRate = rate;
    propertiesEvents.Notify();
}

} // namespace Pellit::DataModel::GUIWidgets
