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
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "ModuleEditor.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/DebianPluginLeaks.h"
#include "Support/LiveDisplay.h"
#include "Support/MenuPointing.h"
#include "Support/ModalTimeLimit.h"
#include "Support/TestPaths.h"
#include "Support/XTestClient.h"
#include "Support/WindowManager.h"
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
constexpr POINT MenuButton{564, 28};
// The menu button of the compact skin.
constexpr POINT CompactMenuButton{373, 24};
constexpr POINT B1GainThumb{47, 511};
constexpr POINT B2GainThumb{163, 511};
constexpr POINT B3GainThumb{279, 511};
constexpr POINT B1Slot1Editor{107, 387};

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

    // A double click on a thumb opens its fine edit box.
    static void OpenFineEditBox(HWND editor, POINT thumb)
    {
        XClientWhilePumping("xdotool " + At(editor, thumb) + " click --repeat 2 --delay 80 1");
        PumpFor(300);
    }
    // A value typed into a thumb's fine edit box counts on Enter.
    static void EnterFineValue(HWND editor, POINT thumb, const std::string& value)
    {
        OpenFineEditBox(editor, thumb);
        XClientWhilePumping("xdotool type --delay 30 -- " + value);
        XClientWhilePumping("xdotool key Return");
    }

    // An xdotool command at a point of the editor's client area ("mousemove X Y" with the screen point).
    static std::string At(HWND editor, POINT p)
    {
        const RECT r = ZMTest::ClientOnScreen(editor);
        return "mousemove " + std::to_string(r.left + p.x) + " " + std::to_string(r.top + p.y);
    }
};

// Each shows centred on the screen, where its X window is.
TEST_F(EditorLiveTest, BothModulesEditorsShowCentredAndTitledAsTheyRenderHeadless)
{
    for (const char* module : {ZM_MONO_MODULE, ZM_STEREO_MODULE}) {
        ZeltomixHost::CModuleEditor editor;
        ASSERT_TRUE(Open(editor, module));
        User::Display::PresentNow();
        std::string why;
        EXPECT_TRUE(ZMTest::PresentedAsComposed(editor.Window(), why)) << module << ": " << why;
        RECT frame{};
        GetWindowRect(editor.Window(), &frame);
        EXPECT_EQ(frame.left, (1280 - (frame.right - frame.left)) / 2) << module;
        EXPECT_EQ(frame.top, (1024 - (frame.bottom - frame.top)) / 2) << module;
        const RECT client = ZMTest::ClientOnScreen(editor.Window());
        const std::string info =
            XClient("xwininfo -id " + ZMTest::HexId(User::Display::PresentedWindow(editor.Window())));
        // The frame shows with the filter's name, as a DirectShow host titles a filter's page.
        ASSERT_FALSE(editor.Name().empty());
        EXPECT_NE(info.find('"' + editor.Name() + '"'), std::string::npos) << info;
        EXPECT_NE(info.find("Width: 960"), std::string::npos) << info;
        EXPECT_NE(info.find("Absolute upper-left X:  " + std::to_string(client.left)), std::string::npos) << info;
        EXPECT_NE(info.find("Absolute upper-left Y:  " + std::to_string(client.top)), std::string::npos) << info;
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

    EnterFineValue(w, B3GainThumb, "-6");
    // -6 dB of -60..+60 dB.
    EXPECT_TRUE(PumpUntil([&] { return std::abs(Param(editor, "B3 Gain") - 0.45f) < 1e-4f; }))
        << Param(editor, "B3 Gain");
}

TEST_F(EditorLiveTest, AValueCopiedFromTheFineEditBoxAndOnePastedIntoItCrossTheXClipboard)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    OpenFineEditBox(editor.Window(), B3GainThumb);
    char shown[64] = {};
    ASSERT_NE(GetFocus(), nullptr);
    GetWindowTextA(GetFocus(), shown, sizeof shown);
    ASSERT_STRNE(shown, "");
    XClientWhilePumping("xdotool key ctrl+a ctrl+c");
    std::string copied;
    PumpUntil([&] { return (copied = XClient("xclip -selection clipboard -o")) == shown; }, 2000);
    EXPECT_EQ(copied, shown);

    // -12 dB of -60..+60 dB, pasted over the whole text and entered.
    ASSERT_EQ(std::system("printf -- '-12' | timeout 10 xclip -selection clipboard -loops 1 -i"), 0);
    XClientWhilePumping("xdotool key ctrl+a ctrl+v Return");
    EXPECT_TRUE(PumpUntil([&] { return std::abs(Param(editor, "B3 Gain") - 0.4f) < 1e-4f; }))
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

// Picks the presets menu's item whose text ends with the name as a user does: a click on PRESETS, then the
// real pointer through the sub-menus on the way, one move each time the menu's loop runs dry. `inDialog`
// runs once in the first dialog that the pick opens. Answers whether every menu level on the way showed as
// an override-redirect popup; `walked` whether the pointer reached the item.
bool PickFromPresetsMenu(HWND editor, const std::string& name, bool& walked,
                         const std::function<void(HWND)>& inDialog = nullptr)
{
    std::vector<UINT> path;
    std::size_t depth = 0;
    HMENU menu = nullptr;
    std::vector<HWND> levels;
    bool overrideRedirect = true, dialogSeen = false;
    User::Testing::SetModalStepHook([&](HWND root) {
        char rootClass[16] = {};
        GetClassNameA(root, rootClass, sizeof rootClass);
        if (std::string(rootClass) == "#32770") {
            if (dialogSeen || !inDialog)
                return false;
            dialogSeen = true;
            inDialog(root);
            return true;
        }
        HWND newest = nullptr; // the level the last move opened
        for (HWND h : User::Testing::TopLevelWindows()) {
            char level[16] = {};
            GetClassNameA(h, level, sizeof level);
            if (std::string(level) == "#32768" && IsWindowVisible(h) &&
                std::find(levels.begin(), levels.end(), h) == levels.end())
                newest = h;
        }
        if (levels.empty()) {
            menu = User::Testing::PopupMenuCalls().back().menu;
            if (!PathTo(menu, name, path)) {
                ADD_FAILURE() << "no \"" << name << "\" in the presets menu";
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
    RECT r = ZMTest::ClientOnScreen(editor);
    XClientWhilePumping("xdotool mousemove " + std::to_string(r.left + PresetsButton.x) + " " +
                        std::to_string(r.top + PresetsButton.y) + " click 1");
    PumpFor(300);
    User::Testing::SetModalStepHook(nullptr);
    walked = !path.empty() && depth == path.size() && (!inDialog || dialogSeen);
    return overrideRedirect;
}

TEST_F(EditorLiveTest, ThePresetsMenuShowsAsAPopupOnTheServerAndThePointerPicksAPreset)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    std::vector<BYTE> before, after;
    ASSERT_EQ(editor.Filter().SaveState(before), S_OK);
    bool walked = false;
    ZMTest::CModalTimeLimit limit("the presets menu");
    EXPECT_TRUE(PickFromPresetsMenu(editor.Window(), "Low-End Split", walked));
    EXPECT_TRUE(walked);
    ASSERT_EQ(editor.Filter().SaveState(after), S_OK);
    EXPECT_NE(before, after);
}

TEST_F(EditorLiveTest, SaveAsThroughTheFileDialogWritesThePreset)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    const fs::path folder = ZMTest::MakePrivateFolder("save-as");
    const fs::path typed = folder / "Live Mix";
    bool walked = false;
    {
        ZMTest::CModalTimeLimit limit("the presets menu and the file dialog");
        PickFromPresetsMenu(editor.Window(), "Save As...", walked, [&](HWND dialog) {
            RECT r;
            GetWindowRect(dialog, &r);
            // The name box has the focus: its text is replaced by the typed path, the default extension added.
            XClient("xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string(r.top + 10) +
                    " key ctrl+a type --delay 5 '" + typed.string() + "'");
            XClient("xdotool key Return");
        });
    }
    EXPECT_TRUE(walked);
    std::ifstream saved(folder / "Live Mix.preset");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("<Preset "), std::string::npos) << text.str().substr(0, 400);
    EXPECT_NE(text.str().find("<inputParams count=\"52\""), std::string::npos) << text.str().substr(0, 400);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Input faster than any person gives it leaves the editor answering: thousands of key presses and repeats
// of one key, ten thousand moves of a drag; the drag's value is where the pointer ended, as a plain drag
// there gives.
TEST_F(EditorLiveTest, StormsOfKeysAndMotionLeaveTheEditorAnsweringAndTheParameterRight)
{
    ZeltomixHost::CModuleEditor editor;
    ASSERT_TRUE(Open(editor, ZM_MONO_MODULE));
    const HWND w = editor.Window();
    const POINT up{0, -40};
    auto drag = [&](POINT thumb, int wanders) {
        std::string moves = "xdotool " + At(w, thumb) + " mousedown 1 sleep 0.05";
        XClientWhilePumping(moves);
        for (int run = 0; run < wanders; ++run) {
            moves = "xdotool";
            for (int i = 0; i < 1000; ++i)
                moves += " " + At(w, {thumb.x + (i % 30) - 15, thumb.y - (i + run * 7) % 60});
            XClientWhilePumping(moves);
        }
        XClientWhilePumping("xdotool " + At(w, {thumb.x, thumb.y + up.y}) + " sleep 0.05 mouseup 1");
        PumpFor(200);
    };
    drag(B2GainThumb, 0);
    drag(B1GainThumb, 10);
    EXPECT_NE(Param(editor, "B1 Gain"), 0.5f);
    EXPECT_FLOAT_EQ(Param(editor, "B1 Gain"), Param(editor, "B2 Gain"));

    // Presses and releases, then a held key's repeats, of a key the editor does nothing with.
    std::vector<BYTE> before, after;
    ASSERT_EQ(editor.Filter().SaveState(before), S_OK);
    XClientWhilePumping("xdotool key --delay 0 --repeat 2000 F9");
    for (int run = 0; run < 3; ++run) {
        std::string repeats = "xdotool";
        for (int i = 0; i < 1000; ++i)
            repeats += " keydown F9";
        XClientWhilePumping(repeats);
    }
    XClientWhilePumping("xdotool keyup F9");
    ASSERT_EQ(editor.Filter().SaveState(after), S_OK);
    EXPECT_EQ(before, after);
    // Still answering: a click and typed text change parameters.
    XClientWhilePumping("xdotool " + At(w, BypassButton) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return Param(editor, "Bypass") == 1.0f; })) << Param(editor, "Bypass");
    EnterFineValue(w, B3GainThumb, "-6");
    EXPECT_TRUE(PumpUntil([&] { return std::abs(Param(editor, "B3 Gain") - 0.45f) < 1e-4f; }))
        << Param(editor, "B3 Gain");
}

// The tool as a user runs it, on a server of its own: a run ends by Ctrl-C or by the server going away.
class EditorLiveToolTest : public ZMLiveToolTest::LiveToolTest
{
protected:
    void Start(const std::string& stateOut) { Launch({"editor", ZM_MONO_MODULE, "--state-out", stateOut}); }

    // Whether the tool says, within five seconds, that it serves its window: the window shows a little
    // before, and a drag sent in between was seen to change nothing on a loaded machine.
    bool WaitUntilServed() const
    {
        for (int i = 0; i < 50; ++i) {
            if (Read("out.txt").find("to end") != std::string::npos)
                return true;
            ::usleep(100000);
        }
        return false;
    }

    // The editor's window shown (its client area at o, its X window id) and served, each within its time;
    // a failure tells what the tool printed. `framed`: where a window manager's frame holds it.
    ::testing::AssertionResult Served(POINT& o, std::uint32_t* id = nullptr, bool framed = false)
    {
        if (!WaitForWindow(o, id, nullptr, framed))
            return ::testing::AssertionFailure() << "no window: " << Read("err.txt");
        if (!WaitUntilServed())
            return ::testing::AssertionFailure() << "not served: " << Read("out.txt");
        return ::testing::AssertionSuccess();
    }

    // A click on the button at that point of the editor whose client area is at o, and whether a popup
    // shows beside the editor within five seconds.
    bool OpenMenu(POINT o, POINT button)
    {
        XClient("env DISPLAY=" + server.Name() + " xdotool mousemove " + std::to_string(o.x + button.x) + " " +
                std::to_string(o.y + button.y) + " click 1");
        for (int i = 0; i < 50; ++i, ::usleep(100000))
            if (CountWindows() >= 2)
                return true;
        return false;
    }

    // Whether the tool's process, once it runs the tool (before, it is this program's copy and maps what
    // this program does), maps a file whose path holds `name`, within ten seconds; asked every
    // millisecond, so it answers while that file is still being loaded.
    bool WaitForMapped(const std::string& name)
    {
        const fs::path proc = "/proc/" + std::to_string(pid);
        std::error_code ec;
        const fs::path tool = fs::canonical(ZM_HOST_TOOL, ec);
        for (int i = 0; i < 10000; ++i) {
            if (fs::read_symlink(proc / "exe", ec) == tool) {
                std::ifstream f(proc / "maps");
                std::stringstream s;
                s << f.rdbuf();
                if (s.str().find(name) != std::string::npos)
                    return true;
            }
            ::usleep(1000);
        }
        return false;
    }
};

// A Ctrl-C while the module is still loading, before any window shows, ends the run as one during the
// run does: once the editor is open, with the filter's state (here the set parameter) written.
TEST_F(EditorLiveToolTest, CtrlCWhileTheModuleLoadsEndsTheRunWithTheState)
{
    const std::string state = (folder / "song.state").string();
    Launch({"editor", ZM_MONO_MODULE, "--set", "B1 Gain=+6dB", "--state-out", state});
    ASSERT_TRUE(WaitForMapped(fs::path(ZM_MONO_MODULE).filename().string())) << Read("err.txt");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    EXPECT_NE(Read("out.txt").find("saved the state to"), std::string::npos) << Read("out.txt");
    EXPECT_NEAR(B1Gain(Read("song.state")), 6.0, 1e-3) << Read("song.state");
}

TEST_F(EditorLiveToolTest, CtrlCEndsTheRunWithTheStateOfWhatTheUserDid)
{
    const std::string state = (folder / "song.state").string();
    Start(state);
    POINT o{};
    ASSERT_TRUE(Served(o));
    auto at = [&](int x, int y) { return "mousemove " + std::to_string(o.x + x) + " " + std::to_string(o.y + y); };
    XClient("env DISPLAY=" + server.Name() + " xdotool " + at(B1GainThumb.x, B1GainThumb.y) +
            " mousedown 1 sleep 0.1 " + at(B1GainThumb.x, B1GainThumb.y - 20) + " sleep 0.1 " +
            at(B1GainThumb.x, B1GainThumb.y - 40) + " sleep 0.1 mouseup 1 sleep 0.3");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    EXPECT_GT(B1Gain(Read("song.state")), 10.0);
    EXPECT_NE(Read("out.txt").find("saved the state to"), std::string::npos);
}

TEST_F(EditorLiveToolTest, ClosingTheWindowOrCtrlCWhileThePresetsMenuIsOpenEndsTheRunWithTheState)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "WM_DELETE_WINDOW" : "Ctrl-C");
        const std::string state = (folder / "song.state").string();
        Start(state);
        POINT o{};
        std::uint32_t frame = 0;
        ASSERT_TRUE(Served(o, &frame));
        ASSERT_TRUE(OpenMenu(o, PresetsButton)) << "the presets menu did not open";
        if (close) {
            ZMTest::CXTestClient windowManager(server.Name());
            ASSERT_TRUE(windowManager.Ready());
            windowManager.AskToClose(frame);
        } else {
            ::kill(pid, SIGINT);
        }
        EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
        EXPECT_NE(Read("out.txt").find("saved the state to"), std::string::npos) << Read("out.txt");
        EXPECT_DOUBLE_EQ(B1Gain(Read("song.state")), 0.0);
    }
}

// Under a window manager that frames it, the editor stays where it opens, takes a drag through the frame, and
// minimised and restored by the window manager takes one again.
TEST_F(EditorLiveToolTest, UnderAWindowManagerTheEditorStaysPutAndAnswersAfterItWasMinimised)
{
    ZMTest::CWindowManager windowManager(server.Name(), folder);
    ASSERT_TRUE(windowManager.Ready());
    const std::string state = (folder / "song.state").string();
    Start(state);
    POINT o{};
    std::uint32_t id = 0;
    // Where it sits once framed; the window manager places the frame first.
    ASSERT_TRUE(Served(o, &id, true));
    ::usleep(500000);
    POINT later{};
    ASSERT_TRUE(WaitForWindow(later, nullptr, nullptr, true));
    EXPECT_EQ(later.x, o.x);
    EXPECT_EQ(later.y, o.y);
    EXPECT_LE(o.y + 670, 1024);
    const std::string xdotool = "env DISPLAY=" + server.Name() + " xdotool ";
    const std::string window = ZMTest::HexId(id);
    auto drag = [&](POINT thumb, int by) {
        auto at = [&](int y) { return "mousemove " + std::to_string(o.x + thumb.x) + " " + std::to_string(o.y + y); };
        XClient(xdotool + at(thumb.y) + " mousedown 1 sleep 0.1 " + at(thumb.y - by / 2) + " sleep 0.1 " +
                at(thumb.y - by) + " sleep 0.1 mouseup 1 sleep 0.3");
    };
    drag(B1GainThumb, 40);
    auto mapState = [&] { return XClient("env DISPLAY=" + server.Name() + " xwininfo -id " + window); };
    XClient(xdotool + "windowminimize " + window);
    bool minimised = false;
    for (int i = 0; i < 50 && !minimised; ++i, ::usleep(100000))
        minimised = mapState().find("IsUnMapped") != std::string::npos;
    EXPECT_TRUE(minimised) << mapState();
    XClient(xdotool + "windowmap " + window + " sleep 0.5");
    EXPECT_NE(mapState().find("IsViewable"), std::string::npos) << mapState();
    drag(B2GainThumb, 40);
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    const std::string saved = Read("song.state");
    EXPECT_GT(B1Gain(saved), 10.0);
    // B2 Gain follows B1's among the inputs.
    const size_t at = saved.find("p12=\"");
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_GT(std::strtod(saved.c_str() + at + 5, nullptr), 10.0) << saved;
}

// Another skin chosen in the editor resizes the frame to it, as a host's plug-in window follows its editor:
// the compact skin's frame is no larger than the skin, the default skin's again whole.
TEST_F(EditorLiveToolTest, TheFrameFollowsTheEditorToTheSizeOfTheSkinChosen)
{
    const std::string state = (folder / "song.state").string();
    Start(state);
    POINT o{};
    std::uint32_t id = 0;
    ASSERT_TRUE(Served(o, &id));
    const std::string xdotool = "env DISPLAY=" + server.Name() + " xdotool ";
    const auto size = [&] {
        const std::string info = XClient("env DISPLAY=" + server.Name() + " xwininfo -id " + ZMTest::HexId(id));
        const size_t at = info.find("-geometry ");
        return at == std::string::npos ? std::string() : info.substr(at + 10, info.find('+', at) - at - 10);
    };
    // The skin menu through the keyboard: the main menu's second entry, its sub-menu, the chosen skin.
    const auto choose = [&](POINT menuButton, const std::string& keys, const std::string& expected) {
        ASSERT_TRUE(OpenMenu(o, menuButton)) << "the main menu did not open";
        XClient(xdotool + "key --delay 100 " + keys);
        std::string now;
        for (int i = 0; i < 50 && (now = size()) != expected; ++i)
            ::usleep(100000);
        EXPECT_EQ(now, expected);
    };
    choose(MenuButton, "Down Down Right Return", "700x414");
    choose(CompactMenuButton, "Down Down Right Down Return", "960x670");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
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

// A hosted plug-in's editor talks to the server over a connection of its own, through Xlib, whose default on
// a lost connection ends the process: the server going away while one is open still ends the run with the
// state saved.
TEST_F(EditorLiveToolTest, TheServerGoingAwayWhileAHostedEditorIsOpenEndsTheRunWithTheStateSaved)
{
    const ZMTest::CDebianPluginLeaksIgnored theirs;
    const std::string tool = std::string(ZM_HOST_TOOL) + " ";
    const std::string song = (folder / "song.wav").string(), slotted = (folder / "slotted.state").string();
    int code = -1;
    ZMTest::XClient(tool + "demo " + song + " --seconds 1", &code);
    ASSERT_EQ(code, 0);
    ZMTest::XClient(tool + "process " + ZM_MONO_MODULE + " " + song + " " + (folder / "out.wav").string() +
                        " --slot B1:1=/usr/lib/vst/lsp-plugins/compressor-mono.so --set 'B1 Gain=+6dB' --state-out " +
                        slotted,
                    &code);
    ASSERT_EQ(code, 0) << Read("slotted.state");
    const std::string state = (folder / "song.state").string();
    // Streaming, the plug-in's editor draws all the time.
    Launch({"editor", ZM_MONO_MODULE, "--state-in", slotted, "--state-out", state, "--in", song, "--loop"});
    POINT o{};
    ASSERT_TRUE(Served(o));
    XClient("env DISPLAY=" + server.Name() + " xdotool mousemove " + std::to_string(o.x + B1Slot1Editor.x) + " " +
            std::to_string(o.y + B1Slot1Editor.y) + " click 1");
    bool opened = false;
    for (int i = 0; i < 50 && !opened; ++i, ::usleep(100000))
        opened = CountWindows() >= 2;
    ASSERT_TRUE(opened) << "the plug-in's editor did not open";
    ::usleep(1000000);
    server.Stop();
    EXPECT_EQ(WaitForExit(), 1) << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("the display went away"), std::string::npos) << Read("err.txt");
    const std::string saved = Read("song.state");
    EXPECT_NEAR(B1Gain(saved), 6.0, 1e-3) << saved;
    EXPECT_NE(saved.find("compressor-mono"), std::string::npos) << "the slot's plug-in is kept";
}

} // namespace
