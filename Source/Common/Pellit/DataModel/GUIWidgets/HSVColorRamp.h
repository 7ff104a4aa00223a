#pragma once
// Colour of a normalised value by linear interpolation between two colours in HSV space, shared by the
// colour scale and the colour maps. Plain value type; any thread that owns it.

#include <cstdint>

#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

// Hue 0 <= h < 6 (0 red, 2 green, 4 blue), saturation 0..1, value 0..255.
void RGBToHSV(const Graphics::CColor& colour, double& hue, double& saturation, double& value);
// Truncates each component to a byte; a sextant above 5 writes nothing, so the output keeps its colour.
void HSVToRGB(double hue, double saturation, double value, Graphics::CColor& colour);
// The same with the value 0..1 and components 0..1, not truncated.
void HSVToRGBComponents(double hue, double saturation, double value, double& red, double& green, double& blue);

class CHSVColorRamp
{
public:
    // Black to white.
    CHSVColorRamp() = default;

    void SetLowColor(const Graphics::CColor& colour);
    void SetHighColor(const Graphics::CColor& colour);
    // t = 0 gives the low colour, t = 1 the high one; beyond them the ramp extrapolates.
    void GetColor(double t, Graphics::CColor& colour) const;
    void GetColorComponents(double t, double& red, double& green, double& blue) const;

private:
    double lowHue = 0.0;
    double lowSaturation = 0.0;
    double lowValue = 0.0;
    double highHue = 0.0;
    double highSaturation = 0.0;
    double highValue = 255.0;
};

} // namespace Pellit::DataModel::GUIWidgets
