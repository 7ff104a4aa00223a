// The mono module with hosted plug-ins in its band slots, reached only as a host reaches it: through its
// saved state and its streams.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "HostedSlotState.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "Support/AllocationCounter.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"

namespace {

using namespace Pellit::Audio;

constexpr int Bands = 7;
constexpr int SlotsPerBand = 4;
constexpr LONG Block = 512;
constexpr LONG Frames = 20000;
// The gain parameter the records store: the VST 2 plug-in's factor is twice it (0.5); the VST3 one's plain
// value is the factor itself (0.25).
constexpr double StoredGain = 0.25;
const Steinberg::FUID GainClass(0x5A4D3301, 0x11111111, 0x22222222, 0x33333333);

// A slot value of either kind, its plug-in loaded from the installed copy with the stored gain.
std::unique_ptr<PluginHost::CAudioPluginPropertyValue> GainValue(bool vst3, const std::string& path)
{
    Plugin::IAudioProcessor* processor = nullptr;
    std::unique_ptr<PluginHost::CAudioPluginPropertyValue> made;
    if (vst3) {
        auto value = std::make_unique<VST3Host::CVST3PluginPropertyValue>();
        EXPECT_TRUE(value->LoadPlugin(path.c_str(), GainClass));
        processor = value->GetAdapter() ? value->GetAdapter()->GetProcessor() : nullptr;
        made = std::move(value);
    } else {
        auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
        EXPECT_TRUE(value->LoadPlugin(path.c_str(), 0)) << value->GetLoadError();
        processor = value->GetAdapter() ? value->GetAdapter()->GetProcessor() : nullptr;
        made = std::move(value);
    }
    if (processor == nullptr) {
        ADD_FAILURE() << "no plug-in from " << path;
        return made;
    }
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 16;
    processor->SetProcessingConfig(44100.0, settings);
    processor->SetParamValue(0, StoredGain);
    // A VST3 component takes a new value with its next block; its state then holds it.
    std::vector<float> buffer(16, 0.0f);
    float* channels[1] = {buffer.data()};
    DSP::CAudioStreams streams(1);
    streams.SetBuffers(channels, 16);
    DSP::CProcessContext context;
    context.inputs = &streams;
    context.outputs = &streams;
    context.framesCount = 16;
    processor->Process(context);
    return made;
}

struct CPluginCase
{
    const char* name;
    bool vst3;
    const char* source;
    const char* folder;
    // The band's energy factor with the stored gain.
    double energy;
};

const CPluginCase PluginCases[] = {{"VST 2", false, ZM_TEST_VST_GAIN, ".vst", 0.25},
                                   {"VST3", true, ZM_TEST_VST3_GAIN, ".vst3", 0.0625}};

class HostedSlotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
        PluginsFilters::GetFilterClassId(clsid);
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.SaveState(defaults), S_OK);
    }

    // The default state with the value in the first slot of every band.
    std::vector<BYTE> StateWithSlots(const Pellit::Serialization::ITypeSerializable& value)
    {
        ZMTest::CStateText state(defaults);
        for (int band = 0; band < Bands; ++band)
            state.SetCustomProperty(band * SlotsPerBand, value);
        return state.Bytes();
    }

    // The default state with the installed VST 2 plug-in, at the stored gain, in the first band's first slot.
    std::vector<BYTE> StateWithFirstSlot(const ZMTest::CInstalledPlugin& installed)
    {
        auto value = GainValue(false, installed.path.string());
        ZMTest::CStateText text(defaults);
        text.SetCustomProperty(0, *value);
        return text.Bytes();
    }

    // What a new filter with the state saves right after loading it.
    std::vector<BYTE> Resaved(const std::vector<BYTE>& state)
    {
        DirectShowHost::CFilterHost host;
        EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
        EXPECT_EQ(host.LoadState(state), S_OK);
        std::vector<BYTE> saved;
        EXPECT_EQ(host.SaveState(saved), S_OK);
        return saved;
    }

    // Float noise streamed through a new filter with the state (none: defaults), tail drained.
    std::vector<BYTE> Streamed(const std::vector<BYTE>* state)
    {
        return ZMTest::StreamedNoise(module, clsid, state, 44100, 1, Block, Frames, 11);
    }

    // The output's energy over that of the default filter.
    double EnergyRatio(const std::vector<BYTE>& state)
    {
        const std::vector<BYTE> out = Streamed(&state);
        EXPECT_TRUE(ZMTest::AllFinite(out));
        return ZMTest::FloatEnergy(out) / ZMTest::FloatEnergy(Streamed(nullptr));
    }

    Pellit::Testing::ScopedRegistry registry{"DXMonoHosted"};
    DirectShowHost::CModule module;
    CLSID clsid{};
    std::vector<BYTE> defaults;
};

// A state whose bands each hold the gain plug-in found in the user's plug-in folder: the stream carries
// the stored gain in every band, and saving the loaded state gives
// the same bytes back.
TEST_F(HostedSlotTest, AStoredPluginInEveryBandCarriesItsGainAndSavesBackUnchanged)
{
    for (const CPluginCase& c : PluginCases) {
        SCOPED_TRACE(c.name);
        ZMTest::CInstalledPlugin installed(c.source, c.folder);
        std::vector<BYTE> state;
        {
            auto value = GainValue(c.vst3, installed.path.string());
            ASSERT_NE(value->GetPlugin(), nullptr);
            state = StateWithSlots(*value);
        }
        EXPECT_EQ(Resaved(state), state);
        EXPECT_NEAR(EnergyRatio(state), c.energy, 0.01);
    }
}

// A state naming a plug-in that is not installed loads, streams the bands untouched and saves its
// records back byte for byte; once the plug-in is installed again, the kept record gives it its gain.
TEST_F(HostedSlotTest, AMissingPluginKeepsItsRecordThroughSaveAndLoad)
{
    for (const CPluginCase& c : PluginCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> state;
        {
            ZMTest::CInstalledPlugin installed(c.source, c.folder);
            auto value = GainValue(c.vst3, installed.path.string());
            state = StateWithSlots(*value);
        }
        const std::vector<BYTE> saved = Resaved(state);
        EXPECT_EQ(saved, state);
        EXPECT_NEAR(EnergyRatio(saved), 1.0, 0.01);
        ZMTest::CInstalledPlugin installed(c.source, c.folder);
        EXPECT_NEAR(EnergyRatio(saved), c.energy, 0.01);
    }
}

// A state naming a module outside the plug-in folders (the build's own copy) runs no native code from
// it: the bands stream untouched and the records are saved back as they came.
TEST_F(HostedSlotTest, AStoredModuleOutsideThePluginFoldersIsNotLoaded)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_GAIN, ".vst");
    ZMTest::CStateText text(defaults);
    {
        auto value = GainValue(false, installed.path.string());
        for (int band = 0; band < Bands; ++band)
            text.SetCustomProperty(band * SlotsPerBand, *value);
    }
    std::string outside = ZM_TEST_VST_GAIN;
    outside.erase(outside.size() - 3);
    std::string inside = installed.path.string();
    inside.erase(inside.size() - 3);
    const std::string stored = "path=\"" + inside + "\"";
    int replaced = 0;
    for (size_t at = text.text.find(stored); at != std::string::npos; at = text.text.find(stored, at)) {
        text.text.replace(at, stored.size(), "path=\"" + outside + "\"");
        ++replaced;
    }
    ASSERT_EQ(replaced, Bands) << text.text;
    const std::vector<BYTE> state = text.Bytes();
    EXPECT_EQ(Resaved(state), state);
    EXPECT_NEAR(EnergyRatio(state), 1.0, 0.01);
}

// An installation whose global model sets the preference "vst_plugins_path": a stored record naming its
// plug-in relative to that folder loads it from there, streams its gain, and is saved relative again.
TEST(HostedSlotPreference, ARecordRelativeToThePreferredFolderLoadsFromItAndSavesRelative)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("hosted-preference");
    const std::filesystem::path plugins = folder / "plugins";
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(ZM_TEST_VST_GAIN, plugins / "ZMTestGain.so");
    const std::string model =
        "<MODEL><EXPOSED_OBJECTS object_ids=\"vst_plugins_path\"/><STRING id=\"vst_plugins_path\" default=\"" +
        ZMTest::SystemPath(plugins) + "\"/></MODEL>";
    const std::filesystem::path copy =
        ZMTest::CopyModuleWithData(ZM_DX_MONO_MODULE, folder, {{"Model/global.model", model}});
    {
        Pellit::Testing::ScopedRegistry registry{"DXMonoPreference"};
        DirectShowHost::CModule module;
        std::string error;
        ASSERT_TRUE(module.Load(copy.string(), &error)) << error;
        CLSID clsid{};
        PluginsFilters::GetFilterClassId(clsid);
        std::vector<BYTE> defaults;
        {
            DirectShowHost::CFilterHost host;
            ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
            ASSERT_EQ(host.SaveState(defaults), S_OK);
        }
        ZMTest::CStateText text(defaults);
        {
            auto value = GainValue(false, (plugins / "ZMTestGain.so").string());
            for (int band = 0; band < Bands; ++band)
                text.SetCustomProperty(band * SlotsPerBand, *value);
        }
        // The records as a machine with another plug-ins folder wrote them.
        const std::string absolute = "path=\"" + (plugins / "ZMTestGain").string() + "\"";
        int replaced = 0;
        for (size_t at = text.text.find(absolute); at != std::string::npos; at = text.text.find(absolute, at)) {
            text.text.replace(at, absolute.size(), "path=\"ZMTestGain\"");
            ++replaced;
        }
        ASSERT_EQ(replaced, Bands) << text.text;
        const std::vector<BYTE> state = text.Bytes();

        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.LoadState(state), S_OK);
        std::vector<BYTE> saved;
        ASSERT_EQ(host.SaveState(saved), S_OK);
        EXPECT_EQ(saved, state);
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = 44100;
        f.channels = 1;
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        ASSERT_EQ(host.Connect(f, Block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        std::vector<float> in(static_cast<size_t>(Frames), 0.25f);
        ASSERT_EQ(host.Push(in.data(), Frames), S_OK);
        const std::vector<BYTE> out = host.Output();
        ASSERT_EQ(host.Stop(), S_OK);
        // A constant settles at the stored factor 0.5 through the bands' allpass sum.
        ASSERT_GE(out.size(), 4 * in.size());
        float last;
        std::memcpy(&last, &out[4 * (in.size() - 1)], 4);
        EXPECT_NEAR(last, 0.125f, 1e-3f);
    }
    std::filesystem::remove_all(folder);
}

// Blocks through bands that run hosted plug-ins allocate nothing on the audio thread, once the
// first blocks have set the stream up.
TEST_F(HostedSlotTest, StreamingThroughHostedPluginsAllocatesNothing)
{
    for (const CPluginCase& c : PluginCases) {
        SCOPED_TRACE(c.name);
        ZMTest::CInstalledPlugin installed(c.source, c.folder);
        std::vector<BYTE> state;
        {
            auto value = GainValue(c.vst3, installed.path.string());
            state = StateWithSlots(*value);
        }
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.LoadState(state), S_OK);
        ASSERT_EQ(host.Connect(ZMTest::Pcm16Format(1), Block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        const LONG frames = 16 * Block;
        const std::vector<int16_t> noise = ZMTest::Int16Noise(static_cast<size_t>(frames));
        // Unautomated blocks first: what the host keeps of the output is then large enough.
        for (int32_t i = 0; i < 6; ++i)
            ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
        host.ClearOutput();
        ZMTest::CAllocationCounter counter;
        ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
        EXPECT_EQ(counter.GetCount(), 0);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

// At the end of the stream the filter drains until a hosted plug-in's latency has played out, however
// much longer than the bound on tails (10 s) it is: the plug-in's delayed band comes out whole.
TEST_F(HostedSlotTest, TheDrainPlaysOutAHostedLatencyPastTheTailBound)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_LONGEST_DELAY, ".vst");
    const std::vector<BYTE> state = StateWithFirstSlot(installed);
    constexpr LONG latency = 1 << 20;
    constexpr LONG frames = 4410;
    const std::vector<BYTE> out = ZMTest::StreamedNoise(module, clsid, &state, 44100, 1, Block, frames, 3);
    ASSERT_GE(out.size(), (latency + frames) * sizeof(float));
    EXPECT_TRUE(ZMTest::AllFinite(out));
    const std::vector<BYTE> delayed(out.begin() + latency * sizeof(float),
                                    out.begin() + (latency + frames) * sizeof(float));
    EXPECT_GT(ZMTest::FloatEnergy(delayed), 0.0);
}

// A flush (a host's seek) starts the filter from rest: with a steep crossover at the lowest cut-off and
// a delay plug-in in the first band (which delays the other bands to it), silence after the flush comes
// out silent, and a new stream after it comes out as from a new filter, the plug-in's delay emptied.
TEST_F(HostedSlotTest, AFlushStartsTheFilterAndItsPluginsFromRest)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_DELAY, ".vst");
    const std::vector<BYTE> state = StateWithFirstSlot(installed);
    const auto open = [&](DirectShowHost::CFilterHost& host) {
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.LoadState(state), S_OK);
        ASSERT_EQ(host.Connect(ZMTest::FloatFormat(1, 44100), Block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        ASSERT_EQ(host.MediaParams()->SetParam(static_cast<DWORD>(host.FindParam("Slope 1-2")), 1.0f), S_OK);
        ASSERT_EQ(host.MediaParams()->SetParam(static_cast<DWORD>(host.FindParam("Freq 1-2")), 0.0f), S_OK);
    };
    std::vector<float> noise(Frames), next(8192), silence(8192, 0.0f);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (float& x : noise)
        x = d(random);
    for (float& x : next)
        x = d(random);

    DirectShowHost::CFilterHost flushed;
    ASSERT_NO_FATAL_FAILURE(open(flushed));
    ASSERT_EQ(flushed.Push(noise.data(), Frames), S_OK);
    ASSERT_EQ(flushed.BeginFlush(), S_OK);
    ASSERT_EQ(flushed.EndFlush(), S_OK);
    flushed.ClearOutput();
    ASSERT_EQ(flushed.Push(silence.data(), 8192), S_OK);
    const std::vector<BYTE> quiet = flushed.Output();
    ASSERT_EQ(quiet.size(), 8192 * sizeof(float));
    for (size_t i = 0; i < 8192; ++i) {
        float v;
        std::memcpy(&v, quiet.data() + 4 * i, 4);
        ASSERT_EQ(v, 0.0f) << "frame " << i;
    }
    flushed.ClearOutput();
    ASSERT_EQ(flushed.Push(next.data(), 8192), S_OK);

    DirectShowHost::CFilterHost fresh;
    ASSERT_NO_FATAL_FAILURE(open(fresh));
    ASSERT_EQ(fresh.Push(silence.data(), 8192), S_OK);
    fresh.ClearOutput();
    ASSERT_EQ(fresh.Push(next.data(), 8192), S_OK);
    EXPECT_EQ(flushed.Output(), fresh.Output());
    EXPECT_GT(ZMTest::FloatEnergy(fresh.Output()), 0.0);
}

} // namespace
