// A plug-in that lies about itself or misbehaves (ZMTestHostile) cannot crash the host, make it read
// past memory, allocate without bound or hand the framework values outside their ranges.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Support/CountingNotify.h"

namespace {

using namespace Pellit::Audio;
using VSTHost::CVSTPluginAdapter;

// Open sets this same length as maxBlockSize, so no block in these tests is longer than the one
// the plug-in was configured for.
constexpr int32_t Frames = 64;

using ZMTest::CHostileModule;

// The plug-in opened and configured for blocks of Frames.
std::unique_ptr<CVSTPluginAdapter> Open()
{
    auto adapter = std::unique_ptr<CVSTPluginAdapter>(
        VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(CHostileModule::Name).c_str(), 0));
    // A refused plug-in gives a null adapter, which is returned as it is: the tests of refusals
    // compare the result with nullptr and then read the load error.
    if (adapter) {
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = Frames;
        adapter->GetProcessor()->SetProcessingConfig(48000.0, settings);
    }
    return adapter;
}

// One block of two channels in and out; input sample t is (t + 1) / 128.
struct CTwoChannelBlock
{
    // The context points at this object's own streams, so a copy would still refer to the
    // original; use each block where it was built.
    CTwoChannelBlock()
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t t = 0; t < Frames; ++t) {
                // Division by a power of two is exact in float, so the samples run from 1/128 to
                // 0.5 without rounding and dry output can be compared with ASSERT_EQ.
                in[c][t] = static_cast<float>(t + 1) / 128.0f;
                // No input sample has this value, so a channel that was never written fails the
                // comparison with the input.
                out[c][t] = -9.0f;
            }
        float* ip[2] = {in[0], in[1]};
        float* op[2] = {out[0], out[1]};
        ins.SetBuffers(ip, Frames);
        outs.SetBuffers(op, Frames);
        context.inputs = &ins;
        context.outputs = &outs;
        context.framesCount = Frames;
    }
    // Covers both output channels. The -9 fill is finite too, so a true result does not show that
    // the output was written.
    bool AllFinite() const
    {
        for (const auto& channel : out)
            for (float v : channel)
                if (!std::isfinite(v))
                    return false;
        return true;
    }
    float in[2][Frames] = {};
    float out[2][Frames] = {};
    DSP::CAudioStreams ins{2};
    DSP::CAudioStreams outs{2};
    DSP::CProcessContext context;
};

TEST(HostileVSTPlugin, AbsurdChannelCountsAreNeverCalledAndPassDry)
{
    struct Case
    {
        // Each direction is judged by itself for the hosted count, but one absurd count is enough
        // to stop the calls. INT32_MAX in and 1 out is hosted as 0 in and 1 out, and Process never
        // reaches the plug-in. Zero in both directions is legitimate and is still called.
        int32_t inputs, outputs;
        int32_t hostedInputs, hostedOutputs;
        bool called;
    } const cases[] = {
        {0, 0, 0, 0, true},
        {1, 1, 1, 1, true},
        {-1, -1, 0, 0, false},
        {10000, 10000, 0, 0, false},
        {INT32_MAX, 1, 0, 1, false},
        {1, INT32_MIN, 1, 0, false},
        {VSTHost::CVSTAudioProcessor::MaxChannels + 1, 1, 0, 1, false},
    };
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out");
        module.record->numInputs = c.inputs;
        module.record->numOutputs = c.outputs;
        // The counts are written into the record first, because the adapter takes its
        // configuration from them while it loads.
        auto adapter = Open();
        ASSERT_NE(adapter, nullptr);
        const DSP::IProcessInfo& io = *adapter->GetProcessor()->GetIOConfigurations();
        EXPECT_EQ(io.GetInputs().GetCount(), c.hostedInputs);
        EXPECT_EQ(io.GetOutputs().GetCount(), c.hostedOutputs);
        CTwoChannelBlock block;
        // The log keeps counting from case to case, so only the difference over this one block is
        // compared.
        const int32_t before = module.Log()->processCalls;
        adapter->GetProcessor()->Process(block.context);
        EXPECT_EQ(module.Log()->processCalls - before, c.called ? 1 : 0);
        // An uncalled plug-in has to leave the input in the first output channel, sample for
        // sample.
        if (!c.called) {
            for (int32_t t = 0; t < Frames; ++t)
                ASSERT_EQ(block.out[0][t], block.in[0][t]) << t;
        }
        EXPECT_TRUE(block.AllFinite());
    }
}

TEST(HostileVSTPlugin, ParameterProgramAndLatencyAnnouncementsAreBounded)
{
    constexpr int32_t maxParams = VSTHost::CVSTHostParamsAdapter::MaxParams;
    struct Case
    {
        // The value in announced serves as both program count and initial delay. Parameters have a
        // column of their own because too many of them refuse the plug-in, while programs and
        // latency are cut to their limits: INT32_MAX becomes MaxPrograms and HostedLatencyLimit.
        // Negative announcements count as 0.
        int32_t announcedParams, announced;
        int32_t params, programs, latency;
    } const cases[] = {
        {-7, -7, 0, 0, 0},
        {INT32_MIN, INT32_MIN, 0, 0, 0},
        {3, 3, 3, 3, 3},
        {maxParams, INT32_MAX, maxParams, CVSTPluginAdapter::MaxPrograms, DSP::HostedLatencyLimit},
    };
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        module.record->numParams = c.announcedParams;
        module.record->numPrograms = c.announced;
        module.record->initialDelay = c.announced;
        auto adapter = Open();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetCount(), c.params);
        EXPECT_EQ(adapter->GetPresets()->GetCount(), c.programs);
        EXPECT_EQ(adapter->GetProcessor()->GetLatency(), c.latency);
        // The index equal to the count is the first one past the end. For the negative
        // announcements this is GetItem(0) on an empty list.
        EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetItem(c.params), nullptr);
        CTwoChannelBlock block;
        adapter->GetProcessor()->Process(block.context);
        EXPECT_TRUE(block.AllFinite());
    }
    // More parameters than the host takes: refused, the plug-in closed.
    for (const int32_t announced : {maxParams + 1, INT32_MAX}) {
        // maxParams itself loaded in the table above, so maxParams + 1 fixes the exact edge of the
        // refusal.
        module.record->numParams = announced;
        module.record->numPrograms = 2;
        // Read before the attempt, since a refused plug-in has already been opened and must
        // receive its close exactly once.
        const int32_t closes = module.Log()->closes;
        EXPECT_EQ(Open(), nullptr) << announced;
        // The limit stands in this text as a literal while the loop works with maxParams, so the
        // two have to be changed together.
        EXPECT_EQ(std::string(VSTHost::GetLastVSTLoadError()), "the plug-in announces " + std::to_string(announced) +
                                                                   " parameters, more than the 16384 the host takes");
        EXPECT_EQ(module.Log()->closes, closes + 1);
    }
}

TEST(HostileVSTPlugin, ParameterValuesReachTheFrameNormalised)
{
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison and so needs an answer of its own, here 0. Everything
    // else goes to the nearer end of 0 to 1: -3 gives 0, 7 gives 1. The 0.25 is exact in float and
    // double, so it must come through unchanged.
    const std::pair<float, double> cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0},
                                              {inf, 1.0},
                                              {-inf, 0.0},
                                              {-3.0f, 0.0},
                                              {7.0f, 1.0},
                                              {0.25f, 0.25}};
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    auto adapter = Open();
    ASSERT_NE(adapter, nullptr);
    // Switched on after Open, so loading itself runs with the plug-in's ordinary answers.
    module.record->answerParameter = true;
    const Plugin::IProcessorParam& param = *adapter->GetProcessor()->GetParams()->GetItem(0);
    for (const auto& [answer, expected] : cases) {
        module.record->parameterAnswer = answer;
        // The same parameter object is asked in every case, so GetValue has to follow the
        // plug-in's current answer and not a value kept from loading.
        EXPECT_EQ(param.GetValue(), expected) << answer;
    }
}

TEST(HostileVSTPlugin, NamesWithoutTerminatorAreCutAtTheBufferAndOverrunsRefuseThePlugin)
{
    constexpr auto capacity = static_cast<int32_t>(VSTHost::CPluginTexts::Capacity);
    // A text may fill the buffer to its last byte without a terminator and still load; one byte
    // more counts as an overrun and refuses the plug-in.
    const std::pair<int32_t, bool> cases[] = {
        {8, true}, {64, true}, {1000, true}, {capacity, true}, {capacity + 1, false}, {capacity + 900, false}};
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    for (const auto& [written, loads] : cases) {
        SCOPED_TRACE(written);
        module.record->nameLength = written;
        auto adapter = Open();
        if (!loads) {
            EXPECT_EQ(adapter, nullptr);
            EXPECT_STREQ(VSTHost::GetLastVSTLoadError(), "the plug-in wrote past the text buffer");
            continue;
        }
        ASSERT_NE(adapter, nullptr);
        const Pellit::DataModel::Objects::IConstParamInfo& info =
            adapter->GetProcessor()->GetParams()->GetItem(0)->GetInfo();
        // Nothing of the text may be lost or added: 64 written characters come back as 64 times
        // 'N', and at full capacity the end of the buffer takes the place of the terminator.
        EXPECT_EQ(std::string(info.GetName()), std::string(static_cast<size_t>(written), 'N'));
        EXPECT_EQ(std::string(info.GetUnit()), std::string(static_cast<size_t>(written), 'N'));
    }
    // A pin label past its record (of 128 bytes).
    module.record->nameLength = 0;
    // The names are back at length 0, so the label is the only overrun left that can cause the
    // refusal.
    module.record->pinLabelLength = 200;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_STREQ(VSTHost::GetLastVSTLoadError(), "the plug-in wrote past the text buffer");
}

TEST(HostileVSTPlugin, ADisplayTextOverrunAfterLoadingStopsEveryCallIntoThePlugin)
{
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    module.record->numInputs = 2;
    module.record->numOutputs = 2;
    auto adapter = Open();
    ASSERT_NE(adapter, nullptr);
    // Taken after Open, so calls made while loading do not count.
    const int32_t processedBefore = module.Log()->processCalls;
    // Set only now, because the adapter has to load normally first; the overrun then happens at
    // the first request for a display text.
    module.record->displayLength = static_cast<int32_t>(VSTHost::CPluginTexts::Capacity) + 10;
    Plugin::IProcessorParam& param = *adapter->GetProcessor()->GetParams()->GetItem(0);
    char* text = nullptr;
    param.GetInfo().GetValueToText()->ValueToText(param.GetValue(), &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "0.50"); // the host's own text in place of the plug-in's
    // ValueToText hands over an array that the caller has to free with delete[].
    delete[] text;
    EXPECT_TRUE(adapter->HasWrittenPastText());
    CTwoChannelBlock block;
    adapter->GetProcessor()->Process(block.context);
    // From the overrun on, the block is passed dry and the call counter stands still.
    EXPECT_EQ(module.Log()->processCalls, processedBefore);
    for (int32_t t = 0; t < Frames; ++t)
        ASSERT_EQ(block.out[0][t], block.in[0][t]) << t;
    // The program name is empty as well, since asking for it would be another call into the
    // plug-in.
    EXPECT_STREQ(adapter->GetPresets()->GetItem(0)->GetName(), "");
}

TEST(HostileVSTPlugin, AChunkOfAnAbsurdSizeOrWithoutDataFailsTheSaveWithoutReadingIt)
{
    struct Case
    {
        // Size and pointer are judged together. Size 0 with a null pointer is a valid empty chunk,
        // 12 bytes without data are not. Negative sizes and sizes from 1 << 29 up fail even though
        // the pointer is set, so the size has to be refused before any byte is copied.
        intptr_t size;
        bool null;
        bool saved;
        uint32_t written;
    } const cases[] = {
        {12, false, true, 12},         {0, true, true, 0},
        {12, true, false, 0},          {-1, false, false, 0},
        {INTPTR_MIN, false, false, 0}, {intptr_t{1} << 29, false, false, 0},
        {INTPTR_MAX, false, false, 0},
    };
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    auto adapter = Open();
    ASSERT_NE(adapter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.null ? " null" : ""));
        module.record->chunkSize = c.size;
        module.record->nullChunk = c.null;
        Pellit::Serialization::CMemDataObject data;
        EXPECT_EQ(adapter->Serialize(data), c.saved);
        void* chunk = nullptr;
        // A value that no case expects, so ReadData must really have set the size.
        uint32_t size = 99;
        // The entry exists after a failed save too, with length 0, so a reader finds an empty
        // chunk and not a missing one.
        ASSERT_TRUE(data.ReadData("chunk", &chunk, &size));
        EXPECT_EQ(size, c.written);
        Pellit::Serialization::ReleaseData(chunk);
    }
}

TEST(HostileVSTPlugin, HostCallsWithBadIndexesAndOpcodesAreAnsweredHarmlessly)
{
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    module.record->badCallbacks = true;
    auto adapter = Open();
    ASSERT_NE(adapter, nullptr);
    ZMTest::CCountingNotify changed;
    Plugin::IProcessorParam& param = *adapter->GetProcessor()->GetParams()->GetItem(0);
    param.GetValueChangedEventProvider().AddNotify(changed);
    CTwoChannelBlock block;
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(module.record->callbacksAnswered, 5); // every unknown opcode answers 0
    EXPECT_EQ(changed.count, 0);                    // no report reached the one real parameter
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_TRUE(block.AllFinite());
    // The notification object is declared after the adapter and is therefore destroyed first, so
    // it has to be unregistered while both still exist.
    param.GetValueChangedEventProvider().RemoveNotify(&changed);
}

TEST(HostileVSTPlugin, ATeardownWhileThePluginCallsFromAnotherThreadServesItsCallsUntilItCloses)
{
    const char* const name = "ZMTestCallingThread";
    // This extra handle keeps the library loaded between the rounds, so the log stays valid and
    // keeps counting after each adapter is gone. It is closed only after the last read of the log.
    void* held = dlopen(ZMTest::TestPluginPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr);
    ZMTestVSTLog* log = ZMTest::TestPluginLog(name);
    ASSERT_NE(log, nullptr);
    *log = ZMTestVSTLog{};
    for (int round = 0; round < 20; ++round) {
        auto adapter = std::unique_ptr<CVSTPluginAdapter>(
            VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(name).c_str(), 0));
        ASSERT_NE(adapter, nullptr);
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = Frames;
        // This rate differs from the 44100 expected at the end, so the rate seen by the thread
        // tells whether the host was still serving the effect.
        adapter->GetProcessor()->SetProcessingConfig(48000.0, settings);
        ASSERT_NE(adapter->GetEditor(), nullptr);
        // The plug-in's thread writes this counter while the test reads it, hence the atomic
        // loads. The wait ends after three more rounds or after about five seconds.
        const int32_t before = __atomic_load_n(&log->threadRoundsAt48000, __ATOMIC_RELAXED);
        for (int wait = 0; wait < 5000 && __atomic_load_n(&log->threadRoundsAt48000, __ATOMIC_RELAXED) < before + 3;
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The adapter is destroyed while the plug-in's thread is still calling the host.
        adapter.reset();
    }
    EXPECT_EQ(log->closes, 20);
    // Three rounds in each of the 20 passes make 60. A wait that ran out of time is not reported
    // in the loop but shows here.
    EXPECT_GE(log->threadRoundsAt48000, 60);
    // The thread's last round ran inside effClose, when the host no longer served the effect.
    EXPECT_EQ(log->threadLastRate, 44100);
    dlclose(held);
}

} // namespace
