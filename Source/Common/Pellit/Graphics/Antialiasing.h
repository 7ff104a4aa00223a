#pragma once
// Antialiased lines and points shared by the GDI pen and the DIB surfaces. A pixel target offers
// Blend(column, row, weight 1..255) and Put(column, row) (the plain colour, no blending).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Pellit::Graphics {

// Inclusive pixel bounds.
struct CFloatBounds
{
    float xmin = 0.0f;
    float xmax = 0.0f;
    float ymin = 0.0f;
    float ymax = 0.0f;
};

namespace Antialiasing {

inline float Saturate(float v) noexcept
{
    if (v > FLT_MAX)
        return FLT_MAX;
    if (!(v >= -FLT_MAX))
        return -FLT_MAX; // below the range, and NaN
    return v;
}

inline int OutCode(float x, float y, const CFloatBounds& b) noexcept
{
    int code = 0;
    if (y > b.ymax)
        code |= 1;
    else if (y < b.ymin)
        code |= 2;
    if (x > b.xmax)
        code |= 4;
    else if (x < b.xmin)
        code |= 8;
    return code;
}

// Both ends inside the bounds (false for NaN): ClipLine would keep the segment as it is.
inline bool EndsInside(float x1, float y1, float x2, float y2, const CFloatBounds& b) noexcept
{
    return x1 >= b.xmin && x1 <= b.xmax && y1 >= b.ymin && y1 <= b.ymax && x2 >= b.xmin && x2 <= b.xmax &&
           y2 >= b.ymin && y2 <= b.ymax;
}

// Cohen-Sutherland on floats; false when nothing of the segment is inside.
inline bool ClipLine(float& x1, float& y1, float& x2, float& y2, const CFloatBounds& b) noexcept
{
    x1 = Saturate(x1);
    y1 = Saturate(y1);
    x2 = Saturate(x2);
    y2 = Saturate(y2);
    int c1 = OutCode(x1, y1, b), c2 = OutCode(x2, y2, b);
    // Each pass pins one coordinate to a bound, so a handful of passes always settles.
    for (int pass = 0; pass < 8; ++pass) {
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        const int code = c1 ? c1 : c2;
        float x, y;
        if (code & 1) {
            y = b.ymax;
            x = (b.ymax - y1) * (x2 - x1) / (y2 - y1) + x1;
        } else if (code & 2) {
            y = b.ymin;
            x = (b.ymin - y1) * (x2 - x1) / (y2 - y1) + x1;
        } else if (code & 4) {
            x = b.xmax;
            y = (b.xmax - x1) * (y2 - y1) / (x2 - x1) + y1;
        } else {
            x = b.xmin;
            y = (b.xmin - x1) * (y2 - y1) / (x2 - x1) + y1;
        }
        // Overflowing intermediate products (segments spanning the float range) end the line.
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        if (code == c1) {
            x1 = x;
            y1 = y;
            c1 = OutCode(x1, y1, b);
        } else {
            x2 = x;
            y2 = y;
            c2 = OutCode(x2, y2, b);
        }
    }
    return (c1 | c2) == 0;
}

inline bool Inside(int32_t c, int32_t r, const CFloatBounds& b) noexcept
{
    return static_cast<float>(c) >= b.xmin && static_cast<float>(c) <= b.xmax && static_cast<float>(r) >= b.ymin &&
           static_cast<float>(r) <= b.ymax;
}

inline int32_t WeightOf(double intensity, double v) noexcept
{
    if (!(v > 0.0))
        return 0;
    if (v > 1.0)
        v = 1.0;
    return static_cast<int32_t>(intensity * v) & 255;
}

// floor(v) and its integer for a v whose floor is an int32, without the general floor's steps for any
// double; the floor of -0.0 comes back as +0.0, which weighs the same.
inline int32_t FloorToInt(double v, double& floored) noexcept
{
    auto i = static_cast<int32_t>(v);
    if (static_cast<double>(i) > v)
        --i;
    floored = static_cast<double>(i);
    return i;
}

template <bool Steep, class Target>
inline void BlendAt(Target& target, int32_t major, int32_t minor, int32_t w)
{
    if constexpr (Steep)
        target.Blend(minor, major, w);
    else
        target.Blend(major, minor, w);
}

// Whether a segment can plot inside the bounds: its ends reach at most 1.5 pixels beyond their box.
inline bool NearBounds(float x1, float y1, float x2, float y2, const CFloatBounds& b) noexcept
{
    return std::max(x1, x2) >= b.xmin - 2.0f && std::min(x1, x2) <= b.xmax + 2.0f &&
           std::max(y1, y2) >= b.ymin - 2.0f && std::min(y1, y2) <= b.ymax + 2.0f;
}

} // namespace Antialiasing

// Xiaolin Wu line with end-point coverage. Integer and fractional parts are taken with floor, so
// negative coordinates weigh like positive ones; every plot stays within the bounds. Without a reach the
// line is cut at the bounds; with one (a box holding the bounds) it is cut only there, so each pixel
// inside the bounds weighs what it weighs under any other bounds within the reach: a picture painted in
// pieces equals one painted whole.
template <class Target>
void DrawAntialiasedLine(Target& target, float x1, float y1, float x2, float y2, const CFloatBounds& bounds,
                         uint8_t intensity, const CFloatBounds* reach = nullptr)
{
    using namespace Antialiasing;
    // The ends may lie beyond the bounds: the major coordinate is tested too.
    bool checked = false;
    if (!EndsInside(x1, y1, x2, y2, bounds)) {
        if (reach) {
            if (!NearBounds(x1, y1, x2, y2, bounds))
                return;
            if (!EndsInside(x1, y1, x2, y2, *reach) && !ClipLine(x1, y1, x2, y2, *reach))
                return;
            checked = true;
        } else if (!ClipLine(x1, y1, x2, y2, bounds)) {
            return;
        }
    }
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double I = intensity;
    auto plotWeight = [&](int32_t major, int32_t minor, int32_t w) {
        if (w == 0)
            return;
        const int32_t c = steep ? minor : major, r = steep ? major : minor;
        if (Inside(c, r, bounds))
            target.Blend(c, r, w);
    };
    auto plot = [&](int32_t major, int32_t minor, double v) { plotWeight(major, minor, WeightOf(I, v)); };
    // Between the end pixels of a line cut at the bounds the major coordinate lies strictly inside them:
    // only the minor one is tested there, the major one too when the ends may lie beyond.
    const float minorMin = steep ? bounds.xmin : bounds.ymin, minorMax = steep ? bounds.xmax : bounds.ymax;
    auto insideMinor = [minorMin, minorMax](int32_t minor) {
        const auto m = static_cast<float>(minor);
        return m >= minorMin && m <= minorMax;
    };
    const float majorMin = steep ? bounds.ymin : bounds.xmin, majorMax = steep ? bounds.ymax : bounds.xmax;
    auto insideMajor = [checked, majorMin, majorMax](int32_t major) {
        const auto m = static_cast<float>(major);
        return !checked || (m >= majorMin && m <= majorMax);
    };
    auto plotInner = [&](int32_t major, int32_t minor, int32_t w) {
        if (steep)
            target.Blend(minor, major, w);
        else
            target.Blend(major, minor, w);
    };
    const float dx = x2 - x1, dy = y2 - y1;
    const double g = dx == 0.0f ? 0.0 : static_cast<double>(dy / dx);

    double xr1;
    const int32_t xe1 = FloorToInt(static_cast<double>(x1) + 0.5, xr1);
    const double ye1 = y1 + g * (xr1 - x1);
    const double xgap1 = 1.0 - ((x1 + 0.5) - xr1);
    double m1f;
    const int32_t m1 = FloorToInt(ye1, m1f);
    const double f1 = ye1 - m1f;
    plot(xe1, m1, (1.0 - f1) * xgap1);
    plot(xe1, m1 + 1, f1 * xgap1);
    double intery = ye1 + g;

    double xr2;
    const int32_t xe2 = FloorToInt(static_cast<double>(x2) + 0.5, xr2);
    const double ye2 = y2 + g * (xr2 - x2);
    const double xgap2 = (x2 + 0.5) - xr2;
    double m2f;
    const int32_t m2 = FloorToInt(ye2, m2f);
    const double f2 = ye2 - m2f;
    plot(xe2, m2, (1.0 - f2) * xgap2);
    plot(xe2, m2 + 1, f2 * xgap2);

    if (std::fabs(dy) < 0.003921569f) {
        const double mr = std::floor(static_cast<double>(y1) + 0.5);
        if (std::fabs(y1 - mr) < 0.003921569) {
            // The run's row is tested once and its ends found once: a float of a growing integer never
            // shrinks, so the pixels inside the bounds are one stretch of it.
            const int32_t row = static_cast<int32_t>(mr);
            const float rowValue = static_cast<float>(row);
            const float rowMin = steep ? bounds.xmin : bounds.ymin, rowMax = steep ? bounds.xmax : bounds.ymax;
            const float runMin = steep ? bounds.ymin : bounds.xmin, runMax = steep ? bounds.ymax : bounds.xmax;
            if (!(rowValue >= rowMin && rowValue <= rowMax))
                return;
            int32_t x = xe1 + 1;
            while (x < xe2 && !(static_cast<float>(x) >= runMin))
                ++x;
            for (; x < xe2 && static_cast<float>(x) <= runMax; ++x) {
                if (steep)
                    target.Put(row, x);
                else
                    target.Put(x, row);
            }
        } else {
            // One pair of weights on two rows for the whole run.
            const double fl = std::floor(static_cast<double>(y1));
            const auto minor = static_cast<int32_t>(fl);
            const int32_t w2 = WeightOf(I, y1 - fl);
            const int32_t w1 = (intensity - w2) & 255;
            const bool lower = w2 != 0 && insideMinor(minor + 1), upper = w1 != 0 && insideMinor(minor);
            int32_t from = xe1 + 1, to = xe2;
            if (checked) {
                // Equal weights all along: the run is cut to the bounds directly.
                from = std::max(from, static_cast<int32_t>(std::ceil(majorMin)));
                to = std::min(to, static_cast<int32_t>(std::floor(majorMax)) + 1);
            }
            for (int32_t x = from; x < to; ++x) {
                if (lower)
                    plotInner(x, minor + 1, w2);
                if (upper)
                    plotInner(x, minor, w1);
            }
        }
        return;
    }
    auto inner = [&](auto steepness) {
        for (int32_t x = xe1 + 1; x < xe2; ++x) {
            // Stepped beyond the bounds too: the weights inside come from the same sums.
            if (!insideMajor(x)) {
                intery += g;
                continue;
            }
            double fl;
            const int32_t minor = FloorToInt(intery, fl);
            const int32_t w2 = WeightOf(I, intery - fl);
            const int32_t w1 = (intensity - w2) & 255;
            if (w2 != 0 && insideMinor(minor + 1))
                BlendAt<decltype(steepness)::value>(target, x, minor + 1, w2);
            if (w1 != 0 && insideMinor(minor))
                BlendAt<decltype(steepness)::value>(target, x, minor, w1);
            intery += g;
        }
    };
    if (steep)
        inner(std::true_type{});
    else
        inner(std::false_type{});
}

// A point covers up to four pixels by its distance to their centres (integer coordinates are pixel
// centres). Only pixels strictly inside the bounds are touched.
template <class Target>
void DrawAntialiasedPoint(Target& target, float x, float y, const CFloatBounds& b, uint8_t intensity)
{
    if (!(x > b.xmin - 2.0f && x < b.xmax + 2.0f && y > b.ymin - 2.0f && y < b.ymax + 2.0f))
        return;
    const float xf = std::floor(x), yf = std::floor(y);
    const int32_t xi = static_cast<int32_t>(xf), yi = static_cast<int32_t>(yf);
    const float fx = x - xf, fy = y - yf;
    const double I = intensity;
    auto plot = [&](int32_t c, int32_t r, float v) {
        if (!(b.xmin < static_cast<float>(c) && static_cast<float>(c) < b.xmax && b.ymin < static_cast<float>(r) &&
              static_cast<float>(r) < b.ymax))
            return;
        const int32_t w = static_cast<int32_t>(I * v) & 255;
        if (w != 0)
            target.Blend(c, r, w);
    };
    plot(xi, yi, (1.0f - fx) * (1.0f - fy));
    plot(xi + 1, yi, fx * (1.0f - fy));
    plot(xi, yi + 1, (1.0f - fx) * fy);
    plot(xi + 1, yi + 1, fx * fy);
}

} // namespace Pellit::Graphics
