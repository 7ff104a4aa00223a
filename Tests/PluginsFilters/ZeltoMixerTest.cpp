#include <gtest/gtest.h>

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
    EXPECT_EQ(std::memcmp(id, &filter, 16), 0);
    EXPECT_EQ(PluginsFilters::GetPluginCode(), 0x74703434u);
    EXPECT_EQ(PluginsFilters::GetManufacturerCode(), 0x516C6661u);
    EXPECT_EQ(PluginsFilters::GetManufacturerCodeLower(), 0x716C666Eu);
    EXPECT_FALSE(PluginsFilters::IsPackageFlagSet(0));
}

namespace {

PluginTest::CHeadlessEditor* lastMade = nullptr;

Pellit::Audio::Plugin::IPluginGUI* MakeEditor()
{
    lastMade = new PluginTest::CHeadlessEditor;
    return lastMade;
}

Pellit::Audio::Plugin::IPluginGUI* FailToMakeEditor() { throw std::bad_alloc(); }

} // namespace

// The product's editor comes from the creator the GUI layer installs; none installed (or none made)
// means no editor, which the frame and the property page take as such.
TEST(Product, CreatePluginGUIForwardsToTheInstalledSkinGUICreator)
{
    using Pellit::Audio::Plugin::SetPluginSkinGUICreator;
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
