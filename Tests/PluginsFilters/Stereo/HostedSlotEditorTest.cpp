// The stereo module's skinned editor loading a plug-in into a band slot as a user does: a right click on
// the editor opens the slot's menu, "Load VST..." asks for the module, and the filter's stereo stream
// runs the plug-in from the next block on, both sides in step.

#include <gtest/gtest.h>

#include <string>

#include "Common/PellitExt/DXPlugin/HostedSlotEditorFixture.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/ScopedRegistry.h"

namespace {

class StereoHostedSlotEditorTest : public ZMTest::CHostedSlotEditorFixture
{
protected:
    void SetUp() override { Prepare(ZM_DX_STEREO_MODULE, 2); }

    Pellit::Testing::ScopedRegistry registry{"StereoHostedSlotEditor"};
};

// The stereo delay plug-in (100 frames announced and done on each side) loaded while the stream runs,
// into a slot before or after the band's gain: with one band the stream comes 100 frames later from the
// block after the load, from silence; with two, the other band follows 100 frames later from its own
// history.
TEST_F(StereoHostedSlotEditorTest, APluginLoadedThroughTheSlotMenuRunsInTheStreamFromTheNextBlock)
{
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::Stereo::GetFilterClassId(filterClass);
    const CMidStreamCase cases[] = {
        {"Load VST...", ZM_TEST_VST_STEREO_DELAY, ".vst", nullptr, 1, 0, 100, 100},
        {"Load VST...", ZM_TEST_VST_STEREO_DELAY, ".vst", nullptr, 2, 0, 100, 100},
        {"Load VST...", ZM_TEST_VST_STEREO_DELAY, ".vst", nullptr, 2, 3, 100, 100},
    };
    for (const CMidStreamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bands << " bands, slot " << c.slot + 1);
        ExpectMidStreamLoad(module, filterClass, c);
    }
}

} // namespace
