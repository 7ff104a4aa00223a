// The band channel's four plug-in slots with real hosted processors (the host's own test plug-ins),
// reached as the frame reaches them: a slot value connected to its property and the audio set-up,
// handed to the channel through its input properties.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "PluginsFilters/CoreRig.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/Stereo/StereoMixerChannel.h"
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"
#include "PluginsFilters/ZeltoMixer.h"
#include "Support/AllocationCounter.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Pellit::Audio;
using PluginsFilters::CMixerChannel;
using VSTHost::CVSTPluginPropertyValue;

// The channels and the set-up passed to the hosted plug-ins both use this rate and the block
// length below, so the two sides agree.
constexpr double Rate = 44100.0;
// Longer than the largest slot latency tested, 137 samples, so a delayed impulse comes out within
// the same block.
constexpr int32_t Block = 256;

// A slot value with the named test plug-in, gain parameter p (the plug-in's factor is 2 p), connected
// as the frame connects it.
DSP::ICustomPropertyItem* MakeSlot(const DSP::IFilter& filter, int32_t property, const char* plugin, double p,
                                   int32_t inputs)
{
    auto* value = new CVSTPluginPropertyValue;
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. A failed load therefore
    // runs on, and the next step has to check for a missing plug-in.
    EXPECT_TRUE(value->LoadPlugin(ZMTest::TestPluginPath(plugin).c_str(), 0)) << plugin;
    if (Plugin::IAudioPlugin* hosted = static_cast<Plugin::IAudioPlugin*>(value->GetObject(DSP::HostedPluginObjectId)))
        hosted->GetProcessor()->SetParamValue(0, p);
    // The input count is what callers vary: a channel with a side chain and a stereo channel pass
    // 2, the mono core passes 1.
    const DSP::CAudioInitInfo init{Rate, Block, inputs, 1, 1, 1};
    // The value is connected to the property at this index, so Install has to be given the same
    // index for the item.
    Plugin::ConnectHostedValue(*value, filter.GetInputCustomPropertiesInfo().GetItem(property), nullptr, &init);
    return new DSP::CCustomPropertyItem(static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(value));
}

// A slot value that holds no plug-in: what an emptied slot gets.
DSP::ICustomPropertyItem* EmptySlot()
{
    return new DSP::CCustomPropertyItem(
        static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(new CVSTPluginPropertyValue));
}

// Installs slot values (index, item) into a filter through its input properties.
void Install(DSP::IFilter& filter, DSP::CFilterProperties& values,
             std::initializer_list<std::pair<int32_t, DSP::ICustomPropertyItem*>> slots)
{
    // Flags left from an earlier change would hand over other properties again; after this only
    // the listed slots are marked.
    values.ClearAllDirty();
    for (const auto& [index, item] : slots) {
        values.customPropertiesValues.SetValue(index, *item);
        // Gives up the reference that came from MakeSlot or EmptySlot, so an item can be installed
        // once and must not be used by the caller afterwards.
        item->Release();
        values.dirtyFlags[DSP::InputKindCustomProperties][index].SetDirty();
    }
    // The filter is told which slots changed by the dirty flags, so they are cleared only after
    // this call.
    filter.SetParamsValues(values);
    values.ClearAllDirty();
}

// A mono band channel together with the property values it was last given. Keeping both lets a
// test change one slot after another while the remaining slots stay as they are. Configuration 1
// has a single input; configuration 0 adds the side chain as a second one.
struct CChannel
{
    explicit CChannel(int32_t configuration = 1)
    {
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = Block;
        settings.ioConfigurationIndex = configuration;
        channel.Init(Rate, settings);
        // The defaults are read from the channel and so need Init first; handing them back gives
        // it a complete set of values before any slot is filled.
        values.SetDefaultsFrom(channel);
        channel.SetParamsValues(values);
    }
    int32_t Inputs() const { return channel.GetCurrentIOConfiguration()->GetInputs().GetCount(); }
    void Slots(std::initializer_list<std::pair<int32_t, const char*>> plugins, double p = 0.5)
    {
        // Each slot goes in through its own SetParamsValues call, and all of them get the same p.
        for (const auto& [index, plugin] : plugins)
            Install(channel, values, {{index, MakeSlot(channel, index, plugin, p, Inputs())}});
    }
    void Slot(int32_t index, const char* plugin, double p)
    {
        Install(channel, values, {{index, MakeSlot(channel, index, plugin, p, Inputs())}});
    }
    std::vector<float> Run(const std::vector<float>& in, const std::vector<float>* side = nullptr, bool silent = false,
                           const DSP::IConstMIDIEvents* midi = nullptr)
    {
        // The -7 fill makes samples that the channel leaves unwritten stand out.
        std::vector<float> out(in.size(), -7.0f);
        Run(in, out, side, silent, midi);
        return out;
    }
    // Writes into a buffer of the caller and keeps pointers and context on the stack, so a test
    // can count the allocations of the channel alone.
    void Run(const std::vector<float>& in, std::vector<float>& out, const std::vector<float>* side = nullptr,
             bool silent = false, const DSP::IConstMIDIEvents* midi = nullptr)
    {
        float* inputs[2] = {const_cast<float*>(in.data()), side ? const_cast<float*>(side->data()) : nullptr};
        float* outputs[1] = {out.data()};
        // The number of streams has to suit the configuration: pass a side chain only to a channel
        // built with configuration 0. Without one the single stream is used and the null second
        // pointer belongs to no stream.
        DSP::CAudioStreams& ins = side ? inTwo : inOne;
        ins.SetBuffers(inputs, static_cast<int32_t>(in.size()));
        outOne.SetBuffers(outputs, static_cast<int32_t>(in.size()));
        DSP::CProcessContext context;
        context.inputs = &ins;
        context.outputs = &outOne;
        context.framesCount = static_cast<int32_t>(in.size());
        context.midiInput = midi;
        if (silent)
            ranSilent = channel.ProcessSilence(context);
        else
            channel.Process(context);
    }

    CMixerChannel channel;
    DSP::CFilterProperties values;
    DSP::CAudioStreams inOne{1};
    DSP::CAudioStreams inTwo{2};
    DSP::CAudioStreams outOne{1};
    bool ranSilent = false;
};

TEST(MixerChannelSlots, PreSlotsRunBeforeTheMetersAndPostSlotsAfterWithoutAllocating)
{
    CChannel c;
    c.Slot(0, "ZMTestGain", 0.25); // x 0.5 before the meters
    c.Slot(2, "ZMTestGain", 0.75); // x 1.5 after them
    const std::vector<float> in(Block, 0.5f);
    std::vector<float> out(Block);
    // Slots and buffers exist by now, so what is counted is the processing of one block.
    ZMTest::CAllocationCounter counter;
    c.Run(in, out);
    EXPECT_EQ(counter.GetCount(), 0);
    // 0.5 x 0.5 gives 0.25 at the meters, and 0.25 x 1.5 gives 0.375 at the output. All of these
    // are exact in float.
    for (float v : out)
        ASSERT_EQ(v, 0.375f);
    // The meters see the level between the two slots: 0.5 would mean that slot 0 ran after them,
    // 0.375 that slot 2 ran before them.
    EXPECT_EQ(c.channel.GetPeakLevel(), 0.25);
}

TEST(MixerChannelSlots, LatenciesOfTheSlotsAddUp)
{
    CChannel c;
    c.Slots({{0, "ZMTestDelay"}, {3, "ZMTestShortDelay"}});
    // Slots run one after another, so their delays add: 100 from slot 0 and 37 from slot 3. The
    // impulse at sample 0 has to appear at the announced position.
    EXPECT_EQ(c.channel.GetLatency(), 137);
    std::vector<float> in(Block, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = c.Run(in);
    for (int32_t t = 0; t < Block; ++t)
        ASSERT_EQ(out[static_cast<size_t>(t)], t == 137 ? 1.0f : 0.0f) << t;
}

// Between blocks a slot is emptied, then another filled: latency and sound follow each change.
TEST(MixerChannelSlots, SlotsEmptiedOrFilledBetweenBlocksChangeTheLatencyAndTheSound)
{
    CChannel c;
    c.Slots({{0, "ZMTestDelay"}, {3, "ZMTestShortDelay"}});
    std::vector<float> in(Block, 0.0f);
    in[0] = 1.0f;
    // Runs an impulse through both delays first, so they hold real signal when their slots are
    // emptied.
    c.Run(in);
    Install(c.channel, c.values, {{0, EmptySlot()}});
    EXPECT_EQ(c.channel.GetLatency(), 37);
    Install(c.channel, c.values, {{3, EmptySlot()}});
    EXPECT_EQ(c.channel.GetLatency(), 0);
    // With all slots empty the channel returns its input exactly, and nothing left in the removed
    // delays may sound.
    EXPECT_EQ(c.Run(in), in);
    c.Slot(1, "ZMTestGain", 0.25);
    const std::vector<float> halved = c.Run(in);
    EXPECT_EQ(halved[0], 0.5f);
    EXPECT_EQ(c.channel.GetLatency(), 0);
    c.Slot(2, "ZMTestShortDelay", 0.5);
    // The gain in slot 1 adds no latency, so the short delay alone counts. The impulse comes out
    // halved by slot 1 and 37 samples late.
    EXPECT_EQ(c.channel.GetLatency(), 37);
    const std::vector<float> delayed = c.Run(in);
    for (int32_t t = 0; t < Block; ++t)
        ASSERT_EQ(delayed[static_cast<size_t>(t)], t == 37 ? 0.5f : 0.0f) << t;
}

TEST(MixerChannelSlots, TailsOfTheSlotsAddToTheMetersTail)
{
    // A channel without plug-ins supplies the meters' own tail, so the test does not depend on its
    // length.
    CChannel plain;
    CChannel c;
    c.Slots({{1, "ZMTestDelay"}, {2, "ZMTestGain"}});
    // The delay tells 300 samples, the gain plug-in none.
    EXPECT_EQ(c.channel.GetTailLength(), plain.channel.GetTailLength() + 300);
}

TEST(MixerChannelSlots, AnInstrumentSlotPlaysOnSilentInput)
{
    CChannel c;
    c.Slot(0, "ZMTestSynth", 0.5);
    // A list with one event, which it returns for any index.
    struct CNote : Pellit::Containers::IConstVector<MIDI::IConstMIDIEvent>
    {
        int32_t GetCount() const override { return 1; }
        const MIDI::IConstMIDIEvent* GetItem(int32_t) const override { return &on; }
        MIDI::CMIDIEvent on;
    } note;
    // In MIDI, 0x90 is a note-on on the first channel; key 60 follows, then velocity 100. The
    // velocity must not be 0, which would mean a note-off.
    note.on.data[0] = 0x90;
    note.on.data[1] = 60;
    note.on.data[2] = 100;
    const std::vector<float> silence(Block, 0.0f);
    // The silent flag sends the block through ProcessSilence, which has to run the instrument all
    // the same and report true.
    const std::vector<float> out = c.Run(silence, nullptr, true, &note);
    EXPECT_TRUE(c.ranSilent);
    EXPECT_EQ(out[Block / 2], 0.25f);
}

TEST(MixerChannelSlots, SideChainReachesTheSlotsSecondInput)
{
    CChannel c(0);
    ASSERT_EQ(c.Inputs(), 2);
    c.Slot(0, "ZMTestSideChain", 0.5);
    const std::vector<float> in(Block, 0.25f), side(Block, 0.5f);
    const std::vector<float> out = c.Run(in, &side);
    // 0.25 of the band plus half of the side chain's 0.5 makes 0.5.
    for (float v : out)
        ASSERT_EQ(v, 0.5f);
}

// With no slot before the gain, the side chain is copied into the channel's second stream, which a slot
// after the gain reads: the main output is the band plus half the side chain, and the band alone while
// the side chain is silent.
TEST(MixerChannelSlots, SideChainWithoutPreSlotsReachesTheSecondStream)
{
    CChannel c(0);
    c.Slot(2, "ZMTestSideChain", 0.5);
    // The negative side chain lowers the sum, 0.25 - 0.0625 = 0.1875, so a result with the side
    // chain missing or replaced by the band cannot pass.
    const std::vector<float> in(Block, 0.25f), side(Block, -0.125f);
    for (float v : c.Run(in, &side))
        ASSERT_EQ(v, 0.25f - 0.0625f);
    const std::vector<float> quiet(Block, 0.0f);
    for (float v : c.Run(in, &quiet))
        ASSERT_EQ(v, 0.25f);
}

TEST(MixerChannelSlots, BandsOfDifferentLatencyStayAlignedInTheCore)
{
    std::vector<float> in(4 * Block, 0.0f);
    // A sine for 300 samples and then zeros, so the comparison covers the sound and its end over
    // four blocks.
    for (size_t t = 0; t < in.size(); ++t)
        in[t] = static_cast<float>(std::sin(0.05 * static_cast<double>(t)) * (t < 300 ? 1.0 : 0.0));
    // The same bands without plug-ins give the expected sound, which then only has to be shifted
    // by the latency.
    ZMTest::TCoreRig<> reference(Block);
    reference.SetBands(3, 4);
    const std::vector<float> dry = reference.Run(in, Block);
    ZMTest::TCoreRig<> rig(Block);
    rig.SetBands(3, 4);
    // The core numbers its slots through all bands, as band x SlotsCount + slot: here slot 0 of
    // the first band and slot 2 of the second.
    const int32_t n = CMixerChannel::SlotsCount;
    Install(*rig.core, rig.values,
            {{0 * n + 0, MakeSlot(*rig.core, 0 * n + 0, "ZMTestDelay", 0.5, 1)},
             {1 * n + 2, MakeSlot(*rig.core, 1 * n + 2, "ZMTestShortDelay", 0.5, 1)}});
    // Bands run side by side, so the longest delay counts and not the sum: 100 and 37 give 100.
    // The faster bands have to be held back to match.
    ASSERT_EQ(rig.core->GetLatency(), 100);
    const std::vector<float> wet = rig.Run(in, Block);
    for (size_t t = 100; t < in.size(); ++t)
        ASSERT_NEAR(wet[t], dry[t - 100], 1e-6) << t;
    // A band held back too little would sound before sample 100.
    for (size_t t = 0; t < 100; ++t)
        ASSERT_EQ(wet[t], 0.0f) << t;
}

// The stereo band channel's slots run hosted plug-ins by the same path: a stereo plug-in sees both sides;
// a mono one's latency delays both sides alike.
struct CStereoChannel
{
    CStereoChannel()
    {
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = Block;
        settings.ioConfigurationIndex = 1; // "Stereo"
        channel.Init(Rate, settings);
        values.SetDefaultsFrom(channel);
        channel.SetParamsValues(values);
    }
    void Slot(int32_t index, const char* plugin, double p)
    {
        // Both sides enter the hosted plug-in's set-up, hence the fixed input count of 2.
        Install(channel, values, {{index, MakeSlot(channel, index, plugin, p, 2)}});
    }
    void Run(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
             std::vector<float>& outRight)
    {
        float* inputs[2] = {const_cast<float*>(left.data()), const_cast<float*>(right.data())};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        ins.SetBuffers(inputs, static_cast<int32_t>(left.size()));
        outs.SetBuffers(outputs, static_cast<int32_t>(left.size()));
        DSP::CProcessContext context;
        context.inputs = &ins;
        context.outputs = &outs;
        context.framesCount = static_cast<int32_t>(left.size());
        channel.Process(context);
    }

    PluginsFilters::CStereoMixerChannel channel;
    DSP::CFilterProperties values;
    DSP::CAudioStreams ins{2};
    DSP::CAudioStreams outs{2};
};

TEST(StereoChannelSlots, AStereoPlugInScalesBothSidesWithoutAllocating)
{
    CStereoChannel c;
    c.Slot(0, "ZMTestStereoGain", 0.25); // x 0.5 on both sides
    // Different levels and signs on the two sides, so swapped or mixed sides would show.
    const std::vector<float> left(Block, 0.5f), right(Block, -0.25f);
    std::vector<float> outLeft(Block), outRight(Block);
    ZMTest::CAllocationCounter counter;
    c.Run(left, right, outLeft, outRight);
    EXPECT_EQ(counter.GetCount(), 0);
    for (int32_t t = 0; t < Block; ++t) {
        ASSERT_EQ(outLeft[static_cast<size_t>(t)], 0.25f) << t;
        ASSERT_EQ(outRight[static_cast<size_t>(t)], -0.125f) << t;
    }
}

TEST(StereoChannelSlots, AMonoDelayDelaysBothSidesAlike)
{
    CStereoChannel c;
    c.Slot(0, "ZMTestDelay", 0.5);
    EXPECT_EQ(c.channel.GetLatency(), 100);
    std::vector<float> left(Block, 0.0f), right(Block, 0.0f);
    left[0] = 1.0f;
    right[0] = 0.5f;
    std::vector<float> outLeft(Block), outRight(Block);
    c.Run(left, right, outLeft, outRight);
    for (int32_t t = 0; t < Block; ++t) {
        ASSERT_EQ(outLeft[static_cast<size_t>(t)], t == 100 ? 1.0f : 0.0f) << t;
        // On the right side only the position is checked: non-zero at sample 100 and zero
        // everywhere else.
        ASSERT_EQ(outRight[static_cast<size_t>(t)] != 0.0f, t == 100) << t;
    }
}

// A hosted plug-in's NaN, infinity or absurd level never reaches the mix: the slot's block is silent
// instead, and the next clean block plays again.
const float Poisons[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e6f};

bool Finite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Compares with exact zero. A NaN counts as sound, because NaN != 0 is true, so a poisoned block
// cannot pass for a silent one.
bool Silent(const std::vector<float>& v)
{
    for (float x : v)
        if (x != 0.0f)
            return false;
    return true;
}

TEST(HostileSlots, ABandChannelPlaysSilenceForAPoisonedBlockOfEitherSlotGroup)
{
    ZMTest::CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    const std::vector<float> in(Block, 0.5f);
    // Slot 0 lies before the meters and slot 2 after them, so each group has to stop the poison by
    // itself.
    for (const int32_t slot : {0, 2}) {
        CChannel c;
        c.Slot(slot, ZMTest::CHostileModule::Name, 0.5); // x 1 while clean
        // Two of the poisons, 1e30 and -1e6, are finite, so the level has to be judged as well as
        // finiteness.
        for (const float poison : Poisons) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << ", " << poison);
            module.record->poison = poison;
            // One bad sample in the middle silences the whole block, including the 100 good
            // samples before it.
            module.record->poisonFrame = 100;
            const std::vector<float> out = c.Run(in);
            EXPECT_TRUE(Silent(out));
            // The meters must not keep a NaN or infinity, which would outlast the block that
            // brought it.
            EXPECT_TRUE(std::isfinite(c.channel.GetPeakLevel()));
            module.record->poisonFrame = -1;
            const std::vector<float> clean = c.Run(in);
            // Only the last sample is compared, which leaves open how the sound comes back at the
            // start of the block.
            EXPECT_EQ(clean[Block - 1], 0.5f);
        }
    }
}

TEST(HostileSlots, AStereoChannelPlaysSilenceOnBothSidesForAPoisonedMonoPlugIn)
{
    ZMTest::CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    CStereoChannel c;
    c.Slot(1, ZMTest::CHostileModule::Name, 0.5);
    const std::vector<float> left(Block, 0.5f), right(Block, -0.25f);
    std::vector<float> outLeft(Block), outRight(Block);
    for (const float poison : Poisons) {
        SCOPED_TRACE(poison);
        module.record->poison = poison;
        module.record->poisonFrame = 0;
        c.Run(left, right, outLeft, outRight);
        // One poisoned side is enough: both have to fall silent together, so the stereo image does
        // not tip over for a block.
        EXPECT_TRUE(Silent(outLeft));
        EXPECT_TRUE(Silent(outRight));
        module.record->poisonFrame = -1;
        c.Run(left, right, outLeft, outRight);
        EXPECT_NE(outLeft[Block - 1], 0.0f);
    }
}

// The whole mono or stereo chain (core, master, analysis) with a poisoned plug-in in one band: every
// output sample stays finite, and the other bands keep playing.
template <class Mixer>
void RunPoisonedMixer(int32_t channels, ZMTest::CHostileModule& module)
{
    Mixer mixer;
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = Block;
    settings.ioConfigurationIndex = 1;
    mixer.Init(Rate, settings);
    DSP::CFilterProperties values;
    values.SetDefaultsFrom(mixer);
    mixer.SetParamsValues(values);
    auto& core = mixer.GetCore();
    DSP::CFilterProperties coreValues;
    // The slot is installed in the core directly, so the core needs a set of values of its own,
    // read after the mixer has passed on its defaults.
    coreValues.SetDefaultsFrom(core);
    // With four slots to a band this is index 7.
    const int32_t property = 1 * PluginsFilters::CMixerChannel::SlotsCount + 3; // band 2, last slot
    Install(core, coreValues, {{property, MakeSlot(core, property, ZMTest::CHostileModule::Name, 0.5, channels)}});

    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(Block));
    for (auto& channel : in)
        for (int32_t t = 0; t < Block; ++t)
            channel[static_cast<size_t>(t)] = static_cast<float>(std::sin(0.03 * t) * 0.5);
    std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(Block));
    DSP::CAudioStreams ins(channels), outs(channels);
    std::vector<float*> ip, op;
    // The inner vectors are not resized after this, so the pointers collected here stay valid for
    // all blocks.
    for (int32_t c = 0; c < channels; ++c) {
        ip.push_back(in[static_cast<size_t>(c)].data());
        op.push_back(out[static_cast<size_t>(c)].data());
    }
    for (const float poison : Poisons) {
        SCOPED_TRACE(testing::Message() << channels << " channels, " << poison);
        module.record->poison = poison;
        // The poison stays on for all three blocks, so the chain has to hold out against it
        // repeatedly and not just once.
        module.record->poisonFrame = 10;
        const int32_t calls = module.Log()->processCalls;
        for (int32_t block = 0; block < 3; ++block) {
            ins.SetBuffers(ip.data(), Block);
            outs.SetBuffers(op.data(), Block);
            DSP::CProcessContext context;
            context.inputs = &ins;
            context.outputs = &outs;
            context.framesCount = Block;
            mixer.Process(context);
            mixer.UpdateOutputs();
            for (const auto& channel : out) {
                EXPECT_TRUE(Finite(channel)) << "block " << block;
                // The poisoned band contributes nothing, so any sound here comes from the other
                // bands, and it has to be there from the first block.
                EXPECT_FALSE(Silent(channel)) << "block " << block;
            }
        }
        // One call per block for one channel and for two: silencing a block does not stop the
        // plug-in from being called for the next.
        EXPECT_EQ(module.Log()->processCalls - calls, 3); // the poisoned band plays
    }
}

TEST(HostileSlots, TheWholeMonoAndStereoChainsStayFiniteWithAPoisonedBand)
{
    ZMTest::CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    // The channel count has to suit the mixer type, since it sets both the number of streams and
    // the input count of the slot.
    RunPoisonedMixer<PluginsFilters::CZeltoMixer>(1, module);
    RunPoisonedMixer<PluginsFilters::CStereoZeltoMixer>(2, module);
}

} // namespace
