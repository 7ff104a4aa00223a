/*
 * Runs the commands of the plug-in's skin editor and checks their visible effects: which skin is
 * shown, the changed mark, stored undo steps, message boxes, file dialogs, menus and pictures. The
 * fixture builds a private folder with a factory, a global and an own skin, fills one connections
 * structure with doubles and real settings, and gives it to the editor. File dialogs take their
 * answers from a list, and message boxes are recorded and compared as text. Tests that alter the
 * settings or connections afterwards usually call SetConnections again before opening the editor.
 * Whatever the editor is connected to has to outlive it, so tests with local doubles reset the
 * editor themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/DSP/PackageInfo.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "EditorDoubles.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/TestPaths.h"

namespace {

using namespace Pellit;
using Pellit::Audio::Plugin::CAudioPluginSkinGUI;
using Pellit::Audio::Plugin::SkinFolder;

// The smallest skin the tests need: it has a size and a colour and no content. The broken one
// below is not well-formed XML, because its inner element has no end tag.
constexpr const char* kGoodSkin = R"(<SKIN width="60" height="40" background_color="#336699"></SKIN>)";
constexpr const char* kBrokenSkin = "<SKIN><UNCLOSED></SKIN>";

// Loads answer what the test sets and count the files asked for.
class CLoadingPresets : public EditorTest::CPresetsDouble
{
public:
    bool LoadPreset(const char* file) override
    {
        // Holds the path of the latest request; another load overwrites it.
        loaded = file;
        return loadResult;
    }
    std::string loaded;
    bool loadResult = false;
};

// Writes the editor's state into each saved preset as the frame does, and keeps the mark that state carried.
class CWritingPresets : public EditorTest::CPresetsDouble
{
public:
    // The base double records the save and decides its result first. When it answers false, Write
    // does not run and storedMark keeps what it had.
    bool SavePreset(const char* file) override { return CPresetsDouble::SavePreset(file) && Write(); }
    bool SaveDefaultPreset() override { return CPresetsDouble::SaveDefaultPreset() && Write(); }
    // Has to be set before the first save, because Write goes through it.
    CAudioPluginSkinGUI* editor = nullptr;
    // Empty means that no state was written, which is a different outcome from a state written
    // with the mark false.
    std::optional<bool> storedMark;

private:
    bool Write()
    {
        Serialization::CMemDataObject state;
        // Starts as true, so a false in storedMark can come from nothing but the serialized state.
        bool mark = true;
        if (!editor->Serialize(state) || !state.ReadBool("changedSincePresetLoaded", &mark))
            return false;
        storedMark = mark;
        return true;
    }
};

// An editor with presets, an undo history, data paths and real global settings in a private folder; every
// message box and file dialog is recorded and answered by the test.
class EditorCommandsTest : public GUITest::GUIFixture
{
protected:
    // Runs one of the editor's commands the way a menu or a skin does, and lets queued ones run.
    void Run(CAudioPluginSkinGUI::ActionIndex index)
    {
        // Some commands are queued to the window thread instead of running inside Execute. Pumping
        // afterwards lets tests check the result on the next line in both cases.
        editor->GetAction(index).Execute();
        User::Testing::PumpUntilIdle();
    }

    void SetUp() override
    {
        GUIFixture::SetUp();
        User::Testing::ResetDialogs();
        Controls::Testing::ResetCommonDialogs();
        // Hands out the answers from the front, one per dialog, and an empty optional once the
        // list is used up. The list is read when a dialog opens, so a test can refill it between
        // two commands.
        Controls::Testing::SetFileDialogScript([this](const Controls::Testing::FileDialogCall&) {
            std::optional<std::string> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            return answer;
        });
        top = Top(100, 100, 300, 200);
        folder = ZMTest::MakePrivateFolder("editorcommands");
        for (const char* sub : {"Skins", "UserSkins"})
            std::filesystem::create_directories(folder / sub);
        // The skins folders exist by now. The presets folder is just named here, which is enough
        // because the presets double records paths without writing files.
        paths.SetPath(Paths::FactorySkinsFolder, (folder / "Skins").string().c_str());
        paths.SetPath(Paths::UserSkinsFolder, (folder / "UserSkins").string().c_str());
        paths.SetPath(Paths::UserPresetsFolder, (folder / "UserPresets").string().c_str());
        paths.SetPath(Paths::GlobalSettingsFile, (folder / "GlobalSettings").string().c_str());
        paths.SetPath(Paths::DefaultSkinFile, Write(kGoodSkin, "Skins/factory.xml").c_str());
        globalSkin = Write(kGoodSkin, "Skins/global.xml");
        ownSkin = Write(kGoodSkin, "UserSkins/own.xml");
        settings = std::make_unique<Audio::Plugin::CAudioPluginDefaultSettings>(&paths, folder.string().c_str());
        // Stored before MakeEditor, so that the first editor already finds this file as its global
        // skin.
        settings->SetSkinFile(globalSkin.c_str());
        connections.presetsManager = &presets;
        connections.undoHistory = &history;
        connections.dataPath = &paths;
        connections.defaultSettings = settings.get();
        connections.settings.saveState = true;
        MakeEditor();
    }

    void MakeEditor()
    {
        // Builds the new editor before the old one is destroyed; both are wired to the same
        // connections for that moment. Tests call this after changing settings to start from an
        // editor without history.
        editor = std::make_unique<CAudioPluginSkinGUI>();
        editor->GetSkinWidget().SetShowReport(false);
        editor->SetConnections(&connections);
        // Forgets boxes recorded so far, so the next call of Boxes reports what the test itself
        // caused.
        User::Testing::ResetDialogs();
    }

    void TearDown() override
    {
        // The editor is wired to the settings, presets and history, so it ends before them. The
        // folder is removed once nothing uses its files, and the base fixture, which was set up
        // first, is torn down last.
        editor.reset();
        settings.reset();
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetDialogs();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GUIFixture::TearDown();
    }

    std::string Write(const std::string& text, const char* name)
    {
        const std::filesystem::path path = folder / name;
        // Creates the parent folders, so a name such as "Scan/Many/Deeper/three.xml" needs no
        // preparation.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the text byte for byte.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::string GlobalSkin()
    {
        char* path = nullptr;
        // The settings hand out an array that the caller has to free with delete[]. A null pointer
        // becomes an empty string in the copy.
        settings->GetSkinFile(&path);
        std::string copy = path != nullptr ? path : "";
        delete[] path;
        return copy;
    }

    // "caption: text" of every box shown since the last call.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> seen;
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            seen.push_back(call.caption + ": " + call.text);
        // Clearing the record here is what makes two successive calls report different boxes.
        User::Testing::ResetDialogs();
        return seen;
    }

    static std::string ReadFile(const std::string& path)
    {
        // Binary mode, because the callers compare pictures byte for byte. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Looks the id up in the object list of the loaded skin's model; the pointer found, or null,
    // becomes the answer.
    bool Published(const char* id) { return editor->GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find(id); }

    using Paths = Audio::Plugin::CAudioPluginFilePathsBase;

    HWND top = nullptr;
    std::filesystem::path folder;
    std::string globalSkin;
    std::string ownSkin;
    std::vector<std::string> answers; // file dialog answers in order; none left means Cancel
    EditorTest::CPresetsDouble presets;
    CLoadingPresets loading;
    EditorTest::CHistoryDouble history;
    const Audio::DSP::CFilterProductInfo product{"Maker", "Mixer", "2.5", "(c) Maker"};
    const Audio::Plugin::CPackageInfo package{"Vendor", "Package", "Edition"};
    Audio::Plugin::CMIDIController midi{2, 1};
    Audio::Plugin::CAudioPluginDummyFilePaths paths;
    std::unique_ptr<Audio::Plugin::CAudioPluginDefaultSettings> settings;
    // Passed to the editor by address and changed in place by the tests, which then call
    // SetConnections again.
    Audio::Plugin::CGUIConnections connections;
    // Declared last, so it is destroyed before the other members even when TearDown has not reset
    // it.
    std::unique_ptr<CAudioPluginSkinGUI> editor;
};

// Written in the form Boxes produces: the caption "Error", a colon, then the text of the box.
constexpr const char* kSkinLoadFailed = "Error: Could not load skin. Please choose a valid skin file or cancel.";

// Walks the fallback chain: the chosen skin, a file dialog, the global skin, the factory skin.
// Each row breaks a different part of the chain and lists the boxes that must appear, in order.
// When the global skin is itself the first one tried, as in the third row, the steps that announce
// it are left out and the factory skin follows directly.
TEST_F(EditorCommandsTest, AFailedSkinFallsBackStepByStepWithItsMessages)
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
        std::vector<std::string> boxes;
    };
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
    // Read once before the loop, because a row with a broken factory skin overwrites this path and
    // the next row needs the real one back.
    const std::string factory = paths.GetDefaultSkinFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->SetSkinFile(c.globalBroken ? broken.c_str() : globalSkin.c_str());
        paths.SetPath(Paths::DefaultSkinFile, c.factoryBroken ? broken.c_str() : factory.c_str());
        // Comes after the settings and paths of the row are in place, so the new editor starts
        // from them and not from the skin the previous row ended with.
        MakeEditor();
        // Giving the editor a file makes the preset use a skin of its own. Without this call it
        // follows the global skin.
        if (c.ownSkin)
            editor->SetSkinFile(broken.c_str());
        answers.clear();
        if (c.chosen != nullptr)
            answers.push_back((folder / c.chosen).string());
        EXPECT_TRUE(editor->Open(top)); // the fallbacks do not change the result of Open
        EXPECT_EQ(editor->GetSkinWidget().IsLoaded(), c.loaded);
        EXPECT_EQ(editor->IsUsingGlobalSkin(), c.usesGlobal);
        EXPECT_EQ(Boxes(), c.boxes);
        if (c.loaded && c.usesGlobal) {
            EXPECT_EQ(GlobalSkin(), editor->GetSkinFile()); // what finally loaded is the global skin
        }
    }
}

// A property page opens the editor for its size and again in the host's window: a skin that failed with
// every fallback is reported once per opening, and only a new opening after Close tries again.
TEST_F(EditorCommandsTest, ASecondOpenAfterEveryFallbackFailedMovesTheWindowWithoutLoadingAgain)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    settings->SetSkinFile(broken.c_str());
    paths.SetPath(Paths::DefaultSkinFile, broken.c_str());
    MakeEditor();
    // Two boxes and no information about the global skin: the global skin was the first one tried,
    // the dialog was cancelled for lack of answers, and the factory skin failed last.
    const std::vector<std::string> once{kSkinLoadFailed,
                                        "Error: Could not load factory default skin. Please reinstall the software."};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(Boxes(), once);
    HWND other = Top(0, 0, 300, 200);
    ASSERT_NE(other, nullptr);
    // The editor is still open although no skin is loaded. Opening it in another parent succeeds,
    // and the empty list of boxes shows that the fallback chain did not run a second time.
    EXPECT_TRUE(editor->Open(other));
    EXPECT_TRUE(Boxes().empty());
    // Close ends the opening that remembered the failure, so the next Open goes through the chain
    // and reports the same two boxes again.
    editor->Close();
    EXPECT_TRUE(editor->Open(top));
    EXPECT_EQ(Boxes(), once);
    editor->Close();
}

TEST_F(EditorCommandsTest, TheSkinDialogAsksAgainUntilAFileLoads)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    editor->SetSkinFile(broken.c_str());
    // The preset's skin fails, the first answer is the same broken file and fails too, and the
    // second answer loads. That makes two error boxes and two file dialogs.
    answers = {broken, ownSkin};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kSkinLoadFailed, kSkinLoadFailed}));
    const auto calls = Controls::Testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The title tells which choice is being replaced: this preset has a skin of its own, whereas a
    // failed global skin asks with "Choose global skin".
    EXPECT_EQ(calls[0].title, "Choose skin for current preset");
    EXPECT_NE(calls[0].filter.find("Skin Files (*.xml)"), std::string::npos);
    EXPECT_NE(calls[0].filter.find("*.xml"), std::string::npos);
    EXPECT_EQ(GlobalSkin(), globalSkin); // a preset's own skin does not touch the global one
}

// A hosted plug-in's generic editor: one choice of another file, then the final error, whatever the dialog
// answers; the product's global skin is never tried in its place.
TEST_F(EditorCommandsTest, WithoutTheFullFallbackOneChoiceThenTheError)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    struct Case
    {
        const char* name;
        std::vector<std::string> answers;
        bool loaded;
        std::vector<std::string> boxes;
    };
    // The first row holds more answers than can be used. The good file in third place would load
    // if the editor asked on, so an unloaded skin shows that it stopped after one choice.
    const std::vector<Case> cases{
        {"broken, broken chosen",
         {broken, broken, ownSkin},
         false,
         {kSkinLoadFailed, "Error: Could not load factory default skin. Please reinstall the software."}},
        {"broken, cancelled",
         {},
         false,
         {kSkinLoadFailed, "Error: Could not load factory default skin. Please reinstall the software."}},
        {"broken, a good file chosen", {ownSkin}, true, {kSkinLoadFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEditor();
        // Set on the new editor before Open, since opening is what runs the fallback.
        editor->SetFullSkinFallback(false);
        editor->SetSkinFile(broken.c_str());
        answers = c.answers;
        // File dialog calls add up over the rows, because nothing in the loop clears them. The
        // count from before is subtracted to get this row's share.
        const size_t asked = Controls::Testing::FileDialogCalls().size();
        EXPECT_TRUE(editor->Open(top));
        EXPECT_EQ(editor->GetSkinWidget().IsLoaded(), c.loaded);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Controls::Testing::FileDialogCalls().size() - asked, 1u);
        EXPECT_EQ(GlobalSkin(), globalSkin);
        editor->Close();
    }
}

TEST_F(EditorCommandsTest, AGlobalSkinChosenAfterAFailureBecomesTheGlobalSkin)
{
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    settings->SetSkinFile(broken.c_str());
    // SetUp connected the editor while the global skin was still good. Connecting again lets it
    // take the broken file from the settings.
    editor->SetConnections(&connections);
    answers = {ownSkin};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(Controls::Testing::FileDialogCalls().at(0).title, "Choose global skin");
    // Picking a file for a failed global skin rewrites the setting, from broken.xml to own.xml,
    // and the preset goes on following it. Picking one for a preset's own skin leaves the setting
    // alone.
    EXPECT_EQ(GlobalSkin(), ownSkin);
}

TEST_F(EditorCommandsTest, SkinMenuCommandsMoveBetweenTheGlobalAndTheOwnSkin)
{
    ASSERT_TRUE(editor->Open(top));
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), globalSkin);

    editor->ChoosePresetSkin(ownSkin.c_str());
    EXPECT_FALSE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_TRUE(editor->IsChanged());
    // A switch of skin counts as an edit of the preset: it sets the changed mark and stores one
    // undo step.
    EXPECT_EQ(history.stores, 1);

    // Cleared so that the check after the next command cannot be met by the mark the previous
    // command left.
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
    // Moves the preset's own file into the global setting and lets the preset follow the global
    // skin again. The picture stays the same, yet the preset has changed, because it no longer
    // names a file of its own.
    editor->SaveAsGlobalSkin();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_TRUE(editor->IsChanged());
    EXPECT_EQ(GlobalSkin(), ownSkin);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EditorCommandsTest, CancellingTheLoadCommandKeepsTheChoice)
{
    ASSERT_TRUE(editor->Open(top));
    // Cancelling before a file was picked leaves both the choice and the changed mark as they
    // were.
    editor->ChoosePresetSkinFile(); // no answer: Cancel
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_FALSE(editor->IsChanged());

    const std::string broken = Write(kBrokenSkin, "broken.xml");
    // The dialog takes the broken file, the load fails with an error box, and the dialog opens
    // again to an empty list. The editor then has to load the former skin again, because the
    // failed attempt had taken its place.
    answers = {broken}; // a file that fails, then Cancel: the skin before is shown again
    editor->ChoosePresetSkinFile();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), globalSkin);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_FALSE(editor->IsChanged());

    answers = {ownSkin};
    editor->ChoosePresetSkinFile();
    EXPECT_FALSE(editor->IsUsingGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_TRUE(editor->IsChanged());
}

// Every message box and file dialog of the skin commands is a modal loop a person may leave open: a host
// thread saving the state and reading the skin choice meanwhile gets its answer before the dialog ends,
// and reads the choice as it stands.
TEST_F(EditorCommandsTest, TheHostSavesOnItsThreadWhileASkinDialogIsOpen)
{
    std::vector<std::string> seen; // "dialog: what the host saved"
    // Plays the host: saves the state on another thread and joins it while the dialog's script is
    // still running. If saving waited for the window thread, or for a lock held during the dialog,
    // the join would not return and the test would hang.
    auto hostSaves = [&](const std::string& dialog) {
        std::thread host([&] {
            Serialization::CMemDataObject saved;
            EXPECT_TRUE(editor->Serialize(saved));
            bool global = false;
            EXPECT_TRUE(saved.ReadBool("useDefault", &global));
            EXPECT_EQ(global, editor->IsUsingGlobalSkin());
            // Written by the host thread without a lock. The join below finishes that thread
            // before anyone else touches the list.
            seen.push_back(dialog + ": " + (global ? "global" : "own " + editor->GetSkinFile()));
        });
        host.join();
    };
    User::Testing::SetMessageBoxScript([&](const User::Testing::MessageBoxCall& call) {
        hostSaves(call.caption);
        return IDOK;
    });
    Controls::Testing::SetFileDialogScript([&](const Controls::Testing::FileDialogCall& call) {
        hostSaves(call.title);
        std::optional<std::string> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        return answer;
    });
    const std::string broken = Write(kBrokenSkin, "broken.xml");
    editor->SetSkinFile(broken.c_str());
    // One answer is enough for Open: the preset's broken file fails, and the dialog then gets the
    // good one.
    answers = {ownSkin};
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    answers = {broken}; // fails, then Cancel: the own skin again
    editor->ChoosePresetSkinFile();
    EXPECT_EQ(editor->GetSkinFile(), ownSkin);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    // From the global skin, "Load..." gives the preset a skin of its own only once one loaded.
    editor->UseGlobalSkin();
    answers = {broken};
    editor->ChoosePresetSkinFile();
    EXPECT_TRUE(editor->IsUsingGlobalSkin());
    // The first two entries come from Open and the next three from "Load..." with an own skin:
    // there the broken candidate already is the choice while its error box is open. The last three
    // come from "Load..." with the global skin, where the choice reads as global throughout, even
    // while the candidate's error is shown.
    const std::vector<std::string> expected = {"Error: own " + broken,
                                               "Choose skin for current preset: own " + broken,
                                               "Choose skin for current preset: own " + ownSkin,
                                               "Error: own " + broken,
                                               "Choose skin for current preset: own " + broken,
                                               "Choose skin for current preset: global",
                                               "Error: global",
                                               "Choose skin for current preset: global"};
    EXPECT_EQ(seen, expected);
}

// The frame detaches the editor on its own thread while the editor is open: the windows are destroyed
// on the window thread (a window is never destroyed by another thread, which would leave it alive over
// a freed editor).
TEST_F(EditorCommandsTest, DetachingOnAnotherThreadClosesTheWindowsOnTheirThread)
{
    ASSERT_TRUE(editor->Open(top));
    const HWND window = editor->GetWindowHandle();
    ASSERT_NE(window, nullptr);
    // Atomic, because the frame thread sets it while the loop below reads it.
    std::atomic<bool> done{false};
    std::thread frame([&] {
        editor->SetConnections(nullptr);
        done = true;
    });
    // The windows have to be destroyed on this thread, so it keeps handling messages until the
    // frame's call has returned. Joining straight away would leave that call waiting for a thread
    // that pumps nothing.
    while (!done)
        User::Testing::PumpUntilIdle();
    frame.join();
    // The handle was copied before detaching, so the window itself can be checked and not just the
    // editor's idea of it.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(editor->GetWindowHandle(), nullptr);
    EXPECT_FALSE(editor->GetSkinWidget().IsLoaded());
}

TEST_F(EditorCommandsTest, ScanningFindsSkinsAndFoldsSingleSkinSubfolders)
{
    // The tree covers the kinds of entry a scan can meet: a skin at the top, another type of file,
    // a folder with one skin, a folder with several, a folder nested a level deeper, and an empty
    // folder.
    Write(kGoodSkin, "Scan/a.xml");
    Write("text", "Scan/notes.txt");
    Write(kGoodSkin, "Scan/Dark/dark.xml");
    Write(kGoodSkin, "Scan/Many/one.xml");
    Write(kGoodSkin, "Scan/Many/two.xml");
    Write(kGoodSkin, "Scan/Many/Deeper/three.xml");
    std::filesystem::create_directories(folder / "Scan/Empty");
    const std::string scan = (folder / "Scan").string();

    SkinFolder flat;
    // Without subfolders just a.xml counts; notes.txt has the wrong extension.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(scan.c_str(), flat, false), 1);
    EXPECT_EQ(flat.GetSubFoldersCount(), 0);

    SkinFolder tree;
    // Four skins: a, dark, one and two. The file three.xml is left out because it lies two levels
    // below the scanned folder.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(scan.c_str(), tree, true), 4);
    std::vector<std::string> names;
    for (int32_t i = 0; i < tree.GetItemsCount(); ++i)
        names.push_back(tree.GetItem(i).name.c_str());
    // Sorted because the order in which a directory lists its entries is not fixed.
    std::sort(names.begin(), names.end());
    // The folder Dark holds a single skin, so it becomes an item under the folder's name instead
    // of a subfolder with one entry.
    EXPECT_EQ(names, (std::vector<std::string>{"Dark", "a"}));
    // Many keeps its own subfolder because it holds two skins. Empty adds nothing, and Deeper does
    // not appear inside Many.
    ASSERT_EQ(tree.GetSubFoldersCount(), 1);
    EXPECT_STREQ(tree.GetSubFolder(0).GetName(), "Many");
    EXPECT_EQ(tree.GetSubFolder(0).GetItemsCount(), 2);
    EXPECT_EQ(tree.GetSubFolder(0).GetSubFoldersCount(), 0);

    SkinFolder missing;
    // A folder that does not exist counts as one without skins.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder((folder / "Nowhere").string().c_str(), missing, true), 0);
}

TEST_F(EditorCommandsTest, OnlyTheActionsASkinRefersToArePublished)
{
    struct Case
    {
        const char* name;
        bool withPresets;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // An action has to be named by the skin and be usable with the current connections.
    // DisplayAbout is missing in both rows because the skin does not name it, and NextPreset is
    // missing in the second although the skin does, because there are no presets to step through.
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
        // The row's presets manager, or null, reaches the editor through this call and must be
        // there before the skin loads.
        editor->SetConnections(&connections);
        editor->SetSkinFile(skin.c_str());
        ASSERT_TRUE(editor->Open(top));
        ASSERT_TRUE(editor->GetSkinWidget().IsLoaded());
        for (const std::string& id : c.present)
            EXPECT_TRUE(Published(id.c_str())) << id;
        for (const std::string& id : c.absent)
            EXPECT_FALSE(Published(id.c_str())) << id;
        editor->Close();
    }
}

TEST_F(EditorCommandsTest, ThePresetObjectsFollowTheEditor)
{
    connections.midiController = &midi;
    // The connections and the skin file are in place before Open, because loading the skin
    // publishes the objects it names.
    editor->SetConnections(&connections);
    editor->SetSkinFile(Write(R"(<SKIN width="20" height="20"><EXPOSED_OBJECTS )"
                              R"(object_ids="current_preset.name;current_preset.modified"/></SKIN>)",
                              "preset.xml")
                            .c_str());
    ASSERT_TRUE(editor->Open(top));
    AppEngine::ISkinModel& model = editor->GetSkinWidget().GetSkinUI().GetModel();
    // The lookup finds the object by id and the cast asks it for the interface. Either step may
    // give null, which the two assertions catch before the values are read.
    auto* name = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureString>(
        model.GetObjects().Find("current_preset.name"));
    auto* modified = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(
        model.GetObjects().Find("current_preset.modified"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(modified, nullptr);
    presets.Select("Warm", "");
    // The name is read after the simulated clock has moved on and messages were handled. The
    // modified value further down is read directly after SetChanged, with no pumping in between.
    User::Testing::AdvanceAndPump(200);
    EXPECT_STREQ(name->GetValue(), "Warm");
    editor->SetChanged(false);
    EXPECT_EQ(modified->GetValue(), 0.0);
    editor->SetChanged(true);
    EXPECT_EQ(modified->GetValue(), 1.0);
}

TEST_F(EditorCommandsTest, AnExtraDefineReplacesThePluginDefine)
{
    editor->SetSkinFile(
        Write(R"(<SKIN width="$PLUGIN_INPUT_PARAMS_COUNT$" height="30"></SKIN>)", "defines.xml").c_str());
    ASSERT_TRUE(editor->Open(top));
    Core::C2DSize size;
    EXPECT_EQ(editor->GetSize(size).width, 20); // "0" from the plug-in: an empty skin gets the least size
    editor->Close();
    // Set between Close and the next Open, because defines are put into the text of the skin when
    // it loads. The extra value "70" then wins over the plug-in's own "0" for the same name.
    editor->SetSkinDefine("PLUGIN_INPUT_PARAMS_COUNT", "70");
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(editor->GetSize(size).width, 70);
}

TEST_F(EditorCommandsTest, SaveAsClearsTheChangedFlagOnlyWhenTheSaveWorked)
{
    presets.name = "Warm Pad";
    // Connected again after the preset was named, so that the editor can propose that name in the
    // dialog checked below.
    editor->SetConnections(&connections);
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works);
        presets.saveResult = works;
        editor->SetChanged(true);
        answers = {(folder / "UserPresets/mine.preset").string()};
        Run(CAudioPluginSkinGUI::SaveAsAction);
        EXPECT_EQ(presets.saved, (folder / "UserPresets/mine.preset").string());
        // The mark was set before the save, so it must be gone after a save that worked and still
        // be there after one that failed.
        EXPECT_EQ(editor->IsChanged(), !works);
        EXPECT_EQ(Boxes(), works ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Save Preset Error: Could not save preset file."});
    }
    const auto calls = Controls::Testing::FileDialogCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls[0].save);
    EXPECT_EQ(calls[0].title, "Save Preset As");
    EXPECT_EQ(calls[0].defaultExtension, "preset");
    // The dialog proposes a file name taken from the current preset. The check looks for a part of
    // the text because the name may come with a folder or an extension.
    EXPECT_NE(calls[0].file.find("Warm Pad"), std::string::npos);
    EXPECT_NE(calls[0].filter.find("Presets Files (*.preset)"), std::string::npos);

    // Removes the path left by the loop, which would otherwise look like a save made by the
    // cancelled command. Both answers were used up in the loop, so this dialog is cancelled.
    presets.saved.clear();
    Run(CAudioPluginSkinGUI::SaveAsAction); // Cancel
    EXPECT_TRUE(presets.saved.empty());
}

TEST_F(EditorCommandsTest, StepsThroughPresetsAndTheDefaultSaveClearTheMarkAndStoreAnUndoStep)
{
    ASSERT_TRUE(editor->Open(top)); // undo steps are stored on the editor window's thread
    const struct
    {
        const char* name;
        CAudioPluginSkinGUI::ActionIndex action;
        // Points at the double's counter and does not copy it, so that one table row can read the
        // value before and after the command.
        const int* count;
    } cases[] = {
        {"next", CAudioPluginSkinGUI::NextPresetAction, &presets.next},
        {"previous", CAudioPluginSkinGUI::PreviousPresetAction, &presets.previous},
        {"user default", CAudioPluginSkinGUI::SaveAsUserDefaultAction, &presets.defaultSaves},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const int before = *test.count;
        const int stores = history.stores;
        // Set before each command, so that the clear mark below is the command's own work.
        editor->SetChanged(true);
        Run(test.action);
        EXPECT_EQ(*test.count, before + 1);
        EXPECT_FALSE(editor->IsChanged());
        // Relative to the count taken before the command, because the steps of the earlier rows
        // have added up.
        EXPECT_EQ(history.stores, stores + 1);
    }
}

TEST_F(EditorCommandsTest, SavingTheCurrentUserPresetReportsAFailureAndKeepsTheMark)
{
    presets.name = "Mine";
    // The current preset lies in the user folder, so Save writes to its path without asking. No
    // dialog answers are prepared: a dialog would be cancelled and leave the recorded path empty.
    presets.path = (folder / "UserPresets/mine.preset").string();
    editor->SetConnections(&connections);
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works);
        presets.saveResult = works;
        // Cleared in each round, so that the failing save has to be attempted too for the path to
        // match.
        presets.saved.clear();
        editor->SetChanged(true);
        Run(CAudioPluginSkinGUI::SaveAction);
        EXPECT_EQ(presets.saved, (folder / "UserPresets/mine.preset").string());
        EXPECT_EQ(editor->IsChanged(), !works);
        EXPECT_EQ(Boxes(), works ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Save Preset Error: Could not save preset file."});
    }
}

TEST_F(EditorCommandsTest, APresetSavedWhileModifiedIsStoredWithoutTheMark)
{
    CWritingPresets writing;
    writing.editor = editor.get();
    writing.path = (folder / "UserPresets/mine.preset").string();
    connections.presetsManager = &writing;
    editor->SetConnections(&connections);
    // One answer for three commands: Save As is the one that asks for a file, while the other two
    // know where to write.
    answers = {(folder / "UserPresets/other.preset").string()};
    for (const auto action : {CAudioPluginSkinGUI::SaveAction, CAudioPluginSkinGUI::SaveAsAction,
                              CAudioPluginSkinGUI::SaveAsUserDefaultAction}) {
        SCOPED_TRACE(action);
        // Emptied so that a command that writes no state fails the comparison, instead of passing
        // with the value of the command before it.
        writing.storedMark.reset();
        editor->SetChanged(true);
        Run(action);
        // The state is written while the save is running, so the mark has to be down by then.
        // Clearing it after the save had returned would store true, and the preset would come back
        // as modified when loaded.
        EXPECT_EQ(writing.storedMark, std::optional<bool>(false));
        EXPECT_FALSE(editor->IsChanged());
    }
    EXPECT_TRUE(Boxes().empty());
    editor.reset(); // it listens to the presets, which end with the test
}

TEST_F(EditorCommandsTest, AFailedPresetLoadIsReportedAndKeepsTheChangedFlag)
{
    connections.presetsManager = &loading;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top)); // the command runs queued on the editor window's thread
    const struct
    {
        bool works;
        bool changedBefore;
        // A load that works clears the mark. One that fails leaves it as it was, set or clear, so
        // a failure neither hides an edit nor invents one.
        bool changedAfter;
    } cases[] = {{true, true, false}, {false, true, true}, {false, false, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.works << " " << test.changedBefore);
        loading.loadResult = test.works;
        editor->SetChanged(test.changedBefore);
        // The file really exists, but the double ignores its content: loadResult alone decides
        // whether the load works.
        answers = {Write("state", "some.preset")};
        Run(CAudioPluginSkinGUI::LoadAction);
        EXPECT_EQ(loading.loaded, (folder / "some.preset").string());
        EXPECT_EQ(editor->IsChanged(), test.changedAfter);
        EXPECT_EQ(Boxes(), test.works ? std::vector<std::string>{}
                                      : std::vector<std::string>{
                                            "Load Preset Error: Could not load preset file. Invalid preset file."});
    }
    EXPECT_EQ(Controls::Testing::FileDialogCalls().at(0).title, "Load Preset");
}

TEST_F(EditorCommandsTest, ThePresetClipboardTypeNamesThePackage)
{
    // With neither product nor package connected, the bare prefix remains. A product adds maker
    // and name, each followed by an underscore.
    EXPECT_EQ(editor->GetPresetClipboardType(), "Preset_");
    connections.productInfo = &product;
    editor->SetConnections(&connections);
    EXPECT_EQ(editor->GetPresetClipboardType(), "Preset_Maker_Mixer_");
    // The product is still connected here, so the result shows that the package's three names
    // replace those of the product and are not added to them.
    connections.packageInfo = &package;
    editor->SetConnections(&connections);
    EXPECT_EQ(editor->GetPresetClipboardType(), "Preset_Vendor_Package_Edition");
}

TEST_F(EditorCommandsTest, TheAboutBoxWithoutAnAboutSkinListsProductAndSkin)
{
    editor->SetSkinFile(
        Write(R"(<SKIN width="20" height="20" name="Night" author="Ann"></SKIN>)", "named.xml").c_str());
    ASSERT_TRUE(editor->Open(top));
    Run(CAudioPluginSkinGUI::AboutAction);
    std::vector<User::Testing::MessageBoxCall> calls = User::Testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "About This Plug-in");
    // Taken from the widget, so the expected text follows the engine's version and need not be
    // edited when that changes.
    const std::string engine = editor->GetSkinWidget().GetEngineLanguageVersion();
    EXPECT_EQ(calls[0].text, "This Plug-in\n\nPowered by Quillfen Audio\nhttps://www.quillfenaudio.com\n"
                             "\nSkin: Night\nSkin design: Ann\nPSML engine version: " +
                                 engine);

    // Drops the first about box from the record, so that the size check below sees the second one
    // alone.
    User::Testing::ResetDialogs();
    connections.productInfo = &product;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));
    Run(CAudioPluginSkinGUI::AboutAction);
    calls = User::Testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "About Mixer");
    // A search backwards from position 0 can match at the start and nowhere else, so this checks
    // how the text begins.
    EXPECT_EQ(calls[0].text.rfind("Mixer (v2.5)\n", 0), 0u);
    EXPECT_NE(calls[0].text.find("\n\nLegal notice: (c) Maker"), std::string::npos);
}

TEST_F(EditorCommandsTest, TheAboutSkinShowsTheProductAndClosesByItsAction)
{
    // The height is the product's version text. With the version "50" the skin becomes 50 high,
    // which proves that the product information reached the skin as a define.
    const std::string skin = Write(R"(<SKIN width="90" height="$SOFTWARE_VERSION$" background_color="#405060">)"
                                   R"(</SKIN>)",
                                   "about.xml");
    AppEngine::CGUISkinAboutDialog dialog(skin.c_str());
    dialog.GetSkinWidget().SetShowReport(false);
    // Has to come before Create, which loads the skin and needs the version for its height.
    dialog.SetProductInfo(Audio::DSP::CFilterProductInfo("Maker", "Mixer", "50"));
    ASSERT_TRUE(dialog.Create(top));
    EXPECT_STREQ(dialog.GetTitle(), "About Mixer");
    ASSERT_NE(dialog.GetContent(), nullptr);
    EXPECT_EQ(dialog.GetSkinWidget().GetSize(), Core::C2DSize(90, 50));
    EXPECT_EQ(dialog.GetContent()->GetSize().height, 50); // a tool window keeps its least width
    dialog.SetVisible(true);
    User::Testing::PumpUntilIdle();

    const std::string shot = (folder / "About.png").string();
    // Takes the skin widget and not the whole dialog, so the frame and the caption stay out of the
    // picture.
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(dialog.GetSkinWidget().GetHandle(), shot.c_str()));
    const std::string reference = std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/About.png";
    // With the variable set to "1" the new picture replaces the reference before the comparison,
    // so such a run records a picture and does not test one.
    if (const char* update = std::getenv("ZM_UPDATE_REFERENCE_IMAGES"); update && std::string(update) == "1")
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(ReadFile(shot), ReadFile(reference)) << "the about box differs from " << reference;

    auto* close = Runtime::GetDynamicInterface<DataModel::Objects::IAction>(
        dialog.GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find("CloseWindow"));
    ASSERT_NE(close, nullptr);
    // Execute puts the close in the queue and returns, so the window still exists on the next line
    // and is gone after the pump. Destroying it at once would remove the skin whose action is
    // still running.
    close->Execute();
    EXPECT_NE(dialog.GetHandle(), nullptr); // not inside the action's command
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(dialog.GetHandle(), nullptr);

    {
        // A second close queued while the first ends the dialog finds the dialog gone.
        AppEngine::CGUISkinAboutDialog twice(skin.c_str());
        ASSERT_TRUE(twice.Create(top));
        auto* again = Runtime::GetDynamicInterface<DataModel::Objects::IAction>(
            twice.GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find("CloseWindow"));
        ASSERT_NE(again, nullptr);
        again->Execute();
        // Two closes are now waiting, and the dialog is destroyed at the end of this block before
        // either of them has run.
        again->Execute();
    }
    // Stands outside the block on purpose: the queued closes are handled now, when their dialog no
    // longer exists, and have to do nothing.
    User::Testing::PumpUntilIdle();

    // Without its skin file the dialog is not created, and Create tells the caller so.
    ASSERT_TRUE(AppEngine::CGUISkinAboutDialog((folder / "missing.xml").string().c_str()).Create(top) == false);
}

TEST_F(EditorCommandsTest, TheEditorShowsTheGlobalSkinAfterItsOwnFailed)
{
    // A size and colour that no other skin of the fixture has, so the picture shows that this
    // global skin was loaded.
    settings->SetSkinFile(
        Write(R"(<SKIN width="70" height="40" background_color="#C07020"></SKIN>)", "Skins/orange.xml").c_str());
    editor->SetConnections(&connections);
    editor->SetSkinFile(Write(kBrokenSkin, "broken.xml").c_str());
    // No answers are prepared, so the file dialog is cancelled and the editor goes on to the
    // global skin.
    ASSERT_TRUE(editor->Open(top));
    editor->SetBounds(0, 0, 70, 40);
    editor->SetVisible(true);
    User::Testing::PumpUntilIdle();
    // Paints what is still due at once, so the picture is not taken of a window that is only
    // partly drawn.
    UpdateWindow(editor->GetWindowHandle());

    const std::string shot = (folder / "EditorFallback.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(editor->GetWindowHandle(), shot.c_str()));
    const std::string reference = std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/EditorFallback.png";
    if (const char* update = std::getenv("ZM_UPDATE_REFERENCE_IMAGES"); update && std::string(update) == "1")
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(ReadFile(shot), ReadFile(reference)) << "the editor differs from " << reference;
}

// One line per item: "-" for a separator, the text with "[x]" when checked and "(off)" when greyed, and a
// submenu's items indented below it.
void Describe(HMENU menu, const std::string& indent, std::vector<std::string>& lines)
{
    for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(menu)) {
        // The type is a set of flags, so the separator bit is tested by itself and not compared
        // with the whole value.
        if ((item.type & MFT_SEPARATOR) != 0) {
            lines.push_back(indent + "-");
            continue;
        }
        std::string line = indent + item.text;
        if ((item.state & MFS_CHECKED) != 0)
            line += " [x]";
        if ((item.state & MFS_GRAYED) != 0)
            line += " (off)";
        lines.push_back(line);
        // An item with a submenu gets its own line first, then its items two spaces further in.
        // The strings the tests expect rely on this indentation.
        if (item.subMenu != nullptr)
            Describe(item.subMenu, indent + "  ", lines);
    }
}

// The menus the editor tracks, as Describe sees them; every popup is dismissed.
std::vector<std::string> TrackedMenu(const std::function<void()>& open)
{
    std::vector<std::string> lines;
    // Has to be in place before the command runs, because the menu exists just while it is
    // tracked. The returned choice is left empty, which dismisses the menu without running an
    // entry.
    User::Testing::SetPopupMenuScript([&lines](const User::Testing::PopupMenuCall& call) {
        Describe(call.menu, "", lines);
        return User::Testing::MenuChoice{};
    });
    open();
    // The script refers to the local list, so it is withdrawn before the function returns.
    User::Testing::ResetMenus();
    return lines;
}

TEST_F(EditorCommandsTest, TheMainMenuGathersPresetsSkinsHistorySettingsAndPages)
{
    // A folder with one skin, which the menu shows as the single entry "Dark" and not as a
    // submenu.
    Write(kGoodSkin, "UserSkins/Dark/dark.xml");
    ASSERT_TRUE(editor->Open(top));
    const std::vector<std::string> globalSkin = TrackedMenu([this] { Run(CAudioPluginSkinGUI::OpenMenuAction); });
    const std::vector<std::string> expected = {
        "Presets", "  (None) (off)", "  -", "  MIDI Program Change", "    Disabled [x]", "    All Channels",
    };
    ASSERT_GE(globalSkin.size(), expected.size());
    // The start and the part from "Preset Skin" on are compared; the rest of the channel list
    // between them is not.
    EXPECT_EQ(std::vector<std::string>(globalSkin.begin(), globalSkin.begin() + 6), expected);
    auto from = std::find(globalSkin.begin(), globalSkin.end(), "Preset Skin");
    ASSERT_NE(from, globalSkin.end());
    // The upper group lists the skins folder of the factory and the lower one that of the user.
    // While the global skin is in use, its entry is checked and greyed, and there is no own skin
    // to save as the global one.
    EXPECT_EQ(std::vector<std::string>(from, globalSkin.end()), (std::vector<std::string>{"Preset Skin",
                                                                                          "  factory",
                                                                                          "  global",
                                                                                          "  -",
                                                                                          "  Dark",
                                                                                          "  own",
                                                                                          "  -",
                                                                                          "  Use Global Skin [x] (off)",
                                                                                          "  Load...",
                                                                                          "  -",
                                                                                          "  Save As Global Skin (off)",
                                                                                          "-",
                                                                                          "Undo (off)",
                                                                                          "Redo (off)",
                                                                                          "-",
                                                                                          "Preset Settings...",
                                                                                          "Global Settings...",
                                                                                          "-",
                                                                                          "Check for Updates",
                                                                                          "Get More Skins",
                                                                                          "-",
                                                                                          "About"}));

    editor->ChoosePresetSkin(ownSkin.c_str());
    const std::vector<std::string> ownSkinMenu = TrackedMenu([this] { Run(CAudioPluginSkinGUI::OpenMenuAction); });
    // The search compares whole lines. Finding the entry without "[x]" or "(off)" means that it is
    // now unchecked and can be chosen.
    EXPECT_NE(std::find(ownSkinMenu.begin(), ownSkinMenu.end(), "  Use Global Skin"), ownSkinMenu.end());
    EXPECT_NE(std::find(ownSkinMenu.begin(), ownSkinMenu.end(), "  Save As Global Skin"), ownSkinMenu.end());
}

// A preset that counts its selections.
class CNamedPreset : public Audio::Plugin::IPreset
{
public:
    explicit CNamedPreset(std::string name) : name(std::move(name)) {}
    const char* GetName() const override { return name.c_str(); }
    void Load() override { ++loads; }
    std::string name;
    int loads = 0;
};

// Factory presets in a folder tree of its own.
class CFactoryPresets : public EditorTest::CPresetsDouble
{
public:
    Audio::Plugin::IPresets& GetFactoryPresets() override { return list; }
    const Audio::Plugin::IPresetFolder& GetFactoryFolder() override { return folder; }

    // Comes before the list, which is initialized with a reference to it. Presets added later are
    // therefore seen by the list as well.
    std::vector<CNamedPreset> presets;
    class CList : public Audio::Plugin::IPresets
    {
    public:
        explicit CList(std::vector<CNamedPreset>& presets) : presets(presets) {}
        int32_t GetCount() const override { return static_cast<int32_t>(presets.size()); }
        // There is no range check, so a caller has to compare the index with GetCount first. The
        // test relies on this with a folder entry that lies past the end.
        const Audio::Plugin::IPreset* GetItem(int32_t index) const override { return &presets[index]; }
        Audio::Plugin::IPreset* GetItem(int32_t index) override { return &presets[index]; }

    private:
        std::vector<CNamedPreset>& presets;
    };
    CList list{presets};
    // Holds indexes into the presets, not the presets themselves, so it has to be filled
    // separately and can name one that does not exist.
    Audio::Plugin::CPresetFolder folder{"Factory"};
};

TEST_F(EditorCommandsTest, PresetsAreNumberedForProgramChangesAndSelectable)
{
    CFactoryPresets factory;
    // Two more than the 128 programs that a MIDI program change can address, so the last two
    // presets fall outside the numbering.
    for (int i = 0; i < 130; ++i)
        factory.presets.emplace_back("P" + std::to_string(i));
    for (int32_t i = 0; i < 130; ++i)
        factory.folder.AddItem(i);
    factory.folder.AddItem(500); // a stale index names no preset
    connections.presetsManager = &factory;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));

    struct Case
    {
        int32_t channel;
        std::vector<std::string> head; // the first lines
        std::string last;              // the last preset
        std::string checkedChannel;
    };
    // With channel -1, program changes are off and the names stand alone. With a channel, the
    // folder gets a number and its presets are numbered from 000/000 to 000/127, while P128 and
    // P129 have no program and keep their plain names.
    const std::vector<Case> cases = {
        {-1, {"Factory", "  P0", "  P1"}, "  P129", "  Disabled [x]"},
        {5, {"000 - Factory", "  000/000 - P0", "  000/001 - P1"}, "  P129", "  Channel 5 [x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Neither connecting nor opening again is needed: the menu is built anew for each command
        // and reads the channel then.
        settings->SetProgramChangeChannel(c.channel);
        const std::vector<std::string> lines = TrackedMenu([this] { Run(CAudioPluginSkinGUI::PresetsAction); });
        ASSERT_GT(lines.size(), 132u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), c.head);
        EXPECT_EQ(lines[128], c.channel >= 0 ? "  000/127 - P127" : "  P127");
        EXPECT_EQ(lines[130], c.last);
        // The separator follows directly after P129, which shows that the stale index 500 produced
        // no entry.
        EXPECT_EQ(lines[131], "-");
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.checkedChannel), lines.end());
    }

    // Choosing an entry selects that preset and marks the preset as loaded.
    editor->SetChanged(true);
    User::Testing::SetPopupMenuScript([](const User::Testing::PopupMenuCall& call) {
        User::Testing::MenuChoice choice;
        // The text carries a number because the last row left the channel at 5. If the entry were
        // not found, the choice would stay empty and the menu would be dismissed, and the count of
        // loads below would be 0.
        User::Testing::FindMenuItem(call.menu, "000/002 - P2", choice);
        return choice;
    });
    Run(CAudioPluginSkinGUI::PresetsAction);
    User::Testing::ResetMenus();
    EXPECT_EQ(factory.presets[2].loads, 1);
    EXPECT_FALSE(editor->IsChanged());
    editor.reset(); // before the presets it shows
}

} // namespace
