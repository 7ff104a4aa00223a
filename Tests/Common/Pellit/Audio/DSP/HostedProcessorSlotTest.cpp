/*
 * Checks how a slot hosts a processor whose channel layout may differ from the host's, and the
 * mapper and factory that settle the layout beforehand. A fake property value stands for the
 * plug-in: the slot asks it by id for the plug-in and an optional channel map, then runs its
 * processor. Several tests hold a value, set the fake's public fields, and call Process or
 * UpdateLatency to see routing, limits and delays. The fake adds 10 to its first output and 20 to
 * its second, so processed samples can be told from dry ones.
 */
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"

#include "Support/FakeProcessor.h"
#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <utility>

using namespace Pellit::Audio::DSP;
using DSPTest::CFakeProcessor;
using DSPTest::CTestStreams;

namespace {

CProcessInfo Info(int32_t in, int32_t out) { return CProcessInfo(in, out, nullptr, nullptr); }

CAudioInitSettings Request(int32_t in, int32_t out, int32_t inBuses = 0, int32_t outBuses = 0)
{
    CAudioInitSettings s;
    s.inputsCount = in;
    s.outputsCount = out;
    s.inputBusesCount = inBuses;
    s.outputBusesCount = outBuses;
    return s;
}

// A property value holding a fake plug-in and, optionally, a channel map.
class CFakePluginValue : public Pellit::DataModel::Objects::IDynamicPropertyValue,
                         public Pellit::Audio::Plugin::IAudioPlugin
{
public:
    CFakePluginValue(int32_t in, int32_t out, int32_t category = FilterCategoryEffect)
        : processor(in, out),
          info("Maker", "Fake", "1.0", nullptr, nullptr, category)
    {}

    // Forwards to the non-const overload so that both answer alike; casting const away is harmless
    // because that overload changes no member.
    const void* GetObject(const char* id) const override { return const_cast<CFakePluginValue*>(this)->GetObject(id); }
    void* GetObject(const char* id) override
    {
        if (std::string(id) == HostedPluginObjectId)
            return withPlugin ? static_cast<Pellit::Audio::Plugin::IAudioPlugin*>(this) : nullptr;
        if (std::string(id) == ProcessorIOMapObjectId)
            return withMap ? &map : nullptr;
        return nullptr;
    }
    const char* GetClassID() const override { return "{fake}"; }
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }
    IDynamicPropertyValue* Clone() const override { return nullptr; }
    bool IsEqual(const IDynamicPropertyValue&) const override { return false; }
    const IConstFilterProductInfo& GetProductInfo() const override { return info; }
    Pellit::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }

    CFakeProcessor processor;
    CFilterProductInfo info;
    CProcessorIOMap map;
    // Turned off, the value answers null for the plug-in id, like a property that holds something
    // else.
    bool withPlugin = true;
    bool withMap = false;
};

struct HostedSlotFixture : ::testing::Test
{
    CHostedProcessorSlot slot;
    CCustomPropertyItem* holder = nullptr;
    CFakePluginValue* value = nullptr;

    // After the release, value and holder are borrowed pointers, good only while the slot holds
    // this item. Another Hold, or Clear on the slot, ends the life of the old ones.
    void Hold(int32_t in, int32_t out, int32_t category = FilterCategoryEffect)
    {
        value = new CFakePluginValue(in, out, category);
        holder = new CCustomPropertyItem(value);
        slot.SetProcessor(holder);
        holder->Release(); // the slot keeps the only reference
    }
};

} // namespace

TEST(AutoAudioIOMapperTest, AdaptsToTheProcessorsDefaultConfiguration)
{
    // These counts are the fallback for an empty request: in the last case 0 in and 0 out become 1
    // and 1, although the processor has 2 and 2.
    const CAutoAudioIOMapper mapper(1, 1);
    const struct
    {
        CAudioInitSettings request;
        int32_t ci, co;
        int32_t in, out, inBuses, outBuses;
    } cases[] = {
        {Request(4, 2), 2, 2, 2, 2, 1, 1}, {Request(4, 2), 4, 2, 4, 2, 2, 0}, {Request(2, 8, 0, 0), 2, 8, 2, 8, 0, 4},
        {Request(1, 2), 1, 1, 2, 2, 1, 1}, {Request(1, 2), 1, 8, 2, 2, 1, 1}, {Request(0, 0), 2, 2, 1, 1, 0, 0},
    };
    // In the second case the processor matches the request of 4 in and 2 out, so the counts stay,
    // the inputs become 2 buses and the output bus count stays 0. In the fourth, a single
    // requested input is widened to 2.
    for (const auto& c : cases) {
        const CAudioInitSettings r = mapper.AdaptInitSettings(Info(c.ci, c.co), c.request);
        EXPECT_EQ(r.inputsCount, c.in);
        EXPECT_EQ(r.outputsCount, c.out);
        EXPECT_EQ(r.inputBusesCount, c.inBuses);
        EXPECT_EQ(r.outputBusesCount, c.outBuses);
    }
}

TEST(AutoAudioIOMapperTest, FactoryServesOnlyTheExactNameAndInterface)
{
    const CAutoAudioIOMapper prototype(1, 1);
    CAutoAudioIOMappingFactory factory(&prototype);
    // The factory hands over an untyped pointer, so the cast must name the interface that was
    // asked for; the unique_ptr then owns the object.
    std::unique_ptr<IAudioInitConfig> made(static_cast<IAudioInitConfig*>(
        factory.CreateObject("AudioInitConfig", "{A0BE585B-1E48-4115-926B-735420DD2024}")));
    ASSERT_NE(made, nullptr);
    // The 1 comes from the prototype's own counts, which shows that the made object carries them.
    EXPECT_EQ(made->AdaptInitSettings(Info(2, 2), Request(0, 0)).inputsCount, 1);
    EXPECT_EQ(factory.CreateObject("audioinitconfig", "{A0BE585B-1E48-4115-926B-735420DD2024}"), nullptr);
    EXPECT_EQ(factory.CreateObject("AudioInitConfig", "{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(factory.CreateObject(nullptr, nullptr), nullptr);

    std::unique_ptr<Pellit::Runtime::IClonableNamedObjectsFactory> copy(factory.Clone());
    ASSERT_NE(dynamic_cast<CAutoAudioIOMappingFactory*>(copy.get())->GetPrototype(), nullptr);
    // Without a prototype the factory still makes a mapper, but its fallback counts are 0.
    CAutoAudioIOMappingFactory bare(nullptr);
    std::unique_ptr<IAudioInitConfig> zero(
        static_cast<IAudioInitConfig*>(bare.CreateObject("AudioInitConfig", "{A0BE585B-1E48-4115-926B-735420DD2024}")));
    EXPECT_EQ(zero->AdaptInitSettings(Info(2, 2), Request(0, 0)).inputsCount, 0);
}

TEST_F(HostedSlotFixture, EmptySlotAndValueWithoutPlugin)
{
    EXPECT_FALSE(slot.IsSet());
    CTestStreams in(1, 8), out(1, 8, 3.0f), work(1, 8);
    const CProcessContext context = DSPTest::Context(&in, &out, 8);
    slot.Process(context, work.Streams());
    // An empty slot writes nothing, so the output keeps its old 3 and is neither cleared nor fed
    // from the input.
    EXPECT_EQ(out[0][0], 3.0f);

    auto* empty = new CFakePluginValue(1, 1);
    empty->withPlugin = false;
    auto* item = new CCustomPropertyItem(empty);
    slot.SetProcessor(item);
    item->Release();
    EXPECT_FALSE(slot.IsSet());
    slot.UpdateLatency();
    EXPECT_EQ(slot.GetLatency(), 0);
}

TEST_F(HostedSlotFixture, MonoProcessorPassesTheSecondChannelDryOrSpreads)
{
    Hold(1, 1);
    CTestStreams in(2, 8), out(2, 8), work(2, 8);
    in.FillRamp();
    const CProcessContext context = DSPTest::Context(&in, &out, 8);
    ZMTest::CAllocationCounter counter;
    slot.Process(context, work.Streams());
    EXPECT_EQ(counter.GetCount(), 0);
    // The context carries two channels, yet the processor is handed only the one it has.
    EXPECT_EQ(value->processor.seenInputs, 1);
    EXPECT_EQ(value->processor.seenOutputs, 1);
    EXPECT_EQ(out[0][0], 11.0f);
    EXPECT_EQ(out[1][0], 1001.0f); // dry copy of input 1

    // With two channels declared, a lone processor output also feeds channel 1, in place of the
    // dry copy.
    slot.SetChannelsCount(2);
    slot.Process(context, work.Streams());
    EXPECT_EQ(out[1][0], 11.0f); // output 0 spread
}

TEST_F(HostedSlotFixture, ChannelLatencyFollowsTheRouting)
{
    Hold(1, 1);
    value->processor.latency = 64;
    slot.UpdateLatency();
    EXPECT_EQ(slot.GetLatency(), 64);
    EXPECT_EQ(slot.GetChannelLatency(0), 64);
    // Channel 1 is a dry copy that never passes the processor, so it has no delay to report.
    EXPECT_EQ(slot.GetChannelLatency(1), 0);
    // The channel latency follows the new routing at once, with no further UpdateLatency.
    slot.SetChannelsCount(2);
    EXPECT_EQ(slot.GetChannelLatency(1), 64);
}

TEST_F(HostedSlotFixture, MapRoutesTheOutputs)
{
    // Built by hand and not through Hold, so that the map is already in place when the slot takes
    // the item.
    value = new CFakePluginValue(1, 1);
    value->withMap = true;
    value->map.SetOutputsCount(1);
    // Sends processor output 0 to channel 1, leaving channel 0 dry with latency 0.
    value->map.SetOutputMap(0, 1);
    value->processor.latency = 32;
    holder = new CCustomPropertyItem(value);
    slot.SetProcessor(holder);
    holder->Release();
    slot.UpdateLatency();
    EXPECT_EQ(slot.GetChannelLatency(0), 0);
    EXPECT_EQ(slot.GetChannelLatency(1), 32);

    CTestStreams in(2, 8), out(2, 8), work(2, 8);
    in.FillRamp();
    const CProcessContext context = DSPTest::Context(&in, &out, 8);
    slot.SetChannelsCount(2);
    slot.Process(context, work.Streams());
    EXPECT_EQ(out[1][0], 11.0f);
    EXPECT_EQ(out[0][0], 1.0f); // the map routes; no mono spread over channel 0
}

TEST_F(HostedSlotFixture, BlockPastTheLimitOrNotFiniteIsSilenced)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        float poison;
        int32_t output;
        int32_t frame;
        bool kept;
    } const cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, false},
        {-std::numeric_limits<float>::quiet_NaN(), 1, 7, false},
        {inf, 0, 7, false},
        {-inf, 1, 0, false},
        {1.0e30f, 0, 3, false},
        {-70000.0f, 1, 3, false},
        {HostedOutputLimit, 0, 3, true},
        {-60000.0f, 1, 3, true},
        {denormal, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poison << " at output " << c.output << " frame " << c.frame);
        // A new processor for each case, so no state of the slot's previous one carries over.
        Hold(2, 2);
        CTestStreams in(2, 8), out(2, 8), work(2, 8);
        const CProcessContext context = DSPTest::Context(&in, &out, 8);
        value->processor.poison = c.poison;
        value->processor.poisonOutput = c.output;
        value->processor.poisonFrame = c.frame;
        ZMTest::CAllocationCounter counter;
        slot.Process(context, work.Streams());
        EXPECT_EQ(counter.GetCount(), 0);
        for (int32_t o = 0; o < 2; ++o) {
            const IAudioStream& s = *out.Streams().GetItem(o);
            // One bad sample silences both outputs, not just the one it is on.
            EXPECT_EQ(s.IsSilent(), !c.kept);
            // The input is zero, so a kept block reads 10 on output 0 and 20 on output 1, except
            // for the planted sample. A silenced block must have zeros in its buffers as well as
            // the silent mark.
            const float expected = o == c.output && c.kept ? c.poison : 10.0f * static_cast<float>(o + 1);
            EXPECT_EQ(s.GetConstBuffer()[c.frame], c.kept ? expected : 0.0f);
        }
        // The next clean block plays again.
        value->processor.poisonFrame = -1;
        slot.Process(context, work.Streams());
        EXPECT_EQ(out.Streams().GetItem(1)->GetConstBuffer()[0], 20.0f);
    }
}

TEST_F(HostedSlotFixture, PoisonPastTheBlocksFramesIsNotRead)
{
    Hold(1, 1);
    CTestStreams in(1, 8), out(1, 8), work(1, 8);
    // The block has 4 frames in a buffer of 8, so a scan over the whole buffer would meet this NaN
    // and silence good output.
    out[0][6] = std::numeric_limits<float>::quiet_NaN(); // left from an earlier, longer block
    const CProcessContext context = DSPTest::Context(&in, &out, 4);
    slot.Process(context, work.Streams());
    EXPECT_FALSE(out.Streams().GetItem(0)->IsSilent());
    EXPECT_EQ(out[0][0], 10.0f);
}

TEST_F(HostedSlotFixture, LatencyIsHeldWithinItsBounds)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, 0}, {INT32_MIN, 0}, {64, 64}, {HostedLatencyLimit, HostedLatencyLimit}, {INT32_MAX, HostedLatencyLimit}};
    Hold(1, 1);
    // The same processor stays in the slot, so this also shows that each UpdateLatency asks it
    // again. Both bounds are inclusive.
    for (const auto& [reported, expected] : cases) {
        value->processor.latency = reported;
        slot.UpdateLatency();
        EXPECT_EQ(slot.GetLatency(), expected) << reported;
        EXPECT_EQ(slot.GetChannelLatency(0), expected) << reported;
    }
}

TEST_F(HostedSlotFixture, SoundSourceCategories)
{
    Hold(0, 2, FilterCategoryInstrument);
    EXPECT_TRUE(slot.IsSoundSource());
    // The category and the input count both change between the two holds, so this pair does not
    // show which of them decides.
    Hold(2, 2, FilterCategoryEffect);
    EXPECT_FALSE(slot.IsSoundSource());
    slot.Clear();
    EXPECT_FALSE(slot.IsSet());
    EXPECT_FALSE(slot.IsSoundSource());
}
