/*
 * Checks how CParamDataToText fills a template from a parameter description and reads text back
 * through it. The tests hand the description over with SetParamInfo and then compare the text that
 * Show returns. Copying, notification and cloning are checked the same way, by what the object
 * shows afterwards.
 */
#include "Common/Pellit/DataModel/Objects/ParamDataToText.h"

#include "Common/Pellit/DataModel/Objects/EnumToText.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

TEST(ParamDataToTextTest, ReplacesTheDescriptionGroups)
{
    // The range and default take the same "%.1f" as the value, so -24 appears as -24.0. An unknown
    // group such as {other} stays in the text as written.
    CParamDataToText v("%.1f", false, "{name}: {value} {unit} ({min}..{max}) [{default}] {comment}{other}");
    v.SetParamInfo(CParamInfo(2, -24, 24, 0, "Gain", "dB", "c", nullptr, nullptr));
    EXPECT_EQ(Show(v, 3), "Gain: 3.0 dB (-24.0..24.0) [0.0] c{other}");
}

TEST(ParamDataToTextTest, WithoutDescriptionTextsAreEmptyAndNumbersZero)
{
    CParamDataToText v("%.1f", false, "[{name}|{unit}|{comment}|{min}|{max}|{default}]");
    EXPECT_EQ(Show(v, 3), "[|||0.0|0.0|0.0]");
}

TEST(ParamDataToTextTest, TextValueUsesTheDescriptionsOwnText)
{
    CParamDataToText v("%.1f", false, "{text_value} ({value})");
    v.SetParamInfo(CParamInfo(1, 0, 1, 0, "Switch", nullptr, nullptr, new CEnumToText("Off;On", 0), nullptr));
    EXPECT_EQ(Show(v, 1), "On (1.0)");
}

TEST(ParamDataToTextTest, SetParamInfoCopiesAndNotifies)
{
    CParamDataToText v("%.1f", false, "{name}");
    ScopedListener listener(v.GetEventProvider());
    CParamInfo source(2, 0, 1, 0, "A", nullptr, nullptr, nullptr, nullptr);
    v.SetParamInfo(source);
    // Renaming the source after the hand-over shows that v holds its own copy.
    source.SetName("B");
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(Show(v, 0), "A");
    EXPECT_NE(v.GetParamInfo().GetValueToText(), source.GetValueToText());
}

TEST(ParamDataToTextTest, ReadsThroughTheDescriptionThenByItsType)
{
    CParamDataToText v("%.1f", false, "{value}");
    v.SetParamInfo(CParamInfo(1, 0, 1, 0, "Switch", nullptr, nullptr, new CEnumToText("Off;On", 0), nullptr));
    double value = -1;
    // "on" matches the item "On" without regard to case and gives 1. "7 items" matches no item, so
    // type 1 reads its leading integer. "maybe" fails both ways and must leave the value
    // untouched.
    EXPECT_TRUE(v.TextToValue("on", &value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(v.TextToValue("7 items", &value));
    EXPECT_EQ(value, 7);
    value = -1;
    EXPECT_FALSE(v.TextToValue("maybe", &value));
    EXPECT_EQ(value, -1);

    CParamDataToText boolean("%.1f", false, "{value}");
    CParamInfo description(0, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Without a value-to-text only the type is left to read by, and type 0 accepts "yes" as 1.
    description.SetValueToText(nullptr, false);
    boolean.SetParamInfo(description);
    EXPECT_TRUE(boolean.TextToValue("yes", &value));
    EXPECT_EQ(value, 1);
}

TEST(ParamDataToTextTest, CloneKeepsTheTextSettingsButNotTheDescription)
{
    CParamDataToText v("%.2f", false, "{name}={value}");
    v.SetParamInfo(CParamInfo(2, 0, 1, 0, "Gain", nullptr, nullptr, nullptr, nullptr));
    std::unique_ptr<IParamValueToText> clone(v.Clone());
    EXPECT_EQ(Show(*clone, 1), "=1.00");
}

} // namespace
