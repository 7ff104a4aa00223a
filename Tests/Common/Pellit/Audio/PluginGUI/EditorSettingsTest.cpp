// The editor's settings dialogs as the menu opens them: what "Ok" applies and what "Cancel" keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/MIDIAutomSetupCommand.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "EditorDoubles.h"
#include "Platform/User/MenuTesting.h"
#include "Support/CountingNotify.h"
#include "Support/TestPaths.h"

namespace {

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace Objects = DataModel::Objects;

using CParams = CoreUtilities::TDynamicCollection<Objects::CCaptureParam, Objects::ICaptureParam,
                                                  Containers::IVector<Objects::ICaptureParam>,
                                                  Core::TNCDynamicVector<Objects::CCaptureParam>>;
using COutputParams = CoreUtilities::TDynamicCollection<Objects::CCaptureParam, Objects::IConstCaptureParam,
                                                        Containers::IConstVector<Objects::IConstCaptureParam>,
                                                        Core::TNCDynamicVector<Objects::CCaptureParam>>;

// An editor whose dialogs are "run" by the test: the script acts as the user and answers for "Ok".
class CScriptedEditor : public CAudioPluginSkinGUI
{
public:
    // Has to be set before any call that may open a dialog, since calling an empty std::function
    // throws. Returning true stands for "Ok", false for "Cancel".
    std::function<bool(CPluginSettingsDialog&)> script;
    std::string title;
    int runs = 0;

protected:
    // Takes the place of the modal run: the editor prepares the dialog and acts on the answer, and
    // only the user in between is simulated. The title is kept in a string of the test's own so
    // that it can be checked once the opening call has returned.
    bool RunSettingsDialog(CPluginSettingsDialog& dialog) override
    {
        ++runs;
        title = dialog.GetTitle();
        return script(dialog);
    }
};

class EditorSettingsTest : public GUITest::GUIFixture
{
protected:
    // The order matters: the settings path is set before the defaults that use these paths are
    // built, and the connections are filled in before the editor gets them. The listener is added
    // before SetConnections, so a notification sent while connecting would count as well; the
    // cancel test expects none at all.
    void SetUp() override
    {
        GUIFixture::SetUp();
        folder = ZMTest::MakePrivateFolder("editor-settings");
        paths.SetPath(CAudioPluginFilePathsBase::GlobalSettingsFile, (folder / "global.xml").string().c_str());
        defaults = std::make_unique<CAudioPluginDefaultSettings>(&paths, folder.string().c_str());
        defaults->SetParamInfos(inputInfos, outputInfos);
        inputs[0].GetParamInfo().SetName("Gain");
        inputs[1].GetParamInfo().SetName("Bands");
        outputs[0].GetParamInfo().SetName("Peak");
        connections.productInfo = &product;
        connections.inputParams = &inputs;
        connections.outputParams = &outputs;
        connections.midiController = &midi;
        connections.defaultSettings = defaults.get();
        connections.midiInputDefault = &inputDefault;
        connections.midiOutputDefault = &outputDefault;
        connections.undoHistory = &history;
        connections.dataPath = &paths;
        editor.GetModifiedEvents().AddNotify(&modified);
        editor.SetConnections(&connections);
    }
    // Disconnects the editor while everything the connections point to is still alive, and takes
    // the listener off before the folder with the written settings and skins is removed.
    void TearDown() override
    {
        editor.SetConnections(nullptr);
        editor.GetModifiedEvents().RemoveNotify(&modified);
        std::filesystem::remove_all(folder);
        GUIFixture::TearDown();
    }

    // Builds the input pane and turns its MIDI master on, as a user would.
    static void EnableAllInputMIDI(CPluginSettingsDialog& dialog)
    {
        // The tab is selected first because the master is looked up in the pane that this
        // selection builds. The master acts on the whole column, so one SetValue covers both
        // inputs.
        dialog.SelectTab(1);
        dialog.GetInputPane().GetMaster("MIDI")->SetValue(1.0);
    }

    std::filesystem::path folder;
    CAudioPluginDummyFilePaths paths;
    // Two inputs and one output, and the same counts return in the parameters and the controller
    // below. Change them together: the test of the setup actions relies on input2 and output1
    // being out of range.
    CoreUtilities::TDynamicCollection<Objects::CParamInfo, Objects::IConstParamInfo> inputInfos{2};
    CoreUtilities::TDynamicCollection<Objects::CParamInfo, Objects::IConstParamInfo> outputInfos{1};
    std::unique_ptr<CAudioPluginDefaultSettings> defaults;
    Audio::DSP::CFilterProductInfo product{"Maker", "Mixer"};
    CParams inputs{2};
    COutputParams outputs{1};
    CMIDIController midi{2, 1};
    // Whether the preset follows the global MIDI settings, one flag for each direction. Both start
    // as false, so a test sees the input flag turn true only when "Ok" follows the global
    // settings.
    CMTBoolValue inputDefault{false};
    CMTBoolValue outputDefault{false};
    EditorTest::CHistoryDouble history;
    CGUIConnections connections;
    ZMTest::CCountingNotify modified;
    // Declared last and so destroyed first, while the connections, the listener and the objects
    // behind them still exist.
    CScriptedEditor editor;
};

// A tab of -1 asks for the one shown last, any other number for that tab. The first opening ends
// on tab 2, so the second, with -1, reports 2, and the third, with 1, reports 1.
TEST_F(EditorSettingsTest, CancelKeepsThePresetButTheNextOpeningShowsTheSameTab)
{
    // Edits before it cancels: with MIDI still off in the controller afterwards, the edits must
    // have stayed inside the dialog.
    editor.script = [](CPluginSettingsDialog& dialog) {
        EnableAllInputMIDI(dialog);
        dialog.SelectTab(2);
        return false;
    };
    editor.OpenPresetSettings(-1);
    EXPECT_EQ("Mixer Current Preset Settings", editor.title);
    EXPECT_FALSE(midi.GetInputCCSettings().GetItem(0)->IsMIDIEnabled());
    EXPECT_FALSE(editor.IsChanged());
    EXPECT_EQ(0, history.stores);
    EXPECT_EQ(0, modified.Take());

    // No tab has the number -1, so the check below also fails if the script never ran.
    int32_t shown = -1;
    editor.script = [&shown](CPluginSettingsDialog& dialog) {
        shown = dialog.GetSelectedTab();
        return false;
    };
    editor.OpenPresetSettings(-1);
    EXPECT_EQ(2, shown);
    editor.OpenPresetSettings(1);
    EXPECT_EQ(1, shown);
}

TEST_F(EditorSettingsTest, OkAppliesTheEditsOrTheGlobalSettingsAndMarksThePresetChanged)
{
    for (bool followGlobal : {false, true}) {
        // Takes back what the pass before left behind: MIDI on, one stored state and the changed
        // mark.
        midi.GetInputCCSettings().GetItem(0)->SetMIDIEnabled(false);
        history.stores = 0;
        editor.SetChanged(false);
        editor.script = [followGlobal](CPluginSettingsDialog& dialog) {
            EnableAllInputMIDI(dialog);
            // Set after the grid was edited, so that "Ok" finds both an edit and the wish to
            // follow the global settings and has to let the latter win.
            if (followGlobal)
                dialog.GetInputPane().GetUseGlobal()->SetValue(1.0);
            return true;
        };
        editor.OpenPresetSettings(-1);
        // The global defaults have MIDI off: following them replaces what was edited in the grid.
        EXPECT_EQ(!followGlobal, midi.GetInputCCSettings().GetItem(0)->IsMIDIEnabled()) << followGlobal;
        EXPECT_EQ(followGlobal, inputDefault.GetValue());
        EXPECT_TRUE(editor.IsChanged());
        // One "Ok" makes one undo state and one notification, although the master changed two
        // inputs.
        EXPECT_EQ(1, history.stores);
        EXPECT_EQ(1, modified.Take());
    }
}

TEST_F(EditorSettingsTest, WithoutControllerOrGlobalSettingsNoDialogOpens)
{
    // The script would answer "Ok", so a count of zero shows that the editor gave up before
    // running a dialog, not that the dialog was cancelled.
    editor.script = [](CPluginSettingsDialog&) { return true; };
    connections.midiController = nullptr;
    connections.defaultSettings = nullptr;
    // Passes the same structure again after its pointers were changed, so that the editor takes up
    // the null ones.
    editor.SetConnections(&connections);
    editor.OpenPresetSettings(-1);
    editor.OpenGlobalSettings();
    EXPECT_EQ(0, editor.runs);
}

TEST_F(EditorSettingsTest, GlobalOkWritesAndSavesTheGlobalSettings)
{
    editor.script = [](CPluginSettingsDialog& dialog) {
        dialog.GetGeneralPane().GetPathField().GetCaptureValue()->SetValue("/skins/global.xml");
        dialog.SelectTab(1);
        // The master writes its value to each input, which is why both stored settings are
        // expected to hold channel 5.
        dialog.GetInputPane().GetMaster("Channel")->SetValue(5.0);
        return true;
    };
    editor.OpenGlobalSettings();
    EXPECT_EQ("Mixer Global Settings", editor.title);
    // Sized for the two inputs, since the defaults copy their settings into a collection that the
    // caller provides.
    CMIDICCSettings stored(2);
    defaults->GetInputCCSettings(stored);
    EXPECT_EQ(5, stored[0].GetChannel());
    EXPECT_EQ(5, stored[1].GetChannel());
    // GetSkinFile hands out an array that the caller owns, hence the delete[] after the check.
    char* skin = nullptr;
    defaults->GetSkinFile(&skin);
    EXPECT_STREQ("/skins/global.xml", skin);
    delete[] skin;
    EXPECT_TRUE(std::filesystem::exists(folder / "global.xml"));
    // The preset's own settings are not the global dialog's business.
    EXPECT_EQ(0, midi.GetInputCCSettings().GetItem(0)->GetChannel());
}

// "Ok" on the preset's settings while the preset shows the global skin and the global skin file changed
// since it was loaded: the editor loads the new global skin and the preset still shows the global skin
// (taking the path does not give the preset a skin of its own).
TEST_F(EditorSettingsTest, OkWithTheGlobalSkinChosenLoadsTheGlobalSkinAndKeepsThatChoice)
{
    // The two skins differ in size, 30 by 20 against 70 by 50, so the editor's size proves which
    // one was really loaded and not just which path was stored.
    const std::filesystem::path before = folder / "before.xml";
    const std::filesystem::path after = folder / "after.xml";
    std::ofstream(before, std::ios::binary) << R"(<SKIN width="30" height="20"></SKIN>)";
    std::ofstream(after, std::ios::binary) << R"(<SKIN width="70" height="50"></SKIN>)";
    // The editor gets no skin file of its own here, so Open falls back on this global one.
    defaults->SetSkinFile(before.string().c_str());
    editor.GetSkinWidget().SetShowReport(false);
    ASSERT_TRUE(editor.Open(Top()));
    ASSERT_EQ(editor.GetSkinFile(), before.string());
    defaults->SetSkinFile(after.string().c_str());
    // Edits nothing: the answer "Ok" alone has to make the editor notice the changed global skin.
    editor.script = [](CPluginSettingsDialog&) { return true; };
    editor.OpenPresetSettings(-1);
    EXPECT_TRUE(editor.IsUsingGlobalSkin());
    EXPECT_EQ(editor.GetSkinFile(), after.string());
    Core::C2DSize size;
    EXPECT_EQ(editor.GetSize(size), Core::C2DSize(70, 50));
    EXPECT_TRUE(editor.IsChanged());
    editor.Close();
}

} // namespace

// An action is published only if the skin refers to it and the controller has that parameter.
// Numbers count from 0, so two inputs allow input0 and input1, and one output allows output0.
// Inputs lead to tab 1, outputs to tab 2.
TEST_F(EditorSettingsTest, TheSetupActionsASkinRefersToOpenTheirDirectionsTab)
{
    const std::filesystem::path skin = folder / "setup.xml";
    std::ofstream(skin, std::ios::binary)
        << R"(<SKIN width="20" height="20"><EXPOSED_OBJECTS object_ids="Show_dsp.input1_ControlSetup;)"
           R"(Show_dsp.output0_ControlSetup;Show_dsp.input2_ControlSetup;Show_dsp.output1_ControlSetup"/></SKIN>)";
    editor.GetSkinWidget().SetShowReport(false);
    editor.SetSkinFile(skin.string().c_str());
    ASSERT_TRUE(editor.Open(Top()));
    ASSERT_TRUE(editor.GetSkinWidget().IsLoaded());
    // Searches the current model at each call instead of keeping a pointer, because a reload or a
    // close releases the actions. An unknown id gives null.
    const auto find = [this](const char* id) {
        return Runtime::GetDynamicInterface<Objects::IConstAction>(
            editor.GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find(id));
    };
    struct Case
    {
        const char* id;
        bool published;
        int32_t tab;
    };
    const Case cases[] = {
        {"Show_dsp.input0_ControlSetup", false, 0},  // not referred to
        {"Show_dsp.input2_ControlSetup", false, 0},  // beyond the controller's inputs
        {"Show_dsp.output1_ControlSetup", false, 0}, // beyond the controller's outputs
        {"Show_dsp.input1_ControlSetup", true, 1},   {"Show_dsp.output0_ControlSetup", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Objects::IConstAction* action = find(c.id);
        ASSERT_EQ(action != nullptr, c.published);
        if (action == nullptr)
            continue;
        int32_t shownTab = -1;
        editor.script = [&shownTab](CPluginSettingsDialog& dialog) {
            shownTab = dialog.GetSelectedTab();
            return false;
        };
        // The action first shows its popup; choosing the entry for all controls there is what
        // leads on to the settings dialog, so both scripts are needed.
        User::Testing::SetPopupMenuScript([](const User::Testing::PopupMenuCall& call) {
            return User::Testing::MenuChoice{call.menu, CAudioPluginSkinGUI::CMIDIAutomSetupCommand::AllControlsEntry};
        });
        const int runs = editor.runs;
        action->Execute();
        EXPECT_EQ(editor.runs, runs + 1);
        EXPECT_EQ(shownTab, c.tab);
    }
    User::Testing::SetPopupMenuScript(nullptr);
    // A reload and a close release the actions with the skin.
    ASSERT_TRUE(editor.LoadSkin());
    // Reloading publishes the action afresh, so it must be found again; after the close it must be
    // gone.
    EXPECT_NE(find("Show_dsp.input1_ControlSetup"), nullptr);
    editor.Close();
    EXPECT_EQ(find("Show_dsp.input1_ControlSetup"), nullptr);
}
