// A plug-in that lies about itself or misbehaves (ZMTestHostile) cannot crash the host, make it read
// past memory, allocate without bound or hand the framework values outside their ranges.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pellit::Audio;
using VSTHost::CVSTPluginAdapter;

constexpr int32_t Frames = 64;

using ZMTest::CHostileModule;

// The plug-in opened and configured for blocks of Frames.
std::unique_ptr<CVSTPluginAdapter> Open()
{
    auto adapter = std::unique_ptr<CVSTPluginAdapter>(
        VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(CHostileModule::Name).c_str(), 0));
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
    CTwoChannelBlock()
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t t = 0; t < Frames; ++t) {
                in[c][t] = static_cast<float>(t + 1) / 128.0f;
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
        auto adapter = Open();
        ASSERT_NE(adapter, nullptr);
        const DSP::IProcessInfo& io = *adapter->GetProcessor()->GetIOConfigurations();
        EXPECT_EQ(io.GetInputs().GetCount(), c.hostedInputs);
        EXPECT_EQ(io.GetOutputs().GetCount(), c.hostedOutputs);
        CTwoChannelBlock block;
        const int32_t before = module.Log()->processCalls;
        adapter->GetProcessor()->Process(block.context);
        EXPECT_EQ(module.Log()->processCalls - before, c.called ? 1 : 0);
        if (!c.called) {
            for (int32_t t = 0; t < Frames; ++t)
                ASSERT_EQ(block.out[0][t], block.in[0][t]) << t;
        }
        EXPECT_TRUE(block.AllFinite());
    }
}

TEST(HostileVSTPlugin, ParameterProgramAndLatencyAnnouncementsAreBounded)
{
    struct Case
    {
        int32_t announced;
        int32_t params, programs, latency;
    } const cases[] = {
        {-7, 0, 0, 0},
        {INT32_MIN, 0, 0, 0},
        {3, 3, 3, 3},
        {INT32_MAX, VSTHost::CVSTHostParamsAdapter::MaxParams, CVSTPluginAdapter::MaxPrograms, DSP::HostedLatencyLimit},
    };
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        module.record->numParams = c.announced;
        module.record->numPrograms = c.announced;
        module.record->initialDelay = c.announced;
        auto adapter = Open();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetCount(), c.params);
        EXPECT_EQ(adapter->GetPresets()->GetCount(), c.programs);
        EXPECT_EQ(adapter->GetProcessor()->GetLatency(), c.latency);
        EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetItem(c.params), nullptr);
        CTwoChannelBlock block;
        adapter->GetProcessor()->Process(block.context);
        EXPECT_TRUE(block.AllFinite());
    }
}

TEST(HostileVSTPlugin, ParameterValuesReachTheFrameNormalised)
{
    const float inf = std::numeric_limits<float>::infinity();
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
    module.record->answerParameter = true;
    const Plugin::IProcessorParam& param = *adapter->GetProcessor()->GetParams()->GetItem(0);
    for (const auto& [answer, expected] : cases) {
        module.record->parameterAnswer = answer;
        EXPECT_EQ(param.GetValue(), expected) << answer;
    }
}

TEST(HostileVSTPlugin, NamesWithoutTerminatorAreCutWithinTheHostsBuffer)
{
    const std::pair<int32_t, size_t> cases[] = {{8, 8}, {64, 64}, {256, 255}};
    CHostileModule module;
    ASSERT_NE(module.record, nullptr);
    for (const auto& [written, kept] : cases) {
        module.record->nameLength = written;
        auto adapter = Open();
        ASSERT_NE(adapter, nullptr);
        const Pellit::DataModel::Objects::IConstParamInfo& info =
            adapter->GetProcessor()->GetParams()->GetItem(0)->GetInfo();
        EXPECT_EQ(std::string(info.GetName()), std::string(kept, 'N')) << written;
        EXPECT_EQ(std::string(info.GetUnit()), std::string(kept, 'N')) << written;
    }
}

TEST(HostileVSTPlugin, AChunkOfAnAbsurdSizeOrWithoutDataFailsTheSaveWithoutReadingIt)
{
    struct Case
    {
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
        uint32_t size = 99;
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
    struct CCount : Pellit::Core::INotify
    {
        void Notify() override { ++n; }
        int n = 0;
    } changed;
    Plugin::IProcessorParam& param = *adapter->GetProcessor()->GetParams()->GetItem(0);
    param.GetValueChangedEventProvider().AddNotify(changed);
    CTwoChannelBlock block;
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(module.record->callbacksAnswered, 5); // every unknown opcode answers 0
    EXPECT_EQ(changed.n, 0);                        // no report reached the one real parameter
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_TRUE(block.AllFinite());
    param.GetValueChangedEventProvider().RemoveNotify(&changed);
}

} // namespace
