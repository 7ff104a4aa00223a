// The product's editor live on a private X server, used as a person uses it: real X input (XTest through
// xdotool) on the presented window, the filter's parameters read back; and the tool's live editor run as a
// process, ended by Ctrl-C or by the X server going away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ModuleEditor.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/LiveDisplay.h"
#include "Support/MenuPointing.h"
#include "Support/TestPaths.h"
#include "Support/XvfbServer.h"
#include "LiveToolTest.h"

namespace fs = std::filesystem;

namespace {

using ZMTest::ItemAt;
using ZMTest::PathTo;
using ZMTest::PumpFor;
using ZMTest::PumpUntil;
using ZMTest::XClient;
using ZMTest::XClientWhilePumping;

// Points of the mono editor's default skin, in its client area.
constexpr POINT BypassButton{908, 28};
constexpr POINT AboutButton{686, 28};
constexpr POINT PresetsButton{497, 28};
constexpr POINT B1GainThumb{47, 511};
constexpr POINT B2GainThumb{163, 511};
constexpr POINT B3GainThumb{279, 511};

// The in-process tests share one X server and the process's one connection.
class CDisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        server = std::make_unique<ZMTest::CXvfbServer>(1280, 1024);
        ASSERT_TRUE(server->Ready()) << "Xvfb did not start";
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        ASSERT_TRUE(User::Display::Present());
    }
    void TearDown() override { server.reset(); }
    std::unique_ptr<ZMTest::CXvfbServer> server;
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new CDisplayEnvironment);
    return true;
}();

class EditorLiveTest : public ::testing::Test
{
protected:
    bool Open(ZeltomixHost::CModuleEditor& editor, const char* module)
    {
        ZeltomixHost::CModuleEditorOptions o;
        o.module = module;
        o.framed = true;
        std::string error;
        const bool ok = editor.Open(o, error);
        EXPECT_TRUE(ok) << error;
        // Shown and painted, its timers run a few times.
        PumpFor(400);
        return ok;
    }

    // The parameter's value as the host sees it, normalised to 0..1.
    static float Param(ZeltomixHost::CModuleEditor& editor, const char* label)
    {
        const LONG index = editor.Filter().FindParam(label);
        EXPECT_GE(index, 0) << label;
        MP_DATA value = -1000.0f;
        EXPECT_EQ(editor.Filter().MediaParams()->GetParam(static_cast<DWORD>(index), &value), S_OK);
        return value;
    }

    // An xdotool command at a point of the editor's client area ("mousemove X Y" with the screen point).
    static std::string At(HWND editor, POINT p)
    {
        const RECT r = ZMTest::ClientOnScreen(editor);
        return "mousemove " + std::to_string(r.left + p.x) + " " + std::to_string(r.top + p.y);
    }
};

TEST_F(EditorLiveTest, BothModulesEditorsShowAsTheyRenderHeadless)
{
    for (const char* module : {ZM_MONO_MODULE, ZM_STEREO_MODULE}) {
        ZeltomixHost::CModuleEditor editor;
        ASSERT_TRUE(Open(editor, module));
        User::Display::PresentNow();
        std::string why;
        EXPECT_TRUE(ZMTest::PresentedAsComposed(editor.Window(), why)) << module << ": " << why;
        const std::string info =
            XClient("xwininfo -id " + ZMTest::HexId(User::Display::PresentedWindow(editor.Window())));
        EXPECT_NE(info.find("Width: 960"), std::string::npos) << info;
    }
}

TEST_F(EditorLiveTest, ClicksDragsTheWheelAndTypingChangeTheFiltersParameters)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    const HWND w = editor.Window();

    XClientWhilePumping("xdotool " + At(w, BypassButton) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return Param(editor, "Bypass") == 1.0f; })) << Param(editor, "Bypass");

    const POINT up{B1GainThumb.x, B1GainThumb.y - 40};
    XClientWhilePumping("xdotool " + At(w, B1GainThumb) + " mousedown 1 sleep 0.05 " + At(w, {up.x, up.y + 20}) +
                        " sleep 0.05 " + At(w, up) + " sleep 0.05 mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return Param(editor, "B1 Gain") > 0.6f; })) << Param(editor, "B1 Gain");

    XClientWhilePumping("xdotool " + At(w, B2GainThumb) + " click 4 click 4");
    EXPECT_TRUE(PumpUntil([&] { return Param(editor, "B2 Gain") > 0.5f; })) << Param(editor, "B2 Gain");

    // A double click opens the fine edit box; the typed value counts on Enter.
    XClientWhilePumping("xdotool " + At(w, B3GainThumb) + " click --repeat 2 --delay 80 1");
    PumpFor(300);
    XClientWhilePumping("xdotool type --delay 30 -- -6");
    XClientWhilePumping("xdotool key Return");
    // -6 dB of -60..+60 dB.
    EXPECT_TRUE(PumpUntil([&] { return std::abs(Param(editor, "B3 Gain") - 0.45f) < 1e-4f; }))
        << Param(editor, "B3 Gain");
}

// The about box's own top-level window, presented and viewable on the server; null when there is none.
HWND g_editor = nullptr;
HWND PresentedBox()
{
    for (HWND top : User::Testing::TopLevelWindows())
        if (top != g_editor && IsWindowVisible(top) && User::Display::PresentedWindow(top) != 0)
            return top;
    return nullptr;
}
bool g_boxSeen = false;
// Looks from inside the box's modal loop.
void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND box = g_boxSeen ? nullptr : PresentedBox())
        g_boxSeen = XClient("xwininfo -id " + ZMTest::HexId(User::Display::PresentedWindow(box)))
                        .find("Map State: IsViewable") != std::string::npos;
}

TEST_F(EditorLiveTest, TheAboutBoxOpensAsAWindowOfItsOwnAndCloses)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    g_editor = editor.Window();
    g_boxSeen = false;
    const UINT_PTR look = SetTimer(nullptr, 0, 50, &LookForBox);
    // The box is modal: Escape comes from the same client while the box's own loop runs.
    XClientWhilePumping("xdotool " + At(editor.Window(), AboutButton) + " click 1 sleep 1.5 key Escape");
    KillTimer(nullptr, look);
    EXPECT_TRUE(g_boxSeen);
    EXPECT_TRUE(PumpUntil([&] { return PresentedBox() == nullptr; }));
}

TEST_F(EditorLiveTest, ThePresetsMenuShowsAsAPopupOnTheServerAndThePointerPicksAPreset)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    std::vector<BYTE> before, after;
    ASSERT_EQ(editor.Filter().SaveState(before), S_OK);
    std::vector<UINT> path;
    std::size_t depth = 0;
    HMENU menu = nullptr;
    std::vector<HWND> levels;
    bool overrideRedirect = true;
    // Each step of the menu's own loop moves the real pointer to the next item on the way, through X.
    User::Testing::SetModalStepHook([&](HWND root) {
        HWND newest = nullptr; // the level the last move opened
        for (HWND h : User::Testing::TopLevelWindows()) {
            char name[16] = {};
            GetClassNameA(h, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(h) &&
                std::find(levels.begin(), levels.end(), h) == levels.end())
                newest = h;
        }
        if (levels.empty()) {
            menu = User::Testing::PopupMenuCalls().back().menu;
            if (!PathTo(menu, "Low-End Split", path)) {
                ADD_FAILURE() << "no factory preset \"Low-End Split\" in the menu";
                XClient("xdotool key Escape");
                levels.push_back(root);
                return true;
            }
            newest = root;
        }
        if (newest == nullptr || depth >= path.size())
            return false;
        levels.push_back(newest);
        const std::string info = XClient("xwininfo -id " + ZMTest::HexId(User::Display::PresentedWindow(newest)));
        overrideRedirect = overrideRedirect && info.find("Override Redirect State: yes") != std::string::npos;
        const POINT p = ItemAt(newest, menu, path[depth]);
        const std::string move = "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
        XClient(move + (depth + 1 == path.size() ? " click 1" : ""));
        if (depth + 1 < path.size())
            menu = User::Testing::MenuItems(menu)[path[depth]].subMenu;
        ++depth;
        return true;
    });
    XClientWhilePumping("xdotool " + At(editor.Window(), PresetsButton) + " click 1");
    PumpFor(300);
    User::Testing::SetModalStepHook(nullptr);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(depth, path.size());
    EXPECT_TRUE(overrideRedirect);
    ASSERT_EQ(editor.Filter().SaveState(after), S_OK);
    EXPECT_NE(before, after);
}

// The tool as a user runs it, on a server of its own: a run ends by Ctrl-C or by the server going away.
class EditorLiveToolTest : public ZMLiveToolTest::LiveToolTest
{
protected:
    void Start(const std::string& stateOut) { Launch({"editor", ZM_MONO_MODULE, "--state-out", stateOut}); }
};

TEST_F(EditorLiveToolTest, CtrlCEndsTheRunWithTheStateOfWhatTheUserDid)
{
    const std::string state = (folder / "song.state").string();
    Start(state);
    POINT o{};
    ASSERT_TRUE(WaitForWindow(o)) << Read("err.txt");
    auto at = [&](int x, int y) { return "mousemove " + std::to_string(o.x + x) + " " + std::to_string(o.y + y); };
    XClient("env DISPLAY=" + server.Name() + " xdotool " + at(B1GainThumb.x, B1GainThumb.y) +
            " mousedown 1 sleep 0.1 " + at(B1GainThumb.x, B1GainThumb.y - 20) + " sleep 0.1 " +
            at(B1GainThumb.x, B1GainThumb.y - 40) + " sleep 0.1 mouseup 1 sleep 0.3");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    EXPECT_GT(B1Gain(Read("song.state")), 10.0);
    EXPECT_NE(Read("out.txt").find("saved the state to"), std::string::npos);
}

TEST_F(EditorLiveToolTest, TheServerGoingAwayEndsTheRunWithAMessageAndTheStateSaved)
{
    const std::string state = (folder / "song.state").string();
    Start(state);
    POINT o{};
    ASSERT_TRUE(WaitForWindow(o)) << Read("err.txt");
    server.Stop();
    EXPECT_EQ(WaitForExit(), 1) << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("the display went away"), std::string::npos) << Read("err.txt");
    EXPECT_DOUBLE_EQ(B1Gain(Read("song.state")), 0.0);
}

} // namespace
