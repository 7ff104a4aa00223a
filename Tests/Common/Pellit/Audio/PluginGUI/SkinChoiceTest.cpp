/*
 * Drives a plug-in editor through finding, loading and switching its skin, including the fallbacks
 * for broken files, the file dialog, the menu commands, the folder scan and the objects a skin
 * refers to. The fixture writes real skin files into a private folder and hands the editor its
 * paths, settings, presets and history through one connections struct. A test first prepares the
 * files and queues the dialog answers, then calls the editor, and finally compares the recorded
 * boxes, the skin path, the changed flag or the history count. Tests that alter the connections or
 * the global skin connect an editor again before opening it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "EditorDoubles.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Support/TestPaths.h"

namespace {

using namespace Pellit;
using Pellit::Audio::Plugin::CAudioPluginSkinGUI;
using Pellit::Audio::Plugin::SkinFolder;

constexpr const char* kGoodSkin = R"(<SKIN width="60" height="40" background_color="#336699"></SKIN>)";
// UNCLOSED is still open when SKIN ends, so the text is not well-formed XML and loading it fails.
constexpr const char* kBrokenSkin = "<SKIN><UNCLOSED></SKIN>";

// An editor with presets, an undo history, data paths and real global settings in a private folder; every
// message box and file dialog is recorded and answered by the test.
class SkinChoiceTest : public GUITest::GUIFixture
{
protected:
    // The order matters: the skin files and paths come first, then the settings that use the
    // paths, then the connections that point to all of them, and the editor last.
    void SetUp() override
    {
        GUIFixture::SetUp();
        User::Testing::ResetDialogs();
        Controls::Testing::ResetCommonDialogs();
        // Each dialog uses up one answer: with {broken, ownSkin} the first dialog returns broken,
        // the second ownSkin and a third nothing. The script captures this fixture, so it must not
        // be run once the fixture is gone.
        Controls::Testing::SetFileDialogScript([this](const Controls::Testing::FileDialogCall&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            return answer;
        });
        top = Top(100, 100, 300, 200);
        folder = ZMTest::MakePrivateFolder("skinchoice");
        for (const char* sub : {"Skins", "UserSkins"})
            std::filesystem::create_directories(folder / sub);
        paths.SetPath(Paths::FactorySkinsFolder, (folder / "Skins").string().c_str());
        paths.SetPath(Paths::UserSkinsFolder, (folder / "UserSkins").string().c_str());
        paths.SetPath(Paths::GlobalSettingsFile, (folder / "GlobalSettings").string().c_str());
        paths.SetPath(Paths::DefaultSkinFile, Write(kGoodSkin, "Skins/factory.xml").c_str());
        // The global, own and factory skins have the same content and differ only in their path,
        // so the tests tell them apart by file name.
        globalSkin = Write(kGoodSkin, "Skins/global.xml");
        ownSkin = Write(kGoodSkin, "UserSkins/own.xml");
        // Keeps to the rule that paths outlives settings, which is given its address: paths is
        // declared earlier and so destroyed later.
        settings = std::make_unique<Audio::Plugin::CAudioPluginDefaultSettings>(&paths, folder.string().c_str());
        settings->SetSkinFile(globalSkin.c_str());
        connections.presetsManager = &presets;
        connections.undoHistory = &history;
        connections.dataPath = &paths;
        connections.defaultSettings = settings.get();
        connections.settings.saveState = true;
        MakeEditor();
    }

    // Replaces any earlier editor with a fresh one, which therefore has no skin of its own and
    // follows the global skin. Call it after changing the settings or paths that the new editor
    // should start from.
    void MakeEditor()
    {
        editor = std::make_unique<CAudioPluginSkinGUI>();
        editor->GetSkinWidget().SetShowReport(false);
        editor->SetConnections(&connections);
        // Drops the boxes recorded so far, so that Boxes reports only what the test causes after
        // this point.
        User::Testing::ResetDialogs();
    }

    // The editor goes first because its connections point to the settings, paths, presets and
    // history; the settings go next because they point to the paths. Removing the folder through
    // an error code keeps a failed removal from throwing.
    void TearDown() override
    {
        editor.reset();
        settings.reset();
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetDialogs();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GUIFixture::TearDown();
    }

    // Takes a name relative to the private folder, creates missing parent folders and returns the
    // full path. An existing file of that name is overwritten.
    std::string Write(const std::string& text, const char* name)
    {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can load it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Reads the path back from the settings rather than from the editor, which shows whether a
    // choice was really stored as the global one.
    std::string GlobalSkin()
    {
        char* path = nullptr;
        settings->GetSkinFile(&path);
        std::string copy = path != nullptr ? path : "";
        // GetSkinFile hands over an array that the caller must free, so it is copied into a string
        // first. A null path becomes an empty string.
        delete[] path;
        return copy;
    }

    // "caption: text" of every box shown since the last call.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> seen;
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            seen.push_back(call.caption + ": " + call.text);
        // Must come after the loop, which still reads the recorded calls.
        User::Testing::ResetDialogs();
        return seen;
    }

    // True when the object model of the editor's current skin has an object with this id.
    bool Published(const char* id) { return editor->GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find(id); }

    using Paths = Audio::Plugin::CAudioPluginFilePathsBase;

    HWND top = nullptr;
    std::filesystem::path folder;
    std::string globalSkin;
    std::string ownSkin;
    std::vector<std::string> answers; // file dialog answers in order; none left means Cancel
    EditorTest::CPresetsDouble presets;
    EditorTest::CHistoryDouble history;
    Audio::Plugin::CAudioPluginDummyFilePaths paths;
    std::unique_ptr<Audio::Plugin::CAudioPluginDefaultSettings> settings;
    // Holds plain pointers to the members above. The editor is declared after it and so is
    // destroyed before it, even without TearDown.
    Audio::Plugin::CGUIConnections connections;
    std::unique_ptr<CAudioPluginSkinGUI> editor;
};

// Written the way Boxes joins a call: the caption "Error", a colon and a space, then the text.
constexpr const char* kSkinLoadFailed = "Error: Could not load skin. Please choose a valid skin file or cancel.";

// Every case opens a new editor once. A failure shows a box and then the file dialog, and Cancel
// there leads on to the next fallback.
TEST_F(SkinChoiceTest, AFailedSkinFallsBackStepByStepWithItsMessages)
{
    struct Case
    {
        const char* name;
        bool ownSkin;       // the preset has a skin of its own, which is broken
        bool globalBroken;  // the global skin is broken
        bool factoryBroken; // the factory default skin is broken
        const char* chosen; // what the file dialog answers first (null: Cancel)
        bool loaded;        // LoadSkinWithFallback's result
        bool usesGlobal;    // useDefault afterwards
        // The exact boxes in the order shown, so an extra one fails the case just as a missing one
        // does.
        std::vector<std::string> boxes;
    };
    // In the second case the own skin fails with the first box, Cancel brings the information box,
    // the global skin fails with the third box, and the factory skin then loads without any
    // message. In the third case the editor is already on the global skin, so a single box covers
    // the step to the factory skin. Only a file that loads from the dialog leaves the editor with
    // a skin of its own.
    const std::vector<Case> cases = {
        {"own skin broken, cancel: global skin",
         true,
         false,
         false,
         nullptr,
         true,
         true,
         {kSkinLoadFailed, "Information: Loading global skin."}},
        {"own and global broken, cancel: factory skin",
         true,
         true,
         false,
         nullptr,
         true,
         true,
         {kSkinLoadFailed, "Information: Loading global skin.",
          "Error: Could not load global skin. Loading factory default skin instead."}},
        {"global broken, cancel: factory skin without the information",
         false,
         true,
         false,
         nullptr,
         true,
         true,
         {kSkinLoadFailed}},
        {"everything broken",
         true,
         true,
         true,
         nullptr,
         false,
         true,
         {kSkinLoadFailed, "Information: Loading global skin.",
          "Error: Could not load global skin. Loading factory default skin instead.",
          "Error: Could not load factory default skin. Please reinstall the software."}},
        {"own skin broken, a good file chosen",
         true,
         false,
         false,
         "UserSkins/own.xml",
         true,
         false,
         {kSkinLoadFailed}},
    };
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    // Read before the loop changes this path, so that later cases can put the good factory skin
    // back.
    const std::string factory = paths.GetDefaultSkinFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both paths are set in every round, good or broken, so no case inherits a broken skin
        // from the one before.
        settings->SetSkinFile(c.globalBroken ? broken.c_str() : globalSkin.c_str());
        paths.SetPath(Paths::DefaultSkinFile, c.factoryBroken ? broken.c_str() : factory.c_str());
        MakeEditor();
        // Without this call the editor stays on the global skin, and the global file is the first
        // one tried.
        if (c.ownSkin)
            editor->SetSkinFile(broken.c_str());
        answers.clear();
        if (c.chosen != nullptr)
            answers.push_back((folder / c.chosen).string());
        EXPECT_TRUE(editor->Open(top)); // the fallbacks do not change the result of Open
        EXPECT_EQ(editor->GetSkinWidget().IsLoaded(), c.loaded);
        EXPECT_EQ(editor->IsUsingGlobalSkin(), c.usesGlobal);
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

// The preset's skin fails with one box, the first answer is the same broken file and fails with a
// second box, and the second answer loads. That makes two boxes and two dialogs.
TEST_F(SkinChoiceTest, TheSkinDialogAsksAgainUntilAFileLoads)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    editor->SetSkinFile(broken.c_str());
    answers = {broken, ownSkin};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kSkinLoadFailed, kSkinLoadFailed}));
    const auto calls = Controls::Testing::FileDialogCalls();
    // Stops here on a wrong count, because the checks below index into the calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, "Choose skin for current preset");
    EXPECT_NE(calls[0].filter.find("Skin Files (*.xml)"), std::string::npos);
    EXPECT_NE(calls[0].filter.find("*.xml"), std::string::npos);
    EXPECT_EQ(GlobalSkin(), globalSkin); // a preset's own skin does not touch the global one
}

// Here the broken file is the global skin, so the dialog has another title and the chosen file is
// written to the settings instead of becoming the preset's own skin.
TEST_F(SkinChoiceTest, AGlobalSkinChosenAfterAFailureBecomesTheGlobalSkin)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    settings->SetSkinFile(broken.c_str());
    // SetUp connected the editor while the global skin was still the good one; connecting again
    // follows the change of the settings.
    editor->SetConnections(&connections);
    answers = {ownSkin};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(Controls::Testing::FileDialogCalls().at(0).title, "Choose global skin");
    EXPECT_EQ(GlobalSkin(), ownSkin);
}

// Follows one open editor through the three commands. Each real move marks the preset as changed,
// and the store count rises from 0 to 1 to 2.
TEST_F(SkinChoiceTest, SkinMenuCommandsMoveBetweenTheGlobalAndTheOwnSkin)
{
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), globalSkin);

    editor->ChoosePresetSkin(ownSkin.c_str());
    EXPECT_FALSE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_TRUE(editor->IsChanged());
    EXPECT_EQ(history.stores, 1);

    // Cleared so that the next check of IsChanged proves the effect of UseGlobalSkin and not of
    // the command before it.
    editor->SetChanged(false);
    editor->UseGlobalSkin();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), globalSkin);
    EXPECT_TRUE(editor->IsChanged());
    EXPECT_EQ(history.stores, 2);
    editor->UseGlobalSkin(); // already global: nothing
    EXPECT_EQ(history.stores, 2);

    editor->ChoosePresetSkin(ownSkin.c_str());
    editor->SetChanged(false);
    // Stores the preset's own path in the settings and gives up the own choice. The editor shows
    // the same file as before, now as the global skin, and this still counts as a change.
    editor->SaveAsGlobalSkin();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_TRUE(editor->IsChanged());
    EXPECT_EQ(GlobalSkin(), ownSkin);
    EXPECT_TRUE(Boxes().empty());
}

// Covers Cancel at once, Cancel after a failed file, and a successful choice. Only the last one
// may alter the choice or the changed flag.
TEST_F(SkinChoiceTest, CancellingTheLoadCommandKeepsTheChoice)
{
    ASSERT_TRUE(editor->Open(top));
    editor->ChoosePresetSkinFile(); // no answer: Cancel
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_FALSE(editor->IsChanged());

    const std::string broken = Write(kBrokenSkin, "broken.xml");
    answers = {broken}; // a file that fails, then Cancel: the skin before is shown again
    editor->ChoosePresetSkinFile();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), globalSkin);
    // The failed file was tried in the same widget, so this shows that the global skin was loaded
    // back and not just its path kept.
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_FALSE(editor->IsChanged());

    answers = {ownSkin};
    editor->ChoosePresetSkinFile();
    EXPECT_FALSE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_TRUE(editor->IsChanged());
}

// The total of 4 is made up of a, Dark, one and two. Dark holds a single skin and becomes an item
// of its parent under the folder's name, while Many keeps its two skins in a subfolder. Neither
// Deeper, a level further down, nor the empty folder nor the text file adds anything.
TEST_F(SkinChoiceTest, ScanningFindsSkinsAndFoldsSingleSkinSubfolders)
{
    Write(kGoodSkin, "Scan/a.xml");
    Write("text", "Scan/notes.txt");
    Write(kGoodSkin, "Scan/Dark/dark.xml");
    Write(kGoodSkin, "Scan/Many/one.xml");
    Write(kGoodSkin, "Scan/Many/two.xml");
    Write(kGoodSkin, "Scan/Many/Deeper/three.xml");
    std::filesystem::create_directories(folder / "Scan/Empty");
    const std::string scan = (folder / "Scan").string();

    // Without subfolders only a.xml directly in the folder counts.
    SkinFolder flat;
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(scan.c_str(), flat, false), 1);
    EXPECT_EQ(flat.GetSubFoldersCount(), 0);

    SkinFolder tree;
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(scan.c_str(), tree, true), 4);
    std::vector<std::string> names;
    for (int32_t i = 0; i < tree.GetItemsCount(); ++i)
        names.push_back(tree.GetItem(i).name.c_str());
    // Directory order is unspecified, so the names are sorted before comparing. Upper case sorts
    // before lower case, which puts "Dark" ahead of "a".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Dark", "a"}));
    ASSERT_EQ(tree.GetSubFoldersCount(), 1);
    EXPECT_STREQ(tree.GetSubFolder(0).GetName(), "Many");
    EXPECT_EQ(tree.GetSubFolder(0).GetItemsCount(), 2);
    EXPECT_EQ(tree.GetSubFolder(0).GetSubFoldersCount(), 0);

    // A folder that does not exist counts as 0 skins.
    SkinFolder missing;
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder((folder / "Nowhere").string().c_str(), missing, true), 0);
}

// An action needs both a reference in the skin and something to act on. DisplayAbout is not listed
// in the skin, so it is absent in both cases; NextPreset is listed but disappears without a
// presets manager.
TEST_F(SkinChoiceTest, OnlyTheActionsASkinRefersToArePublished)
{
    struct Case
    {
        const char* name;
        bool withPresets;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"with presets", true, {"OpenMenu", "NextPreset", "Undo", "ResetPresetMIDISettings"}, {"DisplayAbout"}},
        {"without presets", false, {"OpenMenu", "Undo", "ResetPresetMIDISettings"}, {"NextPreset", "DisplayAbout"}},
    };
    const std::string skin =
        Write(R"(<SKIN width="20" height="20"><EXPOSED_OBJECTS object_ids="OpenMenu;NextPreset;Undo;)"
              R"(ResetPresetMIDISettings"/></SKIN>)",
              "refers.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connections.presetsManager = c.withPresets ? &presets : nullptr;
        editor->SetConnections(&connections);
        editor->SetSkinFile(skin.c_str());
        ASSERT_TRUE(editor->Open(top));
        ASSERT_TRUE(editor->GetSkinWidget().IsLoaded());
        for (const std::string& id : c.present)
            EXPECT_TRUE(Published(id.c_str())) << id;
        for (const std::string& id : c.absent)
            EXPECT_FALSE(Published(id.c_str())) << id;
        // Closed so that the next round's Open loads the skin anew with that round's connections.
        editor->Close();
    }
}

TEST_F(SkinChoiceTest, ThePresetObjectsFollowTheEditor)
{
    Audio::Plugin::CMIDIController midi(2, 1);
    connections.midiController = &midi;
    editor->SetConnections(&connections);
    editor->SetSkinFile(Write(R"(<SKIN width="20" height="20"><EXPOSED_OBJECTS )"
                              R"(object_ids="current_preset.name;current_preset.modified"/></SKIN>)",
                              "preset.xml")
                            .c_str());
    ASSERT_TRUE(editor->Open(top));
    AppEngine::ISkinModel& model = editor->GetSkinWidget().GetSkinUI().GetModel();
    // Both objects are looked up once and read again after each change, so the test shows that
    // their values are updated in place.
    auto* name = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureString>(
        model.GetObjects().Find("current_preset.name"));
    auto* modified = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(
        model.GetObjects().Find("current_preset.modified"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(modified, nullptr);
    presets.Select("Warm", "");
    // The preset name is read after the clock has moved on and messages were pumped, while the
    // modified flag below is read directly after SetChanged.
    User::Testing::AdvanceAndPump(200);
    EXPECT_STREQ(name->GetValue(), "Warm");
    editor->SetChanged(false);
    EXPECT_EQ(modified->GetValue(), 0.0);
    editor->SetChanged(true);
    EXPECT_EQ(modified->GetValue(), 1.0);
    // TearDown runs after this body has returned, when midi no longer exists, so leaving the
    // editor to it would be too late.
    editor.reset(); // before the controller it follows
}

// A name between dollar signs in the skin text is replaced by the value of that define. With 70
// set from outside, the width attribute reads "70" instead of the plug-in's own "0".
TEST_F(SkinChoiceTest, AnExtraDefineReplacesThePluginDefine)
{
    editor->SetSkinFile(
        Write(R"(<SKIN width="$PLUGIN_INPUT_PARAMS_COUNT$" height="30"></SKIN>)", "defines.xml").c_str());
    ASSERT_TRUE(editor->Open(top));
    Core::C2DSize size;
    EXPECT_EQ(editor->GetSize(size).width, 20); // "0" from the plug-in: an empty skin gets the least size
    // The define is set while the editor is closed, and the second Open reads the skin file with
    // the new value.
    editor->Close();
    editor->SetSkinDefine("PLUGIN_INPUT_PARAMS_COUNT", "70");
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(editor->GetSize(size).width, 70);
}

} // namespace
