// Third-party VST 2 plug-ins from Debian (installed by Tools/setup.sh): loaded, listed, run in band
// slots with a result that can be computed, and their slot state saved and restored byte for byte.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "PluginsFilters/CoreRig.h"
#include "PluginsFilters/MixerChannel.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pellit::Audio;
using PluginsFilters::CMixerChannel;
using VSTHost::CVSTPluginAdapter;
using VSTHost::CVSTPluginPropertyValue;

// Hosts installed plug-ins in the test process and checks what the host reads from them, what they
// do to audio in a mixer slot, and whether saved state survives a round trip. Each test gets a
// hosted value from Load, reaches the plug-in through its adapter, then drives the processor
// directly or moves the value into a slot of a channel or core. The fixture points the home and
// XDG variables at a private folder before a test body runs and restores them afterwards. Expected
// numbers rest on the installed plug-ins, including the order of their parameters.
const char* const CompDelay = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
const char* const Limiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";
const char* const RoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
const char* const ThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
const char* const Amsynth = "/usr/lib/vst/amsynth_vst.so";

// Plug-ins write settings under the home folder: a private one per test.
class RealPlugins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The modules stay mapped for the whole run: what they keep in their own statics after
        // closing stays theirs, instead of turning into leaks of unloaded code.
        static const bool pinned = [] {
            // These handles are never closed, so a module's reference count stays above zero when
            // a test's host lets go of it. The static initialiser runs once per process, and a
            // missing file only gives null here; Load reports it by name.
            for (const char* path : {CompDelay, Limiter, RoomReverb, ThreeBandEQ, Amsynth})
                dlopen(path, RTLD_NOW | RTLD_LOCAL);
            return true;
        }();
        (void)pinned;
        home = ZMTest::MakePrivateFolder("zm-vst-real");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const char* old = std::getenv(name);
            // An unset variable is stored as an empty string, and had tells it apart from one that
            // was set but empty, so saved[i] and had[i] belong together.
            saved.emplace_back(name, old ? old : "");
            had.push_back(old != nullptr);
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < saved.size(); ++i) {
            if (had[i])
                setenv(saved[i].first.c_str(), saved[i].second.c_str(), 1);
            else
                unsetenv(saved[i].first.c_str());
        }
        // The folder goes last, once the variables no longer point into it.
        std::filesystem::remove_all(home);
    }

    // The checks are non-fatal, as ASSERT cannot be used in a function that returns a value, so a
    // failed load is recorded and the object still comes back.
    static std::unique_ptr<CVSTPluginPropertyValue> Load(const char* path)
    {
        EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing: run Tools/setup.sh";
        auto value = std::make_unique<CVSTPluginPropertyValue>();
        EXPECT_TRUE(value->LoadPlugin(path, 0)) << path << ": " << value->GetLoadError();
        return value;
    }

    // Gives the slot record as text under a fixed root name, so that two results can be compared
    // directly. The caller owns the printed buffer, hence the delete[]; a null text becomes an
    // empty string.
    static std::string Xml(const CVSTPluginPropertyValue& value)
    {
        Pellit::Serialization::CXmlDataObject xml("Slot");
        value.Serialize(xml);
        char* text = nullptr;
        xml.PrintToString(&text);
        std::string s = text ? text : "";
        delete[] text;
        return s;
    }

    std::filesystem::path home;
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<bool> had;
};

// One block through a processor of a hosted value, set up first.
std::vector<float> RunMono(Plugin::IAudioProcessor& processor, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    // The stream takes writable channel pointers even for input, hence the cast.
    float* ip[1] = {const_cast<float*>(in.data())};
    float* op[1] = {out.data()};
    DSP::CAudioStreams is(1), os(1);
    is.SetBuffers(ip, static_cast<int32_t>(in.size()));
    os.SetBuffers(op, static_cast<int32_t>(in.size()));
    DSP::CProcessContext context;
    context.inputs = &is;
    context.outputs = &os;
    context.framesCount = static_cast<int32_t>(in.size());
    processor.Process(context);
    return out;
}

TEST_F(RealPlugins, EachPackageLoadsAndListsItsParametersAndPrograms)
{
    // What a package is expected to report. The programs flag says only whether the preset list
    // has entries, so the test does not depend on how many a plug-in ships.
    struct Case
    {
        const char* path;
        const char* name;
        int32_t category;
        int32_t inputs, outputs;
        const char* firstParam;
        bool programs;
    };
    const Case cases[] = {
        {CompDelay, "Delay Compensator Mono", 7, 1, 1, "bypass", false},
        {RoomReverb, "Dragonfly Room Reverb", 2, 2, 2, "Dry Level", true},
        {ThreeBandEQ, "3 Band EQ", 2, 2, 2, "Low", true},
        {Amsynth, "amsynth", 10, 0, 2, "amp_attack", true},
    };
    for (const Case& c : cases) {
        auto value = Load(c.path);
        CVSTPluginAdapter* adapter = value->GetAdapter();
        ASSERT_NE(adapter, nullptr) << c.path;
        EXPECT_STREQ(adapter->GetProductInfo().GetName(), c.name);
        EXPECT_EQ(adapter->GetProductInfo().GetCategory(), c.category) << c.path;
        const DSP::IProcessInfo& io = *adapter->GetProcessor()->GetIOConfigurations();
        EXPECT_EQ(io.GetInputs().GetCount(), c.inputs) << c.path;
        EXPECT_EQ(io.GetOutputs().GetCount(), c.outputs) << c.path;
        const Plugin::IProcessorParams& params = *adapter->GetProcessor()->GetParams();
        ASSERT_GT(params.GetCount(), 0) << c.path;
        EXPECT_STREQ(params.GetItem(0)->GetInfo().GetName(), c.firstParam);
        EXPECT_EQ(adapter->GetPresets()->GetCount() > 0, c.programs) << c.path;
        // A module with a single plug-in is listed as one entry with id 0, the same id that Load
        // passes to LoadPlugin.
        const std::vector<VSTHost::VSTShellPluginInfo> list = VSTHost::ListVSTPlugins(c.path);
        ASSERT_EQ(list.size(), 1u) << c.path;
        EXPECT_EQ(list[0].id, 0);
    }
}

TEST_F(RealPlugins, DelayPluginInABandSlotDelaysByItsSetting)
{
    CMixerChannel channel;
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 512;
    settings.ioConfigurationIndex = 1;
    channel.Init(48000.0, settings);
    auto value = Load(CompDelay);
    Plugin::IProcessorParams& params = *value->GetAdapter()->GetProcessor()->GetParams();
    // "samp" runs over 0 to 10000 samples.
    params.GetItem(3)->SetValue(0.0064);
    // 0.0064 of 10000 is 64 samples. Reading the plug-in's own text confirms that item 3 is the
    // setting meant, before any audio depends on it.
    char* shown = nullptr;
    params.GetItem(3)->GetInfo().GetValueToText()->ValueToText(params.GetItem(3)->GetValue(), &shown);
    EXPECT_STREQ(shown, "64");
    delete[] shown;
    const DSP::CAudioInitInfo init{48000.0, 512, 1, 1, 1, 1};
    // The value is connected to slot 1 while the test still owns it; the property value and the
    // dirty flag below must use the same index.
    Plugin::ConnectHostedValue(*value, channel.GetInputCustomPropertiesInfo().GetItem(1), nullptr, &init);
    DSP::CFilterProperties values;
    values.SetDefaultsFrom(channel);
    // With the flags from the defaults cleared, the slot marked below is the only change
    // SetParamsValues is told about.
    values.ClearAllDirty();
    auto* item =
        new DSP::CCustomPropertyItem(static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(value.release()));
    values.customPropertiesValues.SetValue(1, *item);
    // The property list holds the item by now, so the reference kept since new is dropped; value
    // itself is already null after release().
    item->Release();
    values.dirtyFlags[DSP::InputKindCustomProperties][1].SetDirty();
    channel.SetParamsValues(values);
    std::vector<float> in(512, 0.0f), out(512);
    // The pulse at sample 10 comes out at 10 + 64 = 74, well inside the 512 frames, so one block
    // is enough.
    in[10] = 0.5f;
    float* ip[1] = {in.data()};
    float* op[1] = {out.data()};
    DSP::CAudioStreams is(1), os(1);
    is.SetBuffers(ip, 512);
    os.SetBuffers(op, 512);
    DSP::CProcessContext context;
    context.inputs = &is;
    context.outputs = &os;
    context.framesCount = 512;
    channel.Process(context);
    for (int32_t t = 0; t < 512; ++t)
        ASSERT_NEAR(out[static_cast<size_t>(t)], t == 74 ? 0.5f : 0.0f, 1e-6) << t;
}

// Two rigs get the same blocks, one with the limiter in slot 0 and one without, so their outputs
// may differ only by the delay.
TEST_F(RealPlugins, ReportedLatencyIsAlignedByTheCore)
{
    constexpr int32_t Block = 512;
    // The sine fills 3000 of the 8192 samples; the silence after it leaves room for the delayed
    // end.
    std::vector<float> in(16 * Block, 0.0f);
    for (size_t t = 0; t < 3000; ++t)
        in[t] = static_cast<float>(0.05 * std::sin(0.03 * static_cast<double>(t)));
    ZMTest::TCoreRig<> reference(Block, 1, 48000.0);
    reference.SetBands(2, 4);
    ZMTest::TCoreRig<> rig(Block, 1, 48000.0);
    rig.SetBands(2, 4);
    auto value = Load(Limiter);
    const DSP::CAudioInitInfo init{48000.0, Block, 1, 1, 1, 1};
    Plugin::ConnectHostedValue(*value, rig.core->GetInputCustomPropertiesInfo().GetItem(0), nullptr, &init);
    // Taken before release() empties value, because the latency is read from the limiter after it
    // has moved into the rig.
    Plugin::IAudioProcessor& limiter = *value->GetAdapter()->GetProcessor();
    rig.values.ClearAllDirty();
    auto* item =
        new DSP::CCustomPropertyItem(static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(value.release()));
    rig.values.customPropertiesValues.SetValue(0, *item);
    item->Release();
    rig.values.dirtyFlags[DSP::InputKindCustomProperties][0].SetDirty();
    rig.Apply();
    // The limiter tells its look-ahead once it runs.
    const std::vector<float> silence(4 * Block, 0.0f);
    // The reference runs the same silence, so both rigs have processed equally many blocks when
    // the signal starts.
    reference.Run(silence, Block);
    rig.Run(silence, Block);
    const int32_t latency = limiter.GetLatency();
    // With a latency of zero the comparison below would say nothing about alignment.
    ASSERT_GT(latency, 0);
    EXPECT_EQ(rig.core->GetLatency(), latency);
    const std::vector<float> dry = reference.Run(in, Block);
    const std::vector<float> wet = rig.Run(in, Block);
    // Far below its threshold the limiter passes the band unchanged, only later by its latency; the
    // other band is delayed by the core to match.
    double worst = 0.0;
    // Starting at the latency keeps the dry index from going below zero: with a latency of 100,
    // wet[100] is compared with dry[0]. A band left unaligned would shift part of the sum and
    // raise the worst difference.
    for (size_t t = static_cast<size_t>(latency); t < in.size(); ++t)
        worst = std::max(worst, std::fabs(static_cast<double>(wet[t]) - dry[t - static_cast<size_t>(latency)]));
    EXPECT_LT(worst, 1e-4);
}

TEST_F(RealPlugins, SlotStateSavesAndRestoresByteExact)
{
    const std::pair<const char*, int32_t> cases[] = {{CompDelay, 3}, {RoomReverb, 1}, {ThreeBandEQ, 1}, {Amsynth, 1}};
    for (const auto& [path, index] : cases) {
        auto value = Load(path);
        ASSERT_NE(value->GetAdapter(), nullptr);
        Plugin::IProcessorParam& param = *value->GetAdapter()->GetProcessor()->GetParams()->GetItem(index);
        param.SetValue(0.25);
        // The expected value is what the plug-in answers, not 0.25 itself, since it may round what
        // it is given.
        const double set = param.GetValue();
        // Inside this loop saved is the record's text and hides the fixture's list of variables.
        const std::string saved = Xml(*value);
        // No LoadPlugin call here: DeSerialize has to open the plug-in from what the record says.
        CVSTPluginPropertyValue restored;
        Pellit::Serialization::CXmlDataObject xml("Slot");
        ASSERT_TRUE(xml.Parse(saved.c_str(), saved.size()));
        ASSERT_TRUE(restored.DeSerialize(xml)) << path;
        ASSERT_NE(restored.GetAdapter(), nullptr) << path;
        // Some plug-ins take a restored state over when they next process.
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = 64;
        restored.GetAdapter()->GetProcessor()->SetProcessingConfig(44100.0, settings);
        const std::vector<float> silence(64, 0.0f);
        RunMono(*restored.GetAdapter()->GetProcessor(), silence);
        EXPECT_NEAR(restored.GetAdapter()->GetProcessor()->GetParams()->GetItem(index)->GetValue(), set, 1e-6) << path;
        const std::string again = Xml(restored);
        if (std::strcmp(path, Amsynth) != 0) {
            EXPECT_EQ(again, saved) << path;
            continue;
        }
        // This synth reads its own chunk's empty preset name as the next line, so its first round
        // trip changes its text; from then on it stays byte for byte.
        CVSTPluginPropertyValue third;
        Pellit::Serialization::CXmlDataObject xml2("Slot");
        ASSERT_TRUE(xml2.Parse(again.c_str(), again.size()));
        ASSERT_TRUE(third.DeSerialize(xml2));
        // The third value is compared with the second text, not the first.
        EXPECT_EQ(Xml(third), again);
    }
}

TEST_F(RealPlugins, InstrumentSoundsFromMIDIAlone)
{
    auto value = Load(Amsynth);
    Plugin::IAudioProcessor& processor = *value->GetAdapter()->GetProcessor();
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 512;
    processor.SetProcessingConfig(44100.0, settings);
    struct CNote : Pellit::Containers::IConstVector<MIDI::IConstMIDIEvent>
    {
        // The list has one event, so the index is ignored. The event lives in the list object,
        // which outlasts the Process calls.
        int32_t GetCount() const override { return 1; }
        const MIDI::IConstMIDIEvent* GetItem(int32_t) const override { return &on; }
        MIDI::CMIDIEvent on;
    } note;
    // A note-on on the first channel, key 69, at full velocity.
    note.on.data[0] = 0x90;
    note.on.data[1] = 69;
    note.on.data[2] = 127;
    std::vector<float> left(512), right(512);
    float* op[2] = {left.data(), right.data()};
    DSP::CAudioStreams os(2);
    double energy = 0.0;
    for (int k = 0; k < 8; ++k) {
        os.SetBuffers(op, 512);
        DSP::CProcessContext context;
        context.outputs = &os;
        context.framesCount = 512;
        // Only the first block carries the event and no note-off follows, so the note stays held
        // over all 8 blocks, about 93 ms at 44100 Hz.
        context.midiInput = k == 0 ? &note : nullptr;
        processor.Process(context);
        // Each block overwrites the buffers, so the energy is added up before the next one.
        for (float v : left)
            energy += static_cast<double>(v) * v;
    }
    // Over 4096 samples, 1e-3 means an RMS level of about 0.0005, which silence cannot reach.
    EXPECT_GT(energy, 1e-3);
}

} // namespace

// The synth keeps allocations of its own past its close; they are its, not the host's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by name, hence the C linkage and default visibility;
    // the pattern matches leaks whose allocation stack passes through that module.
    return "leak:amsynth_vst.so\n";
}
