#include <gtest/gtest.h>

#include <cmath>

#include "Common/PellitExt/DXPlugin/ParamEnvelope.h"
#include "Common/PellitExt/DXPlugin/ParamRamp.h"

using namespace PellitExt::DXPlugin;

namespace {

// The filters' use of a ramp: after each frame the first-order increment grows by the second-order one,
// then the value by the first-order one.
double ValueAfter(const CParamRamp& r, int32_t frames)
{
    double value = r.start, first = r.first;
    for (int32_t j = 0; j < frames; ++j) {
        first += r.second;
        value += first;
    }
    return value;
}

struct Shape
{
    MP_CURVE_TYPE curve;
    const char* name;
};

TEST(ParamRampTest, RampsEndOnTheEnvelopeForEveryShapeAndMapping)
{
    const double rate = 48000.0;
    const REFERENCE_TIME second = 10'000'000;
    auto identity = [](double p) { return p; };
    auto logFreq = [](double p) { return 20.0 * std::pow(1000.0, p); }; // 20 Hz .. 20 kHz
    for (Shape shape : {Shape{MP_CURVE_LINEAR, "linear"}, Shape{MP_CURVE_SQUARE, "square"},
                        Shape{MP_CURVE_INVSQUARE, "inverse square"}}) {
        CParamEnvelope e;
        MP_ENVELOPE_SEGMENT s{0, second, 0.2f, 0.8f, shape.curve, 0};
        e.AddSegments(1, &s, rate * 1e-7);
        for (int32_t n : {1, 64, 512, 4096}) {
            const REFERENCE_TIME at = second / 4;
            e.UpdateAt(at, rate);
            const double v = e.GetEnvelopeValue(), slope = e.GetSlope(), curvature = e.GetCurvature();
            // The envelope's own value n frames on.
            CParamEnvelope later;
            later.AddSegments(1, &s, rate * 1e-7);
            later.UpdateAt(at + static_cast<REFERENCE_TIME>(std::llround(n * 1e7 / rate)), rate);
            const double target = later.GetEnvelopeValue();
            const CParamRamp plain = FitParamRamp(v, slope, curvature, n, identity);
            EXPECT_NEAR(plain.end, target, 1e-6) << shape.name << " n=" << n;
            EXPECT_NEAR(ValueAfter(plain, n), plain.end, 1e-9) << shape.name << " n=" << n;
            const CParamRamp mapped = FitParamRamp(v, slope, curvature, n, logFreq);
            EXPECT_NEAR(mapped.end, logFreq(target), 1e-3) << shape.name << " n=" << n;
            EXPECT_NEAR(ValueAfter(mapped, n), mapped.end, 1e-6 * mapped.end) << shape.name << " n=" << n;
            if (n >= 2) {
                EXPECT_NEAR(ValueAfter(mapped, n / 2), mapped.middle, 1e-6 * mapped.end) << shape.name;
            }
        }
    }
}

TEST(ParamRampTest, SquareRampFollowsTheEnvelopeSampleBySample)
{
    // 0.4 x^2 + 0.2 over 1000 frames, from frame 100, 300 frames on: exact for a quadratic.
    const double n = 1000.0;
    auto env = [&](double j) {
        const double x = j / n;
        return 0.4 * x * x + 0.2;
    };
    const double x0 = 100.0 / n;
    const double slope = (2 * x0 + 1 / n) * 0.4 / n, curvature = 2 * 0.4 / (n * n);
    const CParamRamp r = FitParamRamp(env(100), slope, curvature, 300, [](double p) { return p; });
    for (int32_t j : {1, 2, 150, 299, 300})
        EXPECT_NEAR(ValueAfter(r, j), env(100 + j), 1e-12) << j;
}

TEST(ParamRampTest, EmptyPieceHoldsTheStart)
{
    const CParamRamp r = FitParamRamp(0.3, 0.01, 0.001, 0, [](double p) { return 2 * p; });
    EXPECT_EQ(r.start, 0.6);
    EXPECT_EQ(r.end, 0.6);
    EXPECT_EQ(r.first, 0.0);
    EXPECT_EQ(r.second, 0.0);
}

// A ramp never leaves the range of the mapping: positions past 0..1 (an envelope's slope carried past
// its end) are held at the edge, and a quadratic that would bulge past the range between its points
// becomes the straight ramp. The log mapping's top stands for a crossover just below Nyquist.
TEST(ParamRampTest, RampsStayInsideTheMappedRange)
{
    auto logFreq = [](double p) { return 20.0 * std::pow(1100.0, p); }; // 20 Hz .. 22 kHz
    struct Case
    {
        double v, s, k;
        int32_t n;
    };
    const Case cases[] = {
        {0.995, 0.4 / 4410.0, 0.0, 511}, // a linear slope carried past the segment's end
        {0.9, 0.0, 2e-6, 512},           // curvature overshooting the top
        {0.1, -0.3 / 512.0, 4e-6, 512},  // down past the bottom, then bending back
        {1.0, 1.0, 0.0, 64},             // already at the top, heading out
        {0.5, std::nan(""), 0.0, 64},    // a NaN slope
        {0.2, 0.0, -1e-5, 8192},         // a dip below the bottom between the points
    };
    for (const Case& c : cases) {
        const CParamRamp r = FitParamRamp(c.v, c.s, c.k, c.n, logFreq);
        double value = r.start, first = r.first;
        for (int32_t j = 0; j < c.n; ++j) {
            first += r.second;
            value += first;
            ASSERT_GE(value, 20.0 * (1.0 - 1e-12)) << c.v << " frame " << j;
            ASSERT_LE(value, 22000.0 * (1.0 + 1e-12)) << c.v << " frame " << j;
        }
        EXPECT_NEAR(value, r.end, 1e-9 * 22000.0) << c.v;
    }
}

} // namespace
