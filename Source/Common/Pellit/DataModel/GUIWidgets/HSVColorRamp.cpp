/*
 * Converts colours to hue, saturation and value and back, and blends two of them into a ramp. The
 * setters store both ends already converted, so a lookup is three linear interpolations and one
 * conversion back. Both conversions back share one template and differ in whether components are
 * cut to bytes or stay doubles.
 */
#include "Common/Pellit/DataModel/GUIWidgets/HSVColorRamp.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Core/SaturatingCast.h"

namespace Pellit::DataModel::GUIWidgets {

namespace {

// Truncates toward zero and keeps the low 8 bits; out-of-range components saturate in 64 bits first
// instead of being undefined.
uint8_t ToByte(double x) noexcept { return static_cast<uint8_t>(Core::SaturateToInt64(x)); }

// The sextant of a hue as an unsigned byte, so negative hues land above 5.
uint8_t Sextant(double hue) noexcept { return static_cast<uint8_t>(Core::SaturateToInt64(hue)); }

template <class T, class Convert>
void Sextants(double h, double s, double v, T& r, T& g, T& b, Convert convert)
{
    const uint8_t k = Sextant(h);
    if (k > 5)
        return;
    // m is the smallest component and c the spread above it. Hue 1.5, saturation 0.5 and value 200
    // give m = 100 and c = 100, hence 150, 200, 100.
    const double m = (1.0 - s) * v;
    const double c = v - m;
    switch (k) {
    case 0:
        r = convert(v), g = convert(c * h + m), b = convert(m);
        break;
    case 1:
        r = convert(c * (2.0 - h) + m), g = convert(v), b = convert(m);
        break;
    case 2:
        r = convert(m), g = convert(v), b = convert(c * (h - 2.0) + m);
        break;
    case 3:
        r = convert(m), g = convert(c * (4.0 - h) + m), b = convert(v);
        break;
    case 4:
        r = convert(c * (h - 4.0) + m), g = convert(m), b = convert(v);
        break;
    default:
        r = convert(v), g = convert(m), b = convert(c * (6.0 - h) + m);
        break;
    }
}

} // namespace

void RGBToHSV(const Graphics::CColor& colour, double& hue, double& saturation, double& value)
{
    const int r = colour.red, g = colour.green, b = colour.blue;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const double d = max - min;
    // Leaving here for greys also keeps black from dividing zero by zero.
    if (d == 0.0) {
        hue = 0.0;
        saturation = 0.0;
        value = max;
        return;
    }
    value = max;
    saturation = d / max;
    // Red wins ties. For 200, 100, 150 the hue is first -0.5, which the wrap below turns into 5.5.
    if (r == max)
        hue = (g - b) / d;
    else if (g == max)
        hue = (b - r) / d + 2.0;
    else
        hue = (r - g) / d + 4.0;
    if (hue < 0.0)
        hue += 6.0;
}

void HSVToRGB(double hue, double saturation, double value, Graphics::CColor& colour)
{
    // Holds for zero and for NaN; the hue is then ignored.
    if (!(saturation < 0.0) && !(saturation > 0.0)) {
        colour.red = colour.green = colour.blue = ToByte(value);
        return;
    }
    Sextants(hue, saturation, value, colour.red, colour.green, colour.blue, ToByte);
}

void HSVToRGBComponents(double hue, double saturation, double value, double& red, double& green, double& blue)
{
    if (!(saturation < 0.0) && !(saturation > 0.0)) {
        red = green = blue = value;
        return;
    }
    Sextants(hue, saturation, value, red, green, blue, [](double x) { return x; });
}

void CHSVColorRamp::SetLowColor(const Graphics::CColor& colour) { RGBToHSV(colour, lowHue, lowSaturation, lowValue); }

void CHSVColorRamp::SetHighColor(const Graphics::CColor& colour)
{
    RGBToHSV(colour, highHue, highSaturation, highValue);
}

void CHSVColorRamp::GetColor(double t, Graphics::CColor& colour) const
{
    // The hue runs straight between the stored numbers, not the shorter way round the circle, and
    // a grey end counts as hue 0. Halfway from black to pure blue is hue 2, saturation 0.5, value
    // 127.5, which comes out as 63, 127, 63.
    HSVToRGB(lowHue + (highHue - lowHue) * t, lowSaturation + (highSaturation - lowSaturation) * t,
             lowValue + (highValue - lowValue) * t, colour);
}

void CHSVColorRamp::GetColorComponents(double t, double& red, double& green, double& blue) const
{
    HSVToRGBComponents(lowHue + (highHue - lowHue) * t, lowSaturation + (highSaturation - lowSaturation) * t,
                       (lowValue + (highValue - lowValue) * t) * 0.00392156862745098, red, green, blue);
}

} // namespace Pellit::DataModel::GUIWidgets
