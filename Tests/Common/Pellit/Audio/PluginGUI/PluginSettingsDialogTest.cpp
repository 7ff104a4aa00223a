/*
 * Drives CPluginSettingsDialog through the simulated user layer and checks its tabs, panes, grid
 * controls and stored state. The fixture owns the settings lists, descriptions and values and
 * lends them to each dialog by reference or pointer, so a change on either side can be checked on
 * the other. Make builds one of two variants: the preset dialog with its "use global" switches, or
 * the global one with a rate field. Modal runs are ended by a command queued beforehand, and the
 * last test compares a picture of each tab with a stored reference.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginSettingsDialog.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/TestPaths.h"
#include "Support/PngImage.h"
#include "Support/ModalTimeLimit.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace Objects = DataModel::Objects;

namespace {

using CBoolValue = Core::TValue<bool, Core::CEventProvider>;
using CDoubleValue = Core::TValue<double, Core::CEventProvider>;

// What the editor lends the dialog: copies of two input and one output settings, their descriptions, the
// last message and the general values.
class SettingsDialogTest : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    // Starts each test from the same state. The clock moves only under test control and the screen
    // has a fixed size, so timing and layout do not depend on the machine.
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
    }
    void TearDown() override { User::Testing::Reset(); }

    // A preset dialog gets the three "use global" values and no rate; the other variant gets the
    // rate and null for those three. Each call makes new lists and points inputSettings and
    // outputSettings at them, so those pointers refer to the dialog made last.
    std::unique_ptr<CPluginSettingsDialog> Make(bool presetDialog, int inputs = 2, int outputs = 1)
    {
        // Kept until the fixture ends: every dialog made must be gone before its lists.
        inputSettings = kept.emplace_back(std::make_unique<CInputMIDICCSettings>(inputs)).get();
        outputSettings = keptOutputs.emplace_back(std::make_unique<CMIDICCSettings>(outputs)).get();
        return std::make_unique<CPluginSettingsDialog>(
            message, skinPath, inputParams, *inputSettings, outputParams, *outputSettings,
            presetDialog ? nullptr : &rate, presetDialog ? &useGlobalSkin : nullptr,
            presetDialog ? &inputUsesGlobal : nullptr, presetDialog ? &outputUsesGlobal : nullptr);
    }
    // Runs the dialog until the command queued into its loop ends it.
    static bool RunEndedBy(CPluginSettingsDialog& dialog, void (*end)(CPluginSettingsDialog&))
    {
        // The command is queued before the modal loop exists and runs once RunModal starts to
        // process its queue. The captured reference stays valid because RunModal returns before
        // this function does.
        dialog.GetThreadInvoker().InvokeAsync(new Core::TCallCommand([&dialog, end] { end(dialog); }), true);
        return dialog.RunModal();
    }

    // Only two input parameters and one output parameter are described, which limits the rows of
    // the grid however many settings a test asks for.
    Objects::CParamInfo gain{Objects::ParamTypeReal, -60.0, 12.0, 0.0, "Gain", "dB"};
    Objects::CParamInfo bands{Objects::ParamTypeInteger, 1.0, 7.0, 4.0, "Bands"};
    Objects::CParamInfo peak{Objects::ParamTypeReal, 0.0, 1.0, 0.0, "Peak"};
    CPluginSettingsDialog::CParameters inputParams{&gain, &bands};
    CPluginSettingsDialog::CParameters outputParams{&peak};
    // The lists are held through unique_ptr, so they stay at their address when the vector grows,
    // and dialogs made earlier keep valid references.
    std::vector<std::unique_ptr<CInputMIDICCSettings>> kept;
    std::vector<std::unique_ptr<CMIDICCSettings>> keptOutputs;
    CInputMIDICCSettings* inputSettings = nullptr;
    CMIDICCSettings* outputSettings = nullptr;
    CMIDICCMessage message;
    DataModel::CCaptureText skinPath{"/skins/dark.xml"};
    CDoubleValue rate{20.0};
    CBoolValue useGlobalSkin{false};
    CBoolValue inputUsesGlobal{false};
    CBoolValue outputUsesGlobal{false};
};

TEST_F(SettingsDialogTest, TabsFollowTheListsAndARequestPastThemIsIgnored)
{
    struct Case
    {
        int inputs, outputs;
        int32_t tabs;
        int32_t request, selected;
    };
    // There is one general tab plus one for each list that is not empty: 2 and 1 settings give 3
    // tabs, 0 and 1 give 2, 0 and 0 give 1. A request of -1, or one equal to the tab count, such
    // as 2 with 2 tabs, leaves tab 0 selected.
    for (const Case& c :
         {Case{2, 1, 3, 2, 2}, Case{0, 1, 2, 2, 0}, Case{0, 1, 2, 1, 1}, Case{2, 0, 2, -1, 0}, Case{0, 0, 1, 1, 0}}) {
        auto dialog = Make(true, c.inputs, c.outputs);
        ASSERT_TRUE(dialog->Create(nullptr));
        EXPECT_EQ(c.tabs, dialog->GetTabCount());
        dialog->SelectTab(c.request);
        EXPECT_EQ(c.selected, dialog->GetSelectedTab()) << c.inputs << " " << c.outputs << " " << c.request;
        EXPECT_EQ(700, dialog->GetTabWidget().GetSize().width);
        EXPECT_EQ(540, dialog->GetTabWidget().GetSize().height);
    }
}

TEST_F(SettingsDialogTest, OnlyOkEndsTheDialogWithTrue)
{
    // A plain function pointer is enough because the lambdas below capture nothing.
    struct Case
    {
        void (*end)(CPluginSettingsDialog&);
        bool result;
    };
    const Case cases[] = {
        {[](CPluginSettingsDialog& d) { d.GetOkButton().Click(); }, true},
        {[](CPluginSettingsDialog& d) { d.GetCancelButton().Click(); }, false},
        {[](CPluginSettingsDialog&) { User::Testing::PressKey(VK_ESCAPE); }, false},
        {[](CPluginSettingsDialog& d) { d.Destroy(); }, false},
    };
    for (const Case& c : cases) {
        auto dialog = Make(false);
        ASSERT_TRUE(dialog->Create(nullptr));
        EXPECT_EQ(c.result, RunEndedBy(*dialog, c.end));
        // However the dialog was ended, its window must be gone by the time RunModal has returned,
        // while the object itself still exists.
        EXPECT_FALSE(dialog->IsCreated());
    }
}

TEST_F(SettingsDialogTest, TheStateKeepsTheSelectedTabOnly)
{
    Serialization::CMemDataObject state;
    {
        auto dialog = Make(true);
        ASSERT_TRUE(dialog->Create(nullptr));
        dialog->SelectTab(2);
        EXPECT_TRUE(RunEndedBy(*dialog, [](CPluginSettingsDialog& d) { d.GetCancelButton().Click(); }) == false);
        // The tab widget keeps its selection after the window went.
        ASSERT_TRUE(dialog->Serialize(state));
    }
    // Starting from -1, a value the state never holds here, shows that both numbers were really
    // read.
    int32_t version = -1, tab = -1;
    EXPECT_TRUE(state.ReadInt32("v", &version));
    EXPECT_TRUE(state.ReadInt32("tab", &tab));
    EXPECT_EQ(0, version);
    EXPECT_EQ(2, tab);

    // A new dialog starts on tab 0, so finding tab 2 selected proves that it came from the state.
    auto again = Make(true);
    ASSERT_TRUE(again->Create(nullptr));
    EXPECT_TRUE(again->DeSerialize(state));
    EXPECT_EQ(2, again->GetSelectedTab());

    // This state has a tab but no "v" entry. Loading must fail and leave the selection at 0
    // instead of applying the tab it could read.
    Serialization::CMemDataObject partial;
    partial.WriteInt32("tab", 1);
    auto third = Make(true);
    ASSERT_TRUE(third->Create(nullptr));
    EXPECT_FALSE(third->DeSerialize(partial));
    EXPECT_EQ(0, third->GetSelectedTab());
}

TEST_F(SettingsDialogTest, UseGlobalSkinDisablesThePathUntilCleared)
{
    // The value is set before the window exists and must be picked up on creation. Clearing it
    // further down happens while the dialog is open, so the controls have to follow the value
    // itself.
    useGlobalSkin.SetValue(true);
    auto preset = Make(true);
    ASSERT_TRUE(preset->Create(nullptr));
    CGeneralSettingsPane& pane = preset->GetGeneralPane();
    ASSERT_NE(nullptr, pane.GetUseGlobalCheckBox());
    // A field whose value was not passed to the dialog is not created, so the preset variant has
    // no rate field and the global one no check box.
    EXPECT_EQ(nullptr, pane.GetRateField());
    EXPECT_FALSE(pane.GetPathField().IsEnabled());
    EXPECT_FALSE(pane.GetBrowseButton().IsEnabled());
    useGlobalSkin.SetValue(false);
    EXPECT_TRUE(pane.GetPathField().IsEnabled());
    EXPECT_TRUE(pane.GetBrowseButton().IsEnabled());

    auto global = Make(false);
    ASSERT_TRUE(global->Create(nullptr));
    CGeneralSettingsPane& general = global->GetGeneralPane();
    EXPECT_EQ(nullptr, general.GetUseGlobalCheckBox());
    EXPECT_TRUE(general.GetPathField().IsEnabled());
    ASSERT_NE(nullptr, general.GetRateField());
    EXPECT_STREQ("20", general.GetRateField()->GetCaptureValue()->GetValue());
    EXPECT_STREQ("/skins/dark.xml", general.GetPathField().GetCaptureValue()->GetValue());
}

TEST_F(SettingsDialogTest, BrowseStartsOnAnExistingFileOnlyAndKeepsThePathWhenCancelled)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("zm-settings-browse");
    const std::string existing = ZMTest::SystemPath(folder / "mine.xml");
    std::ofstream(folder / "mine.xml") << "<SKIN/>";
    struct Case
    {
        std::string path;
        bool startsOnFile;
        std::optional<std::string> chosen;
        std::string after;
    };
    // An existing path is offered as the start file and replaced by the choice. A path without a
    // file and an empty path both start with no file, and nullopt stands for cancelling, which
    // must leave the path as it was.
    const Case cases[] = {
        {existing, true, std::string("/skins/other.xml"), "/skins/other.xml"},
        {"/nonexistent/zm/skin.xml", false, std::nullopt, "/nonexistent/zm/skin.xml"},
        {"", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Controls::Testing::ResetCommonDialogs();
        // The script refers to the current case and returns its choice in place of a real dialog.
        // It is valid for this round only, so each round resets it first and the last one is reset
        // after the loop.
        Controls::Testing::SetFileDialogScript([&c](const Controls::Testing::FileDialogCall&) { return c.chosen; });
        skinPath.SetValue(c.path.c_str());
        auto dialog = Make(false);
        ASSERT_TRUE(dialog->Create(nullptr));
        dialog->GetGeneralPane().Browse();
        const auto calls = Controls::Testing::FileDialogCalls();
        // Exactly one call must be recorded; the checks below read its first entry.
        ASSERT_EQ(1u, calls.size());
        EXPECT_FALSE(calls[0].save);
        EXPECT_NE(std::string::npos, calls[0].filter.find("Skin Files (*.xml)")) << c.path;
        EXPECT_EQ(c.startsOnFile, !calls[0].file.empty()) << c.path;
        EXPECT_EQ(c.after, skinPath.GetValue());
    }
    Controls::Testing::ResetCommonDialogs();
    std::filesystem::remove_all(folder);
}

TEST_F(SettingsDialogTest, TheGridHasOneRowPerSettingWithAParameterAndItsDirectionsColumns)
{
    struct Case
    {
        int inputs;
        bool output;
        int32_t rows;
        bool automationMaster;
        double channelMaster;
    };
    // The row count is the smaller of settings and described parameters: 3 settings with 2
    // parameters give 2 rows, 1 setting gives 1. The "Autom." column exists for outputs only, and
    // the "Channel" master starts at 0 for inputs and at 1 for outputs.
    for (const Case& c : {Case{2, false, 2, false, 0.0}, Case{3, false, 2, false, 0.0}, Case{1, false, 1, false, 0.0},
                          Case{2, true, 1, true, 1.0}}) {
        auto dialog = Make(true, c.inputs, 1);
        ASSERT_TRUE(dialog->Create(nullptr));
        // A pane is built when its tab is first shown.
        dialog->SelectTab(c.output ? 2 : 1);
        CMIDICCSettingsPane& pane = c.output ? dialog->GetOutputPane() : dialog->GetInputPane();
        EXPECT_EQ(c.rows, pane.GetRowCount());
        EXPECT_EQ(c.automationMaster, pane.GetMaster("Autom.") != nullptr);
        ASSERT_NE(nullptr, pane.GetMaster("Channel"));
        EXPECT_EQ(c.channelMaster, pane.GetMaster("Channel")->GetValue());
        EXPECT_EQ(6.0, pane.GetMaster("Response")->GetValue());
        // Rows count from 0, so the row count itself is the first index without a row and gives
        // null.
        EXPECT_EQ(nullptr, pane.GetLearn(c.rows));
    }
}

TEST_F(SettingsDialogTest, MastersSetTheirColumnAndTheOutputCurvesRunReversed)
{
    auto dialog = Make(true);
    ASSERT_TRUE(dialog->Create(nullptr));
    // Both tabs are selected once so that both panes are built before their masters are used.
    dialog->SelectTab(1);
    dialog->SelectTab(2);
    CMIDICCSettingsPane& input = dialog->GetInputPane();
    input.GetMaster("MIDI")->SetValue(1.0);
    input.GetMaster("Channel")->SetValue(9.0);
    input.GetMaster("Response")->SetValue(2.0);
    // One change of a master must reach each row of its column, so both input settings are
    // checked.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE((*inputSettings)[i].IsMIDIEnabled());
        EXPECT_EQ(9, (*inputSettings)[i].GetChannel());
        EXPECT_EQ(2, (*inputSettings)[i].GetCurve());
    }
    CMIDICCSettingsPane& output = dialog->GetOutputPane();
    output.GetMaster("Autom.")->SetValue(1.0);
    output.GetMaster("Response")->SetValue(0.0); // the first item, "Slow 5"
    EXPECT_TRUE((*outputSettings)[0].IsAutomationEnabled());
    // The output list of curves runs the other way: item 0 sets curve 12, whereas on the input
    // side item 2 sets curve 2.
    EXPECT_EQ(12, (*outputSettings)[0].GetCurve());
}

TEST_F(SettingsDialogTest, OneRowLearnsAtATimeFromTheMessagesReceived)
{
    auto dialog = Make(true);
    ASSERT_TRUE(dialog->Create(nullptr));
    dialog->SelectTab(1);
    CMIDICCSettingsPane& pane = dialog->GetInputPane();
    pane.GetLearn(0)->SetValue(1.0);
    // Switching on the second row must switch off the first, so a message can go to one setting
    // only.
    pane.GetLearn(1)->SetValue(1.0);
    EXPECT_EQ(0.0, pane.GetLearn(0)->GetValue());
    EXPECT_EQ(1.0, pane.GetLearn(1)->GetValue());
    const int32_t firstChannel = (*inputSettings)[0].GetChannel();
    const int32_t firstNumber = (*inputSettings)[0].GetNumber();
    // Channel and number arrive as two separate changes. The row must keep learning after the
    // first one, or the number 74 would be missed.
    message.SetChannel(5);
    message.SetNumber(74);
    EXPECT_EQ(5, (*inputSettings)[1].GetChannel());
    EXPECT_EQ(74, (*inputSettings)[1].GetNumber());
    EXPECT_EQ(firstChannel, (*inputSettings)[0].GetChannel());
    EXPECT_EQ(firstNumber, (*inputSettings)[0].GetNumber());
    // With learning switched off, the next number, 10, must not reach the setting, which keeps 74.
    pane.GetLearn(1)->SetValue(0.0);
    message.SetNumber(10);
    EXPECT_EQ(74, (*inputSettings)[1].GetNumber());
}

TEST_F(SettingsDialogTest, UseGlobalSettingDisablesEveryGridControl)
{
    inputUsesGlobal.SetValue(true);
    auto dialog = Make(true);
    ASSERT_TRUE(dialog->Create(nullptr));
    dialog->SelectTab(1);
    const auto& controls = dialog->GetInputPane().GetControls();
    // Makes sure that the pane has been filled, since the counts below would say little about a
    // nearly empty list.
    ASSERT_GT(controls.size(), 4u);
    int enabled = 0;
    for (const auto& control : controls)
        enabled += control->IsEnabled() ? 1 : 0;
    EXPECT_EQ(1, enabled); // the "Use global setting" box alone
    // Clearing the value while the dialog is open must enable all the controls again without
    // rebuilding the pane.
    inputUsesGlobal.SetValue(false);
    for (const auto& control : controls)
        EXPECT_TRUE(control->IsEnabled());
}

// The dialog as a user sees it, on each of its tabs, against the pictures our own build made.
TEST_F(SettingsDialogTest, EveryTabLooksAsItsReference)
{
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's pictures.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-settings-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto dialog = Make(true);
    (*inputSettings)[0].SetMIDIEnabled(true);
    (*inputSettings)[0].SetChannel(3);
    (*inputSettings)[0].SetNumber(21);
    (*inputSettings)[0].SetMin(-24.0);
    (*inputSettings)[0].SetMax(6.0);
    ASSERT_TRUE(dialog->Create(nullptr));
    dialog->SetTitle("Mixer Current Preset Settings");
    dialog->SetVisible(true);
    // The position in this array is the tab index, so the order must match that of the tabs.
    const char* names[] = {"SettingsGeneral.png", "SettingsInput.png", "SettingsOutput.png"};
    for (int32_t tab = 0; tab < 3; ++tab) {
        dialog->SelectTab(tab);
        // Switching tabs leaves messages waiting. They are processed first so that the picture
        // shows the finished tab.
        User::Testing::PumpUntilIdle();
        const std::string shot = (folder / names[tab]).string();
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(dialog->GetHandle(), shot.c_str()));
        const std::string reference = std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/" + names[tab];
        ZMTest::ExpectSamePicture(shot, reference, "the dialog");
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
