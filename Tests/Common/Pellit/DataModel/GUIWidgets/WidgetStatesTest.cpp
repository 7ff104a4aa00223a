/*
 * Checks how the state objects reduce a widget's enabled, pushed, hover and focus flags to one
 * value, and when they notify. The state watches its widget, so the tests build it first and then
 * change the widget directly or through the host.
 */
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"

#include <gtest/gtest.h>

#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;
using PushableWidget::EStateValue;

// Lower flags stay set in the later rows, so each expected state has to win over those beneath it:
// with all four set, pushed beats hover and focus.
TEST(PushableWidgetState, PriorityIsDisabledPushedHoverFocusNormal)
{
    struct Case
    {
        bool enabled, pushed, hover, focus;
        EStateValue state;
    };
    const Case cases[] = {
        {true, false, false, false, PushableWidget::StateNormal},
        {true, false, false, true, PushableWidget::StateFocus},
        {true, false, true, true, PushableWidget::StateHover},
        {true, true, true, true, PushableWidget::StatePushed},
        {false, true, true, true, PushableWidget::StateDisabled},
    };
    for (const Case& c : cases) {
        // New objects for each row, as hover and focus would otherwise carry over.
        GUITest::CTestLight widget;
        WidgetHost host(widget);
        CPushableWidgetState state(widget);
        widget.SetEnabled(c.enabled);
        state.SetPushed(c.pushed);
        // The pointer is not yet over the new widget, so this move also sends the enter event.
        if (c.hover)
            host.Move(C2DPoint(1, 1));
        if (c.focus)
            host.Focus(true);
        EXPECT_EQ(state.GetValue(), c.state) << c.enabled << c.pushed << c.hover << c.focus;
    }
}

TEST(PushableWidgetState, WidgetDisabledBeforehandStartsDisabledAndEnablingWhilePushedGivesPushed)
{
    GUITest::CTestLight widget;
    widget.SetEnabled(false);
    CPushableWidgetState state(widget);
    EXPECT_EQ(state.GetValue(), PushableWidget::StateDisabled);
    // The push is remembered although disabled hides it; enabling the widget then brings it out.
    state.SetPushed(true);
    EXPECT_EQ(state.GetValue(), PushableWidget::StateDisabled);
    widget.SetEnabled(true);
    EXPECT_EQ(state.GetValue(), PushableWidget::StatePushed);
}

TEST(PushableWidgetState, OnlyRealChangesNotify)
{
    GUITest::CTestLight widget;
    WidgetHost host(widget);
    CPushableWidgetState state(widget);
    ZMTest::CCountingNotify values;
    ZMTest::CCountingNotify pushes;
    state.GetValueChangedEventProvider().AddNotify(&values);
    state.pushedEvents.AddNotify(&pushes);
    state.SetPushed(true);
    state.SetPushed(true);
    host.Focus(true); // the widget's own state changes, the pushed state wins still
    // The second SetPushed(true) changes nothing and stays silent.
    EXPECT_EQ(pushes.count, 1);
    EXPECT_EQ(values.count, 1);
    // The counters are destroyed before the state, so they are removed first.
    state.GetValueChangedEventProvider().RemoveNotify(&values);
    state.pushedEvents.RemoveNotify(&pushes);
}

TEST(InactiveWidgetState, FollowsTheEnabledStateOnly)
{
    GUITest::CTestLight widget;
    WidgetHost host(widget);
    CInactiveWidgetState state(widget);
    // Hover would change a pushable state, but must leave this one normal.
    host.Move(C2DPoint(1, 1));
    EXPECT_EQ(state.GetValue(), InactiveWidget::StateNormal);
    widget.SetEnabled(false);
    EXPECT_EQ(state.GetValue(), InactiveWidget::StateDisabled);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
