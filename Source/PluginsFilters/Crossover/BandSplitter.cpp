#include "PluginsFilters/Crossover/BandSplitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Pellit::Audio::DSP::Crossover {

CBandSplitter::CBandSplitter(int32_t audioChannels, int32_t maxSlope, int32_t count)
    : bandsCount(std::max(count, 1)),
      bank(audioChannels, maxSlope, bandsCount),
      handOver(audioChannels, maxSlope, bandsCount),
      rampScratch(std::max(maxSlope, 1) / 2),
      rampW(static_cast<size_t>(bandsCount)),
      rampD1(static_cast<size_t>(bandsCount)),
      rampD2(static_cast<size_t>(bandsCount)),
      coefficientsW(static_cast<size_t>(bandsCount)),
      coefficientsValid(static_cast<size_t>(bandsCount), 0),
      liveW(static_cast<size_t>(bandsCount), std::nan("")),
      wantedW(static_cast<size_t>(bandsCount), 0.0),
      wantedOrder(static_cast<size_t>(bandsCount), 1),
      wantedBands(bandsCount),
      remainders(static_cast<size_t>(std::max(audioChannels, 1)), nullptr),
      bands(static_cast<size_t>(std::max(audioChannels, 1)), nullptr),
      accumulators(static_cast<size_t>(std::max(audioChannels, 1)), nullptr),
      accStrides(static_cast<size_t>(std::max(audioChannels, 1)), 0)
{}

void CBandSplitter::Init(double sampleRate, int32_t capacity, int32_t split, int32_t outputChannels)
{
    streamCapacity = capacity;
    splitChannels = split;
    compensated.assign(static_cast<size_t>(std::max(outputChannels, 1)) * static_cast<size_t>(streamCapacity), 0.0);
    compensatedReady.assign(static_cast<size_t>(std::max(outputChannels, 1)), 0);
    handOver.Init(sampleRate, streamCapacity);
    SettleMoves();
}

void CBandSplitter::Want(int32_t c, double w, int32_t order) noexcept
{
    const size_t cc = static_cast<size_t>(c);
    rampW[cc] = w;
    wantedW[cc] = w;
    wantedOrder[cc] = order;
}

void CBandSplitter::ApplyCrossovers(int32_t activeBands, bool statesLive, bool sounding) noexcept
{
    bool changed = false;
    for (int32_t c = 0; c < activeBands - 1; ++c) {
        const size_t cc = static_cast<size_t>(c);
        // A crossover on its way out keeps what it has.
        if (handOver.IsFadingOut(c))
            continue;
        const int32_t order = wantedOrder[cc];
        const double w = wantedW[cc];
        // The same order and w give the same coefficients: only a change computes them again. While
        // the sections ring with states of the order in force, a new order comes by a hand-over.
        if (bank.GetOrder(c) != order && (!statesLive || std::isnan(liveW[cc]))) {
            bank.SetCrossoverOrder(c, order);
            handOver.SetCrossoverOrder(c, order);
            // The new order's sections at the cut-off in force; a move to w follows.
            const double at = std::isnan(liveW[cc]) ? w : liveW[cc];
            bank.ComputeCoefficients(c, at);
            coefficientsW[cc] = at;
            coefficientsValid[cc] = 1;
            liveW[cc] = at;
            changed = true;
        }
        const bool orderMoves = bank.GetOrder(c) != order;
        if (orderMoves || handOver.IsMoving(c) ||
            (!coefficientsValid[cc] || std::bit_cast<uint64_t>(coefficientsW[cc]) != std::bit_cast<uint64_t>(w))) {
            if (orderMoves || MovesTo(c, w, sounding)) {
                handOver.Request(c, w, order, coefficientsW[cc], bank.GetOrder(c));
            } else {
                handOver.Cancel(c);
                bank.ComputeCoefficients(c, w);
                coefficientsW[cc] = w;
                coefficientsValid[cc] = 1;
                liveW[cc] = w;
                changed = true;
            }
        }
    }
    if (changed)
        crossoverRing = bank.RingFrames(SilenceLevel);
}

void CBandSplitter::SetCrossoverCount(int32_t count) noexcept
{
    bank.SetCrossoverCount(count);
    handOver.SetCrossoverCount(count);
    for (int32_t c = count - 1; c < bandsCount; ++c)
        liveW[static_cast<size_t>(std::max(c, 0))] = std::nan("");
}

void CBandSplitter::SetUpCrossover(int32_t c) noexcept
{
    const size_t cc = static_cast<size_t>(c);
    bank.SetCrossoverOrder(c, wantedOrder[cc]);
    handOver.SetCrossoverOrder(c, wantedOrder[cc]);
    bank.ComputeCoefficients(c, wantedW[cc]);
    coefficientsW[cc] = wantedW[cc];
    coefficientsValid[cc] = 1;
    liveW[cc] = wantedW[cc];
}

bool CBandSplitter::SettleForBandCount(int32_t& activeBands, bool statesLive) noexcept
{
    if (countFading) {
        if (statesLive)
            return false;
        SettleCountFade(activeBands);
    }
    return wantedBands != activeBands;
}

void CBandSplitter::StartBandCount(int32_t& activeBands, bool statesLive, int32_t holdFrames) noexcept
{
    if (!statesLive) {
        // Every crossover takes its coefficients again in ApplyCrossovers.
        std::fill(coefficientsValid.begin(), coefficientsValid.end(), uint8_t{0});
        activeBands = wantedBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
        return;
    }
    const int32_t from = activeBands;
    countFading = true;
    fadeBands = wantedBands;
    if (wantedBands > from) {
        // The new crossovers start from cleared states and fade in.
        activeBands = wantedBands;
        SetCrossoverCount(activeBands);
        for (int32_t c = std::max(from - 1, 0); c < activeBands - 1; ++c) {
            SetUpCrossover(c);
            handOver.StartFade(c, true, 0);
        }
    } else {
        // The bands after the new last one run until the crossovers have faded out and their latency
        // has played out.
        for (int32_t c = std::max(wantedBands - 1, 0); c < from - 1; ++c)
            handOver.StartFade(c, false, holdFrames);
    }
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

bool CBandSplitter::EndCountFade(int32_t& activeBands) noexcept
{
    countFading = false;
    if (fadeBands < activeBands) {
        activeBands = fadeBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
        responsesChanged = true;
        return true;
    }
    return false;
}

void CBandSplitter::SettleCountFade(int32_t& activeBands) noexcept
{
    if (!countFading)
        return;
    for (int32_t c = 0; c < bank.GetCrossoverCount(); ++c)
        handOver.EndFade(c);
    countFading = false;
    if (fadeBands < activeBands) {
        activeBands = fadeBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
    }
    responsesChanged = true;
}

int32_t CBandSplitter::SetRamp(int32_t k, bool hasStart, double startW, double d1, double d2) noexcept
{
    const size_t kk = static_cast<size_t>(k);
    if (hasStart)
        rampW[kk] = startW;
    rampD1[kk] = d1;
    rampD2[kk] = d2;
    return rampD2[kk] != 0.0 ? 3 : (rampD1[kk] != 0.0 ? 2 : (rampW[kk] != 0.0 ? 1 : 0));
}

void CBandSplitter::SplitBand(int32_t k, int32_t frames, int32_t terms, bool compensate, bool sounding) noexcept
{
    const size_t kk = static_cast<size_t>(k);
    bool ramp = terms > 1;
    if (ramp && sounding && !std::isnan(liveW[kk])) {
        // Too fast for the filters, or while a move is under way: the crossover moves to the ramp's end.
        double endW = 0.0;
        // A ramp may also start away from the coefficients in force (its start values unchanged).
        const double from = StableCrossoverW(liveW[kk]), to = StableCrossoverW(rampW[kk]);
        if (FastRamp(k, frames, terms, endW) || handOver.IsMoving(k) || handOver.IsFading(k) ||
            std::max(from, to) > LargestRampStep * std::min(from, to)) {
            if (!handOver.IsFadingOut(k))
                handOver.Request(k, endW, wantedOrder[kk], coefficientsW[kk], bank.GetOrder(k));
            ramp = false;
        }
    }
    if (handOver.IsFading(k)) {
        SplitFading(k, frames, compensate);
        return;
    }
    if (!ramp && handOver.IsMoving(k) && SplitMoving(k, frames, compensate))
        return;
    const bool fuse = compensate && !ramp && frames <= streamCapacity;
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    // The ramp leaves the coefficients of its end, which the next parameters recompute.
    if (ramp)
        coefficientsValid[kk] = 0;
    if (ramp && splitChannels > 0 && splitChannels <= RampChannelsMax) {
        if (bank.SplitRampChannels(k, 0, splitChannels, remainders.data(), bands.data(), frames, &rampW[kk],
                                   &rampD1[kk], &rampD2[kk], terms)) {
            liveW[kk] = rampW[kk];
            return;
        }
    }
    CCrossover& crossover = bank.GetCrossover(k);
    if (ramp)
        rampScratch = crossover;
    const double w0 = rampW[kk], d10 = rampD1[kk], d20 = rampD2[kk];
    for (int32_t ch = 0; ch < splitChannels; ++ch) {
        const size_t cc = static_cast<size_t>(ch);
        float* rem = remainders[cc];
        float* band = bands[cc];
        if (ramp) {
            // Every channel meets the same coefficient sequence from the block's start.
            if (ch > 0)
                crossover = rampScratch;
            rampW[kk] = w0;
            rampD1[kk] = d10;
            rampD2[kk] = d20;
            bank.SplitRamp(k, ch, rem, band, frames, &rampW[kk], &rampD1[kk], &rampD2[kk], terms);
            continue;
        }
        const bool withCompensation = fuse && accumulators[cc];
        const float* acc = withCompensation ? accumulators[cc] : nullptr;
        const int32_t accStride = withCompensation ? accStrides[cc] : 0;
        bank.Split(k, ch, rem, 1, band, 1, rem, 1, frames, acc, accStride,
                   withCompensation ? compensated.data() + static_cast<size_t>(ch) * streamCapacity : nullptr);
        if (withCompensation)
            compensatedReady[cc] = 1;
    }
    // SplitRamp repacked the coefficients it left.
    if (ramp)
        liveW[kk] = rampW[kk];
}

bool CBandSplitter::MovesTo(int32_t c, double w, bool sounding) const noexcept
{
    const size_t cc = static_cast<size_t>(c);
    if (!sounding)
        return false;
    if (handOver.IsMoving(c) || handOver.IsFading(c))
        return true;
    // No coefficients in force yet: the states are cleared.
    if (std::isnan(liveW[cc]))
        return false;
    const double a = StableCrossoverW(liveW[cc]), b = StableCrossoverW(w);
    if (a == b)
        return false;
    // After a ramp (coefficients not valid) its end value settles at once when near.
    return coefficientsValid[cc] || std::max(a, b) > LargestRampStep * std::min(a, b);
}

bool CBandSplitter::FastRamp(int32_t k, int32_t frames, int32_t terms, double& endW) const noexcept
{
    const size_t kk = static_cast<size_t>(k);
    const double n = static_cast<double>(frames);
    const double w0 = rampW[kk], d1 = rampD1[kk], d2 = terms > 2 ? rampD2[kk] : 0.0;
    // The ramp's own steps: w advances by d1, d1 by d2, every sample; a curved one may turn back within
    // the block, at the sample where its step changes sign.
    const auto at = [&](double t) { return w0 + t * d1 + d2 * t * (t + 1.0) * 0.5; };
    endW = at(n);
    const double turn = d2 != 0.0 ? -d1 / d2 - 0.5 : -1.0;
    const double a = StableCrossoverW(w0), b = StableCrossoverW(endW);
    double least = std::min(a, b);
    if (turn > 0.0 && turn < n)
        least = std::min(least, StableCrossoverW(at(turn)));
    // The largest step, at one of the ends, against the least w; and the compensation's jump from the
    // coefficients at the start to those at the end.
    const double speed = std::max(std::fabs(d1 + 0.5 * d2), std::fabs(d1 + (n - 0.5) * d2));
    return !(std::max(a, b) <= LargestRampStep * std::min(a, b) && speed <= FastestRamp * least * least);
}

void CBandSplitter::HandedOver(int32_t k) noexcept
{
    const size_t kk = static_cast<size_t>(k);
    coefficientsW[kk] = handOver.HandedOverW(k);
    coefficientsValid[kk] = 1;
    liveW[kk] = coefficientsW[kk];
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

void CBandSplitter::SettleMoves() noexcept
{
    for (int32_t c = 0; c < bank.GetCrossoverCount(); ++c) {
        if (!handOver.IsMoving(c))
            continue;
        const double w = handOver.GetTarget(c);
        const int32_t order = handOver.GetTargetOrder(c);
        handOver.Cancel(c);
        bank.SetCrossoverOrder(c, order);
        handOver.SetCrossoverOrder(c, order);
        bank.ComputeCoefficients(c, w);
        const size_t cc = static_cast<size_t>(c);
        coefficientsW[cc] = w;
        coefficientsValid[cc] = 1;
        liveW[cc] = w;
    }
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

void CBandSplitter::Reset() noexcept
{
    bank.ResetFilterStates();
    SettleMoves();
}

void CBandSplitter::PointSplitStreams(bool compensate, const float** accs, int32_t* strides, double** comps) noexcept
{
    for (int32_t ch = 0; ch < splitChannels; ++ch) {
        const size_t cc = static_cast<size_t>(ch);
        accs[ch] = nullptr;
        strides[ch] = 0;
        comps[ch] = compensated.data() + static_cast<size_t>(ch) * streamCapacity;
        if (compensate && accumulators[cc]) {
            accs[ch] = accumulators[cc];
            strides[ch] = accStrides[cc];
            compensatedReady[cc] = 1;
        }
    }
}

bool CBandSplitter::SplitMoving(int32_t k, int32_t frames, bool compensate) noexcept
{
    const size_t kk = static_cast<size_t>(k);
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    if (!FitsScratch(frames)) {
        // Beyond the scratch the move ends at once; the block then splits as a still one.
        if (handOver.Complete(bank, k, coefficientsW[kk]))
            HandedOver(k);
        return false;
    }
    const float* accs[RampChannelsMax];
    int32_t strides[RampChannelsMax];
    double* comps[RampChannelsMax];
    PointSplitStreams(compensate, accs, strides, comps);
    float* const* rems = remainders.data();
    float* const* bandsOut = bands.data();
    // The block's frames after the move's end split as still ones.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, handOver.FramesLeft(k)));
    if (handOver.Split(bank, k, coefficientsW[kk], splitChannels, rems, bandsOut, accs, strides, comps, n))
        HandedOver(k);
    if (n < frames)
        for (int32_t ch = 0; ch < splitChannels; ++ch)
            bank.Split(k, ch, rems[ch] + n, 1, bandsOut[ch] + n, 1, rems[ch] + n, 1, frames - n,
                       accs[ch] ? accs[ch] + static_cast<ptrdiff_t>(n) * strides[ch] : nullptr, strides[ch],
                       accs[ch] ? comps[ch] + n : nullptr);
    return true;
}

void CBandSplitter::SplitFading(int32_t k, int32_t frames, bool compensate) noexcept
{
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    // Blocks beyond the scratch ended the fade before the bands ran.
    const float* accs[RampChannelsMax];
    int32_t strides[RampChannelsMax];
    double* comps[RampChannelsMax];
    PointSplitStreams(compensate, accs, strides, comps);
    handOver.FadeSplit(bank, k, splitChannels, remainders.data(), bands.data(), accs, strides, comps, frames);
}

void CBandSplitter::SumBand(int32_t crossover, int32_t ch, const float* band, float* destination, int32_t stride,
                            int32_t frames) noexcept
{
    if (crossover >= 0 && compensatedReady[static_cast<size_t>(ch)])
        CCrossoverBank::AddCompensated(compensated.data() + static_cast<size_t>(ch) * streamCapacity, band, 1,
                                       destination, stride, frames);
    else
        bank.Sum(crossover, std::min(ch, bank.GetAudioChannels() - 1), destination, stride, band, 1, destination,
                 stride, frames);
}

} // namespace Pellit::Audio::DSP::Crossover
