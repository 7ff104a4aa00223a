/*
 * Checks the objects that make a skin act at run time: a timer, a trigger that turns events into
 * actions, a connector between an event and a listener, and a command that opens web addresses.
 * Time, thread switches and program launches are driven or recorded by test doubles, so nothing
 * happens until a test calls Tick, Notify or RunPending. The trigger tests follow a firing from
 * its event through condition, pause and queue to the command, and check that a joined capture
 * gesture is left again on each of those paths.
 */
#include "Common/Pellit/AppEngine/Model/ModelRuntimeObjects.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Platform/Shell/ShellExecute.h"
#include "Support/CountingNotify.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/ManualTimerProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Pellit;
using Pellit::AppEngine::CActionTrigger;
using Pellit::AppEngine::CAppEngineTimer;
using Pellit::AppEngine::CEventConnector;
using Pellit::AppEngine::COpenUrlFunctionWrapperCommand;
using Pellit::AppEngine::ITriggerCondition;

namespace {

class CountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

// A condition whose value the test sets.
class FakeCondition : public virtual ITriggerCondition
{
public:
    double GetValue() const override { return value; }
    // All three event getters share one provider, as the tests read the value at firing time and
    // never raise these events.
    Core::IEventProvider& GetValueChangedEventProvider() override { return events; }
    Core::IEventProvider& GetCaptureEventProvider() override { return events; }
    Core::IEventProvider& GetReleaseEventProvider() override { return events; }
    bool IsCaptured() const override { return false; }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return info; }
    const DataModel::Objects::IConstParamInfo& GetInfo() override { return info; }
    void Disconnect() override { ++disconnects; }

    double value = 1.0;
    int disconnects = 0;
    Core::CEventProvider events;
    DataModel::Objects::CParamInfo info;
};

struct TriggerFixture
{
    // Without withCapture the trigger gets a null capture and has no gesture to join. The trigger
    // is declared last, so the invoker and capture whose addresses it takes are already
    // constructed.
    TriggerFixture(bool async, bool withCapture) : trigger(&invoker, withCapture ? &capture : nullptr)
    {
        action.SetCommand(&command, false);
        trigger.SetEventProvider(&event);
        trigger.SetAction(&action);
        trigger.SetAsync(async);
    }
    // A destructor body runs before the members are destroyed, so the trigger disconnects while
    // event, action and capture still exist.
    ~TriggerFixture() { trigger.Disconnect(); }

    ZMTest::ManualThreadInvoker invoker;
    Core::CCapture capture;
    Core::CEventProvider event;
    CountingCommand command;
    DataModel::Objects::CAction action;
    CActionTrigger trigger;
};

} // namespace

TEST(AppEngineTimer, EnablingAddsTheTimerAndTicksNotifyElapsedUntilDisabled)
{
    ZMTest::ManualTimerProvider provider;
    CAppEngineTimer timer(&provider);
    ZMTest::CCountingNotify elapsed, enableChanged;
    timer.GetElapsedEvent().AddNotify(elapsed);
    timer.GetEventProvider().AddNotify(enableChanged);

    // A tick before enabling finds no timer: construction alone does not register one.
    provider.Tick();
    EXPECT_TRUE(provider.timers.empty());

    // The element enables first (period 0), then sets the period: the timer restarts with it.
    timer.SetEnabled(true);
    EXPECT_EQ(provider.timers.size(), 1u);
    EXPECT_EQ(provider.timers[0].period, 0);
    // The new period reaches the provider at once, and the enable event stays at one because a
    // restart is not a change of state.
    timer.SetRefreshTime(25);
    EXPECT_EQ(provider.timers[0].period, 25);
    EXPECT_EQ(enableChanged.count, 1);

    provider.Tick();
    provider.Tick();
    EXPECT_EQ(elapsed.count, 2);

    // Disabling takes the timer out of the provider and raises the enable event a second time. The
    // tick that follows must leave elapsed at 2.
    timer.SetEnabled(false);
    EXPECT_TRUE(provider.timers.empty());
    EXPECT_EQ(enableChanged.count, 2);
    provider.Tick();
    EXPECT_EQ(elapsed.count, 2);
    timer.GetElapsedEvent().RemoveNotify(&elapsed);
    timer.GetEventProvider().RemoveNotify(&enableChanged);
}

TEST(AppEngineTimer, UnchangedStateOrPeriodTouchesNothing)
{
    ZMTest::ManualTimerProvider provider;
    CAppEngineTimer timer(&provider);
    ZMTest::CCountingNotify enableChanged;
    timer.GetEventProvider().AddNotify(enableChanged);

    // A new timer is already disabled with period 0, so both calls repeat the current state and
    // must reach neither the listener nor the provider.
    timer.SetEnabled(false);
    timer.SetRefreshTime(0);
    EXPECT_EQ(enableChanged.count, 0);
    EXPECT_EQ(provider.adds + provider.removes, 0);

    // A period change while disabled is only stored.
    timer.SetRefreshTime(40);
    EXPECT_EQ(provider.adds, 0);
    timer.SetEnabled(true);
    EXPECT_EQ(provider.timers.at(0).period, 40);
    // The counts are taken after enabling, so the comparison below shows just what the two
    // repeated calls add, which must be nothing.
    const int adds = provider.adds, removes = provider.removes;
    timer.SetRefreshTime(40);
    timer.SetEnabled(true);
    EXPECT_EQ(provider.adds, adds);
    EXPECT_EQ(provider.removes, removes);
    EXPECT_EQ(enableChanged.count, 1);
    timer.SetEnabled(false);
    timer.GetEventProvider().RemoveNotify(&enableChanged);
}

TEST(AppEngineTimer, DestructionStopsAnEnabledTimerAndAnnouncesIt)
{
    // Provider and listener live outside the inner block because the timer's destructor still uses
    // both. The listener is added after enabling, so the single notification counted comes from
    // the destruction.
    ZMTest::ManualTimerProvider provider;
    ZMTest::CCountingNotify enableChanged;
    {
        CAppEngineTimer timer(&provider);
        timer.SetEnabled(true);
        timer.GetEventProvider().AddNotify(enableChanged);
    }
    EXPECT_TRUE(provider.timers.empty());
    EXPECT_EQ(enableChanged.count, 1);
}

TEST(ActionTrigger, ConditionDecidesWhetherTheActionRuns)
{
    struct Case
    {
        bool hasCondition;
        double value;
        int runs;
    };
    // No condition means the action runs. With one, nonzero values run it, negative ones included,
    // and both zeros block it. NaN must block too, although in C++ it compares unequal to zero, so
    // a bare "!= 0" test would let it through.
    const Case cases[] = {
        {false, 0.0, 1}, {true, 0.5, 1},  {true, -1.0, 1},
        {true, 0.0, 0},  {true, -0.0, 0}, {true, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the run count from carrying over.
        TriggerFixture f(false, false);
        if (c.hasCondition) {
            auto condition = std::make_shared<FakeCondition>();
            condition->value = c.value;
            f.trigger.SetCondition(condition);
        }
        f.event.Notify();
        EXPECT_EQ(f.command.runs, c.runs) << "condition " << c.hasCondition << " value " << c.value;
    }
}

TEST(ActionTrigger, ConditionIsSharedDisconnectedAndReleasedByItsLastHolder)
{
    auto condition = std::make_shared<FakeCondition>();
    std::weak_ptr<FakeCondition> watch = condition;
    {
        TriggerFixture a(false, false), b(false, false);
        a.trigger.SetCondition(condition);
        b.trigger.SetCondition(condition);
        // From here the two triggers are the only owners, and the weak pointer watches without
        // keeping the condition alive.
        condition.reset();
        a.trigger.Disconnect();
        EXPECT_EQ(watch.lock()->disconnects, 1);
        // The condition outlives this release because trigger b still holds it. It goes when b is
        // destroyed at the end of the block.
        a.trigger.SetCondition(nullptr);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(ActionTrigger, FiringsWhilePausedRunTheActionOnceOnResume)
{
    TriggerFixture f(false, false);
    // Firings while paused are not counted, just remembered as one pending flag, so three events
    // give one run on resume.
    f.trigger.SetPaused(true);
    f.event.Notify();
    f.event.Notify();
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 0);
    EXPECT_TRUE(f.trigger.IsPending());
    f.trigger.SetPaused(false);
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_FALSE(f.trigger.IsPending());
    // A second pause without an event runs nothing, which shows that the resume before it used up
    // the pending firing.
    f.trigger.SetPaused(true);
    f.trigger.SetPaused(false);
    EXPECT_EQ(f.command.runs, 1);
}

TEST(ActionTrigger, DisconnectStopsListeningAndForgetsTheAction)
{
    TriggerFixture f(false, false);
    f.trigger.Disconnect();
    f.event.Notify();
    // Even a direct Fire, which needs no event, does nothing now because the action is gone as
    // well.
    f.trigger.Fire();
    EXPECT_EQ(f.command.runs, 0);
}

TEST(ActionTrigger, MovingToAnotherProviderStopsListeningToTheFirst)
{
    TriggerFixture f(false, false);
    Core::CEventProvider other;
    f.trigger.SetEventProvider(&other);
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 0);
    other.Notify();
    EXPECT_EQ(f.command.runs, 1);
    // The second provider is declared after the fixture and is destroyed before it, so the trigger
    // has to let go of it here and not in the fixture's destructor.
    f.trigger.Disconnect();
}

TEST(ActionTrigger, JoinsAnOpenGestureAndLeavesItWhenTheActionHasRun)
{
    // The round without an action shows that the joined gesture is left even when there is nothing
    // to run.
    for (const bool withAction : {true, false}) {
        TriggerFixture f(false, true);
        if (!withAction)
            f.trigger.SetAction(nullptr);
        ZMTest::CCountingNotify released;
        f.capture.GetReleaseEventProvider().AddNotify(released);

        // Outside a gesture nothing is joined.
        f.event.Notify();
        EXPECT_EQ(released.count, 0);
        f.capture.Capture();
        f.event.Notify();
        // One run comes from the event before the capture and one from the event during it. The
        // test never calls Release, so the gesture ends, with one release event, because the
        // trigger leaves it.
        EXPECT_EQ(f.command.runs, withAction ? 2 : 0);
        EXPECT_FALSE(f.capture.IsCaptured());
        EXPECT_EQ(f.trigger.GetCaptureCount(), 0);
        EXPECT_EQ(released.count, 1);
        f.capture.GetReleaseEventProvider().RemoveNotify(&released);
    }
}

TEST(ActionTrigger, AsyncKeepsTheGestureOpenUntilTheQueuedActionRuns)
{
    TriggerFixture f(true, true);
    f.capture.Capture();
    // An asynchronous trigger joins the gesture at once but only queues the action. The join
    // therefore has to last until the invoker runs the queued call, which is what the capture
    // count of 1 shows.
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 0);
    EXPECT_EQ(f.invoker.Pending(), 1);
    // The user lets go of the knob meanwhile; the trigger's joined gesture is still counted.
    EXPECT_EQ(f.trigger.GetCaptureCount(), 1);
    EXPECT_EQ(f.invoker.RunPending(), 1);
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_EQ(f.trigger.GetCaptureCount(), 0);
    EXPECT_FALSE(f.capture.IsCaptured());
}

TEST(ActionTrigger, QueuedFiringWhilePausedLeavesItsGestureAndReplaysOnce)
{
    TriggerFixture f(true, true);
    f.capture.Capture();
    f.event.Notify();
    f.trigger.SetPaused(true);
    // The queued call finds the trigger paused: it leaves the gesture without running the action,
    // so that a pause cannot hold the gesture open, and the firing is kept for the resume.
    f.invoker.RunPending();
    EXPECT_EQ(f.command.runs, 0);
    EXPECT_EQ(f.trigger.GetCaptureCount(), 0);
    EXPECT_FALSE(f.capture.IsCaptured());

    // The user starts a new drag; the resumed firing joins it and leaves it after its action.
    f.capture.Capture();
    // Resuming goes through the queue again. The count is 1 straight away, but the command runs
    // only with the next RunPending.
    f.trigger.SetPaused(false);
    EXPECT_EQ(f.trigger.GetCaptureCount(), 1);
    f.invoker.RunPending();
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_EQ(f.trigger.GetCaptureCount(), 0);
}

TEST(ActionTrigger, QueuedFiringAfterTheTriggerIsGoneDoesNothingAndTheGestureIsLeft)
{
    ZMTest::ManualThreadInvoker invoker;
    Core::CCapture capture;
    Core::CEventProvider event;
    CountingCommand command;
    DataModel::Objects::CAction action(&command, false);
    {
        // The trigger lives in an inner block while the invoker outlives it, so two queued calls
        // are left over when the trigger is gone.
        CActionTrigger trigger(&invoker, &capture);
        trigger.SetEventProvider(&event);
        trigger.SetAction(&action);
        trigger.SetAsync(true);
        capture.Capture();
        event.Notify();
        event.Notify();
        trigger.Disconnect();
    }
    // The gesture is left on disconnecting or destruction already, before the queued calls run.
    // Those calls are still executed, both of them, and must find out for themselves that there is
    // no trigger to act for.
    EXPECT_FALSE(capture.IsCaptured());
    EXPECT_EQ(invoker.RunPending(), 2);
    EXPECT_EQ(command.runs, 0);
}

TEST(EventConnector, ListensUntilDisconnected)
{
    Core::CEventProvider event;
    ZMTest::CCountingNotify listener;
    CEventConnector connector(&event, &listener);
    event.Notify();
    EXPECT_EQ(listener.count, 1);
    connector.Disconnect();
    // Disconnecting twice is allowed, and the second call changes nothing.
    connector.Disconnect();
    event.Notify();
    EXPECT_EQ(listener.count, 1);
}

namespace {

struct LaunchRecorder
{
    // The launcher is a plain function pointer, so the recorder arrives through the context
    // pointer. Returning true reports a successful launch without starting anything.
    static bool Launch(const char* target, void* context)
    {
        static_cast<LaunchRecorder*>(context)->targets.emplace_back(target);
        return true;
    }
    std::vector<std::string> targets;
};

class RecordingLog : public Core::IMessageLog
{
public:
    void AddMessage(uint32_t level, const char* text, uint32_t) override
    {
        levels.push_back(level);
        texts.emplace_back(text);
    }
    std::vector<uint32_t> levels;
    std::vector<std::string> texts;
};

} // namespace

TEST(OpenUrlCommand, OpensOnlyWebAddressesThroughTheLaunchService)
{
    struct Case
    {
        const char* text;
        bool opened;
    };
    // The scheme is matched without regard to case. Other schemes, plain paths, an option-like
    // text, a web scheme with nothing after it and an address containing a line break are refused.
    const Case cases[] = {
        {"https://example.org/manual", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"http://a\nb", false},
        {"", false},
        {"-e sh", false},
    };
    for (const Case& c : cases) {
        LaunchRecorder recorder;
        // The launcher keeps the address of a local recorder, so it is set back to null before
        // this round ends. Execute has to happen between the two calls.
        ZMSetShellLauncher(&LaunchRecorder::Launch, &recorder);
        RecordingLog log;
        DataModel::Objects::CConstCaptureString text(c.text);
        COpenUrlFunctionWrapperCommand command(&log);
        command.Connect(text);
        command.Execute();
        ZMSetShellLauncher(nullptr, nullptr);
        EXPECT_EQ(recorder.targets.size(), c.opened ? 1u : 0u) << c.text;
        // A failed EXPECT does not stop the test, so the emptiness check guards the access to the
        // first entry. The address must arrive unchanged, capitals included.
        if (c.opened && !recorder.targets.empty()) {
            EXPECT_EQ(recorder.targets[0], c.text);
        }
        // A refused address leaves exactly one message in the log, and an opened one leaves none.
        EXPECT_EQ(log.texts.size(), c.opened ? 0u : 1u) << c.text;
    }
}

TEST(OpenUrlCommand, DoesNothingWithoutAConnectedString)
{
    LaunchRecorder recorder;
    ZMSetShellLauncher(&LaunchRecorder::Launch, &recorder);
    RecordingLog log;
    DataModel::Objects::CConstCaptureString text("https://example.org");
    COpenUrlFunctionWrapperCommand command(&log);
    // Having no string, before Connect or after Disconnect, is not a refusal: nothing is launched
    // and nothing is logged.
    command.Execute();
    command.Connect(text);
    command.Disconnect();
    command.Execute();
    ZMSetShellLauncher(nullptr, nullptr);
    EXPECT_TRUE(recorder.targets.empty());
    EXPECT_TRUE(log.texts.empty());
}
