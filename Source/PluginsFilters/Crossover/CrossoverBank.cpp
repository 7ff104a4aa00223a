/*
 * Cuts one band at a time out of a running remainder and sums bands back through allpass
 * compensation, with filter states per audio channel and coefficients per crossover. Coefficients
 * exist in the crossover records and again in a lane-packed form for the vector kernels, so a
 * change to the records has to be followed by a pack. States also have two homes, the cascade
 * states and the held lanes, and a flag per channel and crossover tells which copy is current.
 * Block calls take the kernels when the bank and the packed pipeline allow it, else the per-sample
 * form. Their scratch belongs to the bank, so two of them must not run on one bank at once.
 */
#include "PluginsFilters/Crossover/CrossoverBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "PluginsFilters/Crossover/CrossoverHeldW.h"
#include "PluginsFilters/Crossover/CrossoverKernels.h"

namespace Pellit::Audio::DSP::Crossover {

// Empty derived types let the bank's header declare the nested names alone. The arrays of them are
// therefore raw pointers, created and deleted in this source, where the types are complete.
struct CCrossoverBank::CPacked : CPipeline
{};

struct CCrossoverBank::CHeldLanes : CLaneStates
{};

namespace {

// Coefficient sets of one ramp pass: one more than the pass's sample pairs, rounded up to whole vectors;
// with the pads of the lane tables around them for the sines and cosines.
constexpr int32_t RampSets = CCrossoverBank::RampChunkFrames / 2 + 4;
// A ramp pass's outputs go to the block scratch.
static_assert(CCrossoverBank::RampChunkFrames <= CCrossoverBank::ChunkFrames);
constexpr int32_t RampPaddedSets = RampSets + 2 * RampSetPad;
// Rows of one lane table, for the largest cascades a pipeline holds.
constexpr int32_t RampRows = RampTableRows(CCrossoverBank::RampChunkFrames, 2 * MaxVectors);

} // namespace

// A ramp pass's scratch: the cut-offs of its coefficient sets, their sines and cosines with the pads of the
// lane tables around them, the lane tables and the coefficient tables.
struct alignas(64) CCrossoverBank::CRampScratch
{
    // A full pass of 512 frames makes 1 + 256 = 257 sets, which the padding to whole vectors
    // raises to 260, exactly RampSets.
    double cutoffs[RampSets];
    double sines[RampPaddedSets];
    double cosines[RampPaddedSets];
    CLaneRow sine[2][RampRows];
    CLaneRow cosine[2][RampRows];
    alignas(32) double coefficients[2][RampRowSets * SetDoubles * RampRows];
};

// Inside the initializers the names mean the parameters, not the members, so each derived value
// applies the lower limit again. With maxSlope 8 a cascade has room for 4 sections, and with
// bandsCount 1 there is no crossover at all. Every crossover counts as active from the start, with
// order 0 until one is set.
CCrossoverBank::CCrossoverBank(int32_t audioChannels, int32_t maxSlope, int32_t bandsCount)
    : audioChannels(std::max(audioChannels, 1)),
      maxSlope(std::max(maxSlope, 1)),
      bandsCount(std::max(bandsCount, 1)),
      sectionsCapacity(std::max(maxSlope, 1) / 2),
      crossoverCount(std::max(bandsCount, 1) - 1),
      useFast(HasFastKernels()),
      statesPerChannel(0),
      packed(nullptr),
      heldLanes(nullptr),
      scratch(nullptr),
      rampScratch(nullptr)
{
    Allocate();
}

CCrossoverBank::CCrossoverBank(const CCrossoverBank& other)
    : audioChannels(other.audioChannels),
      maxSlope(other.maxSlope),
      bandsCount(other.bandsCount),
      sectionsCapacity(other.sectionsCapacity),
      crossoverCount(other.crossoverCount),
      useFast(other.useFast),
      statesPerChannel(0),
      packed(nullptr),
      heldLanes(nullptr),
      scratch(nullptr),
      rampScratch(nullptr)
{
    Allocate();
    // The packed coefficients are copied as well as the records, because the held lanes copied
    // below are only readable with the layout they were loaded for.
    for (int32_t c = 0; c < bandsCount - 1; ++c) {
        *crossovers[c] = CCrossover(other.GetCrossover(c));
        orders[c] = other.orders[c];
        packed[c] = other.packed[c];
    }
    CopyStatesFrom(other);
}

// Has to be defined where CPacked, CHeldLanes and CRampScratch are complete, since deleting them
// needs their full definitions. The scratch came from the aligned operator new and must go back
// through the operator delete of the same alignment.
CCrossoverBank::~CCrossoverBank()
{
    delete[] packed;
    delete[] heldLanes;
    ::operator delete[](scratch, std::align_val_t(64));
}

void CCrossoverBank::Allocate()
{
    // Array sizes are raised to at least one element, so a bank without crossovers still owns
    // valid arrays while the loops over capacity do nothing.
    const int32_t capacity = bandsCount - 1;
    crossovers.reset(new std::unique_ptr<CCrossover>[std::max(capacity, 1)]);
    orders.reset(new int32_t[std::max(capacity, 1)]());
    for (int32_t c = 0; c < capacity; ++c)
        crossovers[c].reset(new CCrossover(sectionsCapacity));
    // With 4 bands a channel has 3 triples and 2 compensations, 3 * 3 + 2 = 11 states. Crossover 0
    // has no compensation, hence bandsCount - 2.
    statesPerChannel = 3 * capacity + std::max(bandsCount - 2, 0);
    const int32_t stateCount = statesPerChannel * audioChannels;
    states.reset(new CCascadeState[std::max(stateCount, 1)]);
    // One block holds the sections of all states, and each state points at its own run of
    // sectionsCapacity entries. The pointers stay fixed for the bank's life, so order changes
    // allocate nothing.
    sectionStates.reset(new CSectionState[std::max(stateCount * sectionsCapacity, 1)]);
    for (int32_t i = 0; i < stateCount; ++i)
        states[i].sections = sectionStates.get() + static_cast<ptrdiff_t>(i) * sectionsCapacity;
    packed = new CPacked[std::max(capacity, 1)];
    // LanesIndex one channel past the last gives the total entry count: 2 channels of 4 bands make
    // 2 * 3 = 6.
    const ptrdiff_t lanesCount = LanesIndex(audioChannels, 0);
    heldLanes = new CHeldLanes[lanesCount]();
    // Zeroed flags mean that the cascade states are current, so the first kernel call loads its
    // lanes from them.
    held.reset(new uint8_t[lanesCount]());
    // Three slices of ChunkFrames doubles: low-pass output, allpass output, and a third that a
    // ramp uses as its middle buffer and Sum for the compensated signal.
    scratch = static_cast<double*>(::operator new[](sizeof(double) * 3 * ChunkFrames, std::align_val_t(64)));
    rampScratch.reset(new CRampScratch);
}

void CCrossoverBank::CopyStatesFrom(const CCrossoverBank& other) noexcept
{
    const int32_t stateCount = statesPerChannel * audioChannels;
    for (int32_t i = 0; i < stateCount; ++i) {
        CCascadeState& d = states[i];
        const CCascadeState& s = other.states[i];
        // Sections are copied by value and the pointer is left alone: d.sections has to keep
        // pointing into this bank's own storage. Both banks must have the same dimensions, as the
        // copy constructor ensures.
        std::copy(s.sections, s.sections + sectionsCapacity, d.sections);
        d.x1 = s.x1;
        d.y1 = s.y1;
        d.order = s.order;
    }
    const ptrdiff_t lanesCount = LanesIndex(audioChannels, 0);
    std::copy(other.heldLanes, other.heldLanes + lanesCount, heldLanes);
    // The flags travel with both copies of the states, so whichever copy was current in the other
    // bank is current here too.
    std::copy(other.held.get(), other.held.get() + lanesCount, held.get());
}

CCascadeState* CCrossoverBank::StatesOf(int32_t channel) noexcept
{
    return states.get() + static_cast<ptrdiff_t>(channel) * statesPerChannel;
}

CCascadeState& CCrossoverBank::SplitStateAt(int32_t channel, int32_t c, int32_t which) noexcept
{
    // Gives the cascade state as it is, which is stale while the lanes are held. Callers settle
    // first, or are the ones moving states between the two homes.
    return StatesOf(channel)[3 * c + which];
}

CCascadeState& CCrossoverBank::CompensationStateAt(int32_t channel, int32_t c) noexcept
{
    // Compensations follow all triples of the channel: with 4 bands, c = 1 is entry 9 and c = 2
    // entry 10. c must be at least 1, as c = 0 would land on entry 8, the allpass state of the
    // last crossover.
    return StatesOf(channel)[3 * (bandsCount - 1) + (c - 1)];
}

CCascadeState& CCrossoverBank::SplitState(int32_t channel, int32_t c, int32_t which) noexcept
{
    Settle(channel, c);
    return SplitStateAt(channel, c, which);
}

CCascadeState& CCrossoverBank::CompensationState(int32_t channel, int32_t c) noexcept
{
    Settle(channel, c);
    return CompensationStateAt(channel, c);
}

CCrossoverBank::CHeldLanes& CCrossoverBank::LanesOf(int32_t channel, int32_t c) noexcept
{
    const ptrdiff_t i = LanesIndex(channel, c);
    CHeldLanes& lanes = heldLanes[i];
    if (held[i] == 0) {
        // The compensation's lanes come along: a split leaves them as they are, and a compensation the
        // split's.
        LoadLanes(packed[c], SplitStateAt(channel, c, 0), SplitStateAt(channel, c, 1), SplitStateAt(channel, c, 2),
                  c > 0 ? &CompensationStateAt(channel, c) : nullptr, lanes);
        // From here on the lanes are the current copy, and the cascade states go stale with the
        // first pass that runs.
        held[i] = 1;
    }
    return lanes;
}

void CCrossoverBank::Settle(int32_t channel, int32_t c) noexcept
{
    const ptrdiff_t i = LanesIndex(channel, c);
    // Lanes that are not held are out of date, and storing them would overwrite newer cascade
    // states.
    if (held[i] == 0)
        return;
    // Reads the lanes by the layout in packed[c], so this must run before that pipeline is packed
    // for another order.
    StoreLanes(packed[c], heldLanes[i], SplitStateAt(channel, c, 0), SplitStateAt(channel, c, 1),
               SplitStateAt(channel, c, 2), c > 0 ? &CompensationStateAt(channel, c) : nullptr);
    held[i] = 0;
}

void CCrossoverBank::SettleCrossover(int32_t c) noexcept
{
    for (int32_t ch = 0; ch < audioChannels; ++ch)
        Settle(ch, c);
}

void CCrossoverBank::SetCrossoverCount(int32_t activeBands) noexcept
{
    // With bandsCount 4, a request for 6 active bands gives 3 crossovers and a request for 0 gives
    // none.
    const int32_t count = std::clamp(activeBands - 1, 0, bandsCount - 1);
    // Only crossovers that become active are cleared. When the count shrinks the loop does not
    // run, and the states left behind are dropped once their crossover returns.
    for (int32_t c = crossoverCount; c < count; ++c) {
        CCrossover& x = *crossovers[c];
        x.lowPass.sectionsCount = 0;
        x.allPass.sectionsCount = 0;
        x.lowPass.SetOrder(0);
        x.allPass.SetOrder(0);
        orders[c] = 0;
        for (int32_t ch = 0; ch < audioChannels; ++ch) {
            // Lanes left from when the crossover was last active are dropped with the states.
            held[LanesIndex(ch, c)] = 0;
            for (int32_t which = 0; which < 3; ++which) {
                SplitStateAt(ch, c, which).Clear(sectionsCapacity);
                SplitStateAt(ch, c, which).order = 0;
            }
            if (c > 0) {
                CompensationStateAt(ch, c).Clear(sectionsCapacity);
                CompensationStateAt(ch, c).order = 0;
            }
        }
        // Runs after the held flags are cleared: Repack settles first, and lanes still marked as
        // held would be written back over the cleared states.
        Repack(c);
    }
    crossoverCount = count;
}

void CCrossoverBank::SetCrossoverOrder(int32_t c, int32_t order) noexcept
{
    if (c < 0 || c >= bandsCount - 1)
        return;
    order = std::clamp(order, 1, maxSlope);
    CCrossover& x = *crossovers[c];
    // An automated block sets every crossover's order again: an order already in force changes nothing.
    const auto holds = [order](const BiquadFiltersCascadeProc<double>& cascade) {
        // Order 5 is 2 sections plus the odd first-order part. The cascades are checked besides
        // the stored order because their orders can also be set directly.
        return cascade.sectionsCount == order / 2 && cascade.odd == ((order % 2) != 0);
    };
    if (order == orders[c] && holds(x.lowPass) && holds(x.allPass))
        return;
    // The resize below edits the cascade states, so they must be current first; otherwise a later
    // settle would replace the edited values with old lanes.
    SettleCrossover(c);
    x.lowPass.SetOrder(order);
    x.allPass.SetOrder(order);
    orders[c] = order;
    const int32_t count = order / 2;
    auto resize = [&](CCascadeState& s) {
        // Going from order 2 to 5 keeps section 0, clears section 1 and zeroes the first-order
        // state. Going down clears nothing here; a later rise clears the sections it adds, since
        // the loop starts from the order last recorded in the state.
        for (int32_t i = s.order / 2; i < count; ++i)
            s.sections[i] = CSectionState();
        if ((order % 2) != 0 && order > s.order) {
            s.x1 = 0.0;
            s.y1 = 0.0;
        }
        s.order = order;
    };
    for (int32_t ch = 0; ch < audioChannels; ++ch) {
        for (int32_t which = 0; which < 3; ++which)
            resize(SplitStateAt(ch, c, which));
        if (c > 0)
            resize(CompensationStateAt(ch, c));
    }
    // Brings the packed layout in line with the new order. The coefficients still have to be
    // computed for it.
    Repack(c);
}

void CCrossoverBank::ComputeCoefficients(int32_t c, double w) noexcept
{
    if (c < 0 || c >= bandsCount - 1)
        return;
    // A pipeline packed for other orders (cascades whose orders were set directly) is packed in full,
    // with another lane layout.
    SettleCrossover(c);
    // The qualifier is required: inside the class the member of the same name hides the namespace
    // function.
    Crossover::ComputeCoefficients(*crossovers[c], w);
    PackCoefficients(*crossovers[c], packed[c]);
}

int32_t CCrossoverBank::RingFrames(double level) const noexcept
{
    // The crossovers follow one another (split, then compensation): their rings add up.
    int64_t total = 0;
    for (int32_t c = 0; c < crossoverCount; ++c)
        total += Crossover::RingFrames(*crossovers[c], level);
    // The sum is kept in 64 bits, so several long rings cannot overflow it: two of 1500000000
    // frames return 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void CCrossoverBank::ResetFilterStates() noexcept
{
    // Covers inactive crossovers too, as the count comes from the bank's capacity.
    const int32_t stateCount = statesPerChannel * audioChannels;
    for (int32_t i = 0; i < stateCount; ++i)
        states[i].Clear(sectionsCapacity);
    // Letting the lanes go without storing them is what makes the reset hold, since a settle would
    // bring the old states back. The next kernel call reloads the lanes from the cleared states.
    std::fill(held.get(), held.get() + LanesIndex(audioChannels, 0), uint8_t{0});
}

void CCrossoverBank::Repack(int32_t c) noexcept
{
    // Has to come before Pack, while packed[c] still describes the layout of the held lanes.
    SettleCrossover(c);
    Pack(*crossovers[c], packed[c]);
}

bool CCrossoverBank::HasFastKernels() noexcept { return VectorKernelsAvailable(); }

void CCrossoverBank::Split(int32_t c, int32_t channel, const float* remainderIn, int32_t inStride, float* band,
                           int32_t bandStride, float* remainderOut, int32_t outStride, int32_t frames,
                           const float* accumulator, int32_t accStride, double* compensated) noexcept
{
    const CPipeline& p = packed[c];
    // Crossover 0 has no compensation state, so an accumulator given with it is ignored and
    // compensated stays unwritten.
    const bool withCompensation = accumulator != nullptr && c > 0;
    if (!useFast || !p.usable) {
        CCrossover& x = *crossovers[c];
        if (withCompensation) {
            CCascadeState& comp = CompensationState(channel, c);
            for (int32_t s = 0; s < frames; ++s) {
                double a = accumulator[static_cast<ptrdiff_t>(s) * accStride];
                ButterworthFilterProc<double>::Process(x.allPass, comp, a);
                compensated[s] = a;
            }
        }
        // The state accessors settle the lanes, so switching between kernels and the per-sample
        // form mid-stream continues from the same states. The null ramp pointers keep the
        // coefficients fixed.
        SplitReference(x, SplitState(channel, c, 0), SplitState(channel, c, 1), SplitState(channel, c, 2), remainderIn,
                       inStride, band, bandStride, remainderOut, outStride, frames, nullptr, nullptr, nullptr, 0);
        return;
    }
    // Fetched once for the call: the lanes carry the states from pass to pass and stay held after
    // the last one.
    CLaneStates& lanes = LanesOf(channel, c);
    double* lowPassOut = scratch;
    double* allPassOut = scratch + ChunkFrames;
    for (int32_t start = 0; start < frames; start += ChunkFrames) {
        // 1200 frames run as passes of 512, 512 and 176, because the scratch slices hold no more
        // than ChunkFrames samples.
        const int32_t n = std::min(ChunkFrames, frames - start);
        const ptrdiff_t s0 = start;
        // The pass reads its input into scratch before FinishSplit writes any output, which lets
        // the remainder be rewritten in place. The null checks avoid offsetting a null
        // accumulator.
        RunPipeline(p, lanes, remainderIn + s0 * inStride, inStride,
                    withCompensation ? accumulator + s0 * accStride : nullptr, accStride, lowPassOut, allPassOut,
                    withCompensation ? compensated + s0 : nullptr, n);
        FinishSplit(lowPassOut, allPassOut, band + s0 * bandStride, bandStride, remainderOut + s0 * outStride,
                    outStride, n);
    }
}

void CCrossoverBank::SplitRamp(int32_t c, int32_t channel, float* remainder, float* band, int32_t frames, double* rampW,
                               double* rampD1, double* rampD2, int32_t rampTerms) noexcept
{
    // A single channel is passed as arrays of one. On false nothing has been touched, so the
    // per-sample form can start from the same states and ramp values.
    if (SplitRampChannels(c, channel, 1, &remainder, &band, frames, rampW, rampD1, rampD2, rampTerms))
        return;
    CCrossover& x = *crossovers[c];
    SplitReference(x, SplitState(channel, c, 0), SplitState(channel, c, 1), SplitState(channel, c, 2), remainder, 1,
                   band, 1, remainder, 1, frames, rampW, rampD1, rampD2, rampTerms);
    // The per-sample ramp changes the coefficients in the record only; without this pack the next
    // kernel call would run with those from before the ramp.
    PackCoefficients(x, packed[c]);
}

bool CCrossoverBank::SplitRampChannels(int32_t c, int32_t firstChannel, int32_t channels, float* const* remainders,
                                       float* const* bands, int32_t frames, double* rampW, double* rampD1,
                                       double* rampD2, int32_t rampTerms) noexcept
{
    const CPipeline& p = packed[c];
    // Must stay ahead of every write, since callers take false as leave to process the same block
    // again.
    if (!useFast || !p.usable || rampTerms < 2 || frames <= 2)
        return false;
    CCrossover& x = *crossovers[c];
    // The first two samples use the coefficients the block found, which no ramp value describes: they
    // run in the per-sample form, after which every set follows from a ramp value. The set the per-sample
    // form computes after them is the first set of the lanes' pass and is computed there: here only the
    // ramp advances.
    for (int32_t i = 0; i < channels; ++i) {
        const int32_t ch = firstChannel + i;
        SplitReference(x, SplitState(ch, c, 0), SplitState(ch, c, 1), SplitState(ch, c, 2), remainders[i], 1, bands[i],
                       1, remainders[i], 1, 2, nullptr, nullptr, nullptr, 0);
    }
    const int32_t head = 2;
    CRampScratch& ramp = *rampScratch;
    double* cutoffs = ramp.cutoffs;
    // Set 0 of the sines and cosines lies past the pad before it.
    double* sines = ramp.sines + RampSetPad;
    double* cosines = ramp.cosines + RampSetPad;
    CLaneRow* tableSine[2] = {ramp.sine[0], ramp.sine[1]};
    CLaneRow* tableCosine[2] = {ramp.cosine[0], ramp.cosine[1]};
    const CRampTables lanesTables = {{ramp.sine[0], ramp.sine[1]},
                                     {ramp.cosine[0], ramp.cosine[1]},
                                     nullptr,
                                     {ramp.coefficients[0], ramp.coefficients[1]}};
    CRampLanes lanes;
    double* lowPassOut = scratch;
    double* allPassOut = scratch + ChunkFrames;
    double* middle = scratch + 2 * ChunkFrames;
    // The ramp in locals: through the pointers every sample would wait for the store of the one before.
    double w = *rampW, d1 = *rampD1;
    const double d2 = *rampD2;
    // Advances the ramp for the two samples already done. With w = 1, d1 = 0.01, d2 = 0.001 and
    // more than two terms, d1 becomes 0.011 then 0.012, and w becomes 1.011 then 1.023.
    for (int32_t s = 0; s < head; ++s) {
        if (rampTerms > 2)
            d1 += d2;
        w += d1;
    }
    // The cut-off of the set in force: the one computed after the latest odd sample.
    double current = w;
    // Passes start at samples 2, 514, 1026 and so on. Only the last can have an odd length, so
    // each start stays even.
    for (int32_t start = head; start < frames; start += RampChunkFrames) {
        const int32_t n = std::min(RampChunkFrames, frames - start);
        // Sample start + m uses set m / 2 (start is even); set 0 is the one in force.
        int32_t sets = 1;
        // The coefficients come from the stable cut-off, as ComputeCoefficients takes it.
        cutoffs[0] = HeldCrossoverW(current);
        if (rampTerms > 2) {
            // Each turn advances two samples and records one set. With n = 5 there are sets 0 to
            // 2, and samples 0 to 4 use sets 0, 0, 1, 1, 2.
            for (int32_t m = 1; m < n; m += 2) {
                d1 += d2;
                w += d1;
                d1 += d2;
                w += d1;
                cutoffs[sets++] = HeldCrossoverW(w);
            }
        } else {
            for (int32_t m = 1; m < n; m += 2) {
                w += d1;
                w += d1;
                cutoffs[sets++] = HeldCrossoverW(w);
            }
        }
        // Taken before the extra advance of an odd pass, so it is the value behind the last
        // recorded set. It is kept unheld, since HeldCrossoverW is applied again at the next pass.
        current = w;
        // An odd pass ends on an even sample, whose advance no set follows.
        if ((n & 1) != 0) {
            if (rampTerms > 2)
                d1 += d2;
            w += d1;
        }
        // Fills up the last group of four with a valid cut-off, as the sines and cosines are
        // computed in whole vectors: 3 sets become 4.
        for (int32_t i = sets; i % 4 != 0; ++i)
            cutoffs[i] = cutoffs[sets - 1];
        CutoffSinCos4(cutoffs, sines, cosines, (sets + 3) / 4 * 4);
        // Sets used by the pass's samples: 0 .. (n - 1) / 2; the pads repeat the first and the last.
        const int32_t lastSet = (n - 1) / 2;
        std::fill(sines - RampSetPad, sines, sines[0]);
        std::fill(cosines - RampSetPad, cosines, cosines[0]);
        // In an even pass the set after lastSet was computed but serves no sample here, and the
        // pad overwrites it. Nothing is lost, because the next pass derives its set 0 from current
        // again.
        std::fill(sines + lastSet + 1, sines + lastSet + 1 + RampSetPad, sines[lastSet]);
        std::fill(cosines + lastSet + 1, cosines + lastSet + 1 + RampSetPad, cosines[lastSet]);
        // Built once per pass, as the tables depend on the ramp and the pipeline but on no
        // channel.
        BuildRampTables(p, sines, cosines, n, tableSine, tableCosine);
        // The channels share the tables; each brings its states into the lanes for the pass.
        for (int32_t i = 0; i < channels; ++i) {
            const int32_t ch = firstChannel + i;
            // Settles the lanes of an ordinary Split. The ramp uses lanes of its own, and between
            // passes the states rest in the cascade states.
            CCascadeState& lp1 = SplitState(ch, c, 0);
            CCascadeState& lp2 = SplitState(ch, c, 1);
            CCascadeState& ap = SplitState(ch, c, 2);
            LoadRampLanes(p, lp1, lp2, ap, lanes);
            // The remainder is read here and overwritten by FinishSplit, so the two calls cannot
            // change places.
            RunRamp(p, lanes, remainders[i] + start, lanesTables, lowPassOut, allPassOut, middle, n);
            FinishSplit(lowPassOut, allPassOut, bands[i] + start, 1, remainders[i] + start, 1, n);
            StoreRampLanes(p, lanes, lp1, lp2, ap);
        }
    }
    *rampW = w;
    *rampD1 = d1;
    // The passes worked from the tables and left the record untouched. It now takes the last set's
    // cut-off, and packing it lets the next Split continue from there.
    Crossover::ComputeCoefficients(x, current);
    PackCoefficients(x, packed[c]);
    return true;
}

void CCrossoverBank::Compensate(int32_t c, int32_t channel, const float* accumulator, int32_t accStride,
                                double* compensated, int32_t frames) noexcept
{
    const CPipeline& p = packed[c];
    if (!useFast || !p.usable) {
        CCrossover& x = *crossovers[c];
        CCascadeState& comp = CompensationState(channel, c);
        // Each sample is widened to double and filtered in place, so compensated keeps double
        // precision for the addition that follows.
        for (int32_t s = 0; s < frames; ++s) {
            double a = accumulator[static_cast<ptrdiff_t>(s) * accStride];
            ButterworthFilterProc<double>::Process(x.allPass, comp, a);
            compensated[s] = a;
        }
        return;
    }
    // The null remainder and split outputs leave only the allpass of the accumulator to compute.
    // The whole length goes in one call, straight into the caller's buffer, which must hold frames
    // doubles.
    RunPipeline(p, LanesOf(channel, c), nullptr, 0, accumulator, accStride, nullptr, nullptr, compensated, frames);
}

void CCrossoverBank::Sum(int32_t c, int32_t channel, const float* accumulator, int32_t accStride, const float* band,
                         int32_t bandStride, float* destination, int32_t destStride, int32_t frames) noexcept
{
    // Crossover 0 ends up here too, as it has no compensation. AddBand returns how many samples it
    // did, and the reference form takes the rest from s on, or the whole block when s is still 0.
    if (c < 1 || c >= crossoverCount) {
        int32_t s = 0;
        if (useFast && accStride == 1 && bandStride == 1 && destStride == 1)
            s = AddBand(accumulator, band, destination, frames);
        SumReference(nullptr, nullptr, accumulator + static_cast<ptrdiff_t>(s) * accStride, accStride,
                     band + static_cast<ptrdiff_t>(s) * bandStride, bandStride,
                     destination + static_cast<ptrdiff_t>(s) * destStride, destStride, frames - s);
        return;
    }
    if (!useFast || !packed[c].usable) {
        SumReference(crossovers[c].get(), &CompensationState(channel, c), accumulator, accStride, band, bandStride,
                     destination, destStride, frames);
        return;
    }
    // The third scratch slice, which bounds each pass to ChunkFrames.
    double* compensated = scratch + 2 * ChunkFrames;
    for (int32_t start = 0; start < frames; start += ChunkFrames) {
        const int32_t n = std::min(ChunkFrames, frames - start);
        const ptrdiff_t s0 = start;
        // A pass of the accumulator is read completely before its sums are written, so a
        // destination that is the accumulator itself, with the same stride, does not feed back
        // into the pass.
        Compensate(c, channel, accumulator + s0 * accStride, accStride, compensated, n);
        AddCompensated(compensated, band + s0 * bandStride, bandStride, destination + s0 * destStride, destStride, n);
    }
}

void CCrossoverBank::AddCompensated(const double* compensated, const float* band, int32_t bandStride,
                                    float* destination, int32_t destStride, int32_t frames) noexcept
{
    int32_t s = 0;
    // Being static, this asks the machine directly and does not see the bank's own switch for the
    // kernels. The kernel needs contiguous floats and returns the samples it handled; the loop
    // below finishes the tail, or does everything when a stride is not 1.
    if (bandStride == 1 && destStride == 1 && VectorKernelsAvailable())
        s = Crossover::AddCompensated(compensated, band, destination, frames);
    for (; s < frames; ++s) {
        // The addition is made in double and narrowed to float only at the store, so the sum is
        // rounded to float once.
        const double y =
            FlushDenormal(static_cast<double>(band[static_cast<ptrdiff_t>(s) * bandStride]) + compensated[s]);
        destination[static_cast<ptrdiff_t>(s) * destStride] = StoreFloat(y);
    }
}

} // namespace Pellit::Audio::DSP::Crossover
