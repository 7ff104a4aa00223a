#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PluginsFilters/Crossover/BandCrossover.h"

using namespace Pellit::Audio::DSP::Crossover;

namespace {

// Both poles of 1 - a1 z^-1 - a2 z^-2 inside the unit circle (the stability triangle).
bool StableSection(double a1, double a2) { return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 - a2; }

bool StableCascade(const BiquadFiltersCascadeProc<double>& c)
{
    for (int32_t i = 0; i < c.sectionsCount; ++i)
        if (!StableSection(c.sections[i].a1, c.sections[i].a2))
            return false;
    return !c.odd || std::fabs(c.oddA1) < 1.0;
}

// A cut-off at or beyond Nyquist, at or below 0, or not a number (a crossover above Nyquist at a low
// rate, a damaged value) still gives stable sections of every order, and a crossover fed with noise
// stays finite.
TEST(CrossoverStability, CutOffsOutsideTheOpenBandGiveStableFilters)
{
    const double cutOffs[] = {M_PI,
                              0.9999 * M_PI,
                              2.0 * M_PI * 16000.0 / 8000.0,
                              1.5 * M_PI,
                              100.0,
                              0.0,
                              -1.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (int32_t order = 1; order <= 16; ++order) {
        for (double w : cutOffs) {
            CCrossover crossover(order);
            crossover.lowPass.SetOrder(order);
            crossover.allPass.SetOrder(order);
            ComputeCoefficients(crossover, w);
            EXPECT_TRUE(StableCascade(crossover.lowPass)) << "order " << order << " w " << w;
            EXPECT_TRUE(StableCascade(crossover.allPass)) << "order " << order << " w " << w;

            std::vector<CSectionState> sections(static_cast<size_t>(order));
            CCascadeState state{sections.data(), 0.0, 0.0, order};
            double peak = 0.0;
            for (int32_t i = 0; i < 20000; ++i) {
                double x = (i * 7919 % 2000) / 1000.0 - 1.0;
                ButterworthFilterProc<double>::Process(crossover.allPass, state, x);
                ASSERT_TRUE(std::isfinite(x)) << "order " << order << " w " << w << " frame " << i;
                peak = std::max(peak, std::fabs(x));
            }
            EXPECT_LT(peak, 100.0) << "order " << order << " w " << w;
        }
    }
}

// Inside the open band the cut-off is used as given; outside it is held just inside.
TEST(CrossoverStability, OnlyCutOffsOutsideTheOpenBandAreMoved)
{
    for (double w : {2e-5, 0.01, 1.0, 2.9, 0.94 * M_PI})
        EXPECT_EQ(StableCrossoverW(w), w);
    EXPECT_LT(StableCrossoverW(M_PI), M_PI);
    EXPECT_GE(StableCrossoverW(M_PI), 0.95 * M_PI);
    EXPECT_EQ(StableCrossoverW(7.0), StableCrossoverW(M_PI));
    EXPECT_GT(StableCrossoverW(0.0), 0.0);
    EXPECT_EQ(StableCrossoverW(-3.0), StableCrossoverW(0.0));
    EXPECT_EQ(StableCrossoverW(std::nan("")), StableCrossoverW(0.0));
}

} // namespace
