#include <gtest/gtest.h>

#include <string>

#include "CrossoverMovesRig.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"

namespace {

using namespace ZMTest::CrossoverMoves;

class CrossoverMovesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
        PluginsFilters::GetFilterClassId(clsid);
    }

    Pellit::Testing::ScopedRegistry registry{"DXCrossoverMoves"};
    DirectShowHost::CModule module;
    CLSID clsid{};
};

// Moving crossovers between 20 Hz and 22 kHz, by a jump or a ramp of 0.1 to 100 ms, up or down, one or
// all of them, at 6 to 96 dB/oct with 2, 4 and 7 bands: the output never exceeds twice the input's peak,
// for a sine (its frequency changes from case to case, 20 Hz to 20 kHz) and for noise.
TEST_F(CrossoverMovesTest, MovingCrossoversKeepTheOutputWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 1);
    MoveTable(rig, {2, 4, 7});
}

// Slope and band count changes while streaming, by SetParam, envelope jumps and ramps, up and down, with
// tones at the crossovers, between them and noise: the output stays within twice the input's peak.
TEST_F(CrossoverMovesTest, SlopeAndBandCountChangesKeepTheOutputWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 1);
    LayoutTable(rig);
}

// Seeded runs of many envelopes of every shape on all six Freq parameters, with SetParam jumps between
// pushes, over sample rates from 8 to 768 kHz, block sizes, band counts and slopes: the output stays
// finite and within twice the input's peak.
TEST_F(CrossoverMovesTest, RandomCrossoverAutomationStaysFiniteAndWithinTwiceTheInputPeak)
{
    CRig rig(module, clsid, 1);
    RandomAutomation(rig, 57, 21);
}

} // namespace
