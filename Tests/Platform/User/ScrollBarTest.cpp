#include "Platform/User/ScrollTesting.h"
#include "UserFixture.h"

#include <climits>

namespace {

using UserTest::UserFixture;

class ScrollBarTest : public UserFixture
{
protected:
    static SCROLLINFO Info(UINT mask)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = mask;
        return si;
    }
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
    static SCROLLINFO Read(HWND h, int bar)
    {
        SCROLLINFO si = Info(SIF_ALL);
        EXPECT_TRUE(GetScrollInfo(h, bar, &si));
        return si;
    }
};

TEST_F(ScrollBarTest, PositionIsClampedToTheRangeLessThePage)
{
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
        HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VSCROLL);
        SetRange(h, SB_VERT, c.minPos, c.maxPos, c.page);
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
    EXPECT_EQ(Read(h, SB_HORZ).nPage, 100u);
    SetRange(h, SB_HORZ, 0, 1000, 100);
    SetPos(h, SB_HORZ, 900);
    EXPECT_EQ(SetRange(h, SB_HORZ, 0, 500, 100), 401);
    SCROLLINFO si = Read(h, SB_HORZ);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 500);
    EXPECT_EQ(si.nPos, 401);
    EXPECT_EQ(si.nTrackPos, 401); // not dragging: the position
    // The bars are separate and the unasked fields are left as they were.
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    SCROLLINFO onlyPos = Info(SIF_POS);
    onlyPos.nMax = 77;
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &onlyPos));
    EXPECT_EQ(onlyPos.nMax, 77);
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, 10, TRUE), 401);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 10);
}

TEST_F(ScrollBarTest, BadCallsFailAndTheStateGoesWithTheWindow)
{
    HWND h = Top();
    SCROLLINFO wrongSize = Info(SIF_ALL);
    wrongSize.cbSize = 24;
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &wrongSize));
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &wrongSize, TRUE), 0);
    SCROLLINFO si = Info(SIF_ALL);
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
    User::Testing::DragScrollThumb(h, SB_VERT, {120, 5000});
    auto horz = Log().Entries(WM_HSCROLL);
    ASSERT_EQ(horz.size(), 1u);
    EXPECT_EQ(LOWORD(horz[0].wParam), SB_LINERIGHT);
    EXPECT_EQ(horz[0].lParam, 0);
    auto v = Log().Entries(WM_VSCROLL);
    ASSERT_EQ(v.size(), 4u);
    struct Expect
    {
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

} // namespace
