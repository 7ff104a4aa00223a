/*
 * Drives an edit-control widget with real window messages and simulated keys, and checks what
 * reaches the text object bound to it. The fixture keeps one bound text and a parent widget in a
 * host window, and its listeners append capture, release and value changes to one shared log, so a
 * single comparison covers content and order. Tests create a box, give it the focus, type, and
 * then compare the bound text, the log or the control's own state. The listeners stay registered
 * from SetUp to TearDown, so a test clears the log just before the step it measures.
 */
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"

namespace {

using namespace Pellit;
using Graphics::CColor;
using GUI::Widgets::CTextEditBox;
using GUI::Widgets::CTextEditBoxBase;

using Log = std::vector<std::string>;

// Turns a notification into a log line. The entry function runs when the event arrives, so it
// records the state at that moment and not at registration.
struct CTextLogListener : Core::INotify
{
    CTextLogListener(Log& log, std::function<std::string()> entry) : log(log), entry(std::move(entry)) {}
    void Notify() override { log.push_back(entry()); }
    Log& log;
    std::function<std::string()> entry;
};

// A bound text whose capture, release, value changes and Enter events are logged in order.
class TextEditBoxTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
        // has to be asked for here before host is dereferenced.
        if (HasFatalFailure())
            return;
        parent.SetSize(Core::C2DSize(300, 200));
        ASSERT_TRUE(parent.CreateInWidget(*host));
        text.GetCaptureEventProvider().AddNotify(&onCapture);
        text.GetReleaseEventProvider().AddNotify(&onRelease);
        text.GetValueChangedEventProvider().AddNotify(&onChange);
    }

    void TearDown() override
    {
        // The listeners are declared after the text and so are destroyed before it; they must come
        // off here, while both still exist.
        text.GetCaptureEventProvider().RemoveNotify(&onCapture);
        text.GetReleaseEventProvider().RemoveNotify(&onRelease);
        text.GetValueChangedEventProvider().RemoveNotify(&onChange);
        HostWindowFixture::TearDown();
    }

    static void Type(const char* characters)
    {
        // The characters are sent one by one and the queue is pumped after the last, so control
        // characters such as \r, \t and \x1b can be mixed in with letters.
        for (const char* c = characters; *c; ++c)
            User::Testing::TypeChar(*c);
        User::Testing::PumpUntilIdle();
    }

    // Reads from the control and not from the bound text, so a test can tell the two apart while
    // they differ.
    static std::string Shown(CTextEditBoxBase& box)
    {
        char buffer[256] = {};
        GetWindowTextA(box.GetHandle(), buffer, sizeof buffer);
        return buffer;
    }

    GUI::CCustomWidget parent{false};
    DataModel::CCaptureText text{"start"};
    // Must stay declared before the listeners, which keep a reference to it.
    Log log;
    CTextLogListener onCapture{log, [] { return std::string("capture"); }};
    CTextLogListener onRelease{log, [] { return std::string("release"); }};
    CTextLogListener onChange{log, [this] { return std::string("value ") + text.GetValue(); }};
};

TEST_F(TextEditBoxTest, CreatesAFocusableEditShowingTheBoundText)
{
    CTextEditBoxBase box(&text);
    EXPECT_EQ(box.GetSize(), Core::C2DSize(75, 23));
    ASSERT_TRUE(box.CreateInWidget(parent));
    char name[16] = {};
    GetClassNameA(box.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    // The mask leaves out bits 8 to 15, so those styles may vary without failing the test.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(box.GetHandle(), GWL_STYLE)) & 0xFFFF00FFu, 0x50010080u);
    EXPECT_TRUE(GetWindowLongA(box.GetHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(box.GetHandle(), WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(Shown(box), "start");
    EXPECT_EQ(box.GetCaptureValue(), &text);

    CTextEditBoxBase flat(&text);
    flat.SetClientEdge(false);
    ASSERT_TRUE(flat.CreateInWidget(parent));
    EXPECT_FALSE(GetWindowLongA(flat.GetHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(TextEditBoxTest, WithChangeOnTypeEveryCharacterIsWrittenAndEnterRestartsTheCapture)
{
    // Built without a text to bind, so the capture value it returns is one it holds itself.
    CTextEditBox own;
    EXPECT_STREQ(own.GetCaptureValue()->GetValue(), "") << "the held text starts empty";

    CTextEditBoxBase box(&text);
    ASSERT_TRUE(box.CreateInWidget(parent));
    int enters = 0;
    CTextLogListener onEnter{log, [&] { return "enter " + std::to_string(++enters); }};
    box.enterEvents.AddNotify(&onEnter);
    SetFocus(box.GetHandle());
    // With everything selected the first character replaces "start": the values run a, ab, abc and
    // not starta, startab.
    SendMessageA(box.GetHandle(), EM_SETSEL, 0, -1);
    // Drops what gaining the focus logged, so the comparison begins with the first character.
    log.clear();
    // Three characters give three values. Enter then writes, ends the capture and starts a new one
    // before enterEvents fires, so an Enter listener finds the text already written and captured
    // again. The Tab adds no entry.
    Type("abc\r\t");
    // Typing left the box modified, so Enter writes the same text once more.
    EXPECT_EQ(log, (Log{"value a", "value ab", "value abc", "value abc", "release", "capture", "enter 1"}));
    EXPECT_EQ(Shown(box), "abc") << "Enter and Tab never reach the control";
    SetFocus(nullptr);
    EXPECT_EQ(log.back(), "release");
    // onEnter is declared after box and dies before it, so it has to be removed first.
    box.enterEvents.RemoveNotify(&onEnter);
}

// In a window of the framework (a settings window), the box Tab moves to comes with its text selected:
// a value typed replaces it instead of going in front of it, whichever way the walk goes.
TEST_F(TextEditBoxTest, TheBoxTabMovesToComesSelectedSoAValueTypedReplacesIt)
{
    GUI::CFrameWindow window;
    window.SetSize(Core::C2DSize(300, 200));
    ASSERT_TRUE(window.Create(nullptr));
    GUI::IWidget* content = window.GetContent();
    ASSERT_NE(content, nullptr);
    DataModel::CCaptureText path{"/skins/default.xml"};
    // Created in this order under one content widget: Tab goes from first to second, Shift+Tab
    // back again.
    CTextEditBoxBase first(&text), second(&path);
    ASSERT_TRUE(first.CreateInWidget(*content));
    ASSERT_TRUE(second.CreateInWidget(*content));
    SetFocus(first.GetHandle());
    // Leaves first with no selection and the caret at 0. When the walk comes back, "x" can replace
    // "start" only if the move itself selects the text; otherwise the box would show "xstart".
    SendMessageA(first.GetHandle(), EM_SETSEL, 0, 0);
    User::Testing::PressKey(VK_TAB);
    User::Testing::PumpUntilIdle();
    // Fatal on failure, because the typing below goes to whichever window has the focus.
    ASSERT_EQ(GetFocus(), second.GetHandle());
    Type("/b");
    EXPECT_EQ(Shown(second), "/b");
    SendMessageA(second.GetHandle(), EM_SETSEL, 0, 0);
    User::Testing::KeyDown(VK_LSHIFT);
    User::Testing::PressKey(VK_TAB);
    User::Testing::KeyUp(VK_LSHIFT);
    User::Testing::PumpUntilIdle();
    ASSERT_EQ(GetFocus(), first.GetHandle());
    Type("x");
    EXPECT_EQ(Shown(first), "x");
}

TEST_F(TextEditBoxTest, WithoutChangeOnTypeOnlyTypedCharactersAreWrittenOnEnterOrFocusLoss)
{
    CTextEditBoxBase box(&text);
    // Turns off writing on every character: typed text stays in the control until Enter or focus
    // loss.
    box.SetFlag(false);
    ASSERT_TRUE(box.CreateInWidget(parent));
    SetFocus(box.GetHandle());
    // Puts the caret behind the five characters of "start", so "xy" makes "startxy".
    SendMessageA(box.GetHandle(), EM_SETSEL, 5, 5);
    Type("xy");
    EXPECT_STREQ(text.GetValue(), "start");
    Type("\r");
    EXPECT_STREQ(text.GetValue(), "startxy");

    // Delete alone types no character and Ctrl+C leaves the box unmodified: focus loss writes nothing.
    SendMessageA(box.GetHandle(), EM_SETSEL, 0, 0);
    User::Testing::PressKey(VK_DELETE);
    Type("\x03");
    EXPECT_EQ(Shown(box), "tartxy");
    log.clear();
    SetFocus(nullptr);
    EXPECT_EQ(log, (Log{"release"}));
    // Box and text differ from here on, "tartxy" against "startxy"; the Escape step below needs
    // that difference to show a write.
    EXPECT_STREQ(text.GetValue(), "startxy");

    // Escape counts as typed: the edited text is written on focus loss, not restored.
    SetFocus(box.GetHandle());
    Type("\x1b");
    SetFocus(nullptr);
    EXPECT_STREQ(text.GetValue(), "tartxy");
}

TEST_F(TextEditBoxTest, OutsideChangesReplaceTheShownTextOnlyWhenTheyDiffer)
{
    CTextEditBoxBase box(&text);
    ASSERT_TRUE(box.CreateInWidget(parent));
    text.SetValue("other");
    EXPECT_EQ(Shown(box), "other");
    // The control's WM_SETTEXT puts the caret at 0: an equal text must leave the caret where it was.
    SendMessageA(box.GetHandle(), EM_SETSEL, 3, 3);
    text.SetValue("other");
    DWORD from = 0, to = 0;
    SendMessageA(box.GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 3u);
    EXPECT_EQ(to, 3u);

    // A null value is shown as an empty text.
    text.SetValue(nullptr);
    EXPECT_EQ(Shown(box), "");
    box.SelectAllText();
    text.SetValue("abcd");
    box.SelectAllText();
    SendMessageA(box.GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(to - from, 4u);
}

TEST_F(TextEditBoxTest, CaseStylesActOnTheControlAndShapeTypedText)
{
    CTextEditBoxBase box(&text);
    box.SetUpperCase(true); // no window: nothing to change
    ASSERT_TRUE(box.CreateInWidget(parent));
    box.SetUpperCase(true);
    EXPECT_TRUE(GetWindowLongA(box.GetHandle(), GWL_STYLE) & ES_UPPERCASE);
    SetFocus(box.GetHandle());
    SendMessageA(box.GetHandle(), EM_SETSEL, 0, -1);
    Type("ab");
    EXPECT_STREQ(text.GetValue(), "AB");
    // The caret stands behind "AB", which keeps its case when the style changes; "CD" is then
    // typed as "cd", giving "ABcd".
    box.SetUpperCase(false);
    box.SetLowerCase(true);
    Type("CD");
    EXPECT_STREQ(text.GetValue(), "ABcd");
}

TEST_F(TextEditBoxTest, ColourRequestsAnswerTheBoxColoursOnlyForItsOwnWindow)
{
    CTextEditBoxBase box(&text);
    // Three different colours, so that a mix-up of text, background and text background shows.
    box.SetTextColor(CColor(10, 20, 30));
    box.SetBackgroundColor(CColor(200, 0, 0));
    box.SetTextBackgroundColor(CColor(0, 0, 200));
    ASSERT_TRUE(box.CreateInWidget(parent));
    HDC dc = CreateCompatibleDC(nullptr);
    // An edit control asks with WM_CTLCOLOREDIT, or with WM_CTLCOLORSTATIC when it is read-only or
    // disabled; both must get the same answer.
    for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        SCOPED_TRACE(message);
        // Plays the control asking its parent for colours: the brush comes back as the result,
        // while the text colours are set in dc.
        const LRESULT brush = SendMessageA(parent.GetHandle(), message, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(box.GetHandle()));
        ASSERT_NE(brush, 0);
        LOGBRUSH logBrush{};
        GetObjectA(reinterpret_cast<HGDIOBJ>(brush), sizeof logBrush, &logBrush);
        EXPECT_EQ(logBrush.lbColor, RGB(200, 0, 0));
        EXPECT_EQ(GetTextColor(dc), RGB(10, 20, 30));
        EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 200));
        // The same request sent to the box in its reflected form, but naming the parent as the
        // asking window, gets 0.
        EXPECT_EQ(SendMessageA(box.GetHandle(), GUI::CWidgetBase::ReflectionBase + message,
                               reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(parent.GetHandle())),
                  0);
    }
    DeleteDC(dc);
}

TEST_F(TextEditBoxTest, AReadOnlyBoxIsPaintedWithTheBoxBackground)
{
    CTextEditBoxBase box(&text);
    box.SetBackgroundColor(CColor(0, 160, 0));
    ASSERT_TRUE(box.CreateInWidget(parent));
    SendMessageA(box.GetHandle(), EM_SETREADONLY, TRUE, 0);
    // Paints at once, so the pixel can be read without pumping messages.
    UpdateWindow(box.GetHandle());
    // The point lies inside the 75 by 23 box, to the right of the short text, where only
    // background shows.
    EXPECT_EQ(Paint::Testing::GetComposedPixel(box.GetHandle(), 60, 10), RGB(0, 160, 0));
}

} // namespace
