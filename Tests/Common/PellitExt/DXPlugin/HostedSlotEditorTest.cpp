// The mono module's skinned editor loading a plug-in into a band slot as a user does: a right click on
// the editor opens the slot's menu, "Load VST..." or "Load VST3..." asks for the module, and the filter's
// stream then runs the plug-in.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostedSlotEditorFixture.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"

namespace {

// The test plug-in's latency: its output is its input that many frames later (at unit gain).
constexpr LONG PluginLatency = 100;

class HostedSlotEditorTest : public ZMTest::CHostedSlotEditorFixture
{
protected:
    void SetUp() override { Prepare(ZM_DX_MONO_MODULE, 1); }

    // Float noise through the filter from its start.
    std::vector<float> Streamed(DirectShowHost::CFilterHost& filter) const
    {
        Start(filter);
        const std::vector<float> in = Noise(4096);
        std::vector<float> out = Push(filter, in.data(), in.size());
        EXPECT_EQ(filter.Stop(), S_OK);
        return out;
    }

    Pellit::Testing::ScopedRegistry registry{"HostedSlotEditor"};
};

TEST_F(HostedSlotEditorTest, APluginLoadedThroughTheEditorsSlotMenuRunsInTheStream)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_DELAY, ".vst");
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::GetFilterClassId(filterClass);
    DirectShowHost::CFilterHost filter;
    ASSERT_EQ(filter.CreateFilter(module, filterClass), S_OK);
    // One band: the output is the first band's slots applied to the input.
    SetParam(filter, "Bands", BandsPosition(1));

    IPropertyPage* page = ActivatePage(module, filter);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LoadThroughSlotMenu("Load VST...", installed.path.string()),
              std::vector<std::string>{"Open VST Plug-In (64-bit)"});

    // The same stream through a filter without the plug-in, 100 frames later.
    DirectShowHost::CFilterHost plain;
    ASSERT_EQ(plain.CreateFilter(module, filterClass), S_OK);
    SetParam(plain, "Bands", BandsPosition(1));
    const std::vector<float> reference = Streamed(plain);
    const std::vector<float> hosted = Streamed(filter);
    ASSERT_EQ(hosted.size(), reference.size());
    size_t wrong = 0;
    for (size_t i = 0; i < hosted.size(); ++i) {
        const float expected = i < PluginLatency ? 0.0f : reference[i - PluginLatency];
        if (std::abs(hosted[i] - expected) > 1e-6f && wrong++ < 5)
            ADD_FAILURE() << "frame " << i << ": " << hosted[i] << " for " << expected;
    }
    EXPECT_EQ(wrong, 0u);
    ReleasePage(page);
}

// A plug-in put into a slot of the first band while the stream runs starts with the next block, in a
// slot before the band's gain or after it, and from that block on the filter delays every other band by
// the latency the plug-in announces; the plug-in's own band is delayed by what the plug-in does. The VST3
// test gain bundle announces 32 frames but delays nothing (at unit gain): the output is then the first
// band of the plug-in-free stream (that band soloed) plus the rest of it 32 frames later, with one band
// simply the stream, never the plug-in-free stream shifted by 32 frames. The VST 2 delay plug-in does what
// it announces: everything comes 100 frames later, its own band from silence (with two bands: with more,
// the jump in the first band's delay rings in the next crossover's phase compensation for a while).
TEST_F(HostedSlotEditorTest, APluginLoadedMidStreamDelaysTheOtherBandsByTheLatencyItAnnounces)
{
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::GetFilterClassId(filterClass);
    const char* const vst3 = "Load VST3...";
    const char* const vst2 = "Load VST...";
    const char* const gainBinary = "ZMTestVST3Gain.so";
    const CMidStreamCase cases[] = {
        {vst3, ZM_TEST_VST3_GAIN, ".vst3", gainBinary, 1, 0, 32, 0},
        {vst3, ZM_TEST_VST3_GAIN, ".vst3", gainBinary, 2, 0, 32, 0},
        {vst3, ZM_TEST_VST3_GAIN, ".vst3", gainBinary, 2, 2, 32, 0},
        {vst3, ZM_TEST_VST3_GAIN, ".vst3", gainBinary, 2, 3, 32, 0},
        {vst3, ZM_TEST_VST3_GAIN, ".vst3", gainBinary, 3, 0, 32, 0},
        {vst2, ZM_TEST_VST_DELAY, ".vst", nullptr, 2, 1, 100, 100},
        {vst2, ZM_TEST_VST_DELAY, ".vst", nullptr, 2, 3, 100, 100},
    };
    for (const CMidStreamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.bands << " bands, slot " << c.slot + 1);
        ExpectMidStreamLoad(module, filterClass, c);
    }
}

} // namespace
