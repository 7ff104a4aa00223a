/*
 * Checks that a timer-driven proxy gathers MIDI messages until its next tick, and that a learner
 * listening to it writes their number and channel into a setting. Receive changes the source
 * message, Tick makes the proxy report it, and only then do the counters and the learner hear of
 * it. A test therefore has to tick after receiving before it looks for an effect.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDILearner.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/PluginGUI/MIDICCMessageTimerProxy.h"
#include "Support/CountingNotify.h"
#include "Support/ManualTimerProvider.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;

namespace {

// The frame's last message, the GUI's proxy of it on a hand-driven timer, and counters on the proxy.
class MIDICCMessageProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proxy.GetChangedEvents().AddNotify(&changed);
        proxy.GetMessageEvents().AddNotify(&received);
    }
    // The counters are declared after the proxy and so destroyed before it, which is why they are
    // taken off here.
    void TearDown() override
    {
        proxy.GetChangedEvents().RemoveNotify(&changed);
        proxy.GetMessageEvents().RemoveNotify(&received);
    }
    void Receive(int32_t channel, int32_t number, int32_t value)
    {
        const CMIDICCMessage message(channel, number, value);
        frameMessage.CopyFrom(message, false);
    }

    CMIDICCMessage frameMessage;
    ZMTest::ManualTimerProvider timers;
    CConstMIDICCMessageTimerProxy proxy{frameMessage, timers};
    ZMTest::CCountingNotify changed;
    ZMTest::CCountingNotify received;
};

// Counts the notifications of a setting and what it held at each.
class CSettingWatch : public Core::INotify
{
public:
    explicit CSettingWatch(IMIDICCSetting& setting) : setting(setting) { setting.GetEventProvider().AddNotify(this); }
    ~CSettingWatch() override { setting.GetEventProvider().RemoveNotify(this); }
    // Stores the values at the moment of the notification, which makes the order of the learner's
    // two writes visible.
    void Notify() override { seen.push_back({setting.GetChannel(), setting.GetNumber()}); }

    IMIDICCSetting& setting;
    std::vector<std::pair<int32_t, int32_t>> seen;
};

} // namespace

TEST_F(MIDICCMessageProxyTest, ReportsOnTheTickOncePerKindWithTheLatestValues)
{
    EXPECT_EQ(timers.PeriodOf(timers.timers.at(0).command), 50);
    Receive(1, 10, 5);
    Receive(2, 11, 6);
    Receive(3, 12, 7);
    EXPECT_EQ(changed.count, 0); // nothing before the tick
    timers.Tick();
    EXPECT_EQ(changed.Take(), 1);
    EXPECT_EQ(received.Take(), 1);
    EXPECT_EQ(proxy.GetChannel(), 3);
    EXPECT_EQ(proxy.GetNumber(), 12);
    EXPECT_EQ(proxy.GetValue(), 7);

    Receive(3, 12, 7); // the same message again: received, not changed
    timers.Tick();
    EXPECT_EQ(changed.Take(), 0);
    EXPECT_EQ(received.Take(), 1);
    // Nothing arrived since the last tick, so the mark for a received message must have been
    // cleared by it.
    timers.Tick();
    EXPECT_EQ(received.Take(), 0);
}

TEST_F(MIDICCMessageProxyTest, RefreshTimeReregistersTheTickAndDestructionLeavesBoth)
{
    Core::ICommand* tick = timers.timers.at(0).command;
    proxy.SetRefreshTime(200);
    EXPECT_EQ(proxy.GetRefreshTime(), 200u);
    EXPECT_EQ(timers.PeriodOf(tick), 200);
    // Still one timer: the new period replaces the old registration and does not add to it.
    EXPECT_EQ(timers.timers.size(), 1u);

    {
        CConstMIDICCMessageTimerProxy second(frameMessage, timers);
        EXPECT_EQ(timers.timers.size(), 2u);
    }
    EXPECT_EQ(timers.timers.size(), 1u);
    Receive(4, 4, 4); // the destroyed proxy's listeners are gone from the source
    timers.Tick();
    // The one change comes from the fixture's proxy, which must go on working after the second is
    // gone.
    EXPECT_EQ(changed.Take(), 1);
}

TEST_F(MIDICCMessageProxyTest, LearnerAssignsNumberThenChannelOnlyWhileEnabled)
{
    CMIDICCSetting setting;
    // Curve, type and maximum get values of their own so that the checks below can show that
    // learning leaves them alone.
    setting.SetCurve(2);
    setting.SetType(IMIDICCSetting::TypeNote);
    setting.SetMax(5.0);
    CSettingWatch watch(setting);
    CMIDILearner learner(proxy, setting, false);
    ZMTest::CCountingNotify enabledEvents;
    learner.GetEventProvider().AddNotify(&enabledEvents);

    Receive(2, 20, 1);
    timers.Tick();
    EXPECT_TRUE(watch.seen.empty()); // disabled: untouched

    learner.SetEnabled(true);
    // Enabling twice counts once: only a real change of state notifies.
    learner.SetEnabled(true);
    EXPECT_EQ(enabledEvents.Take(), 1);
    EXPECT_TRUE(watch.seen.empty()); // the message already received is not learnt

    Receive(5, 33, 1);
    timers.Tick();
    // In the first pair the channel is still 0 because only the number was written; the second
    // write brings channel 5.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 33}, {5, 33}}; // number first
    EXPECT_EQ(watch.seen, expected);
    EXPECT_EQ(setting.GetCurve(), 2);
    EXPECT_EQ(setting.GetType(), IMIDICCSetting::TypeNote);
    EXPECT_EQ(setting.GetMax(), 5.0);
    // Learning alone does not switch MIDI on; that is left to whoever uses the learner.
    EXPECT_FALSE(setting.IsMIDIEnabled());

    Receive(5, 34, 1); // it goes on learning
    timers.Tick();
    EXPECT_EQ(setting.GetNumber(), 34);
    learner.GetEventProvider().RemoveNotify(&enabledEvents);
}
