/*
 * Opens the dialog that edits one MIDI controller setting under a simulated user layer, and checks
 * its controls, texts, gesture brackets, learn mode and picture. The fixture owns the setting, the
 * incoming message, the gesture and the change counter; the dialog is built over them, so edits
 * are visible from both sides. Tests usually fill the setting, call Open, then read the dialog's
 * parameters or the text of its windows.
 */
#include "Common/Pellit/Audio/PluginGUI/ControlSetupDialog.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinDialog.h"
#include "Support/CountingNotify.h"
#include "Support/PngImage.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace Objects = DataModel::Objects;

namespace {

// Counts the gesture's brackets.
class CDialogGestureDouble : public Core::ICapture
{
public:
    void Capture() override { ++captures; }
    void Release() override { ++releases; }
    Core::IEventProvider& GetCaptureEventProvider() override { return events; }
    Core::IEventProvider& GetReleaseEventProvider() override { return events; }
    // True while a bracket is open: one capture without its release reads as captured, and one of
    // each reads as free.
    bool IsCaptured() const override { return captures > releases; }

    int captures = 0;
    int releases = 0;
    Core::CEventProvider events;
};

class ControlSetupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
    }
    void TearDown() override
    {
        // The dialog goes first, while the setting, message and gesture it was given still exist
        // and before the user layer that holds its window is reset.
        dialog.reset();
        User::Testing::Reset();
    }
    CGUIControlSetupDialog& Open(bool output, const Objects::IConstParamInfo& parameter)
    {
        // A test may call Open repeatedly. The new dialog is built before the assignment destroys
        // the old one, so for a moment two exist over the same setting.
        dialog = std::make_unique<CGUIControlSetupDialog>(setting, message, parameter, gesture, output);
        dialog->GetChangeEventProvider().AddNotify(&changed);
        EXPECT_TRUE(dialog->Create(nullptr));
        dialog->SetVisible(true);
        // Handles the messages that creating and showing left behind, so the caller reads a
        // settled dialog.
        User::Testing::PumpUntilIdle();
        return *dialog;
    }
    std::string Title() const
    {
        char text[200] = {};
        GetWindowTextA(dialog->GetHandle(), text, sizeof text);
        return text;
    }
    DataModel::GUIWidgets::CGUISysParamDropDownList& CurveList() const
    {
        // Found by type, not by position, because an output dialog has one control more than an
        // input dialog. The throw ends the test as failed if no list is there.
        for (const auto& widget : dialog->GetControls())
            if (auto* list = dynamic_cast<DataModel::GUIWidgets::CGUISysParamDropDownList*>(widget.get()))
                return *list;
        throw std::runtime_error("no curve list");
    }
    std::string SelectedCurve() const
    {
        auto& list = CurveList();
        char text[32] = {};
        list.GetItemText(list.GetSelectedIndex(), text, sizeof text);
        return text;
    }
    // Writes into the message object the dialog was built with, which is how a controller message
    // arrives here. The value 64 is the same each time; channel and number are what the tests look
    // at.
    void Receive(int32_t channel, int32_t number) { message.CopyFrom(CMIDICCMessage(channel, number, 64), false); }

    // A real parameter with a unit and an integer one without: the range texts depend on this
    // difference.
    Objects::CParamInfo gain{Objects::ParamTypeReal, -60.0, 12.0, 0.0, "Gain", "dB"};
    Objects::CParamInfo bands{Objects::ParamTypeInteger, 1.0, 7.0, 4.0, "Bands"};
    CMIDICCSetting setting;
    CMIDICCMessage message;
    CDialogGestureDouble gesture;
    ZMTest::CCountingNotify changed;
    std::unique_ptr<CGUIControlSetupDialog> dialog;
};

TEST_F(ControlSetupDialogTest, InputsAndOutputsDifferInAutomationChannelRangeAndCurveOrder)
{
    struct Case
    {
        bool output;
        bool hasAutomation;
        double channelMin;
        size_t controls;
        int32_t curve;
        const char* shown;
    };
    // Curve 0 reads "Fast 5" on an input but "Slow 5" on an output, so the list order depends on
    // the direction and a stored number cannot be read without knowing it.
    for (const Case& c : {Case{false, false, 0.0, 5, 0, "Fast 5"}, Case{true, true, 1.0, 6, 0, "Slow 5"},
                          Case{true, true, 1.0, 6, 7, "Fast"}, Case{false, false, 0.0, 5, 6, "Linear"}}) {
        setting.SetCurve(c.curve);
        Open(c.output, gain);
        EXPECT_EQ(dialog->GetParam("automationEnabled") != nullptr, c.hasAutomation) << c.output;
        Objects::ICaptureParam* channel = dialog->GetParam("channel");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetInfo().GetMin(), c.channelMin);
        EXPECT_EQ(channel->GetInfo().GetMax(), 16.0);
        for (const char* id : {"midiEnabled", "number", "curve", "min", "max", "learn"})
            EXPECT_NE(dialog->GetParam(id), nullptr) << id;
        EXPECT_EQ(dialog->GetControls().size(), c.controls);
        EXPECT_EQ(CurveList().GetItemsCount(), 13);
        EXPECT_EQ(SelectedCurve(), c.shown) << c.output << " curve " << c.curve;
        EXPECT_EQ(Title(), "\"Gain\" - MIDI & Automation Setttings");
        // The learn box: the control before the curve list.
        auto learn = std::prev(dialog->GetControls().end(), 2);
        char caption[16] = {};
        GetWindowTextA((*learn)->GetHandle(), caption, sizeof caption);
        EXPECT_STREQ(caption, "Learn");
    }
}

TEST_F(ControlSetupDialogTest, TheRangeShowsTheUnitOnlyWhenTheParameterHasOne)
{
    struct Case
    {
        const Objects::IConstParamInfo* parameter;
        double min, max;
        const char* minText;
        const char* maxText;
    };
    // The stored -24.0 shows as "-24.00 dB" for the real parameter, and 2.0 as a plain "2" for the
    // integer one.
    for (const Case& c : {Case{&gain, -24.0, 6.0, "-24.00 dB", "6.00 dB"}, Case{&bands, 2.0, 5.0, "2", "5"}}) {
        setting.SetMin(c.min);
        setting.SetMax(c.max);
        Open(false, *c.parameter);
        ASSERT_EQ(dialog->GetRangeTexts().size(), 2u);
        EXPECT_STREQ(dialog->GetRangeTexts()[0]->GetViewer().GetValue(), c.minText);
        EXPECT_STREQ(dialog->GetRangeTexts()[1]->GetViewer().GetValue(), c.maxText);
    }
}

TEST_F(ControlSetupDialogTest, AnEditIsOneGestureThatTellsTheListenersAndReachesTheSetting)
{
    Open(true, gain);
    // The MIDI check box: the second control of an output dialog.
    GUI::CWidget& midiBox = **std::next(dialog->GetControls().begin());
    // SendMessage returns after the click was handled, so the counts below can be read without
    // pumping.
    SendMessageA(midiBox.GetHandle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_EQ(gesture.captures, 1);
    EXPECT_EQ(gesture.releases, 1);
    EXPECT_EQ(changed.Take(), 1);

    // Edits elsewhere show in the dialog's parameters.
    setting.SetNumber(99);
    EXPECT_EQ(dialog->GetParam("number")->GetValue(), 99.0);
}

TEST_F(ControlSetupDialogTest, LearningAssignsFromMessagesAndClosingTurnsItOffKeepingTheValues)
{
    Open(false, gain);
    dialog->GetParam("learn")->SetValue(1.0);
    EXPECT_TRUE(dialog->IsLearning());
    Receive(4, 17);
    EXPECT_EQ(setting.GetChannel(), 4);
    EXPECT_EQ(setting.GetNumber(), 17);

    // Destroy ends learning as well as the window: the message for channel 5, number 18 that
    // follows must leave number 17 in place.
    dialog->Destroy();
    EXPECT_FALSE(dialog->IsLearning());
    EXPECT_TRUE(dialog->GetControls().empty());
    Receive(5, 18);
    EXPECT_EQ(setting.GetNumber(), 17);

    // The same object is created again and fills itself from the setting, hence channel 4, while
    // learning stays off.
    ASSERT_TRUE(dialog->Create(nullptr));
    EXPECT_FALSE(dialog->IsLearning());
    EXPECT_EQ(dialog->GetParam("channel")->GetValue(), 4.0);
    EXPECT_EQ(dialog->GetControls().size(), 5u);
}

// The dialogs of an output and an input parameter as a user sees them, against pictures our own build made.
TEST_F(ControlSetupDialogTest, TheDialogLooksAsItsReference)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-control-setup-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's pictures.
    std::filesystem::create_directories(folder);
    setting.SetMIDIEnabled(true);
    setting.SetChannel(3);
    setting.SetNumber(21);
    setting.SetMin(-24.0);
    setting.SetMax(6.0);
    setting.SetCurve(4);
    for (bool output : {true, false}) {
        Open(output, gain);
        const char* name = output ? "ControlSetupOutput.png" : "ControlSetupInput.png";
        const std::string shot = (folder / name).string();
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(dialog->GetHandle(), shot.c_str()));
        const std::string reference = std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/" + name;
        ZMTest::ExpectSamePicture(shot, reference, "the dialog");
    }
    std::error_code ignored;
    // With an error code the removal reports trouble instead of throwing, so a leftover folder
    // does not fail the test.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
