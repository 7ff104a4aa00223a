/*
 * Drives the plug-in editor through its public calls, with test doubles for presets, history and
 * the idle command, and checks windows, events and saved state. The fixture builds two skins of
 * different size and an editor that is connected but not open; most tests then open it under a
 * top-level window. Much of the editor's work is queued for the window thread or done on a timer,
 * so tests look at the state before and after pumping messages or advancing the clock. Calls from
 * a host's thread are imitated by a short-lived second thread. A derived fixture adds a skin with
 * persistent values to test saving and loading across threads.
 */
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "EditorDoubles.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/CountingNotify.h"
#include "Support/TestPaths.h"
#include "Support/PngImage.h"

namespace {

using namespace Pellit;
using Pellit::Audio::Plugin::CAudioPluginSkinGUI;

// The two skins differ in size, so a test can tell from 120 x 80 or 200 x 50 which one is loaded.
constexpr const char* kBlueSkin = R"(<SKIN width="120" height="80" background_color="#336699"></SKIN>)";
constexpr const char* kWideSkin = R"(<SKIN width="200" height="50" background_color="#CC8800"></SKIN>)";

using CImage = ZMTest::CPngImage;
using ZMTest::ReadPng;

class AudioPluginSkinGUITest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        // The windows, skin files and paths have to exist before MakeEditor, which hands them to
        // the editor.
        GUIFixture::SetUp();
        top = Top(100, 100, 400, 300);
        otherTop = Top(550, 100, 400, 300);
        folder = ZMTest::MakePrivateFolder("editor");
        std::filesystem::create_directories(folder / "Skins");
        std::filesystem::create_directories(folder / "UserSkins");
        std::filesystem::create_directories(folder / "Presets");
        blueSkin = WriteSkin(kBlueSkin, "Skins/blue.xml");
        wideSkin = WriteSkin(kWideSkin, "UserSkins/wide.xml");
        paths.SetPath(Paths::FactorySkinsFolder, (folder / "Skins").string().c_str());
        paths.SetPath(Paths::UserSkinsFolder, (folder / "UserSkins").string().c_str());
        paths.SetPath(Paths::FactoryPresetsFolder, (folder / "Presets").string().c_str());
        // The connections hold plain pointers to members of this fixture. A test that changes a
        // field passes the struct to SetConnections again so that the editor takes notice.
        connections.presetsManager = &presets;
        connections.undoHistory = &history;
        connections.idleCommand = &idle;
        connections.dataPath = &paths;
        connections.settings.saveState = true;
        MakeEditor();
    }

    void TearDown() override
    {
        // The editor goes first, while its windows, skin files and connected objects still exist.
        editor.reset();
        std::error_code ignored;
        // The overload with an error code does not throw for a file system error, so the base
        // class is still torn down.
        std::filesystem::remove_all(folder, ignored);
        GUIFixture::TearDown();
    }

    void MakeEditor()
    {
        editor = std::make_unique<CAudioPluginSkinGUI>();
        editor->GetSkinWidget().SetShowReport(false);
        // The listeners are added before the first Open, so the load it causes is counted too.
        editor->GetSkinWidget().GetLoadedEvents().AddNotify(&loadedEvents);
        editor->GetSizeEvents().AddNotify(&sizeEvents);
        editor->SetConnections(&connections);
        editor->SetSkinFile(blueSkin.c_str());
        // Giving the preset its skin marked it changed and stored it; the tests start from a loaded preset.
        editor->SetChanged(false);
        // Giving the skin file stored a step, and tests that count stores expect to start from 0.
        history.stores = 0;
    }

    // Writes the text under the test folder, replacing a file of that name, and returns the full
    // path. A folder in the name must exist already, since the stream creates none.
    std::string WriteSkin(const std::string& text, const char* name)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // This is the size the editor reports, while WindowSize asks the window system. Tests compare
    // both to see that they agree, or that the window follows later.
    Core::C2DSize EditorSize()
    {
        Core::C2DSize size;
        return editor->GetSize(size);
    }

    Core::C2DSize WindowSize(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return Core::C2DSize(r.right - r.left, r.bottom - r.top);
    }

    // Returns the model of the skin widget itself, so what a test sets through it is live editor
    // state.
    AppEngine::ISkinModel& Model() { return editor->GetSkinWidget().GetSkinUI().GetModel(); }

    // Runs the call on a thread of its own, as a frame that loads the state off the GUI thread.
    template <class F>
    static void OnOtherThread(F call)
    {
        std::thread other(call);
        // The join means that the call has returned, but not that queued work has run: this thread
        // was blocked and handled no messages. Tests rely on that to look at the state in between.
        other.join();
    }

    using Paths = Audio::Plugin::CAudioPluginFilePathsBase;

    HWND top = nullptr;
    HWND otherTop = nullptr;
    std::filesystem::path folder;
    std::string blueSkin;
    std::string wideSkin;
    EditorTest::CPresetsDouble presets;
    EditorTest::CHistoryDouble history;
    EditorTest::CCountingCommand idle;
    Audio::Plugin::CAudioPluginDummyFilePaths paths;
    Audio::Plugin::CGUIConnections connections;
    ZMTest::CCountingNotify loadedEvents;
    ZMTest::CCountingNotify sizeEvents;
    // Declared last, so it is destroyed before the members it points to, should TearDown not have
    // run.
    std::unique_ptr<CAudioPluginSkinGUI> editor;
};

TEST_F(AudioPluginSkinGUITest, OpenWithoutParentCreatesNothing)
{
    // Neither refusal may leave a window behind or report a load, and the editor must still answer
    // calls for its name and opacity.
    EXPECT_FALSE(editor->Open(nullptr));
    // A handle that is no window, as a confused host might pass.
    EXPECT_FALSE(editor->Open(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7654321))));
    EXPECT_EQ(editor->GetWindowHandle(), nullptr);
    EXPECT_EQ(loadedEvents.Take(), 0);
    EXPECT_STREQ(editor->GetName(), "");
    EXPECT_DOUBLE_EQ(editor->GetOpacity(), 1.0);
}

TEST_F(AudioPluginSkinGUITest, OpenShowsTheSkinInOneHiddenChildOfTheParent)
{
    ASSERT_TRUE(editor->Open(top));

    HWND window = editor->GetWindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), top);
    // Three windows are nested here: the host's parent, the editor's own window, and the skin
    // widget inside it.
    EXPECT_EQ(GetParent(editor->GetSkinWidget().GetHandle()), window);
    EXPECT_EQ(loadedEvents.Take(), 1);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(EditorSize(), Core::C2DSize(120, 80));
    EXPECT_EQ(WindowSize(window), Core::C2DSize(120, 80));
    EXPECT_FALSE(IsWindowVisible(window)); // until the host shows it
    EXPECT_EQ(history.updates, 1);         // undo returns to a state with this skin

    editor->SetVisible(true);
    User::Testing::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(window));
    // The arguments are edges and not a size: 105 - 5 gives a width of 100, and 56 - 6 a height of
    // 50.
    editor->SetBounds(5, 6, 105, 56);
    EXPECT_EQ(WindowSize(window), Core::C2DSize(100, 50));
    EXPECT_EQ(EditorSize(), Core::C2DSize(100, 50));
}

TEST_F(AudioPluginSkinGUITest, BoundsFromAHostAreKeptToWindowCoordinates)
{
    ASSERT_TRUE(editor->Open(top));
    struct Case
    {
        int32_t left, top, right, bottom;
        Core::C2DSize size;
    };
    // Right and bottom edges that lie before left and top give size 0, not a negative one. In the
    // last case the width is 3 - (-2) = 5, while the height from INT32_MIN to INT32_MAX does not
    // fit into 32 bits and must end at 32767.
    const Case cases[] = {
        {10, 10, 0, 0, {0, 0}},
        {5, 5, 45, 25, {40, 20}},
        {-2, INT32_MIN, 3, INT32_MAX, {5, 32767}},
    };
    for (const Case& c : cases) {
        editor->SetBounds(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(EditorSize(), c.size) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

TEST_F(AudioPluginSkinGUITest, OpeningAgainMovesTheWindowWithoutReloading)
{
    ASSERT_TRUE(editor->Open(top));
    HWND window = editor->GetWindowHandle();
    // Take returns the count and sets it back to 0, so the load of the first opening is not
    // counted below.
    loadedEvents.Take();

    ASSERT_TRUE(editor->Open(otherTop));

    // The same handle under a new parent shows that the window was moved and not made again.
    EXPECT_EQ(editor->GetWindowHandle(), window);
    EXPECT_EQ(GetParent(window), otherTop);
    EXPECT_EQ(loadedEvents.Take(), 0);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
}

TEST_F(AudioPluginSkinGUITest, CloseOrDetachEndsTheWindowAndTheNextOpenLoadsAgain)
{
    struct Case
    {
        const char* name;
        void (*end)(CAudioPluginSkinGUI&, const Audio::Plugin::CGUIConnections&);
    };
    // Both ways must have the same effect. Detaching connects again at once, because the next step
    // opens the editor with its connections in place.
    const Case cases[] = {
        {"close", [](CAudioPluginSkinGUI& e, const Audio::Plugin::CGUIConnections&) { e.Close(); }},
        {"detach",
         [](CAudioPluginSkinGUI& e, const Audio::Plugin::CGUIConnections& c) {
             e.SetConnections(nullptr);
             e.SetConnections(&c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left the wide skin chosen, so the small one is set again and the size
        // check below can show a change.
        editor->SetSkinFile(blueSkin.c_str());
        ASSERT_TRUE(editor->Open(top));
        loadedEvents.Take();

        c.end(*editor, connections);
        EXPECT_EQ(editor->GetWindowHandle(), nullptr);
        EXPECT_EQ(editor->GetSkinWidget().GetHandle(), nullptr);
        EXPECT_EQ(loadedEvents.Take(), 1); // torn down

        editor->SetSkinFile(wideSkin.c_str());
        ASSERT_TRUE(editor->Open(top));
        // One event, not two: the old skin was already torn down and counted above, so this is the
        // load alone.
        EXPECT_EQ(loadedEvents.Take(), 1);
        EXPECT_EQ(EditorSize(), Core::C2DSize(200, 50));
        editor->Close();
    }
}

TEST_F(AudioPluginSkinGUITest, ASkinThatCannotBeLoadedStillOpensAnEmptyEditor)
{
    // The first name is never written to disk and the second file has an element that is not
    // closed. A host still gets its window in both cases; just the skin widget inside has none.
    for (const char* file : {"missing.xml", "broken.xml"}) {
        SCOPED_TRACE(file);
        WriteSkin("<SKIN><UNCLOSED></SKIN>", "broken.xml");
        editor->SetSkinFile((folder / file).string().c_str());
        EXPECT_TRUE(editor->Open(top));
        EXPECT_NE(editor->GetWindowHandle(), nullptr);
        EXPECT_FALSE(editor->GetSkinWidget().IsLoaded());
        EXPECT_EQ(editor->GetSkinWidget().GetHandle(), nullptr);
        editor->Close();
    }
}

TEST_F(AudioPluginSkinGUITest, StateLoadOnTheWindowThreadOrClosedSuspendsAtOnce)
{
    // The closed case runs first, as nothing in the loop closes the editor again.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open) {
            ASSERT_TRUE(editor->Open(top));
        }
        editor->BeginStateLoad();
        // No messages are pumped between the call and the check, so the model must have been
        // switched within the call.
        EXPECT_FALSE(Model().IsEnabled());
        editor->EndStateLoad();
        EXPECT_TRUE(Model().IsEnabled());
        // The frame's names for the same bracketing.
        editor->BeginStateRestore();
        EXPECT_FALSE(Model().IsEnabled());
        editor->EndStateRestore();
        EXPECT_TRUE(Model().IsEnabled());
    }
}

TEST_F(AudioPluginSkinGUITest, StateLoadFromAnotherThreadIsMovedToTheWindowThread)
{
    ASSERT_TRUE(editor->Open(top));

    OnOtherThread([&] { editor->BeginStateLoad(); });
    // The request is still waiting in the window thread's queue, so the model keeps its state
    // until messages are pumped. The same holds for the end of the load below.
    EXPECT_TRUE(Model().IsEnabled());
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(Model().IsEnabled());

    OnOtherThread([&] { editor->EndStateLoad(); });
    EXPECT_FALSE(Model().IsEnabled());
    User::Testing::PumpUntilIdle();
    EXPECT_TRUE(Model().IsEnabled());
}

TEST_F(AudioPluginSkinGUITest, SkinStateNamesTheSkinFileWithItsFolderMarker)
{
    struct Case
    {
        std::string skin;
        const char* stored;
    };
    // A skin in a known folder is stored as a marker, two slashes and the file name. The state
    // therefore does not depend on where the folder lies on a machine.
    const Case cases[] = {
        {blueSkin, "%FACTORY_SKINS_PATH%//blue.xml"},
        {wideSkin, "%USER_SKINS_PATH%//wide.xml"},
    };
    ASSERT_TRUE(editor->Open(top));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Serialization::CMemDataObject state;
        state.WriteInt32("version", 1);
        state.WriteBool("useDefault", false);
        state.WriteString("skinFile", c.stored);
        ASSERT_TRUE(editor->DeSerialize(state));
        // Both paths are brought to the same form first, so a difference in notation does not
        // count as a different file.
        EXPECT_EQ(ZMTest::SystemPath(editor->GetSkinFile()), ZMTest::SystemPath(c.skin));

        Serialization::CMemDataObject written;
        ASSERT_TRUE(editor->Serialize(written));
        int32_t version = 0;
        // The value starts as the opposite of what is expected, so a read that leaves it untouched
        // cannot pass.
        bool useDefault = true;
        char* file = nullptr;
        EXPECT_TRUE(written.ReadInt32("version", &version));
        EXPECT_EQ(version, 1);
        EXPECT_TRUE(written.ReadBool("useDefault", &useDefault));
        EXPECT_FALSE(useDefault);
        ASSERT_TRUE(written.ReadString("skinFile", &file));
        EXPECT_STREQ(file, c.stored);
        // The string from ReadString belongs to the caller and has to be released.
        Serialization::ReleaseString(file);
        EXPECT_TRUE(written.HasKey("changedSincePresetLoaded"));
        EXPECT_TRUE(written.HasKey("skin"));
    }
}

TEST_F(AudioPluginSkinGUITest, ReadingASkinStateReloadsOnlyWhenTheChoiceChanged)
{
    Audio::Plugin::CAudioPluginDefaultSettings defaults(&paths, folder.string().c_str());
    // The global skin is the small one, so going back to it shows as a change from 200 x 50 to 120
    // x 80.
    defaults.SetSkinFile(blueSkin.c_str());
    connections.defaultSettings = &defaults;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));

    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> texts;
        std::vector<std::pair<const char*, bool>> flags;
        int32_t version;
        const char* skin; // null: the global skin
        bool changed;
    };
    // The order matters, since each case starts from the skin the one before left: small, wide,
    // then small again for the rest. The third case still names the wide skin, but useDefault wins
    // over the file. The last two differ in the version, which decides whether the stored changed
    // flag is read.
    const Case cases[] = {
        {"an empty state keeps the choice", {}, {}, -1, nullptr, false},
        {"an own skin", {{"skinFile", "%USER_SKINS_PATH%//wide.xml"}}, {{"useDefault", false}}, 1, "wide", false},
        {"back to the global skin",
         {{"skinFile", "%USER_SKINS_PATH%//wide.xml"}},
         {{"useDefault", true}},
         1,
         nullptr,
         false},
        {"the changed flag", {}, {{"useDefault", true}, {"changedSincePresetLoaded", true}}, 1, nullptr, true},
        {"a state before version 1 has no changed flag",
         {},
         {{"useDefault", true}, {"changedSincePresetLoaded", true}},
         0,
         nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->SetChanged(false);
        const Core::C2DSize before = EditorSize();
        Serialization::CMemDataObject state;
        // A version of -1 stands for a state without that key; version 0 is written as a real
        // value.
        if (c.version >= 0)
            state.WriteInt32("version", c.version);
        for (const auto& [key, text] : c.texts)
            state.WriteString(key, text);
        for (const auto& [key, flag] : c.flags)
            state.WriteBool(key, flag);
        loadedEvents.Take();

        ASSERT_TRUE(editor->DeSerialize(state));

        const std::string expected = c.skin == nullptr ? blueSkin : wideSkin;
        EXPECT_EQ(ZMTest::SystemPath(editor->GetSkinFile()), ZMTest::SystemPath(expected));
        EXPECT_EQ(EditorSize(), c.skin == nullptr ? Core::C2DSize(120, 80) : Core::C2DSize(200, 50));
        // The skins differ in size, so an equal size means the choice stayed and nothing may be
        // reloaded. A change gives two events, one for tearing down the old skin and one for
        // loading the new one.
        EXPECT_EQ(loadedEvents.Take(), EditorSize() == before ? 0 : 2);
        EXPECT_EQ(editor->IsChanged(), c.changed);
    }
}

TEST_F(AudioPluginSkinGUITest, StateFromAnotherThreadIsAppliedLaterOnTheWindowThread)
{
    ASSERT_TRUE(editor->Open(top));
    loadedEvents.Take();
    Serialization::CMemDataObject state;
    state.WriteInt32("version", 1);
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "%USER_SKINS_PATH%//wide.xml");
    state.WriteBool("changedSincePresetLoaded", true);

    bool result = false;
    OnOtherThread([&] { result = editor->DeSerialize(state); });

    // The caller is told of success before anything is applied, so the result does not say that
    // the new skin is on screen.
    EXPECT_TRUE(result);
    EXPECT_EQ(EditorSize(), Core::C2DSize(120, 80)); // still the old skin
    EXPECT_EQ(loadedEvents.Take(), 0);
    EXPECT_FALSE(editor->IsChanged()); // its listeners live on the window thread
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(EditorSize(), Core::C2DSize(200, 50));
    EXPECT_EQ(loadedEvents.Take(), 2); // the old one torn down, the new one loaded
    EXPECT_TRUE(editor->IsChanged());
}

TEST_F(AudioPluginSkinGUITest, StateWhileClosedIsAppliedAtOnceAndLoadedByTheNextOpen)
{
    Serialization::CMemDataObject state;
    state.WriteInt32("version", 1);
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "%USER_SKINS_PATH%//wide.xml");
    // With no window open there is nothing to wait for: the skin file is checked right after the
    // call without pumping messages.
    OnOtherThread([&] { EXPECT_TRUE(editor->DeSerialize(state)); });
    EXPECT_EQ(ZMTest::SystemPath(editor->GetSkinFile()), ZMTest::SystemPath(wideSkin));

    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(EditorSize(), Core::C2DSize(200, 50));
}

TEST_F(AudioPluginSkinGUITest, TheGUIRefreshRunsEvery100MillisecondsWhileConnected)
{
    ASSERT_TRUE(editor->Open(top));
    // The clock is advanced by the test, so the limit can be checked exactly: nothing at 99 ms,
    // one run at 100. Two further periods then bring the count to 3.
    User::Testing::AdvanceAndPump(99);
    EXPECT_EQ(idle.runs, 0);
    User::Testing::AdvanceAndPump(1);
    EXPECT_EQ(idle.runs, 1);
    User::Testing::AdvanceAndPump(100);
    User::Testing::AdvanceAndPump(100);
    EXPECT_EQ(idle.runs, 3);

    connections.idleCommand = nullptr;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));
    // Three more periods without a command must leave the count at 3.
    for (int tick = 0; tick < 3; ++tick)
        User::Testing::AdvanceAndPump(100);
    EXPECT_EQ(idle.runs, 3);
}

TEST_F(AudioPluginSkinGUITest, TheCurrentPresetIsFollowedOnTheNextPresetTick)
{
    ASSERT_TRUE(editor->Open(top));
    ZMTest::CCountingNotify nameEvents;
    editor->GetPresetNameEvents().AddNotify(&nameEvents);
    DataModel::Objects::IAction& save = editor->GetAction(CAudioPluginSkinGUI::SaveAction);
    const std::string userPreset = (folder / "User" / "warm.preset").string();
    const std::string factoryPreset = (folder / "Presets" / "bright.preset").string();

    // Selecting a preset in the double does not tell the editor. The editor finds out when its 50
    // ms timer asks, so the name is still empty on the next line.
    presets.Select("Warm", userPreset.c_str());
    EXPECT_STREQ(editor->GetCurrentPresetName(), "");
    User::Testing::AdvanceAndPump(50);
    EXPECT_STREQ(editor->GetCurrentPresetName(), "Warm");
    EXPECT_EQ(nameEvents.Take(), 1);
    EXPECT_STREQ(editor->GetCurrentUserPresetPath(), userPreset.c_str());
    EXPECT_TRUE(save.IsEnabled());

    // A factory preset is never saved over.
    presets.Select("Bright", factoryPreset.c_str());
    User::Testing::AdvanceAndPump(50);
    EXPECT_STREQ(editor->GetCurrentPresetName(), "Bright");
    EXPECT_STREQ(editor->GetCurrentUserPresetPath(), "");
    EXPECT_FALSE(save.IsEnabled());

    // The same name again notifies nothing.
    presets.Select("Bright", factoryPreset.c_str());
    User::Testing::AdvanceAndPump(50);
    // The one event is the change from "Warm" to "Bright"; selecting "Bright" a second time adds
    // none.
    EXPECT_EQ(nameEvents.Take(), 1);
    // The listener is a local object and has to be removed before it goes out of scope. The other
    // tests with local listeners do the same.
    editor->GetPresetNameEvents().RemoveNotify(&nameEvents);
}

TEST_F(AudioPluginSkinGUITest, PresetSavingFollowsTheSaveStateSetting)
{
    const std::string userPreset = (folder / "User" / "warm.preset").string();
    // Save is also disabled for a factory preset, so a user preset is chosen to leave the setting
    // as the one reason.
    presets.Select("Warm", userPreset.c_str());
    for (bool saveState : {true, false}) {
        SCOPED_TRACE(saveState);
        connections.settings.saveState = saveState;
        // No timer is advanced here, so the actions have to follow the setting from this call
        // alone.
        editor->SetConnections(&connections);
        for (auto index : {CAudioPluginSkinGUI::SaveAction, CAudioPluginSkinGUI::SaveAsAction,
                           CAudioPluginSkinGUI::SaveAsUserDefaultAction})
            EXPECT_EQ(editor->GetAction(index).IsEnabled(), saveState) << index;
        // Clearing the user default writes no preset state and stays available with either value.
        EXPECT_TRUE(editor->GetAction(CAudioPluginSkinGUI::ClearUserDefaultAction).IsEnabled());
    }
}

TEST_F(AudioPluginSkinGUITest, TheEditorCommandsCarryTheirLabels)
{
    // The array is indexed by ActionIndex, so its order must match that enumeration. An action
    // added without a label here leaves a null entry at the end, which fails the comparison.
    const char* labels[CAudioPluginSkinGUI::ActionCount] = {"",
                                                            "Presets",
                                                            "Load...",
                                                            "Next Preset",
                                                            "Previous Preset",
                                                            "About",
                                                            "Save",
                                                            "Save As...",
                                                            "Save As User Default",
                                                            "Clear User Default",
                                                            "User Manual",
                                                            "Check for Updates",
                                                            "",
                                                            "Legal Information",
                                                            "Copy",
                                                            "Paste"};
    for (int32_t i = 0; i < CAudioPluginSkinGUI::ActionCount; ++i) {
        const char* name = editor->GetAction(static_cast<CAudioPluginSkinGUI::ActionIndex>(i)).GetInfo().GetName();
        // An action without a name and one with an empty name count as the same.
        EXPECT_STREQ(name != nullptr ? name : "", labels[i]) << i;
    }
    ASSERT_NE(editor->GetUndoAction(), nullptr);
    EXPECT_STREQ(editor->GetUndoAction()->GetInfo().GetName(), "Undo");
    EXPECT_STREQ(editor->GetRedoAction()->GetInfo().GetName(), "Redo");
}

TEST_F(AudioPluginSkinGUITest, WindowCommandsRunOnTheWindowThreadAfterTheCallReturns)
{
    ASSERT_TRUE(editor->Open(top));
    // Execute just queues these commands. A host or skin that triggers one gets control back
    // before the preset changes.
    editor->GetAction(CAudioPluginSkinGUI::NextPresetAction).Execute();
    editor->GetAction(CAudioPluginSkinGUI::PreviousPresetAction).Execute();
    EXPECT_EQ(presets.next, 0);
    EXPECT_EQ(presets.previous, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(presets.next, 1);
    EXPECT_EQ(presets.previous, 1);

    // The immediate ones run at once.
    editor->GetAction(CAudioPluginSkinGUI::ClearUserDefaultAction).Execute();
    EXPECT_EQ(presets.defaultDeletes, 1);
}

TEST_F(AudioPluginSkinGUITest, UndoAndRedoFollowTheHistory)
{
    ASSERT_TRUE(editor->Open(top));
    DataModel::Objects::IAction* undo = editor->GetUndoAction();
    ASSERT_NE(undo, nullptr);
    ZMTest::CCountingNotify undoState;
    undo->GetEventProvider().AddNotify(&undoState);

    EXPECT_FALSE(undo->IsEnabled());
    history.canUndo = true;
    // Changing the double's flag alone does nothing visible; the editor reads it again when the
    // history sends its event.
    history.undoEvents.Notify();
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_EQ(undoState.Take(), 1);

    // Undo is queued as well, so the history is called when the messages are pumped and not from
    // within Execute.
    undo->Execute();
    EXPECT_EQ(history.undos, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(history.undos, 1);
    undo->GetEventProvider().RemoveNotify(&undoState);

    // The skin's own edits are stored in the same history.
    EXPECT_EQ(editor->GetSkinWidget().GetHistory(), &history);

    // Without a history there is neither.
    connections.undoHistory = nullptr;
    editor->SetConnections(&connections);
    EXPECT_EQ(editor->GetUndoAction(), nullptr);
    EXPECT_EQ(editor->GetRedoAction(), nullptr);
    EXPECT_EQ(editor->GetSkinWidget().GetHistory(), nullptr);
}

TEST_F(AudioPluginSkinGUITest, StoringInTheHistoryWaitsForTheWindowThreadAndSkipsRestores)
{
    // This request is dropped and not kept for later: after opening and one more request, the
    // count below is 1 and not 2.
    editor->RequestStoreState(); // not open: nothing
    ASSERT_TRUE(editor->Open(top));
    OnOtherThread([&] { editor->RequestStoreState(); });
    EXPECT_EQ(history.stores, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(history.stores, 1);

    // While the history restores a state, a store would record the undo itself as a new step, so
    // the request must have no effect.
    history.restoring = true;
    editor->RequestStoreState();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(history.stores, 1);
}

TEST_F(AudioPluginSkinGUITest, SavingClearsTheChangedFlagOnlyWhenItWorked)
{
    ZMTest::CCountingNotify changedEvents;
    editor->GetChangedEvents().AddNotify(&changedEvents);
    // The failing save comes first. It leaves the flag set, so SetChanged(true) in the second
    // round changes nothing and sends no event.
    for (bool works : {false, true}) {
        SCOPED_TRACE(works);
        presets.saveResult = works;
        editor->SetChanged(true);
        editor->GetAction(CAudioPluginSkinGUI::SaveAsUserDefaultAction).Execute();
        EXPECT_EQ(editor->IsChanged(), !works);
    }
    EXPECT_EQ(presets.defaultSaves, 2);
    EXPECT_EQ(changedEvents.Take(), 2); // set once, cleared once
    // The flag is already clear after the save that worked, so setting it to false again must be
    // silent.
    editor->SetChanged(false);
    EXPECT_EQ(changedEvents.Take(), 0);
    editor->GetChangedEvents().RemoveNotify(&changedEvents);
}

TEST_F(AudioPluginSkinGUITest, TheWindowFollowsTheSkinSizeOnTheWindowThread)
{
    ASSERT_TRUE(editor->Open(top));
    sizeEvents.Take();
    // The skin sizes itself here, as its own content would. The window keeps 120 x 80 until
    // messages are pumped and then takes the last size, without passing through 150 x 90.
    editor->GetSkinWidget().SetSize(Core::C2DSize(150, 90));
    editor->GetSkinWidget().SetSize(Core::C2DSize(160, 95));
    EXPECT_EQ(WindowSize(editor->GetWindowHandle()), Core::C2DSize(120, 80));
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(WindowSize(editor->GetWindowHandle()), Core::C2DSize(160, 95));
    EXPECT_EQ(sizeEvents.Take(), 1); // both changes in one resize
}

TEST_F(AudioPluginSkinGUITest, SkinDefinesOfTheEditorReachEveryLoad)
{
    editor->SetSkinFile(WriteSkin(R"(<SKIN width="$EDITOR_WIDTH$" height="40"></SKIN>)", "defined.xml").c_str());
    // The value is set after the skin file was chosen but before it is loaded. Substitution
    // happens during the load, so $EDITOR_WIDTH$ becomes 90 in time.
    editor->SetSkinDefine("EDITOR_WIDTH", "90");
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(EditorSize(), Core::C2DSize(90, 40));
}

TEST_F(AudioPluginSkinGUITest, TheSkinScriptsGetTheUserDataFolderInTheSystemsForm)
{
    // The path goes in with the system's notation and a backslash at the end, and scripts must get
    // the native folder with a forward slash instead.
    const std::string user = ZMTest::SystemPath(folder / "User") + "\\";
    paths.SetPath(Paths::UserDataFolder, user.c_str());
    ASSERT_TRUE(editor->Open(top));
    EXPECT_EQ(std::string(Model().GetUserDataFolder()), (folder / "User").string() + "/");
}

// Counts the actions it is asked for; makes none.
class CCountingActionFactory : public AppEngine::ICustomActionFactory
{
public:
    // Keeps a reference to the test's counter, which must still exist whenever Create is called.
    explicit CCountingActionFactory(int& requests) : requests(requests) {}
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return log; }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes&) const override
    {
        // A const method may do this, because the counter is outside the object and reached
        // through the reference.
        ++requests;
        return nullptr;
    }

private:
    int& requests;
};

TEST_F(AudioPluginSkinGUITest, EditsInTheSkinMarkThePluginModifiedAndGesturesThePresetChanged)
{
    editor->SetSkinFile(WriteSkin(R"(<SKIN width="30" height="30">)"
                                  R"(<PARAM id="p" min="0" max="1" default="0.25" persistent="true"/></SKIN>)",
                                  "edits.xml")
                            .c_str());
    ASSERT_TRUE(editor->Open(top));
    editor->SetChanged(false);
    // The lookup gives null when the skin did not define "p", so the test stops before using it.
    auto* p = Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(Model().GetObjects().Find("p"));
    ASSERT_NE(p, nullptr);
    ZMTest::CCountingNotify modified;
    editor->GetModifiedEvents().AddNotify(&modified);
    AppEngine::CGUISkinData& data = editor->GetSkinWidget().GetSkinData();

    // A change outside an edit gesture (automation, a preset) modifies the plug-in, not the preset.
    p->SetValue(0.5);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(modified.Take(), 1);
    EXPECT_FALSE(editor->IsChanged());

    // A gesture that changes a persistent value changes the preset.
    data.Capture();
    p->SetValue(0.75);
    data.Release();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(modified.Take(), 1);
    EXPECT_TRUE(editor->IsChanged());
    editor->GetModifiedEvents().RemoveNotify(&modified);
}

TEST_F(AudioPluginSkinGUITest, AKnobDraggedInsideACollectionItemChangesThePresetAndStoresAnUndoStep)
{
    // A knob of three 20 x 20 frames, the item's own persistent parameter under it.
    std::vector<uint32_t> pixels(20 * 60, 0xFF808080u);
    HBITMAP strip = CreateBitmap(20, 60, 1, 32, pixels.data());
    ASSERT_TRUE(GdiSaveBitmapAsPng(strip, (folder / "knob.png").string().c_str(), FALSE));
    DeleteObject(strip);
    editor->SetSkinFile(WriteSkin(R"(<SKIN width="20" height="20"><COLLECTION id="bands" count="1">)"
                                  R"(<PARAM id="$item_id$.gain" min="0" max="1" default="0.5" persistent="true"/>)"
                                  R"(<IMAGE_PARAM_KNOB param_id="$item_id$.gain" images_count="3" image="knob.png")"
                                  R"( pixel_range="100"/></COLLECTION></SKIN>)",
                                  "items.xml")
                            .c_str());
    // A real history over the skin's state: the drag must become its one undo step.
    Serialization::CIncrementalHistoryManager steps(&editor->GetSkinWidget());
    connections.undoHistory = &steps;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));
    ShowWindow(editor->GetWindowHandle(), SW_SHOW);
    User::Testing::PumpUntilIdle();
    // Opening has already touched the flag and the history. Both are cleared and the present state
    // becomes the base, so whatever can be undone later comes from the drag.
    editor->SetChanged(false);
    steps.ClearHistory();
    steps.UpdateCurrentState();
    auto* gain =
        Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(Model().GetObjects().Find("bands[0].gain"));
    ASSERT_NE(gain, nullptr);

    HWND skin = editor->GetSkinWidget().GetHandle();
    // Messages sent directly skip the search for the window under the mouse, so the target is
    // chosen here: the skin's child window if it has one, otherwise the skin window.
    HWND content = GetWindow(skin, GW_CHILD) != nullptr ? GetWindow(skin, GW_CHILD) : skin;
    SendMessageA(content, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    SendMessageA(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The pointer moves up from y = 10 to y = -30, out of the 20 x 20 skin, and the knob must keep
    // following it while the button is down. That is 40 of the 100 pixels in pixel_range. The test
    // asks for a rise above 0.5 and not for an exact value.
    SendMessageA(content, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, -10));
    SendMessageA(content, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, -30));
    SendMessageA(content, WM_LBUTTONUP, 0, MAKELPARAM(10, -30));
    User::Testing::PumpUntilIdle();
    ASSERT_GT(gain->GetValue(), 0.5) << "no knob at the point";
    EXPECT_TRUE(editor->IsChanged());
    ASSERT_TRUE(steps.CanUndo());
    steps.Undo();
    User::Testing::PumpUntilIdle();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.5);
    // Two mouse moves took part in the drag, so an empty history after one Undo proves that they
    // were joined into one step.
    EXPECT_FALSE(steps.CanUndo());
    // The editor is closed and given the fixture's history again while the local one still exists.
    editor->Close();
    connections.undoHistory = &history;
    editor->SetConnections(&connections);
}

TEST_F(AudioPluginSkinGUITest, ActionTypesRegisteredBeforeOpeningReachTheSkin)
{
    int modelRequests = 0;
    int uiRequests = 0;
    // With true as the last argument the editor takes over the factory made here, so the test does
    // not delete it.
    editor->RegisterModelActionFactory("ModelProbe", new CCountingActionFactory(modelRequests), true);
    editor->RegisterUIActionFactory("UIProbe", new CCountingActionFactory(uiRequests), true);
    editor->RegisterModelActionFactory("", new CCountingActionFactory(modelRequests), true); // refused, freed
    // A null name with a null factory must be tolerated as well, with nothing to free.
    editor->RegisterModelActionFactory(nullptr, nullptr, false);
    editor->SetSkinFile(WriteSkin(R"(<SKIN width="30" height="20"><ACTION id="a" type="ModelProbe"/>)"
                                  R"(<ACTION id="b" type="UIProbe"/></SKIN>)",
                                  "actions.xml")
                            .c_str());
    editor->Open(top);
    // The factories return no action, so the counters are the only trace of the request. How often
    // a load asks is left open.
    EXPECT_GT(modelRequests, 0);
    EXPECT_GT(uiRequests, 0);
}

TEST_F(AudioPluginSkinGUITest, TheLastMIDIMessageReachesTheEditorOnItsTimer)
{
    // Without a MIDI controller there is no message object, so callers have to expect null.
    EXPECT_EQ(editor->GetMIDICCMessage(), nullptr);
    Audio::Plugin::CMIDIController midi(2, 1);
    connections.midiController = &midi;
    editor->SetConnections(&connections);
    ASSERT_TRUE(editor->Open(top));
    Audio::Plugin::IConstMIDICCMessage* message = editor->GetMIDICCMessage();
    ASSERT_NE(message, nullptr);
    ZMTest::CCountingNotify changes;
    message->GetChangedEvents().AddNotify(&changes);

    // The number is set away from the window thread, as a host's MIDI input might do. The listener
    // hears nothing until the editor's 50 ms timer carries the change over, so it need not be
    // ready for calls from other threads.
    OnOtherThread([&] { midi.GetLastCCMessage().SetNumber(74); });
    EXPECT_EQ(changes.Take(), 0);
    User::Testing::AdvanceAndPump(50);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(message->GetNumber(), 74);
    // The listener is removed while the message still exists, because disconnecting the controller
    // takes the message away.
    message->GetChangedEvents().RemoveNotify(&changes);

    connections.midiController = nullptr;
    editor->SetConnections(&connections);
    EXPECT_EQ(editor->GetMIDICCMessage(), nullptr);
}

TEST_F(AudioPluginSkinGUITest, EditingMIDISettingsGivesThePresetItsOwn)
{
    // True means that the preset uses the default MIDI settings. Editing turns the flag off,
    // separately for input and output, so changing one side leaves the other on its defaults.
    Audio::Plugin::CMTBoolValue inputDefault(true);
    Audio::Plugin::CMTBoolValue outputDefault(true);
    editor->UseOwnInputMIDISettings(); // without the flags: nothing to change
    connections.midiInputDefault = &inputDefault;
    connections.midiOutputDefault = &outputDefault;
    editor->SetConnections(&connections);

    editor->UseOwnInputMIDISettings();
    EXPECT_FALSE(inputDefault.GetValue());
    EXPECT_TRUE(outputDefault.GetValue());
    editor->UseOwnOutputMIDISettings();
    EXPECT_FALSE(outputDefault.GetValue());
}

TEST_F(AudioPluginSkinGUITest, TheOpenEditorLooksAsItsReference)
{
    editor->SetSkinFile(
        WriteSkin(R"(<SKIN width="140" height="70" background_color="#2A5C8F"></SKIN>)", "shown.xml").c_str());
    ASSERT_TRUE(editor->Open(top));
    editor->SetBounds(0, 0, 140, 70);
    editor->SetVisible(true);
    User::Testing::PumpUntilIdle();
    // Painting is completed here, so the picture is taken of a finished window.
    UpdateWindow(editor->GetWindowHandle());

    const std::string shot = (folder / "Editor.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(editor->GetWindowHandle(), shot.c_str()));
    const std::string reference = std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/Editor.png";
    // With the variable set to 1, the new picture replaces the reference before the comparison, so
    // such a run records the look and does not check it.
    if (const char* update = std::getenv("ZM_UPDATE_REFERENCE_IMAGES"); update && std::string(update) == "1") {
        std::filesystem::create_directories(ZM_PLUGINGUI_REFERENCE_DIR);
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    }
    CImage seen, expected;
    ASSERT_TRUE(ReadPng(shot, seen));
    ASSERT_TRUE(ReadPng(reference, expected)) << reference;
    EXPECT_EQ(seen.width, 140u);
    EXPECT_EQ(seen.height, 70u);
    // The sizes are compared separately, so a wrong size is reported as such and not just as
    // different pixels.
    EXPECT_EQ(seen.width, expected.width);
    EXPECT_EQ(seen.height, expected.height);
    EXPECT_TRUE(seen.rgb == expected.rgb) << "the editor differs from " << reference;
}

} // namespace

// Reads the "state" of a saved skin widget state.
class CStateChild : public virtual Serialization::IDeSerialize
{
public:
    // Holds a reference, so the model state must outlive this reader.
    explicit CStateChild(AppEngine::CModelState& state) : state(state) {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return stream.ReadObject("state", &state); }

private:
    AppEngine::CModelState& state;
};

// Adds a skin with one persistent number and one persistent string, so saved states carry values
// that can be followed through saving, loading and reopening.
class AudioPluginSkinGUIStateTest : public AudioPluginSkinGUITest
{
protected:
    void OpenStateSkin()
    {
        editor->SetSkinFile(WriteSkin(R"(<SKIN width="30" height="30">)"
                                      R"(<PARAM id="p" min="0" max="1" default="0.25" persistent="true"/>)"
                                      R"(<STRING id="s" default="" persistent="true"/></SKIN>)",
                                      "state.xml")
                                .c_str());
        // A failed ASSERT leaves this helper but not the test that called it, so tests check
        // Param() or Text() for null before use.
        ASSERT_TRUE(editor->Open(top));
        editor->SetChanged(false);
    }

    // Looks the parameter up anew on each call. A reload makes a new set of objects, so tests ask
    // again after opening and keep no pointer.
    DataModel::Objects::ICaptureParam* Param()
    {
        return Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(Model().GetObjects().Find("p"));
    }

    DataModel::Objects::ICaptureString* Text()
    {
        return Runtime::GetDynamicInterface<DataModel::Objects::ICaptureString>(Model().GetObjects().Find("s"));
    }

    // The value of "p" in a saved editor state, -1 when it has none.
    static double SavedParam(Serialization::CMemDataObject& saved)
    {
        // The values lie two levels down: the editor state has a child "skin", which has a child
        // "state" that the reader fills into this model state.
        AppEngine::CModelState state;
        CStateChild reader(state);
        if (!saved.ReadObject("skin", &reader))
            return -1;
        for (const AppEngine::CModelState::CParamEntry& entry : state.GetParams())
            if (entry.name == "p")
                return entry.value;
        // The parameter's range is 0 to 1, so -1 cannot be mistaken for a saved value.
        return -1;
    }
};

// The host loads a state on its own thread and the editor closes before the window thread applied it.
TEST_F(AudioPluginSkinGUIStateTest, AStateLoadedOffTheWindowThreadReachesTheNextOpening)
{
    struct Case
    {
        const char* name;
        bool closeBeforeLoad;
    };
    const Case cases[] = {{"loaded just before Close", false}, {"loaded while closed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStateSkin();
        ASSERT_NE(Param(), nullptr);
        Param()->SetValue(0.75);
        Serialization::CMemDataObject loaded;
        ASSERT_TRUE(editor->Serialize(loaded));
        loaded.WriteBool("changedSincePresetLoaded", true);
        // The live value moves on to 0.5 after 0.75 was saved. A result of 0.75 below can
        // therefore come only from the loaded state, and 0.5 would be the old live one.
        Param()->SetValue(0.5);
        User::Testing::PumpUntilIdle();
        if (c.closeBeforeLoad)
            editor->Close();

        OnOtherThread([&] { EXPECT_TRUE(editor->DeSerialize(loaded)); });
        // Saved before the GUI thread applied it, the state is the one loaded.
        Serialization::CMemDataObject saved;
        // No messages were pumped since the load, so saving has to take the waiting state into
        // account. Writing the live value here would give the host back 0.5 instead of what it had
        // just loaded.
        OnOtherThread([&] { EXPECT_TRUE(editor->Serialize(saved)); });
        EXPECT_DOUBLE_EQ(SavedParam(saved), 0.75);
        bool changed = false;
        EXPECT_TRUE(saved.ReadBool("changedSincePresetLoaded", &changed));
        EXPECT_TRUE(changed);

        editor->Close();
        // Whatever was still queued runs while the editor is closed. It must neither lose the
        // loaded state nor prevent the next opening from using it.
        User::Testing::PumpUntilIdle();
        EXPECT_TRUE(editor->IsChanged());
        ASSERT_TRUE(editor->Open(top));
        ASSERT_NE(Param(), nullptr);
        EXPECT_DOUBLE_EQ(Param()->GetValue(), 0.75);
        // The next round opens the state skin afresh, so this one ends with a closed editor.
        editor->Close();
    }
}

// The host saves on its own thread while the user edits values and the skin choice: the save reads
// what the window thread published, never the live skin model, and the choice under the editor lock.
TEST_F(AudioPluginSkinGUIStateTest, TheHostSavesWhileTheGUIThreadEdits)
{
    OpenStateSkin();
    ASSERT_NE(Text(), nullptr);
    std::atomic<bool> done{false};
    std::thread host([&] {
        // Saves without a pause until the other thread is done, so that the saves overlap with as
        // many different edits as possible.
        while (!done) {
            Serialization::CMemDataObject saved;
            EXPECT_TRUE(editor->Serialize(saved));
        }
    });
    for (int i = 0; i < 300; ++i) {
        // The length changes with each step so that the string's memory is likely to be replaced
        // while the host reads. For i = 8 it is 64 + 1 * 40 = 104 times the letter "i"; the
        // longest is 304.
        Text()->SetValue(std::string(static_cast<size_t>(64 + i % 7 * 40), static_cast<char>('a' + i % 26)).c_str());
        Param()->SetValue((i % 10) / 10.0);
        // No such file exists, and none is needed: the test is about the choice changing while it
        // is saved. Its length varies for the same reason as the text.
        editor->SetSkinFile((folder / std::string(static_cast<size_t>(20 + i % 5 * 30), 'k')).string().c_str());
        editor->SetChanged(i % 2 == 0);
        User::Testing::PumpUntilIdle();
    }
    // The flag is atomic because both threads use it. The host thread has to be joined before the
    // final check, and before the objects it refers to go out of scope.
    done = true;
    host.join();

    // The loop sets tenths only, so 0.375 cannot be left over from it.
    Param()->SetValue(0.375);
    // Pumping lets the window thread publish the value; a save on another thread would otherwise
    // still see an earlier one.
    User::Testing::PumpUntilIdle();
    Serialization::CMemDataObject saved;
    OnOtherThread([&] { EXPECT_TRUE(editor->Serialize(saved)); });
    EXPECT_DOUBLE_EQ(SavedParam(saved), 0.375);
}

// A plug-in state without the child "skin" (the frame's empty "GUI") leaves the skin's values alone, on
// either thread.
TEST_F(AudioPluginSkinGUIStateTest, AStateWithoutTheSkinChildKeepsTheSkinValues)
{
    OpenStateSkin();
    ASSERT_NE(Param(), nullptr);
    // The value differs from the skin's default of 0.25, so a reset to defaults would be noticed
    // as well.
    Param()->SetValue(0.75);
    User::Testing::PumpUntilIdle();
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "host thread" : "window thread");
        Serialization::CMemDataObject empty;
        if (otherThread)
            OnOtherThread([&] { EXPECT_TRUE(editor->DeSerialize(empty)); });
        else
            EXPECT_TRUE(editor->DeSerialize(empty));
        // A load from the host's thread is applied here at the latest, so the check below covers
        // the queued path too.
        User::Testing::PumpUntilIdle();
        EXPECT_DOUBLE_EQ(Param()->GetValue(), 0.75);
    }
}
