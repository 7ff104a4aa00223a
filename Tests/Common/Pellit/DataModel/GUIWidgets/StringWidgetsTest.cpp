/*
 * Drives the text widgets and their edit dialog through real windows and checks that string,
 * widgets and window stay in step. A click on the editable widget opens the dialog, which captures
 * the string, writes typed characters straight into it and releases it when it closes. The fixture
 * holds one string with both widgets on it, and its two counters record the captures and releases,
 * so a test can tell whether a gesture was closed. Messages have to be pumped after typing or a
 * focus change before the outcome is checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringViewerWidgets.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "GUIFixture.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// An editable and a read-only text over one string named "Title" with the default "untitled".
class StringWidgetsTest : public GUITest::GUIFixture
{
protected:
    // The counters are attached last, so nothing raised by the name, default or first value is
    // counted. FailedCreationReleasesTheGesture relies on this when it expects totals of exactly
    // 1.
    void SetUp() override
    {
        GUIFixture::SetUp();
        string.GetStringInfo().SetName("Title");
        string.GetStringInfo().SetDefault("untitled");
        string.SetValue("old");
        string.GetCaptureEventProvider().AddNotify(&captures);
        string.GetReleaseEventProvider().AddNotify(&releases);
    }
    // The counters are declared last and so are destroyed first. A test may end with its dialog
    // open, and destroying the widget then still releases the string, which must no longer point
    // at them.
    void TearDown() override
    {
        string.GetCaptureEventProvider().RemoveNotify(&captures);
        string.GetReleaseEventProvider().RemoveNotify(&releases);
        GUIFixture::TearDown();
    }

    static void Type(const char* characters)
    {
        for (const char* c = characters; *c; ++c)
            User::Testing::TypeChar(*c);
        // The characters have to be handled before the caller looks at the string or the window.
        User::Testing::PumpUntilIdle();
    }
    // Down, up and the click the host makes of them.
    void Click(C2DPoint p)
    {
        host.LeftDown(p);
        host.LeftUp(p);
        // The host passes on just the press and the release, so the click is sent here. Its button
        // mask is 0 because the button is already up. The event reads the fixture's keys, which
        // are separate from host.keys.
        editable.GetMouseTarget().OnLeftClick(MouseEvent(keys, p, 0));
    }
    // Asked for anew each time, because a click, a reconnection or a close can replace or end the
    // dialog.
    CGUISysStringFineEditDialog* Dialog() { return editable.GetMouseEvents().GetDialog(); }
    // The null test has to come first. A dialog object whose window has gone also counts as
    // closed.
    bool WindowExists() { return Dialog() && Dialog()->IsCreated(); }

    Objects::CCaptureString string;
    CGUIStringEditableViewer editable{string};
    CGUIStringViewer viewer{string};
    // Declared after the editable, so it is destroyed first and can still detach the widget in its
    // destructor.
    WidgetHost host{editable};
    KeyboardState keys;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

TEST_F(StringWidgetsTest, ClickOpensTheDialogWhoseTypingWritesEveryKeyAndEnterCloses)
{
    Click(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    char title[64] = {};
    GetWindowTextA(Dialog()->GetHandle(), title, sizeof title);
    EXPECT_STREQ(title, "Title");
    EXPECT_TRUE(string.IsCaptured());
    // Type relies on this focus to reach the edit box.
    EXPECT_EQ(GetFocus(), Dialog()->GetEditBox().GetHandle());
    EXPECT_EQ(Dialog()->GetEditBox().GetSize().width, 110);
    EXPECT_EQ(Dialog()->GetEditBox().GetSize().height, 23);
    Type("n");
    EXPECT_STREQ(string.GetValue(), "n") << "the whole old text was selected";
    // The second widget follows while the dialog is still open, so the change does not wait for
    // Enter.
    EXPECT_STREQ(viewer.GetViewer().GetValue(), "n");
    Type("ew");
    EXPECT_STREQ(string.GetValue(), "new");
    Type("\r");
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(WindowExists());
    EXPECT_STREQ(string.GetValue(), "new");
    EXPECT_FALSE(string.IsCaptured());
    // Compares the two totals with each other: however many gestures there were, each capture has
    // its release.
    EXPECT_EQ(captures.count.load(), releases.count.load());
}

TEST_F(StringWidgetsTest, EscapeAndFocusElsewhereCloseAndKeepTheTypedText)
{
    struct Case
    {
        const char* name;
        bool escape;
    };
    for (const Case& c : {Case{"escape", true}, Case{"focus elsewhere", false}}) {
        SCOPED_TRACE(c.name);
        // Puts back the old text in each round, so "typed" can't be left over from the round
        // before, and a close that restored the old text would show.
        string.SetValue("old");
        Click(C2DPoint(3, 4));
        ASSERT_TRUE(WindowExists());
        Type("typed");
        if (c.escape)
            User::Testing::PressKey(VK_ESCAPE);
        else
            SetFocus(nullptr);
        // Lets the messages that follow the key or the focus change run before the window is
        // checked.
        User::Testing::PumpUntilIdle();
        EXPECT_FALSE(WindowExists());
        EXPECT_STREQ(string.GetValue(), "typed");
        EXPECT_FALSE(string.IsCaptured());
    }
}

TEST_F(StringWidgetsTest, SecondClickReplacesTheOpenDialog)
{
    Click(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    // Kept as a plain handle, because the click below ends the dialog it came from.
    const HWND first = Dialog()->GetHandle();
    Click(C2DPoint(5, 6));
    ASSERT_TRUE(WindowExists());
    EXPECT_NE(Dialog()->GetHandle(), first);
    EXPECT_FALSE(IsWindow(first));
    // Closing the first dialog releases the string, and that must not undo the capture of the
    // second one.
    EXPECT_TRUE(string.IsCaptured());
}

TEST_F(StringWidgetsTest, TheSingleClickFlagChoosesWhichClickOpens)
{
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single click" : "double click");
        editable.SetEditOnSingleClick(single);
        Click(C2DPoint(3, 4));
        // In the double click round this stays null, as the click must open nothing. In the single
        // click round it is the window that the double click must leave alone.
        const HWND afterClick = WindowExists() ? Dialog()->GetHandle() : nullptr;
        EXPECT_EQ(afterClick != nullptr, single);
        // Button mask 1 is the left button held down, as in the second press of a double click.
        editable.GetMouseTarget().OnLeftDoubleClick(MouseEvent(keys, C2DPoint(3, 4), 1));
        host.LeftUp(C2DPoint(3, 4));
        ASSERT_TRUE(WindowExists());
        if (single) {
            EXPECT_EQ(Dialog()->GetHandle(), afterClick) << "the double click opened a second dialog";
        }
        // Without this the window would still be there in the next round and look as if the single
        // click had opened it.
        Dialog()->Destroy();
    }
}

TEST_F(StringWidgetsTest, RightPressRestoresTheDefaultInOneGesture)
{
    // The second round starts at the default already: the value does not change, yet one capture
    // and one release are still expected.
    for (const char* before : {"changed", "untitled"}) {
        SCOPED_TRACE(before);
        string.SetValue(before);
        // The counters run on through both rounds, so the test compares differences, taken after
        // SetValue.
        const int capturesBefore = captures.count.load();
        const int releasesBefore = releases.count.load();
        // No RightUp follows, so the press alone must restore the default. The host keeps the
        // button as held, and the second round's move therefore also arrives as a drag, which must
        // not add a gesture.
        host.RightDown(C2DPoint(2, 2));
        EXPECT_STREQ(string.GetValue(), "untitled");
        EXPECT_STREQ(viewer.GetViewer().GetValue(), "untitled");
        EXPECT_EQ(captures.count.load() - capturesBefore, 1);
        EXPECT_EQ(releases.count.load() - releasesBefore, 1);
        EXPECT_FALSE(string.IsCaptured());
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(StringWidgetsTest, DestroyingTheWidgetDestroysItsOpenDialog)
{
    auto own = std::make_unique<CGUIStringEditableViewer>(string);
    own->GetMouseTarget().OnLeftClick(MouseEvent(keys, C2DPoint(1, 1), 0));
    ASSERT_NE(own->GetMouseEvents().GetDialog(), nullptr);
    // The window handle outlives the widget and dialog objects, so it can still be tested after
    // the reset.
    const HWND window = own->GetMouseEvents().GetDialog()->GetHandle();
    ASSERT_TRUE(IsWindow(window));
    own.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(string.IsCaptured());
}

// A skin's unload connects the widget to a placeholder before the string goes: the open dialog goes first.
TEST_F(StringWidgetsTest, AConnectionToAnotherStringClosesTheOpenDialog)
{
    auto gone = std::make_unique<Objects::CCaptureString>();
    editable.GetControl().Connect(*gone);
    Click(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    // The dialog captures the string connected at the time of the click, not the one given to the
    // constructor.
    EXPECT_TRUE(gone->IsCaptured());
    const HWND window = Dialog()->GetHandle();
    editable.GetControl().Connect(string);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(gone->IsCaptured());
    gone.reset();
    Click(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    Type("n");
    // The widget is fully back on the first string: its "old" is selected on opening and replaced
    // by the key.
    EXPECT_STREQ(string.GetValue(), "n");
}

TEST_F(StringWidgetsTest, DialogIsOwnedByTheHostWindowAndPlacedAtTheClickOnTheScreen)
{
    const HWND top = Top(100, 100, 400, 300);
    GUI::IWidget* window = GUI::Win32::GetObjectFromHandle(top);
    ASSERT_NE(window, nullptr);
    GUITest::CTestInputManager manager;
    CGUIStringEditableViewer hosted(string);
    hosted.SetPosition(C2DPoint(30, 40));
    hosted.SetHost(window, &manager);
    hosted.GetMouseTarget().OnLeftClick(MouseEvent(keys, C2DPoint(5, 6), 0));
    CGUISysStringFineEditDialog* dialog = hosted.GetMouseEvents().GetDialog();
    ASSERT_TRUE(dialog && dialog->IsCreated());
    // Showing a window brings activation and focus messages. The dialog closes when it loses the
    // focus, so it must survive them.
    User::Testing::PumpUntilIdle();
    ASSERT_TRUE(dialog->IsCreated());
    POINT client{0, 0};
    ClientToScreen(top, &client);
    RECT placed{};
    GetWindowRect(dialog->GetHandle(), &placed);
    // The widget's position plus the click: 30 + 5 = 35 across and 40 + 6 = 46 down, from the
    // corner of the client area.
    EXPECT_EQ(placed.left, client.x + 35);
    EXPECT_EQ(placed.top, client.y + 46);
    EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), top);
    EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));
    // Detaches the widget while the window and the input manager still exist.
    hosted.SetHost(nullptr, nullptr);
}

TEST_F(StringWidgetsTest, OpenedAsTheLoaderDoesTheModalLoopReturnsOnceTheWindowIsGone)
{
    const HWND owner = Top(100, 100, 400, 300);
    CGUISysStringFineEditDialog dialog(string);
    dialog.SetEditBoxWidth(120);
    // The window is created hidden and shown once it is set up.
    dialog.SetVisible(false);
    ASSERT_TRUE(dialog.Create(owner));
    EXPECT_EQ(dialog.GetEditBox().GetSize().width, 120);
    EXPECT_EQ(dialog.GetEditBox().GetSize().height, 23);
    dialog.BringToFront();
    dialog.SetVisible(true);
    EXPECT_TRUE(string.IsCaptured());
    const HWND box = dialog.GetEditBox().GetHandle();
    // Posted beforehand because RunModal does not return until the window is gone. The loop then
    // takes them in order: x is written, Enter closes.
    PostMessageA(box, WM_CHAR, 'x', 1);
    PostMessageA(box, WM_CHAR, '\r', 1);
    // Ends the loop should Enter not have closed the window.
    PostMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0);
    dialog.RunModal(false);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_STREQ(string.GetValue(), "x");
    EXPECT_FALSE(string.IsCaptured());
    // An owner left disabled would take no more input after the dialog.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A dialog whose window offers no content widget, so that its creation fails.
class NoContentDialog : public CGUISysStringFineEditDialog
{
public:
    using CGUISysStringFineEditDialog::CGUISysStringFineEditDialog;
    GUI::IWidget* GetContent() override { return nullptr; }
};

TEST_F(StringWidgetsTest, FailedCreationReleasesTheGesture)
{
    NoContentDialog dialog(string);
    dialog.SetVisible(false);
    EXPECT_FALSE(dialog.Create(nullptr));
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(string.IsCaptured());
    // One capture shows that creation had already begun the gesture when it failed, and one
    // release that it was ended again.
    EXPECT_EQ(captures.count.load(), 1);
    EXPECT_EQ(releases.count.load(), 1);
}

TEST(StringViewer, DrawsTheStringAndRedrawsOnEveryChange)
{
    Objects::CCaptureString string;
    string.SetValue("Hello");
    CGUIStringViewer widget(string);
    // The builder's colours: the drawer's own defaults are black on black.
    widget.GetDrawer().SetTextColor(Graphics::CColor(255, 255, 224));
    widget.GetDrawer().SetBackgroundColor(Graphics::CColor(32, 32, 96));
    // The pixel loop below reads exactly 80 by 20, so the widget must not fit itself to its text.
    widget.GetDrawer().SetAutoSize(false);
    widget.SetSize(C2DSize(80, 20));
    WidgetHost host(widget);
    const Picture hello(widget.GetGraphics(), 0x123456);
    // MatchReference answers -1 when the reference can't be loaded, so comparing with 0 catches
    // that as well as differing pixels.
    EXPECT_EQ(hello.MatchReference("StringViewerHello"), 0);
    // Drops the earlier repaints, so that what is recorded next comes from the new value.
    host.host.rects.clear();
    string.SetValue("World");
    EXPECT_STREQ(widget.GetViewer().GetValue(), "World");
    EXPECT_FALSE(host.host.rects.empty()) << "the change repaints the widget";
    const Picture world(widget.GetGraphics(), 0x123456);
    int differing = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 80; ++x)
            differing += hello.At(x, y) != world.At(x, y);
    EXPECT_GT(differing, 0);

    CGUIStringViewer transparent(string, true);
    transparent.GetDrawer().SetAutoSize(false);
    transparent.SetSize(C2DSize(80, 20));
    // The picture's own background must show through in the corner, where an opaque widget would
    // have painted over it.
    EXPECT_EQ(Picture(transparent.GetGraphics(), 0x123456).At(0, 0), 0x123456u);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
