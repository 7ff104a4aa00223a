/*
 * Feeds simulated mouse, wheel and keyboard input to recording windows and checks which window
 * gets which message, with what parameters and in what order. Input calls only queue events;
 * PumpUntilIdle and AdvanceAndPump deliver them, and the window procedure writes what arrives into
 * Log(). Tests therefore usually pump and clear the log after setting up, so that messages from
 * creating windows do not count. Time-dependent behaviour is driven by advancing the clock
 * explicitly. Capture, focus and activation changes send their messages directly, so their effects
 * can be checked without pumping.
 */
#include "UserFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace UserTest;
using User::Testing::AdvanceAndPump;
using User::Testing::Button;
using User::Testing::PumpUntilIdle;

namespace {

using Msgs = std::vector<UINT>;

// This fixture and the two after it add nothing to UserFixture; they only group the tests under
// separate names.
class UserMouseInput : public UserFixture
{};
class UserKeyboardFocus : public UserFixture
{};
class UserActivation : public UserFixture
{};

// The filter for mouse checks. It includes double-click and right-button messages so that an
// unexpected one spoils the comparison instead of going unnoticed.
const Msgs kMouse{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP};

TEST_F(UserMouseInput, ClickGoesToTheDeepestChildInClientCoordinates)
{
    HWND top = Top(100, 100, 400, 300);
    HWND child = Child(top, 50, 40, 100, 100);
    PumpUntilIdle();
    Log().Clear();
    // Screen coordinates. The child's corner is at 100 + 50 and 100 + 40, so the click at (160,
    // 150) is (10, 10) inside it.
    User::Testing::Click(Button::Left, 160, 150);
    PumpUntilIdle();
    // Click first moves the cursor to the point, hence the WM_MOUSEMOVE before the button
    // messages.
    EXPECT_EQ(Log().Messages(child, kMouse), (Msgs{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(Log().Messages(top, kMouse).empty());
    auto down = Log().Entries(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    // wParam gives the buttons held after the event: the left one on the press, none on the
    // release.
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(Log().Entries(WM_LBUTTONUP)[0].wParam, 0u);
    // The hit test carries screen coordinates; WM_SETCURSOR names the hit and the mouse message.
    auto hit = Log().Entries(WM_NCHITTEST);
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit[0].lParam, MAKELPARAM(160, 150));
    auto cursor = Log().Entries(WM_SETCURSOR);
    // Searches instead of taking the first entry, because the move before the press can cause a
    // WM_SETCURSOR of its own.
    EXPECT_TRUE(std::any_of(cursor.begin(), cursor.end(), [&](const Logged& e) {
        return e.hwnd == child && e.lParam == MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    }));
    // The click leaves the cursor where it happened.
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 160);
}

TEST_F(UserMouseInput, TransparentAndDisabledChildrenPassTheMouseOn)
{
    HWND top = Top(0, 0, 400, 300);
    HWND below = Child(top, 0, 0, 200, 200);
    HWND above = Child(top, 0, 0, 100, 100);
    // Brings the window to the front, so the hit test meets it before the one below. Otherwise the
    // click could reach the lower window without HTTRANSPARENT playing a part.
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, 0x213);
    // Returning true makes r the answer to the message; returning false leaves the message to its
    // normal handling.
    Log().SetHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h == above && m == WM_NCHITTEST) {
            r = HTTRANSPARENT;
            return true;
        }
        return false;
    });
    PumpUntilIdle();
    Log().Clear();
    User::Testing::Click(Button::Left, 50, 50);
    PumpUntilIdle();
    // (50, 50) lies in both children, so only the transparent answer lets the lower one have the
    // click.
    EXPECT_EQ(Log().Messages(below, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_TRUE(Log().Messages(above, {WM_LBUTTONDOWN}).empty());

    EnableWindow(below, FALSE);
    Log().Clear();
    // (150, 150) lies outside the upper child and inside the lower one, which is now disabled.
    User::Testing::Click(Button::Left, 150, 150);
    PumpUntilIdle();
    EXPECT_EQ(Log().Messages(top, {WM_LBUTTONDOWN}).size(), 1u) << "a disabled child leaves the click to its parent";
    // WindowFromPoint must follow the same rule as click delivery.
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), top);
}

TEST_F(UserMouseInput, CaptureTakesEverythingUntilReleased)
{
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    PumpUntilIdle();
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(a), nullptr);
    Log().Clear();
    // The point is over the other window, yet the capturing one receives the move. Its corner is
    // at the screen origin, so client and screen coordinates agree.
    User::Testing::MouseMove(250, 50);
    PumpUntilIdle();
    auto moves = Log().Entries(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, a);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(250, 50));
    // While the mouse is captured no window is asked to set the cursor.
    EXPECT_TRUE(Log().Entries(WM_SETCURSOR).empty());
    EXPECT_EQ(SetCapture(b), a);
    auto changed = Log().Entries(WM_CAPTURECHANGED);
    // The window losing the capture is told, and lParam names the one that gains it.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, a);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), b);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // The log was not cleared, so this counts the handover above plus the release.
    EXPECT_EQ(Log().Entries(WM_CAPTURECHANGED).size(), 2u);
    SetCapture(a);
    // Destroying the holder must end the capture, or input would go on to a dead window.
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);

    // A move outside the window while captured gives negative client coordinates.
    SetCapture(b);
    Log().Clear();
    User::Testing::MouseMove(150, 10);
    PumpUntilIdle();
    auto m = Log().Entries(WM_MOUSEMOVE);
    ASSERT_EQ(m.size(), 1u);
    // The window starts at x = 200, so 150 becomes -50. GET_X_LPARAM keeps the sign, where LOWORD
    // would give 65486.
    EXPECT_EQ(GET_X_LPARAM(m[0].lParam), -50);
}

TEST_F(UserMouseInput, DoubleClicksNeedTheClassStyleAndTheTime)
{
    HWND h = Top(0, 0, 100, 100);
    PumpUntilIdle();
    Log().Clear();
    User::Testing::Click(Button::Left, 10, 10);
    // One pixel away is still near enough to count as the same place.
    User::Testing::Click(Button::Left, 11, 11);
    PumpUntilIdle();
    // The double click replaces the second WM_LBUTTONDOWN; it does not come in addition to it.
    EXPECT_EQ(Log().Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Msgs{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    Log().Clear();
    User::Testing::Click(Button::Left, 10, 10);
    // One past the limit, so the next press starts a new pair. The press before it also arrived as
    // a plain one, so a finished double click is not the first half of another.
    AdvanceAndPump(GetDoubleClickTime() + 1);
    User::Testing::Click(Button::Left, 10, 10);
    PumpUntilIdle();
    EXPECT_EQ(Log().Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Msgs{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));

    // The zeroed structure leaves the class without CS_DBLCLKS, the style that asks for
    // double-click messages.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Recorder::Proc;
    wc.lpszClassName = "NoDoubleClicks";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND plain = CreateWindowExA(0, "NoDoubleClicks", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    PumpUntilIdle();
    Log().Clear();
    User::Testing::Click(Button::Left, 210, 10);
    // Same place and no time advanced, so the missing class style is all that prevents a double
    // click here.
    User::Testing::Click(Button::Left, 210, 10);
    PumpUntilIdle();
    EXPECT_EQ(Log().Messages(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Msgs{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(UserMouseInput, MovesCoalesceWhileThePumpIsAway)
{
    HWND h = Top(0, 0, 100, 100);
    PumpUntilIdle();
    Log().Clear();
    // Ten moves before anything is read. They arrive as one message with the last position, (10,
    // 5), so a slow reader does not work through old points.
    for (int x = 1; x <= 10; ++x)
        User::Testing::MouseMove(x, 5);
    PumpUntilIdle();
    auto moves = Log().Entries(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, h);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(10, 5));
}

TEST_F(UserMouseInput, TrackMouseEventReportsLeaveAndHover)
{
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    // The mouse has to be over the window before tracking starts, or the leave would be reported
    // immediately.
    User::Testing::MouseMove(50, 50);
    PumpUntilIdle();
    TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, a, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    Log().Clear();
    // The default hover time is 400: nothing after 399, and the report comes with the next step.
    AdvanceAndPump(399);
    EXPECT_TRUE(Log().Entries(WM_MOUSEHOVER).empty());
    AdvanceAndPump(1);
    auto hover = Log().Entries(WM_MOUSEHOVER);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].hwnd, a);
    EXPECT_EQ(hover[0].lParam, MAKELPARAM(50, 50));
    AdvanceAndPump(1000);
    EXPECT_EQ(Log().Entries(WM_MOUSEHOVER).size(), 1u) << "hover is reported once per request";
    // The hover has been reported, but the leave part of the same request is still armed and fires
    // now.
    User::Testing::MouseMove(250, 50);
    PumpUntilIdle();
    auto leave = Log().Entries(WM_MOUSELEAVE);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].hwnd, a);
    // Asking for a leave on a window the mouse is not over answers at once.
    tme.hwndTrack = a;
    // The mouse is still over the other window. The count of two below includes the earlier leave,
    // as the log was not cleared.
    tme.dwFlags = TME_LEAVE;
    TrackMouseEvent(&tme);
    PumpUntilIdle();
    EXPECT_EQ(Log().Entries(WM_MOUSELEAVE).size(), 2u);
    (void)b;
}

TEST_F(UserKeyboardFocus, FocusMessagesAndKeysGoToTheFocusWindow)
{
    HWND top = Top();
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 20, 0, 10, 10);
    SetFocus(a);
    Log().Clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    auto kill = Log().Entries(WM_KILLFOCUS);
    auto set = Log().Entries(WM_SETFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(kill[0].hwnd, a);
    // WM_KILLFOCUS names the window gaining the focus and WM_SETFOCUS the one losing it, so each
    // side learns of the other.
    EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), b);
    EXPECT_EQ(set[0].hwnd, b);
    EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), a);

    PumpUntilIdle();
    Log().Clear();
    User::Testing::KeyDown(VK_LSHIFT);
    // The asynchronous state follows the event itself, before any message has been read.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), static_cast<SHORT>(0x8000));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "the thread's key state moves only as it reads its messages";
    PumpUntilIdle();
    // The mask drops the low bits, among them the toggle bit, which changes with each press and
    // says nothing about the key being down.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0xFF80, 0xFF80);
    EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0xFF80, 0xFF80);
    // Only the left key was pressed, so the right one must stay up although both share the generic
    // code.
    EXPECT_EQ(GetKeyState(VK_RSHIFT), 0);
    auto downs = Log().Entries(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, b);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_SHIFT)) << "messages name the generic modifier";
    User::Testing::KeyUp(VK_LSHIFT);
    User::Testing::KeyDown(VK_MENU);
    User::Testing::KeyDown('X');
    PumpUntilIdle();
    // Two messages: Alt itself and then X.
    EXPECT_EQ(Log().Entries(WM_SYSKEYDOWN).size(), 2u) << "keys with Alt held are system keys";
    User::Testing::KeyUp('X');
    User::Testing::KeyUp(VK_MENU);
    PumpUntilIdle();

    DestroyWindow(b);
    // The focus goes to nobody, neither to the parent nor to the sibling.
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(a);
    EnableWindow(a, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
}

// The receiver of a key is decided when the message is read, not when the key is pressed. Typing
// ahead of a focus change depends on this.
TEST_F(UserKeyboardFocus, KeysTypedAheadGoToTheFocusWindowWhenTheyAreRead)
{
    HWND top = Top();
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 20, 0, 10, 10);
    SetFocus(a);
    PumpUntilIdle();
    Log().Clear();
    // Both keys wait in the queue; the first moves the focus as it is handled.
    Log().SetHook([&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == a && m == WM_KEYDOWN && w == VK_TAB)
            SetFocus(b);
        return false;
    });
    User::Testing::PressKey(VK_TAB);
    User::Testing::PressKey(VK_RETURN);
    PumpUntilIdle();
    std::vector<std::pair<HWND, WPARAM>> downs;
    for (const Logged& e : Log().Entries(WM_KEYDOWN))
        downs.emplace_back(e.hwnd, e.wParam);
    // The focus was on the first window when Return was pressed, but it had moved by the time
    // Return was read.
    EXPECT_EQ(downs, (std::vector<std::pair<HWND, WPARAM>>{{a, VK_TAB}, {b, VK_RETURN}}));
}

TEST_F(UserKeyboardFocus, WheelGoesToTheFocusAndBubblesToTheParent)
{
    HWND top = Top();
    HWND child = Child(top, 0, 0, 10, 10);
    SetFocus(child);
    PumpUntilIdle();
    Log().Clear();
    // Two notches of 120 towards the user, carried as one signed value.
    User::Testing::MouseWheel(-240);
    PumpUntilIdle();
    auto wheel = Log().Entries(WM_MOUSEWHEEL);
    // Two entries from one event: the child does not use the wheel, and default processing passes
    // it on to the parent.
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].hwnd, child);
    EXPECT_EQ(wheel[1].hwnd, top);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -240);
}

// The low byte of the answer is the virtual key and the high byte the modifiers, 1 being Shift. So
// 'A' gives 0x141 and 'a' just 0x41, and a character that no key produces gives -1.
TEST_F(UserKeyboardFocus, VkKeyScanRoundTrips)
{
    EXPECT_EQ(VkKeyScanA('a'), 'A');
    EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
    EXPECT_EQ(VkKeyScanA('!'), 0x100 | '1');
    EXPECT_EQ(VkKeyScanA(';'), VK_OEM_1);
    EXPECT_EQ(VkKeyScanA('\x01'), -1);
}

TEST_F(UserActivation, ShowingAndClickingActivateTopLevelWindows)
{
    // Created without WS_VISIBLE, so that showing it is a separate step whose messages can be
    // logged.
    HWND a = Top(0, 0, 100, 100, WS_POPUP);
    Log().Clear();
    ShowWindow(a, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a) << "the default procedure gives the focus to the activated window";
    // Activation and focus happen inside the position change: after WM_WINDOWPOSCHANGING and
    // before WM_WINDOWPOSCHANGED.
    EXPECT_EQ(
        Log().Messages(
            a, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}),
        (Msgs{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}));
    HWND b = Top(200, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), b);
    PumpUntilIdle();
    Log().Clear();
    // The point lies in the first window, which is inactive at this moment.
    User::Testing::Click(Button::Left, 50, 50);
    PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    auto activate = Log().Entries(WM_ACTIVATE);
    // The window losing the activation hears first, then the one gaining it, which also learns
    // that a click was the cause.
    ASSERT_EQ(activate.size(), 2u);
    EXPECT_EQ(activate[0].hwnd, b);
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activate[1].hwnd, a);
    EXPECT_EQ(LOWORD(activate[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(Log().Messages(a, {WM_MOUSEACTIVATE}).size(), 1u);
    // Activation also brings the window to the front of the top-level order.
    EXPECT_EQ(User::Testing::TopLevelWindows().front(), a);

    // For a WS_POPUP window the parent argument sets the owner, not a parent, so this stays a
    // top-level window.
    HWND popup =
        CreateWindowExA(0, kRecorderClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetLastActivePopup(a), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), a) << "activation returns to the owner";
    // With no owned popup left, a window is its own last active popup.
    EXPECT_EQ(GetLastActivePopup(a), a);
}

TEST_F(UserActivation, TreeDumpShowsTheHierarchy)
{
    HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, "main");
    Child(top, 1, 2, 10, 10);
    std::string dump = User::Testing::DumpWindowTree(top);
    // Children are indented by two spaces. The numbers are corners, not sizes: a 10 by 10 child at
    // (1, 2) ends at (11, 12).
    EXPECT_EQ(dump, "Recorder \"main\" (0,0)-(100,100) visible\n  Recorder \"child\" (1,2)-(11,12) visible\n");
}

} // namespace
