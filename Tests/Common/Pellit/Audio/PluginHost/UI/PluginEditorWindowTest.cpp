// The plug-in editor window on the headless window system: its native window, title, size following and
// idle timer with an editor double; the hosts' editors of our own test modules in it, as a person sees
// them; and a real Debian plug-in whose editor expects an X11 window, which the window never opens.

#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"

#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Audio/VSTHost/TestPluginFixture.h"
#include "Common/Pellit/Audio/VST3Host/TestVST3Fixture.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/PngImage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Pellit;
using Audio::PluginHost::CPluginEditorWindow;

// An editor that records what the window asks of it.
class CEditorDouble : public virtual Audio::Plugin::IPluginEditor, public virtual Graphics::IConst2DSize
{
public:
    // A refusing editor still records the call, its parent and the title, but it never gets a size
    // and never sends a size event.
    explicit CEditorDouble(Core::C2DSize openSize = Core::C2DSize(400, 300), bool refuses = false)
        : openSize(openSize),
          refuses(refuses)
    {}

    bool Open(HWND parent) override
    {
        ++opens;
        parentSeen = parent;
        // The title has to be caught here, because the window replaces it once the editor is open.
        char title[64] = {};
        GetWindowTextA(parent, title, sizeof title);
        titleWhileOpening = title;
        if (refuses)
            return false;
        open = true;
        // The size event is sent from inside Open, before the window has the result, as an editor
        // may do when it sizes itself while opening.
        Resize(openSize);
        return true;
    }
    void Close() override
    {
        // Counts each call, even on an editor that is not open, so tests that care about the state
        // look at the open flag instead.
        ++closes;
        open = false;
    }
    void Idle() override { ++idles; }
    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }

    void Resize(const Core::C2DSize& wanted)
    {
        // The event carries no size, so the new one must be stored before listeners are told and
        // come to ask for it.
        size = wanted;
        sizeEvents.Notify();
    }

    Core::C2DSize openSize;
    bool refuses;
    Core::C2DSize size{0, 0};
    // Tests also ask this for its listeners, to see whether the window has let go of the editor.
    Core::CEventProvider sizeEvents;
    bool open = false;
    int opens = 0;
    int closes = 0;
    int idles = 0;
    HWND parentSeen = nullptr;
    std::string titleWhileOpening;
};

class PluginEditorWindowTest : public GUITest::GUIFixture
{
protected:
    static std::string TitleOf(HWND window)
    {
        // The buffer starts zeroed, so a handle without a readable title gives an empty string; a
        // title over 127 characters is cut.
        char title[128] = {};
        GetWindowTextA(window, title, sizeof title);
        return title;
    }
    // The framed windows, without the framework's hidden helper windows.
    static size_t FrameWindowCount()
    {
        size_t count = 0;
        for (HWND window : User::Testing::TopLevelWindows()) {
            char name[128] = {};
            GetClassNameA(window, name, sizeof name);
            // The suffix is searched for anywhere in the class name. A window whose class name
            // cannot be read leaves an empty string and is not counted.
            count += std::string(name).find(GUI::CWindow::FrameClassSuffix) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    static Core::C2DSize ClientSizeOf(HWND window)
    {
        // Zeroed first, so a failed call reads as 0 x 0 and not as random numbers.
        RECT client{};
        GetClientRect(window, &client);
        return Core::C2DSize(client.right - client.left, client.bottom - client.top);
    }

    // Windows get the address of this object, and as a fixture member it outlives the windows
    // declared in a test body.
    DataModel::CObjectInfo name{"ZM Delay"};
};

TEST_F(PluginEditorWindowTest, WithoutAnEditorNoNativeWindowIsCreated)
{
    CPluginEditorWindow window;
    // The same call with a null editor is also how a later test takes an open window down.
    EXPECT_FALSE(window.SetEditor(nullptr, &name, nullptr));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(FrameWindowCount(), 0u);
}

TEST_F(PluginEditorWindowTest, TheTitleReadsLoadingWhileTheEditorOpensThenPrefixAndPluginName)
{
    struct Case
    {
        const char* prefix;
        const DataModel::IConstObjectInfo* source;
        const char* title;
    };
    // An empty name is treated like a null source: both give "Plug-In".
    DataModel::CObjectInfo unnamed{""};
    const Case cases[] = {
        {"Band 1, Slot 2: ", &name, "Band 1, Slot 2: ZM Delay"},
        {"Band 1, Slot 2: ", nullptr, "Band 1, Slot 2: Plug-In"},
        {"", &unnamed, "Plug-In"},
    };
    for (const Case& c : cases) {
        // Declared before the window so that it is destroyed after it, since the window's
        // destructor still closes the editor. The other tests keep this order too.
        CEditorDouble editor;
        CPluginEditorWindow window;
        window.SetTitlePrefix(c.prefix);
        ASSERT_TRUE(window.SetEditor(&editor, c.source, nullptr)) << c.title;
        // The prefix is already set at this point but must not show until the editor is open.
        EXPECT_EQ(editor.titleWhileOpening, "Loading...") << c.title;
        // The editor opens inside the window's own native window.
        EXPECT_EQ(editor.parentSeen, window.GetHandle()) << c.title;
        EXPECT_EQ(TitleOf(window.GetHandle()), c.title);
    }
}

TEST_F(PluginEditorWindowTest, AnEditorThatRefusesToOpenLeavesNoWindowAndNoTimer)
{
    CEditorDouble editor(Core::C2DSize(400, 300), true);
    CPluginEditorWindow window;
    EXPECT_FALSE(window.SetEditor(&editor, &name, nullptr));
    // The editor was really asked, so a native window had been made for it and had to be taken
    // down again.
    EXPECT_EQ(editor.opens, 1);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.IsIdleTimerRunning());
    EXPECT_EQ(FrameWindowCount(), 0u);
    // Ten periods of the 50 millisecond idle timer, so a timer left running would show in the
    // count.
    User::Testing::AdvanceAndPump(500);
    EXPECT_EQ(editor.idles, 0);
}

TEST_F(PluginEditorWindowTest, AnOwnerThatIsNoWindowCreatesNothing)
{
    CEditorDouble editor;
    CPluginEditorWindow window;
    EXPECT_FALSE(window.SetEditor(&editor, &name, reinterpret_cast<HWND>(0xDEAD0)));
    // Unlike a refusal, a bad owner ends the attempt before the editor is asked to open.
    EXPECT_EQ(editor.opens, 0);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(FrameWindowCount(), 0u);
}

TEST_F(PluginEditorWindowTest, AnotherEditorClosesTheFirstAndGetsANewWindow)
{
    // The sizes differ, so the client area tells which of the two editors the window follows.
    CEditorDouble first, second(Core::C2DSize(200, 100));
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&first, &name, nullptr));
    HWND old = window.GetHandle();
    ASSERT_TRUE(window.SetEditor(&second, &name, nullptr));
    EXPECT_FALSE(first.open);
    // Closing more than once is allowed; what counts is that the first editor ends up closed.
    EXPECT_GE(first.closes, 1);
    // The native window is not reused: each editor gets a parent of its own.
    EXPECT_FALSE(IsWindow(old));
    ASSERT_TRUE(window.IsCreated());
    EXPECT_EQ(second.parentSeen, window.GetHandle());
    EXPECT_EQ(FrameWindowCount(), 1u);
    // The first editor's size no longer reaches the window.
    first.Resize(Core::C2DSize(900, 700));
    // If the window still listened to the first editor, its 900 x 700 would show here.
    EXPECT_EQ(ClientSizeOf(window.GetHandle()), Core::C2DSize(200, 100));
    EXPECT_EQ(window.GetEditor(), &second);
}

TEST_F(PluginEditorWindowTest, TheClientAreaHasExactlyTheEditorsSize)
{
    CEditorDouble editor(Core::C2DSize(0, 0));
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, &name, nullptr));
    HWND handle = window.GetHandle();
    // An editor without a size gets an empty client area: the window has no size of its own, only the
    // narrowest frame the window system allows.
    EXPECT_EQ(ClientSizeOf(handle).height, 0);
    EXPECT_LE(ClientSizeOf(handle).width, GetSystemMetrics(SM_CXMINTRACK));
    // The last size is one pixel high, which shows that no minimum height is added to what the
    // editor asks for.
    for (const Core::C2DSize& size : {Core::C2DSize(400, 300), Core::C2DSize(640, 480), Core::C2DSize(200, 1)}) {
        editor.Resize(size);
        EXPECT_EQ(ClientSizeOf(handle), size) << size.width << " x " << size.height;
        RECT frame{};
        GetWindowRect(handle, &frame);
        // The frame comes around the client area.
        EXPECT_GT(frame.right - frame.left, size.width);
        EXPECT_GT(frame.bottom - frame.top, size.height);
    }
    // A hostile size ends at the screen's bounds, as the window system keeps windows.
    editor.Resize(Core::C2DSize(INT32_MAX, INT32_MAX));
    // Adding the frame to INT32_MAX does not fit in 32 bits, so the request has to be limited
    // before or during that sum.
    EXPECT_LE(ClientSizeOf(handle).width, GetSystemMetrics(SM_CXMAXTRACK));
    EXPECT_LE(ClientSizeOf(handle).height, GetSystemMetrics(SM_CYMAXTRACK));
    // The size before was 200 x 1, so a request that was ignored, or that wrapped to something
    // small, fails here.
    EXPECT_GT(ClientSizeOf(handle).width, 640);
}

TEST_F(PluginEditorWindowTest, TheStoredPrefixDoesNotSetTheTitleAgain)
{
    CEditorDouble editor;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, &name, nullptr));
    window.SetTitlePrefix("Slot 1: ");
    // A new prefix changes the title of an open window at once.
    EXPECT_EQ(TitleOf(window.GetHandle()), "Slot 1: ZM Delay");
    // A marker set behind the window's back: if the equal prefix below wrote the title again, the
    // marker would be gone.
    SetWindowTextA(window.GetHandle(), "changed elsewhere");
    window.SetTitlePrefix("Slot 1: ");
    EXPECT_EQ(TitleOf(window.GetHandle()), "changed elsewhere");
    window.SetTitlePrefix("Slot 2: ");
    // A different prefix builds the whole title anew, so nothing of the outside change remains.
    EXPECT_EQ(TitleOf(window.GetHandle()), "Slot 2: ZM Delay");
}

TEST_F(PluginEditorWindowTest, TheEditorIdlesEvery50MillisecondsWhileTheWindowExists)
{
    // Each way the native window ends stops the idle calls and closes the editor.
    const std::pair<const char*, std::function<void(CPluginEditorWindow&)>> endings[] = {
        {"Destroy", [](CPluginEditorWindow& window) { window.Destroy(); }},
        {"the user closes it", [](CPluginEditorWindow& window) { SendMessageA(window.GetHandle(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& [how, end] : endings) {
        CEditorDouble editor;
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(&editor, &name, nullptr)) << how;
        // 49 milliseconds and then 1 more pin the period: no call just before 50, the first one
        // exactly at 50.
        User::Testing::AdvanceAndPump(49);
        EXPECT_EQ(editor.idles, 0) << how;
        User::Testing::AdvanceAndPump(1);
        EXPECT_EQ(editor.idles, 1) << how;
        // Four steps of 50 rather than one of 200, because timer messages that are due but not yet
        // fetched are merged, and one long step could give a single call. With the first call this
        // makes 5.
        for (int i = 0; i < 4; ++i)
            User::Testing::AdvanceAndPump(50);
        EXPECT_EQ(editor.idles, 5) << how;
        end(window);
        // Lets messages still waiting after the close be handled before the state is checked.
        User::Testing::PumpUntilIdle();
        EXPECT_FALSE(window.IsCreated()) << how;
        EXPECT_FALSE(editor.open) << how;
        EXPECT_FALSE(window.IsIdleTimerRunning()) << how;
        User::Testing::AdvanceAndPump(500);
        EXPECT_EQ(editor.idles, 5) << how;
    }
}

TEST_F(PluginEditorWindowTest, DestroyingTheWindowClosesTheEditorAndStopsListeningToIt)
{
    CEditorDouble editor;
    {
        // The inner scope ends the window while the editor lives on, so the editor can be examined
        // afterwards.
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(&editor, &name, nullptr));
        // Without this, finding no listeners at the end could simply mean that the window never
        // listened.
        ASSERT_TRUE(editor.sizeEvents.HasListeners());
    }
    EXPECT_FALSE(editor.open);
    EXPECT_FALSE(editor.sizeEvents.HasListeners());
    EXPECT_EQ(FrameWindowCount(), 0u);
}

// ---- the hosts' editors in the window ------------------------------------------------------------------

using ZMTest::kVST3GainClass;

// One hosted plug-in with an editor of its own, and the plug-in's way of asking for a new size.
struct CHostedEditor
{
    // Shared ownership lets the struct be copied; the adapter goes with the last copy.
    std::shared_ptr<Audio::Plugin::IAudioPlugin> plugin;
    // Stays empty when the module is not loaded, which the test checks before calling it. It may
    // be called only while the plug-in is alive.
    std::function<int(int, int)> resize;
};

CHostedEditor OpenVST2(const char* name)
{
    CHostedEditor hosted;
    hosted.plugin.reset(Audio::VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(name).c_str(), 0));
    // RTLD_NOLOAD never loads anything: it only finds the copy the adapter has already loaded, so
    // the resize function acts on the same statics as the hosted plug-in.
    if (void* module = dlopen(ZMTest::TestPluginPath(name).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        auto resize = reinterpret_cast<ZMTestVSTResizeEditorProc>(dlsym(module, "ZMTestVSTResizeEditor"));
        // Gives back only the reference taken just above. The adapter keeps the module mapped, so
        // the function pointer stays valid while the plug-in lives.
        dlclose(module);
        hosted.resize = [resize](int width, int height) { return resize(width, height); };
    }
    return hosted;
}

CHostedEditor OpenVST3(const char* name)
{
    CHostedEditor hosted;
    // The adapter takes the bundle, while dlopen below needs the path of the shared object inside
    // it.
    hosted.plugin.reset(Audio::VST3Host::CreateVST3PluginAdapter(ZMTest::TestVST3Bundle(name).c_str(), kVST3GainClass));
    if (void* module = dlopen(ZMTest::TestVST3Binary(name).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        auto resize = reinterpret_cast<ZMTestVST3ResizeViewProc>(dlsym(module, "ZMTestVST3ResizeView"));
        dlclose(module);
        hosted.resize = [resize](int width, int height) { return resize(width, height); };
    }
    return hosted;
}

TEST_F(PluginEditorWindowTest, AHostedEditorOpensInTheWindowAndItsOwnSizeRequestsResizeIt)
{
    struct Case
    {
        const char* format;
        // A function rather than a ready plug-in, so each one is created in its own pass and is
        // gone before the next.
        std::function<CHostedEditor()> open;
        Core::C2DSize first;
        // The two formats report success differently: 1 for VST 2, but kResultOk, which is 0, for
        // VST3.
        int accepted; // the host's answer to the size request
    };
    const Case cases[] = {
        {"VST 2", [] { return OpenVST2("ZMTestEditor"); }, Core::C2DSize(240, 120), 1},
        {"VST3", [] { return OpenVST3("ZMTestVST3Editor"); }, Core::C2DSize(400, 300), Steinberg::kResultOk},
    };
    for (const Case& c : cases) {
        CHostedEditor hosted = c.open();
        ASSERT_NE(hosted.plugin, nullptr) << c.format;
        ASSERT_TRUE(hosted.resize) << c.format;
        CPluginEditorWindow window;
        window.SetTitlePrefix("Band 1, Slot 1: ");
        ASSERT_TRUE(window.SetEditor(hosted.plugin->GetEditor(), &hosted.plugin->GetProductInfo(), nullptr))
            << c.format;
        EXPECT_EQ(ClientSizeOf(window.GetHandle()), c.first) << c.format;
        EXPECT_EQ(hosted.resize(320, 160), c.accepted) << c.format;
        // Checked without pumping messages: the window has to follow the request before the
        // plug-in's call returns.
        EXPECT_EQ(ClientSizeOf(window.GetHandle()), Core::C2DSize(320, 160)) << c.format;
        // The window goes before the plug-in, as its owner keeps them.
        window.SetEditor(nullptr, nullptr, nullptr);
        EXPECT_EQ(FrameWindowCount(), 0u) << c.format;
    }
}

TEST_F(PluginEditorWindowTest, TheWindowAroundATestPluginsEditorLooksAsItsReference)
{
    CHostedEditor hosted = OpenVST2("ZMTestEditor");
    ASSERT_NE(hosted.plugin, nullptr);
    ZMTestVSTLog* log = ZMTest::TestPluginLog("ZMTestEditor");
    ASSERT_NE(log, nullptr);
    CPluginEditorWindow window;
    window.SetTitlePrefix("Band 1, Slot 1: ");
    // Set before the editor, because the native window is created in that call.
    window.SetPosition(Core::C2DPoint(60, 40));
    ASSERT_TRUE(window.SetEditor(hosted.plugin->GetEditor(), &hosted.plugin->GetProductInfo(), nullptr));
    // The plug-in's own child window fills the client area.
    ASSERT_NE(log->editorWindow, nullptr);
    EXPECT_EQ(GetParent(static_cast<HWND>(log->editorWindow)), window.GetHandle());
    EXPECT_EQ(TitleOf(window.GetHandle()), "Band 1, Slot 1: ZM Test Editor");
    User::Testing::PumpUntilIdle();
    // Makes the child paint now if it still has a part to redraw, so that the picture does not
    // catch it half drawn.
    UpdateWindow(static_cast<HWND>(log->editorWindow));

    // The process id keeps test runs at the same time from overwriting each other's pictures.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-editor-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "EditorWindow.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(window.GetHandle(), shot.c_str()));
    ZMTest::ExpectSamePicture(shot, std::string(ZM_PLUGINHOSTUI_REFERENCE_DIR) + "/EditorWindow.png", "the window");
    // Only the exact value "1" keeps the folder for a look at the picture; anything else lets the
    // clean-up below run.
    if (const char* keep = std::getenv("ZM_KEEP_SHOTS"); keep && std::string(keep) == "1")
        return;
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(folder, ignored);
}

// Debian's plug-ins are Linux builds: their editors take the parent for an X11 window.
TEST_F(PluginEditorWindowTest, ARealPluginsEditorIsNeverHandedOurWindow)
{
    const char* const candidates[] = {"/usr/lib/lxvst/DragonflyRoomReverb-vst.so", "/usr/lib/vst/3BandEQ-vst.so"};
    int withEditor = 0;
    for (const char* path : candidates) {
        // Mapped for the whole run: what a plug-in keeps in its statics stays its own, not a leak.
        dlopen(path, RTLD_NOW | RTLD_LOCAL);
        std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> plugin(Audio::VSTHost::CreateVSTPluginAdapter(path, 0));
        ASSERT_NE(plugin, nullptr) << path;
        Audio::Plugin::IPluginEditor* editor = plugin->GetEditor();
        // A plug-in without an editor has nothing to show here and is passed over; the count
        // checked at the end covers the case where both are.
        if (!editor)
            continue;
        ++withEditor;
        CPluginEditorWindow window;
        EXPECT_FALSE(window.SetEditor(editor, &plugin->GetProductInfo(), nullptr)) << path;
        EXPECT_FALSE(window.IsCreated()) << path;
        // The window could be gone with the editor still open inside the plug-in, so the editor's
        // own state is checked as well.
        EXPECT_FALSE(plugin->GetVSTEditor()->IsOpen()) << path;
        EXPECT_EQ(FrameWindowCount(), 0u) << path;
    }
    // Fails when neither plug-in offered an editor, since the loop would then have checked
    // nothing.
    EXPECT_GT(withEditor, 0);
}

} // namespace
