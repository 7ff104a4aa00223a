/*
 * Runs the sample-by-sample mixes that hide a change of crossover. Request only records a target;
 * the next Split with no move under way turns it into one through Start, runs the live bank and
 * the incoming bank on the same input, and ends in HandOver, which writes the result back into the
 * live bank. StartFade and FadeSplit are a separate path that needs the live bank alone. Both
 * paths share the scratch buffers and fadeFrames, so Init has to come before either, and progress
 * is kept per crossover in frames across blocks.
 */
#include "PluginsFilters/Crossover/CrossoverHandOver.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Pellit::Audio::DSP::Crossover {

namespace {

// Copies the full capacity whatever the order, so both states must have room for that many
// sections. x1 and y1 belong to the first-order stage of an odd order.
void CopyState(const CCascadeState& from, CCascadeState& to, int32_t capacity) noexcept
{
    std::copy(from.sections, from.sections + capacity, to.sections);
    to.x1 = from.x1;
    to.y1 = from.y1;
    to.order = from.order;
}

// Compares bits, not values: a NaN equals the same NaN, so repeating such a request does not look
// like a new one, while 0.0 and -0.0 differ.
bool SameW(double a, double b) noexcept { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

} // namespace

// At least one crossover is kept so the arrays are never empty, even for a single band. A maximum
// slope of 5 gives 2 second-order sections; the odd stage lives outside the sections array. The
// scratch buffers stay null until Init.
CCrossoverHandOver::CCrossoverHandOver(int32_t audioChannels, int32_t maxSlope, int32_t bandsCount)
    : incoming(audioChannels, maxSlope, bandsCount),
      crossovers(std::max(bandsCount - 1, 1)),
      sectionsCapacity(std::max(maxSlope, 1) / 2),
      active(new uint8_t[crossovers]()),
      pending(new uint8_t[crossovers]()),
      targetW(new double[crossovers]()),
      pendingW(new double[crossovers]()),
      targetOrder(new int32_t[crossovers]()),
      pendingOrder(new int32_t[crossovers]()),
      elapsed(new int64_t[crossovers]()),
      fading(new uint8_t[crossovers]()),
      fadingOut(new uint8_t[crossovers]()),
      fadeElapsed(new int64_t[crossovers]()),
      fadeHold(new int64_t[crossovers]())
{}

CCrossoverHandOver::CCrossoverHandOver(const CCrossoverHandOver& other)
    : incoming(other.incoming),
      crossovers(other.crossovers),
      sectionsCapacity(other.sectionsCapacity),
      active(new uint8_t[crossovers]()),
      pending(new uint8_t[crossovers]()),
      targetW(new double[crossovers]()),
      pendingW(new double[crossovers]()),
      targetOrder(new int32_t[crossovers]()),
      pendingOrder(new int32_t[crossovers]()),
      elapsed(new int64_t[crossovers]()),
      fading(new uint8_t[crossovers]()),
      fadingOut(new uint8_t[crossovers]()),
      fadeElapsed(new int64_t[crossovers]()),
      fadeHold(new int64_t[crossovers]())
{
    std::copy(other.active.get(), other.active.get() + crossovers, active.get());
    std::copy(other.pending.get(), other.pending.get() + crossovers, pending.get());
    std::copy(other.targetW.get(), other.targetW.get() + crossovers, targetW.get());
    std::copy(other.pendingW.get(), other.pendingW.get() + crossovers, pendingW.get());
    std::copy(other.targetOrder.get(), other.targetOrder.get() + crossovers, targetOrder.get());
    std::copy(other.pendingOrder.get(), other.pendingOrder.get() + crossovers, pendingOrder.get());
    std::copy(other.elapsed.get(), other.elapsed.get() + crossovers, elapsed.get());
    std::copy(other.fading.get(), other.fading.get() + crossovers, fading.get());
    std::copy(other.fadingOut.get(), other.fadingOut.get() + crossovers, fadingOut.get());
    std::copy(other.fadeElapsed.get(), other.fadeElapsed.get() + crossovers, fadeElapsed.get());
    std::copy(other.fadeHold.get(), other.fadeHold.get() + crossovers, fadeHold.get());
    // The scratch holds nothing between blocks.
    Init(0.0, other.capacity);
    // Init with a rate of 0 has just set the fade to one frame, so the real length must be
    // restored after it.
    fadeFrames = other.fadeFrames;
}

void CCrossoverHandOver::Init(double sampleRate, int32_t frames)
{
    capacity = std::max(frames, 0);
    // Even a capacity of 0 allocates one frame per channel. The product is taken in size_t so that
    // it cannot overflow 32 bits.
    const size_t n = static_cast<size_t>(incoming.GetAudioChannels()) * static_cast<size_t>(std::max(capacity, 1));
    remainderIn.reset(new float[n]());
    bandIn.reset(new float[n]());
    compensatedIn.reset(new double[n]());
    const double fade = std::round(FadeSeconds * sampleRate);
    // At 48000 Hz this is 480 frames. A rate that is zero, negative or NaN fails the comparison
    // and gives 1, so the gains never divide by zero; the upper limit keeps the cast in range.
    fadeFrames = fade >= 1.0 ? static_cast<int32_t>(std::min(fade, 1e7)) : 1;
}

void CCrossoverHandOver::SetCrossoverCount(int32_t activeBands) noexcept
{
    incoming.SetCrossoverCount(activeBands);
    // With 3 bands, crossovers 0 and 1 stay in use and clearing starts at 2.
    for (int32_t c = std::max(activeBands - 1, 0); c < crossovers; ++c) {
        Cancel(c);
        fading[c] = 0;
    }
}

void CCrossoverHandOver::SetCrossoverOrder(int32_t c, int32_t order) noexcept
{
    incoming.SetCrossoverOrder(c, order);
    Cancel(c);
}

void CCrossoverHandOver::Request(int32_t c, double w, int32_t order, double liveW, int32_t liveOrder) noexcept
{
    // There is one waiting slot, so a later request replaces an earlier one. While a move to A
    // runs, asking for B and then for A again leaves nothing waiting.
    pendingW[c] = w;
    pendingOrder[c] = order;
    pending[c] =
        active[c] ? !(SameW(w, targetW[c]) && order == targetOrder[c]) : !(SameW(w, liveW) && order == liveOrder);
}

void CCrossoverHandOver::Cancel(int32_t c) noexcept
{
    active[c] = 0;
    pending[c] = 0;
}

void CCrossoverHandOver::Start(CCrossoverBank& live, int32_t c, double liveW) noexcept
{
    active[c] = 1;
    // Frees the waiting slot, so a request made during this move can wait for its end.
    pending[c] = 0;
    targetW[c] = pendingW[c];
    targetOrder[c] = pendingOrder[c];
    elapsed[c] = 0;
    incoming.SetCrossoverOrder(c, targetOrder[c]);
    incoming.ComputeCoefficients(c, targetW[c]);
    // Both cut-offs are clamped first, so the ratio is between positive numbers and two values
    // beyond the same limit count as no move. From 0.1, a move to 0.105 is near and one to 0.12 is
    // far.
    const double from = StableCrossoverW(liveW), to = StableCrossoverW(targetW[c]);
    // Sections of another order share no meaning with the old ones.
    const bool far = !(std::max(from, to) <= FarMove * std::min(from, to)) || targetOrder[c] != live.GetOrder(c);
    for (int32_t ch = 0; ch < incoming.GetAudioChannels(); ++ch) {
        for (int32_t which = 0; which < 3; ++which) {
            CCascadeState& s = incoming.SplitState(ch, c, which);
            if (far)
                s.Clear(sectionsCapacity);
            else
                CopyState(live.SplitState(ch, c, which), s, sectionsCapacity);
        }
        // Crossover 0 has no compensation: Split and FadeSplit give it no accumulator.
        if (c > 0) {
            CCascadeState& s = incoming.CompensationState(ch, c);
            if (far)
                s.Clear(sectionsCapacity);
            else
                CopyState(live.CompensationState(ch, c), s, sectionsCapacity);
        }
    }
}

// Leaves pending alone, so a request that waited is started by the next Split, from the cut-off
// reached here.
void CCrossoverHandOver::HandOver(CCrossoverBank& live, int32_t c) noexcept
{
    live.SetCrossoverOrder(c, targetOrder[c]);
    for (int32_t ch = 0; ch < incoming.GetAudioChannels(); ++ch) {
        for (int32_t which = 0; which < 3; ++which)
            CopyState(incoming.SplitState(ch, c, which), live.SplitState(ch, c, which), sectionsCapacity);
        if (c > 0)
            CopyState(incoming.CompensationState(ch, c), live.CompensationState(ch, c), sectionsCapacity);
    }
    // Uses the same cut-off the incoming bank was computed for, so the copied states meet the
    // coefficients they were built under.
    live.ComputeCoefficients(c, targetW[c]);
    active[c] = 0;
}

bool CCrossoverHandOver::Complete(CCrossoverBank& live, int32_t c, double liveW) noexcept
{
    if (!active[c] && !pending[c])
        return false;
    // A request that was only waiting still goes through Start, so its states are cleared or
    // copied as usual, then handed over without a fade.
    if (!active[c])
        Start(live, c, liveW);
    HandOver(live, c);
    pending[c] = 0;
    return true;
}

bool CCrossoverHandOver::Split(CCrossoverBank& live, int32_t c, double liveW, int32_t channels,
                               float* const* remainders, float* const* bands, const float* const* accumulators,
                               const int32_t* accStrides, double* const* compensated, int32_t frames) noexcept
{
    // False here means no buffer was touched and the caller must do the split itself; false at the
    // end means the move goes on. IsMoving, asked beforehand, tells them apart.
    if (!active[c]) {
        if (!pending[c])
            return false;
        // Must run before the live split below, so that copied states match the start of this
        // block.
        Start(live, c, liveW);
    }
    incoming.SetUseFastKernels(live.UsesFastKernels());
    channels = std::min(channels, incoming.GetAudioChannels());
    const int64_t start = elapsed[c];
    const double fade = static_cast<double>(fadeFrames);
    for (int32_t ch = 0; ch < channels; ++ch) {
        float* remainder = remainders[ch];
        float* band = bands[ch];
        // Each channel owns capacity frames of scratch; a longer block would run into the next
        // channel's part.
        float* remIn = remainderIn.get() + static_cast<ptrdiff_t>(ch) * capacity;
        float* bIn = bandIn.get() + static_cast<ptrdiff_t>(ch) * capacity;
        double* compIn = compensatedIn.get() + static_cast<ptrdiff_t>(ch) * capacity;
        const float* acc = c > 0 ? accumulators[ch] : nullptr;
        double* comp = acc != nullptr ? compensated[ch] : nullptr;
        // The live split overwrites remainder in place, so the incoming one needs its own copy of
        // the input.
        std::copy(remainder, remainder + frames, remIn);
        live.Split(c, ch, remainder, 1, band, 1, remainder, 1, frames, acc, acc ? accStrides[ch] : 0, comp);
        incoming.Split(c, ch, remIn, 1, bIn, 1, remIn, 1, frames, acc, acc ? accStrides[ch] : 0,
                       acc ? compIn : nullptr);
        for (int32_t s = 0; s < frames; ++s) {
            const int64_t t = start + s;
            // With a fade of 480 frames the gains run from 1/480 to 479/480, and frame 479 onwards
            // takes the new split exactly. Copying also keeps an infinity or NaN of the old split
            // out, which a gain of 0 would not.
            if (t + 1 >= fadeFrames) {
                band[s] = bIn[s];
                remainder[s] = remIn[s];
                if (comp)
                    comp[s] = compIn[s];
                continue;
            }
            const double g = static_cast<double>(t + 1) / fade;
            band[s] = StoreFloat((1.0 - g) * band[s] + g * bIn[s]);
            remainder[s] = StoreFloat((1.0 - g) * remainder[s] + g * remIn[s]);
            if (comp)
                comp[s] = (1.0 - g) * comp[s] + g * compIn[s];
        }
    }
    // Advanced once, after the channel loop, so every channel fades with the same gains.
    elapsed[c] = start + frames;
    if (elapsed[c] < fadeFrames)
        return false;
    HandOver(live, c);
    return true;
}

void CCrossoverHandOver::StartFade(int32_t c, bool appearing, int32_t holdFrames) noexcept
{
    Cancel(c);
    fading[c] = 1;
    fadingOut[c] = appearing ? 0 : 1;
    fadeElapsed[c] = 0;
    // A fade of 480 frames with a hold of 64 ends after 544; a negative hold counts as none.
    fadeHold[c] = appearing ? 0 : std::max(holdFrames, 0);
}

bool CCrossoverHandOver::AnyFading() const noexcept
{
    for (int32_t c = 0; c < crossovers; ++c)
        if (fading[c])
            return true;
    return false;
}

bool CCrossoverHandOver::FadeSplit(CCrossoverBank& live, int32_t c, int32_t channels, float* const* remainders,
                                   float* const* bands, const float* const* accumulators, const int32_t* accStrides,
                                   double* const* compensated, int32_t frames) noexcept
{
    if (!fading[c])
        return false;
    channels = std::min(channels, live.GetAudioChannels());
    const int64_t start = fadeElapsed[c];
    const double fade = static_cast<double>(fadeFrames);
    const bool out = fadingOut[c] != 0;
    for (int32_t ch = 0; ch < channels; ++ch) {
        float* remainder = remainders[ch];
        float* band = bands[ch];
        float* remIn = remainderIn.get() + static_cast<ptrdiff_t>(ch) * capacity;
        const float* acc = c > 0 ? accumulators[ch] : nullptr;
        const ptrdiff_t stride = acc ? accStrides[ch] : 0;
        double* comp = acc != nullptr ? compensated[ch] : nullptr;
        // Keeps the unsplit input, which is the other side of this mix.
        std::copy(remainder, remainder + frames, remIn);
        live.Split(c, ch, remainder, 1, band, 1, remainder, 1, frames, acc, static_cast<int32_t>(stride), comp);
        for (int32_t s = 0; s < frames; ++s) {
            // The split's share: rising to 1 as it appears, falling to 0 as it goes.
            const double t = std::min(static_cast<double>(start + s + 1) / fade, 1.0);
            // As t stops at 1, a crossover fading out keeps g at 0 through the hold: band is the
            // whole input and remainder is silent.
            const double g = out ? 1.0 - t : t;
            if (g == 1.0)
                continue;
            // With g = 0.25, an input of 1.0 and a split into 0.6 and 0.4, band becomes 0.15 +
            // 0.75 = 0.9 and remainder 0.1, which still add up to 1.0.
            band[s] = StoreFloat(g * band[s] + (1.0 - g) * remIn[s]);
            remainder[s] = StoreFloat(g * remainder[s]);
            // Without the crossover the accumulator passes unchanged, so it is the other side
            // here; it is read at its own stride, while comp is packed.
            if (comp)
                comp[s] = g * comp[s] + (1.0 - g) * static_cast<double>(acc[s * stride]);
        }
    }
    fadeElapsed[c] = start + frames;
    // No hand-over follows, since the live bank's own states ran throughout.
    if (fadeElapsed[c] < fadeFrames + fadeHold[c])
        return false;
    fading[c] = 0;
    return true;
}

} // namespace Pellit::Audio::DSP::Crossover
