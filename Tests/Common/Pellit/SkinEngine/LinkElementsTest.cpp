/*
 * Parses short skin texts with link and connection elements and checks what the resulting links do
 * to parameters, curves, surfaces, strings and custom properties. A typical test adds objects to
 * the model, parses the elements, which connects the links at the close, then changes a source and
 * reads the target. The model records the links it receives, so tests can also look at their type
 * and settings. Messages are read back from the shared log, where their order counts as well as
 * their text.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamConnection.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimeLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace Pellit::DataModel::Objects;

namespace {

// Keeps the links it is given, so a test can look at what an element made.
class CLinkRecordingModel : public CSkinModel
{
public:
    using CSkinModel::CSkinModel;
    // Records the pointer and then passes the link on with its ownership flag unchanged, so the
    // recorded pointers are for looking and not for deleting. Clearing the model does not empty
    // the list; a test that clears the model and then inspects links must clear the list too.
    void AddLink(DataModel::IDisconnectAndPause* link, int owned) override
    {
        links.push_back(link);
        CSkinModel::AddLink(link, owned);
    }
    std::vector<DataModel::IDisconnectAndPause*> links;
};

class LinkElementsTest : public ZMTest::TSkinModelFactoryFixture<CLinkRecordingModel>
{
public:
    // Public and with a default unit, so that helper objects such as CLateObjects can call it
    // through a reference to the test.
    CCaptureParam* AddParam(const char* id, double min, double max, double value, const char* unit = "")
    {
        return TSkinModelFactoryFixture::AddParam(id, min, max, value, unit);
    }
    // Makes a constant curve, so a test can evaluate it at whatever x it likes and get the level
    // back.
    CCaptureCurve* AddCurve(const char* id, double level)
    {
        auto* curve = new CCaptureCurve();
        curve->SetValue(Math::CConstantFunction(level));
        EXPECT_TRUE(model.AddCurve(id, curve, nullptr, 1));
        return curve;
    }
    // Expects exactly one recorded link. It returns null when there is none or when the link has
    // another type, so callers assert on the result before using it.
    template <class Link>
    Link* OnlyLink()
    {
        EXPECT_EQ(1u, model.links.size());
        return model.links.empty() ? nullptr : dynamic_cast<Link*>(model.links.front());
    }
    ICaptureParam* Published(const char* id) { return Find<ICaptureParam>(id); }
};

// With both ends missing a single error appears: "to" is reported ahead of "from", and id2 ahead
// of id1. An empty attribute counts as missing, as the row with from='' shows.
TEST_F(LinkElementsTest, MissingEndsAreReportedByElementAndNothingIsLinked)
{
    const struct
    {
        const char* element;
        const char* error;
    } cases[] = {
        {"<PARAM_LINK from='a'/>", "PARAM_LINK: invalid link, missing to attribute."},
        {"<PARAM_LINK/>", "PARAM_LINK: invalid link, missing to attribute."},
        {"<PARAM_LINK from='' to='b'/>", "PARAM_LINK: invalid link, missing from attribute."},
        {"<STRING_LINK to='b'/>", "STRING_LINK: invalid link, missing from attribute."},
        {"<PARAM_ANIMATED_LINK from='a'/>", "PARAM_ANIMATED_LINK: invalid link, missing to attribute."},
        {"<PARAM_CONNECTION id1='a'/>", "PARAM_CONNECTION: invalid connection, missing id2 attribute."},
        {"<PARAM_CONNECTION/>", "PARAM_CONNECTION: invalid connection, missing id2 attribute."},
        {"<PARAM_CONNECTION id2='b'/>", "PARAM_CONNECTION: invalid connection, missing id1 attribute."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The log, the model and the recorded links are emptied for each row; leftovers from the
        // previous row would spoil the exact comparison of errors and the check for no links.
        log.Clear();
        model.Clear();
        model.links.clear();
        EXPECT_FALSE(Parse(c.element));
        EXPECT_EQ(std::vector<std::string>{c.error}, ElementErrors());
        EXPECT_TRUE(model.links.empty());
    }
}

// The source stands at 0.25 in a range of 0 to 1. A normalized link carries the position within
// the range, so 0.25 lands on 20 + 0.25 * 19980 = 5015. A plain link carries the value itself, and
// its reverse is the target's max + min - value: 10 - 1 - 0.25 = 8.75. Formulas and response
// curves work on whichever of the two is carried: the square of 0.25 is 0.0625, which is 6.25 in a
// range of 0 to 100.
TEST_F(LinkElementsTest, ParamLinkMapsThroughPositionsAndReverse)
{
    const struct
    {
        const char* attributes;
        double tmin, tmax;
        double expected;
    } cases[] = {
        {"normalized='true' reverse='true'", 20.0, 20000.0, 20.0 + 0.75 * 19980.0}, // 15005
        {"normalized='true'", 20.0, 20000.0, 20.0 + 0.25 * 19980.0},
        {"", 20.0, 20000.0, 20.0},                  // 0.25 itself, clamped by the target
        {"reverse='true'", 20.0, 20000.0, 20000.0}, // 20000 + 20 - 0.25, clamped
        {"reverse='true'", -1.0, 10.0, 10.0 - 1.0 - 0.25},
        {"normalized='True' reverse='yes'", 20.0, 20000.0, 20.0}, // only the exact word counts
        {"formula='x * 4000'", 20.0, 20000.0, 1000.0},
        {"formula='2 * q' variable='q' normalized='true'", 20.0, 20000.0, 20.0 + 0.5 * 19980.0},
        {"response_curve='square' normalized='true'", 0.0, 100.0, 6.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        model.Clear();
        AddParam("src", 0.0, 1.0, 0.25);
        // The target starts at 100, which no row expects, so a link that writes nothing is
        // noticed.
        CCaptureParam* target = AddParam("dst", c.tmin, c.tmax, 100.0);
        // No source change follows: the parse alone has to bring the target to its value.
        EXPECT_TRUE(Parse(std::string("<PARAM_LINK from='src' to='dst' ") + c.attributes + "/>"));
        EXPECT_DOUBLE_EQ(c.expected, target->GetValue());
    }
}

TEST_F(LinkElementsTest, TheLinkFollowsItsSourceAndReadsIdsDeclaredAfterIt)
{
    // Objects that exist only once the pre-link commands ran: the link finds them at the close.
    CCaptureParam* source = nullptr;
    CCaptureParam* target = nullptr;
    // Creates both parameters when it is executed, not when it is built. It holds references to
    // the test's pointers, so the test sees the new objects once the command has run.
    struct CLateObjects : Core::TIReturnCommand<bool>
    {
        CLateObjects(LinkElementsTest& test, CCaptureParam*& source, CCaptureParam*& target)
            : test(test),
              source(source),
              target(target)
        {}
        bool Execute() override
        {
            source = test.AddParam("late_src", 0.0, 10.0, 3.0);
            target = test.AddParam("late_dst", 0.0, 10.0, 0.0);
            return true;
        }
        LinkElementsTest& test;
        CCaptureParam*& source;
        CCaptureParam*& target;
    };
    // Queued ahead of the parse. The element names ids that do not exist yet, and the link
    // resolves them after this command has created them.
    factory.AddPreLinkCommand(new CLateObjects(*this, source, target));
    EXPECT_TRUE(Parse("<PARAM_LINK from='late_src' to='late_dst'/>"));
    EXPECT_TRUE(Errors().empty());
    // A null target would mean that the command did not run, and the reads below would go through
    // a null pointer.
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(3.0, target->GetValue());
    source->SetValue(7.0);
    EXPECT_EQ(7.0, target->GetValue());
}

// Checks both the single and the multi link: the source's 4 is not copied at the parse, so the
// targets keep their 1 until the source moves to 6.
TEST_F(LinkElementsTest, ModifyOnlyLinksLeaveTheTargetUntilTheSourceChanges)
{
    CCaptureParam* source = AddParam("a", 0.0, 10.0, 4.0);
    CCaptureParam* single = AddParam("t1", 0.0, 10.0, 1.0);
    CCaptureParam* multi = AddParam("t2", 0.0, 10.0, 1.0);
    EXPECT_TRUE(Parse("<PARAM_LINK from='a' to='t1' trigger_condition='modify'/>"
                      "<PARAM_MULTI_LINK from='a' to='t2' trigger_condition='modify'/>"));
    EXPECT_EQ(1.0, single->GetValue());
    EXPECT_EQ(1.0, multi->GetValue());
    source->SetValue(6.0);
    EXPECT_EQ(6.0, single->GetValue());
    EXPECT_EQ(6.0, multi->GetValue());
}

TEST_F(LinkElementsTest, DisabledLinksDoNothingAndPublishTheirFlags)
{
    // The names are exposed before the parse; afterwards the link's flags can be found under them
    // as parameters.
    model.GetRequiredSet().Expose("l.enabled");
    model.GetRequiredSet().Expose("l.reverse");
    CCaptureParam* source = AddParam("a", 0.0, 10.0, 4.0);
    CCaptureParam* target = AddParam("t", 0.0, 10.0, 1.0);
    EXPECT_TRUE(Parse("<PARAM_LINK id='l' from='a' to='t' enabled='false'/>"));
    source->SetValue(5.0);
    EXPECT_EQ(1.0, target->GetValue());
    ICaptureParam* enabled = Published("l.enabled");
    ASSERT_NE(nullptr, enabled);
    ASSERT_NE(nullptr, Published("l.reverse"));
    EXPECT_EQ(0.0, enabled->GetValue());
    enabled->SetValue(1.0);
    // Switching the link on applies the source's present value, 5, without waiting for another
    // change.
    EXPECT_EQ(5.0, target->GetValue());
}

// In differential mode the target moves by the change of the source: from 2 to 5 is 3, so 50
// becomes 53. The source's own value is not copied.
TEST_F(LinkElementsTest, DifferentialModeMovesTheTargetAndIsPublishedAsMode)
{
    model.GetRequiredSet().Expose("l.mode");
    model.GetRequiredSet().Expose("c.mode");
    CCaptureParam* source = AddParam("a", 0.0, 10.0, 2.0);
    CCaptureParam* target = AddParam("t", 0.0, 100.0, 50.0);
    AddParam("c1", 0.0, 10.0, 0.0);
    AddParam("c2", 0.0, 10.0, 0.0);
    EXPECT_TRUE(Parse("<PARAM_LINK id='l' from='a' to='t' mode='diff'/>"
                      "<PARAM_CONNECTION id='c' id1='c1' id2='c2'/>"));
    source->SetValue(5.0);
    EXPECT_EQ(53.0, target->GetValue());

    ICaptureParam* mode = Published("l.mode");
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(1.0, mode->GetValue());
    EXPECT_EQ(0.0, mode->GetInfo().GetMin());
    EXPECT_EQ(1.0, mode->GetInfo().GetMax());
    // The default of the published mode is 1 here, the mode given in the element, so it does not
    // depend on a fixed zero.
    EXPECT_EQ(1.0, mode->GetInfo().GetDefault());
    // The PARAM_LINK element stands first in the text, so the first recorded link is the one whose
    // mode is being changed.
    auto* link = dynamic_cast<CCaptureParamLink*>(model.links.front());
    ASSERT_NE(nullptr, link);
    mode->SetValue(0.0);
    EXPECT_FALSE(link->IsDifferential());
    EXPECT_EQ(5.0, target->GetValue()); // leaving the differential mode re-applies the mapping

    ICaptureParam* connectionMode = Published("c.mode");
    ASSERT_NE(nullptr, connectionMode);
    // The connection has no mode attribute, and its published mode reads 0.
    EXPECT_EQ(0.0, connectionMode->GetValue());
    EXPECT_EQ(nullptr, Published("unrequested.mode"));
}

TEST_F(LinkElementsTest, AnInvalidFormulaIsReportedAndTheParseFails)
{
    // The two formulas fail for different reasons: the first lacks an operand, the second uses y
    // although its variable is x. The message is the same for both.
    for (const char* element : {"<PARAM_LINK id='l' from='a' to='t' formula='1 +'/>",
                                "<PARAM_MULTI_LINK from='a' to='t' formula='y' variable='x'/>"}) {
        SCOPED_TRACE(element);
        log.Clear();
        model.Clear();
        AddParam("a", 0.0, 1.0, 0.5);
        AddParam("t", 0.0, 1.0, 0.0);
        // Exposed again in each round, after the model has been cleared.
        model.GetRequiredSet().Expose("l.mode");
        EXPECT_FALSE(Parse(element));
        EXPECT_EQ(std::vector<std::string>{"Cannot create curve for link, invalid formula."}, ElementErrors());
    }
    // A failed element publishes nothing.
    EXPECT_EQ(nullptr, Published("l.mode"));
}

// Bad ends do not stop the parse at the first error. Both ends of the first two links are
// reported, in the order of the elements and with "from" ahead of "to", and the third link still
// connects. The overall result is false all the same.
TEST_F(LinkElementsTest, UnknownAndWrongTypedEndsAreReportedAtTheCloseAndTheOthersStillConnect)
{
    AddString("s", "text");
    CCaptureParam* source = AddParam("a", 0.0, 10.0, 4.0);
    CCaptureParam* target = AddParam("t", 0.0, 10.0, 0.0);
    EXPECT_FALSE(Parse("<PARAM_LINK from='missing' to='s'/>"
                       "<CURVE_LINK from='a' to='t'/>"
                       "<PARAM_LINK from='a' to='t'/>"));
    // An id that does not exist and an id of the wrong kind give different messages. For a curve
    // link the source is looked up as read only and the target as writable, so their messages
    // differ too.
    EXPECT_EQ((std::vector<std::string>{
                  "missing: Unknown identifier (object does not exist).",
                  "s: Unknown parameter identifier (wrong object type).",
                  "a: Unknown read only curve identifier (wrong object type).",
                  "t: Unknown curve identifier (wrong object type).",
              }),
              ElementErrors());
    EXPECT_EQ(4.0, target->GetValue());
    source->SetValue(9.0);
    EXPECT_EQ(9.0, target->GetValue());
}

// No function, or an unknown one, means the mean: (1 + 2 + 6) / 3 = 3. A leading minus negates the
// result. Comparisons give 1 or 0 and must hold along the list of sources: 1, 1, 6 fails "<" but
// passes "<=", and 2, 1, 6 fails "<=".
TEST_F(LinkElementsTest, MultiParamLinkCombinesItsSourcesByMuxFunction)
{
    const struct
    {
        const char* mux;
        double a, b, c;
        double expected;
    } cases[] = {
        {nullptr, 1.0, 2.0, 6.0, 3.0},  {"max", 1.0, 2.0, 6.0, 6.0},   {"min", 1.0, 2.0, 6.0, 1.0},
        {"mean", 1.0, 2.0, 6.0, 3.0},   {"-max", 1.0, 2.0, 6.0, -6.0}, {"-min", 1.0, 2.0, 6.0, -1.0},
        {"-mean", 1.0, 2.0, 6.0, -3.0}, {"other", 1.0, 2.0, 6.0, 3.0}, {"<", 1.0, 2.0, 6.0, 1.0},
        {"<", 1.0, 1.0, 6.0, 0.0},      {"<=", 1.0, 1.0, 6.0, 1.0},    {"<=", 2.0, 1.0, 6.0, 0.0},
        {">", 6.0, 2.0, 1.0, 1.0},      {">", 6.0, 6.0, 1.0, 0.0},     {">=", 6.0, 6.0, 1.0, 1.0},
        {">=", 1.0, 6.0, 6.0, 0.0},     {"=", 2.0, 2.0, 2.0, 1.0},     {"=", 2.0, 2.0, 3.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mux != nullptr ? c.mux : "(none)");
        model.Clear();
        AddParam("a", -10.0, 10.0, c.a);
        AddParam("b", -10.0, 10.0, c.b);
        AddParam("c", -10.0, 10.0, c.c);
        // The target starts at 9, a value no row expects. The range reaches down to -10, so that
        // negative results are not clamped.
        CCaptureParam* target = AddParam("t", -10.0, 10.0, 9.0);
        std::string element = "<PARAM_MULTI_LINK from='a;b;c' to='t'";
        // The attribute is left out when the row has no function. XML does not allow a raw "<"
        // inside an attribute value, so the two texts that contain it are written with an entity.
        if (c.mux != nullptr)
            element += std::string(" mux_function='") +
                       (std::string(c.mux) == "<"    ? "&lt;"
                        : std::string(c.mux) == "<=" ? "&lt;="
                                                     : c.mux) +
                       "'";
        EXPECT_TRUE(Parse(element + "/>"));
        EXPECT_DOUBLE_EQ(c.expected, target->GetValue());
    }
}

// The trailing separator in 'a;b;c;' makes a fourth, empty entry, which is reported with an empty
// id. The bad entries are skipped while the link keeps a and c as its sources.
TEST_F(LinkElementsTest, MultiLinkListsConnectInOrderAndReportEachBadEntry)
{
    CCaptureParam* a = AddParam("a", 0.0, 10.0, 2.0);
    AddParam("c", 0.0, 10.0, 4.0);
    CCaptureParam* t1 = AddParam("t1", 0.0, 10.0, 0.0);
    CCaptureParam* t2 = AddParam("t2", 0.0, 10.0, 0.0);
    EXPECT_FALSE(Parse("<PARAM_MULTI_LINK from='a;b;c;' to='t1;t2' mux_function='&lt;'/>"));
    EXPECT_EQ((std::vector<std::string>{"b: Unknown identifier (object does not exist).",
                                        ": Unknown identifier (object does not exist)."}),
              ElementErrors());
    auto* link = OnlyLink<CMultipleCaptureParamLink>();
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(2, link->GetSourcesCount());
    EXPECT_EQ(2, link->GetTargetsCount());
    EXPECT_EQ(1.0, t1->GetValue()); // a < c
    // Now 5 < 4 is false, so both targets drop to 0.
    a->SetValue(5.0);
    EXPECT_EQ(0.0, t1->GetValue());
    EXPECT_EQ(0.0, t2->GetValue());
}

// The source's position is mapped onto the target's range in reverse: 5 of 10 is position 0.5,
// which gives 150 between 100 and 200.
TEST_F(LinkElementsTest, MultiParamLinkTriggerBoundsAndNormalizedReverse)
{
    CCaptureParam* a = AddParam("a", 0.0, 10.0, 5.0);
    CCaptureParam* target = AddParam("t", 100.0, 200.0, 100.0);
    EXPECT_TRUE(Parse("<PARAM_MULTI_LINK from='a' to='t' normalized='true' reverse='true' trigger_min='0.2' "
                      "trigger_max='0.8'/>"));
    // At the close the target (position 0) lay outside the bounds, so it was written.
    EXPECT_DOUBLE_EQ(150.0, target->GetValue());
    a->SetValue(9.0); // position 0.9: above trigger_max, ignored
    EXPECT_DOUBLE_EQ(150.0, target->GetValue());
    a->SetValue(3.0);
    // Position 0.3 lies within the bounds, and reversed it is 0.7, so the target becomes 100 + 0.7
    // * 100 = 170.
    EXPECT_DOUBLE_EQ(170.0, target->GetValue());
}

// Without an operation the target keeps its 9, and a parameter function such as max does not count
// as one here. The operations take the sources in list order: f - g is 2 - 3 = -1, and f / g is 2
// / 3.
TEST_F(LinkElementsTest, CurveMultiLinkWritesOnlyWithAnOperation)
{
    const struct
    {
        const char* mux;
        double expected;
    } cases[] = {{"", 9.0},
                 {"mux_function='max'", 9.0},
                 {"mux_function='+'", 5.0},
                 {"mux_function='-'", -1.0},
                 {"mux_function='*'", 6.0},
                 {"mux_function='/'", 2.0 / 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mux);
        model.Clear();
        // OnlyLink counts the recorded links, so those of the previous row have to go.
        model.links.clear();
        CCaptureCurve* first = AddCurve("f", 2.0);
        AddCurve("g", 3.0);
        CCaptureCurve* target = AddCurve("t", 9.0);
        EXPECT_TRUE(Parse(std::string("<CURVE_MULTI_LINK from='f;g' to='t' ") + c.mux + "/>"));
        auto* link = OnlyLink<CMultipleCaptureCurveLink>();
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(2, link->GetSourcesCount());
        EXPECT_EQ(1, link->GetTargetsCount());
        EXPECT_DOUBLE_EQ(c.expected, target->GetValue().Evaluate(0.0));
        // Setting the source again, to the same level, must leave the result as it was: with '+'
        // the target stays at 5 because the sum is made from the sources and not added to the old
        // target.
        first->SetValue(Math::CConstantFunction(2.0));
        EXPECT_DOUBLE_EQ(c.expected, target->GetValue().Evaluate(0.0));
    }
}

// The separator goes between the entries and not after the last one; without the attribute the
// strings are joined directly. A change of one source builds the whole joined text anew.
TEST_F(LinkElementsTest, StringLinksCopyAndJoin)
{
    CCaptureString* a = AddString("a", "one");
    AddString("b", "two");
    CCaptureString* copy = AddString("copy");
    CCaptureString* joined = AddString("joined");
    CCaptureString* plain = AddString("plain");
    EXPECT_TRUE(Parse("<STRING_LINK from='a' to='copy'/>"
                      "<STRING_MULTI_LINK from='a;b' to='joined' separator=', '/>"
                      "<STRING_MULTI_LINK from='a;b' to='plain'/>"));
    EXPECT_STREQ("one", copy->GetValue());
    EXPECT_STREQ("one, two", joined->GetValue());
    EXPECT_STREQ("onetwo", plain->GetValue());
    a->SetValue("three");
    EXPECT_STREQ("three", copy->GetValue());
    EXPECT_STREQ("three, two", joined->GetValue());
}

// Without a content attribute the link writes the parameter's own text, unit included. With
// {value} it writes the bare number, and '.3' gives it three decimals: 2.5 becomes 2.500.
TEST_F(LinkElementsTest, ParamToStringLinkWritesTheFormattedValue)
{
    CCaptureParam* gain = AddParam("gain", -20.0, 20.0, 2.5, "dB");
    CCaptureString* text = AddString("text");
    CCaptureString* custom = AddString("custom");
    CCaptureString* plain = AddString("plain");
    EXPECT_TRUE(Parse("<PARAM_TO_STRING_LINK from='gain' to='text'/>"
                      "<PARAM_TO_STRING_LINK from='gain' to='custom' value_format='.3' content='[{value}]'/>"
                      "<PARAM_TO_STRING_LINK from='gain' to='plain' content='{value}'/>"));
    EXPECT_STREQ("2.5", plain->GetValue());
    // {text_value} is the parameter's own text; the link's format shapes {value}.
    EXPECT_STREQ("2.50 dB", text->GetValue());
    EXPECT_STREQ("[2.500]", custom->GetValue());
    gain->SetValue(-1.25);
    EXPECT_STREQ("-1.25 dB", text->GetValue());
    EXPECT_STREQ("[-1.250]", custom->GetValue());
}

TEST_F(LinkElementsTest, CurveSurfaceAndPropertyLinksCopyTheirSource)
{
    CCaptureCurve* curve = AddCurve("c", 1.0);
    CCaptureCurve* curveCopy = AddCurve("c2", 0.0);
    auto* surface = new CCaptureSurface();
    surface->SetValue(Math::CConstantBinaryFunction(4.0));
    ASSERT_TRUE(model.AddSurface("s", surface, nullptr, 1));
    auto* surfaceCopy = new CCaptureSurface();
    ASSERT_TRUE(model.AddSurface("s2", surfaceCopy, nullptr, 1));
    auto* property = new CCaptureCustomProperty();
    ASSERT_TRUE(model.AddCustomProperty("p", property, nullptr, 1));
    auto* propertyCopy = new CCaptureCustomProperty();
    ASSERT_TRUE(model.AddCustomProperty("p2", propertyCopy, nullptr, 1));
    // Counts the writes to the copy, because the properties used here have no distinct contents by
    // which a copy could be told apart.
    ZMTest::CCountingNotify propertyWrites;
    propertyCopy->GetValueChangedEventProvider().AddNotify(&propertyWrites);

    EXPECT_TRUE(Parse("<CURVE_LINK from='c' to='c2'/><SURFACE_LINK from='s' to='s2'/>"
                      "<PROPERTY_LINK from='p' to='p2' trigger_condition='modify'/>"));
    EXPECT_EQ(1.0, curveCopy->GetValue().Evaluate(5.0));
    EXPECT_EQ(4.0, surfaceCopy->GetValue().Evaluate(1.0, 2.0));
    // The property link waits for a modification, so the parse itself writes nothing to the copy.
    // The curve and surface links have no such condition and have copied by now.
    EXPECT_EQ(0, propertyWrites.Take());
    curve->SetValue(Math::CConstantFunction(8.0));
    EXPECT_EQ(8.0, curveCopy->GetValue().Evaluate(5.0));
    // Writing the property's own value back still counts as a modification and passes through the
    // link once.
    property->SetValue(property->GetValue());
    EXPECT_EQ(1, propertyWrites.Take());
    // The counter is a local object while the property lives on in the fixture's model, so it must
    // be unregistered before it goes out of scope.
    propertyCopy->GetValueChangedEventProvider().RemoveNotify(&propertyWrites);
}

// A connection works in both directions, unlike a link. Normalized, it couples positions: 0.25 of
// the first range is 25 of 100, and 80 of 100 is 0.8 on the way back.
TEST_F(LinkElementsTest, ParamConnectionCouplesBothWaysWithItsConstraint)
{
    CCaptureParam* first = AddParam("p1", 0.0, 1.0, 0.5);
    CCaptureParam* second = AddParam("p2", 0.0, 100.0, 0.0);
    CCaptureParam* free1 = AddParam("f1", 0.0, 10.0, 0.0);
    CCaptureParam* narrow = AddParam("f2", 0.0, 5.0, 0.0);
    EXPECT_TRUE(Parse("<PARAM_CONNECTION id1='p1' id2='p2' normalized='true'/>"
                      "<PARAM_CONNECTION id1='f1' id2='f2' constraint='false'/>"));
    first->SetValue(0.25);
    EXPECT_DOUBLE_EQ(25.0, second->GetValue());
    second->SetValue(80.0);
    EXPECT_DOUBLE_EQ(0.8, first->GetValue());
    // Without the constraint the first keeps a value the second could not take.
    free1->SetValue(8.0);
    // The second parameter clamps 8 to its maximum of 5, and that 5 is not sent back to the first,
    // which keeps its 8.
    EXPECT_EQ(5.0, narrow->GetValue());
    EXPECT_EQ(8.0, free1->GetValue());
    // The p1 to p2 connection comes first in the text. It has no constraint or enabled attribute,
    // so the checks below show that both are on by default.
    auto* connection = dynamic_cast<CCaptureParamConnection*>(model.links.at(0));
    ASSERT_NE(nullptr, connection);
    EXPECT_TRUE(connection->IsConstrained());
    EXPECT_TRUE(connection->IsNormalized());
    EXPECT_TRUE(connection->IsEnabled());
}

// A duration of 0 is kept as given, while -1 gives the standard 250. The second element has no
// refresh time and gets 50.
TEST_F(LinkElementsTest, AnimatedLinkGlidesOnTheModelTimers)
{
    CCaptureParam* source = AddParam("a", 0.0, 10.0, 0.0);
    CCaptureParam* target = AddParam("t", 0.0, 10.0, 0.0);
    CCaptureParam* slow = AddParam("s", 0.0, 10.0, 0.0);
    EXPECT_TRUE(Parse("<PARAM_ANIMATED_LINK from='a' to='t' duration_ms='0' refresh_time_ms='20'/>"
                      "<PARAM_ANIMATED_LINK from='a' to='s' duration_ms='-1'/>"));
    // Must hold before the two links are fetched by index.
    ASSERT_EQ(2u, model.links.size());
    auto* instant = dynamic_cast<CCaptureParamTimeLink*>(model.links[0]);
    auto* standard = dynamic_cast<CCaptureParamTimeLink*>(model.links[1]);
    ASSERT_NE(nullptr, instant);
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(0.0, instant->GetDuration());
    EXPECT_EQ(20u, instant->GetRefreshTime());
    EXPECT_EQ(250.0, standard->GetDuration());
    EXPECT_EQ(50u, standard->GetRefreshTime());
    source->SetValue(6.0);
    EXPECT_EQ(6.0, target->GetValue()); // no duration: the glide ends at once
    // The standard link has just begun its glide, so its target is still below 6 while the first
    // link's target is already there.
    EXPECT_TRUE(standard->IsGliding());
    EXPECT_LT(slow->GetValue(), 6.0);
}

TEST_F(LinkElementsTest, AnimatedLinkNeedsTheModelsTimers)
{
    // This model gets null for its first two arguments and so has no timers. It needs a factory of
    // its own, but it shares the fixture's log, where ElementErrors finds the message.
    CLinkRecordingModel timerless(nullptr, nullptr, &log);
    CSkinModelFactory own(&log, &parser, &timerless);
    EXPECT_FALSE(own.ParseModelBuffer("<MODEL><PARAM_ANIMATED_LINK from='a' to='t'/></MODEL>", false));
    // The ids a and t do not exist in this model either, yet the missing timers are the one thing
    // reported, and no link is recorded.
    EXPECT_EQ((std::vector<std::string>{"PARAM_ANIMATED_LINK: cannot create animated link, the model has no timers."}),
              ElementErrors());
    EXPECT_TRUE(timerless.links.empty());
}

TEST_F(LinkElementsTest, ConnectCommandsLookUpByKindAndPassTheAliasOrTheId)
{
    // Offers the method shapes that the commands can call: one taking a pointer, one taking a
    // reference, and one taking a name with the object and returning a bool.
    struct CTarget
    {
        void Take(IConstCaptureParam* param) { taken = param; }
        void TakeRef(IConstCaptureString& string) { text = string.GetValue(); }
        bool Named(const char* name, Runtime::IDynamicObject&)
        {
            names.emplace_back(name);
            return true;
        }
        IConstCaptureParam* taken = nullptr;
        std::string text;
        std::vector<std::string> names;
    } target;
    CCaptureParam* a = AddParam("a", 0.0, 1.0, 0.0);
    AddString("s", "hello");
    const IConstSkinDynamicObjectsDictionary& lookup = model.GetObjects();
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> commands;
    commands.emplace_back(MakeConnectCommand<IConstCaptureParam>(lookup, &target, &CTarget::Take, "a"));
    commands.emplace_back(MakeConnectByRefCommand<IConstCaptureString>(lookup, &target, &CTarget::TakeRef, "s"));
    // The alias is handed over in place of the id, but the lookup still uses "a". The next command
    // has no alias, so the method receives the id "s" itself.
    commands.emplace_back(
        MakeConnectByRefWithIdCommand<Runtime::IDynamicObject>(lookup, &target, &CTarget::Named, "a", "alias"));
    commands.emplace_back(
        MakeConnectByRefWithIdCommand<Runtime::IDynamicObject>(lookup, &target, &CTarget::Named, "s"));
    // A null id makes the command fail when it is executed, not when it is made, and the message
    // shows an empty name.
    commands.emplace_back(MakeConnectCommand<IConstCaptureParam>(lookup, &target, &CTarget::Take, nullptr));
    std::vector<bool> results;
    // The commands do their lookup and call here, in the order in which they were added, so the
    // results line up with the list below.
    for (auto& command : commands)
        results.push_back(command->Execute());
    EXPECT_EQ((std::vector<bool>{true, true, true, true, false}), results);
    // The last command also targets Take but failed, and the pointer is still a: on a failed
    // lookup the method is not called with null.
    EXPECT_EQ(static_cast<IConstCaptureParam*>(a), target.taken);
    EXPECT_EQ("hello", target.text);
    EXPECT_EQ((std::vector<std::string>{"alias", "s"}), target.names);
    EXPECT_EQ((std::vector<std::string>{": Unknown identifier (object does not exist)."}), ElementErrors());
}

} // namespace

namespace {

// A round trip adds 0.001 at each link, so the values would not settle by themselves; without a
// stop the updates would go on until they met the upper limit. The third link has the same
// parameter at both ends.
TEST_F(LinkElementsTest, LinksInACycleStopAfterOneRound)
{
    // The wide range keeps clamping from ending the loop early, so staying below 2 shows that the
    // links themselves stopped.
    CCaptureParam* a = AddParam("a", 0.0, 1e9, 0.0);
    CCaptureParam* b = AddParam("b", 0.0, 1e9, 0.0);
    CCaptureParam* c = AddParam("c", 0.0, 1e9, 0.0);
    EXPECT_TRUE(Parse("<PARAM_LINK from='a' to='b' formula='x + 0.001'/>"
                      "<PARAM_LINK from='b' to='a' formula='x + 0.001'/>"
                      "<PARAM_LINK from='c' to='c' formula='x + 0.001'/>"));
    a->SetValue(1.0);
    // The bound leaves room for the few steps of 0.001 that one round may add to the 1 just set.
    EXPECT_LT(a->GetValue(), 2.0);
    EXPECT_LT(b->GetValue(), 2.0);
    c->SetValue(1.0);
    EXPECT_LT(c->GetValue(), 2.0);
}

// Copying a curve round the ring does not change it, but a write may still notify the next link.
// The main point is that SetValue and the parse return at all; the link from e to itself is tried
// by the parse alone.
TEST_F(LinkElementsTest, CopyLinksInACycleStop)
{
    CCaptureCurve* c = AddCurve("c", 1.0);
    CCaptureCurve* d = AddCurve("d", 1.0);
    AddCurve("e", 1.0);
    EXPECT_TRUE(Parse("<CURVE_LINK from='c' to='d'/><CURVE_LINK from='d' to='c'/><CURVE_LINK from='e' to='e'/>"));
    c->SetValue(Math::CConstantFunction(3.0));
    // The new curve has still reached the other end of the ring.
    EXPECT_EQ(3.0, d->GetValue().Evaluate(0.0));
}

} // namespace
