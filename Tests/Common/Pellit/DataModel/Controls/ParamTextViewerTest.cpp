/*
 * Checks how a parameter's value is shown as text and how typed text goes back into the parameter.
 * Each test builds a parameter through the fixture, binds a viewer or control to it, and then
 * changes one side and reads the other. Event tests attach a recorder after the binding, so the
 * log holds only what the later steps cause. The expected texts come from the parameter's own
 * two-decimal formatting, followed by a space and the unit.
 */
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "EventRecorder.h"

namespace Pellit::DataModel::Controls {
namespace {

using Objects::CCaptureParam;
using Testing::CEventRecorder;

// A parameter whose description keeps the value-to-text it was built with ("%.2f", template "{value}").
struct TextParamFixture
{
    TextParamFixture(int32_t type, double min, double max, double value, const char* unit = nullptr)
    {
        param.GetParamInfo().SetType(type);
        param.GetParamInfo().SetMax(max);
        param.GetParamInfo().SetMin(min);
        param.GetParamInfo().SetUnit(unit);
        param.SetValue(value);
    }
    CCaptureParam param;
};

TEST(ParamTextViewer, ShowsTheDisplayTextAndTheUnit)
{
    TextParamFixture plain(2, 0, 10, 2.5);
    TextParamFixture decibels(2, -10, 10, -3, "dB");
    TextParamFixture integer(1, 0, 10, 4);
    CParamTextViewer plainText(plain.param);
    CParamTextViewer decibelText(decibels.param);
    CParamTextViewer integerText(integer.param);
    // The template leaves its space in place when the unit is null, hence the trailing blank in
    // "2.50 ".
    EXPECT_STREQ(plainText.GetValue(), "2.50 ");
    EXPECT_STREQ(decibelText.GetValue(), "-3.00 dB");
    EXPECT_STREQ(integerText.GetValue(), "4.00 ");
    // The viewer's formatter has its own precision, one decimal here and none for the integer, and
    // the shown text does not use it: 4 appears as "4.00 ", not "4".
    EXPECT_STREQ(plainText.GetFormatter().GetFormat(), "%.1f");
    EXPECT_STREQ(integerText.GetFormatter().GetFormat(), "%.0f");

    decibels.param.GetParamInfo().SetUnit("Hz");
    EXPECT_STREQ(decibelText.GetValue(), "-3.00 Hz");
}

TEST(ParamTextViewer, FiresOnlyWhenTheTextChanges)
{
    TextParamFixture f(2, 0, 10, 1.001);
    CParamTextViewer viewer(f.param);
    CEventRecorder events;
    events.Listen(viewer.GetValueChangedEventProvider(), "text");
    // 1.001 and 1.002 both print as "1.00", so the value changes but the text does not, and no
    // event may fire.
    f.param.SetValue(1.002);
    EXPECT_TRUE(events.log.empty());
    f.param.SetValue(1.5);
    EXPECT_EQ(events.log.size(), 1u);
    EXPECT_STREQ(viewer.GetValue(), "1.50 ");
}

TEST(ParamTextControl, TypedTextIsParsedLimitedAndShownCanonically)
{
    struct Case
    {
        int32_t type;
        const char* typed;
        double value;
        const char* shown;
        // Two events are expected where the typed text differs from the canonical one, even if the
        // value stays at 1 as for "abc". "1.00 dB" is already canonical and gives one.
        size_t events;
    } cases[] = {
        {2, "7.5 dB", 7.5, "7.50 dB", 2}, {2, "25", 10, "10.00 dB", 2}, {2, "-99", -10, "-10.00 dB", 2},
        {2, "abc", 1, "1.00 dB", 2},      {2, "nan", 1, "1.00 dB", 2},  {2, "1.00 dB", 1, "1.00 dB", 1},
        {0, "yes", 1, "1.00 dB", 2},      {0, "no", 0, "0.00 dB", 2},
    };
    for (const auto& c : cases) {
        // Type 0 runs from 0 to 1 and type 2 from -10 to 10. Both start at 1, so rejected text
        // such as "nan" must leave exactly 1 behind.
        TextParamFixture f(c.type, c.type == 0 ? 0 : -10, c.type == 0 ? 1 : 10, 1, "dB");
        CParamTextControl control(f.param);
        CEventRecorder events;
        events.Listen(control.GetValueChangedEventProvider(), "text");
        control.SetValue(c.typed);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), c.value) << c.typed;
        EXPECT_STREQ(control.GetValue(), c.shown) << c.typed;
        EXPECT_EQ(events.log.size(), c.events) << c.typed;
    }
}

TEST(ParamTextControl, CaptureIsTheParametersOwn)
{
    TextParamFixture f(2, 0, 1, 0);
    CParamTextControl control(f.param);
    CEventRecorder events;
    events.Listen(control.GetCaptureEventProvider(), "capture");
    events.Listen(control.GetReleaseEventProvider(), "release");
    // The control keeps no separate capture state: a capture made directly on the parameter shows
    // in the control and reaches its listeners, and the control's own capture shows in the
    // parameter.
    f.param.Capture(); // another widget
    EXPECT_TRUE(control.IsCaptured());
    f.param.Release();
    control.Capture();
    EXPECT_TRUE(f.param.IsCaptured());
    control.Release();
    EXPECT_EQ(events.log, (std::vector<std::string>{"capture", "release", "capture", "release"}));
}

TEST(ParamTextControl, ConnectMovesTextAndWrites)
{
    TextParamFixture first(2, 0, 10, 1);
    TextParamFixture second(1, 0, 100, 42);
    CParamTextControl control(first.param);
    control.Connect(second.param);
    EXPECT_STREQ(control.GetValue(), "42.00 ");
    control.SetValue("7");
    EXPECT_DOUBLE_EQ(second.param.GetValue(), 7);
    EXPECT_DOUBLE_EQ(first.param.GetValue(), 1);
    // The old parameter is written after the move to prove that the control no longer listens to
    // it; the text must stay at the 7 typed into the second one.
    first.param.SetValue(3);
    EXPECT_STREQ(control.GetValue(), "7.00 ");
}

} // namespace
} // namespace Pellit::DataModel::Controls
