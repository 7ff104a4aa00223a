#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/AllocationCounter.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>
#include "Support/CountingNotify.h"

namespace {

using namespace Pellit::Audio;
using VSTHost::CreateVSTPluginAdapter;
using VSTHost::CVSTPluginAdapter;
using ZMTest::TestPluginLog;
using ZMTest::TestPluginPath;

std::unique_ptr<CVSTPluginAdapter> Open(const char* name, int32_t id = 0)
{
    return std::unique_ptr<CVSTPluginAdapter>(CreateVSTPluginAdapter(TestPluginPath(name).c_str(), id));
}

void Configure(Plugin::IAudioProcessor& processor, int32_t block, int32_t in = -1, int32_t out = -1,
               double rate = 48000.0)
{
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = block;
    settings.inputsCount = in;
    settings.outputsCount = out;
    processor.SetProcessingConfig(rate, settings);
}

// Runs one block of mono (or wider) buffers through a processor.
struct CBlock
{
    CBlock(int32_t channelsIn, int32_t channelsOut, int32_t frames)
        : in(static_cast<size_t>(channelsIn), std::vector<float>(static_cast<size_t>(frames))),
          out(static_cast<size_t>(channelsOut), std::vector<float>(static_cast<size_t>(frames), -9.0f)),
          inStreams(channelsIn),
          outStreams(channelsOut),
          frames(frames)
    {
        std::vector<float*> ip, op;
        for (auto& v : in)
            ip.push_back(v.data());
        for (auto& v : out)
            op.push_back(v.data());
        inStreams.SetBuffers(ip.data(), frames);
        outStreams.SetBuffers(op.data(), frames);
        context.inputs = &inStreams;
        context.outputs = &outStreams;
        context.framesCount = frames;
    }
    std::vector<std::vector<float>> in, out;
    DSP::CAudioStreams inStreams, outStreams;
    int32_t frames;
    DSP::CProcessContext context;
};

TEST(VSTModule, LoadsThroughEitherEntryAndRefusesBrokenModulesWithAReason)
{
    auto both = Open("ZMTestGain");
    ASSERT_NE(both, nullptr);
    EXPECT_STREQ(VSTHost::GetLastVSTLoadError(), "");
    auto mainOnly = Open("ZMTestMainOnly");
    EXPECT_NE(mainOnly, nullptr);
    struct Case
    {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {TestPluginPath("ZMTestNoEntry"), "neither \"VSTPluginMain\" nor \"main\""},
        {TestPluginPath("ZMTestBadMagic"), "bad magic"},
        {TestPluginPath("ZMTestMissing"), "cannot load the module"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateVSTPluginAdapter(c.path.c_str(), 0), nullptr) << c.path;
        EXPECT_NE(std::strstr(VSTHost::GetLastVSTLoadError(), c.reason), nullptr) << VSTHost::GetLastVSTLoadError();
        EXPECT_TRUE(VSTHost::ListVSTPlugins(c.path.c_str()).empty());
    }
    // A refused module is unloaded again.
    EXPECT_EQ(TestPluginLog("ZMTestBadMagic"), nullptr);
}

TEST(VSTModule, EntrySeesTheRequestedIDAndListingSeesNone)
{
    auto adapter = Open("ZMTestGain", 5);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(TestPluginLog("ZMTestGain")->currentIdAtEntry, 5);
    EXPECT_EQ(VSTHost::GetCurrentShellPluginID(), 0);
    const auto list = VSTHost::ListVSTPlugins(TestPluginPath("ZMTestDelay").c_str());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 0);
    EXPECT_STREQ(list[0].name.c_str(), "ZMTestDelay");
}

TEST(VSTModule, ShellListsItsSubPluginsInOrderAndOpensTheRequestedOne)
{
    const auto list = VSTHost::ListVSTPlugins(TestPluginPath("ZMTestShell").c_str());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 0x100);
    EXPECT_STREQ(list[0].name.c_str(), "Sub A");
    EXPECT_EQ(list[1].id, 0x200);
    EXPECT_STREQ(list[1].name.c_str(), "Sub B");
    auto sub = Open("ZMTestShell", 0x200);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetUniqueID(), 0x200);
}

TEST(VSTModule, AdapterDescribesThePluginAndClosesItOnDestruction)
{
    auto adapter = Open("ZMTestSynth");
    ASSERT_NE(adapter, nullptr);
    const DSP::IConstFilterProductInfo& info = adapter->GetProductInfo();
    EXPECT_STREQ(info.GetName(), "ZM Test");
    EXPECT_STREQ(info.GetMaker(), "ZM Tests");
    EXPECT_STREQ(info.GetComment(), "ZM Tests");
    EXPECT_STREQ(info.GetShortName(), "ZM Test Product");
    // An instrument is an instrument whatever category it answers.
    EXPECT_EQ(info.GetCategory(), 10);
    Plugin::IPresets* presets = adapter->GetPresets();
    ASSERT_EQ(presets->GetCount(), 2);
    EXPECT_STREQ(presets->GetItem(1)->GetName(), "Prog B");
    presets->GetItem(1)->Load();
    EXPECT_EQ(adapter->GetEffect()->dispatcher(adapter->GetEffect(), effGetProgram, 0, 0, nullptr, 0.0f), 1);
    ZMTestVSTLog* log = TestPluginLog("ZMTestSynth");
    EXPECT_EQ(log->opens, 1);
    const DSP::IProcessInfo* io = adapter->GetProcessor()->GetIOConfigurations();
    EXPECT_EQ(io->GetInputs().GetCount(), 0);
    ASSERT_EQ(io->GetOutputs().GetCount(), 1);
    EXPECT_STREQ(io->GetOutputs().GetItem(0)->GetName(), "Out 1");
    adapter.reset();
    EXPECT_EQ(TestPluginLog("ZMTestSynth"), nullptr);
    EXPECT_EQ(VSTHost::MapVSTCategory(kPlugCategRoomFx), 7);
    EXPECT_EQ(VSTHost::MapVSTCategory(kPlugCategShell), 14);
    EXPECT_EQ(VSTHost::MapVSTCategory(kPlugCategUnknown), 13);
}

TEST(VSTHostCallback, AnswersAsTheHostWithAndWithoutAnOwner)
{
    char text[80];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(VSTHost::VSTHostCallback(nullptr, audioMasterGetVendorString, 0, 0, text, 0.0f), 0);
    EXPECT_STREQ(text, "Quillfen Audio");
    VSTHost::VSTHostCallback(nullptr, audioMasterGetProductString, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "Quillfen's VST Host");
    struct Case
    {
        VstInt32 opcode;
        const char* text;
        VstIntPtr unowned;
    };
    const Case cases[] = {
        {audioMasterVersion, nullptr, 2400},
        {audioMasterGetVendorVersion, nullptr, 1000},
        {audioMasterGetLanguage, nullptr, 1},
        {audioMasterGetSampleRate, nullptr, 44100},
        {audioMasterGetBlockSize, nullptr, 512},
        {audioMasterGetTime, nullptr, 0},
        {audioMasterCanDo, "sizeWindow", 1},
        {audioMasterCanDo, "SizeWindow", 0},
        {audioMasterCanDo, "sendVstTimeInfo", 1},
        {audioMasterCanDo, nullptr, 0},
        {audioMasterSizeWindow, nullptr, 1},
        {audioMasterIdle, nullptr, 0},
        {47, nullptr, 0},
        {audioMasterCurrentId, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VSTHost::VSTHostCallback(nullptr, c.opcode, 0, 0, const_cast<char*>(c.text), 0.0f), c.unowned)
            << c.opcode << (c.text ? c.text : "");
    auto adapter = Open("ZMTestGain");
    AEffect* effect = adapter->GetEffect();
    EXPECT_EQ(VSTHost::VSTHostCallback(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 1024);
    Configure(*adapter->GetProcessor(), 256, -1, -1, 22050.5);
    EXPECT_EQ(VSTHost::VSTHostCallback(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 22050);
    EXPECT_EQ(VSTHost::VSTHostCallback(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 256);
    // An effect whose owner field points elsewhere is served as unowned.
    AEffect stranger = *effect;
    stranger.resvd1 = reinterpret_cast<VstIntPtr>(&stranger);
    EXPECT_EQ(VSTHost::VSTHostCallback(&stranger, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 512);
}

TEST(VSTParameters, EditsAndReportsTakeOneRoad)
{
    auto adapter = Open("ZMTestGain");
    Plugin::IProcessorParams& params = *adapter->GetProcessor()->GetParams();
    ASSERT_EQ(params.GetCount(), 1);
    Plugin::IProcessorParam& gain = *params.GetItem(0);
    EXPECT_STREQ(gain.GetInfo().GetName(), "Gain");
    EXPECT_STREQ(gain.GetInfo().GetUnit(), "x2");
    EXPECT_EQ(gain.GetInfo().GetMax(), 1.0);
    ZMTest::CCountingNotify changed, captured, released;
    gain.GetValueChangedEventProvider().AddNotify(changed);
    gain.GetCaptureEventProvider().AddNotify(captured);
    gain.GetReleaseEventProvider().AddNotify(released);
    gain.SetValue(0.5 + 1e-12);
    EXPECT_EQ(changed.count, 0);
    gain.SetValue(0.25);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(gain.GetValue(), 0.25);
    gain.Release();
    EXPECT_EQ(released.count, 0);
    gain.Capture();
    gain.Capture();
    EXPECT_EQ(captured.count, 1);
    EXPECT_TRUE(gain.IsCaptured());
    gain.Release();
    EXPECT_EQ(released.count, 1);
    // The plug-in's own reports, and indexes outside the parameters ignored.
    VSTHost::VSTHostCallback(adapter->GetEffect(), audioMasterAutomate, 0, 0, nullptr, 0.3f);
    VSTHost::VSTHostCallback(adapter->GetEffect(), audioMasterAutomate, 1, 0, nullptr, 0.3f);
    VSTHost::VSTHostCallback(adapter->GetEffect(), audioMasterAutomate, -1, 0, nullptr, 0.3f);
    EXPECT_EQ(changed.count, 2);
    char* text = nullptr;
    gain.GetInfo().GetValueToText()->ValueToText(0.25, &text);
    EXPECT_STREQ(text, "0.500");
    delete[] text;
    gain.GetInfo().GetValueToText()->ValueToText(0.75, &text);
    EXPECT_STREQ(text, "0.75");
    delete[] text;
    gain.GetValueChangedEventProvider().RemoveNotify(&changed);
    gain.GetCaptureEventProvider().RemoveNotify(&captured);
    gain.GetReleaseEventProvider().RemoveNotify(&released);
}

TEST(VSTProcessor, GainPluginProcessesInPlaceOfTheBlockWithoutAllocating)
{
    auto adapter = Open("ZMTestGain");
    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    adapter->GetProcessor()->SetParamValue(0, 0.75);
    Configure(p, 64);
    ZMTestVSTLog* log = TestPluginLog("ZMTestGain");
    EXPECT_EQ(log->sampleRate, 48000.0f);
    EXPECT_EQ(log->blockSize, 64);
    EXPECT_EQ(log->mainsOn, 1);
    EXPECT_EQ(log->arrangementType, kSpeakerArrMono);
    CBlock block(1, 1, 64);
    for (int32_t t = 0; t < 64; ++t)
        block.in[0][static_cast<size_t>(t)] = static_cast<float>(t);
    ZMTest::CAllocationCounter counter;
    p.Process(block.context);
    EXPECT_EQ(counter.GetCount(), 0);
    for (int32_t t = 0; t < 64; ++t)
        ASSERT_EQ(block.out[0][static_cast<size_t>(t)], 1.5f * static_cast<float>(t));
    EXPECT_EQ(log->processedBeforeMains, 0);
}

TEST(VSTProcessor, NothingReachesThePluginBeforeItIsConfigured)
{
    auto adapter = Open("ZMTestGain");
    CBlock block(1, 1, 16);
    block.in[0].assign(16, 0.5f);
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(TestPluginLog("ZMTestGain")->processCalls, 0);
    EXPECT_EQ(block.out[0][3], 0.5f);
}

TEST(VSTProcessor, LongBlocksAreCutToTheAnnouncedSize)
{
    struct Case
    {
        int32_t block, frames, calls, largest;
    };
    const Case cases[] = {{0, 2500, 3, 1024}, {512, 512, 1, 512}, {256, 600, 3, 256}};
    for (const Case& c : cases) {
        auto adapter = Open("ZMTestGain");
        Configure(*adapter->GetProcessor(), c.block);
        CBlock block(1, 1, c.frames);
        for (int32_t t = 0; t < c.frames; ++t)
            block.in[0][static_cast<size_t>(t)] = static_cast<float>(t);
        adapter->GetProcessor()->Process(block.context);
        ZMTestVSTLog* log = TestPluginLog("ZMTestGain");
        EXPECT_EQ(log->processCalls, c.calls) << c.block;
        EXPECT_EQ(log->maxFrames, c.largest) << c.block;
        EXPECT_EQ(block.out[0][static_cast<size_t>(c.frames - 1)], static_cast<float>(c.frames - 1)) << c.block;
    }
}

TEST(VSTProcessor, MonoBandFeedsBothInputsOfAStereoPluginAndStridedOutputsAreFilled)
{
    auto adapter = Open("ZMTestStereoGain");
    Configure(*adapter->GetProcessor(), 32, 2, 2);
    EXPECT_EQ(TestPluginLog("ZMTestStereoGain")->arrangementType, kSpeakerArrStereo);
    std::vector<float> in(32, 0.25f);
    std::vector<float> interleaved(64, -1.0f);
    float* inputs[1] = {in.data()};
    DSP::CAudioStreams inStreams(1);
    inStreams.SetBuffers(inputs, 32);
    DSP::CAudioStream left(interleaved.data(), 64, 0, 2, false);
    DSP::CAudioStream right(interleaved.data(), 64, 1, 2, false);
    DSP::CAudioStream items[2] = {left, right};
    DSP::CAudioStreams outStreams(2, items, false);
    DSP::CProcessContext context;
    context.inputs = &inStreams;
    context.outputs = &outStreams;
    context.framesCount = 32;
    adapter->GetProcessor()->Process(context);
    for (float v : interleaved)
        ASSERT_EQ(v, 0.25f);
}

TEST(VSTProcessor, BypassDelaysTheDrySignalByTheLatencyOrLeavesItToThePlugin)
{
    auto delay = Open("ZMTestDelay");
    Plugin::IAudioProcessor& p = *delay->GetProcessor();
    Configure(p, 256);
    EXPECT_EQ(p.GetLatency(), 100);
    EXPECT_EQ(p.GetTailLength(), 300);
    p.SetBypass(true);
    CBlock block(1, 1, 256);
    block.in[0][0] = 1.0f;
    p.Process(block.context);
    EXPECT_EQ(TestPluginLog("ZMTestDelay")->processCalls, 0);
    EXPECT_EQ(TestPluginLog("ZMTestDelay")->bypassSent, -1);
    for (int32_t t = 0; t < 256; ++t)
        ASSERT_EQ(block.out[0][static_cast<size_t>(t)], t == 100 ? 1.0f : 0.0f) << t;
    auto self = Open("ZMTestStereoGain");
    Configure(*self->GetProcessor(), 64);
    self->GetProcessor()->SetBypass(true);
    CBlock two(2, 2, 64);
    self->GetProcessor()->Process(two.context);
    EXPECT_EQ(TestPluginLog("ZMTestStereoGain")->bypassSent, 1);
    EXPECT_EQ(TestPluginLog("ZMTestStereoGain")->processCalls, 1);
    EXPECT_TRUE(self->GetProcessor()->IsBypassed());
}

TEST(VSTProcessor, SpeakerRecordsGrowPastEightChannels)
{
    EXPECT_EQ(VSTHost::SpeakerArrangementSize(6), 904u);
    EXPECT_EQ(VSTHost::SpeakerArrangementSize(10), 1128u);
    EXPECT_EQ(VSTHost::SpeakerArrangementTypeFor(6), kSpeakerArrUserDefined);
    EXPECT_EQ(VSTHost::SpeakerArrangementTypeFor(0), kSpeakerArrEmpty);
}

// Events whose time and data come from the test.
class CEvents : public Pellit::Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    explicit CEvents(int32_t n) : events(static_cast<size_t>(n))
    {
        for (int32_t i = 0; i < n; ++i) {
            events[static_cast<size_t>(i)].data[0] = 0x90;
            events[static_cast<size_t>(i)].data[1] = static_cast<uint8_t>(i & 0x7F);
            events[static_cast<size_t>(i)].data[2] = 100;
            events[static_cast<size_t>(i)].time = 3.7;
        }
    }
    int32_t GetCount() const override { return static_cast<int32_t>(events.size()); }
    const MIDI::IConstMIDIEvent* GetItem(int32_t i) const override { return &events[static_cast<size_t>(i)]; }
    std::vector<MIDI::CMIDIEvent> events;
};

TEST(VSTProcessor, MIDIReachesThePluginCappedAndItsEchoReachesTheBlockTarget)
{
    auto synth = Open("ZMTestSynth");
    Plugin::IAudioProcessor& p = *synth->GetProcessor();
    Configure(p, 64);
    CEvents many(3000);
    many.events[0].size = 2;
    MIDI::CBufferMIDITarget target(4096);
    CBlock block(0, 1, 64);
    block.context.inputs = nullptr;
    block.context.midiInput = &many;
    block.context.midiOutput = &target;
    ZMTest::CAllocationCounter counter;
    p.Process(block.context);
    EXPECT_EQ(counter.GetCount(), 0);
    ZMTestVSTLog* log = TestPluginLog("ZMTestSynth");
    EXPECT_EQ(log->eventsReceived, 2048);
    EXPECT_EQ(log->firstEventByteSize, 2);
    EXPECT_EQ(log->firstEventDelta, 3);
    // The note sounds; the plug-in echoes (its first 64) events while processing.
    EXPECT_EQ(block.out[0][10], 0.25f);
    EXPECT_EQ(target.GetStoredCount(), 64);
    // Sent between blocks: kept, then handed to the next block's target in the order sent.
    MIDI::CBufferMIDITarget next(16);
    VstMidiEvent a{}, b{};
    a.type = b.type = kVstMidiType;
    a.midiData[0] = static_cast<char>(0xB0);
    b.midiData[0] = static_cast<char>(0xB1);
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } sent{2, 0, {reinterpret_cast<VstEvent*>(&a), reinterpret_cast<VstEvent*>(&b)}};
    EXPECT_EQ(VSTHost::VSTHostCallback(synth->GetEffect(), audioMasterProcessEvents, 0, 0, &sent, 0.0f), 1);
    block.context.midiInput = nullptr;
    block.context.midiOutput = &next;
    p.Process(block.context);
    ASSERT_EQ(next.GetStoredCount(), 2);
    EXPECT_EQ(next.GetEvents().GetItem(0)->GetData()[0], 0xB0);
    EXPECT_EQ(next.GetEvents().GetItem(1)->GetData()[0], 0xB1);
}

// A transport of chosen tempo and time signature.
class CTransport : public DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    int GetTimeSigNumerator() const override { return num; }
    int GetTimeSigDenominator() const override { return den; }
    bool IsPlaying() const override { return true; }
    bool IsCycleActive() const override { return cycle; }
    bool IsRecording() const override { return false; }
    int64_t GetSamplePosition() const override { return 1000; }
    double GetTimeInSeconds() const override { return 0.0; }
    double GetQuarterNotePosition() const override { return 2.0; }
    double GetBarStartPosition() const override { return 0.0; }
    double GetCycleStart() const override { return 0.0; }
    double GetCycleEnd() const override { return 16.0; }
    int GetSMPTEFrameRate() const override { return smpteRate; }
    double GetSMPTEOffset() const override { return 1.5; }
    bool cycle = false;
    int smpteRate = 0;
    double tempo = 0.0;
    int num = 0;
    int den = 0;
};

TEST(VSTProcessor, TimeInfoFillsTheGapsOfTheTransport)
{
    auto adapter = Open("ZMTestGain");
    Configure(*adapter->GetProcessor(), 32);
    CTransport transport;
    CBlock block(1, 1, 32);
    block.context.transportInfo = &transport;
    adapter->GetProcessor()->Process(block.context);
    ZMTestVSTLog* log = TestPluginLog("ZMTestGain");
    EXPECT_EQ(log->hostTempo, 100.0);
    EXPECT_EQ(log->hostTimeSigNumerator, 4);
    EXPECT_EQ(log->hostTimeFlags & kVstTempoValid, 0);
    EXPECT_EQ(log->hostTimeFlags & kVstTimeSigValid, 0);
    EXPECT_NE(log->hostTimeFlags & kVstTransportPlaying, 0);
    EXPECT_NE(log->hostTimeFlags & kVstTransportChanged, 0);
    EXPECT_NE(log->hostTimeFlags & kVstNanosValid, 0);
    transport.tempo = 120.0;
    transport.num = 3;
    transport.den = 4;
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(log->hostTempo, 120.0);
    EXPECT_EQ(log->hostTimeSigNumerator, 3);
    EXPECT_NE(log->hostTimeFlags & kVstTimeSigValid, 0);
    EXPECT_EQ(log->hostTimeFlags & kVstTransportChanged, 0);
    EXPECT_EQ(log->hostTimeFlags & (kVstSmpteValid | kVstTransportCycleActive), 0);
    // Frame-rate index 4 is 29.97 drop frame; the offset counts in eightieths of a frame.
    transport.smpteRate = 4;
    transport.cycle = true;
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(log->hostSmpteFrameRate, kVstSmpte2997dfps);
    EXPECT_EQ(log->hostSmpteOffset, 120);
    EXPECT_EQ(log->hostCycleEnd, 16.0);
    EXPECT_NE(log->hostTimeFlags & kVstSmpteValid, 0);
    EXPECT_NE(log->hostTimeFlags & (kVstTransportCycleActive | kVstCyclePosValid), 0);
}

TEST(VSTState, ChunkRecordRestoresAsABankAndAVersionlessOneAsAProgram)
{
    auto adapter = Open("ZMTestDelay");
    adapter->GetProcessor()->SetParamValue(0, 0.125);
    Pellit::Serialization::CMemDataObject data;
    ASSERT_TRUE(adapter->Serialize(data));
    int32_t version = 0;
    EXPECT_TRUE(data.ReadInt32("version", &version));
    EXPECT_EQ(version, 2);
    EXPECT_FALSE(data.HasKey("p0"));
    auto other = Open("ZMTestDelay");
    ASSERT_TRUE(other->DeSerialize(data));
    ZMTestVSTLog* log = TestPluginLog("ZMTestDelay");
    EXPECT_EQ(log->lastSetChunkIndex, 0);
    EXPECT_EQ(log->lastSetChunkSize, 12);
    EXPECT_EQ(other->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.125);
    data.RemoveKey("version");
    EXPECT_TRUE(other->DeSerialize(data));
    EXPECT_EQ(log->lastSetChunkIndex, 1);
}

TEST(VSTState, ParameterRecordAppliesWhatItHoldsAndRefusesAnotherPlugin)
{
    auto adapter = Open("ZMTestGain");
    adapter->GetProcessor()->SetParamValue(0, 0.625);
    Pellit::Serialization::CMemDataObject data;
    adapter->Serialize(data);
    double p0 = 0.0;
    ASSERT_TRUE(data.ReadDouble("p0", &p0));
    EXPECT_EQ(p0, 0.625);
    char* name = nullptr;
    ASSERT_TRUE(data.ReadString("programName", &name));
    EXPECT_STREQ(name, "Prog A");
    delete[] name;
    adapter->GetProcessor()->SetParamValue(0, 0.0);
    ASSERT_TRUE(adapter->DeSerialize(data));
    EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.625);
    // A long stored program name reaches the plug-in cut to the interface's size.
    data.WriteString("programName", std::string(200, 'n').c_str());
    adapter->DeSerialize(data);
    EXPECT_EQ(std::strlen(TestPluginLog("ZMTestGain")->lastProgramName), 23u);
    data.RemoveKey("p0");
    EXPECT_FALSE(adapter->DeSerialize(data));
    data.WriteInt32("uniqueID", 1);
    data.WriteBool("bypassed", true);
    data.WriteDouble("p0", 0.0);
    EXPECT_FALSE(adapter->DeSerialize(data));
    EXPECT_TRUE(adapter->GetProcessor()->IsBypassed());
    EXPECT_EQ(adapter->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.625);
}

} // namespace
