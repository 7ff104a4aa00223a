/*
 * Exercises the framework's message box in two stages. The layout tests build a CXDialogTemplate
 * and inspect its items, header and serialized bytes without running a box. The others call
 * ShowFrameworkMessageBox or ShowMessageFromDescriptor, which block until the box ends, so the
 * user's part is handed over first through WhenShown, whose action runs when the dialog has been
 * created and queues keys, clicks or messages for the box's own loop. Answers are button ids, 1
 * for OK and 23 upward for captions, or -1 when no button was chosen; the descriptor call answers
 * with indexes from 0 instead.
 */
#include "Common/Pellit/GUI/Dialogs/XDialogTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/SystemParameters.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/ModalTimeLimit.h"

namespace Pellit::GUI {
namespace {

using User::Testing::PressKey;

constexpr const char* PlainClass = "MessageBoxTestOwner";

constexpr UINT ProbeMessage = WM_USER + 1;
// -1 means the probe was not answered, 0 a disabled owner, 1 an enabled one. Tests set it back to
// -1 before showing a box, or a stale 0 from an earlier box would pass.
int g_ownerEnabledAtProbe = -1;

// The owner answers a posted probe with its enabled state, seen from inside the box's loop.
LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == ProbeMessage)
        g_ownerEnabledAtProbe = IsWindowEnabled(h) ? 1 : 0;
    return DefWindowProcA(h, m, w, l);
}

// A thread timer that presses Enter once: the user's answer when the box has not ended by then.
void PressEnterOnce(HWND, UINT, UINT_PTR id, DWORD)
{
    // Timers repeat until killed, and a thread timer is killed by its id with a null window.
    KillTimer(nullptr, id);
    User::Testing::PressKey(VK_RETURN);
}
INT_PTR PassiveDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class MessageBoxFixture : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::ResetDialogs();
        ZMSetClipboardHeldByOtherProcess(false);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = PlainClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override
    {
        ZMSetClipboardHeldByOtherProcess(false);
        User::Testing::ResetDialogs();
        User::Testing::Reset();
    }

    // 300 + 600 / 2 = 600 and 200 + 400 / 2 = 400: the owner's centre, which the centring test
    // relies on.
    static HWND Owner()
    {
        return CreateWindowExA(0, PlainClass, "owner", WS_POPUP | WS_VISIBLE, 300, 200, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Runs the action once the box is up, inside its loop's reach (what it posts, the loop handles).
    static void WhenShown(std::function<void(HWND)> action)
    {
        User::Testing::SetDialogCreatedHook([action](HWND dialog) { action(dialog); });
    }
    // Walks the children in z-order, which for a new dialog is the order of the template's items,
    // so index 0 is the first caption. The class check leaves out the icon and the message text.
    static std::vector<HWND> Buttons(HWND dialog)
    {
        std::vector<HWND> out;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[16];
            GetClassNameA(c, cls, sizeof cls);
            if (std::string(cls) == "Button")
                out.push_back(c);
        }
        return out;
    }
    static std::string Text(HWND h)
    {
        char buffer[512];
        GetWindowTextA(h, buffer, sizeof buffer);
        return buffer;
    }
    static std::string ClipboardText()
    {
        std::string text;
        if (!OpenClipboard(nullptr))
            return text;
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return text;
    }
    static void Click(HWND button)
    {
        RECT r;
        GetWindowRect(button, &r);
        User::Testing::Click(User::Testing::Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static CMessageBoxOptions Options(const char* captions, int32_t timeout = 0, bool modern = false)
    {
        CMessageBoxOptions o;
        o.customCaptions = captions;
        o.timeout = timeout;
        o.modernLook = modern;
        return o;
    }
};

using MessageBoxLayout = MessageBoxFixture;

TEST_F(MessageBoxLayout, ButtonsFromTheCaptions)
{
    struct Case
    {
        const char* captions;
        std::vector<uint16_t> ids;
        std::vector<std::string> labels;
        uint32_t flags;
    };
    // No caption gives a lone OK with id 1. Captions are numbered from 23, one per line; empty
    // lines are skipped without using up an id, and a fifth caption is dropped.
    const std::vector<Case> cases = {
        {"", {1}, {"OK"}, CXDialogTemplate::FlagSingleOK},
        {"Yes\nNo", {23, 24}, {"Yes", "No"}, 0},
        {"A\n\nB", {23, 24}, {"A", "B"}, 0},
        {"1\n2\n3\n4\n5", {23, 24, 25, 26}, {"1", "2", "3", "4"}, 0},
    };
    for (bool modern : {false, true}) {
        for (const Case& c : cases) {
            CXDialogTemplate box(nullptr, "Text", "Title", 0, Options(c.captions, 0, modern));
            std::vector<uint16_t> ids;
            std::vector<std::string> labels;
            // Lets the first button start at 0, since the check below asks for strictly greater.
            int16_t previousRight = -1;
            for (const auto& item : box.GetItems()) {
                if (item->controlClass != CXDialogItem::ButtonClass)
                    continue;
                ids.push_back(item->id);
                labels.push_back(item->caption.c_str());
                // The id was added just above, so a size of 1 means the first button. It alone
                // carries the lowest style bit, which makes it the default push button and agrees
                // with GetDefaultButtonId below.
                EXPECT_EQ(item->style, ids.size() == 1 ? 0x50010001u : 0x50010000u) << c.captions;
                EXPECT_GT(item->x, previousRight) << c.captions; // left to right, apart
                EXPECT_LE(item->x + item->cx, box.GetHeader().cx) << c.captions;
                previousRight = static_cast<int16_t>(item->x + item->cx);
            }
            EXPECT_EQ(ids, c.ids) << c.captions;
            EXPECT_EQ(labels, c.labels) << c.captions;
            EXPECT_EQ(box.GetDefaultButtonId(), c.ids.front());
            EXPECT_EQ(box.GetFlags(), c.flags);
            EXPECT_EQ(box.GetHeader().style, 0x90C80880u);
            // The dialog manager reads as many items as cdit says, so a wrong count would drop
            // items or read past the last one.
            EXPECT_EQ(box.GetHeader().cdit, box.GetItems().size());
        }
    }
}

TEST_F(MessageBoxLayout, IconTakesItsPlaceAndModernTextMovesUpToIt)
{
    auto textOf = [](const CXDialogTemplate& box) { return box.GetTextRectangle(); };
    CXDialogTemplate plain(nullptr, "One line", "T", 0, Options("", 0, true));
    CXDialogTemplate oneLine(nullptr, "One line", "T", 0x40, Options("", 0, true));
    CXDialogTemplate lines(nullptr, "Line one\nLine two\nLine three", "T", 0x10, Options("", 0, true));
    CXDialogTemplate classic(nullptr, "Line one\nLine two", "T", 0x30, Options("", 0, false));
    const int32_t icon = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(textOf(plain).left, 16);
    EXPECT_EQ(textOf(plain).top, 32);
    // The icon pushes the text right by its width and a gap, 24 in the modern look and 8 in the
    // classic one. With an icon of 32 the modern text starts at 72 and the classic at 56.
    EXPECT_EQ(textOf(oneLine).left, 16 + 24 + icon);
    EXPECT_EQ(textOf(oneLine).top, 32);
    EXPECT_EQ(textOf(lines).top, 24);
    EXPECT_EQ(textOf(classic).top, 16); // the classic look keeps its margin
    EXPECT_EQ(textOf(classic).left, 16 + 8 + icon);
    ASSERT_GE(oneLine.GetItems().size(), 2u);
    EXPECT_EQ(oneLine.GetItems()[0]->id, CXDialogTemplate::IconId);
    EXPECT_EQ(oneLine.GetItems()[1]->id, CXDialogTemplate::MessageTextId);
    EXPECT_EQ(plain.GetItems()[0]->id, CXDialogTemplate::MessageTextId);
}

TEST_F(MessageBoxLayout, TemplateBytesFollowTheFormatAndCreateTheBox)
{
    const std::string longCaption(2000, 'c');
    CXDialogTemplate box(nullptr, "Caf\xE9 text", longCaption.c_str(), 0x40, Options("&Yes\nNo"));
    const std::vector<uint8_t> bytes = box.WriteTemplate();
    // Header, menu, class and title rounded to 4, then each item (24 bytes + its text) rounded to 4 but the last.
    size_t expected = (2 * (1023 + 1) + 25) & ~size_t{3};
    const auto& items = box.GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        // 18 bytes of DLGITEMTEMPLATE, 4 for the class atom and 2 for the creation data size make
        // 24. The caption &Yes gives 24 + 2 * 5 = 34 bytes, rounded to 36 unless the item is the
        // last.
        const size_t itemBytes = 24 + 2 * (static_cast<size_t>(items[i]->caption.GetLength()) + 1);
        expected += i + 1 < items.size() ? (itemBytes + 3) & ~size_t{3} : itemBytes;
    }
    EXPECT_EQ(bytes.size(), expected);

    // The byte count alone would not show a field in the wrong place, so the dialog manager has to
    // parse the template too.
    HWND dialog = CreateDialogIndirectParamWithContext(nullptr, bytes, nullptr, &PassiveDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindowTextLengthA(dialog), 1023);
    // Template text is stored in two bytes per character, so the accented letter has to survive
    // the way there and back.
    EXPECT_EQ(Text(GetDlgItem(dialog, 1001)), "Caf\xE9 text");
    EXPECT_EQ(Text(GetDlgItem(dialog, 23)), "&Yes");
    EXPECT_NE(GetDlgItem(dialog, 1000), nullptr);
    DestroyWindow(dialog);
}

TEST_F(MessageBoxLayout, AVeryLongTextCannotWrapTheDialogUnits)
{
    std::string text;
    for (int i = 0; i < 8000; ++i)
        text += "line\n";
    CXDialogTemplate box(nullptr, text.c_str(), "T", 0, Options("Yes\nNo"));
    // Dialog units are signed 16-bit numbers. At 8 units a line, for example, 8000 lines would
    // need 64000, which wraps to -1536; the height has to stop at 32767 instead.
    EXPECT_EQ(box.GetHeader().cy, 32767);
    for (const auto& item : box.GetItems()) {
        EXPECT_GE(item->y, 0);
        EXPECT_GE(item->cy, 0);
    }
}

// ---- the box running ----

using MessageBoxRun = MessageBoxFixture;

TEST_F(MessageBoxRun, AnswersByKeyClickAndClose)
{
    struct Case
    {
        const char* what;
        const char* captions;
        std::function<void(HWND)> user;
        int32_t answer;
    };
    // OK doubles as the cancel answer: Escape and close give its id 1 when the box has it, and -1
    // when it has captions of its own.
    const std::vector<Case> cases = {
        {"OK by Enter", "", [](HWND) { PressKey(VK_RETURN); }, 1},
        {"OK box, Escape", "", [](HWND) { PressKey(VK_ESCAPE); }, 1},
        {"OK box, close", "", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, 1},
        {"Enter takes the first caption", "Yes\nNo", [](HWND) { PressKey(VK_RETURN); }, 23},
        {"Escape without OK", "Yes\nNo", [](HWND) { PressKey(VK_ESCAPE); }, -1},
        {"close without OK", "Yes\nNo", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, -1},
        {"click the second", "Yes\nNo", [](HWND d) { Click(Buttons(d).at(1)); }, 24},
        {"Enter on a focused button", "Yes\nNo\nMaybe",
         [](HWND d) {
             SetFocus(Buttons(d).at(2));
             PressKey(VK_RETURN);
         },
         25},
    };
    for (const Case& c : cases) {
        HWND owner = Owner();
        const size_t windowsBefore = User::Testing::WindowCount();
        g_ownerEnabledAtProbe = -1;
        HWND focus = nullptr;
        WhenShown([&, user = c.user](HWND d) {
            // Posted, not sent, so the owner answers from within the box's loop. It goes ahead of
            // the user's input to be handled before the box ends.
            PostMessageA(owner, ProbeMessage, 0, 0);
            focus = GetFocus();
            // A box with captions has no control with id 1; the plain box has its OK button there,
            // and it holds the focus.
            EXPECT_EQ(GetDlgItem(d, 1), c.captions[0] ? nullptr : focus);
            user(d);
        });
        const CMessageBoxOptions options = Options(c.captions);
        EXPECT_EQ(ShowFrameworkMessageBox(owner, "Text", "Title", 0, &options), c.answer) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
        EXPECT_NE(focus, nullptr) << c.what; // the default button had the focus
        EXPECT_EQ(g_ownerEnabledAtProbe, 0) << c.what;
        EXPECT_EQ(User::Testing::WindowCount(), windowsBefore) << c.what; // the box is gone
        DestroyWindow(owner);
    }
}

TEST_F(MessageBoxRun, OwnerIsDisabledWhileTheBoxIsCentredOnIt)
{
    HWND owner = Owner();
    g_ownerEnabledAtProbe = -1;
    POINT centre{};
    WhenShown([&](HWND d) {
        PostMessageA(owner, ProbeMessage, 0, 0);
        RECT r;
        GetWindowRect(d, &r);
        centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(ShowFrameworkMessageBox(owner, "Text", "Title", 0x30, nullptr), 1);
    EXPECT_EQ(g_ownerEnabledAtProbe, 0);
    // A box of odd width or height has no exact middle pixel, hence the tolerance of 1.
    EXPECT_NEAR(centre.x, 600, 1);
    EXPECT_NEAR(centre.y, 400, 1);
    EXPECT_EQ(User::Testing::MessageBeeps(), std::vector<UINT>{0x30});
}

TEST_F(MessageBoxRun, ActiveWindowOwnsABoxWithoutOwnerAndModernColoursSplitTheBox)
{
    HWND owner = Owner();
    SetActiveWindow(owner);
    HWND boxOwner = nullptr;
    // Both start at the opposite of what is expected, so the test fails if the action does not
    // run.
    LRESULT textBrush = 0, iconBrush = 1;
    COLORREF background = 0, top = 0, bottom = 0;
    WhenShown([&](HWND d) {
        boxOwner = GetWindow(d, GW_OWNER);
        HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        HDC dc = CreateCompatibleDC(display);
        RECT client;
        GetClientRect(d, &client);
        // Made from the display's context: a fresh memory context holds a monochrome bitmap, and
        // one made from it would lose the colours read below.
        HBITMAP bitmap = CreateCompatibleBitmap(display, client.right, client.bottom); // in colour
        DeleteDC(display);
        HGDIOBJ old = SelectObject(dc, bitmap);
        textBrush = SendMessageA(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(GetDlgItem(d, 1001)));
        // Read before the icon's message goes to the same context, which could set another colour.
        background = GetBkColor(dc);
        iconBrush = SendMessageA(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(GetDlgItem(d, 1000)));
        SendMessageA(d, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        top = GetPixel(dc, 2, 2);
        bottom = GetPixel(dc, 2, client.bottom - 2);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        PressKey(VK_RETURN);
    });
    // The options leave modernLook false and the two-coloured look is still expected, so the
    // version check has to answer true first.
    ASSERT_TRUE(IsModernWindowsVersion());
    const CMessageBoxOptions options = Options("Yes\nNo");
    EXPECT_EQ(ShowFrameworkMessageBox(nullptr, "Text", "Title", 0x40, &options), 23);
    EXPECT_EQ(boxOwner, owner);
    EXPECT_NE(textBrush, 0); // the message takes the window colour
    EXPECT_EQ(iconBrush, 0); // the icon's static keeps the dialog's
    EXPECT_EQ(background, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(top, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(bottom, GetSysColor(COLOR_BTNFACE));
}

TEST_F(MessageBoxRun, TheBoxShowsTheIconOfItsKindInTheSystemMessageFont)
{
    struct Case
    {
        uint32_t style;
        LPCSTR icon;
        COLORREF centre;
    };
    // Below the glyph the icon shows the disc or triangle of its kind.
    const Case cases[] = {{0x10, IDI_HAND, RGB(200, 30, 30)},
                          {0x30, IDI_EXCLAMATION, RGB(250, 200, 20)},
                          {0x40, IDI_ASTERISK, RGB(0, 84, 166)}};
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = NONCLIENTMETRICSA_V1_SIZE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CXDialogTemplate layout(nullptr, "Text", "T", c.style, Options("", 0, true));
        EXPECT_EQ(layout.GetIcon(), LoadIconA(nullptr, c.icon));
        LOGFONTA used{};
        ASSERT_TRUE(GetObjectA(layout.GetFont(), sizeof used, &used));
        EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
        EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);

        COLORREF body = CLR_INVALID;
        WhenShown([&](HWND d) {
            HWND icon = GetDlgItem(d, 1000);
            // Painting normally waits for the message loop; both windows are painted now so that
            // the pixel can be read inside the action.
            UpdateWindow(d);
            UpdateWindow(icon);
            body = Paint::Testing::GetComposedPixel(icon, 10, 24);
            PressKey(VK_RETURN);
        });
        ShowFrameworkMessageBox(nullptr, "Text", "Title", c.style, nullptr);
        EXPECT_EQ(body, c.centre);
    }
}

TEST_F(MessageBoxRun, TimeoutEndsTheBoxAndOnlyWhenDue)
{
    struct Case
    {
        int32_t seconds;
        DWORD advance;
        int32_t answer;
    };
    // The clock moves once; a timer that falls due at the same moment, set later, presses Enter.
    const Case cases[] = {
        {2, 2000, -1},
        {2, 1999, 23},       // not yet
        {4294968, 1000, 23}, // seconds x 1000 wraps 32 bits to 704 ms if computed narrow
        {0, 100000, 23},     // no timeout
    };
    for (const Case& c : cases) {
        UINT_PTR fallback = 0;
        WhenShown([&](HWND) {
            fallback = SetTimer(nullptr, 0, c.advance, &PressEnterOnce);
            User::Testing::AdvanceClock(c.advance);
        });
        const CMessageBoxOptions options = Options("Yes\nNo", c.seconds);
        EXPECT_EQ(ShowFrameworkMessageBox(nullptr, "Text", "Title", 0, &options), c.answer) << c.seconds;
        KillTimer(nullptr, fallback); // when the box ended first
    }
}

TEST_F(MessageBoxRun, QuitEndsTheBoxAndStaysForTheOuterLoop)
{
    WhenShown([](HWND) { PostQuitMessage(7); });
    const CMessageBoxOptions options = Options("Yes\nNo");
    EXPECT_EQ(ShowFrameworkMessageBox(nullptr, "Text", "Title", 0, &options), -1);
    MSG m;
    // The box takes the quit message out of the queue to end its loop, so it has to post it again
    // with the same code.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(MessageBoxRun, BoxThatGoesWithItsOwnerEndsTheLoop)
{
    // Counted before the owner exists: the same number afterwards means that owner and box are
    // both gone.
    const size_t windowsBefore = User::Testing::WindowCount();
    HWND owner = Owner();
    // The owner closes itself while the box is up; the box goes with it, and nothing else would end the loop.
    WhenShown([owner](HWND) { PostMessageA(owner, WM_CLOSE, 0, 0); });
    const CMessageBoxOptions options = Options("Yes\nNo");
    // PlainProc passes WM_CLOSE to DefWindowProcA, which destroys the window, and Windows destroys
    // owned windows with their owner.
    EXPECT_EQ(ShowFrameworkMessageBox(owner, "Text", "Title", 0, &options), -1);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_EQ(User::Testing::WindowCount(), windowsBefore);
}

TEST_F(MessageBoxRun, CtrlCCopiesTheFramedTexts)
{
    WhenShown([](HWND) {
        User::Testing::KeyDown(VK_CONTROL);
        PressKey('C');
        PressKey(VK_ESCAPE);
    });
    const CMessageBoxOptions options = Options("&Yes\nNo");
    EXPECT_EQ(ShowFrameworkMessageBox(nullptr, "Text", "Title", 0x40, &options), -1);
    User::Testing::KeyUp(VK_CONTROL);
    const std::string rule = "---------------------------\r\n";
    // The ampersand that marks the access key is left out, and three blanks follow each caption,
    // the last one included.
    EXPECT_EQ(ClipboardText(), rule + "Title\r\n" + rule + "Text\r\n" + rule + "Yes   No   \r\n" + rule);

    // 'C' alone is an ordinary key; a held clipboard leaves the old content and the box working.
    ZMSetClipboardHeldByOtherProcess(true);
    WhenShown([](HWND) {
        User::Testing::KeyDown(VK_CONTROL);
        PressKey('C');
        User::Testing::KeyUp(VK_CONTROL);
        PressKey('C');
        PressKey(VK_RETURN);
    });
    const CMessageBoxOptions other = Options("Other");
    EXPECT_EQ(ShowFrameworkMessageBox(nullptr, "New", "New", 0, &other), 23);
    // Has to come before ClipboardText, which would return an empty text while the clipboard is
    // held.
    ZMSetClipboardHeldByOtherProcess(false);
    EXPECT_EQ(ClipboardText(), rule + "Title\r\n" + rule + "Text\r\n" + rule + "Yes   No   \r\n" + rule);
}

// ---- the question box ----

using QuestionBox = MessageBoxFixture;

TEST_F(QuestionBox, LabelsKindAndAnswerIndex)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> labels;
        int32_t count;
        int32_t kind;
        std::function<void(HWND)> user;
        std::vector<std::string> buttons;
        UINT beep;
        int32_t answer;
    };
    // The kind selects the beep: 1 gives 0x40, 2 gives 0x10, 3 gives 0x30, while 9 and 0 give 0.
    // The count decides how many labels are used, up to four. With nothing to show the box falls
    // back to OK, where Escape answers 0; with one label Escape answers -1.
    const std::vector<Case> cases = {
        {"no label: OK", {}, 0, 1, [](HWND) { PressKey(VK_RETURN); }, {"OK"}, 0x40, 0},
        {"five labels give four",
         {"a", "b", "c", "d", "e"},
         5,
         2,
         [](HWND d) { Click(Buttons(d).at(3)); },
         {"a", "b", "c", "d"},
         0x10,
         3},
        {"line feeds become blanks",
         {"Two\nlines", "x"},
         2,
         3,
         [](HWND d) { Click(Buttons(d).at(1)); },
         {"Two lines", "x"},
         0x30,
         1},
        {"count below the labels", {"a", "b", "c"}, 1, 9, [](HWND) { PressKey(VK_ESCAPE); }, {"a"}, 0, -1},
        {"negative count", {"a"}, -3, 0, [](HWND) { PressKey(VK_ESCAPE); }, {"OK"}, 0, 0},
    };
    for (const Case& c : cases) {
        User::Testing::ResetDialogs();
        std::vector<std::string> shown;
        WhenShown([&, user = c.user](HWND d) {
            for (HWND b : Buttons(d))
                shown.push_back(Text(b));
            user(d);
        });
        Win32::CMessageDescriptor descriptor;
        // Stores four labels at most; the case with five still passes a count of 5, which the box
        // has to cut down.
        for (size_t i = 0; i < c.labels.size() && i < 4; ++i)
            descriptor.buttonLabels[i] = c.labels[i];
        descriptor.buttonCount = c.count;
        descriptor.kind = c.kind;
        descriptor.text = nullptr; // null texts are empty
        EXPECT_EQ(Win32::ShowMessageFromDescriptor(descriptor), c.answer) << c.what;
        EXPECT_EQ(shown, c.buttons) << c.what;
        EXPECT_EQ(User::Testing::MessageBeeps(), std::vector<UINT>{c.beep}) << c.what;
    }
}

TEST_F(QuestionBox, LongLabelsAreCutTo259Characters)
{
    const std::string longLabel(300, 'x');
    std::string shown;
    WhenShown([&](HWND d) {
        // Text reads up to 511 characters, so a result of 259 is the box's cut and not the
        // helper's.
        shown = Text(Buttons(d).at(0));
        PressKey(VK_RETURN);
    });
    Win32::CMessageDescriptor descriptor;
    descriptor.buttonLabels[0] = longLabel.c_str();
    descriptor.buttonCount = 1;
    EXPECT_EQ(Win32::ShowMessageFromDescriptor(descriptor), 0);
    EXPECT_EQ(shown, std::string(259, 'x'));
}

} // namespace
} // namespace Pellit::GUI
