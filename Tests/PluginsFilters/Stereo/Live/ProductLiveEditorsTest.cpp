// The product's editor on a live display (a private X server), used as a person uses it: "Show Editor" in
// the factory skin's slot menu shows a Debian plug-in's own editor in the slot's editor window; a real
// drag on the 3 Band EQ's Low fader moves the hosted parameter, the slot's mapping in learn mode and the
// band's 50 Hz; hiding and showing the editor keeps the window where it was; the learned plug-in, its
// editor and the filter go in any order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/User/Display.h"
#include "Platform/User/MenuTesting.h"
#include "ProductEditor.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/LiveDisplay.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"
#include "Support/XvfbServer.h"

// Debian's editors keep allocations of their own and of the X and GL drivers they load and unload again,
// past closing: theirs, not the host's, and from code no longer mapped when the process ends, so the leak
// checker could not tell them apart. The host's own leaks are checked by the other editor suites.
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return 1; }

namespace {

using namespace ProductEditorTesting;
using ZMTest::PumpFor;
using ZMTest::PumpUntil;

// Band 1's first slot name in the factory skin, in the page's client coordinates.
constexpr POINT Band1Slot{55, 387};
// The 3 Band EQ's Low fader in its editor: the knob at rest and a point below the track's end.
constexpr POINT LowKnob{82, 138};
constexpr POINT BelowLowTrack{82, 240};
// Where the editor windows are put: beside the page, out of the way of the slot's name, and with the
// widest editor (lsp's, 972 wide) on the screen, since only pixels on it can be read back.
constexpr POINT Aside{620, 60};

// One X server and the process's one presenting connection for every test; a private home for the
// plug-ins' settings.
class CDisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        server = std::make_unique<ZMTest::CXvfbServer>(1600, 1200);
        ASSERT_TRUE(server->Ready()) << "Xvfb did not start";
        setenv("DISPLAY", server->Name().c_str(), 1);
        home = ZMTest::MakePrivateFolder("product-live");
        setenv("HOME", home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            unsetenv(name);
        ASSERT_TRUE(User::Display::Present());
    }
    void TearDown() override
    {
        server.reset();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    std::unique_ptr<ZMTest::CXvfbServer> server;
    fs::path home;
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new CDisplayEnvironment);
    return true;
}();

class ProductLiveEditorsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        User::Testing::SetPopupMenuScript(nullptr);
        Controls::Testing::ResetCommonDialogs();
    }

    // A right click on band 1's slot, choosing the item of that text (anywhere in the menu); look sees the
    // menu. False when no menu came or it had no such item.
    static bool SlotMenu(const CEditor& editor, const std::string& item,
                         const std::function<void(HMENU)>& look = nullptr)
    {
        int menus = 0;
        bool found = false;
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            ++menus;
            if (look)
                look(call.menu);
            User::Testing::MenuChoice choice{};
            found = User::Testing::FindMenuItem(call.menu, item, choice);
            if (!found) {
                std::vector<std::string> texts;
                CollectItems(call.menu, texts);
                ADD_FAILURE() << item << " not in " << ::testing::PrintToString(texts);
            }
            return choice;
        });
        // Past the double click time: two clicks on one name are two clicks.
        PumpFor(600);
        const POINT at = editor.Screen(Band1Slot);
        User::Testing::Click(User::Testing::Button::Right, at.x, at.y);
        PumpFor(300);
        User::Testing::SetPopupMenuScript(nullptr);
        return menus == 1 && found;
    }

    static void Load(const CEditor& editor, const char* module)
    {
        Controls::Testing::SetFileDialogScript(
            [module](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> { return module; });
        EXPECT_TRUE(SlotMenu(editor, "Load VST..."));
        Controls::Testing::SetFileDialogScript(nullptr);
    }

    // How many colours the X server shows in the presented window; 0 when it is not presented.
    static size_t PresentedColours(HWND window)
    {
        User::Display::PresentNow();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        if (!User::Display::ReadPresented(window, pixels, width, height))
            return 0;
        return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
    }

    // A real drag in the window's client area, the GUI thread running between the steps.
    static void XDrag(HWND window, POINT from, POINT to)
    {
        const RECT r = ZMTest::ClientOnScreen(window);
        auto at = [&](int x, int y) {
            return "mousemove " + std::to_string(r.left + x) + " " + std::to_string(r.top + y) + " sleep 0.05 ";
        };
        std::string command = "xdotool " + at(from.x, from.y) + "mousedown 1 sleep 0.05 ";
        for (int step = 1; step <= 8; ++step)
            command += at(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        ZMTest::XClientWhilePumping(command + "mouseup 1");
        PumpFor(300);
    }

    Pellit::Testing::ScopedRegistry registry{"ProductLiveEditors"};
};

TEST_F(ProductLiveEditorsTest, ShowEditorShowsDebiansPluginsOwnEditorsAndKeepsTheirPlace)
{
    DirectShowHost::CModule* module = KeptModule(ZM_DX_STEREO_MODULE);
    ASSERT_NE(module, nullptr);
    for (const char* plugin : {"/usr/lib/vst/3BandEQ-vst.so", "/usr/lib/lxvst/DragonflyHallReverb-vst.so",
                               "/usr/lib/vst/lsp-plugins/compressor-mono.so"}) {
        SCOPED_TRACE(plugin);
        CEditor editor(*module, &PluginsFilters::Stereo::GetFilterClassId, 2, 0, 0);
        Load(editor, plugin);
        // A plug-in loaded from the menu shows its editor.
        HWND window = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (window = SlotEditorWindow()) != nullptr; }));
        // The plug-in's own picture, not what our window system composes (the generic editor's would be).
        EXPECT_TRUE(PumpUntil([&] { return PresentedColours(window) > 16; })) << PresentedColours(window);
        std::string why;
        EXPECT_FALSE(ZMTest::PresentedAsComposed(window, why));
        SetWindowPos(window, nullptr, Aside.x, Aside.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpFor(200);
        ASSERT_TRUE(SlotMenu(editor, "Hide Editor"));
        EXPECT_EQ(SlotEditorWindow(), nullptr);
        ASSERT_TRUE(SlotMenu(editor, "Show Editor"));
        ASSERT_TRUE(PumpUntil([&] { return (window = SlotEditorWindow()) != nullptr; }));
        RECT again{};
        GetWindowRect(window, &again);
        EXPECT_EQ(again.left, Aside.x);
        EXPECT_EQ(again.top, Aside.y);
        EXPECT_TRUE(PumpUntil([&] { return PresentedColours(window) > 16; }));
        ASSERT_TRUE(SlotMenu(editor, "Cut"));
        PumpFor(200);
    }
}

// After the learning, the slot's plug-in, its editor window, the product editor and the filter go in any
// order with the learned mapping in place.
TEST_F(ProductLiveEditorsTest, ADragOnTheEqualisersLowFaderIsLearnedAndLowersTheBand)
{
    DirectShowHost::CModule* module = KeptModule(ZM_DX_STEREO_MODULE);
    ASSERT_NE(module, nullptr);
    for (const char* first : {"Cut", "Hide Editor", ""}) {
        SCOPED_TRACE(first);
        {
            CEditor editor(*module, &PluginsFilters::Stereo::GetFilterClassId, 2, 0, 0);
            editor.ToneLevel(50.0);
            const double plain = editor.ToneLevel(50.0);
            Load(editor, "/usr/lib/vst/3BandEQ-vst.so");
            HWND window = nullptr;
            ASSERT_TRUE(PumpUntil([&] { return (window = SlotEditorWindow()) != nullptr; }));
            EXPECT_TRUE(PumpUntil([&] { return PresentedColours(window) > 16; }));
            SetWindowPos(window, nullptr, Aside.x, Aside.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            PumpFor(200);
            ASSERT_TRUE(SlotMenu(editor, "Learn Mode (Off)"));
            XDrag(window, LowKnob, BelowLowTrack);
            // Learned: "Low" is on the first macro.
            ASSERT_TRUE(SlotMenu(editor, "Learn Mode (On)", [](HMENU menu) {
                User::Testing::MenuChoice low{};
                EXPECT_TRUE(User::Testing::FindMenuItem(menu, "Low (Macro 1)", low));
            }));
            // Low at its minimum (-24 dB): the band's 50 Hz comes out 12 dB lower.
            editor.ToneLevel(50.0);
            EXPECT_NEAR(editor.ToneLevel(50.0), plain - 12.0, 1.5);
            if (*first != '\0') {
                ASSERT_TRUE(SlotMenu(editor, first));
                PumpFor(200);
            }
        }
        PumpFor(200);
        EXPECT_EQ(SlotEditorWindow(), nullptr);
    }
}

} // namespace
