#pragma once

#include <algorithm>
#include <cstdint>

namespace PellitExt::DXPlugin {

// A parameter's course across one block segment of n frames, in real values: it starts at start and,
// applied the way the filters apply it (after each frame: first += second, then value += first), it is
// at end after n frames and at middle after n / 2.
struct CParamRamp
{
    double start = 0.0;
    double middle = 0.0;
    double end = 0.0;
    double first = 0.0;  // first-order increment per frame
    double second = 0.0; // second-order increment per frame
};

// Envelope position after j frames from the value v, first forward difference s and second forward
// difference k at the segment's start: v + j s + k j (j - 1) / 2 (exact for the polynomial shapes).
double EnvelopeAfter(double v, double s, double k, double j) noexcept;

// A normalised position inside 0..1 (a NaN gives 0).
double ClampPosition(double position) noexcept;

// True when a + b t + c t^2 stays within [low, high] for every t in [0, frames].
bool QuadraticWithin(double a, double b, double c, double frames, double low, double high) noexcept;

// Fits the ramp through the mapped envelope at 0, n / 2 and n frames. map turns a normalised position
// into the parameter's real value. Positions are held inside 0..1, and a quadratic that would leave the
// mapped range between its points becomes the straight ramp from start to end.
template <class Map>
CParamRamp FitParamRamp(double v, double s, double k, int32_t n, const Map& map)
{
    CParamRamp r;
    r.start = map(ClampPosition(v));
    if (n <= 0) {
        r.middle = r.end = r.start;
        return r;
    }
    const double frames = static_cast<double>(n);
    r.middle = map(ClampPosition(EnvelopeAfter(v, s, k, frames / 2.0)));
    r.end = map(ClampPosition(EnvelopeAfter(v, s, k, frames)));
    // The quadratic a + b t + c t^2 through the three points, as increments per frame.
    double b = (4.0 * r.middle - 3.0 * r.start - r.end) / frames;
    double c = 2.0 * (r.start + r.end - 2.0 * r.middle) / (frames * frames);
    const double low = std::min(map(0.0), map(1.0));
    const double high = std::max(map(0.0), map(1.0));
    if (!QuadraticWithin(r.start, b, c, frames, low, high)) {
        b = (r.end - r.start) / frames;
        c = 0.0;
        r.middle = r.start + 0.5 * (r.end - r.start);
    }
    r.first = b - c;
    r.second = 2.0 * c;
    return r;
}

} // namespace PellitExt::DXPlugin
