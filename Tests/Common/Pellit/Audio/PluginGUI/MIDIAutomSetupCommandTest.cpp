/*
 * Drives the popup command for one control's MIDI and automation settings with scripted menu
 * choices, and reads the effects from the setting, the follow-defaults flag and a few counters.
 * Make builds the command on the fixture's objects, Choose runs it with one answer, and Receive
 * supplies a message that a learning command picks up. Make has to come before Choose, which runs
 * whichever command is current. The setting and the counters outlive a command, so tests that loop
 * over cases set their start state again on each pass.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDIAutomSetupCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/WinDialog.h"
#include "Platform/User/UserTesting.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using CCommand = CAudioPluginSkinGUI::CMIDIAutomSetupCommand;

namespace {

constexpr const char* kAnchorClass = "MIDIAutomSetupAnchorHost";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The skin widget the popup is tracked on: a plain child window.
class CAnchor : public GUI::CWidget
{
public:
    bool CreateInWidget(GUI::IWidget& parent) override { return CreateIn(parent.GetHandle()); }
    bool CreateIn(HWND parent) { return CreateChildWindow(parent, false, false, 0); }
};

// Counts the gesture's brackets.
class CGestureDouble : public Core::ICapture
{
public:
    // Counts instead of holding a flag, so a test can tell one bracket from two; the gesture is
    // open while captures outnumber releases.
    void Capture() override { ++captures; }
    void Release() override { ++releases; }
    Core::IEventProvider& GetCaptureEventProvider() override { return events; }
    Core::IEventProvider& GetReleaseEventProvider() override { return events; }
    bool IsCaptured() const override { return captures > releases; }
    void Reset() { captures = releases = 0; }

    int captures = 0;
    int releases = 0;
    Core::CEventProvider events;
};

using CBoolValue = Core::TValue<bool, Core::CEventProvider>;

class MIDIAutomSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &HostProc;
        wc.lpszClassName = kAnchorClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        host = CreateWindowExA(0, kAnchorClass, "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(anchor.CreateIn(host));
        // Screen coordinates inside the host window, which spans 100 to 500 across and 100 to 400
        // down. The dialog test expects its window at exactly this point.
        User::Testing::MouseMove(180, 150);
    }
    void TearDown() override
    {
        // The command goes first because it refers to the anchor and the other members; the anchor
        // is a child of the host and goes before it.
        command.reset();
        anchor.Destroy();
        DestroyWindow(host);
        User::Testing::ResetMenus();
        User::Testing::Reset();
    }
    // The new command is constructed before the assignment destroys the old one, so for a moment
    // both exist on the same setting. Without the flag the command gets a null pointer in its
    // place.
    CCommand& Make(bool output, bool withFlag = true)
    {
        command = std::make_unique<CCommand>(anchor, setting, message, gain, gesture, &changed,
                                             withFlag ? &followDefaults : nullptr, &allControls, output);
        return *command;
    }
    // Answers the next popup with the entry (NoMenuItem dismisses it) and keeps what the popup showed.
    void Choose(uint32_t entry)
    {
        // The items are copied while the popup is up, so they show the states from before the
        // choice takes effect.
        User::Testing::SetPopupMenuScript([this, entry](const User::Testing::PopupMenuCall& call) {
            shown = User::Testing::MenuItems(call.menu);
            if (entry == GUI::NoMenuItem)
                return User::Testing::MenuChoice{};
            return User::Testing::MenuChoice{call.menu, entry};
        });
        command->Execute();
    }
    // The value 64 is arbitrary: the tests look only at the channel and the number that are
    // learnt.
    void Receive(int32_t channel, int32_t number) { message.CopyFrom(CMIDICCMessage(channel, number, 64), false); }

    HWND host = nullptr;
    CAnchor anchor;
    CMIDICCSetting setting;
    CMIDICCMessage message;
    DataModel::Objects::CParamInfo gain{DataModel::Objects::ParamTypeReal, -60.0, 12.0, 0.0, "Gain", "dB"};
    CGestureDouble gesture;
    ZMTest::CCountingNotify changed;
    CBoolValue followDefaults{true};
    int allControlsRuns = 0;
    Core::TCallCommand<std::function<void()>> allControls{[this] { ++allControlsRuns; }};
    std::unique_ptr<CCommand> command;
    std::vector<User::Testing::MenuItemView> shown;
};

// Automation can be switched for outputs only, so its entry is grayed for both input cases, while
// its check mark follows the setting either way.
TEST_F(MIDIAutomSetupTest, ThePopupShowsTheEntriesWithTheirStatesAndADismissalChangesNothing)
{
    struct Case
    {
        bool output;
        bool automation;
        bool automationGrayed;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, true}, Case{true, true, false}}) {
        setting.SetAutomationEnabled(c.automation);
        Make(c.output);
        gesture.Reset();
        // Drops the notifications caused by preparing the case, so that the zero expected below
        // speaks of the popup alone.
        changed.Take();
        Choose(GUI::NoMenuItem);
        ASSERT_EQ(shown.size(), 5u);
        const char* texts[] = {"MIDI Learn", "MIDI Unlearn", "Enable Automation", "Control Settings...",
                               "All Controls Settings..."};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(shown[i].text, texts[i]);
        EXPECT_EQ((shown[2].state & MFS_CHECKED) != 0, c.automation) << c.output;
        EXPECT_EQ((shown[2].state & MFS_GRAYED) != 0, c.automationGrayed) << c.output;
        EXPECT_EQ(shown[0].state & MFS_CHECKED, 0u);
        // Even a dismissed popup opens and closes the gesture once.
        EXPECT_EQ(gesture.captures, 1);
        EXPECT_EQ(gesture.releases, 1);
        EXPECT_EQ(changed.Take(), 0);
        EXPECT_TRUE(followDefaults.GetValue());
        EXPECT_EQ(allControlsRuns, 0);
        // The dialog is made only when its entry is chosen for the first time.
        EXPECT_EQ(command->GetDialog(), nullptr);
    }
}

TEST_F(MIDIAutomSetupTest, LearnTwiceStartsThenStopsLearningAndKeepsMIDIOn)
{
    Make(true);
    Choose(CCommand::LearnEntry);
    EXPECT_TRUE(command->IsLearning());
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_FALSE(followDefaults.GetValue());
    // Learnt, since learning is on; the message 7/40 further down comes after the second choice
    // and must leave 5/33 in place.
    Receive(5, 33);
    EXPECT_EQ(setting.GetChannel(), 5);
    EXPECT_EQ(setting.GetNumber(), 33);

    Choose(CCommand::LearnEntry);
    // The popup was read before the choice stopped the learning, so it still shows the check mark
    // although IsLearning is already false.
    EXPECT_NE(shown[0].state & MFS_CHECKED, 0u);
    EXPECT_FALSE(command->IsLearning());
    EXPECT_TRUE(setting.IsMIDIEnabled());
    Receive(7, 40);
    EXPECT_EQ(setting.GetChannel(), 5);
    EXPECT_EQ(setting.GetNumber(), 33);
    // One bracket for each of the two popups; the learnt message adds none.
    EXPECT_EQ(gesture.captures, 2);
    EXPECT_EQ(gesture.releases, 2);
}

TEST_F(MIDIAutomSetupTest, UnlearnTurnsMIDIOffWithOrWithoutALearner)
{
    for (bool learning : {false, true}) {
        // A fresh command on each pass, so no learner is carried over from the pass before.
        Make(false);
        setting.SetMIDIEnabled(true);
        if (learning)
            Choose(CCommand::LearnEntry);
        Choose(CCommand::UnlearnEntry);
        EXPECT_FALSE(setting.IsMIDIEnabled()) << learning;
        EXPECT_FALSE(command->IsLearning());
        const int32_t channel = setting.GetChannel();
        // One above the current channel, so a learner still at work would be sure to change it.
        Receive(channel + 1, 12);
        EXPECT_EQ(setting.GetChannel(), channel) << "learning went on after unlearn";
    }
}

// For an output the entry flips the setting, off to on and on to off, and clears the flag. For an
// input the same answer must leave the setting, the flag and the listener untouched.
TEST_F(MIDIAutomSetupTest, AutomationTogglesOnlyForOutputsAndClearsTheFollowDefaultsFlag)
{
    struct Case
    {
        bool output;
        bool before;
        bool after;
        bool followsAfter;
    };
    for (const Case& c :
         {Case{true, false, true, false}, Case{true, true, false, false}, Case{false, true, true, true}}) {
        followDefaults.SetValue(true);
        setting.SetAutomationEnabled(c.before);
        Make(c.output);
        // Setting up the flag and the setting may already have notified; only the choice itself is
        // to be counted.
        changed.Take();
        Choose(CCommand::AutomationEntry);
        EXPECT_EQ(setting.IsAutomationEnabled(), c.after) << c.output << c.before;
        EXPECT_EQ(followDefaults.GetValue(), c.followsAfter) << c.output << c.before;
        // The editor hears both the setting and the flag.
        EXPECT_EQ(changed.Take(), c.output ? 2 : 0);
    }
}

TEST_F(MIDIAutomSetupTest, ControlSettingsOpensOneDialogAtTheMouseAndReusesIt)
{
    Make(true);
    Choose(CCommand::ControlSettingsEntry);
    // Lets the messages posted by the choice run before the window is examined.
    User::Testing::PumpUntilIdle();
    CGUIControlSetupDialog* dialog = command->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsCreated());
    EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER) != nullptr || GetParent(dialog->GetHandle()) != nullptr, true);
    RECT bounds{};
    GetWindowRect(dialog->GetHandle(), &bounds);
    EXPECT_EQ(bounds.left, 180);
    EXPECT_EQ(bounds.top, 150);

    // Destroys the window but not the dialog object, so the next choice has to create the window
    // again on the same pointer.
    dialog->Destroy();
    Choose(CCommand::ControlSettingsEntry);
    EXPECT_EQ(command->GetDialog(), dialog);
    EXPECT_TRUE(dialog->IsCreated());

    // An edit in the dialog brackets the control's change and the clearing of the follow-defaults flag.
    gesture.Reset();
    followDefaults.SetValue(true);
    ASSERT_FALSE(dialog->GetControls().empty());
    // A real button click, so that the change takes the same way through the dialog as a user's.
    SendMessageA(dialog->GetControls().front()->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(followDefaults.GetValue());
    EXPECT_TRUE(setting.IsAutomationEnabled());
    EXPECT_EQ(gesture.captures, 2);
    EXPECT_EQ(gesture.releases, 2);
}

TEST_F(MIDIAutomSetupTest, AllControlsRunsTheEditorsCommand)
{
    Make(false, false);
    Choose(CCommand::AllControlsEntry);
    EXPECT_EQ(allControlsRuns, 1);
    // Without a flag the dialog's edits bracket nothing.
    command->OnDialogChanged();
    // This one capture is the popup's own; OnDialogChanged added none, having no flag to clear.
    EXPECT_EQ(gesture.captures, 1);
}

TEST_F(MIDIAutomSetupTest, AGoneCommandNoLongerRelaysChangesNorLearns)
{
    Make(true);
    Choose(CCommand::LearnEntry);
    // Empties the counter, because starting to learn has itself changed the setting and the flag.
    changed.Take();
    command.reset();
    setting.SetCurve(3);
    followDefaults.SetValue(true);
    EXPECT_EQ(changed.Take(), 0);
    const int32_t number = setting.GetNumber();
    // One above the stored number, so that learning by a leftover listener could not go unnoticed.
    Receive(9, number + 1);
    EXPECT_EQ(setting.GetNumber(), number);
}

} // namespace
