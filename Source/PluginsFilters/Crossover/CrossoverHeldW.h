#pragma once

#include <cmath>

// StableCrossoverW's body, inline for the bank's ramps, which hold every coefficient set's cut-off.
namespace Pellit::Audio::DSP::Crossover {

inline double HeldCrossoverW(double w) noexcept
{
    // At and beyond Nyquist (w = pi) or at and below 0 the sections' poles leave the unit circle; close
    // to Nyquist they crowd together on it, and a change of cut-off rings out 50 times louder than the
    // signal. 0.475 of the rate keeps such changes within a few times the signal.
    constexpr double lowest = 1e-5;
    constexpr double highest = 0.95 * M_PI;
    if (!(w > lowest))
        return lowest;
    return w < highest ? w : highest;
}

} // namespace Pellit::Audio::DSP::Crossover
