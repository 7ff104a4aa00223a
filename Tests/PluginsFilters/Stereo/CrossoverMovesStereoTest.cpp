#include <gtest/gtest.h>

#include <string>

#include "Common/PellitExt/DXPlugin/CrossoverMovesRig.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/ScopedRegistry.h"

namespace {

using namespace ZMTest::CrossoverMoves;

// The stereo module, each side its own signal.
class StereoCrossoverMovesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(module.Load(ZM_DX_STEREO_MODULE, &error)) << error;
        PluginsFilters::Stereo::GetFilterClassId(clsid);
    }

    Pellit::Testing::ScopedRegistry registry{"DXStereoCrossoverMoves"};
    DirectShowHost::CModule module;
    CLSID clsid{};
};

// The moves of the mono module's table with 7 bands, both sides within twice the input's peak.
TEST_F(StereoCrossoverMovesTest, MovingCrossoversKeepTheOutputWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 2);
    MoveTable(rig, {7});
}

// Slope and band count changes while streaming, by SetParam, envelope jumps and ramps, up and down, with
// tones at the crossovers, between them and noise: the output stays within twice the input's peak.
TEST_F(StereoCrossoverMovesTest, SlopeAndBandCountChangesKeepTheOutputWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 2);
    LayoutTable(rig);
}

TEST_F(StereoCrossoverMovesTest, RandomCrossoverAutomationStaysFiniteAndWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 2);
    RandomAutomation(rig, 5757, 14);
}

} // namespace
