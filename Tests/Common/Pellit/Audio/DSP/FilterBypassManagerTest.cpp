/*
 * Runs a bypass manager around a filter that adds 100, so a sample's value tells whether it came
 * through the filter (wet) or around it (dry). With latency, switching off first cross-fades the
 * output to the delayed dry signal and then ramps the filter's input out; switching on does the
 * same in reverse order. Without latency the switch is immediate. The fixture's Prepare sets the
 * filter up before the manager and can be called again within a test, and the filter's counters
 * show which of its entry points the manager used.
 */
#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"
#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Pellit::Audio::DSP;
using DSPTest::CTestStreams;
using Manager = CFilterBypassManagerBase;

namespace {

// One channel in and out: output = input + 100. Counts its calls and the MIDI events it receives.
class COffsetFilter : public CBaseCoreDSPFilter
{
public:
    COffsetFilter() : info(1, 1, nullptr, nullptr) {}
    IFilter* Clone() const override { return new COffsetFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo product("Maker", "Offset");
        return product;
    }
    const IProcessInfo* GetIOConfigurations() const override { return &info; }
    bool HandlesBypass() const noexcept override { return handlesBypass; }
    void SetBypass(bool b) noexcept override
    {
        ++bypassCalls;
        lastBypass = b;
    }
    void Process(const CProcessContext& context) noexcept override
    {
        ++processCalls;
        // A context may come without MIDI input, which counts as no events.
        midiSeen += context.midiInput ? context.midiInput->GetCount() : 0;
        if (context.midiOutput && context.midiInput)
            context.midiOutput->ReceiveEvents(*context.midiInput); // the filter echoes its MIDI
        CBaseCoreDSPFilter::Process(context);
    }
    bool ProcessSilence(const CProcessContext& context) noexcept override
    {
        ++silenceCalls;
        return CBaseCoreDSPFilter::ProcessSilence(context);
    }
    void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                        const IConstFilterPropertiesVariations*) noexcept override
    {
        const IAudioStream& in = *inputs.GetItem(0);
        IAudioStream& out = *outputs.GetItem(0);
        const float* x = in.GetConstBuffer();
        float* y = out.GetBuffer();
        // Input and output advance by their own strides, so the two layouts may differ.
        for (int32_t t = 0; t < frames; ++t)
            y[t * out.GetStride()] = x[t * in.GetStride()] + 100.0f;
    }

    CProcessInfo info;
    bool handlesBypass = false;
    int bypassCalls = 0;
    bool lastBypass = false;
    int processCalls = 0;
    int silenceCalls = 0;
    int midiSeen = 0;
    using CBaseCoreDSPFilter::latency;
    using CBaseCoreDSPFilter::tailLength;
};

struct BypassFixture : ::testing::Test
{
    COffsetFilter filter;
    CFilterBypassManager manager;

    // The latency must be set before the manager's Init, since the fade step depends on it. A fade
    // of 10 ms at 44100 Hz lasts 441 samples, the length behind the sample positions checked in
    // the tests.
    void Prepare(int32_t latency, int32_t block = 512)
    {
        filter.latency = latency;
        filter.tailLength = -1;
        filter.Init(44100.0, CFilterInitSettings{});
        manager.Init(&filter, 44100.0, block);
        manager.SetFadeTime(10.0);
    }

    void Run(CTestStreams& in, CTestStreams& out, int32_t frames)
    {
        manager.Process(DSPTest::Context(&in, &out, frames));
    }
};

} // namespace

TEST_F(BypassFixture, StepIsTheSmallerOfTheFadeAndTheLatencyFloor)
{
    // With a latency of 64 the floor 1 / 64 is larger than 1 / 441, so the fade time decides. At
    // 1000 samples the floor 1 / 1000 is smaller and decides instead. No latency means no fade and
    // a step of 0.
    Prepare(64);
    EXPECT_NEAR(manager.GetStep(), 1.0f / 441.0f, 1e-7f);
    Prepare(1000);
    EXPECT_FLOAT_EQ(manager.GetStep(), 0.001f);
    Prepare(0);
    EXPECT_EQ(manager.GetStep(), 0.0f);
}

TEST_F(BypassFixture, WithoutLatencyTheSwitchIsImmediateAndTheFilterGetsSilence)
{
    Prepare(0);
    CTestStreams in(1, 64), out(1, 64);
    in.FillRamp();
    manager.SetBypass(true);
    EXPECT_TRUE(filter.lastBypass);
    EXPECT_EQ(manager.GetFadeState(), Manager::Settled);
    Run(in, out, 64);
    EXPECT_EQ(out[0][5], in[0][5]);
    EXPECT_EQ(filter.processCalls, 0);
    // The filter still gets a silent block, so it is not cut off while its output goes unused.
    EXPECT_EQ(filter.silenceCalls, 1);
}

TEST_F(BypassFixture, SwitchingOffRunsTwoPhasesThenSettles)
{
    Prepare(64);
    CTestStreams in(1, 512, 0.0f), out(1, 512);
    Run(in, out, 512);
    EXPECT_EQ(out[0][0], 100.0f);
    manager.SetBypass(true);
    EXPECT_EQ(manager.GetFadeState(), Manager::OutputCrossFade);
    ZMTest::CAllocationCounter counter;
    Run(in, out, 512);
    // The input is 0, so wet is 100 and dry is 0. Sample 220 is about halfway through the 441 of
    // the fade, near 50, and by sample 450 only the dry signal is left.
    EXPECT_EQ(out[0][0], 100.0f);
    EXPECT_NEAR(out[0][220], 50.0f, 0.5f);
    EXPECT_EQ(out[0][450], 0.0f);
    // The fade ends inside the block, but the input ramp starts with the next one. Settling
    // therefore takes two blocks of 512.
    EXPECT_EQ(manager.GetFadeState(), Manager::InputRamp);
    Run(in, out, 512);
    EXPECT_EQ(manager.GetFadeState(), Manager::Settled);
    EXPECT_EQ(out[0][0], 0.0f);
    Run(in, out, 512);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_FALSE(manager.IsActive());
}

TEST_F(BypassFixture, SwitchingOnRampsTheInputInThenCrossFadesTheOutput)
{
    Prepare(64);
    manager.SetBypass(true);
    // Skips the fade, so the test starts from a settled bypass.
    manager.ResetFade();
    CTestStreams in(1, 512, 1.0f), out(1, 512);
    manager.SetBypass(false);
    EXPECT_EQ(manager.GetFadeState(), Manager::InputRamp);
    EXPECT_EQ(manager.GetGain(), 0.0f);
    Run(in, out, 512);
    EXPECT_EQ(out[0][0], 0.0f); // dry, delayed by the latency, while the filter's input fades in
    EXPECT_EQ(out[0][64], 1.0f);
    EXPECT_EQ(manager.GetFadeState(), Manager::OutputCrossFade);
    // The gain is back at 0 although the ramp had finished: the output cross-fade counts from the
    // start again.
    EXPECT_EQ(manager.GetGain(), 0.0f);
    Run(in, out, 512);
    EXPECT_EQ(out[0][0], 1.0f);
    // Wet is 101 and dry is 1, so sample 220 lies near 1 + 100 * 220 / 441, about 51.
    EXPECT_NEAR(out[0][220], 51.0f, 0.5f);
    EXPECT_EQ(out[0][500], 101.0f);
    EXPECT_EQ(manager.GetFadeState(), Manager::Settled);
}

TEST_F(BypassFixture, SwitchingBackMidFadeTurnsAround)
{
    Prepare(64);
    CTestStreams in(1, 265, 0.0f), out(1, 265);
    manager.SetBypass(true);
    // After 265 of 441 samples the gain is 1 - 265 / 441, about 0.4. The way back to 1 takes as
    // many samples again, and the second block below leaves room for rounding at the end.
    Run(in, out, 265); // gain about 0.4
    EXPECT_NEAR(manager.GetGain(), 0.4f, 0.01f);
    manager.SetBypass(false);
    EXPECT_EQ(manager.GetFadeState(), Manager::OutputCrossFade);
    EXPECT_GT(manager.GetStep(), 0.0f);
    Run(in, out, 265);
    Run(in, out, 265);
    EXPECT_EQ(manager.GetFadeState(), Manager::Settled);
    EXPECT_EQ(manager.GetGain(), 1.0f);
}

TEST_F(BypassFixture, DrySignalIsDelayedByTheLatency)
{
    Prepare(3);
    manager.SetBypass(true);
    manager.ResetFade(); // settled and bypassed at once
    CTestStreams in(1, 8), out(1, 8);
    in.FillRamp();
    Run(in, out, 8);
    // The last three samples of a block, 6, 7 and 8, wait in the delay and open the next block.
    const float first[] = {0, 0, 0, 1, 2, 3, 4, 5};
    for (int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(out[0][t], first[t]) << t;
    Run(in, out, 8);
    EXPECT_EQ(out[0][0], 6.0f);
    EXPECT_EQ(out[0][2], 8.0f);
    EXPECT_EQ(out[0][3], 1.0f);
}

TEST_F(BypassFixture, ALatencyThatGrowsWhileStreamingDelaysTheDryWithoutAllocating)
{
    Prepare(0, 8);
    manager.SetBypass(true);
    manager.ResetFade();
    CTestStreams in(1, 8), out(1, 8);
    in.FillRamp();
    Run(in, out, 8);
    // A plug-in loaded into a slot raises the latency between two blocks.
    filter.latency = 5;
    ZMTest::CAllocationCounter counter;
    Run(in, out, 8);
    EXPECT_EQ(counter.GetCount(), 0);
    // The added delay starts with zeros, not with the samples 4 to 8 of the block before.
    const float delayed[] = {0, 0, 0, 0, 0, 1, 2, 3};
    for (int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(out[0][t], delayed[t]) << t;
    // Past what Init reserved, the dry signal is delayed by what fits, still without allocating.
    filter.latency = CFilterBypassManager::LatencyGrowthFrames * 4;
    Run(in, out, 8);
    EXPECT_EQ(counter.GetCount(), 0);
}

TEST_F(BypassFixture, MidiPassesStraightThroughWhileBypassed)
{
    Prepare(0);
    Pellit::Audio::MIDI::CBufferMIDITarget target(16);
    Pellit::Audio::MIDI::CMIDIEvent event;
    Pellit::Audio::MIDI::CBufferMIDITarget events(16);
    events.ReceiveEvent(event);
    CTestStreams in(1, 8), out(1, 8);
    CProcessContext context = DSPTest::Context(&in, &out, 8);
    context.midiInput = &events.GetEvents();
    context.midiOutput = &target;
    manager.Process(context);
    EXPECT_EQ(filter.midiSeen, 1);
    EXPECT_EQ(target.GetEvents().GetCount(), 1); // echoed by the filter

    // The manager now copies the event to the output itself. If the filter's echo were kept as
    // well, the count would be 3.
    manager.SetBypass(true);
    manager.Process(context);
    EXPECT_EQ(filter.midiSeen, 1);
    EXPECT_EQ(target.GetEvents().GetCount(), 2); // passed by the manager, the filter's echo dropped
}

TEST_F(BypassFixture, FilterThatHandlesBypassGetsEveryBlock)
{
    // Set before Prepare so that the manager's Init finds it. The output stays wet and undelayed,
    // as the filter is trusted with its own bypass.
    filter.handlesBypass = true;
    Prepare(3);
    manager.SetBypass(true);
    CTestStreams in(1, 8), out(1, 8);
    in.FillRamp();
    Run(in, out, 8);
    EXPECT_EQ(filter.processCalls, 1);
    EXPECT_EQ(out[0][0], 101.0f);
    EXPECT_GE(filter.bypassCalls, 2);
}

// A fixed configuration is what the last Init found: a change in the filter reaches the manager with its
// next Init, not before.
TEST_F(BypassFixture, FixedConfigurationIsReadAgainAtEachInit)
{
    manager.SetConfigurationFixed(true);
    Prepare(0);
    manager.SetBypass(true);
    CTestStreams in(1, 8), out(1, 8);
    in.FillRamp();
    // Changed after Init, so the manager goes on bypassing by itself until the second Prepare. The
    // bypass request outlives that Init.
    filter.handlesBypass = true;
    Run(in, out, 8);
    EXPECT_EQ(filter.processCalls, 0);
    EXPECT_EQ(out[0][3], in[0][3]);
    Prepare(0);
    Run(in, out, 8);
    EXPECT_EQ(filter.processCalls, 1);
    EXPECT_EQ(out[0][3], in[0][3] + 100.0f);
}

TEST_F(BypassFixture, SilentBlocksContinueTheOutputFadeButNotTheInputRamp)
{
    Prepare(64);
    CProcessContext silent;
    CTestStreams out(1, 512);
    silent.outputs = &out.Streams();
    silent.framesCount = 512;
    manager.SetBypass(true);
    // Without input the wet and dry signals can still differ, so the cross-fade runs on and ends
    // within 512 frames. The input ramp has nothing to act on, so its gain stays at 1 until real
    // input arrives.
    EXPECT_TRUE(manager.ProcessSilent(silent));
    EXPECT_EQ(manager.GetFadeState(), Manager::InputRamp);
    manager.ProcessSilent(silent);
    EXPECT_EQ(manager.GetFadeState(), Manager::InputRamp);
    EXPECT_EQ(manager.GetGain(), 1.0f);
}

TEST(BypassManagerCopyTest, CopyKeepsItsOwnWorkStreams)
{
    // Neither manager has been given a filter. Copy construction and assignment must both carry
    // the bypass state over.
    CFilterBypassManager a;
    a.SetBypass(true);
    CFilterBypassManager b(a);
    EXPECT_FALSE(b.IsActive());
    CFilterBypassManager c;
    c = a;
    EXPECT_FALSE(c.IsActive());
}
