// The load action's control of its slot's editor window: the show parameter and the menu commands, the
// stored position, the window's own close and move, the title, the generic editor and the report on a
// missing plug-in, over the host's own test plug-ins in a headless owner window.

#include "LoadActionFixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "LiveParents.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/CountingNotify.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using Audio::PluginHost::CLoadAudioPluginAction;
using Audio::PluginHost::CPluginEditorWindow;

namespace {

// Stands for "no position stored" in h and v. The skin in LoadEditorSlot gives both parameters the
// default 9999999, and the tests compare that default with this constant, so the two must stay
// equal.
constexpr double kNone = CLoadAudioPluginAction::NoPosition;

class LoadActionEditorTest : public ZMTest::LoadActionFixture
{
protected:
    // The user state is reset and the screen size set before any window is created, and the widget
    // object is in the model before a test loads its action.
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        // The expected places in the stored position test are worked out from this width and
        // height, so a change here must be made there too.
        User::Testing::SetScreenSize(1000, 800);
        owner.options = GUI::CGenericWindow::OptionTitleBar;
        ASSERT_TRUE(owner.Create(nullptr));
        // A known rectangle away from the screen's corner, so that a centred editor cannot be
        // mistaken for one placed at 0, 0.
        SetWindowPos(owner.GetHandle(), nullptr, 100, 100, 400, 300, SWP_NOZORDER);
        ASSERT_TRUE(hostButton.CreateInWindow(owner));
        // The skin widget's object, offering the widget the action owns its windows by.
        model.GetObjects().Remove("pellitUI.widget");
        auto* widgetObject = new Runtime::CDynamicObject();
        widgetObject->AddObject(new Core::TOwnership<GUI::IWidget>(&hostButton, 0),
                                "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}");
        model.GetObjects().Add("pellitUI.widget", widgetObject, true);
    }
    // Some tests clear the model themselves, so this must also work on a model that is already
    // empty.
    void TearDown() override
    {
        // The action lets go of the widget before the widget goes.
        model.Clear();
        // Runs whatever clearing the model left queued while the button and the owner window still
        // exist.
        invoker.RunPending();
        User::Testing::ResetDialogs();
    }

    // The text in more goes inside the ACTION tag just before it closes, so it has to be complete
    // attributes such as name="value". The result has to be asserted, since the tests use the
    // action and the slot straight afterwards.
    bool LoadEditorSlot(const std::string& more = "")
    {
        // The range of h and v takes in the 9999999 default as well as places far off the screen,
        // such as -5000 and 99999, which the tests write on purpose.
        return Load(R"(<PARAM id="loaded" max="1"/><PARAM id="error" max="1"/><STRING id="name"/>
                       <STRING id="custom"/><PARAM id="show" max="1"/>
                       <PARAM id="h" min="-100000000" max="100000000" default="9999999"/>
                       <PARAM id="v" min="-100000000" max="100000000" default="9999999"/>
                       <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property3"
                               plugin_loaded_param_id="loaded" plugin_error_param_id="error"
                               plugin_name_string_id="name" plugin_custom_name_string_id="custom"
                               plugin_show_editor_param_id="show" plugin_editor_h_position_param_id="h"
                               plugin_editor_v_position_param_id="v" display_prefix="Band 2: " )" +
                    more + "/>");
    }
    // Null without an action, and also once the slot has been emptied. After a mere close it still
    // returns the object, so a non-null result does not mean that a window is on the screen.
    CPluginEditorWindow* Window() const { return action != nullptr ? action->GetEditorWindow() : nullptr; }
    // True as soon as the window is created, even if it is hidden. IsShowing tells the two states
    // apart.
    bool IsOpen() const { return Window() != nullptr && Window()->IsCreated(); }
    // The outer frame's top left corner in screen coordinates. Like Size and Title it uses the
    // window without a check, so callers first make sure that it is open.
    Core::C2DPoint Position() const
    {
        RECT r{};
        GetWindowRect(Window()->GetHandle(), &r);
        return Core::C2DPoint(r.left, r.top);
    }
    // The whole frame with its title bar, which is the size that centring and clamping work with.
    // The generic editor tests measure the client area instead.
    Core::C2DSize Size() const
    {
        RECT r{};
        GetWindowRect(Window()->GetHandle(), &r);
        return Core::C2DSize(r.right - r.left, r.bottom - r.top);
    }
    std::string Title() const
    {
        // A title longer than 199 characters would be cut to fit, leaving room for the terminating
        // zero.
        char text[200] = {};
        GetWindowTextA(Window()->GetHandle(), text, sizeof text);
        return text;
    }
    // Where CenterWindow puts a window of that size over the owner.
    Core::C2DPoint CentredOnOwner(const Core::C2DSize& size)
    {
        RECT r{};
        GetWindowRect(owner.GetHandle(), &r);
        // With the owner at 100, 100 and 400 x 300 large, a 200 x 100 window lands at 100 + (400 -
        // 200) / 2 = 200 and 100 + (300 - 100) / 2 = 200.
        return Core::C2DPoint(r.left + (r.right - r.left - size.width) / 2,
                              r.top + (r.bottom - r.top - size.height) / 2);
    }
    // The property value lives only until this returns, while the tests go on using the loaded
    // plug-in. A failed assertion here leaves just this helper; the calling test runs on.
    void InstallEditorPlugin()
    {
        auto value = VSTValue("ZMTestEditor");
        slot->SetValue(*value);
        ASSERT_NE(action->GetLoadedPlugin(), nullptr);
    }

    // Whether the window shows, once the changes posted to its thread have run.
    bool IsShowing() const
    {
        User::Testing::PumpUntilIdle();
        return IsWindowVisible(Window()->GetHandle()) != 0;
    }

    // The button is the owner's content: it goes after the owner.
    GUI::Widgets::CButton hostButton;
    // Members are destroyed in reverse order of declaration, so being declared last makes the
    // owner go first.
    GUI::CGenericWindow owner;
};

// Either format's editor; a plug-in replaced while its editor shows gets the same window.
TEST_F(LoadActionEditorTest, TheShowParameterOpensAndClosesTheEditorWithoutBeingWrittenAgain)
{
    ASSERT_TRUE(LoadEditorSlot());
    auto* show = Find<DataModel::Objects::ICaptureParam>("show");
    ZMTest::CCountingNotify changes;
    show->GetValueChangedEventProvider().AddNotify(&changes);
    auto vst3 = std::make_unique<Audio::VST3Host::CVST3PluginPropertyValue>();
    ASSERT_TRUE(vst3->LoadPlugin(ZMTest::TestVST3Bundle("ZMTestVST3Editor").c_str(), VST3GainClass()));
    auto vst2 = VSTValue("ZMTestEditor");
    CPluginEditorWindow* first = nullptr;
    using CValue = DataModel::Objects::IDynamicPropertyValue;
    // The first pass opens the editor through the parameter. The second only replaces the plug-in
    // while show is still 1, and expects the same window object to carry the new plug-in's editor.
    for (CValue* value : {static_cast<CValue*>(vst2.get()), static_cast<CValue*>(vst3.get())}) {
        slot->SetValue(*value);
        ASSERT_NE(action->GetLoadedPlugin(), nullptr);
        Audio::Plugin::IPluginEditor* own = action->GetLoadedPlugin()->GetEditor();
        ASSERT_NE(own, nullptr);
        if (first == nullptr) {
            EXPECT_FALSE(IsOpen());
            SetValue("show", 1);
            first = Window();
        }
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(Window(), first);
        EXPECT_EQ(Window()->GetEditor(), own);
        EXPECT_TRUE(IsShowing());
        // The button is only a child; the editor has to be owned by the top-level window around
        // it.
        EXPECT_EQ(GetWindow(Window()->GetHandle(), GW_OWNER), owner.GetHandle());
        EXPECT_TRUE(action->IsEditorShown());
    }

    SetValue("show", 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(action->IsEditorShown());
    // The window object stays for the next open.
    EXPECT_EQ(Window(), first);
    // One change for the write of 1 and one for the write of 0. A third would mean that the action
    // had written the parameter itself while following it.
    EXPECT_EQ(changes.count, 2);
    // The counter is a local object, so it must be taken off the parameter before the test ends.
    show->GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST_F(LoadActionEditorTest, TheMenuTogglesAndWritesTheShowParameterAndCentringOpensAClosedEditor)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    // Unlike a write to show, the command starts at the action, so here the parameter has to
    // follow the window.
    action->ToggleEditor();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Value("show"), 1.0);
    action->ToggleEditor();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Value("show"), 0.0);

    action->CenterEditor();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Value("show"), 1.0);
    EXPECT_EQ(Position(), CentredOnOwner(Size()));
    // Centring an open editor moves it back, and the stored position follows.
    Window()->SetPosition(Core::C2DPoint(5, 5));
    // The window was just moved to 5, 5, so a call that did nothing for an open editor would fail
    // here.
    action->CenterEditor();
    EXPECT_EQ(Position(), CentredOnOwner(Size()));
    EXPECT_EQ(Value("h"), Position().x);
    EXPECT_EQ(Value("v"), Position().y);
}

TEST_F(LoadActionEditorTest, TheStoredPositionPlacesTheWindowKeepingHalfOfItOnTheScreen)
{
    struct Case
    {
        // One missing coordinate is enough to centre the window on both axes: with 300 and kNone
        // the 300 is ignored. Zero is a real position and does not count as missing.
        double h, v;
        bool centred;
        // An x of -1 or -2 is only a marker for one of the two clamped corners, whose places are
        // computed in the loop.
        int x, y; // when not centred; the window's size decides the clamped places below
    };
    // The screen is 1000 x 800; the window's half sizes are subtracted where a side is clamped.
    const Case cases[] = {
        {kNone, kNone, true, 0, 0},  {300, kNone, true, 0, 0},      {kNone, 40, true, 0, 0},
        {250, 120, false, 250, 120}, {-5000, 99999, false, -1, -1}, {99999, -5000, false, -2, -2},
        {0, 0, false, 0, 0},
    };
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    for (const Case& c : cases) {
        // Closed before h and v are written, so that the position is applied by opening the window
        // and not by moving one that is already open.
        SetValue("show", 0);
        SetValue("h", c.h);
        SetValue("v", c.v);
        SetValue("show", 1);
        ASSERT_TRUE(IsOpen());
        const Core::C2DSize size = Size();
        Core::C2DPoint expected(c.x, c.y);
        // For a 200 x 100 window, -5000 and 99999 become -100 and 800 - 50 = 750, the bottom left
        // corner. The opposite pair, 99999 and -5000, becomes 1000 - 100 = 900 and -50, the top
        // right corner.
        if (c.centred)
            expected = CentredOnOwner(size);
        else if (c.x == -1)
            expected = Core::C2DPoint(-size.width / 2, 800 - size.height / 2);
        else if (c.x == -2)
            expected = Core::C2DPoint(1000 - size.width / 2, -size.height / 2);
        EXPECT_EQ(Position(), expected) << c.h << ", " << c.v;
    }
}

TEST_F(LoadActionEditorTest, MovingTheWindowStoresItsPositionAndReopeningPutsItBackThere)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    SetValue("show", 1);
    ASSERT_TRUE(IsOpen());
    // Opening centres the window but stores nothing; only a move does.
    EXPECT_EQ(Value("h"), kNone);
    Window()->SetPosition(Core::C2DPoint(321, 123));
    EXPECT_EQ(Value("h"), 321.0);
    EXPECT_EQ(Value("v"), 123.0);
    EXPECT_EQ(Position(), Core::C2DPoint(321, 123));

    SetValue("show", 0);
    SetValue("show", 1);
    EXPECT_EQ(Position(), Core::C2DPoint(321, 123));
    // A position written from outside moves the open window.
    SetValue("h", 40);
    // Only h was written, so the window moves sideways and keeps its 123 from the top.
    EXPECT_EQ(Position(), Core::C2DPoint(40, 123));
}

TEST_F(LoadActionEditorTest, AnOpenEditorFollowsTheHostWidgetToItsNewWindow)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    SetValue("show", 1);
    ASSERT_TRUE(IsOpen());
    GUI::CGenericWindow other;
    // A second top-level window for the button to move into. It is local to this test, so the
    // button has to be back in its first owner before the end.
    ASSERT_TRUE(other.Create(nullptr));
    ::SetParent(hostButton.GetHandle(), other.GetHandle());
    // The widget hears of its new root window with its next message.
    SendMessageA(hostButton.GetHandle(), WM_NULL, 0, 0);
    EXPECT_EQ(GetWindow(Window()->GetHandle(), GW_OWNER), other.GetHandle());
    ::SetParent(hostButton.GetHandle(), owner.GetHandle());
    // WM_NULL asks for nothing; it is sent just to give the widget a message on which to notice
    // the change of root window.
    SendMessageA(hostButton.GetHandle(), WM_NULL, 0, 0);
    EXPECT_EQ(GetWindow(Window()->GetHandle(), GW_OWNER), owner.GetHandle());
}

TEST_F(LoadActionEditorTest, TheCloseBoxWritesZeroUnderTheStateLockWithoutReopening)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    SetValue("show", 1);
    ASSERT_TRUE(IsOpen());
    // Loading and opening may have taken the lock already, so the check below counts from here.
    const int locks = stateLock.locks;
    // Posted rather than sent, so the close runs from the message loop as a click on the close box
    // would.
    PostMessageA(Window()->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Value("show"), 0.0);
    // Exactly one lock for the write of 0, and a depth of 0 shows that it was released again.
    EXPECT_EQ(stateLock.locks, locks + 1);
    EXPECT_EQ(stateLock.depth, 0);
    // The parameter still drives the window afterwards.
    SetValue("show", 1);
    EXPECT_TRUE(IsOpen());
}

TEST_F(LoadActionEditorTest, TheTitleIsThePrefixThenTheCustomNameThenThePluginsName)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    const std::string product = action->GetLoadedPlugin()->GetProductInfo().GetName();
    struct Case
    {
        const char* custom;
        std::string title;
    };
    for (const Case& c : {Case{"", "Band 2: " + product}, Case{"Lead", "Band 2: Lead / " + product}}) {
        SetText("custom", c.custom);
        // Closing and opening again after the text has changed makes the title checked below one
        // that was set with the new custom name.
        SetValue("show", 0);
        SetValue("show", 1);
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(Title(), c.title) << c.custom;
    }
}

TEST_F(LoadActionEditorTest, AHiddenSkinKeepsTheEditorHiddenUntilItIsAliveAgain)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    SetValue("h", 200);
    SetValue("v", 150);
    SetValue("alive", 0);
    SetValue("show", 1);
    // The window exists while the skin is hidden but does not show, so the two checks differ on
    // purpose.
    ASSERT_TRUE(IsOpen());
    EXPECT_FALSE(IsShowing());
    SetValue("alive", 1);
    EXPECT_TRUE(IsShowing());
    // Being created hidden must not lose the stored position.
    EXPECT_EQ(Position(), Core::C2DPoint(200, 150));
}

// Without an editor of its own, or with one that cannot open in this window system, a plug-in gets the
// generic editor only when the skin names one.
TEST_F(LoadActionEditorTest, APluginWithoutEditorGetsNoWindowWithoutAGenericSkin)
{
    ASSERT_TRUE(LoadEditorSlot());
    // The first module has no editor at all. The second has one that needs an X window, and this
    // test sets up no X server to supply it.
    for (const char* module : {"ZMTestGain", "ZMTestX11Editor"}) {
        SCOPED_TRACE(module);
        auto value = VSTValue(module);
        slot->SetValue(*value);
        ASSERT_NE(action->GetLoadedPlugin(), nullptr);
        SetValue("show", 1);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(action->GetPluginEditor(*action->GetLoadedPlugin()), nullptr);
        // Back to 0 so that the write of 1 for the next module is a change again and asks for the
        // editor anew.
        SetValue("show", 0);
    }
}

TEST_F(LoadActionEditorTest, APluginWithoutEditorGetsTheGenericEditorTheSkinNames)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("generic-editor");
    const std::string skin = (folder / "generic.xml").string();
    // The stream is a temporary, closed at the end of this statement, so the skin is complete on
    // disk before the slot is loaded.
    std::ofstream(skin) << R"(<SKIN width="160" height="90" background_color="#336699"></SKIN>)";
    ASSERT_TRUE(LoadEditorSlot("generic_editor_skin_path=\"" + skin + "\""));
    auto value = VSTValue("ZMTestGain");
    slot->SetValue(*value);
    ASSERT_NE(action->GetLoadedPlugin(), nullptr);
    SetValue("show", 1);
    ASSERT_TRUE(IsOpen());
    Audio::Plugin::IPluginEditor* generic = Window()->GetEditor();
    ASSERT_NE(generic, nullptr);
    RECT client{};
    GetClientRect(Window()->GetHandle(), &client);
    // The skin's 160 x 90 has to be the client area; the frame with its title bar is larger.
    EXPECT_EQ(client.right - client.left, 160);
    EXPECT_EQ(client.bottom - client.top, 90);
    // The same generic editor serves every open.
    SetValue("show", 0);
    SetValue("show", 1);
    EXPECT_EQ(Window()->GetEditor(), generic);
    EXPECT_EQ(action->GetPluginEditor(*action->GetLoadedPlugin()), generic);
    // The action and the generic editor made from the skin go before the skin's folder is deleted.
    model.Clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A plug-in whose own editor wants a window of another window system (a Linux build's X11 window) gets
// the generic editor in its place, kept until the plug-in goes.
TEST_F(LoadActionEditorTest, APluginWhoseOwnEditorCannotOpenHereGetsTheGenericEditor)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("generic-stand-in");
    const std::string skin = (folder / "generic.xml").string();
    std::ofstream(skin) << R"(<SKIN width="200" height="70" background_color="#336699"></SKIN>)";
    ASSERT_TRUE(LoadEditorSlot("generic_editor_skin_path=\"" + skin + "\""));
    auto value = VSTValue("ZMTestX11Editor");
    slot->SetValue(*value);
    Audio::Plugin::IAudioPlugin* loaded = action->GetLoadedPlugin();
    ASSERT_NE(loaded, nullptr);
    // The plug-in does offer an editor, so the generic one below is chosen because that editor
    // cannot open and not because it is missing.
    ASSERT_NE(loaded->GetEditor(), nullptr);
    SetValue("show", 1);
    ASSERT_TRUE(IsOpen());
    Audio::Plugin::IPluginEditor* generic = Window()->GetEditor();
    EXPECT_NE(generic, loaded->GetEditor());
    EXPECT_EQ(action->GetPluginEditor(*loaded), generic);
    RECT client{};
    GetClientRect(Window()->GetHandle(), &client);
    EXPECT_EQ(client.right - client.left, 200);
    EXPECT_EQ(client.bottom - client.top, 70);
    EXPECT_EQ(Title(), "Band 2: ZM Test");
    SetValue("show", 0);
    SetValue("show", 1);
    EXPECT_EQ(Window()->GetEditor(), generic);
    // Another plug-in in the slot starts again from its own editor.
    auto own = VSTValue("ZMTestEditor");
    slot->SetValue(*own);
    // The show parameter is still 1, so the new plug-in's editor opens without another write.
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Window()->GetEditor(), action->GetLoadedPlugin()->GetEditor());
    model.Clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(LoadActionEditorTest, MoreInfoOnAMissingPluginReportsItsNameAndStoredPath)
{
    ASSERT_TRUE(LoadEditorSlot());
    // Answers the message box at once, so the test does not wait for a person to press OK.
    User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return IDOK; });
    auto missing = std::make_unique<Audio::VSTHost::CVSTPluginPropertyValue>();
    // The load fails, yet the value keeps the path, which the report needs.
    EXPECT_FALSE(missing->LoadPlugin(ZMTest::TestPluginPath("ZMTestRemoved").c_str(), 0));
    ASSERT_STRNE(missing->GetPath().c_str(), "");
    slot->SetValue(*missing);
    ASSERT_EQ(action->GetLoadedPlugin(), nullptr);
    // With no plug-in loaded the command reports the failure instead of opening a window, and show
    // stays 0.
    action->ToggleEditor();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Value("show"), 0.0);
    const auto calls = User::Testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    Core::CCharString name;
    missing->GetPluginName(name);
    EXPECT_EQ(calls[0].caption, std::string("Error Loading ") + name.c_str());
    // The reason the load gave, as a sentence of its own between the path and the advice.
    const std::string reason = missing->GetLoadError();
    // A search backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    ASSERT_EQ(reason.rfind("cannot load the module: ", 0), 0u) << reason;
    // The reason's first letter is replaced by a capital C and a full stop is added only if there
    // is none: "cannot load the module: x" becomes "Cannot load the module: x."
    EXPECT_EQ(calls[0].text, std::string("Could not load the following plug-in:\n") + missing->GetPath().c_str() +
                                 "\n\nC" + reason.substr(1) + (reason.back() == '.' ? "" : ".") +
                                 "\n\nPlease check that your VST plug-in is properly installed and 64-bit "
                                 "compatible.\n\nYou may also want to verify your vst plug-ins directory in the "
                                 "preferences.");
    EXPECT_EQ(calls[0].owner, owner.GetHandle());

    // An empty slot has nothing to report.
    slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    action->ToggleEditor();
    // Still the one call from before; the recorded calls are not cleared in between.
    EXPECT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
}

TEST_F(LoadActionEditorTest, RemovingThePluginDeletesTheWindowAndForgetsThePosition)
{
    ASSERT_TRUE(LoadEditorSlot());
    InstallEditorPlugin();
    SetValue("show", 1);
    Window()->SetPosition(Core::C2DPoint(60, 70));
    ASSERT_EQ(Value("h"), 60.0);
    slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(Window(), nullptr);
    // Back to no position, so the next plug-in in this slot opens centred and not at 60, 70.
    EXPECT_EQ(Value("h"), kNone);
    EXPECT_EQ(Value("v"), kNone);
    EXPECT_EQ(Value("show"), 0.0);
}

// Editors in X windows of their own, ended every way a person or the host ends them: no window, view or
// run-loop handler is used after it went (the sanitizer build checks the memory).
TEST_F(LoadActionEditorTest, EveryOrderOfEndingAnEditorInAnXWindowLeavesNothingBehind)
{
    // Has to exist before an editor opens, since it supplies the X window that the editors draw
    // into. It also sets the acquired and released counts to zero.
    ZMTest::CLiveParents live;
    ASSERT_TRUE(live.Ready()) << "Xvfb did not start: run Tools/setup.sh";
    ZMTest::CHeldVST3Module held("ZMTestVST3X11Editor");
    ASSERT_NE(held.log, nullptr);
    enum class EEnd
    {
        CloseBoxThenRemove,
        RemoveWhileShown,
        AnotherPluginWhileShown,
        ValueGoesFirstThenRemove,
        ProductEditorCloses,
    };
    ASSERT_TRUE(LoadEditorSlot());
    for (const EEnd end : {EEnd::CloseBoxThenRemove, EEnd::RemoveWhileShown, EEnd::AnotherPluginWhileShown,
                           EEnd::ValueGoesFirstThenRemove, EEnd::ProductEditorCloses}) {
        // The trace shows the enumerator's number, from 0 for CloseBoxThenRemove to 4 for
        // ProductEditorCloses.
        SCOPED_TRACE(static_cast<int>(end));
        {
            auto x11 = std::make_unique<Audio::VST3Host::CVST3PluginPropertyValue>();
            ASSERT_TRUE(x11->LoadPlugin(ZMTest::TestVST3Bundle("ZMTestVST3X11Editor").c_str(), VST3GainClass()));
            slot->SetValue(*x11);
            SetValue("show", 1);
            ASSERT_TRUE(IsOpen());
            EXPECT_EQ(held.log->viewHasRunLoop, 1);
            EXPECT_EQ(held.log->lastViewParent, reinterpret_cast<void*>(std::uintptr_t{live.window}));
            User::Testing::PumpUntilIdle();
            switch (end) {
            case EEnd::CloseBoxThenRemove:
                // Sent directly, so the window closes inside this call, before the slot is
                // emptied.
                SendMessageA(Window()->GetHandle(), WM_CLOSE, 0, 0);
                User::Testing::PumpUntilIdle();
                EXPECT_FALSE(IsOpen());
                slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
                break;
            case EEnd::RemoveWhileShown:
                slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
                break;
            case EEnd::AnotherPluginWhileShown: {
                auto other = VSTValue("ZMTestX11Editor");
                slot->SetValue(*other);
                // The window stays open across the change from a VST3 view to a VST2 editor, both
                // in X windows, and the slot is then emptied while the second one shows.
                EXPECT_TRUE(IsOpen());
                slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
                break;
            }
            case EEnd::ValueGoesFirstThenRemove:
                // The property value is destroyed while the editor still shows and the slot is
                // still filled; messages run in that state before the slot is emptied.
                x11.reset();
                User::Testing::PumpUntilIdle();
                slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
                break;
            case EEnd::ProductEditorCloses:
                // Clears the whole model with the action and the slot in it, so this case has to
                // stay last in the loop: a later pass would have no slot to fill.
                model.Clear();
                break;
            }
            User::Testing::PumpUntilIdle();
            // These counts add up over the passes, so they are compared with each other and not
            // with fixed numbers.
            EXPECT_EQ(held.log->viewRemoves, held.log->viewAttaches);
            EXPECT_EQ(held.log->viewHandlerRefs, 0);
            EXPECT_EQ(ZMTest::CLiveParents::released, ZMTest::CLiveParents::acquired);
        }
        // The block above has ended, so the test's own property value is gone too. Queued work
        // runs first, because it may hold the last objects that the next check counts.
        invoker.RunPending();
        EXPECT_EQ(held.log->liveObjects, 0);
    }
}

} // namespace
