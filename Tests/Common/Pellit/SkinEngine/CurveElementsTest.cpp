/*
 * Tests the skin elements that create curves and surfaces: fixed ones, ones computed from a
 * formula, parameters that read a value off them, and recorders that gather a history on timer
 * ticks. A test puts source objects into the model, parses elements that name them, then changes a
 * source or fires a tick and evaluates the result. Elements are created first and look up the ids
 * they name later, at close, so an object can exist although its parse failed. Until a source is
 * connected a placeholder stands in for it, and several expected numbers come from that.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FormulaCopies.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/ParametrizedCaptureObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace Pellit::DataModel::Objects;

namespace {

std::string Shown(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    // Copied before the array is freed, which is the caller's task. The pointer starts as null, so
    // text that was not filled in reads as empty.
    std::string shown = text != nullptr ? text : "";
    delete[] text;
    return shown;
}

class CurveElementsTest : public ZMTest::SkinModelFactoryFixture
{
public:
    // Curves and surfaces the skin refers to, put into the model as the curve elements would.
    CCaptureCurve* AddCurve(const char* id, const char* formula)
    {
        auto* curve = new CCaptureCurve();
        // The parsed function is released when the helper returns, while the curve goes on being
        // evaluated by the tests.
        std::unique_ptr<Math::IFunction> function(ParseFunctionFormula(formula, "x"));
        curve->SetValue(*function);
        // An EXPECT, since gtest's fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(model.AddCurve(id, curve, nullptr, 1));
        return curve;
    }
    CCaptureSurface* AddSurface(const char* id, const char* formula)
    {
        auto* surface = new CCaptureSurface();
        std::unique_ptr<Math::IBinaryFunction> function(ParseBinaryFunctionFormula(formula, "x", "y"));
        surface->SetValue(*function);
        EXPECT_TRUE(model.AddSurface(id, surface, nullptr, 1));
        return surface;
    }
};

TEST_F(CurveElementsTest, CurvesAndSurfacesStartAsTheConstantValueAxisDefault)
{
    // The value axis is y for a curve and z for a surface, and its default becomes the constant.
    // plain gives no y_default, so its constant is 0.
    ASSERT_TRUE(Parse("<CURVE id='half' y_default='0.5' y_max='1'/><CURVE id='plain'/>"
                      "<SURFACE id='s' z_max='4' z_default='2'/>"));
    auto* half = Find<ICaptureCurve>("half");
    auto* plain = Find<ICaptureCurve>("plain");
    auto* surface = Find<ICaptureSurface>("s");
    ASSERT_NE(nullptr, half);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, surface);
    for (double x : {-3.0, 0.0, 7.5}) {
        EXPECT_DOUBLE_EQ(0.5, half->GetValue().Evaluate(x));
        EXPECT_DOUBLE_EQ(0.0, plain->GetValue().Evaluate(x));
        EXPECT_DOUBLE_EQ(2.0, surface->GetValue().Evaluate(x, -x));
    }
    EXPECT_TRUE(ElementErrors().empty());
}

TEST_F(CurveElementsTest, AxesReadTheirPrefixedAttributesAndShareTheValueFormat)
{
    // The prefix picks the axis, while value_format has none and serves both x and y.
    // y_type='boolean' without limits gives the range 0 to 1.
    ASSERT_TRUE(Parse("<CURVE id='eq' x_min='20' x_max='20000' x_unit='Hz' x_name='Frequency' x_comment='f'"
                      " y_type='boolean' y_name='On' value_format='.3'/>"
                      "<SURFACE id='map' x_max='2' y_min='-1' y_max='1' z_type='integer' z_max='9' z_default='4'/>"));
    const IConstCurveInfo& curve = Find<IConstCaptureCurve>("eq")->GetInfo();
    EXPECT_DOUBLE_EQ(20.0, curve.GetXInfo().GetMin());
    EXPECT_DOUBLE_EQ(20000.0, curve.GetXInfo().GetMax());
    EXPECT_STREQ("Hz", curve.GetXInfo().GetUnit());
    EXPECT_STREQ("Frequency", curve.GetXInfo().GetName());
    EXPECT_STREQ("f", curve.GetXInfo().GetComment());
    EXPECT_EQ(ParamTypeBoolean, curve.GetYInfo().GetType());
    EXPECT_DOUBLE_EQ(0.0, curve.GetYInfo().GetMin());
    EXPECT_DOUBLE_EQ(1.0, curve.GetYInfo().GetMax());
    EXPECT_STREQ("On", curve.GetYInfo().GetName());
    EXPECT_EQ("440.000", Shown(curve.GetXInfo(), 440.0));
    EXPECT_EQ("1.000", Shown(curve.GetYInfo(), 1.0));

    const IConstSurfaceInfo& surface = Find<IConstCaptureSurface>("map")->GetInfo();
    EXPECT_DOUBLE_EQ(2.0, surface.GetXInfo().GetMax());
    EXPECT_DOUBLE_EQ(-1.0, surface.GetYInfo().GetMin());
    EXPECT_EQ(ParamTypeInteger, surface.GetZInfo().GetType());
    EXPECT_DOUBLE_EQ(4.0, surface.GetZInfo().GetDefault());
    // Published per axis for widgets and scripts.
    EXPECT_NE(nullptr, Find<IConstParamInfo>("map.z_info"));
}

TEST_F(CurveElementsTest, AnAxisEnumerationShowsItsItemsAndCanBeChangedThroughItsString)
{
    // No x_max is given, so it follows from the list: three items starting at 1 end at 3. With no
    // stated maximum to disagree with, there is no warning either.
    ASSERT_TRUE(Parse("<CURVE id='c' x_type='enumeration' x_min='1' x_enum_values='A;B;C' case_sensitive='true'/>"));
    const IConstParamInfo& x = Find<IConstCaptureCurve>("c")->GetInfo().GetXInfo();
    EXPECT_DOUBLE_EQ(1.0, x.GetMin());
    EXPECT_DOUBLE_EQ(3.0, x.GetMax());
    EXPECT_EQ("A", Shown(x, 1.0));
    EXPECT_EQ("C", Shown(x, 3.0));
    EXPECT_TRUE(Messages(Core::IMessageLog::Warning).empty());

    auto* items = Find<ICaptureString>("c.x_enum_values");
    ASSERT_NE(nullptr, items);
    EXPECT_STREQ("A;B;C", items->GetValue());
    EXPECT_STREQ("Enum Values", items->GetInfo().GetName());
    // The axis takes its texts from the published string, so a change shows at once. Items count
    // from the axis minimum of 1, which makes 2 the second one, Right.
    items->SetValue("Left;Right");
    EXPECT_EQ("Right", Shown(x, 2.0));
    items->SetValue("");
    EXPECT_EQ("2.0", Shown(x, 2.0));
}

TEST_F(CurveElementsTest, AnEnumerationThatDisagreesWithTheRangeWarnsAndStillSetsTheRange)
{
    // Three items from 1 end at 3, which wins over z_max='10' and costs one warning.
    ASSERT_TRUE(Parse("<SURFACE id='s' z_type='enumeration' z_min='1' z_max='10' z_enum_values='A;B;C'"
                      " x_enum_values='P;Q'/>"));
    const IConstSurfaceInfo& info = Find<IConstCaptureSurface>("s")->GetInfo();
    EXPECT_DOUBLE_EQ(3.0, info.GetZInfo().GetMax());
    // Without x_type the list is not an enumeration.
    EXPECT_DOUBLE_EQ(0.0, info.GetXInfo().GetMax());
    EXPECT_EQ(std::vector<std::string>{"the number of values in the enumeration list is different from specified "
                                       "min/max range"},
              Messages(Core::IMessageLog::Warning));
}

TEST_F(CurveElementsTest, ARefusedEnumerationStringLeavesTheAxisItsTextsUntilTheModelIsCleared)
{
    // Takes the id under which the axis would publish its list, so the element's own string is
    // refused and the parse fails.
    auto* taken = new CCaptureString();
    ASSERT_TRUE(model.AddString("c.x_enum_values", taken, nullptr, 1));
    EXPECT_FALSE(Parse("<CURVE id='c' x_type='enumeration' x_enum_values='Lo;Hi'/>"));
    EXPECT_FALSE(ElementErrors().empty());
    const IConstParamInfo& x = Find<IConstCaptureCurve>("c")->GetInfo().GetXInfo();
    // The axis keeps its texts although their string was not published. Its minimum is 0, so 1 is
    // the second item.
    EXPECT_EQ("Hi", Shown(x, 1.0));
    // The refused string points into the curve's axis, which goes first: the sanitizers watch this.
    model.Clear();
    EXPECT_EQ(nullptr, model.GetObjects().Find("c"));
}

TEST_F(CurveElementsTest, PersistentAndExposedFlagsReachTheModelAtClose)
{
    ASSERT_TRUE(Parse("<CURVE id='kept' persistent='true'/><SURFACE id='shown' exposed='true'/>"
                      "<CURVE id='neither' persistent='yes'/>"));
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("kept"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("kept"));
    EXPECT_NE(nullptr, model.GetExposedObjects().Find("shown"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("neither"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("neither"));
}

TEST_F(CurveElementsTest, AnElementWithoutIdIsRefusedWithItsOwnMessage)
{
    // A null error means that the parse must fail without an element error. The sources c, p and s
    // do not exist either, yet the missing id is the one thing reported, so a refused element does
    // not go on to look them up.
    const struct
    {
        const char* element;
        const char* error;
    } cases[] = {
        {"<CURVE/>", "Cannot create curve, id field is empty."},
        {"<FORMULA_CURVE id='' formula='x'/>", "Cannot create curve, id field is empty."},
        {"<CURVE_VALUE_PARAM curve_id='c' x_param_id='p'/>", "Cannot create curve, id field is empty."},
        {"<CURVE_FROM_PARAM_OVER_TIME param_id='p'/>", "Cannot create curve, id field is empty."},
        {"<SURFACE id=''/>", "Cannot create surface, id field is empty."},
        {"<FORMULA_SURFACE formula='x+y'/>", "Cannot create surface, id field is empty."},
        {"<SURFACE_VALUE_PARAM surface_id='s' x_param_id='p' y_param_id='p'/>",
         "Cannot create surface, id field is empty."},
        {"<FORMULA_CURVE id='f' formula='x+'/>", "Cannot create curve, invalid formula."},
        {"<FORMULA_CURVE id='f'/>", "Cannot create curve, invalid formula."},
        {"<FORMULA_SURFACE id='f' formula='x*(y'/>", "Cannot create surface, invalid formula."},
        {"<SURFACE_FROM_CURVE_OVER_TIME curve_id='c'/>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        log.Clear();
        // A new model per case, so that objects left by one element are not counted against the
        // next. It writes to the fixture's log, emptied just before for the exact comparison
        // below.
        CSkinModel other(&timers, nullptr, &log);
        CSkinModelFactory otherFactory(&log, &parser, &other);
        EXPECT_FALSE(otherFactory.ParseModelBuffer((std::string("<MODEL>") + c.element + "</MODEL>").c_str(), false));
        const std::vector<std::string> expected =
            c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(expected, ElementErrors());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(other.GetObjects().GetIdsIterator());
        std::vector<std::string> made;
        // rfind limited to position 0 can match only at the start, so ids beginning with alive are
        // passed over. Any other id counts as something the refused element left behind.
        for (ids->First(); !ids->IsDone(); ids->Next())
            if (std::string(ids->GetValue()).rfind("alive", 0) != 0)
                made.emplace_back(ids->GetValue());
        EXPECT_TRUE(made.empty());
    }
}

TEST_F(CurveElementsTest, AFormulaCurveFollowsTheObjectsItNamesInItsOwnVariable)
{
    CCaptureParam* gain = AddParam("gain", 0.0, 10.0, 2.0);
    AddCurve("shape", "x*x");
    // A formula names a parameter like a variable and a curve like a function. At x = 3 with gain
    // 2 and shape(1) = 1 it gives 3*2 + 1 = 7, and 10 once gain is 3.
    ASSERT_TRUE(Parse("<FORMULA_CURVE id='scaled' formula='x*gain + shape(1)' y_max='5'/>"
                      "<FORMULA_CURVE id='shifted' formula='t + 1' variable='t'/>"));
    auto* scaled = Find<IConstCaptureCurve>("scaled");
    auto* shifted = Find<IConstCaptureCurve>("shifted");
    ASSERT_NE(nullptr, scaled);
    ASSERT_NE(nullptr, shifted);
    // A formula's result is computed, so the curve has no writable interface.
    EXPECT_EQ(nullptr, Find<ICaptureCurve>("scaled"));
    EXPECT_DOUBLE_EQ(7.0, scaled->GetValue().Evaluate(3.0));
    EXPECT_DOUBLE_EQ(5.0, scaled->GetInfo().GetYInfo().GetMax());
    gain->SetValue(3.0);
    EXPECT_DOUBLE_EQ(10.0, scaled->GetValue().Evaluate(3.0));
    EXPECT_DOUBLE_EQ(4.0, shifted->GetValue().Evaluate(3.0));
    EXPECT_TRUE(ElementErrors().empty());
}

TEST_F(CurveElementsTest, AFormulaSurfaceTakesTwoVariablesAndReportsUnknownIdsAtClose)
{
    AddParam("depth", 0.0, 10.0, 2.0);
    // x and y are the default variable names; named replaces both. At (10, 3) with depth 2 it
    // gives 10 - 3*2 = 4.
    ASSERT_TRUE(Parse("<FORMULA_SURFACE id='plain' formula='x*y'/>"
                      "<FORMULA_SURFACE id='named' formula='a - b*depth' x_variable='a' y_variable='b'/>"));
    EXPECT_DOUBLE_EQ(6.0, Find<IConstCaptureSurface>("plain")->GetValue().Evaluate(2.0, 3.0));
    EXPECT_DOUBLE_EQ(4.0, Find<IConstCaptureSurface>("named")->GetValue().Evaluate(10.0, 3.0));

    log.Clear();
    CSkinModel other(&timers, nullptr, &log);
    CSkinModelFactory otherFactory(&log, &parser, &other);
    // The unknown name fails the parse but does not take the surface away, which was created
    // before the names in its formula were looked up.
    EXPECT_FALSE(otherFactory.ParseModelBuffer("<MODEL><FORMULA_SURFACE id='s' formula='x*missing'/></MODEL>", false));
    EXPECT_EQ(std::vector<std::string>{"missing: Unknown identifier (object does not exist)."}, ElementErrors());
    EXPECT_NE(nullptr, Runtime::GetDynamicInterface<IConstCaptureSurface>(other.GetObjects().Find("s")));
}

TEST_F(CurveElementsTest, AFormulaCurveNamingItselfKeepsOneCopyOfItselfWhateverTheChanges)
{
    // A formula naming its own curve works on a copy of that curve, not on a live reference, which
    // would recurse without end.
    CCaptureParam* g = AddParam("g", 0.0, 1000.0, 1.0);
    ASSERT_TRUE(Parse("<FORMULA_CURVE id='f' formula='f(x) + g'/>"));
    auto* f = Find<IConstCaptureCurve>("f");
    // Bound to itself once, as it stood then: x + 1.
    EXPECT_DOUBLE_EQ(3.0, f->GetValue().Evaluate(1.0));
    // The inner copy keeps the g of 1 it was made with, so at x = 1 it stays at 1 + 1 = 2. After
    // the last step the current g of 200 is added once: 202.
    for (int i = 0; i <= 200; ++i)
        g->SetValue(i);
    // Not a copy more per change (which would sum every value g took).
    EXPECT_DOUBLE_EQ(202.0, f->GetValue().Evaluate(1.0));
}

TEST_F(CurveElementsTest, FormulaCurvesNamingEachOtherStopNestingCopiesWhateverTheChanges)
{
    CCaptureParam* p = AddParam("p", 0.0, 1.0, 0.0);
    CCaptureParam* q = AddParam("q", 0.0, 1.0, 1.0);
    // a names b ahead of b's element and the parse still succeeds, so names cannot be resolved as
    // soon as an element is opened.
    ASSERT_TRUE(Parse("<FORMULA_CURVE id='a' formula='b(x) + p'/><FORMULA_CURVE id='b' formula='a(x) * q'/>"));
    auto* a = dynamic_cast<IFormulaCopies*>(Find<IConstCaptureCurve>("a"));
    auto* b = dynamic_cast<IFormulaCopies*>(Find<IConstCaptureCurve>("b"));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Both parameters switch between two values, so the rounds keep bringing real changes, each a
    // chance to wrap one curve's copy in the other's.
    for (int i = 0; i < 200; ++i) {
        p->SetValue(i % 2);
        q->SetValue(i % 2 == 0 ? 0.5 : 1.0);
    }
    // Either curve may be the one that reaches the bound, so the larger count is compared.
    // Equality shows that the nesting did grow that far and then stopped.
    EXPECT_EQ(CParametrizedCaptureCurve::MaxFormulaCopies, std::max(a->GetFormulaCopies(), b->GetFormulaCopies()));
    EXPECT_TRUE(std::isfinite(Find<IConstCaptureCurve>("a")->GetValue().Evaluate(1.0)));
}

TEST_F(CurveElementsTest, AFormulaCurveGrowingThroughAMultiLinkStopsAtTheCopyBound)
{
    CCaptureParam* p = AddParam("p", 0.0, 1000.0, 1.0);
    AddCurve("k", "x");
    CCaptureCurve* c = AddCurve("c", "0");
    // The loop runs from a to c through the link and from c back to a through the formula. No
    // formula names itself, so the number of copies has to travel with the curve values.
    ASSERT_TRUE(Parse("<FORMULA_CURVE id='a' formula='c(x) + p'/>"
                      "<CURVE_MULTI_LINK from='a;k' to='c' mux_function='+'/>"));
    model.SetEnabled(true);
    auto* k = Find<ICaptureCurve>("k");
    auto* a = dynamic_cast<IFormulaCopies*>(Find<IConstCaptureCurve>("a"));
    ASSERT_NE(nullptr, a);
    std::unique_ptr<Math::IFunction> line(ParseFunctionFormula("x", "x"));
    // The same line is set again and again; the copies pile up although k's value stays equal.
    for (int i = 0; i < 200; ++i)
        k->SetValue(*line);
    // Each change of k puts one more copy of a into c, and a takes c back; the values carry their count.
    EXPECT_EQ(CParametrizedCaptureCurve::MaxFormulaCopies, a->GetFormulaCopies());
    EXPECT_EQ(CParametrizedCaptureCurve::MaxFormulaCopies, Math::CountFormulaCopies(c->GetValue()));
    // a still follows its parameter.
    const double before = Find<IConstCaptureCurve>("a")->GetValue().Evaluate(1.0);
    // p goes from 1 to 2, so a must rise by exactly 1: the bound stops the taking of further
    // copies, not the update from a parameter.
    p->SetValue(2.0);
    EXPECT_DOUBLE_EQ(before + 1.0, Find<IConstCaptureCurve>("a")->GetValue().Evaluate(1.0));
}

TEST_F(CurveElementsTest, ElementsWhoseIdNothingRequiresAreNotCreated)
{
    // The parse runs its own pre-parse, which leaves the required set empty here.
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL><FORMULA_CURVE id='f' formula='x*2'/><CURVE id='c'/>"
                                         "<CURVE_FROM_PARAM_OVER_TIME id='r' param_id='p'/>"
                                         "<SURFACE_VALUE_PARAM id='v'/></MODEL>",
                                         true));
    for (const char* id : {"f", "c", "r", "v"})
        EXPECT_EQ(nullptr, model.GetObjects().Find(id)) << id;
    // Skipped elements are not checked either: the SURFACE_VALUE_PARAM names no sources and still
    // causes no error.
    EXPECT_TRUE(ElementErrors().empty());
    // The skipped recorder must not have started a timer.
    EXPECT_TRUE(timers.timers.empty());
}

TEST_F(CurveElementsTest, ACurveValueParamEvaluatesItsCurveAtItsInput)
{
    CCaptureParam* x = AddParam("x", 0.0, 10.0, 1.5);
    AddCurve("double", "2*x + 1");
    // At 1.5 the curve gives 2*1.5 + 1 = 4, and 7 once x is 3. The value is derived from its
    // sources, so it cannot be written.
    ASSERT_TRUE(Parse("<CURVE_VALUE_PARAM id='v' curve_id='double' x_param_id='x'/>"));
    auto* value = Find<IConstCaptureParam>("v");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(nullptr, Find<ICaptureParam>("v"));
    EXPECT_DOUBLE_EQ(4.0, value->GetValue());
    x->SetValue(3.0);
    EXPECT_DOUBLE_EQ(7.0, value->GetValue());
}

TEST_F(CurveElementsTest, AValueParamWithAMissingInputIdReportsItAndStillConnectsTheEarlierOnes)
{
    AddParam("x", 0.0, 10.0, 2.0);
    AddCurve("line", "x + 1");
    AddSurface("plane", "x*y + 5");
    // c lacks its input, s its second input and none its curve. That makes one message per
    // element, in document order, and the objects still exist.
    EXPECT_FALSE(Parse("<CURVE_VALUE_PARAM id='c' curve_id='line'/>"
                       "<SURFACE_VALUE_PARAM id='s' surface_id='plane' x_param_id='x'/>"
                       "<CURVE_VALUE_PARAM id='none' x_param_id='x'/>"));
    EXPECT_EQ((std::vector<std::string>{"Cannot create curve, an id field is missing.",
                                        "Cannot create surface, an id field is missing.",
                                        "Cannot create curve, an id field is missing."}),
              ElementErrors());
    // The curve is connected at close; the input stays the placeholder (0).
    EXPECT_DOUBLE_EQ(1.0, Find<IConstCaptureParam>("c")->GetValue());
    // x connected, y still the placeholder: 2 * 0 + 5.
    EXPECT_DOUBLE_EQ(5.0, Find<IConstCaptureParam>("s")->GetValue());
    EXPECT_NE(nullptr, Find<IConstCaptureParam>("none"));
}

TEST_F(CurveElementsTest, ASurfaceValueParamEvaluatesItsSurfaceAndReportsWrongKindsAtClose)
{
    AddParam("x", 0.0, 10.0, 2.0);
    AddParam("y", 0.0, 10.0, 3.0);
    AddSurface("plane", "x*y + 1");
    // w names a parameter where a surface belongs and a surface where a parameter belongs. Both
    // are reported, its valid y is still connected, and v is not affected.
    EXPECT_FALSE(Parse("<SURFACE_VALUE_PARAM id='v' surface_id='plane' x_param_id='x' y_param_id='y'/>"
                       "<SURFACE_VALUE_PARAM id='w' surface_id='x' x_param_id='plane' y_param_id='y'/>"));
    EXPECT_DOUBLE_EQ(7.0, Find<IConstCaptureParam>("v")->GetValue());
    EXPECT_EQ((std::vector<std::string>{"x: Unknown read only surface identifier (wrong object type).",
                                        "plane: Unknown read only parameter identifier (wrong object type)."}),
              ElementErrors());
    // The placeholder surface (the average) at the placeholder x (0) and y = 3.
    EXPECT_DOUBLE_EQ(1.5, Find<IConstCaptureParam>("w")->GetValue());
}

TEST_F(CurveElementsTest, AValueParamThatReachesItselfReadsItsDefaultThereInsteadOfRecursing)
{
    AddCurve("c", "x + 1");
    // self reads itself, and a and b read each other. The curve adds 1 per pass, so the results
    // show how deep the reading went: a asks b, b gets a's default of 0 and gives 1, and a gives
    // 2.
    ASSERT_TRUE(Parse("<CURVE_VALUE_PARAM id='self' curve_id='c' x_param_id='self'/>"
                      "<CURVE_VALUE_PARAM id='a' curve_id='c' x_param_id='b'/>"
                      "<CURVE_VALUE_PARAM id='b' curve_id='c' x_param_id='a'/>"));
    // The inner read of the value itself gives the default (0): c (0).
    EXPECT_DOUBLE_EQ(1.0, Find<IConstCaptureParam>("self")->GetValue());
    // a = c (b) = c (c (a's default)).
    EXPECT_DOUBLE_EQ(2.0, Find<IConstCaptureParam>("a")->GetValue());
}

TEST_F(CurveElementsTest, ACurveRecorderHasItsDefaultsAndRecordsItsParameterOnEveryTick)
{
    CCaptureParam* level = AddParam("level", 0.0, 1.0, 0.25);
    // Neither a duration nor a refresh time is given, so the values checked below are the
    // defaults: five seconds back to the present, sampled every 50 ms.
    ASSERT_TRUE(Parse("<CURVE_FROM_PARAM_OVER_TIME id='history' param_id='level' name='Level' comment='last'/>"));
    auto* history = Find<IConstCaptureCurve>("history");
    ASSERT_NE(nullptr, history);
    const IConstCurveInfo& info = history->GetInfo();
    EXPECT_STREQ("Level", info.GetName());
    EXPECT_STREQ("last", info.GetComment());
    EXPECT_STREQ("time", info.GetXInfo().GetName());
    EXPECT_STREQ("s", info.GetXInfo().GetUnit());
    EXPECT_DOUBLE_EQ(-5.0, info.GetXInfo().GetMin());
    EXPECT_DOUBLE_EQ(0.0, info.GetXInfo().GetMax());
    EXPECT_DOUBLE_EQ(1.0, info.GetYInfo().GetMax());
    ASSERT_EQ(1u, timers.timers.size());
    EXPECT_EQ(50, timers.timers[0].period);

    // x = 0 is the present, so evaluating there returns the newest sample.
    timers.Tick();
    EXPECT_DOUBLE_EQ(0.25, history->GetValue().Evaluate(0.0));
    level->SetValue(0.75);
    timers.Tick();
    EXPECT_DOUBLE_EQ(0.75, history->GetValue().Evaluate(0.0));
}

TEST_F(CurveElementsTest, ARecorderStartedPausedRecordsOnlyOnceItsPausedFlagIsCleared)
{
    CCaptureParam* level = AddParam("level", 0.0, 1.0, 0.5);
    AddCurve("shape", "x + 10");
    // The duration is given in milliseconds and the axis runs in seconds: 2000 becomes a start of
    // -2.
    ASSERT_TRUE(Parse("<CURVE_FROM_PARAM_OVER_TIME id='r' param_id='level' paused='true' duration_ms='2000'"
                      " refresh_time_ms='100'/>"
                      "<SURFACE_FROM_CURVE_OVER_TIME id='s' curve_id='shape' paused='TRUE'/>"));
    auto* paused = Find<ICaptureParam>("r.paused");
    ASSERT_NE(nullptr, paused);
    EXPECT_DOUBLE_EQ(1.0, paused->GetValue());
    EXPECT_DOUBLE_EQ(1.0, paused->GetInfo().GetDefault());
    EXPECT_EQ("paused", Shown(paused->GetInfo(), 1.0));
    EXPECT_EQ("running", Shown(paused->GetInfo(), 0.0));
    // Only "true" pauses.
    EXPECT_DOUBLE_EQ(0.0, Find<ICaptureParam>("s.paused")->GetValue());

    auto* recorded = Find<IConstCaptureCurve>("r");
    EXPECT_DOUBLE_EQ(-2.0, recorded->GetInfo().GetXInfo().GetMin());
    // The level is 0.5 at this tick, so reading 0 afterwards shows that no sample was taken.
    timers.Tick();
    // Nothing recorded: the history reads its parameter's default.
    EXPECT_DOUBLE_EQ(0.0, recorded->GetValue().Evaluate(0.0));
    // Writing 0 to the published parameter is enough to resume recording with the next tick.
    paused->SetValue(0.0);
    level->SetValue(0.625);
    timers.Tick();
    EXPECT_DOUBLE_EQ(0.625, recorded->GetValue().Evaluate(0.0));
}

TEST_F(CurveElementsTest, ASurfaceRecorderKeepsItsCurvesEveryHundredMilliseconds)
{
    CCaptureCurve* shape = AddCurve("shape", "x*3");
    // On the recorded surface x is time and y the curve's input, so (0, 2) reads the newest curve
    // at 2, which is 2*3 = 6.
    ASSERT_TRUE(Parse("<SURFACE_FROM_CURVE_OVER_TIME id='s' curve_id='shape' name='Shape'/>"));
    auto* surface = Find<IConstCaptureSurface>("s");
    ASSERT_NE(nullptr, surface);
    EXPECT_STREQ("Shape", surface->GetInfo().GetName());
    EXPECT_DOUBLE_EQ(-5.0, surface->GetInfo().GetXInfo().GetMin());
    ASSERT_EQ(1u, timers.timers.size());
    EXPECT_EQ(100, timers.timers[0].period);

    timers.Tick();
    EXPECT_DOUBLE_EQ(6.0, surface->GetValue().Evaluate(0.0, 2.0));
    // A whole curve is kept per tick, and the one from the latest tick answers at time 0.
    shape->SetValue(Math::CConstantFunction(-1.0));
    timers.Tick();
    EXPECT_DOUBLE_EQ(-1.0, surface->GetValue().Evaluate(0.0, 2.0));
}

TEST_F(CurveElementsTest, ARecorderWithoutItsSourceIdFailsAtCloseAndKeepsThePlaceholder)
{
    // r leaves param_id out and s names an object that does not exist. The missing attribute is
    // reported like an unknown id, with nothing before the colon.
    EXPECT_FALSE(Parse("<CURVE_FROM_PARAM_OVER_TIME id='r'/><SURFACE_FROM_CURVE_OVER_TIME id='s' curve_id='nope'/>"));
    EXPECT_EQ((std::vector<std::string>{": Unknown identifier (object does not exist).",
                                        "nope: Unknown identifier (object does not exist)."}),
              ElementErrors());
    // Both objects were created before the lookup failed, and they stay in the model.
    EXPECT_NE(nullptr, Find<IConstCaptureCurve>("r"));
    EXPECT_NE(nullptr, Find<IConstCaptureSurface>("s"));
}

TEST_F(CurveElementsTest, RecordersInAModelWithoutTimersAreStillCreated)
{
    CSkinModel untimed(nullptr, nullptr, &log);
    CSkinModelFactory untimedFactory(&log, &parser, &untimed);
    auto* level = new CCaptureParam();
    ASSERT_TRUE(untimed.AddCaptureParam("level", level, nullptr, 1));
    // s takes the recorder r as its source, so one recorder can feed another.
    EXPECT_TRUE(untimedFactory.ParseModelBuffer("<MODEL><CURVE_FROM_PARAM_OVER_TIME id='r' param_id='level'/>"
                                                "<SURFACE_FROM_CURVE_OVER_TIME id='s' curve_id='r'/></MODEL>",
                                                false));
    auto* recorded = Runtime::GetDynamicInterface<IConstCaptureCurve>(untimed.GetObjects().Find("r"));
    ASSERT_NE(nullptr, recorded);
    // The time axis is set up at creation and does not wait for a tick.
    EXPECT_DOUBLE_EQ(-5.0, recorded->GetInfo().GetXInfo().GetMin());
    EXPECT_NE(nullptr, untimed.GetObjects().Find("s"));
}

} // namespace
