/*
 * Models each band's magnitude response as a small graph of functions that refer to one another by
 * address: bands to complements and squares, and those to the low-pass gains. Wire links the lower
 * levels once, while Build refreshes the coefficients and links the bands anew. Because the links
 * are addresses of vector elements, the vectors must keep their size after construction.
 */
#include "PluginsFilters/BandResponses.h"

#include <algorithm>

namespace Pellit::Audio::DSP {

const Math::CConstantFunction& ConstantOne()
{
    static const Math::CConstantFunction one(1.0);
    return one;
}

const Math::CConstantFunction& ConstantZero()
{
    static const Math::CConstantFunction zero(0.0);
    return zero;
}

// Sizes are taken from the clamped members through this->, since the parameters of the same name
// may be negative and would turn into huge sizes.
CBandResponses::CBandResponses(int32_t capacity, int32_t maxSections)
    : capacity(std::max(capacity, 0)),
      maxSections(std::max(maxSections, 0)),
      gains(static_cast<size_t>(this->capacity)),
      squares(static_cast<size_t>(this->capacity)),
      complements(static_cast<size_t>(this->capacity)),
      bands(static_cast<size_t>(this->capacity) + 1)
{
    Wire();
}

// Builds and wires new objects, since copied links would still lead into the other object.
// Coefficients are not taken over, so call Build on the copy before using its curves.
CBandResponses::CBandResponses(const CBandResponses& other) : CBandResponses(other.capacity, other.maxSections) {}

void CBandResponses::Wire()
{
    for (int32_t c = 0; c < capacity; ++c) {
        Functions::CFilterCascadeGainResponse& g = gains[static_cast<size_t>(c)];
        // Grown to full size and then emptied, so that Build can later set any count up to
        // maxSections within the room made here.
        g.biquads.SetCount(maxSections, true);
        g.biquads.SetCount(0, false);
        // The same gain entered twice yields its square. A gain of 0.7071 gives 0.5, and the
        // complement, function 0 minus function 1, gives 1 - 0.5 = 0.5.
        squares[static_cast<size_t>(c)].SetCount(2);
        squares[static_cast<size_t>(c)].SetFunction(0, &g);
        squares[static_cast<size_t>(c)].SetFunction(1, &g);
        complements[static_cast<size_t>(c)].SetCount(2);
        complements[static_cast<size_t>(c)].SetFunction(0, &ConstantOne());
        complements[static_cast<size_t>(c)].SetFunction(1, &squares[static_cast<size_t>(c)]);
    }
    // A band keeps what every crossover below it passes on: up to one complement per crossover below,
    // and its own low pass.
    for (Math::CFunctionsProduct& band : bands)
        band.SetCount(capacity + 1);
}

void CBandResponses::Build(const Crossover::CCrossoverBank& bank, double sampleRate) noexcept
{
    // Crossovers beyond the capacity are ignored, as are sections beyond maxSections below.
    const int32_t q = std::min(bank.GetCrossoverCount(), capacity);
    for (int32_t c = 0; c < capacity; ++c) {
        Functions::CFilterCascadeGainResponse& g = gains[static_cast<size_t>(c)];
        if (c < q) {
            const auto& lp = bank.GetCrossover(c).lowPass;
            const int32_t n = std::min(lp.sectionsCount, maxSections);
            g.biquads.SetCount(n, false);
            for (int32_t i = 0; i < n; ++i) {
                Functions::CBiquadGain& s = g.biquads.data[i];
                s.inputCoeff0 = lp.sections[i].b0;
                s.inputCoeff1 = lp.sections[i].b1;
                s.inputCoeff2 = lp.sections[i].b2;
                s.outputCoeff1 = lp.sections[i].a1;
                s.outputCoeff2 = lp.sections[i].a2;
            }
            g.useOddStage = lp.odd;
            g.oddFilter.inputCoeff0 = lp.oddB0;
            g.oddFilter.inputCoeff1 = lp.oddB1;
            g.oddFilter.outputCoeff1 = lp.oddA1;
        } else {
            // Magnitude 0: feeds no band response.
            g.biquads.SetCount(0, false);
            // With no biquads left, the odd stage has to be switched on for its zero coefficients
            // to take effect.
            g.useOddStage = true;
            g.oddFilter.inputCoeff0 = 0.0;
            g.oddFilter.inputCoeff1 = 0.0;
            g.oddFilter.outputCoeff1 = 0.0;
        }
        // A rate of 0 leaves the gains at the rate they had.
        if (sampleRate != 0.0)
            g.SetSampleRate(sampleRate);
    }
    // Clears every slot first, so no link survives from an earlier build with more crossovers.
    for (int32_t b = 0; b <= capacity; ++b) {
        Math::CFunctionsProduct& r = bands[static_cast<size_t>(b)];
        for (int32_t k = 0; k <= capacity; ++k)
            r.SetFunction(k, nullptr);
    }
    // Without crossovers the first band passes everything.
    Math::CFunctionsProduct& first = bands[0];
    if (q < 1)
        first.SetFunction(0, &ConstantOne());
    else
        first.SetFunction(0, &squares[0]);
    // Each crossover splits what the ones below it passed on, so a band's path holds the complements of
    // all of them: with crossovers out of order the curves then show the band the audio leaves empty.
    for (int32_t b = 1; b <= q; ++b) {
        // With two crossovers, band 1 is D_0 P_1 and band 2 is D_0 D_1; the last band has no low
        // pass and keeps the rest. For P_0 = 0.5 and P_1 = 0.8 the bands are 0.5, 0.4 and 0.1,
        // which add up to 1.
        Math::CFunctionsProduct& r = bands[static_cast<size_t>(b)];
        for (int32_t k = 0; k < b; ++k)
            r.SetFunction(k, &complements[static_cast<size_t>(k)]);
        if (b < q)
            r.SetFunction(b, &squares[static_cast<size_t>(b)]);
    }
}

const Math::IFunction* CBandResponses::GetBandResponse(int32_t b) const noexcept
{
    // The limit is the capacity, not the active crossovers: a band above those gets a non-null
    // response with no functions set. The pointer leads into this object, so it must not outlive
    // it, and a later Build changes what it yields.
    return b >= 0 && b <= capacity ? &bands[static_cast<size_t>(b)] : nullptr;
}

} // namespace Pellit::Audio::DSP
