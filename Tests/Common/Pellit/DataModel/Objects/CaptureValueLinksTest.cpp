/*
 * Checks links that carry a value from one source object to one target: curve to curve, string to
 * string, and parameter to string. The tests build a link, switch it on, then change the source,
 * an end of the link or the formatter and read what arrived in the target. They pin down when a
 * copy happens: at enabling, at connecting, or, with the modification trigger set, only at the
 * next write to the source.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamToStringLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureValueLinks.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

TEST(CurveLink, ConnectingTheTargetOfAnEnabledLinkCopiesAtOnce)
{
    CCaptureCurve source, target;
    source.SetValue(Pellit::Math::CConstantFunction(4.0));
    CCaptureCurveLink link(&source, nullptr);
    link.SetEnabled(true);
    // The link is already enabled but has had no target, so this call itself has to deliver the
    // 4.0; the source is not touched again.
    link.SetTarget(&target);
    EXPECT_EQ(4.0, target.GetValue().Evaluate(0.0));
}

TEST(CurveLink, WithTheModificationTriggerOnlyTheNextSetIsCopiedAndEverySetCopies)
{
    CCaptureCurve source, target;
    source.SetValue(Pellit::Math::CConstantFunction(4.0));
    CCaptureCurveLink link;
    // Set before the ends are connected and the link enabled, so that none of those steps copies
    // the 4.0 that the source already holds.
    link.triggerOnModify = true;
    link.SetSource(&source);
    link.SetTarget(&target);
    link.SetEnabled(true);
    EXPECT_EQ(1.0, target.GetValue().Evaluate(1.0)); // still its identity
    CCountingNotify copies(target.GetValueChangedEventProvider());
    // Writing an equal value still counts as a modification: two identical sets give two
    // notifications on the target.
    source.SetValue(Pellit::Math::CConstantFunction(4.0));
    source.SetValue(Pellit::Math::CConstantFunction(4.0));
    EXPECT_EQ(2, copies.count);
    EXPECT_EQ(4.0, target.GetValue().Evaluate(1.0));
}

TEST(StringLink, CopiesTheTextAndForwardsGestures)
{
    CCaptureString source, target;
    CCaptureStringLink link(&source, &target);
    link.SetEnabled(true);
    source.SetValue("abc");
    EXPECT_STREQ("abc", target.GetValue());
    source.Capture();
    EXPECT_TRUE(target.IsCaptured());
    link.Disconnect();
    source.SetValue("x");
    EXPECT_STREQ("abc", target.GetValue());
}

class ParamToStringFixture : public ::testing::Test
{
protected:
    ParamToStringFixture()
    {
        param->GetParamInfo().SetValueToText(new CParamValueToText("%.1f", false, "{value}"), true);
        param->GetParamInfo().SetUnit("dB");
    }

    // Built before the constructor body runs, which is why the body can already set the formatter
    // and unit.
    std::unique_ptr<CCaptureParam> param = MakeParam(-10.0, 10.0, 3.0);
    CCaptureString text;
};

TEST_F(ParamToStringFixture, WritesTheValueTextAndUnit)
{
    CCaptureParamToStringLink link(param.get(), &text);
    link.SetEnabled(true);
    EXPECT_STREQ("3.0 dB", text.GetValue());
    param->SetValue(-2.25);
    // -2.25 is exact in binary, so one decimal is a tie, and the expected text takes the even
    // digit: -2.2, not -2.3.
    EXPECT_STREQ("-2.2 dB", text.GetValue());
}

TEST_F(ParamToStringFixture, AParameterWithoutUnitGivesItsTextAndOneSpace)
{
    param->GetParamInfo().SetUnit(nullptr);
    CCaptureParamToStringLink link(param.get(), &text);
    link.SetEnabled(true);
    // The space between text and unit stays when the unit is null, so the result ends in a blank.
    EXPECT_STREQ("3.0 ", text.GetValue());
}

TEST_F(ParamToStringFixture, DescriptionAndFormatterChangesRewriteEvenWhenDisabled)
{
    CCaptureParamToStringLink link(param.get(), &text);
    param->GetParamInfo().SetUnit("Hz");
    EXPECT_STREQ("3.0 Hz", text.GetValue());
    link.formatter.SetTemplate("[{text_value}]");
    EXPECT_STREQ("[3.0]", text.GetValue());
    // With the trigger set, a changed description no longer rewrites the text: the unit becomes
    // "s" but "[3.0]" stays.
    link.triggerOnModify = true;
    param->GetParamInfo().SetUnit("s");
    EXPECT_STREQ("[3.0]", text.GetValue());
}

TEST_F(ParamToStringFixture, ReplacingTheSourceWritesTheOldTextOnceMoreThenTheNew)
{
    auto other = MakeParam(0.0, 10.0, 7.0);
    other->GetParamInfo().SetValueToText(new CParamValueToText("%.0f", false, "{value}"), true);
    CCaptureParamToStringLink link(param.get(), &text);
    link.SetEnabled(true);
    std::vector<std::string> seen;
    struct Recorder : Pellit::Core::INotify
    {
        Recorder(CCaptureString& s, std::vector<std::string>& out) : s(s), out(out) {}
        void Notify() override { out.push_back(s.GetValue()); }
        CCaptureString& s;
        std::vector<std::string>& out;
    } recorder(text, seen);
    text.GetValueChangedEventProvider().AddNotify(&recorder);
    // Empties the text so that an old "3.0 dB" cannot be mistaken for a new write. The recorder
    // sees this write too, hence the clear that follows.
    text.SetValue("");
    seen.clear();
    link.SetSource(other.get());
    // The text belongs to the fixture and outlives the local recorder, so the recorder must be
    // removed before it goes out of scope.
    text.GetValueChangedEventProvider().RemoveNotify(&recorder);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("3.0 dB", seen.front());
    EXPECT_EQ("7 ", seen.back());
}

} // namespace
