// The product's editor used as a person uses it in a host: the mono module's property page over the data
// folder the build lays beside the module (its default skin, its about skin, its factory presets), mouse
// input on the controls the skin shows, and the audio that comes out; the stereo module's editor beside
// it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/PageHost.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "ProductEditor.h"
#include "Support/FloatOutput.h"
#include "Support/MenuPointing.h"
#include "Support/PngImage.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"
#include "Support/ModalTimeLimit.h"

namespace {

using namespace ProductEditorTesting;
using ZMTest::ItemAt;
using ZMTest::PathTo;

// Where the factory skins show what the tests use, in the page's client coordinates (a skin that moves
// them moves these points).
constexpr POINT B1GainThumb{47, 511};
constexpr POINT StereoB1GainThumb{44, 553};
constexpr POINT Crossover12Thumb{220, 254};
constexpr POINT PresetsButton{497, 28};
constexpr POINT AboutButton{685, 28};
constexpr RECT B1Meter{61, 440, 85, 590};
constexpr RECT B4Meter{409, 440, 433, 590};
constexpr RECT Spectrum{44, 64, 916, 230};

class ProductEditorTest : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        ResetDesktop();
        folder = ZMTest::MakePrivateFolder("product-editor");
        std::string error;
        ASSERT_TRUE(mono.Load(ZM_DX_MONO_MODULE, &error)) << error;
    }
    void TearDown() override
    {
        User::Testing::ResetMenus();
        User::Testing::ResetDialogs();
        Controls::Testing::ResetCommonDialogs();
        User::Testing::Reset();
    }

    static bool StereoSkinShipped()
    {
        const fs::path module(ZM_DX_STEREO_MODULE);
        return fs::exists(module.parent_path() / (module.stem().string() + " data") / "Skins" / "default.xml");
    }

    Pellit::Testing::ScopedRegistry registry{"ProductEditor"};
    fs::path folder;
    DirectShowHost::CModule mono;
};

TEST_F(ProductEditorTest, ADragOnB1GainChangesTheHostsParameterAndTheAudio)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    ASSERT_EQ(Messages(), "");
    const double before = editor.ToneLevel(50.0);
    EXPECT_FLOAT_EQ(editor.Param("B1 Gain"), 0.5f);
    editor.Drag(B1GainThumb, POINT{B1GainThumb.x, B1GainThumb.y - 40});
    EXPECT_GT(editor.Param("B1 Gain"), 0.5f) << "no B1 Gain fader at the point";
    editor.ToneLevel(50.0);
    // A 50 Hz tone lies in the first band: it comes out louder.
    EXPECT_GT(editor.ToneLevel(50.0), before + 1.0);
}

TEST_F(ProductEditorTest, AStreamedToneMovesThatBandsMeterAndTheSpectrum)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    // Silence first: every meter rests at its floor.
    editor.ToneLevel(0.0);
    CEditor::Settle();
    const ZMTest::CPngImage quiet = editor.Shot(folder / "quiet.png");
    editor.ToneLevel(50.0);
    CEditor::Settle();
    const ZMTest::CPngImage streamed = editor.Shot(folder / "tone.png");
    EXPECT_TRUE(Differs(quiet, streamed, B1Meter));
    EXPECT_TRUE(Differs(quiet, streamed, Spectrum));
    // The fourth band starts at 2 kHz: the tone leaves its meter where it was.
    EXPECT_FALSE(Differs(quiet, streamed, B4Meter));
}

TEST_F(ProductEditorTest, ADragOnACrossoverMovesItsFrequency)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    const float before = editor.Param("Freq 1-2");
    const float other = editor.Param("Freq 2-3");
    editor.Drag(Crossover12Thumb, POINT{Crossover12Thumb.x + 60, Crossover12Thumb.y});
    EXPECT_GT(editor.Param("Freq 1-2"), before) << "no crossover tab at the point";
    EXPECT_FLOAT_EQ(editor.Param("Freq 2-3"), other);
}

TEST_F(ProductEditorTest, TwoEditorsOfOneModuleOpenAtOnceEachOverItsFilter)
{
    CEditor first(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    CEditor second(mono, &PluginsFilters::GetFilterClassId, 1, 1000, 0);
    EXPECT_EQ(Messages(), "");
    second.Drag(B1GainThumb, POINT{B1GainThumb.x, B1GainThumb.y - 40});
    EXPECT_FLOAT_EQ(first.Param("B1 Gain"), 0.5f);
    EXPECT_GT(second.Param("B1 Gain"), 0.5f);
    const ZMTest::CPngImage a = first.Shot(folder / "first.png");
    const ZMTest::CPngImage b = second.Shot(folder / "second.png");
    EXPECT_TRUE(Differs(a, b, RECT{0, 440, 120, 600}));
}

TEST_F(ProductEditorTest, AnEditorOfEachModuleOpenAtOnce)
{
    if (!StereoSkinShipped())
        GTEST_SKIP() << "the stereo module's data folder has no default skin";
    DirectShowHost::CModule stereoModule;
    std::string error;
    ASSERT_TRUE(stereoModule.Load(ZM_DX_STEREO_MODULE, &error)) << error;
    CEditor monoEditor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    CEditor stereoEditor(stereoModule, &PluginsFilters::Stereo::GetFilterClassId, 2, 0, 700);
    EXPECT_EQ(Messages(), "");
    stereoEditor.Drag(StereoB1GainThumb, POINT{StereoB1GainThumb.x, StereoB1GainThumb.y - 40});
    EXPECT_FLOAT_EQ(monoEditor.Param("B1 Gain"), 0.5f);
    EXPECT_GT(stereoEditor.Param("B1 Gain"), 0.5f) << "no B1 Gain fader at the point";
}

TEST_F(ProductEditorTest, TheAboutBoxShowsTheAboutSkin)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    std::string title;
    bool shown = false;
    const fs::path shot = folder / "about.png";
    std::vector<std::string> seen;
    std::atomic<bool> closed{false};
    CModalProbe probe([&] {
        // Every window the click opened is closed, so that the modal loop ends whatever it shows.
        bool found = false;
        for (HWND window : User::Testing::TopLevelWindows()) {
            char text[128] = {};
            GetWindowTextA(window, text, sizeof text);
            if (window == editor.page.Window() || !IsWindowVisible(window))
                continue;
            found = true;
            seen.push_back(text);
            if (std::strncmp(text, "About ", 6) == 0) {
                title = text;
                UpdateWindow(window);
                shown = Paint::Testing::SaveWindowAsPng(window, shot.string().c_str()) != FALSE;
            }
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        if (found)
            closed.store(true);
    });
    const POINT p = editor.Screen(AboutButton);
    User::Testing::MouseMove(p.x, p.y);
    User::Testing::MouseDown(Button::Left);
    User::Testing::MouseUp(Button::Left);
    // The box runs its own loop inside the click; a probe posted from another thread reaches it there.
    std::thread poster([&] {
        for (int i = 0; i < 500 && !closed.load(); ++i) {
            probe.Post();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    User::Testing::PumpUntilIdle();
    poster.join();
    EXPECT_EQ(Messages(), "");
    EXPECT_TRUE(shown) << ::testing::PrintToString(seen);
    EXPECT_EQ(title.rfind("About ", 0), 0u) << title;
    ZMTest::CPngImage about;
    ASSERT_TRUE(ZMTest::ReadPng(shot.string(), about));
    EXPECT_GT(about.width, 100u);
}

TEST_F(ProductEditorTest, ThePresetsMenuListsTheFactoryPresetsAndLoadingOneChangesTheAudio)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    const double lowBefore = editor.ToneLevel(50.0);
    const double midBefore = editor.ToneLevel(1000.0);
    std::vector<std::string> texts;
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
        CollectItems(call.menu, texts);
        User::Testing::MenuChoice choice;
        EXPECT_TRUE(FindItemEndingWith(call.menu, "Low-End Split", choice));
        return choice;
    });
    editor.Click(PresetsButton);
    CEditor::Settle();
    ASSERT_EQ(User::Testing::PopupMenuCalls().size(), 1u);
    for (const char* name :
         {"Default", "Three-Band Master", "Low-End Split", "Vocal Presence Split", "Bass Boost", "Air Lift"}) {
        bool listed = false;
        for (const std::string& text : texts)
            listed = listed || (text.size() >= std::strlen(name) && text.find(name) != std::string::npos);
        EXPECT_TRUE(listed) << name;
    }
    EXPECT_EQ(Messages(), "");
    // The lows under the split come out 6 dB lower; the middle stays.
    editor.ToneLevel(50.0);
    EXPECT_NEAR(editor.ToneLevel(50.0) - lowBefore, -6.0, 1.0);
    editor.ToneLevel(1000.0);
    EXPECT_NEAR(editor.ToneLevel(1000.0) - midBefore, 0.0, 0.5);
}

// The presets menu shown as a user sees it: the pointer opens the sub-menus on the way and picks the preset.
TEST_F(ProductEditorTest, ThePresetsMenuAsARealPopupLoadsThePresetThePointerPicks)
{
    CEditor editor(mono, &PluginsFilters::GetFilterClassId, 1, 0, 0);
    const double lowBefore = editor.ToneLevel(50.0);
    User::Testing::UseRealModalUi(true);
    std::vector<UINT> path;
    std::size_t depth = 0;
    HMENU menu = nullptr;
    std::vector<HWND> levels;
    User::Testing::SetModalStepHook([&](HWND root) {
        if (levels.empty()) {
            menu = User::Testing::PopupMenuCalls().back().menu;
            EXPECT_TRUE(PathTo(menu, "Low-End Split", path));
            levels.push_back(root);
        } else {
            HWND newest = nullptr; // the level the last move opened
            for (HWND h : User::Testing::TopLevelWindows()) {
                char name[16] = {};
                GetClassNameA(h, name, sizeof name);
                if (std::string(name) == "#32768" && IsWindowVisible(h) &&
                    std::find(levels.begin(), levels.end(), h) == levels.end())
                    newest = h;
            }
            if (newest == nullptr)
                return false;
            levels.push_back(newest);
        }
        if (depth >= path.size())
            return false;
        const POINT p = ItemAt(levels.back(), menu, path[depth]);
        User::Testing::MouseMove(p.x, p.y);
        if (depth + 1 == path.size())
            User::Testing::Click(User::Testing::Button::Left, p.x, p.y);
        else
            menu = User::Testing::MenuItems(menu)[path[depth]].subMenu;
        ++depth;
        return true;
    });
    editor.Click(PresetsButton);
    CEditor::Settle();
    User::Testing::SetModalStepHook(nullptr);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(depth, path.size());
    EXPECT_EQ(Messages(), "");
    editor.ToneLevel(50.0);
    EXPECT_NEAR(editor.ToneLevel(50.0) - lowBefore, -6.0, 1.0);
}

} // namespace
