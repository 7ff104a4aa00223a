/*
 * Checks links that combine several sources and write the result to several targets, for
 * parameters, strings and curves. A change of a source, of either list or of a setting leads to a
 * new combination, provided the link's state and trigger range let it through. For parameters a
 * combining function chosen by keyword reads the sources through an iterator, and a response
 * curve, reversal and normalization may follow. Strings are joined with a separator and curves are
 * combined by a function operation. One object may be source and target at once, and the tests fix
 * what happens to it then.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

using Params = std::vector<std::unique_ptr<CCaptureParam>>;

// Builds parameters that run from 0 to max. The result owns them and links receive raw pointers,
// so it must be declared before the link that uses it.
Params MakeParams(std::initializer_list<double> values, double max = 1.0)
{
    Params params;
    for (double v : values)
        params.push_back(MakeParam(0.0, max, v));
    return params;
}

TEST(MultipleParamLink, ParametersKeptInStepWithMaxSkipTheOneThatChanged)
{
    Params group = MakeParams({0.1, 0.2, 0.3});
    CMultipleCaptureParamLink link;
    for (auto& p : group) {
        // Each parameter is both source and target, so the link must not answer its own writes
        // with further ones.
        link.AddSource(p.get());
        link.AddTarget(p.get());
    }
    link.SetEnabled(true);
    EXPECT_EQ(0.3, group[0]->GetValue());
    EXPECT_EQ(0.3, group[1]->GetValue());
    // Counts every set, even one that leaves the value unchanged, so a write back by the link
    // would show as a second one.
    CCountingNotify writes(group[1]->GetSetEventProvider());
    group[1]->SetValue(0.8);
    EXPECT_EQ(0.8, group[0]->GetValue());
    EXPECT_EQ(0.8, group[2]->GetValue());
    EXPECT_EQ(1, writes.count); // only the user's own write
}

struct CombineCase
{
    const char* keyword;
    std::vector<double> values;
    bool reverse;
    double expected;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of the type.
// The null keyword is replaced because streaming a null char pointer is undefined.
void PrintTo(const CombineCase& c, std::ostream* out)
{
    *out << (c.keyword ? c.keyword : "null");
    for (double v : c.values)
        *out << ' ' << v;
    if (c.reverse)
        *out << " reversed";
}

class MultipleParamLinkCombine : public ::testing::TestWithParam<CombineCase>
{};

TEST_P(MultipleParamLinkCombine, WritesTheCombinationOfAllSources)
{
    const CombineCase& c = GetParam();
    Params sources;
    for (double v : c.values)
        sources.push_back(MakeParam(-10.0, 10.0, v));
    // Starts at 5.0, which no case expects, so a target that was not written fails the test.
    auto target = MakeParam(-10.0, 10.0, 5.0);
    CMultipleCaptureParamLink link;
    link.SetCombiningFunction(CMultipleCaptureParamLink::GetCombiningFunction(c.keyword));
    link.SetReverse(c.reverse);
    for (auto& s : sources)
        link.AddSource(s.get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    // Sums such as 0.2 + 0.4 are not exact in binary, so the comparison allows a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(c.expected, target->GetValue());
}

// Reversal gives 1 minus the result, whatever the parameter's range: a mean of 0.3 becomes 0.7.
// Unknown and null keywords fall back to the mean. A comparison gives 1 only if it holds for each
// neighbouring pair: 1, 2, 2 fails "<" at the second pair but passes "<=". One source alone has no
// pair and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Keywords, MultipleParamLinkCombine,
    ::testing::Values(CombineCase{"mean", {0.2, 0.4, 0.9}, false, 0.5}, CombineCase{"mean", {0.2, 0.4, 0.9}, true, 0.5},
                      CombineCase{"mean", {0.2, 0.4}, true, 0.7}, CombineCase{"unknown", {0.2, 0.4}, false, 0.3},
                      CombineCase{nullptr, {0.2, 0.4}, false, 0.3}, CombineCase{"max", {0.2, -3.0, 0.9}, false, 0.9},
                      CombineCase{"min", {0.2, -3.0, 0.9}, false, -3.0}, CombineCase{"-max", {0.2, 0.9}, false, -0.9},
                      CombineCase{"-min", {0.2, 0.9}, false, -0.2}, CombineCase{"-mean", {0.2, 0.4}, false, -0.3},
                      CombineCase{"<", {1, 2, 2}, false, 0.0}, CombineCase{"<", {1, 2, 3}, false, 1.0},
                      CombineCase{"<=", {1, 2, 2}, false, 1.0}, CombineCase{">", {3, 2, 1}, false, 1.0},
                      CombineCase{">=", {3, 3, 4}, false, 0.0}, CombineCase{"=", {2}, false, 1.0},
                      CombineCase{"=", {2, 2, 2.5}, false, 0.0}));

// No values at all; counts the reads of a current value, which a done iterator does not have.
class CNoValues : public CMultipleCaptureParamLink::ValueIterator
{
public:
    bool IsDone() const override { return true; }
    void Close() override {}
    void First() override {}
    void Next() override {}
    const Pellit::Core::TIConstValue<double>& GetCurrent() const override
    {
        ++reads;
        return value;
    }

    // Mutable because the const GetCurrent counts its own calls.
    mutable int reads = 0;
    Pellit::Core::TValue<double, Pellit::Core::CEventProvider> value;
};

TEST(MultipleParamLink, EveryCombinationOfNoValuesIsDefinedWithoutReadingOne)
{
    const struct
    {
        const char* keyword;
        double expected;
    } cases[] = {{"max", 0.0}, {"min", 0.0}, {"mean", 0.0}, {"-max", 0.0}, {"-min", 0.0}, {"-mean", 0.0},
                 {"<", 1.0},   {"<=", 1.0},  {">", 1.0},    {">=", 1.0},   {"=", 1.0}};
    for (const auto& c : cases) {
        // A new iterator for each keyword, so that the read count starts again at zero.
        CNoValues none;
        // With no values the comparisons hold and give 1, the others 0. A negated zero passes as
        // well, since -0.0 equals 0.0.
        EXPECT_EQ(c.expected, CMultipleCaptureParamLink::GetCombiningFunction(c.keyword)(none)) << c.keyword;
        EXPECT_EQ(0, none.reads) << c.keyword;
    }
}

TEST(MultipleParamLink, ANewLinkUsesMax)
{
    Params sources = MakeParams({0.2, 0.7, 0.4});
    auto target = MakeParam(0.0, 1.0, 0.0);
    // No combining function is set: from 0.2, 0.7 and 0.4 the mean would be about 0.43, so 0.7
    // shows that the maximum is the default.
    CMultipleCaptureParamLink link;
    for (auto& s : sources)
        link.AddSource(s.get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    EXPECT_EQ(0.7, target->GetValue());
}

TEST(MultipleParamLink, NormalizedResultsAreClampedBeforeTheTargetRange)
{
    Params sources = MakeParams({0.5});
    auto target = MakeParam(10.0, 20.0, 15.0);
    CMultipleCaptureParamLink link;
    link.SetNormalized(true);
    link.AddSource(sources[0].get());
    link.AddTarget(target.get());
    // The curve gives 1.3 for any input. Clamped to 1 and mapped to the range 10 to 20 it becomes
    // 20.
    link.SetResponseCurve(new Pellit::Math::CConstantFunction(1.3), true);
    EXPECT_EQ(20.0, target->GetValue()); // the owned-curve setter applies even while disabled
    link.SetReverse(true);
    link.SetEnabled(true);
    EXPECT_EQ(10.0, target->GetValue()); // 1 - clamp(1.3)
}

TEST(MultipleParamLink, TheTriggerRangeDecidesWhichChangesCount)
{
    Params sources = MakeParams({0.0});
    auto low = MakeParam(0.0, 1.0, 0.1);
    auto high = MakeParam(0.0, 1.0, 0.9);
    CMultipleCaptureParamLink link;
    link.SetTriggerMinimum(0.5);
    // The limit works together with this flag; the test sets both before enabling the link.
    link.SetHasTriggerMinimum(true);
    link.AddSource(sources[0].get());
    link.AddTarget(low.get());
    link.AddTarget(high.get());
    // The source's 0.0 is below the minimum of 0.5. The low target's 0.1 is below it too and takes
    // the 0.0, while the high target's 0.9 meets it and is kept.
    link.SetEnabled(true); // only the targets failing the test are written
    EXPECT_EQ(0.0, low->GetValue());
    EXPECT_EQ(0.9, high->GetValue());
    // 0.3 is still below the minimum, so this change is dropped for both targets; even the low one
    // stays at 0.0.
    sources[0]->SetValue(0.3);
    EXPECT_EQ(0.0, low->GetValue());
    EXPECT_EQ(0.9, high->GetValue());
    // 0.6 reaches the trigger range, so both targets are written, including the high one that was
    // spared before.
    sources[0]->SetValue(0.6);
    EXPECT_EQ(0.6, low->GetValue());
    EXPECT_EQ(0.6, high->GetValue());
}

TEST(MultipleParamLink, DisablingReleasesCapturedTargetsAndPausingDoesNot)
{
    Params sources = MakeParams({0.0});
    Params targets = MakeParams({0.0, 0.0});
    CMultipleCaptureParamLink link;
    link.AddSource(sources[0].get());
    for (auto& t : targets)
        link.AddTarget(t.get());
    link.SetEnabled(true);
    sources[0]->Capture();
    EXPECT_TRUE(targets[0]->IsCaptured());
    EXPECT_TRUE(targets[1]->IsCaptured());
    link.SetPaused(true);
    EXPECT_TRUE(targets[0]->IsCaptured());
    link.SetPaused(false); // resuming re-captures from the source's state
    EXPECT_TRUE(targets[1]->IsCaptured());
    // Without this release the targets would stay captured, because a disabled link no longer
    // forwards the source's own release.
    link.SetEnabled(false);
    EXPECT_FALSE(targets[0]->IsCaptured());
    EXPECT_FALSE(targets[1]->IsCaptured());
}

TEST(MultipleParamLink, DisconnectEmptiesBothListsAndKeepsTheEnabledState)
{
    Params sources = MakeParams({0.0});
    auto target = MakeParam(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    link.AddSource(sources[0].get());
    link.AddTarget(target.get());
    link.SetEnabled(true);
    link.Disconnect();
    // Disconnecting clears the ends but not the switch, so the link has to be told separately if
    // it should be off.
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(0, link.GetSourcesCount());
    sources[0]->SetValue(0.5);
    EXPECT_EQ(0.0, target->GetValue());
}

TEST(MultipleParamLink, ReverseAndEnableNotifiersAreSeparate)
{
    CMultipleCaptureParamLink link;
    // Each reference selects the notifier of one interface, so the two counts cannot mix.
    Pellit::DataModel::IReverse& reverse = link;
    Pellit::Core::IConstEnable& enable = link;
    CCountingNotify reverses(reverse.GetEventProvider());
    CCountingNotify enables(enable.GetEventProvider());
    link.SetReverse(true);
    link.SetEnabled(true);
    // Enabling an enabled link is no change and must not notify; the count below stays at 1.
    link.SetEnabled(true);
    EXPECT_EQ(1, reverses.count);
    EXPECT_EQ(1, enables.count);
}

TEST(MultipleStringLink, JoinsTheSourcesAndWritesEveryTarget)
{
    CCaptureString a, b, c, target;
    a.SetValue("a");
    b.SetValue("b");
    c.SetValue("c");
    CMultipleCaptureStringLink link;
    link.SetSeparator(", ");
    link.AddSource(&a);
    link.AddTarget(&target);
    link.SetEnabled(true);
    // A single source is written without a separator.
    EXPECT_STREQ("a", target.GetValue());
    // Adding a source to an enabled link rewrites the targets at once; no source value has to
    // change.
    link.AddSource(&b);
    link.AddSource(&c);
    EXPECT_STREQ("a, b, c", target.GetValue());
    link.AddTarget(&a); // a source among the targets is written too, its own change included
    EXPECT_STREQ("a, b, c", a.GetValue());
    // By now the first source holds "a, b, c" from the link's own write, so the join is that text,
    // then "B", then "c". The write to a source does not start another round, or the text would go
    // on growing.
    b.SetValue("B");
    EXPECT_STREQ("a, b, c, B, c", target.GetValue());
    EXPECT_STREQ("a, b, c, B, c", a.GetValue());
}

TEST(MultipleCurveLink, TargetsReceiveTheCombinedCurve)
{
    CCaptureCurve f, g, target;
    g.SetValue(Pellit::Math::CConstantFunction(6.0));
    CMultipleCaptureCurveLink link;
    // This curve was not given a value and is still the identity, so it contributes 3 at 3: the
    // sum is 3 + 6 = 9, the product 3 * 6 = 18.
    link.AddSource(&f);
    link.AddSource(&g);
    link.AddTarget(&target);
    link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(9.0, target.GetValue().Evaluate(3.0));
    // The argument is a temporary that ends with this statement, yet the product is still used for
    // the later update, so the link cannot rely on the object passed in.
    link.SetCombination(Pellit::Math::CFunctionsProduct());
    EXPECT_DOUBLE_EQ(18.0, target.GetValue().Evaluate(3.0));
    EXPECT_EQ(0, link.GetCombination().GetCount()); // no copies are kept between updates
    g.SetValue(Pellit::Math::CConstantFunction(2.0));
    EXPECT_DOUBLE_EQ(6.0, target.GetValue().Evaluate(3.0));
}

} // namespace
