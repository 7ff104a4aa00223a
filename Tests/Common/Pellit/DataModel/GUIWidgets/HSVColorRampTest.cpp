/*
 * Checks the conversion between RGB and HSV and the colour ramp built on it. Hue is counted in
 * sextants from 0 to 6 instead of degrees, saturation runs from 0 to 1, and value keeps the 0 to
 * 255 scale of the colour bytes. A ramp takes its two end colours to HSV, blends there and
 * converts back, so the expected middle colours follow from the hue path between the ends.
 */
#include "Common/Pellit/DataModel/GUIWidgets/HSVColorRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Pellit::DataModel::GUIWidgets {
namespace {

using Graphics::CColor;

TEST(HSVColorRamp, RGBToHSVBreaksTiesTowardRedThenGreen)
{
    // When red is largest, hue is (green - blue) / range. Magenta gives -1 that way, which is
    // wrapped to 5. Grey has a range of 0 and gets hue and saturation 0.
    struct Case
    {
        CColor colour;
        double hue, saturation, value;
    } cases[] = {
        {{255, 0, 0}, 0, 1, 255},
        {{0, 255, 0}, 2, 1, 255},
        {{0, 0, 255}, 4, 1, 255},
        {{255, 0, 255}, 5, 1, 255},
        {{0, 255, 255}, 3, 1, 255},
        {{80, 80, 80}, 0, 0, 80},
        {{255, 128, 0}, 128.0 / 255.0, 1, 255},
        {{100, 50, 200}, (100.0 - 50.0) / 150.0 + 4.0, 0.75, 200},
    };
    for (const auto& c : cases) {
        double h = -1, s = -1, v = -1;
        RGBToHSV(c.colour, h, s, v);
        EXPECT_DOUBLE_EQ(h, c.hue) << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue);
        EXPECT_DOUBLE_EQ(s, c.saturation);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

TEST(HSVColorRamp, HSVToRGBTruncatesAndSkipsHuesOutsideTheSextants)
{
    // For 2.5, 0.5, 200 green is the full 200, red is 200 * (1 - 0.5) = 100 and blue is 200 * (1 -
    // 0.5 * 0.5) = 150. Fractions are cut, so 127.5 becomes 127. A saturation of 0 or NaN gives
    // plain grey.
    struct Case
    {
        double hue, saturation, value;
        CColor expected;
    } cases[] = {
        {0.5, 1, 255, {255, 127, 0}}, {1.5, 1, 255, {127, 255, 0}},          {2.5, 0.5, 200, {100, 200, 150}},
        {3.5, 1, 255, {0, 127, 255}}, {4.5, 1, 255, {127, 0, 255}},          {5.5, 1, 255, {255, 0, 127}},
        {3.0, 0, 99.9, {99, 99, 99}}, {3.0, std::nan(""), 42, {42, 42, 42}}, {6.5, 1, 255, {1, 2, 3}},
        {-1.5, 1, 255, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The preset 1, 2, 3 shows that a hue outside the sextants leaves the output as it was.
        CColor out(1, 2, 3);
        HSVToRGB(c.hue, c.saturation, c.value, out);
        EXPECT_EQ(out, c.expected) << c.hue << " " << c.saturation << " " << c.value;
    }
}

TEST(HSVColorRamp, RampsInterpolateInHSV)
{
    // Red to blue blends hue 0 and 4 into 2, which is green: the hue is interpolated as a number
    // and does not take the shorter way through magenta.
    struct Case
    {
        CColor low, high;
        double t;
        CColor expected;
    } cases[] = {
        {{255, 255, 255}, {0, 0, 255}, 0.5, {127, 255, 127}}, {{0, 0, 0}, {255, 0, 0}, 0.5, {127, 63, 63}},
        {{255, 0, 0}, {0, 0, 255}, 0.5, {0, 255, 0}},         {{255, 0, 0}, {0, 0, 255}, 1.0, {0, 0, 255}},
        {{10, 20, 30}, {200, 100, 50}, 0.0, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        CHSVColorRamp ramp;
        ramp.SetLowColor(c.low);
        ramp.SetHighColor(c.high);
        CColor out;
        ramp.GetColor(c.t, out);
        EXPECT_EQ(out, c.expected) << c.t;
    }
    // With no colours set, 0.4 gives 0.4 * 255 = 102 in each channel, as on a ramp from black to
    // white.
    CHSVColorRamp grey;
    CColor out;
    grey.GetColor(0.4, out);
    EXPECT_EQ(out, CColor(102, 102, 102));
}

TEST(HSVColorRamp, ComponentsAreScaledToOneAndNotTruncated)
{
    CHSVColorRamp ramp;
    ramp.SetLowColor(CColor(255, 255, 255));
    ramp.SetHighColor(CColor(0, 0, 255));
    double r = -1, g = -1, b = -1;
    ramp.GetColorComponents(0.5, r, g, b);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_DOUBLE_EQ(g, 255.0 * 0.00392156862745098);
    EXPECT_DOUBLE_EQ(b, 0.5);
    r = g = b = -1;
    // The position is not limited to 1, so the blend runs on past blue and r keeps its preset -1.
    ramp.GetColorComponents(2.0, r, g, b); // hue 8: outside the sextants
    EXPECT_EQ(r, -1.0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
