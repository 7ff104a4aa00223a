/*
 * Drives the skin widget through its whole life: loading, failing, showing, gestures, saving
 * state, teardown and reopening. Tests open a small skin through the fixture, act on the widget,
 * its model or its skin data, and count the resulting notifications with local listeners. The
 * widget belongs to the fixture and outlives those locals, so listeners and histories are detached
 * before a test ends. Time is a manual clock: posted work runs when messages are pumped, and timed
 * work when the clock is also advanced. Parameter edits count as user edits when they fall between
 * a capture and a release of the skin data.
 */
#include "SkinUIFixture.h"

#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"

#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/CountingNotify.h"
#include "Support/IncrementalReadView.h"

#include <algorithm>

namespace {

using namespace Pellit;
using SkinUITest::SkinUIFixture;

// Red and 50 x 40, so a test can tell by one pixel and the size that it was drawn. It declares no
// parameters or actions.
constexpr const char* kMinimal = R"(<SKIN background_color="#FF0000" width="50" height="40"></SKIN>)";

// A persistent parameter "p" (0..1, default 0.25) and a second, non-persistent one.
constexpr const char* kPersistent = R"(<SKIN width="30" height="30">
  <PARAM id="p" min="0" max="1" default="0.25" persistent="true"/>
  <PARAM id="q" min="0" max="1" default="0.5" exposed="true"/>
</SKIN>)";

TEST_F(SkinUIFixture, ALoadedSkinIsShownAndNotifiesOnLoadAndTeardown)
{
    ZMTest::CCountingNotify loaded;
    widget->GetLoadedEvents().AddNotify(&loaded);
    ASSERT_TRUE(Open(kMinimal));
    EXPECT_TRUE(widget->IsLoaded());
    // Take hands back the count since the previous Take, so the load and the teardown are each
    // checked for exactly one notification.
    EXPECT_EQ(loaded.Take(), 1);
    EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(50, 40));

    widget->Destroy();
    EXPECT_FALSE(widget->IsLoaded());
    EXPECT_EQ(loaded.Take(), 1);
    EXPECT_EQ(widget->GetSkinData().GetWidgetRootCount(), 0u);
    // The widget outlives this local listener and would otherwise keep a pointer to a dead object.
    widget->GetLoadedEvents().RemoveNotify(&loaded);
}

TEST_F(SkinUIFixture, AFailedLoadRefusesTheWindowReportsOnceAndLetsTheOwnerTryAnotherSkin)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // The cases fail at different points: the root check, the XML parser, an element's own handler
    // after it has added its widget, and the lookup of the action id. The outcome must be the same
    // for all of them.
    const Case cases[] = {
        {"wrong root", "<MODEL></MODEL>"},
        {"broken XML", "<SKIN><BOX></SKIN>"},
        {"failing element", R"(<SKIN><BOX fail="true"/></SKIN>)"},
        {"unknown right-click action", R"(<SKIN right_click_action="nothing"></SKIN>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded message boxes, so that LastReport cannot answer with the report of
        // the previous case.
        User::Testing::ResetDialogs();
        ZMTest::CCountingNotify loaded;
        widget->GetLoadedEvents().AddNotify(&loaded);
        EXPECT_FALSE(Open(c.text));
        EXPECT_EQ(widget->GetHandle(), nullptr);
        EXPECT_FALSE(widget->IsLoaded());
        EXPECT_EQ(loaded.Take(), 0);
        const CReport report = LastReport();
        EXPECT_EQ(report.caption, "PSML Loading Error");
        EXPECT_EQ(CountLines(report, "- error: Fatal error: skin loading failed"), 1u);
        // The "failing element" case had already added its widget when it failed, so a count of 0
        // shows that a partly built tree is taken down again.
        EXPECT_EQ(widget->GetSkinData().GetWidgetRootCount(), 0u);

        // Opens on the same widget with no Destroy first: a failed load must leave nothing behind
        // that blocks the next one.
        EXPECT_TRUE(Open(kMinimal));
        EXPECT_EQ(loaded.Take(), 1);
        widget->Destroy();
        loaded.Take();
        widget->GetLoadedEvents().RemoveNotify(&loaded);
    }
}

TEST_F(SkinUIFixture, ASkinThatBuildsNothingVisibleIsGivenTwentyByTwenty)
{
    // Neither the root nor any content gives a size here, so the fallback of 20 x 20 applies.
    ASSERT_TRUE(Open("<SKIN></SKIN>"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(20, 20));
}

TEST_F(SkinUIFixture, OpacitySetsTheTopWindowsAlphaAndTeardownPutsItsStyleBack)
{
    // For 0.5 the sum is 0.5 * 220 + 35.5 = 145.5, which gives byte 145; for 0 it is 35. At full
    // opacity the layered style is taken off instead of setting an alpha, and NaN counts as full
    // opacity.
    struct Case
    {
        double opacity;
        bool layered;
        // Compared in the layered rows alone; the 0 in the others is a filler.
        BYTE alpha;
        double stored;
    };
    // The byte is trunc((v * 220 + 35.5) / 255 * 255); out-of-range values are clamped, so that no skin
    // hides the window entirely.
    const Case cases[] = {
        {0.0, true, 35, 0.0},  {0.5, true, 145, 0.5}, {1.0, false, 0, 1.0},
        {-3.0, true, 35, 0.0}, {7.0, false, 0, 1.0},  {std::nan(""), false, 0, 1.0},
    };
    for (bool startsLayered : {false, true}) {
        // Sets the style before the skin opens, because what the window had at that point is what
        // teardown must bring back.
        SetWindowLongA(top, GWL_EXSTYLE, startsLayered ? WS_EX_LAYERED : 0);
        ASSERT_TRUE(Open(kMinimal));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.opacity);
            widget->SetSkinOpacity(c.opacity);
            // Asks the top window itself and not the widget, since the style and the alpha live on
            // the host's window.
            const bool layered = (GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
            EXPECT_EQ(layered, c.layered);
            if (c.layered) {
                BYTE alpha = 0;
                DWORD flags = 0;
                ASSERT_TRUE(GetLayeredWindowAttributes(top, nullptr, &alpha, &flags));
                EXPECT_EQ(alpha, c.alpha);
            }
            EXPECT_EQ(widget->GetSkinOpacity(), c.stored);
        }
        // The last row left the window without the layered style. Turning it on again gives
        // teardown something to undo; without this, the round that starts unlayered would pass
        // even if nothing were restored.
        widget->SetSkinOpacity(0.5);
        widget->Destroy();
        EXPECT_EQ((GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, startsLayered);
    }
}

TEST_F(SkinUIFixture, OpacityEventsFireOnlyOnAChange)
{
    ASSERT_TRUE(Open(kMinimal));
    ZMTest::CCountingNotify changes;
    widget->GetSkinOpacityEvents().AddNotify(&changes);
    widget->SetSkinOpacity(0.5);
    widget->SetSkinOpacity(0.5);
    // Applying the opacity again changes no value, so of the three calls the first alone is
    // counted.
    widget->ApplyOpacity();
    EXPECT_EQ(changes.Take(), 1);
    widget->GetSkinOpacityEvents().RemoveNotify(&changes);
}

TEST_F(SkinUIFixture, RefreshPriorityMovesTheModelTimersBetweenTheWindowAndATimerThread)
{
    // Remembers the window's own provider; the serializer is compared with it to tell which side
    // drives the model timers. No skin needs to be open for the switch.
    System::ITimerProvider* windowTimers = &widget->GetTimerProvider();
    System::CTimerSerializer& serializer = widget->GetTimerSerializer();
    struct Case
    {
        uint32_t priority;
        bool threaded;
    };
    // The order matters: 1 moves the timers to a thread, a second 1 and then 2 must leave them on
    // one, and 0 brings them back. The out-of-range 7 is stored as given but uses the window's
    // timers, like 0.
    for (const Case& c : {Case{1, true}, Case{1, true}, Case{2, true}, Case{0, false}, Case{7, false}}) {
        SCOPED_TRACE(c.priority);
        widget->SetRefreshPriority(c.priority);
        EXPECT_EQ(widget->GetSkinUI().GetRefreshPriority(), c.priority);
        EXPECT_EQ(serializer.GetProvider() != windowTimers, c.threaded);
    }
}

// A command of the model thread that records that it ran.
class CFlagCommand : public Core::ICommand
{
public:
    // Keeps a reference to the test's local flag, so the flag must live until the command has run
    // or been dropped. The tests do not delete the commands they queue.
    explicit CFlagCommand(bool& ran) : ran(ran) {}
    void Execute() override { ran = true; }

private:
    bool& ran;
};

TEST_F(SkinUIFixture, TheModelThreadRunsQueuedCommandsOnTheWindowTimerWhileTheSkinIsShown)
{
    ASSERT_TRUE(Open(kMinimal));
    System::IThreadInvoker* modelThread = Model().GetThreadInvoker();
    bool ran = false;
    modelThread->InvokeAsync(new CFlagCommand(ran), true);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(ran) << "queued commands wait for the next tick";
    // The clock stood still until now, so pumping alone could not run the command. 50 is the model
    // thread's default refresh time, hence exactly one tick.
    User::Testing::AdvanceAndPump(50);
    EXPECT_TRUE(ran);

    // Commands still queued at teardown are dropped unrun (and freed).
    bool late = false;
    modelThread->InvokeAsync(new CFlagCommand(late), true);
    widget->Destroy();
    // Four ticks' worth of time, so a command that had survived the teardown would have had its
    // chance to run.
    User::Testing::AdvanceAndPump(200);
    EXPECT_FALSE(late);
}

TEST_F(SkinUIFixture, TheModelPublishesTheModelThreadAndTheWidget)
{
    ASSERT_TRUE(Open(kMinimal));
    auto* refresh = Runtime::GetDynamicInterface<Core::IRefreshTime>(Find("pellitUI.model_thread"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetRefreshTime(), 50u);
    // Writes through the published object and reads from the widget's model thread, which shows
    // that the model hands out the live thread and not a copy of its settings.
    refresh->SetRefreshTime(100);
    EXPECT_EQ(widget->GetModelThread().GetRefreshTime(), 100u);
    ASSERT_NE(Find("pellitUI.widget"), nullptr);
    // The cast goes through IWidget first because a void pointer carries no type: the address must
    // be that of the IWidget base, which may differ from the start of the widget object.
    EXPECT_EQ(Find("pellitUI.widget")->GetObject("{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}"),
              static_cast<void*>(static_cast<GUI::IWidget*>(widget.get())));
}

TEST_F(SkinUIFixture, NestedGesturesOfTwoWidgetsMakeOneSkinGesture)
{
    ASSERT_TRUE(Open(kMinimal));
    AppEngine::CGUISkinData& data = widget->GetSkinData();
    Core::CCapture first;
    Core::CCapture second;
    data.AddCapture(&first);
    data.AddCapture(&second);
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
    data.GetCaptureEventProvider().AddNotify(&captures);
    data.GetReleaseEventProvider().AddNotify(&releases);

    // The nesting goes 1, 2, 1, 0. The skin's capture event belongs to the step from 0 to 1 and
    // its release event to the step from 1 to 0, so two overlapping gestures give one event of
    // each kind.
    first.Capture();
    second.Capture();
    first.Release();
    EXPECT_TRUE(data.IsCaptured());
    second.Release();
    EXPECT_FALSE(data.IsCaptured());
    EXPECT_EQ(captures.Take(), 1);
    EXPECT_EQ(releases.Take(), 1);
    data.Release();
    EXPECT_EQ(releases.Take(), 0) << "a release without a capture is ignored";

    // Once removed, a capture no longer reaches the skin data, even when it starts a gesture of
    // its own.
    data.RemoveCapture(&first);
    first.Capture();
    EXPECT_EQ(captures.Take(), 0);
    // A capture that leaves in the middle of its gesture (a collection item removed by its own edit)
    // ends its part of the skin's gesture.
    second.Capture();
    EXPECT_EQ(captures.Take(), 1);
    // Here second is still captured. Without ending its share, the skin would stay captured for
    // good, because its later release would no longer be heard.
    data.RemoveCapture(&second);
    EXPECT_FALSE(data.IsCaptured());
    EXPECT_EQ(releases.Take(), 1);
    data.GetCaptureEventProvider().RemoveNotify(&captures);
    data.GetReleaseEventProvider().RemoveNotify(&releases);
}

TEST_F(SkinUIFixture, TheStateChangesAtAGesturesEndOnlyWhenAPersistentValueChangedDuringIt)
{
    ASSERT_TRUE(Open(kPersistent));
    DataModel::Objects::ICaptureParam* p = Param("p");
    DataModel::Objects::ICaptureParam* q = Param("q");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    AppEngine::CGUISkinData& data = widget->GetSkinData();
    ZMTest::CCountingNotify changed;
    widget->GetStateChangedEvents().AddNotify(&changed);
    struct Case
    {
        const char* name;
        DataModel::Objects::ICaptureParam* param;
        double value;
        int notified;
    };
    // p is persistent and q is not. The third row changes nothing, so a bare gesture must not
    // count as an edit either.
    for (const Case& c :
         {Case{"persistent value", p, 0.75, 1}, Case{"other value", q, 0.75, 0}, Case{"no change", nullptr, 0.0, 0}}) {
        SCOPED_TRACE(c.name);
        data.Capture();
        if (c.param != nullptr)
            c.param->SetValue(c.value);
        data.Release();
        EXPECT_EQ(changed.Take(), c.notified);
    }

    // A restore during a gesture is not an edit.
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(widget->Serialize(stream));
    data.Capture();
    // Restores inside an open gesture, where a parameter change would otherwise be reported at the
    // release.
    ASSERT_TRUE(widget->DeSerialize(stream));
    data.Release();
    EXPECT_EQ(changed.Take(), 0);
    widget->GetStateChangedEvents().RemoveNotify(&changed);
}

// Counts the states stored; restoring while it says so.
class CStoreCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    // Counting is all that storing does here; the test sets the count back to 0 after each row.
    void StoreState() override { ++stores; }
    void UpdateCurrentState() override {}
    void ClearHistory() override {}
    // The test sets this flag to play a history in the middle of an undo, when changed values must
    // not become a new step.
    bool IsRestoring() const override { return restoring; }
    // Redo and undo share one provider, which this class never raises.
    Core::IEventProvider& GetRedoEvents() override { return events; }
    Core::IEventProvider& GetUndoEvents() override { return events; }

    int stores = 0;
    bool restoring = false;
    Core::CEventProvider events;
};

TEST_F(SkinUIFixture, AnEditOfAPersistentValueBecomesAStepOfTheUndoHistory)
{
    ASSERT_TRUE(Open(kPersistent));
    CStoreCountingHistory history;
    widget->SetHistory(&history);
    AppEngine::CGUISkinData& data = widget->GetSkinData();
    // The last row repeats the first, to show that the rows that store nothing do not leave
    // recording switched off.
    const struct
    {
        const char* name;
        const char* id;
        bool restoring;
        bool withHistory;
        int stored;
    } cases[] = {
        {"persistent value", "p", false, true, 1},       {"other value", "q", false, true, 0},
        {"while restoring", "p", true, true, 0},         {"without a history", "p", false, false, 0},
        {"persistent value again", "p", false, true, 1},
    };
    // Grows by 0.1 per row, so p receives 0.4, 0.6, 0.7 and 0.8 in its rows. It is a real change
    // each time, and a count of 0 there comes from the restoring flag or the missing history.
    double value = 0.3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.restoring = c.restoring;
        widget->SetHistory(c.withHistory ? &history : nullptr);
        data.Capture();
        Param(c.id)->SetValue(value += 0.1);
        data.Release();
        EXPECT_EQ(history.stores, c.stored);
        history.stores = 0;
    }
    // The history is a local of this test, so the widget must let go of it before it is destroyed.
    widget->SetHistory(nullptr);
}

TEST_F(SkinUIFixture, AWatchedValueChangeIsToldOnTheWidgetsThreadAfterwards)
{
    ASSERT_TRUE(Open(kPersistent));
    ZMTest::CCountingNotify watch;
    widget->GetModelWatchEvents().AddNotify(&watch);
    Param("p")->SetValue(0.5);
    EXPECT_EQ(watch.Take(), 0) << "posted, not told at once";
    // The notification waits in the message queue; pumping delivers it on the thread that owns the
    // window.
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(watch.Take(), 1);
    widget->GetModelWatchEvents().RemoveNotify(&watch);
}

TEST_F(SkinUIFixture, AHiddenOpeningBuildsTheSkinWithoutShowingIt)
{
    ASSERT_TRUE(widget->OpenSkin(*host, WriteSkin(kMinimal).c_str(), false));
    EXPECT_TRUE(widget->IsLoaded());
    // Loaded and visible are separate states: the window exists and the skin is built, yet nothing
    // is on screen.
    EXPECT_FALSE(IsWindowVisible(widget->GetHandle()));
}

TEST_F(SkinUIFixture, WidgetsNestedTooDeeplyAreRefusedOnceWithoutExhaustingTheStack)
{
    // Deeper than the widget trees take, within what the parser reads.
    const auto nested = [](int levels) {
        // Puts the given number of boxes inside each other with one more empty BOX at the bottom.
        // With the root, 1000 levels make a depth of 1002, still below the parser's limit of 1024
        // but well past the 256 that widgets may nest.
        std::string text = "<SKIN>";
        for (int i = 0; i < levels; ++i)
            text += "<BOX width=\"1\" height=\"1\">";
        for (int i = 0; i < levels; ++i)
            text += "</BOX>";
        return text + "<BOX/></SKIN>";
    };
    EXPECT_FALSE(Open(nested(1000)));
    EXPECT_EQ(CountLines(LastReport(), "- error: Cannot place 'BOX': elements are nested more than 256 levels deep."),
              1u);
    // Far deeper than the stack would take: the parser ends the document before any element handler.
    EXPECT_FALSE(Open(nested(20000)));
    const CReport deep = LastReport();
    EXPECT_EQ(std::count_if(deep.lines.begin(), deep.lines.end(),
                            [](const std::string& line) {
                                // Searches within the line, as the parser's message may carry
                                // other text around this part; CountLines would demand the whole
                                // line.
                                return line.find("elements nest more than 1024 levels deep") != std::string::npos;
                            }),
              1);

    // The counterpart to the refusals: 200 stays below the limit of 256, so the skin must load.
    std::string deepest = "<SKIN>";
    for (int i = 0; i < 200; ++i)
        deepest += "<BOX width=\"1\" height=\"1\">";
    for (int i = 0; i < 200; ++i)
        deepest += "</BOX>";
    EXPECT_TRUE(Open(deepest + "</SKIN>")) << "200 levels are fine";
}

TEST_F(SkinUIFixture, TheSerializedStateRestoresPersistentValues)
{
    ASSERT_TRUE(Open(kPersistent));
    Param("p")->SetValue(0.75);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(widget->Serialize(stream));
    int32_t version = 0;
    ASSERT_TRUE(stream.ReadInt32("version", &version));
    EXPECT_EQ(version, 2);
    // Moves p away from the saved value, so that the 0.75 read at the end can come from the stream
    // alone.
    Param("p")->SetValue(0.125);
    ASSERT_TRUE(widget->DeSerialize(stream));
    EXPECT_EQ(Param("p")->GetValue(), 0.75);
}

TEST_F(SkinUIFixture, AStreamWithoutStateClearsTheKeptValuesWhenFullAndKeepsThemWhenIncremental)
{
    // Both rows leave 0.75 behind as a kept value. A full read finds no state and drops it, so
    // reopening gives the default 0.25; an incremental read takes the absence as "unchanged" and
    // 0.75 returns.
    struct Case
    {
        bool incremental;
        double afterReopen;
    };
    for (const Case& c : {Case{false, 0.25}, Case{true, 0.75}}) {
        SCOPED_TRACE(c.incremental);
        ASSERT_TRUE(Open(kPersistent));
        Param("p")->SetValue(0.75);
        widget->Destroy(); // keeps the values for the next opening
        Serialization::CMemDataObject full;
        // Wraps the same empty object, so the two rows differ in the kind of reading and not in
        // the content.
        ZMTest::CIncrementalReadView incremental(full);
        Serialization::IReadDataStream& empty = c.incremental
                                                    ? static_cast<Serialization::IReadDataStream&>(incremental)
                                                    : static_cast<Serialization::IReadDataStream&>(full);
        EXPECT_TRUE(widget->DeSerialize(empty));
        ASSERT_TRUE(Open(kPersistent));
        EXPECT_EQ(Param("p")->GetValue(), c.afterReopen);
        widget->Destroy();
    }
}

TEST_F(SkinUIFixture, ReopeningTheSkinRestoresTheValuesOfTheLastOpening)
{
    ASSERT_TRUE(Open(kPersistent));
    // Differs from the default 0.25, so finding 0.75 after reopening proves a restore and not a
    // fresh start.
    Param("p")->SetValue(0.75);
    widget->Destroy();
    EXPECT_EQ(Param("p"), nullptr) << "the model is cleared at teardown";
    ASSERT_TRUE(Open(kPersistent));
    EXPECT_EQ(Param("p")->GetValue(), 0.75);

    // A failed build in between keeps them too.
    widget->Destroy();
    EXPECT_FALSE(Open("<SKIN><BOX fail=\"true\"/></SKIN>"));
    ASSERT_TRUE(Open(kPersistent));
    EXPECT_EQ(Param("p")->GetValue(), 0.75);
}

TEST_F(SkinUIFixture, ARightClickOrACtrlLeftClickRunsTheRightClickAction)
{
    ASSERT_TRUE(Open(R"(<SKIN width="60" height="60" right_click_action="menu">
      <ACTION id="menu" type="Count"/>
    </SKIN>)"));
    ASSERT_NE(widget->GetRightClickAction(), nullptr);
    struct Case
    {
        const char* name;
        User::Testing::Button button;
        bool control;
        int runs;
    };
    const Case cases[] = {
        {"right click", User::Testing::Button::Right, false, 1},
        {"ctrl+left click", User::Testing::Button::Left, true, 1},
        {"left click", User::Testing::Button::Left, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actionRuns = 0;
        if (c.control)
            User::Testing::KeyDown(VK_CONTROL);
        // Screen coordinates: the fixture puts the top window at (100, 100), so the click lands 30
        // pixels in, over the 60 x 60 skin.
        User::Testing::Click(c.button, 130, 130);
        User::Testing::PumpUntilIdle();
        // Released in the same row, or the plain left click that follows would count as a
        // ctrl+click.
        if (c.control)
            User::Testing::KeyUp(VK_CONTROL);
        // Lets a second pass before counting, so that a run started late by a timer would still
        // show up, above all in the row that expects none.
        User::Testing::AdvanceAndPump(1000);
        EXPECT_EQ(actionRuns, c.runs);
    }
    widget->Destroy();
    EXPECT_EQ(widget->GetRightClickAction(), nullptr) << "unloading clears the skin's action";
}

// What the right-click action changes (a menu command, say) is one gesture of the skin's: its end stores
// one undo step.
TEST_F(SkinUIFixture, TheRightClickActionsEditBecomesAStepOfTheUndoHistory)
{
    ASSERT_TRUE(Open(R"(<SKIN width="60" height="60" right_click_action="menu">
      <PARAM id="p" min="0" max="1" default="0.25" persistent="true"/>
      <ACTION id="menu" type="Count"/>
    </SKIN>)"));
    CStoreCountingHistory history;
    widget->SetHistory(&history);
    bool captured = false;
    // Assigned after the skin was opened, which works because the factory and its actions hold a
    // reference to this fixture member and look at it on each run.
    actionEffect = [&] {
        // Must be noted during the run, since the gesture is already over when the test goes on.
        captured = widget->GetSkinData().IsCaptured();
        Param("p")->SetValue(0.75);
    };
    User::Testing::Click(User::Testing::Button::Right, 130, 130);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(actionRuns, 1);
    EXPECT_TRUE(captured) << "the action runs inside a gesture";
    EXPECT_FALSE(widget->GetSkinData().IsCaptured());
    EXPECT_EQ(history.stores, 1);
    // The function refers to locals of this test, while the member holding it outlives them.
    actionEffect = nullptr;
    widget->SetHistory(nullptr);
}

TEST_F(SkinUIFixture, AFileOpenedAfterATextPreParsesItself)
{
    ASSERT_TRUE(widget->OpenSkinBuffer(*host, kMinimal, true));
    widget->Destroy();
    // Finding p afterwards shows that opening a file gathers ids from that file and does not rely
    // on what the earlier text left.
    ASSERT_TRUE(Open(kPersistent));
    EXPECT_NE(Param("p"), nullptr) << "the file's own ids were recorded";
}

TEST_F(SkinUIFixture, APreParseAnswersTheReferencedIdsOrNullOnFailure)
{
    // No window or host is involved: the pre-parse just collects ids. The list is split at
    // semicolons, and "b.visible" stays one id with its dot.
    const AppEngine::ISkinModelExposure* ids =
        widget->PreParseSkin(WriteSkin(R"(<SKIN><EXPOSED_OBJECTS object_ids="a;b.visible"/></SKIN>)").c_str());
    ASSERT_NE(ids, nullptr);
    EXPECT_TRUE(ids->IsExposed("a"));
    EXPECT_TRUE(ids->IsExposed("b.visible"));
    EXPECT_FALSE(ids->IsExposed("c"));
    EXPECT_EQ(widget->PreParseSkin(WriteSkin("<MODEL/>").c_str()), nullptr);
}

} // namespace

namespace {

TEST_F(SkinUIFixture, AMinimalSkinLooksAsItsReferencePicture)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#303840" layout_type="row" margin="6" spacing="4">
      <BOX color="#E04020" width="24" height="24"/>
      <BOX color="#20A040" width="16" height="32"/>
      <BOX color="#2060E0" width="24" height="12"/>
    </SKIN>)"));
    // A row adds up the widths, the gaps and both margins, 84 in all, while the height is the
    // tallest box plus the margins, 44.
    EXPECT_EQ(widget->GetSize(), Pellit::Core::C2DSize(6 + 24 + 4 + 16 + 4 + 24 + 6, 6 + 32 + 6));
    // 0 means that no pixel differs. A missing reference answers -1 and a reference of another
    // size answers the full pixel count, so both fail here.
    EXPECT_EQ(MatchReference("MinimalSkin"), 0);
}

} // namespace
