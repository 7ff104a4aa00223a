/*
 * Evaluates and clamps envelope positions for FitParamRamp, then tells it whether the fitted
 * quadratic keeps to the mapped range.
 */
#include "Common/PellitExt/DXPlugin/ParamRamp.h"

#include <cmath>

namespace PellitExt::DXPlugin {

double EnvelopeAfter(double v, double s, double k, double j) noexcept { return v + j * s + k * j * (j - 1.0) / 2.0; }

double ClampPosition(double position) noexcept
{
    if (!(position > 0.0))
        return 0.0;
    return position < 1.0 ? position : 1.0;
}

bool QuadraticWithin(double a, double b, double c, double frames, double low, double high) noexcept
{
    auto within = [&](double x) { return x >= low && x <= high; }; // false for NaN
    if (!within(a) || !within(a + b * frames + c * frames * frames))
        return false;
    if (c == 0.0)
        return true;
    // With both ends inside, only the turning point can leave the range: a = 0, b = 4, c = -1 over
    // 4 frames peaks at 4 when t = 2.
    const double vertex = -b / (2.0 * c);
    return !(vertex > 0.0 && vertex < frames) || within(a + b * vertex + c * vertex * vertex);
}

} // namespace PellitExt::DXPlugin
