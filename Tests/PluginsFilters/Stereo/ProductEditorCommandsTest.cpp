// The product's editor commands as a person uses them in a host, through each module's property page and
// its factory skin: the main and presets menus, the skin choice, undo and redo, presets saved, loaded,
// copied and pasted, MIDI learn through the module's MIDI input and both settings dialogs. Menus, file
// dialogs and message boxes are scripted; the settings dialogs are driven from inside their modal loop.
// ZM_UPDATE_REFERENCE_IMAGES=1 rewrites the dialogs' references.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/Mfx.h"
#include "Platform/DirectShow/MfxHost.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Registry/Registry.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "ProductEditor.h"
#include "Support/PngImage.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"
#include "Support/ModalTimeLimit.h"
#include "Common/PellitExt/DXPlugin/HostedSlotState.h"

namespace {

using namespace ProductEditorTesting;

// One module and where its factory skin shows what the tests use, in the page's client coordinates.
struct CEditorModuleCase
{
    const char* name;
    const char* module;
    void (*classId)(CLSID&) noexcept;
    WORD channels;
    // The factory presets list the build makes the module's presets from.
    const char* presetsList;
    POINT b1GainThumb;
    POINT presetsButton;
    POINT menuButton;
    POINT undoButton;
    POINT redoButton;
    POINT midiSwitch;
    // Band 1's first slot name, whose right click opens the slot menu.
    POINT firstSlotName;
};

const CEditorModuleCase EditorModules[] = {
    {"Mono",
     ZM_DX_MONO_MODULE,
     &PluginsFilters::GetFilterClassId,
     1,
     "mono.presets",
     {47, 511},
     {497, 28},
     {564, 28},
     {622, 28},
     {654, 28},
     {848, 28},
     {55, 387}},
    {"Stereo",
     ZM_DX_STEREO_MODULE,
     &PluginsFilters::Stereo::GetFilterClassId,
     2,
     "stereo.presets",
     {44, 553},
     {484, 28},
     {551, 28},
     {610, 28},
     {642, 28},
     {848, 28},
     {55, 387}},
};

// Both compact skins show their menu button there.
constexpr POINT CompactMenuButton{373, 24};

void PrintTo(const CEditorModuleCase& c, std::ostream* os) { *os << c.name; }

// The preset names of a factory presets list, in its order.
std::vector<std::string> FactoryPresetNames(const char* list)
{
    std::ifstream in(std::string(ZM_FACTORY_PRESET_LISTS) + "/" + list);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string name = line.substr(0, line.find('|'));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

// A menu as its texts: separators as "-", a sub-menu's items after its own text, indented by two spaces.
void MenuTree(HMENU menu, std::vector<std::string>& lines, const std::string& indent = "")
{
    for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(menu)) {
        lines.push_back(indent + ((item.type & MFT_SEPARATOR) != 0 ? std::string("-") : item.text));
        if (item.subMenu != nullptr)
            MenuTree(item.subMenu, lines, indent + "  ");
    }
}

std::vector<std::string> TopLevel(const std::vector<std::string>& tree)
{
    std::vector<std::string> top;
    for (const std::string& line : tree)
        if (line.rfind("  ", 0) != 0)
            top.push_back(line);
    return top;
}

// The sub-menu of the menu's item with that text, as its own items' texts (without their sub-menus).
std::vector<std::string> SubMenu(HMENU menu, const std::string& text)
{
    std::vector<std::string> items;
    for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(menu))
        if (item.subMenu != nullptr && item.text == text) {
            for (const User::Testing::MenuItemView& sub : User::Testing::MenuItems(item.subMenu))
                items.push_back((sub.type & MFT_SEPARATOR) != 0 ? std::string("-") : sub.text);
            break;
        }
    return items;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The editor's window inside the page: the page window's child that holds windows.
HWND EditorWindow(HWND page)
{
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindow(child, GW_CHILD) != nullptr)
            return child;
    return nullptr;
}

SIZE WindowSize(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Where the settings dialog shows what the tests use, in its window's coordinates.
constexpr POINT DialogTabs[] = {{40, 39}, {110, 39}, {200, 39}};
constexpr POINT DialogOk{592, 586};
constexpr POINT DialogEmptySpot{400, 586};
constexpr RECT PresetPathField{30, 96, 484, 123};
constexpr RECT GlobalPathField{30, 78, 484, 105};
constexpr POINT DialogCancel{671, 586};
constexpr POINT DialogUseGlobal{38, 64};
constexpr POINT DialogFirstRowMIDI{189, 172};
constexpr const char* DialogTabNames[] = {"General", "Input", "Output"};

// The visible top-level window whose title ends with that text; null when none shows.
HWND FindWindowTitled(const std::string& end)
{
    for (HWND window : User::Testing::TopLevelWindows()) {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        const std::string title = text;
        if (IsWindowVisible(window) && title.size() >= end.size() &&
            title.compare(title.size() - end.size(), end.size(), end) == 0)
            return window;
    }
    return nullptr;
}

void ClickInWindow(HWND window, POINT at)
{
    RECT r{};
    GetWindowRect(window, &r);
    User::Testing::Click(Button::Left, r.left + at.x, r.top + at.y);
    User::Testing::PumpUntilIdle();
}

// Paints a rectangle of a PNG file grey: the part of a picture that shows where the build lies.
void BlankInPicture(const fs::path& path, const RECT& r)
{
    ZMTest::CPngImage picture;
    ASSERT_TRUE(ZMTest::ReadPng(path.string(), picture));
    for (LONG y = std::max<LONG>(r.top, 0); y < r.bottom && y < static_cast<LONG>(picture.height); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < r.right && x < static_cast<LONG>(picture.width); ++x)
            for (int c = 0; c < 3; ++c)
                picture.rgb[(static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)) * 3 + c] = 0x80;
    ASSERT_TRUE(ZMTest::WritePng(path.string(), picture));
}

// Every file under a folder with its content.
std::map<std::string, std::string> FilesUnder(const fs::path& root)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            files[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

class ProductEditorCommandsTest : public ::testing::TestWithParam<CEditorModuleCase>
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        ResetDesktop();
        Controls::Testing::ResetCommonDialogs();
        folder = ZMTest::MakePrivateFolder("product-editor-commands");
        module = KeptModule(GetParam().module);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        User::Testing::ResetMenus();
        User::Testing::ResetDialogs();
        Controls::Testing::ResetCommonDialogs();
        User::Testing::Reset();
    }

    std::unique_ptr<CEditor> Open(int x = 0, int y = 0)
    {
        const CEditorModuleCase& c = GetParam();
        return std::make_unique<CEditor>(*module, c.classId, c.channels, x, y);
    }

    // Clicks a button of the skin whose action opens a menu; the script picks the entry with that text
    // (empty: nothing) and records the menu's tree. The entry's command runs before this returns.
    // With a sub-menu's text, the entry is looked for in that sub-menu only.
    std::vector<std::string> ChooseFromMenu(CEditor& editor, POINT button, const std::string& entry,
                                            const std::string& subMenu = "")
    {
        std::vector<std::string> tree;
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            MenuTree(call.menu, tree);
            User::Testing::MenuChoice choice;
            HMENU within = call.menu;
            for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(call.menu))
                if (!subMenu.empty() && item.text == subMenu && item.subMenu != nullptr)
                    within = item.subMenu;
            if (!entry.empty()) {
                EXPECT_TRUE(User::Testing::FindMenuItem(within, entry, choice)) << entry;
            }
            return choice;
        });
        editor.Click(button);
        CEditor::Settle();
        User::Testing::SetPopupMenuScript(nullptr);
        return tree;
    }

    // Opens a settings dialog from the main menu and, from inside its modal loop, shows each of its tabs
    // (each picture compared with its reference), runs the edit and ends the dialog with "Ok" or "Cancel".
    // The skin file path of the general tab shows where the build lies: pathField is blanked in its picture.
    void RunSettingsDialog(CEditor& editor, const char* entry, const char* title, const char* picture,
                           const RECT& pathField, const std::function<void(HWND)>& edit, bool ok)
    {
        bool done = false;
        int posts = 0;
        std::unique_ptr<CModalProbe> probe;
        probe = std::make_unique<CModalProbe>([&] {
            if (done)
                return;
            HWND dialog = FindWindowTitled(title);
            if (dialog == nullptr) {
                if (++posts < 50)
                    probe->Post();
                return;
            }
            done = true;
            // The first click in the dialog ends the menu button's press, which opened it: on an empty spot.
            ClickInWindow(dialog, DialogEmptySpot);
            for (int tab = 0; tab < 3; ++tab) {
                ClickInWindow(dialog, DialogTabs[tab]);
                UpdateWindow(dialog);
                User::Testing::PumpUntilIdle();
                const std::string name =
                    std::string(GetParam().name) + "-" + picture + "-" + DialogTabNames[tab] + ".png";
                const fs::path shot = folder / name;
                ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(dialog, shot.string().c_str()));
                if (tab == 0)
                    BlankInPicture(shot, pathField);
                ZMTest::ExpectSamePicture(shot.string(), std::string(ZM_FACTORY_SKINS_REFERENCE_DIR) + "/" + name,
                                          name.c_str());
            }
            edit(dialog);
            ClickInWindow(dialog, ok ? DialogOk : DialogCancel);
        });
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            User::Testing::MenuChoice choice;
            EXPECT_TRUE(User::Testing::FindMenuItem(call.menu, entry, choice)) << entry;
            // Reaches the probe from inside the dialog's loop, which the chosen entry runs.
            probe->Post();
            return choice;
        });
        editor.Click(GetParam().menuButton);
        CEditor::Settle();
        User::Testing::SetPopupMenuScript(nullptr);
        EXPECT_TRUE(done) << "no dialog titled " << title;
        EXPECT_EQ(FindWindowTitled(title), nullptr) << "the dialog stays open";
    }

    // The state a host saves for the editor's filter.
    static std::vector<BYTE> State(CEditor& editor)
    {
        std::vector<BYTE> bytes;
        EXPECT_EQ(editor.filter.SaveState(bytes, FALSE), S_OK);
        return bytes;
    }

    Pellit::Testing::ScopedRegistry registry{"ProductEditorCommands"};
    fs::path folder;
    DirectShowHost::CModule* module = nullptr;
};

TEST_P(ProductEditorCommandsTest, TheMenuButtonOpensTheMainMenu)
{
    auto editor = Open();
    ASSERT_EQ(Messages(), "");
    HMENU shown = nullptr;
    std::vector<std::string> presets, skins;
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
        shown = call.menu;
        presets = SubMenu(call.menu, "Presets");
        skins = SubMenu(call.menu, "Preset Skin");
        std::vector<std::string> tree;
        MenuTree(call.menu, tree);
        const std::vector<std::string> expected = {"Presets",
                                                   "-",
                                                   "Preset Skin",
                                                   "-",
                                                   "Undo",
                                                   "Redo",
                                                   "-",
                                                   "Preset Settings...",
                                                   "Global Settings...",
                                                   "-",
                                                   "Check for Updates",
                                                   "Get More Skins",
                                                   "-",
                                                   "Legal Information",
                                                   "About"};
        EXPECT_EQ(TopLevel(tree), expected);
        return User::Testing::MenuChoice{};
    });
    editor->Click(GetParam().menuButton);
    CEditor::Settle();
    ASSERT_NE(shown, nullptr) << "no menu from the menu button";
    // Both factory skins, then the skin commands.
    const std::vector<std::string> expectedSkins = {
        "compact", "default", "-", "Use Global Skin", "Load...", "-", "Save As Global Skin"};
    EXPECT_EQ(skins, expectedSkins);
    // The presets: the factory folder, the program change channels and the preset commands.
    ASSERT_FALSE(presets.empty());
    EXPECT_TRUE(Contains(presets, "Factory Presets")) << ::testing::PrintToString(presets);
    for (const char* command : {"MIDI Program Change", "Load...", "Save", "Save As...", "Copy", "Paste",
                                "Save As User Default", "Clear User Default"})
        EXPECT_TRUE(Contains(presets, command)) << command;
    EXPECT_EQ(Messages(), "");
}

TEST_P(ProductEditorCommandsTest, ChoosingTheOtherSkinReloadsItAndTheStateKeepsTheChoice)
{
    auto editor = Open();
    const HWND before = EditorWindow(editor->page.Window());
    ASSERT_NE(before, nullptr);
    const SIZE defaultSize = WindowSize(before);
    ChooseFromMenu(*editor, GetParam().menuButton, "compact", "Preset Skin");
    EXPECT_EQ(Messages(), "");
    const SIZE compactSize = WindowSize(EditorWindow(editor->page.Window()));
    EXPECT_LT(compactSize.cx * compactSize.cy, defaultSize.cx * defaultSize.cy) << "the compact skin is smaller";

    // The editor's part of the state names the chosen skin, and a second editor given the state shows it.
    const std::vector<BYTE> state = State(*editor);
    const std::string text(state.begin(), state.end());
    // The factory skins folder without its separator becomes the marker, which ends in one.
    EXPECT_NE(text.find("skinFile=\"%FACTORY_SKINS_PATH%//compact.xml\""), std::string::npos);
    const CEditorModuleCase& c = GetParam();
    CEditor second(*module, c.classId, c.channels, 1000, 0);
    ASSERT_EQ(second.filter.LoadState(state), S_OK);
    CEditor::Settle();
    const SIZE secondSize = WindowSize(EditorWindow(second.page.Window()));
    EXPECT_EQ(secondSize.cx, compactSize.cx);
    EXPECT_EQ(secondSize.cy, compactSize.cy);

    // Back to the default skin through the same menu, from the compact skin's menu button.
    ChooseFromMenu(*editor, CompactMenuButton, "default", "Preset Skin");
    const SIZE again = WindowSize(EditorWindow(editor->page.Window()));
    EXPECT_EQ(again.cx, defaultSize.cx);
    EXPECT_EQ(again.cy, defaultSize.cy);
    EXPECT_EQ(Messages(), "");
}

TEST_P(ProductEditorCommandsTest, AFaderDragIsUndoneAndRedone)
{
    auto editor = Open();
    const POINT thumb = GetParam().b1GainThumb;
    ASSERT_FLOAT_EQ(editor->Param("B1 Gain"), 0.5f);
    editor->Drag(thumb, POINT{thumb.x, thumb.y - 40});
    const float dragged = editor->Param("B1 Gain");
    ASSERT_GT(dragged, 0.5f) << "no B1 Gain fader at the point";
    editor->Click(GetParam().undoButton);
    CEditor::Settle();
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), 0.5f);
    editor->Click(GetParam().redoButton);
    CEditor::Settle();
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), dragged);
    EXPECT_EQ(Messages(), "");
}

// The editor's filter with the host's test gain plug-in at hand, chosen through band 1's first slot menu.
class ProductEditorSlotTest : public ProductEditorCommandsTest
{
protected:
    void SetUp() override
    {
        ProductEditorCommandsTest::SetUp();
        editor = Open();
    }
    void TearDown() override
    {
        editor.reset();
        ProductEditorCommandsTest::TearDown();
    }

    // The saved state's text.
    std::string StateText() const
    {
        std::vector<BYTE> saved;
        EXPECT_EQ(editor->filter.SaveState(saved), S_OK);
        return ZMTest::CStateText(saved).text;
    }

    // The slot's record names the module without its extension.
    bool SlotHolds() const
    {
        return StateText().find("path=\"" + (installed.path.parent_path() / installed.path.stem()).string() +
                                "\"") != std::string::npos;
    }

    // A right click on the slot's name and the menu's entry; a file dialog is answered with the plug-in,
    // and inModal runs inside the modal loop the entry starts.
    void SlotMenu(const char* entry, const std::function<void()>& inModal = {})
    {
        bool chosen = false;
        CModalProbe probe([&] {
            if (inModal)
                inModal();
        });
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            User::Testing::MenuChoice choice;
            chosen = User::Testing::FindMenuItem(call.menu, entry, choice);
            probe.Post();
            return choice;
        });
        Controls::Testing::SetFileDialogScript(
            [&](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> {
                return installed.path.string();
            });
        const POINT at = editor->Screen(GetParam().firstSlotName);
        User::Testing::Click(Button::Right, at.x, at.y);
        User::Testing::PumpUntilIdle();
        CEditor::Settle();
        User::Testing::SetPopupMenuScript(nullptr);
        Controls::Testing::SetFileDialogScript(nullptr);
        EXPECT_TRUE(chosen) << entry;
    }

    void Undo() const
    {
        editor->Click(GetParam().undoButton);
        CEditor::Settle();
    }

    void Redo() const
    {
        editor->Click(GetParam().redoButton);
        CEditor::Settle();
    }

    ZMTest::CInstalledPlugin installed{ZM_TEST_VST_STEREO_GAIN, ".vst"};
    std::unique_ptr<CEditor> editor;
};

// A plug-in loaded into a slot and then taken out through the slot menu ("No Plug-in"): undo brings it
// back into the slot, redo takes it out again.
TEST_P(ProductEditorSlotTest, RemovingAHostedPluginIsUndoneAndRedone)
{
    ASSERT_FALSE(SlotHolds());
    SlotMenu("Load VST...");
    ASSERT_TRUE(SlotHolds()) << "the plug-in was not loaded";
    SlotMenu("No Plug-in");
    ASSERT_FALSE(SlotHolds()) << "the plug-in was not removed";
    Undo();
    EXPECT_TRUE(SlotHolds()) << "undo";
    Redo();
    EXPECT_FALSE(SlotHolds()) << "redo";
    EXPECT_EQ(Messages(), "");
}

// "Rename..." names the slot's plug-in: the name is kept in the saved state, comes back with it in
// another instance, and undo takes it back.
TEST_P(ProductEditorSlotTest, ASlotsNewNameIsSavedWithTheStateAndUndone)
{
    SlotMenu("Load VST...");
    ASSERT_TRUE(SlotHolds());
    ASSERT_EQ(StateText().find("Glue"), std::string::npos);
    SlotMenu("Rename...", [] {
        for (const char ch : std::string("Glue"))
            User::Testing::TypeChar(ch);
        User::Testing::PressKey(VK_RETURN);
    });
    const std::vector<BYTE> renamed = State(*editor);
    EXPECT_NE(ZMTest::CStateText(renamed).text.find("Glue"), std::string::npos) << "the name is not saved";

    auto other = Open(0, 800);
    ASSERT_EQ(other->filter.LoadState(renamed), S_OK);
    CEditor::Settle();
    std::vector<BYTE> again;
    EXPECT_EQ(other->filter.SaveState(again), S_OK);
    EXPECT_NE(ZMTest::CStateText(again).text.find("Glue"), std::string::npos) << "the name did not come back";
    other.reset();

    Undo();
    EXPECT_EQ(StateText().find("Glue"), std::string::npos) << "undo";
    EXPECT_TRUE(SlotHolds());
    EXPECT_EQ(Messages(), "");
}

TEST_P(ProductEditorCommandsTest, WithProgramChangesFollowedThePresetsAreNumbered)
{
    auto editor = Open();
    const std::vector<std::string> names = FactoryPresetNames(GetParam().presetsList);
    ASSERT_FALSE(names.empty());
    std::vector<std::string> plain = ChooseFromMenu(*editor, GetParam().presetsButton, "All Channels");
    EXPECT_TRUE(Contains(plain, "Factory Presets"));
    const std::vector<std::string> numbered = ChooseFromMenu(*editor, GetParam().presetsButton, "");
    EXPECT_TRUE(Contains(numbered, "000 - Factory Presets")) << ::testing::PrintToString(numbered);
    EXPECT_TRUE(Contains(numbered, "  000 - Factory"));
    // The factory presets, listed by name, are bank 0's programs in that order.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    for (size_t i = 0; i < sorted.size(); ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "000/%.3d - ", static_cast<int>(i));
        EXPECT_TRUE(Contains(numbered, std::string("    ") + prefix + sorted[i])) << prefix << sorted[i];
    }
    // Program changes off again: the plain names come back.
    ChooseFromMenu(*editor, GetParam().presetsButton, "Disabled");
    const std::vector<std::string> again = ChooseFromMenu(*editor, GetParam().presetsButton, "");
    EXPECT_TRUE(Contains(again, "Factory Presets"));
    EXPECT_EQ(Messages(), "");
}

TEST_P(ProductEditorCommandsTest, SaveAsWritesAPresetThatLoadReadsBackToTheSameState)
{
    auto editor = Open();
    const POINT thumb = GetParam().b1GainThumb;
    editor->Drag(thumb, POINT{thumb.x, thumb.y - 30});
    const fs::path file = folder / "Saved.preset";
    Controls::Testing::SetFileDialogScript(
        [&](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> { return file.string(); });
    ChooseFromMenu(*editor, GetParam().presetsButton, "Save As...");
    ASSERT_TRUE(fs::exists(file)) << Messages();
    const std::vector<BYTE> saved = State(*editor);
    const float gain = editor->Param("B1 Gain");

    editor->Drag(POINT{thumb.x, thumb.y - 30}, POINT{thumb.x, thumb.y + 30});
    ASSERT_NE(editor->Param("B1 Gain"), gain);
    ChooseFromMenu(*editor, GetParam().presetsButton, "Load...");
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), gain);
    EXPECT_TRUE(State(*editor) == saved) << "the loaded preset's state differs from the saved one";
    EXPECT_EQ(Messages(), "");
    const std::vector<Controls::Testing::FileDialogCall> calls = Controls::Testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].save);
    EXPECT_EQ(calls[0].title, "Save Preset As");
    EXPECT_FALSE(calls[1].save);
    EXPECT_EQ(calls[1].title, "Load Preset");
}

TEST_P(ProductEditorCommandsTest, CopyInOneInstancePasteInAnother)
{
    auto first = Open();
    auto second = Open(1000, 0);
    const POINT thumb = GetParam().b1GainThumb;
    first->Drag(thumb, POINT{thumb.x, thumb.y - 40});
    const float copied = first->Param("B1 Gain");
    ASSERT_GT(copied, 0.5f);
    ChooseFromMenu(*first, GetParam().presetsButton, "Copy");
    ASSERT_FLOAT_EQ(second->Param("B1 Gain"), 0.5f);
    ChooseFromMenu(*second, GetParam().presetsButton, "Paste");
    EXPECT_FLOAT_EQ(second->Param("B1 Gain"), copied);
    EXPECT_EQ(Messages(), "");
}

// A controller of the host's MIDI track, through the module's DXi input: every event at the start of the
// next block, which the stream then plays.
void SendController(CEditor& editor, IMfxSoftSynth& synth, BYTE number, BYTE value)
{
    MfxEvent event{};
    event.m_eType = MfxEvent::Control;
    event.m_byChan = 0;
    event.m_byCtrl = number;
    event.m_byVal = value;
    auto* queue = new DirectShowHost::CMfxEventQueue;
    queue->m_events.push_back(event);
    EXPECT_EQ(synth.OnStart(0), S_OK);
    EXPECT_EQ(synth.OnEvents(0, 0, 0, queue), S_OK);
    queue->Release();
    std::vector<float> silence(512u * editor.channels, 0.0f);
    EXPECT_EQ(editor.filter.Push(silence.data(), 512), S_OK);
    CEditor::Settle();
}

TEST_P(ProductEditorCommandsTest, MIDILearnAssignsTheControllerThatComesNextAndItMovesTheControl)
{
    // A host that offers the module as a DXi gives it a MIDI input.
    CLSID filterClass{};
    GetParam().classId(filterClass);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyA(HKEY_CLASSES_ROOT, ("MfxSoftSynths\\" + DirectShowHost::GuidToString(filterClass)).c_str(), &key),
        ERROR_SUCCESS);
    RegCloseKey(key);
    auto editor = Open();
    IMfxSoftSynth* synth = nullptr;
    ASSERT_EQ(editor->filter.QueryFilter(IID_IMfxSoftSynth, reinterpret_cast<void**>(&synth)), S_OK);
    DirectShowHost::CMfxHostContext::Settings settings;
    auto* context = new DirectShowHost::CMfxHostContext(settings);
    ASSERT_EQ(synth->Connect(static_cast<IMfxOutputPort*>(context)), S_OK);

    // In MIDI map mode a click on the fader opens its MIDI and automation popup.
    editor->Click(GetParam().midiSwitch);
    CEditor::Settle();
    std::vector<std::string> popup = ChooseFromMenu(*editor, GetParam().b1GainThumb, "MIDI Learn");
    const std::vector<std::string> expected = {"MIDI Learn", "MIDI Unlearn", "Enable Automation", "Control Settings...",
                                               "All Controls Settings..."};
    EXPECT_EQ(popup, expected);
    editor->Click(GetParam().midiSwitch);
    CEditor::Settle();

    // The first controller that comes is learnt; from then on it moves the fader.
    SendController(*editor, *synth, 21, 64);
    SendController(*editor, *synth, 21, 127);
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), 1.0f);
    SendController(*editor, *synth, 21, 0);
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), 0.0f);
    // Another controller leaves it where it is.
    SendController(*editor, *synth, 22, 127);
    EXPECT_FLOAT_EQ(editor->Param("B1 Gain"), 0.0f);
    EXPECT_EQ(Messages(), "");

    EXPECT_EQ(synth->Disconnect(), S_OK);
    synth->Release();
    static_cast<IMfxOutputPort*>(context)->Release();
}

TEST_P(ProductEditorCommandsTest, TheFactoryPresetsLieBesideTheModuleAndThePresetsMenuListsThem)
{
    const fs::path module(GetParam().module);
    const fs::path factory = module.parent_path() / (module.stem().string() + " data") / "Presets" / "Factory";
    const std::vector<std::string> names = FactoryPresetNames(GetParam().presetsList);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_TRUE(fs::is_regular_file(factory / (name + ".preset"))) << name;
    auto editor = Open();
    const std::vector<std::string> tree = ChooseFromMenu(*editor, GetParam().presetsButton, "");
    for (const std::string& name : names)
        EXPECT_TRUE(Contains(tree, "    " + name)) << name;
    EXPECT_EQ(Messages(), "");
}

// Both dialogs list the module's parameters on their input and output tabs, and apply what was edited only
// on "Ok": the preset's MIDI assignments go into the plug-in's state, the global ones into the settings
// file.
TEST_P(ProductEditorCommandsTest, TheSettingsDialogsListTheParametersAndApplyOnlyOnOk)
{
    auto editor = Open();
    const auto assignFirstInput = [](HWND dialog) {
        ClickInWindow(dialog, DialogTabs[1]);
        ClickInWindow(dialog, DialogUseGlobal);
        ClickInWindow(dialog, DialogFirstRowMIDI);
    };
    const std::vector<BYTE> before = State(*editor);
    RunSettingsDialog(*editor, "Preset Settings...", "Current Preset Settings", "PresetSettings", PresetPathField,
                      assignFirstInput, false);
    EXPECT_TRUE(State(*editor) == before) << "Cancel changed the preset";
    RunSettingsDialog(*editor, "Preset Settings...", "Current Preset Settings", "PresetSettings", PresetPathField,
                      assignFirstInput, true);
    EXPECT_FALSE(State(*editor) == before) << "Ok left the preset as it was";

    const fs::path home = std::getenv("HOME");
    const auto enableFirstInput = [](HWND dialog) {
        ClickInWindow(dialog, DialogTabs[1]);
        ClickInWindow(dialog, DialogFirstRowMIDI);
    };
    const std::map<std::string, std::string> settings = FilesUnder(home);
    RunSettingsDialog(*editor, "Global Settings...", "Global Settings", "GlobalSettings", GlobalPathField,
                      enableFirstInput, false);
    EXPECT_TRUE(FilesUnder(home) == settings) << "Cancel wrote the global settings";
    RunSettingsDialog(*editor, "Global Settings...", "Global Settings", "GlobalSettings", GlobalPathField,
                      enableFirstInput, true);
    EXPECT_FALSE(FilesUnder(home) == settings) << "Ok did not write the global settings";
    EXPECT_EQ(Messages(), "");
}

// The texts of a window's descendants.
void CollectTexts(HWND window, std::vector<std::string>& texts)
{
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[1024] = {};
        GetWindowTextA(child, text, sizeof text);
        texts.push_back(text);
        CollectTexts(child, texts);
    }
}

// The settings show the skin file's path with the system's separators, and an Ok that leaves it as shown
// keeps the skin and the preset as they were.
TEST_P(ProductEditorCommandsTest, TheSettingsShowTheSkinPathWithTheSystemsSeparatorsAndKeepIt)
{
    auto editor = Open();
    const std::vector<BYTE> before = State(*editor);
    std::string shown;
    const auto readPath = [&](HWND dialog) {
        std::vector<std::string> texts;
        CollectTexts(dialog, texts);
        for (const std::string& text : texts)
            if (text.size() > 4 && text.compare(text.size() - 4, 4, ".xml") == 0)
                shown = text;
    };
    RunSettingsDialog(*editor, "Global Settings...", "Global Settings", "GlobalSettings", GlobalPathField, readPath,
                      true);
    EXPECT_EQ(shown.rfind('/', 0), 0u) << shown;
    EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;
    EXPECT_NE(shown.find("/Skins/default.xml"), std::string::npos) << shown;
    EXPECT_TRUE(State(*editor) == before) << "an Ok that changed nothing reloaded the skin";
    EXPECT_EQ(Messages(), "");
}

INSTANTIATE_TEST_SUITE_P(Modules, ProductEditorCommandsTest, ::testing::ValuesIn(EditorModules),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Modules, ProductEditorSlotTest, ::testing::ValuesIn(EditorModules),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
