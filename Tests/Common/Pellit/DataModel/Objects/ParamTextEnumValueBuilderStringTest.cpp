/*
 * Checks the builder that turns a text such as "Low;Mid;High" into an enumeration and lends it to
 * a parameter as its value-to-text. An empty text lends the fallback instead, if there is one. The
 * builder also follows the parameter's minimum, which gives the first item its value. Lending ends
 * with Disconnect or the builder's destruction, and from then on the parameter must hold texts of
 * its own.
 */
#include "Common/Pellit/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

// Asks the parameter for its value-to-text on each call, so it shows whichever object is lent at
// that moment.
std::string Shown(const IConstParamInfo& info, double x) { return Show(*info.GetValueToText(), x); }

class BuilderTest : public ::testing::Test
{
protected:
    // Type 1 with minimum 1, so the first item stands for 1. As a fixture member it outlives the
    // builders in the test bodies.
    CParamInfo parameter{1, 1, 3, 1, "Mode", nullptr, nullptr, nullptr, nullptr};
};

TEST_F(BuilderTest, LendsTheFallbackAtOnceAndTheEnumerationOnEveryNewText)
{
    auto* fallback = new CParamValueToText("%.1f", false, "{value}");
    CParamTextEnumValueBuilderString builder(&parameter, fallback);
    EXPECT_EQ(parameter.GetValueToText(), fallback);
    EXPECT_EQ(Shown(parameter, 2), "2.0");

    builder.SetValue("Low;Mid;High");
    EXPECT_EQ(parameter.GetValueToText(), &builder.GetEnumeration());
    EXPECT_EQ(Shown(parameter, 1), "Low");
    EXPECT_EQ(Shown(parameter, 3), "High");

    // The first item follows the parameter's rounded minimum.
    parameter.SetMin(0);
    EXPECT_EQ(Shown(parameter, 0), "Low");
    // -0.5 rounds away from zero, so the first item moves to -1.
    parameter.SetMin(-0.5);
    EXPECT_EQ(builder.GetEnumeration().GetFirstValue(), -1);

    builder.SetValue("");
    EXPECT_EQ(parameter.GetValueToText(), fallback);
}

TEST_F(BuilderTest, WithoutFallbackAnEmptyTextLeavesTheEmptyEnumeration)
{
    CParamTextEnumValueBuilderString builder(&parameter, nullptr);
    builder.SetValue("a;b");
    builder.SetValue("");
    // The enumeration stays lent but has no items, so a value has nothing to match.
    EXPECT_EQ(Shown(parameter, 1), "Out Of Bounds");
}

TEST_F(BuilderTest, ParameterNotifiesBeforeTheStringAndTheSameTextRebuildsOnce)
{
    CParamTextEnumValueBuilderString builder(&parameter, nullptr);
    std::string order;
    CountingListener onParameter;
    onParameter.probe = [&] { order += "p"; };
    CountingListener onString;
    onString.probe = [&] { order += "s"; };
    parameter.GetEventProvider().AddNotify(&onParameter);
    builder.GetValueChangedEventProvider().AddNotify(&onString);

    builder.SetValue("a;b");
    builder.SetValue("a;b");
    // The parameter is heard first, so it already has the new texts when the string's listeners
    // run. The second, equal text adds nothing.
    EXPECT_EQ(order, "ps");

    // The listeners are declared after the builder and die before it and the parameter, so they
    // must be removed while still alive.
    parameter.GetEventProvider().RemoveNotify(&onParameter);
    builder.GetValueChangedEventProvider().RemoveNotify(&onString);
}

TEST_F(BuilderTest, CaseSensitivityReachesTheEnumeration)
{
    CParamTextEnumValueBuilderString builder(&parameter, nullptr);
    builder.SetValue("Low;High");
    double value = 0;
    EXPECT_TRUE(parameter.GetValueToText()->TextToValue("HIGH", &value));
    EXPECT_EQ(value, 2);
    builder.SetCaseSensitive(true);
    EXPECT_FALSE(parameter.GetValueToText()->TextToValue("HIGH", &value));
}

// The parameter must never read through a pointer into a builder that is gone or disconnected.
TEST_F(BuilderTest, ParameterKeepsWorkingTextsAfterTheBuilderIsDestroyed)
{
    {
        CParamTextEnumValueBuilderString builder(&parameter, new CParamValueToText("%.1f", false, "{value}"));
        builder.SetValue("Low;Mid;High");
    }
    EXPECT_EQ(Shown(parameter, 2), "Mid");
    {
        // This builder ends on an empty text, so the fallback is the object in use when it is
        // destroyed.
        CParamTextEnumValueBuilderString builder(&parameter, new CParamValueToText("%.1f", false, "{value} x"));
        builder.SetValue("a");
        builder.SetValue("");
    }
    EXPECT_EQ(Shown(parameter, 2), "2.0 x");
}

TEST_F(BuilderTest, DisconnectHandsTheParameterItsOwnCopyAndStopsFollowingIt)
{
    auto builder = std::make_unique<CParamTextEnumValueBuilderString>(&parameter, nullptr);
    builder->SetValue("Low;Mid;High");
    builder->Disconnect();
    EXPECT_NE(parameter.GetValueToText(), &builder->GetEnumeration());
    EXPECT_EQ(Shown(parameter, 1), "Low");

    builder->SetValue("x;y");
    // Had the parameter's copy still followed the minimum, "Low" would move to 0 and 1 would show
    // "Mid".
    parameter.SetMin(0);
    EXPECT_EQ(Shown(parameter, 1), "Low") << "a disconnected builder lends nothing more";
    builder.reset();
    EXPECT_EQ(Shown(parameter, 1), "Low");
}

TEST_F(BuilderTest, AParameterTextSetByOthersIsLeftAlone)
{
    CParamValueToText own("%.3f", false, "{value}");
    {
        CParamTextEnumValueBuilderString builder(&parameter, nullptr);
        builder.SetValue("a;b");
        // The builder may take back only what it lent. Its destructor must notice the foreign
        // pointer and leave it in place.
        parameter.SetValueToText(&own, false);
    }
    EXPECT_EQ(parameter.GetValueToText(), &own);
}

} // namespace
