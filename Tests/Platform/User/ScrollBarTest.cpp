/*
 * These tests check how a window keeps the range, page and position of its two scroll bars, and
 * which messages requests and thumb drags produce. The helpers in the fixture fill a SCROLLINFO
 * for a single purpose and pass it to the public calls, which return the position after clamping.
 * Dragging never moves the bar here: the hooks read the live track position while a message is
 * handled, and the stored position stays 0. The highest position is nMax less the page plus 1, or
 * nMax when there is no page.
 */
#include "Platform/User/ScrollTesting.h"
#include "UserFixture.h"

#include <climits>

namespace {

using UserTest::UserFixture;

class ScrollBarTest : public UserFixture
{
protected:
    // Gives a zeroed structure with the size filled in, because calls with an unexpected cbSize
    // are refused.
    static SCROLLINFO Info(UINT mask)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = mask;
        return si;
    }
    // Sets range and page in one call and returns the position that results, which can differ from
    // before if the new limits pull it back.
    static int SetRange(HWND h, int bar, int minPos, int maxPos, UINT page)
    {
        SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE);
        si.nMin = minPos;
        si.nMax = maxPos;
        si.nPage = page;
        return SetScrollInfo(h, bar, &si, TRUE);
    }
    static int SetPos(HWND h, int bar, int pos)
    {
        SCROLLINFO si = Info(SIF_POS);
        si.nPos = pos;
        return SetScrollInfo(h, bar, &si, TRUE);
    }
    // Uses EXPECT since gtest's ASSERT macros return without a value and so can't be used in a
    // function that returns one.
    static SCROLLINFO Read(HWND h, int bar)
    {
        SCROLLINFO si = Info(SIF_ALL);
        EXPECT_TRUE(GetScrollInfo(h, bar, &si));
        return si;
    }
};

TEST_F(ScrollBarTest, PositionIsClampedToTheRangeLessThePage)
{
    // One row sets a range and page, asks for a position and names the one that must be kept. In
    // the row 10..20 with page 50, the page is cut to the 11 units of the range, leaving 20 - 11 +
    // 1 = 10 as the sole position.
    struct Case
    {
        int minPos, maxPos;
        UINT page;
        int asked, kept;
    } cases[] = {
        {0, 1200, 400, 5000, 801}, // nMax - nPage + 1
        {0, 1200, 400, -7, 0},
        {0, 1200, 400, 300, 300},
        {0, 1200, 0, 5000, 1200}, // no page: up to nMax
        {0, 1200, 1, 5000, 1200},
        {10, 20, 50, 15, 10}, // page wider than the range: only nMin
        {-50, 50, 10, -100, -50},
        {0, 0, 0, 3, 0},
        {INT_MIN, INT_MAX, 0, INT_MAX, INT_MAX}, // computed without overflow
    };
    for (const Case& c : cases) {
        // A new window for each row keeps the clamped state of one case out of the next.
        HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VSCROLL);
        SetRange(h, SB_VERT, c.minPos, c.maxPos, c.page);
        // The value returned by the set, the full read and GetScrollPos must agree on the clamped
        // position.
        EXPECT_EQ(SetPos(h, SB_VERT, c.asked), c.kept) << c.minPos << ".." << c.maxPos << " page " << c.page;
        EXPECT_EQ(Read(h, SB_VERT).nPos, c.kept);
        EXPECT_EQ(GetScrollPos(h, SB_VERT), c.kept);
        DestroyWindow(h);
    }
}

TEST_F(ScrollBarTest, PageIsClampedAndANarrowerRangePullsThePositionBack)
{
    HWND h = Top();
    SetRange(h, SB_HORZ, 0, 99, 500);
    // The range 0..99 holds 100 units, both ends counted, so a page of 500 is cut to 100.
    EXPECT_EQ(Read(h, SB_HORZ).nPage, 100u);
    SetRange(h, SB_HORZ, 0, 1000, 100);
    SetPos(h, SB_HORZ, 900);
    // 900 was valid up to 1000 - 100 + 1 = 901; with nMax at 500 the limit is 500 - 100 + 1 = 401,
    // so the position moves without being set.
    EXPECT_EQ(SetRange(h, SB_HORZ, 0, 500, 100), 401);
    SCROLLINFO si = Read(h, SB_HORZ);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 500);
    EXPECT_EQ(si.nPos, 401);
    EXPECT_EQ(si.nTrackPos, 401); // not dragging: the position
    // The bars are separate and the unasked fields are left as they were.
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    SCROLLINFO onlyPos = Info(SIF_POS);
    // A marker value: the mask asks for the position alone, so the call must not write nMax.
    onlyPos.nMax = 77;
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &onlyPos));
    EXPECT_EQ(onlyPos.nMax, 77);
    // SetScrollPos returns the previous position, unlike SetScrollInfo, which returns the new one.
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, 10, TRUE), 401);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 10);
}

TEST_F(ScrollBarTest, BadCallsFailAndTheStateGoesWithTheWindow)
{
    HWND h = Top();
    SCROLLINFO wrongSize = Info(SIF_ALL);
    // SCROLLINFO is seven 4-byte fields, 28 bytes, so 24 doesn't match it.
    wrongSize.cbSize = 24;
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &wrongSize));
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &wrongSize, TRUE), 0);
    SCROLLINFO si = Info(SIF_ALL);
    // SB_BOTH stands for two bars, so there is no single state to return; 7 is no bar at all.
    EXPECT_FALSE(GetScrollInfo(h, SB_BOTH, &si));
    EXPECT_FALSE(GetScrollInfo(h, 7, &si));
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, nullptr));
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, nullptr, TRUE), 0);
    SetRange(h, SB_VERT, 0, 100, 10);
    SetPos(h, SB_VERT, 50);
    DestroyWindow(h);
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &si));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    EXPECT_FALSE(ShowScrollBar(h, SB_VERT, TRUE));
}

// The vertical bar takes width and the horizontal one takes height, each by its system metric.
// Hiding the horizontal bar gives the height back and leaves the vertical style bit set.
TEST_F(ScrollBarTest, ShowScrollBarSetsTheStyleAndTakesTheBarsFromTheClientArea)
{
    HWND h = Top(0, 0, 400, 300, WS_POPUP);
    RECT before{}, after{};
    GetClientRect(h, &before);
    ASSERT_TRUE(ShowScrollBar(h, SB_BOTH, TRUE));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
    GetClientRect(h, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYHSCROLL));
    ASSERT_TRUE(ShowScrollBar(h, SB_HORZ, FALSE));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_VSCROLL));
    GetClientRect(h, &after);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(ScrollBarTest, RequestsAndThumbDragsArriveAsScrollMessages)
{
    HWND h = Top(0, 0, 400, 300, WS_POPUP | WS_VSCROLL | WS_HSCROLL);
    SetRange(h, SB_VERT, 0, 1000, 100);
    std::vector<int> trackSeen;
    // Reads nTrackPos inside the message, because it follows the thumb just while the drag lasts.
    // Returning true for SB_THUMBTRACK alone sends the other codes on to the default procedure,
    // which must not move the bar either.
    Log().SetHook([&](HWND, UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (m != WM_VSCROLL)
            return false;
        SCROLLINFO si = Info(SIF_TRACKPOS);
        GetScrollInfo(h, SB_VERT, &si);
        trackSeen.push_back(si.nTrackPos);
        r = 0;
        return LOWORD(w) == SB_THUMBTRACK;
    });
    Log().Clear();
    User::Testing::SendScrollRequest(h, SB_HORZ, SB_LINERIGHT);
    // The second point is cut to 1000 - 100 + 1 = 901. Two track messages, then the final thumb
    // position and the end of scrolling make the four entries checked below.
    User::Testing::DragScrollThumb(h, SB_VERT, {120, 5000});
    auto horz = Log().Entries(WM_HSCROLL);
    ASSERT_EQ(horz.size(), 1u);
    EXPECT_EQ(LOWORD(horz[0].wParam), SB_LINERIGHT);
    EXPECT_EQ(horz[0].lParam, 0);
    auto v = Log().Entries(WM_VSCROLL);
    ASSERT_EQ(v.size(), 4u);
    struct Expect
    {
        // The scroll code and thumb position are the low and high words of wParam; track is what
        // the hook read at that moment.
        int code, thumb, track;
    } expected[] = {
        {SB_THUMBTRACK, 120, 120}, {SB_THUMBTRACK, 901, 901}, {SB_THUMBPOSITION, 901, 901}, {SB_ENDSCROLL, 0, 0}};
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(LOWORD(v[i].wParam), expected[i].code) << i;
        EXPECT_EQ(HIWORD(v[i].wParam), expected[i].thumb) << i;
        EXPECT_EQ(trackSeen[i], expected[i].track) << i; // the drag ended: the position, still 0
    }
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0); // the window moves the bar itself
}

// The user's pointer on a window's bar: a press on the track pages towards it; the thumb taken and moved
// follows the pointer (the point taken kept under it) until the button is released.
TEST_F(ScrollBarTest, APressOnTheTrackPagesAndTheThumbFollowsThePointerUntilReleased)
{
    HWND h = Top(100, 100, 400, 300, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
    SetRange(h, SB_VERT, 0, 999, 100); // a 30-pixel thumb at the top of the 300-pixel track
    RECT client{};
    GetClientRect(h, &client);
    // The x coordinate of the middle of the bar: the borderless window starts at 100, the bar
    // begins where the client area ends, and half its width is added.
    const int bar = 100 + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    struct Seen
    {
        int code, track;
    };
    std::vector<Seen> seen;
    Log().SetHook([&](HWND, UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (m != WM_VSCROLL)
            return false;
        SCROLLINFO si = Info(SIF_TRACKPOS);
        GetScrollInfo(h, SB_VERT, &si);
        seen.push_back(Seen{LOWORD(w), si.nTrackPos});
        r = 0;
        return true;
    });
    // 200 pixels down the track lies below the 30-pixel thumb, so the press asks for a page down,
    // and the release ends the scrolling.
    User::Testing::MouseMove(bar, 100 + 200);
    User::Testing::Click(User::Testing::Button::Left, bar, 100 + 200);
    User::Testing::PumpUntilIdle();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, SB_PAGEDOWN);
    EXPECT_EQ(seen[1].code, SB_ENDSCROLL);

    seen.clear();
    // The thumb was taken 10 pixels down, so a pointer at 160 puts its top at 150, and 150 / 300 *
    // 1000 = 500. The second move is cut to 999 - 100 + 1 = 900.
    std::vector<std::function<void()>> steps = {
        [&] { User::Testing::MouseMove(bar, 100 + 10 + 150); }, // 150 pixels of 300: half the range
        [&] { User::Testing::MouseMove(bar, 100 + 1000); },     // past the end: the last position
        [&] { User::Testing::MouseUp(User::Testing::Button::Left); },
    };
    std::size_t next = 0;
    // The drag runs its own loop inside the pump, so the test can't supply input between calls.
    // This hook plays one step per call and returns false when none are left.
    User::Testing::SetModalStepHook([&](HWND) {
        if (next == steps.size())
            return false;
        steps[next++]();
        return true;
    });
    User::Testing::MouseMove(bar, 100 + 10); // on the thumb, 10 pixels into it
    User::Testing::MouseDown(User::Testing::Button::Left);
    User::Testing::PumpUntilIdle();
    User::Testing::SetModalStepHook(nullptr);
    // Shows that the loop went on long enough to play the release as well.
    EXPECT_EQ(next, steps.size());
    ASSERT_EQ(seen.size(), 4u);
    const Seen expected[] = {{SB_THUMBTRACK, 500}, {SB_THUMBTRACK, 900}, {SB_THUMBPOSITION, 900}, {SB_ENDSCROLL, 0}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].code, expected[i].code) << i;
        EXPECT_EQ(seen[i].track, expected[i].track) << i; // after the drag: the position, still 0
    }
    // The drag must give the mouse capture back when the button is released.
    EXPECT_NE(GetCapture(), h);
}

} // namespace
