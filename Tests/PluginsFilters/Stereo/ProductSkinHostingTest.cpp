// A plug-in in a band slot as a person puts it there in a host: each module's property page over the data
// folder the build lays beside it, the factory skin's slot menu and its dialogs (scripted), the editor
// window of the slot's plug-in (the generic editor for Debian's plug-ins, whose own editors want X11
// windows; our VST3 test bundle's own editor), the audio that comes out and the state the host keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Common/PellitExt/DXPlugin/HostedSlotState.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "ProductEditor.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"
#include "Support/ModalTimeLimit.h"

namespace {

using namespace ProductEditorTesting;

// Debian's 3 band equaliser (dpf-plugins-vst), in the folder the skins' plug-ins preference names first.
const char* const ThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";

// The names of the first slot of bands 1 and 2 in both factory skins, in the page's client coordinates.
constexpr POINT Band1Slot{55, 387};
constexpr POINT Band2Slot{171, 387};
constexpr RECT Band1SlotName{31, 380, 99, 394};
constexpr RECT Band2SlotName{147, 380, 215, 394};
// The header's VST button.
constexpr POINT VSTButton{715, 28};

// The generic editor's rows in its client area: the first row's centre line, the rows' pitch and the
// slider's track from its left end to its right end.
constexpr int FirstRowY = 71;
constexpr int RowPitch = 28;
constexpr int TrackLeft = 178;
constexpr int TrackRight = 378;
// The next page button at the right end of the generic editor's header.
constexpr POINT NextPageButton{465, 30};

struct CHostedModule
{
    const char* name;
    const char* path;
    void (*classId)(CLSID&) noexcept;
    WORD channels;
};

const CHostedModule Modules[] = {
    {"Mono", ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, 1},
    {"Stereo", ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId, 2},
};

// The item at the end of a path of item texts through sub-menus; a null menu when there is none.
User::Testing::MenuChoice ItemAt(HMENU menu, const std::vector<std::string>& path)
{
    for (size_t level = 0; menu != nullptr && level < path.size(); ++level) {
        const auto items = User::Testing::MenuItems(menu);
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.text == path[level]; });
        if (found == items.end())
            return {};
        if (level + 1 == path.size())
            return User::Testing::MenuChoice{menu, static_cast<UINT>(found - items.begin())};
        menu = found->subMenu;
    }
    return {};
}

bool IsChecked(const User::Testing::MenuChoice& choice)
{
    if (choice.menu == nullptr)
        return false;
    return (User::Testing::MenuItems(choice.menu)[choice.position].state & MFS_CHECKED) != 0;
}

// The texts of the menu's own items.
std::vector<std::string> Texts(HMENU menu)
{
    std::vector<std::string> texts;
    for (const auto& item : User::Testing::MenuItems(menu))
        texts.push_back(item.text);
    return texts;
}

// The saved record of custom property objN (the slot's value), "" when there is none.
std::string SlotRecord(const std::vector<BYTE>& state, int slot)
{
    const std::string text = ZMTest::CStateText(state).text;
    const std::string name = "obj" + std::to_string(slot);
    const size_t begin = text.find("<" + name + " ");
    const size_t end = text.find("</" + name + ">", begin);
    return begin == std::string::npos || end == std::string::npos ? "" : text.substr(begin, end - begin);
}

class ProductSkinHostingTest : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        ResetDesktop();
        ASSERT_TRUE(fs::exists(ThreeBandEQ)) << ThreeBandEQ << " is missing: run Tools/setup.sh";
        folder = ZMTest::MakePrivateFolder("product-hosting");
    }
    void TearDown() override
    {
        User::Testing::ResetMenus();
        User::Testing::ResetDialogs();
        Controls::Testing::ResetCommonDialogs();
        User::Testing::Reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static DirectShowHost::CModule& Loaded(const CHostedModule& m)
    {
        // Loaded once for the run: an editor's thread proxies outlive their queues in the module's statics.
        static auto* const modules = new std::vector<std::pair<std::string, DirectShowHost::CModule*>>;
        for (auto& [path, module] : *modules)
            if (path == m.path)
                return *module;
        auto* module = new DirectShowHost::CModule;
        std::string error;
        EXPECT_TRUE(module->Load(m.path, &error)) << error;
        modules->emplace_back(m.path, module);
        return *module;
    }

    // A right click on a slot's name; look sees the menu, and the item at the path is chosen (none when
    // the path is empty). False when no menu came or the item was missing.
    static bool SlotMenu(const CEditor& editor, POINT slot, const std::vector<std::string>& path,
                         const std::function<void(HMENU)>& look = nullptr)
    {
        int menus = 0;
        bool found = path.empty();
        std::vector<std::string> seen;
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            ++menus;
            seen = Texts(call.menu);
            if (look)
                look(call.menu);
            const User::Testing::MenuChoice choice = ItemAt(call.menu, path);
            found = found || choice.menu != nullptr;
            return choice;
        });
        // Past the double click time: two clicks on one name are two clicks.
        User::Testing::AdvanceAndPump(1000);
        const POINT at = editor.Screen(slot);
        User::Testing::Click(User::Testing::Button::Right, at.x, at.y);
        User::Testing::PumpUntilIdle();
        CEditor::Settle();
        User::Testing::SetPopupMenuScript(nullptr);
        EXPECT_TRUE(found) << ::testing::PrintToString(path) << " in " << ::testing::PrintToString(seen);
        return menus == 1 && found;
    }

    // "Load VST..." or "Load VST3..." in a slot's menu, answered with the module; the folder the dialog
    // started in.
    static std::string LoadThroughMenu(const CEditor& editor, POINT slot, const char* entry, const std::string& module)
    {
        std::string started;
        int asked = 0;
        // Only the first dialog is answered: any other would be a question nobody expects.
        Controls::Testing::SetFileDialogScript(
            [&](const Controls::Testing::FileDialogCall& call) -> std::optional<std::string> {
                if (asked++ > 0)
                    return std::nullopt;
                started = call.initialDir;
                return module;
            });
        EXPECT_TRUE(SlotMenu(editor, slot, {entry}));
        Controls::Testing::SetFileDialogScript(nullptr);
        EXPECT_EQ(asked, 1);
        std::replace(started.begin(), started.end(), '\\', '/');
        return started;
    }

    // A drag inside a window's client area.
    static void DragIn(HWND window, POINT from, POINT to)
    {
        POINT a = from, b = to;
        ClientToScreen(window, &a);
        ClientToScreen(window, &b);
        User::Testing::MouseMove(a.x, a.y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
        for (int step = 1; step <= 8; ++step) {
            User::Testing::MouseMove(a.x + (b.x - a.x) * step / 8, a.y + (b.y - a.y) * step / 8);
            User::Testing::AdvanceAndPump(10);
        }
        User::Testing::MouseUp(User::Testing::Button::Left);
        CEditor::Settle();
    }

    // The window's picture against the reference of that name (made by our build).
    void ExpectPicture(HWND window, const std::string& name) const
    {
        UpdateWindow(window);
        User::Testing::PumpUntilIdle();
        const fs::path shot = folder / name;
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(window, shot.string().c_str()));
        ZMTest::ExpectSamePicture(shot.string(), std::string(ZM_FACTORY_SKINS_REFERENCE_DIR) + "/" + name,
                                  name.c_str());
    }

    // Saves the editor's filter state, and what a new filter of the module saves after loading it.
    static std::vector<BYTE> Saved(DirectShowHost::CFilterHost& filter)
    {
        std::vector<BYTE> state;
        EXPECT_EQ(filter.SaveState(state), S_OK);
        return state;
    }

    Pellit::Testing::ScopedRegistry registry{"ProductSkinHosting"};
    fs::path folder;
};

// "Load VST..." starts in the plug-ins preference and puts the equaliser into band 1: the strip shows it,
// "Show Editor" opens the generic editor, whose sliders move the plug-in's parameters and so the band's
// audio; the menu maps a parameter onto a macro, learns another, routes MIDI, copies the plug-in into band
// 2 and opens the Audio I/O window; and the host's state brings all of it back byte for byte.
TEST_F(ProductSkinHostingTest, ADebianPluginLoadedFromTheSlotMenuWorksThroughTheGenericEditor)
{
    for (const CHostedModule& m : Modules) {
        SCOPED_TRACE(m.name);
        CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
        ASSERT_EQ(Messages(), "");
        const ZMTest::CPngImage empty = editor.Shot(folder / "empty.png");
        editor.ToneLevel(50.0);
        const double plain = editor.ToneLevel(50.0);

        EXPECT_EQ(LoadThroughMenu(editor, Band1Slot, "Load VST...", ThreeBandEQ), "/usr/lib/vst");
        EXPECT_EQ(Messages(), "");
        const ZMTest::CPngImage loaded = editor.Shot(folder / "loaded.png");
        EXPECT_TRUE(Differs(empty, loaded, Band1SlotName)) << "the strip shows no name";
        EXPECT_FALSE(Differs(empty, loaded, Band2SlotName));
        // Stored relative to the plug-ins folder of the preference.
        EXPECT_NE(SlotRecord(Saved(editor.filter), 0).find("path=\"3BandEQ-vst\""), std::string::npos)
            << SlotRecord(Saved(editor.filter), 0);
        editor.ToneLevel(50.0);
        EXPECT_NEAR(editor.ToneLevel(50.0), plain, 1.0) << "the equaliser at its defaults";

        // The editor opened with the plug-in; the menu hides it and shows it again.
        EXPECT_NE(SlotEditorWindow(), nullptr) << "no editor window";
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Hide Editor"}));
        EXPECT_EQ(SlotEditorWindow(), nullptr);
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Show Editor"}));
        HWND window = SlotEditorWindow();
        ASSERT_NE(window, nullptr) << "no editor window";
        ExpectPicture(window, "GenericEditor-3BandEQ.png");
        // The first row, "Low", down to its minimum (-24 dB): the band's 50 Hz comes out 12 dB lower.
        DragIn(window, POINT{(TrackLeft + TrackRight) / 2, FirstRowY}, POINT{TrackLeft - 40, FirstRowY});
        editor.ToneLevel(50.0);
        const double lowered = editor.ToneLevel(50.0);
        EXPECT_NEAR(lowered, plain - 12.0, 1.5) << "the band does not follow the plug-in's Low";

        // Mapping: "Low" onto the first macro, then learn mode maps "Mid", moved in the editor, onto the
        // next one.
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Params Map", "Low"}));
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Params Map", "Learn Mode (Off)"}));
        DragIn(window, POINT{(TrackLeft + TrackRight) / 2, FirstRowY + RowPitch},
               POINT{(TrackLeft + TrackRight) / 2 + 40, FirstRowY + RowPitch});
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Params Map", "Learn Mode (On)"}, [](HMENU menu) {
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"Params Map", "Low (Macro 1)"})));
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"Params Map", "Mid (Macro 2)"})));
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"Params Map", "Learn Mode (On)"})));
        }));

        // MIDI routing: every input to the slot, the slot to the output.
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"MIDI Input", "All Inputs"}));
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"MIDI Output", "MIDI Out"}));
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {}, [](HMENU menu) {
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"MIDI Input"})));
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"MIDI Input", "MIDI In", "All Channels"})));
            EXPECT_TRUE(IsChecked(ItemAt(menu, {"MIDI Output", "MIDI Out"})));
        }));

        // Copy and paste into band 2: a plug-in of its own there, with the same settings.
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Copy"}));
        ASSERT_TRUE(SlotMenu(editor, Band2Slot, {"Paste"}));
        EXPECT_TRUE(Differs(empty, editor.Shot(folder / "pasted.png"), Band2SlotName));
        const std::vector<BYTE> withBoth = Saved(editor.filter);
        EXPECT_NE(SlotRecord(withBoth, 4).find("path=\"3BandEQ-vst\""), std::string::npos) << SlotRecord(withBoth, 4);

        // The Audio I/O window, closed from inside its modal loop without Ok: the slot stays as it was.
        std::vector<std::string> seen;
        std::atomic<bool> closed{false};
        CModalProbe probe([&] {
            // Posts that came before the close was handled find the window still there.
            if (closed.load())
                return;
            for (HWND shown : User::Testing::TopLevelWindows()) {
                char text[200] = {};
                GetWindowTextA(shown, text, sizeof text);
                const std::string title = text;
                if (IsWindowVisible(shown) && title.size() > 10 && title.substr(title.size() - 10) == " Audio I/O") {
                    seen.push_back(title);
                    PostMessageA(shown, WM_CLOSE, 0, 0);
                    closed.store(true);
                }
            }
        });
        std::thread poster([&] {
            for (int i = 0; i < 500 && !closed.load(); ++i) {
                probe.Post();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        EXPECT_TRUE(SlotMenu(editor, Band1Slot, {"Audio I/O..."}));
        poster.join();
        EXPECT_EQ(seen, std::vector<std::string>{"3 Band EQ Audio I/O"});
        EXPECT_EQ(Saved(editor.filter), withBoth);

        // A new filter loading the state brings the plug-ins back as they were: the same bytes, the same
        // lowered band.
        DirectShowHost::CFilterHost restored;
        CLSID clsid{};
        m.classId(clsid);
        ASSERT_EQ(restored.CreateFilter(Loaded(m), clsid), S_OK);
        ASSERT_EQ(restored.LoadState(withBoth), S_OK);
        EXPECT_EQ(Saved(restored), withBoth);
        EXPECT_EQ(Messages(), "");
    }
}

// A state whose slot the plug-in cannot take (its module removed since, or the module now holding another
// plug-in): the slot keeps its record byte for byte, the strip shows "Plug-In Missing!" and the menu's
// "More Info" names the stored module and why it is missing.
TEST_F(ProductSkinHostingTest, ASlotWhosePluginCannotBeLoadedShowsItMissingWithTheReasonAndKeepsItsRecord)
{
    struct Case
    {
        const char* name;
        bool removed;
        const char* reason;
    };
    const Case cases[] = {
        {"module removed", true, "\n\nThe module's file is missing.\n\n"},
        {"another plug-in", false, "\n\nThe module now holds another plug-in (ID "},
    };
    for (const CHostedModule& m : Modules)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + c.name);
            std::vector<BYTE> state;
            std::string modulePath = ThreeBandEQ;
            {
                std::optional<ZMTest::CInstalledPlugin> installed;
                if (c.removed) {
                    installed.emplace(ThreeBandEQ, ".vst");
                    modulePath = installed->path.string();
                }
                CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
                LoadThroughMenu(editor, Band1Slot, "Load VST...", modulePath);
                state = Saved(editor.filter);
                ASSERT_NE(SlotRecord(state, 0).find("path="), std::string::npos);
            }
            if (c.removed) {
                ASSERT_FALSE(fs::exists(modulePath));
            } else {
                // The record names an ID the module's plug-in does not answer.
                ZMTest::CStateText text(state);
                const std::string record = SlotRecord(state, 0);
                const size_t at = record.find("pluginID=\"");
                ASSERT_NE(at, std::string::npos) << record;
                const std::string id = record.substr(at + 10, record.find('"', at + 10) - at - 10);
                std::string changed = record;
                for (const std::string& from :
                     {"pluginID=\"" + id + "\"", "<plugin" + id + " ", "</plugin" + id + ">"}) {
                    const size_t where = changed.find(from);
                    if (where == std::string::npos)
                        continue;
                    std::string to = from;
                    to.replace(to.find(id), id.size(), "12345");
                    changed.replace(where, from.size(), to);
                }
                ASSERT_NE(changed.find("<plugin12345 "), std::string::npos) << changed;
                text.text.replace(text.text.find(record), record.size(), changed);
                state = text.Bytes();
            }
            CEditor shown(Loaded(m), m.classId, m.channels, 0, 0);
            const ZMTest::CPngImage empty = shown.Shot(folder / "empty.png");
            ASSERT_EQ(shown.filter.LoadState(state), S_OK);
            CEditor::Settle();
            EXPECT_TRUE(Differs(empty, shown.Shot(folder / "missing.png"), Band1SlotName));
            EXPECT_EQ(Saved(shown.filter), state);
            User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return IDOK; });
            ASSERT_TRUE(SlotMenu(shown, Band1Slot, {"More Info"}, [](HMENU menu) {
                const std::vector<std::string> texts = Texts(menu);
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(texts.front(), "More Info");
                EXPECT_NE(std::find(texts.begin(), texts.end(), "Relocate..."), texts.end());
            }));
            const auto boxes = User::Testing::MessageBoxCalls();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Error Loading 3 Band EQ");
            const std::string head =
                "Could not load the following plug-in:\n" + modulePath.substr(0, modulePath.size() - 3);
            EXPECT_EQ(boxes[0].text.rfind(head, 0), 0u) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
            User::Testing::ResetDialogs();
        }
}

// A plug-in with more parameters than one page holds (Debian's room reverb, 17): the generic editor's next
// page button shows the rest, and past the last page the first again.
TEST_F(ProductSkinHostingTest, TheGenericEditorStepsThroughPagesOfParameters)
{
    const CHostedModule& m = Modules[0];
    CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
    LoadThroughMenu(editor, Band1Slot, "Load VST...", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so");
    HWND window = SlotEditorWindow();
    ASSERT_NE(window, nullptr) << "no editor window";
    ExpectPicture(window, "GenericEditor-RoomReverb-1.png");
    for (const char* page : {"GenericEditor-RoomReverb-2.png", "GenericEditor-RoomReverb-1.png"}) {
        POINT next = NextPageButton;
        ClientToScreen(window, &next);
        User::Testing::Click(User::Testing::Button::Left, next.x, next.y);
        CEditor::Settle();
        ExpectPicture(window, page);
    }
    EXPECT_EQ(Messages(), "");
}

// The header's VST button chooses the VST plug-ins folder in a folder dialog, for every instance: "Load
// VST..." starts there, and a plug-in loaded from it is stored relative to it.
TEST_F(ProductSkinHostingTest, TheVSTButtonChoosesTheFolderLoadVSTStartsIn)
{
    const fs::path plugins = folder / "plugins";
    fs::create_directories(plugins);
    fs::copy_file(ThreeBandEQ, plugins / "3BandEQ-vst.so");
    const auto choose = [](const CEditor& editor, const std::string& chosen) {
        Controls::Testing::SetFolderDialogScript(
            [&](const Controls::Testing::FolderDialogCall&) -> std::optional<std::string> { return chosen; });
        editor.Click(VSTButton);
        CEditor::Settle();
        Controls::Testing::SetFolderDialogScript(nullptr);
    };
    for (const CHostedModule& m : Modules) {
        SCOPED_TRACE(m.name);
        {
            CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
            choose(editor, plugins.string());
            EXPECT_EQ(Controls::Testing::FolderDialogCalls().size(), 1u);
        }
        {
            // Another editor, later: the folder stays chosen.
            CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
            EXPECT_EQ(LoadThroughMenu(editor, Band1Slot, "Load VST...", (plugins / "3BandEQ-vst.so").string()),
                      plugins.string());
            const std::string record = SlotRecord(Saved(editor.filter), 0);
            EXPECT_NE(record.find("path=\"3BandEQ-vst\""), std::string::npos) << record;
            choose(editor, "/usr/lib/vst");
        }
        Controls::Testing::ResetCommonDialogs();
        EXPECT_EQ(Messages(), "");
    }
}

// Our VST3 test bundle shows its own editor from the same menu entry, the same in both modules.
TEST_F(ProductSkinHostingTest, AVST3PluginWithAnEditorOfItsOwnShowsIt)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST3_EDITOR, ".vst3");
    for (const CHostedModule& m : Modules) {
        SCOPED_TRACE(m.name);
        CEditor editor(Loaded(m), m.classId, m.channels, 0, 0);
        LoadThroughMenu(editor, Band1Slot, "Load VST3...", installed.path.string());
        EXPECT_NE(SlotRecord(Saved(editor.filter), 0).find("type=\"vst3\""), std::string::npos);
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Hide Editor"}));
        EXPECT_EQ(SlotEditorWindow(), nullptr);
        ASSERT_TRUE(SlotMenu(editor, Band1Slot, {"Show Editor"}));
        HWND window = SlotEditorWindow();
        ASSERT_NE(window, nullptr) << "no editor window";
        ExpectPicture(window, "VST3Editor.png");
        EXPECT_EQ(Messages(), "");
    }
}

} // namespace
