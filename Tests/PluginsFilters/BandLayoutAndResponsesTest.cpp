/*
 * Checks the order and defaults of the multiband parameters and the response curves the core
 * computes from them. Each test builds its own rig, so no setting passes from one to the next. A
 * change made with Set reaches the curves through Apply and then UpdateOutputObjects, and is read
 * after that. Curve 0 is the total and the curves after it are the bands, in dB with -200 as the
 * floor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CoreRig.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

using namespace ZMTest;
using namespace Pellit::Audio::DSP;

namespace {

// The text comes back in an array the caller frees with delete[]. The pointer starts as null so
// that a call which sets nothing reads as an empty string.
std::string Text(const Pellit::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string s = text ? text : "";
    delete[] text;
    return s;
}

double CurveAt(const CCoreRig& rig, int32_t curve, double f)
{
    return rig.core->GetOutputCurvesValues().GetValue(curve).Evaluate(f);
}

} // namespace

TEST(BandLayout, ProductCoreHasFortyEightParametersInTheirOrder)
{
    CCoreRig rig;
    const IConstParamInfos& p = rig.core->GetInputParamsInfo();
    const int32_t n = rig.N();
    // The literal indices below hold only for n = 2. Each band then takes n + 5 = 7 places: n + 3
    // of its own plus Freq and Slope towards the next band. Band 7 has no next one, so the count
    // is 1 + 7 * 7 - 2 = 48.
    ASSERT_EQ(n, 2);
    ASSERT_EQ(p.GetCount(), 48);
    EXPECT_STREQ(p.GetItem(0)->GetName(), "Bands");
    EXPECT_EQ(p.GetItem(0)->GetDefault(), 4.0);
    EXPECT_EQ(p.GetItem(0)->GetMax(), 7.0);
    EXPECT_STREQ(p.GetItem(1)->GetName(), "B1 Bypass");
    EXPECT_STREQ(p.GetItem(4)->GetName(), "B1 Gain");
    EXPECT_STREQ(p.GetItem(5)->GetName(), "B1 Reset Max");
    EXPECT_STREQ(p.GetItem(6)->GetName(), "Freq 1-2");
    EXPECT_STREQ(p.GetItem(7)->GetName(), "Slope 1-2");
    EXPECT_STREQ(p.GetItem(2 * (n + 5) + 2)->GetName(), "B3 Mute");
    EXPECT_STREQ(p.GetItem(43)->GetName(), "B7 Bypass");
    EXPECT_STREQ(p.GetItem(47)->GetName(), "B7 Reset Max");
    EXPECT_STREQ(p.GetItem(CMultibandIndices::Frequency(n, 5))->GetName(), "Freq 6-7");
    EXPECT_STREQ(p.GetItem(CMultibandIndices::Frequency(n, 0))->GetUnit(), "Hz");
    EXPECT_EQ(Text(*p.GetItem(CMultibandIndices::Bypass(n, 0)), 1.0), "On");
    EXPECT_EQ(Text(*p.GetItem(CMultibandIndices::Slope(n, 0)), 1.0), "6 dB/oct");
    EXPECT_EQ(Text(*p.GetItem(CMultibandIndices::Slope(n, 0)), 16.0), "96 dB/oct");
    EXPECT_EQ(p.GetItem(CMultibandIndices::Slope(n, 3))->GetDefault(), 4.0);
    // Outputs and custom properties repeat the channel's per band.
    EXPECT_EQ(rig.core->GetOutputParamsInfo().GetCount(), 21);
    EXPECT_STREQ(rig.core->GetOutputParamsInfo().GetItem(4)->GetName(), "B2 Peak Hold");
    EXPECT_EQ(rig.core->GetInputCustomPropertiesInfo().GetCount(), 28);
    // 4 slots for each of 7 bands make 28, so index 6 * 4 + 3 = 27 is the last slot of the last
    // band.
    EXPECT_STREQ(rig.core->GetInputCustomPropertiesInfo().GetItem(27)->GetName(), "B7 Audio Plug-in Slot 4");
}

TEST(BandLayout, DefaultCrossoverFrequencies)
{
    CCoreRig rig;
    const IConstParamInfos& p = rig.core->GetInputParamsInfo();
    const double expected[6] = {80.0, 400.0, 2000.0, 3900.0, 7800.0, 16000.0};
    for (int32_t c = 0; c < 6; ++c)
        EXPECT_DOUBLE_EQ(p.GetItem(CMultibandIndices::Frequency(rig.N(), c))->GetDefault(), expected[c]) << c;
    CMultibandParamsPolicy unrounded;
    // 0 switches the rounding off. The default policy gives two significant digits, as 398.15 to
    // 400 and 3941.7 to 3900.
    unrounded.frequencyDigits = 0;
    const double raw[6] = {80.0, 398.15, 1981.5, 3941.7, 7841.2, 15598.0};
    for (int32_t c = 0; c < 6; ++c)
        EXPECT_NEAR(DefaultCrossoverFrequency(unrounded, c, 7), raw[c], raw[c] * 1e-4) << c;
    EXPECT_NEAR(DefaultCrossoverFrequency(unrounded, 1, 3), 3383.08, 0.01);
    EXPECT_DOUBLE_EQ(DefaultCrossoverFrequency(CMultibandParamsPolicy(), 0, 3), 80.0);
    EXPECT_DOUBLE_EQ(DefaultCrossoverFrequency(CMultibandParamsPolicy(), 1, 3), 3400.0);
    // The middle of the logarithmic Freq range.
    const auto* mapper = p.GetItem(CMultibandIndices::Frequency(rig.N(), 0))->GetPositionMapper();
    // The midpoint of a logarithmic range is the geometric mean, sqrt(20 * 22000) = 663.3; a
    // linear range would give 11010.
    EXPECT_NEAR(mapper->PositionToValue(0.5), std::sqrt(20.0 * 22000.0), 1e-6);
    EXPECT_NEAR(mapper->PositionToValue(0.5), 663.3, 0.05);
}

TEST(BandResponses, TwoBandsCrossingAt400HzEachReadMinusSixDecibelsThere)
{
    CCoreRig rig;
    rig.Set(CMultibandIndices::Bands, 2);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 0), 400.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    ASSERT_EQ(rig.core->GetOutputCurvesInfo().GetCount(), 8);
    // Each band has half the amplitude at the crossover, 20 * log10(0.5) = -6.0206, and the two
    // halves add up to the flat total.
    EXPECT_NEAR(CurveAt(rig, 1, 400.0), -6.0206, 1e-3);
    EXPECT_NEAR(CurveAt(rig, 2, 400.0), -6.0206, 1e-3);
    for (double f : {30.0, 400.0, 5000.0})
        EXPECT_NEAR(CurveAt(rig, 0, f), 0.0, 1e-9) << f;
    // Inactive bands read the floor.
    EXPECT_EQ(CurveAt(rig, 3, 1000.0), -200.0);
    // At or above half the rate the response is the one at half the rate.
    EXPECT_EQ(CurveAt(rig, 2, 30000.0), CurveAt(rig, 2, 22050.0));
}

TEST(BandResponses, CrossedCrossoversShowTheBandTheAudioLeavesEmptyAndAFlatTotal)
{
    // Freq 2-3 below Freq 1-2: the second split finds nothing below 1 kHz in what lies above 5 kHz.
    CCoreRig rig;
    rig.Set(CMultibandIndices::Bands, 3);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 0), 5000.0);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 1), 1000.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    for (double f : {300.0, 2500.0, 10000.0})
        EXPECT_NEAR(CurveAt(rig, 0, f), 0.0, 0.1) << f;
    // 2.5 kHz is below 5 kHz, so the first split hands it to band 1. Band 2 gets only what lies
    // both above 5 kHz and below 1 kHz, next to nothing, and band 3 takes the rest of the upper
    // part.
    EXPECT_GT(CurveAt(rig, 1, 2500.0), -1.0);
    EXPECT_LT(CurveAt(rig, 2, 2500.0), -20.0);
    EXPECT_LT(CurveAt(rig, 3, 2500.0), -12.0);
    EXPECT_GT(CurveAt(rig, 3, 10000.0), -1.0);
}

TEST(BandResponses, MuteBypassAndSingleBand)
{
    CCoreRig rig;
    const int32_t n = rig.N();
    // Band indices count from 0 and curve 0 is the total, so band index 1 is read as curve 2.
    rig.Set(CMultibandIndices::ChannelParam(n, 1, 0), 6.0);
    rig.Set(CMultibandIndices::Mute(n, 2), 1.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    EXPECT_EQ(CurveAt(rig, 3, 1000.0), -200.0);
    const double withGain = CurveAt(rig, 2, 1000.0);
    rig.Set(CMultibandIndices::Bypass(n, 1), 1.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    // Bypass takes the band's 6 dB away. The gain 10^(6 / 20) = 10^0.3 is rounded to float, so the
    // expected value takes the same rounding before it goes back to dB.
    EXPECT_NEAR(CurveAt(rig, 2, 1000.0),
                withGain - 20.0 * std::log10(static_cast<double>(static_cast<float>(std::pow(10.0, 0.3)))), 1e-6);
    // With one band there is no crossover, so the band and the total both show the bare gain.
    rig.Set(CMultibandIndices::Bands, 1);
    rig.Set(CMultibandIndices::Bypass(n, 1), 0.0);
    rig.Set(CMultibandIndices::Mute(n, 2), 0.0);
    rig.Set(CMultibandIndices::ChannelParam(n, 0, 0), -12.0);
    rig.Apply();
    rig.core->UpdateOutputObjects();
    const double gain = 20.0 * std::log10(static_cast<double>(static_cast<float>(std::pow(10.0, -0.6))));
    for (double f : {20.0, 1000.0, 20000.0}) {
        EXPECT_NEAR(CurveAt(rig, 1, f), gain, 1e-9);
        EXPECT_NEAR(CurveAt(rig, 0, f), gain, 1e-9);
    }
}

TEST(BandResponses, ChannelGainChangeFlagsBothTheBandAndTheTotalCurve)
{
    CCoreRig rig;
    // Brings the curves up to date first, so that the flags cleared next are raised again only by
    // the change below.
    rig.core->UpdateOutputObjects();
    auto& flags = rig.core->GetOutputCurvesDirty();
    for (int32_t i = 0; i < flags.GetCount(); ++i)
        flags.GetItem(i)->ClearDirty();
    // A gain change the channel reports, without any change of the crossovers' responses.
    CFilterProperties p;
    p.SetDefaultsFrom(rig.core->GetChannel(1));
    p.SetChangedParam(0, 3.0);
    // Set on the channel directly, past the rig's Set and Apply. Channel index 1 feeds curve 2 and
    // the total, so curve 1 must stay unflagged.
    rig.core->GetChannel(1).SetParamsValues(p);
    rig.core->UpdateOutputObjects();
    EXPECT_TRUE(flags.GetItem(0)->IsDirty());
    EXPECT_TRUE(flags.GetItem(2)->IsDirty());
    EXPECT_FALSE(flags.GetItem(1)->IsDirty());
}
