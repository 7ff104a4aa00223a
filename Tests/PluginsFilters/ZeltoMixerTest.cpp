/*
 * Drives the mono mixer through its public interfaces and checks the product's fixed data. One
 * helper streams an impulse through a filter, so that a clone can be compared with its source and
 * the gain read from the spectrum. The meter test runs two mixers on the same input and
 * parameters, one with grouped meters and one without, and compares them after each block. The
 * editor test swaps a process-wide creator and puts the earlier one back before it ends.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/Plugin/EditorDoubles.h"
#include "CoreRig.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/ZeltoMixer.h"

using namespace Pellit::Audio::DSP;
using PluginsFilters::CZeltoMixer;

namespace {

// Feeds a unit impulse through the filter and returns the output. The length must be a positive
// multiple of 512, because the loop hands over whole blocks: 16384 gives 32 calls, while 1000
// would let the second call run past the end of both vectors.
std::vector<float> RunImpulse(IFilter& filter, size_t length)
{
    CFilterInitSettings settings;
    settings.maxBlockSize = 512;
    settings.ioConfigurationIndex = 1;
    filter.Init(44100.0, settings);
    std::vector<float> in(length, 0.0f), out(length);
    in[0] = 1.0f;
    CAudioStreams ins(1), outs(1);
    CProcessContext context;
    context.inputs = &ins;
    context.outputs = &outs;
    for (size_t s = 0; s < length; s += 512) {
        float* i[1] = {in.data() + s};
        float* o[1] = {out.data() + s};
        ins.SetBuffers(i, 512);
        outs.SetBuffers(o, 512);
        context.framesCount = 512;
        filter.Process(context);
    }
    return out;
}

} // namespace

// The positions matter beyond this test: the meter test below sets Gain and Max Peak Reset by the
// bare indices 48 and 49, so a parameter added to the core shifts those too.
TEST(ZeltoMixer, PublishesTheCoreThenGainMeterAndAnalysis)
{
    CZeltoMixer mixer;
    const IConstParamInfos& in = mixer.GetInputParamsInfo();
    ASSERT_EQ(in.GetCount(), 51);
    EXPECT_STREQ(in.GetItem(0)->GetName(), "Bands");
    EXPECT_STREQ(in.GetItem(48)->GetName(), "Gain");
    EXPECT_STREQ(in.GetItem(49)->GetName(), "Max Peak Reset");
    EXPECT_STREQ(in.GetItem(50)->GetName(), "Analysis");
    EXPECT_EQ(in.GetItem(50)->GetDefault(), 1.0);
    const IConstParamInfos& out = mixer.GetOutputParamsInfo();
    ASSERT_EQ(out.GetCount(), 24);
    EXPECT_STREQ(out.GetItem(0)->GetName(), "B1 Peak");
    EXPECT_STREQ(out.GetItem(21)->GetName(), "Peak");
    EXPECT_STREQ(out.GetItem(23)->GetName(), "Peak Max");
    ASSERT_EQ(mixer.GetOutputCurvesInfo().GetCount(), 9);
    EXPECT_STREQ(mixer.GetOutputCurvesInfo().GetItem(8)->GetName(), "Instant Spectrum");
    EXPECT_EQ(mixer.GetInputCustomPropertiesInfo().GetCount(), 28);
    EXPECT_STREQ(mixer.GetProductInfo().GetName(), "Zelto Mixer");
    EXPECT_STREQ(mixer.GetIOConfigurations()->GetConfigurations().GetItem(0)->GetName(), "Mono SC");
}

// A unit impulse has magnitude 1 at every frequency, so the output's magnitude at f is the gain
// there. Phase is left unchecked, so a phase shift alone passes.
TEST(ZeltoMixer, DefaultChainIsFlatAndAClonePlaysTheSame)
{
    CZeltoMixer mixer;
    std::unique_ptr<IFilter> clone(mixer.Clone());
    ASSERT_NE(clone, nullptr);
    const std::vector<float> a = RunImpulse(mixer, 16384);
    const std::vector<float> b = RunImpulse(*clone, 16384);
    EXPECT_EQ(a, b);
    for (double f : {40.0, 500.0, 3000.0, 12000.0})
        EXPECT_NEAR(std::abs(ZMTest::Dft(a, f, 44100.0)), 1.0, 2e-4) << f;
    EXPECT_GT(mixer.GetTailLength(), 0);
}

TEST(ZeltoMixer, CreateInstanceGivesIndependentFilters)
{
    std::unique_ptr<IFilter> a(CZeltoMixer::CreateInstance());
    std::unique_ptr<IFilter> b(CZeltoMixer::CreateInstance());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
}

TEST(Product, DescriptionsAndIdentifiers)
{
    const auto& package = PluginsFilters::GetPackageInfo();
    EXPECT_STREQ(package.GetVendor(), "Quillfen Audio");
    EXPECT_STREQ(package.GetPackageName(), "Quillfen's Zelto Mixer 2");
    EXPECT_STREQ(package.GetEdition(), "Mono");
    const auto& product = PluginsFilters::GetProductInfo();
    EXPECT_STREQ(product.GetName(), "Quillfen's Zelto Mixer 2 (Mono)");
    EXPECT_EQ(product.GetCategory(), 14);
    EXPECT_EQ(PluginsFilters::GetDefaultOutputRefreshRate(), 50.0);
    Pellit::Audio::DSP::CAudioPluginFrameSettings settings;
    PluginsFilters::GetPluginSettings(settings);
    EXPECT_TRUE(settings.saveState);
    EXPECT_EQ(settings.undoHistoryDepth, 128u);
    const bool expected[6] = {true, true, false, true, true, false};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(settings.options[i], expected[i]) << i;
    GUID filter{}, page{};
    PluginsFilters::GetFilterClassId(filter);
    PluginsFilters::GetPropertyPageClassId(page);
    EXPECT_FALSE(filter == page);
    uint8_t id[16];
    PluginsFilters::GetPluginUniqueId(id);
    // The plugin id must equal the filter's GUID as it lies in memory, which need not be the byte
    // order in which a GUID is printed.
    EXPECT_EQ(std::memcmp(id, &filter, 16), 0);
    EXPECT_EQ(PluginsFilters::GetPluginCode(), 0x74703434u);
    EXPECT_EQ(PluginsFilters::GetManufacturerCode(), 0x516C6661u);
    EXPECT_EQ(PluginsFilters::GetManufacturerCodeLower(), 0x716C666Eu);
    EXPECT_FALSE(PluginsFilters::IsPackageFlagSet(0));
}

namespace {

// The editor MakeEditor made last. Not owned: the test's unique_ptr deletes it, so this pointer
// serves for comparing addresses.
PluginTest::CHeadlessEditor* lastMade = nullptr;

Pellit::Audio::Plugin::IPluginGUI* MakeEditor()
{
    lastMade = new PluginTest::CHeadlessEditor;
    return lastMade;
}

// Stands for a creator that fails by throwing; CreatePluginGUI has to turn that into a null
// editor.
Pellit::Audio::Plugin::IPluginGUI* FailToMakeEditor() { throw std::bad_alloc(); }

} // namespace

// The product's editor comes from the creator the GUI layer installs; none installed (or none made)
// means no editor, which the frame and the property page take as such.
TEST(Product, CreatePluginGUIForwardsToTheInstalledSkinGUICreator)
{
    using Pellit::Audio::Plugin::SetPluginSkinGUICreator;
    // The creator is shared by the whole process, so the one replaced here is kept and put back in
    // the last line, which also checks that the setter returns the creator it replaces.
    const auto previous = SetPluginSkinGUICreator(nullptr);
    EXPECT_EQ(PluginsFilters::CreatePluginGUI(), nullptr);
    SetPluginSkinGUICreator(&MakeEditor);
    std::unique_ptr<Pellit::Audio::Plugin::IPluginGUI> a(PluginsFilters::CreatePluginGUI());
    EXPECT_EQ(a.get(), lastMade);
    std::unique_ptr<Pellit::Audio::Plugin::IPluginGUI> b(PluginsFilters::CreatePluginGUI());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    SetPluginSkinGUICreator(&FailToMakeEditor);
    EXPECT_EQ(PluginsFilters::CreatePluginGUI(), nullptr);
    EXPECT_EQ(SetPluginSkinGUICreator(previous), &FailToMakeEditor);
}

// The band meters and the output meter stepped together as vector lanes once the block has run, against
// each stepping where it runs: blocks of odd lengths, bursts above full scale, silences that take the
// silent path, "Reset Max" and "Max Peak Reset" edges in between; audio, every published meter value
// and the meters' states end the same, bit for bit.
TEST(ZeltoMixer, MetersSteppedTogetherEndWhereEachSteppedAloneEnds)
{
    CZeltoMixer grouped, alone;
    alone.SetMetersGrouped(false);
    CFilterInitSettings settings;
    settings.maxBlockSize = 512;
    settings.ioConfigurationIndex = 1;
    CFilterProperties values;
    values.SetDefaultsFrom(grouped);
    const int32_t n = grouped.GetCore().GetChannelParamsCount();
    values.SetChangedParam(CMultibandIndices::Bands, 7.0);
    // Gives the bands input gains of -9, -6, -3, 0, 3, 6 and 9, so that their levels differ and a
    // result written to the wrong lane shows up.
    for (int32_t b = 0; b < 7; ++b)
        values.SetChangedParam(CMultibandIndices::ChannelParam(n, b, PluginsFilters::CMixerChannel::InputGain),
                               3.0 * b - 9.0);
    values.SetChangedParam(48, 4.0);
    for (CZeltoMixer* m : {&grouped, &alone}) {
        m->Init(44100.0, settings);
        m->SetParamsValues(values);
    }
    uint32_t seed = 11;
    std::vector<float> in, a, b;
    for (int32_t block = 0; block < 30; ++block) {
        // The lengths run 512, 3, 259, 260, 512, 3, 263, 264 and so on, none above the
        // maxBlockSize of 512 given to Init.
        const int32_t frames = block % 4 == 0 ? 512 : (block % 4 == 1 ? 3 : 257 + block);
        in.resize(static_cast<size_t>(frames));
        a.resize(in.size());
        b.resize(in.size());
        const float amplitude = block % 5 == 0 ? 3.0f : 0.4f;
        for (float& x : in) {
            // Unsigned arithmetic wraps modulo 2^32, so each run gets the same noise. The upper 24
            // bits fit a float exactly and give a value from -0.5 up to 0.5, hence peaks of about
            // 1.5 in a burst and 0.2 otherwise.
            seed = seed * 1664525u + 1013904223u;
            x = amplitude * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
        }
        // Blocks 3, 15 and 27 raise both resets and blocks 9 and 21 lower them, so both edges
        // occur, the one at 21 during silence.
        if (block % 6 == 3) {
            values.ClearAllDirty();
            values.SetChangedParam(49, block % 12 == 3 ? 1.0 : 0.0);
            values.SetChangedParam(CMultibandIndices::ChannelParam(n, 2, PluginsFilters::CMixerChannel::InputResetMax),
                                   block % 12 == 3 ? 1.0 : 0.0);
            grouped.SetParamsValues(values);
            alone.SetParamsValues(values);
        }
        // Blocks 20 to 25 take the silent path although the input buffer still holds noise: the
        // call, not the data, declares the silence. Block 26 then streams again.
        const bool silent = block >= 20 && block < 26;
        for (auto [mixer, out] : {std::pair{&grouped, &a}, std::pair{&alone, &b}}) {
            float* i[1] = {in.data()};
            float* o[1] = {out->data()};
            CAudioStreams ins(1), outs(1);
            ins.SetBuffers(i, frames);
            outs.SetBuffers(o, frames);
            CProcessContext context;
            context.inputs = &ins;
            context.outputs = &outs;
            context.framesCount = frames;
            if (silent)
                mixer->ProcessSilence(context);
            else
                mixer->Process(context);
            mixer->UpdateOutputs();
        }
        ASSERT_EQ(a, b) << block;
        const IConstParamsValues& x = grouped.GetOutputParamsValues();
        const IConstParamsValues& y = alone.GetOutputParamsValues();
        // Comparing bit patterns is stricter than ==, which takes -0.0 and 0.0 as equal, and it
        // still accepts two identical NaNs.
        for (int32_t k = 0; k < x.GetCount(); ++k)
            EXPECT_EQ(std::bit_cast<uint64_t>(x.GetValue(k)), std::bit_cast<uint64_t>(y.GetValue(k)))
                << block << " output " << k;
        for (int32_t band = 0; band < 7; ++band) {
            const auto& p = grouped.GetCore().GetChannel(band);
            const auto& q = alone.GetCore().GetChannel(band);
            EXPECT_EQ(std::bit_cast<uint64_t>(p.GetPeakLevel()), std::bit_cast<uint64_t>(q.GetPeakLevel())) << block;
            EXPECT_EQ(std::bit_cast<uint64_t>(p.GetHoldLevel()), std::bit_cast<uint64_t>(q.GetHoldLevel())) << block;
            EXPECT_EQ(std::bit_cast<uint64_t>(p.GetMaximum()), std::bit_cast<uint64_t>(q.GetMaximum())) << block;
        }
        const auto& p = grouped.GetOutputMeter();
        const auto& q = alone.GetOutputMeter();
        // Frames still pending here would mean that the grouped meter's state lags behind the
        // audio already processed.
        EXPECT_EQ(p.GetPendingFrames(), 0);
        EXPECT_EQ(std::bit_cast<uint64_t>(p.GetChannelState(0).level), std::bit_cast<uint64_t>(q.GetChannelState(0).level));
        EXPECT_EQ(p.GetChannelState(0).holdCounter, q.GetChannelState(0).holdCounter) << block;
        EXPECT_EQ(p.GetChannelState(0).clip, q.GetChannelState(0).clip) << block;
        EXPECT_EQ(std::bit_cast<uint64_t>(p.GetChannelState(0).maximum),
                  std::bit_cast<uint64_t>(q.GetChannelState(0).maximum))
            << block;
        EXPECT_EQ(std::bit_cast<uint64_t>(p.GetHoldState(0).level), std::bit_cast<uint64_t>(q.GetHoldState(0).level));
        EXPECT_EQ(p.GetHoldState(0).holdCounter, q.GetHoldState(0).holdCounter) << block;
    }
    // Shows that the clip flag was really set; otherwise the comparisons above could have passed
    // with both flags false throughout.
    EXPECT_TRUE(grouped.GetOutputMeter().GetChannelState(0).clip);
}
