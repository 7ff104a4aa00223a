/*
 * Checks the viewer and control bound to a string and the control bound to an action. The tests
 * change the model object and read the viewer, or write through the control and read the model,
 * then rebind with Connect and make sure that the old object is no longer followed. A recorder in
 * each test logs the events, so both missing and extra notifications show.
 */
#include "Common/Pellit/DataModel/Controls/StringViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "EventRecorder.h"

namespace Pellit::DataModel::Controls {
namespace {

using Objects::CAction;
using Objects::CCaptureString;
using Testing::CEventRecorder;

// Returns the same object it fills, so a test can set the text inside the constructor call and
// have the viewer bind to a string that already holds it.
CCaptureString& WithText(CCaptureString& string, const char* text)
{
    string.SetValue(text);
    return string;
}

TEST(StringViewer, PassesTheTextThroughAndRelaysChanges)
{
    CCaptureString string;
    CStringViewer viewer(WithText(string, "first"));
    // Compares the pointers, not the characters: the viewer must hand out the string's own text
    // rather than a copy.
    EXPECT_EQ(viewer.GetValue(), string.GetValue());
    CEventRecorder events;
    events.Listen(viewer.GetValueChangedEventProvider(), "value");
    string.SetValue("second");
    EXPECT_STREQ(viewer.GetValue(), "second");
    EXPECT_EQ(events.log.size(), 1u);
    EXPECT_EQ(&viewer.GetInfo(), &string.GetInfo());
}

TEST(StringViewer, RebindingFiresOnlyWhenTheTextDiffers)
{
    CCaptureString first, same, other;
    CStringViewer viewer(WithText(first, "text"));
    WithText(same, "text");
    WithText(other, "else");
    CEventRecorder events;
    events.Listen(viewer.GetValueChangedEventProvider(), "value");
    // Rebinding to a string with equal text must stay silent, because what a listener would read
    // has not changed.
    viewer.Connect(same);
    EXPECT_TRUE(events.log.empty());
    viewer.Connect(other);
    EXPECT_EQ(events.log.size(), 1u);
    // Writes to the string left behind; neither the event count nor the shown text may react.
    first.SetValue("ignored");
    EXPECT_EQ(events.log.size(), 1u);
    EXPECT_STREQ(viewer.GetValue(), "else");
}

TEST(StringControl, WritesAndMakesOneGestureOnTheString)
{
    CCaptureString string, other;
    CStringControl control(string);
    CEventRecorder events;
    events.Listen(control.GetCaptureEventProvider(), "capture");
    events.Listen(control.GetReleaseEventProvider(), "release");
    events.Listen(string.GetCaptureEventProvider(), "string capture");
    events.Listen(string.GetReleaseEventProvider(), "string release");
    control.Capture();
    control.Capture();
    control.SetValue("typed");
    control.Release();
    control.Release();
    EXPECT_STREQ(string.GetValue(), "typed");
    // The nested pair adds nothing, and the control's event comes before the string's at both
    // ends. Writing in between adds no entry, as only capture and release are recorded.
    EXPECT_EQ(events.log, (std::vector<std::string>{"capture", "string capture", "release", "string release"}));

    control.Connect(other);
    control.SetValue("moved");
    EXPECT_STREQ(other.GetValue(), "moved");
    EXPECT_STREQ(string.GetValue(), "typed");
}

TEST(ActionControl, FollowsTheEnabledStateAndTheDescriptor)
{
    CAction enabled;
    CAction disabled;
    disabled.SetEnabled(false);
    CActionControl control(enabled);
    CEventRecorder events;
    events.Listen(control.GetEventProvider(), "enabled");
    events.Listen(control.GetDescriptorEventProvider(), "descriptor");

    // The control goes from an enabled to a disabled action, so this one call accounts for the
    // first two log entries, the enabled event and then the descriptor event.
    control.Connect(disabled);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(&control.GetAction(), &disabled);
    disabled.SetEnabled(true);
    disabled.GetActionInfo().SetName("Run");
    // The action left behind changes its state and its name; the log checked next has no entry for
    // either.
    enabled.SetEnabled(false);
    enabled.GetActionInfo().SetName("Old");
    EXPECT_EQ(events.log, (std::vector<std::string>{"enabled", "descriptor", "enabled", "descriptor"}));

    control.Capture();
    EXPECT_TRUE(control.IsCaptured());
    // Capturing the control is only a gesture and must not run the action.
    EXPECT_FALSE(disabled.IsExecuting());
}

TEST(ActionControl, FirstConnectionToAnEnabledActionFiresNoEnabledEvent)
{
    CAction disabled;
    disabled.SetEnabled(false);
    CAction enabled;
    CActionControl control(disabled);
    EXPECT_FALSE(control.IsEnabled());
    CEventRecorder events;
    events.Listen(control.GetEventProvider(), "enabled");
    // The constructor bound the disabled action before the recorder listened, so its binding
    // cannot appear in the log. The move to an enabled action changes the state and gives exactly
    // one event.
    control.Connect(enabled);
    EXPECT_EQ(events.log, (std::vector<std::string>{"enabled"}));
}

} // namespace
} // namespace Pellit::DataModel::Controls
