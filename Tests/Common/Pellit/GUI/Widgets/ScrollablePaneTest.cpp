/*
 * Checks a pane that scrolls one content window by moving it under its client area. The fixture
 * nests three windows, a host, the pane and the content, and each test sends scroll, wheel or key
 * messages or calls the pane directly. It then compares the bar's range, page and position with
 * the place of the content's window. A hook on the host records what the pane passes on to its
 * parent. With a content height of 1200 and a page of 400, the last vertical position is 1200 -
 * 400 + 1 = 801, a number that recurs in the tests.
 */
#include "Common/Pellit/GUI/Widgets/ScrollablePane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "../ContainerWidgetTesting.h"
#include "../GUIFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/ScrollTesting.h"
#include "Platform/User/UserTesting.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DSize;
using GUI::Widgets::CScrollablePane;

// Reports its own destruction through a flag, which shows whether the pane deleted the content.
// The flag may be null; otherwise it has to outlive the widget.
class CContent : public GUITest::TPaintedWidget<GUI::CCustomWidget>
{
public:
    explicit CContent(bool* destroyed = nullptr)
        : TPaintedWidget(Graphics::CColor(0, 0, 255), false),
          destroyed(destroyed)
    {}
    ~CContent() override
    {
        if (destroyed)
            *destroyed = true;
    }

private:
    bool* destroyed;
};

// A 300x400 pane with both bars switched on (the client area keeps its size: only the style changes),
// over a plain window whose procedure sees what the pane passes on.
class ScrollablePaneTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        host = Top(0, 0, 600, 600);
        // The hook is told the window of each message, so the filter keeps messages for the pane
        // and the content out of the record.
        SetHook([this](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
            if (window == host)
                hostMessages.push_back(message);
            return false;
        });
        pane.SetSize(C2DSize(300, 400));
        ASSERT_TRUE(pane.CreateInWidget(*GUI::Win32::GetObjectFromHandle(host)));
        pane.ShowVerticalScrollBar(true);
        pane.ShowHorizontalScrollBar(true);
        content.SetSize(C2DSize(800, 1200));
        ASSERT_TRUE(content.CreateInWidget(pane));
        // The zero leaves the content with the fixture, as it is a member here; a 1 would have the
        // pane delete it.
        pane.SetContent(&content, 0);
    }

    void TearDown() override
    {
        // The content is declared after the pane and so is destroyed before it. Detaching it here
        // keeps the pane from holding on to a content that is gone.
        pane.SetContent(nullptr, 0);
        GUIFixture::TearDown();
    }

    SCROLLINFO Bar(int bar)
    {
        SCROLLINFO info{};
        // GetScrollInfo needs the structure's size and the wanted fields set before the call;
        // SIF_ALL asks for range, page and position together.
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(pane.GetHandle(), bar, &info));
        return info;
    }

    // Where the content's window lies in the pane's client area.
    POINT ContentAt()
    {
        RECT r{};
        GetWindowRect(content.GetHandle(), &r);
        POINT p{r.left, r.top};
        // A window rectangle is in screen coordinates, so it is turned into the pane's. Scrolled
        // content gives negative values: at position 80 its top lies at y = -80.
        ScreenToClient(pane.GetHandle(), &p);
        return p;
    }

    // Through the pane's own thumb tracking, whatever the steps are.
    void ScrollTo(int bar, int position) { User::Testing::DragScrollThumb(pane.GetHandle(), bar, {position}); }

    SIZE ClientSize()
    {
        RECT r{};
        GetClientRect(pane.GetHandle(), &r);
        return SIZE{r.right, r.bottom};
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        return SendMessageA(pane.GetHandle(), message, wParam, lParam);
    }

    void SetStyleBits(DWORD bits, bool on)
    {
        // Changes the style directly, not through the pane's methods. No frame change is
        // requested, so the client area keeps its size.
        auto style = static_cast<DWORD>(GetWindowLongA(pane.GetHandle(), GWL_STYLE));
        SetWindowLongA(pane.GetHandle(), GWL_STYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
    }

    HWND host = nullptr;
    std::vector<UINT> hostMessages;
    CScrollablePane pane;
    CContent content;
};

TEST_F(ScrollablePaneTest, RangesFollowTheContentAndTheClientArea)
{
    EXPECT_EQ(GetParent(content.GetHandle()), pane.GetHandle());
    EXPECT_EQ(GetWindowLongA(pane.GetHandle(), GWL_STYLE) & WS_CLIPCHILDREN, static_cast<LONG>(WS_CLIPCHILDREN));
    SCROLLINFO vertical = Bar(SB_VERT), horizontal = Bar(SB_HORZ);
    EXPECT_EQ(vertical.nMin, 0);
    // The maximum is the content's full height, not height - 1, so the bar can go one pixel
    // further than the content needs: to 801 where 800 would show the last row.
    EXPECT_EQ(vertical.nMax, 1200);
    EXPECT_EQ(vertical.nPage, 400u);
    EXPECT_EQ(horizontal.nMax, 800);
    EXPECT_EQ(horizontal.nPage, 300u);

    // No call to the pane follows: it learns of the new size from the content itself.
    content.SetSize(C2DSize(500, 600));
    EXPECT_EQ(Bar(SB_VERT).nMax, 600);
    EXPECT_EQ(Bar(SB_HORZ).nMax, 500);
    EXPECT_EQ(Bar(SB_HORZ).nPage, 300u);

    pane.SetSize(C2DSize(250, 350)); // the new frame also makes room for the bars
    const SIZE client = ClientSize();
    ASSERT_LT(client.cx, 250);
    EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>(client.cy));
    EXPECT_EQ(Bar(SB_HORZ).nPage, static_cast<UINT>(client.cx));
    EXPECT_EQ(Bar(SB_VERT).nMax, 600) << "the stored content size";
}

TEST_F(ScrollablePaneTest, ScrollRequestsMoveTheBarAndTheContentTogether)
{
    pane.SetVerticalStep(20);
    pane.SetHorizontalStep(5);
    struct Case
    {
        // The position expected after the request. A page down from 100 adds the page of 400 and
        // gives 500; a page up clamps to 0. A page right from 400 would give 700 and stops at 800
        // - 300 + 1 = 501. SB_TOP and SB_BOTTOM jump to the ends, while SB_LEFT and SB_RIGHT leave
        // the horizontal bar where it is.
        int bar, start, code, kept;
    } cases[] = {
        {SB_VERT, 100, SB_LINEUP, 80},         {SB_VERT, 100, SB_LINEDOWN, 120},
        {SB_VERT, 100, SB_PAGEUP, 0},          {SB_VERT, 100, SB_PAGEDOWN, 500},
        {SB_VERT, 100, SB_THUMBPOSITION, 100}, {SB_VERT, 100, SB_TOP, 0},
        {SB_VERT, 100, SB_BOTTOM, 801},        {SB_VERT, 100, SB_ENDSCROLL, 100},
        {SB_VERT, 801, SB_LINEDOWN, 801}, // at the bottom: nothing moves
        {SB_HORZ, 100, SB_LINELEFT, 95},       {SB_HORZ, 100, SB_LINERIGHT, 105},
        {SB_HORZ, 100, SB_PAGERIGHT, 400},     {SB_HORZ, 400, SB_PAGERIGHT, 501},
        {SB_HORZ, 100, SB_LEFT, 100},          {SB_HORZ, 100, SB_RIGHT, 100},
    };
    for (const Case& c : cases) {
        ScrollTo(SB_VERT, 0);
        ScrollTo(SB_HORZ, 0);
        ScrollTo(c.bar, c.start);
        // Makes sure that the thumb really reached the start position, as the expected value
        // depends on it.
        ASSERT_EQ(Bar(c.bar).nPos, c.start);
        EXPECT_EQ(User::Testing::SendScrollRequest(pane.GetHandle(), c.bar, c.code), 0);
        EXPECT_EQ(Bar(c.bar).nPos, c.kept) << "bar " << c.bar << " code " << c.code;
        const POINT at = ContentAt();
        // The content lies at minus the bar's position on the scrolled axis, and the other axis
        // stays at 0.
        EXPECT_EQ(c.bar == SB_VERT ? at.y : at.x, -c.kept) << "bar " << c.bar << " code " << c.code;
        EXPECT_EQ(c.bar == SB_VERT ? at.x : at.y, 0);
    }
}

TEST_F(ScrollablePaneTest, ThumbDragFollowsTheTrackAndTheFinalPositionAddsNothing)
{
    // The last target of 5000 lies beyond the range, so the bar and the content both stop at 801.
    User::Testing::DragScrollThumb(pane.GetHandle(), SB_VERT, {150, 300, 5000});
    EXPECT_EQ(Bar(SB_VERT).nPos, 801);
    EXPECT_EQ(ContentAt().y, -801);
    User::Testing::DragScrollThumb(pane.GetHandle(), SB_HORZ, {42});
    EXPECT_EQ(ContentAt().x, -42);
    EXPECT_EQ(ContentAt().y, -801);
}

TEST_F(ScrollablePaneTest, WheelScrollsByWholeNotchesOnlyWithTheVerticalBar)
{
    pane.SetVerticalStep(20);
    const auto wheel = [&](int delta) {
        // The delta travels in the high word. The cast to WORD keeps the bits of a negative value:
        // -120 becomes 0xFF88.
        Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(10, 10));
    };
    wheel(-120); // one notch toward the user
    EXPECT_EQ(Bar(SB_VERT).nPos, 20);
    // One short of a notch, so nothing moves.
    wheel(-119);
    EXPECT_EQ(Bar(SB_VERT).nPos, 20);
    // Two notches away from the user would give 20 - 40 = -20, which is clamped to 0.
    wheel(240);
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);

    SetStyleBits(WS_VSCROLL, false);
    hostMessages.clear();
    // With the vertical bar gone, the pane does not use the wheel, and the host must see the
    // message exactly once.
    wheel(-120);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    EXPECT_EQ(std::count(hostMessages.begin(), hostMessages.end(), WM_MOUSEWHEEL), 1) << "passed on";
}

TEST_F(ScrollablePaneTest, KeysScrollByLinesAndThePageKeysByAPageOfLines)
{
    pane.SetVerticalStep(20);
    pane.SetHorizontalStep(5);
    const auto key = [&](int virtualKey, int repeat) {
        // The low word of lParam is the repeat count: three repeats of VK_DOWN with a step of 20
        // give 60.
        Send(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), MAKELPARAM(static_cast<WORD>(repeat), 0));
    };
    key(VK_DOWN, 3); // held down
    EXPECT_EQ(Bar(SB_VERT).nPos, 60);
    key(VK_UP, 1);
    EXPECT_EQ(Bar(SB_VERT).nPos, 40);
    key(VK_RIGHT, 4);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 20);
    key(VK_LEFT, 1);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 15);

    ScrollTo(SB_VERT, 0);
    key(VK_NEXT, 1); // 400 lines of 20 pixels, clamped
    EXPECT_EQ(Bar(SB_VERT).nPos, 801);
    key(VK_PRIOR, 1);
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    User::Testing::SendScrollRequest(pane.GetHandle(), SB_VERT, SB_PAGEDOWN);
    EXPECT_EQ(Bar(SB_VERT).nPos, 400) << "the bar's own page is pixels";
    EXPECT_EQ(ContentAt().y, -400);
}

TEST_F(ScrollablePaneTest, FarRequestsAreClampedWithoutWrapping)
{
    pane.SetVerticalStep(20);
    // At the extremes of int32_t, a sum or product that wrapped could change its sign and send the
    // bar to the opposite end. The second call starts from 801, so it must travel the whole range
    // back.
    pane.ScrollVertically(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Bar(SB_VERT).nPos, 801);
    pane.ScrollVertically(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    EXPECT_EQ(ContentAt().y, 0);
}

// Fitted, the pane shows only the bars its content needs (a bar's room can make the other one needed)
// and they take their room from the client area, which the pages then equal.
TEST_F(ScrollablePaneTest, FittedBarsAreTheOnesTheContentNeedsAndTakeTheirRoom)
{
    // The thickness of the bars is a system setting, so the expected sizes are computed from it.
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    struct Case
    {
        // The widths and heights with + 1 are the edge cases. With a bar 17 wide, content 284 wide
        // fits the 300 of the pane, but the vertical bar needed for 1200 rows leaves 283, so the
        // horizontal bar is needed too.
        C2DSize content;
        bool vertical, horizontal;
    } const cases[] = {
        {C2DSize(800, 1200), true, true},          {C2DSize(280, 1200), true, false},
        {C2DSize(300 - cx + 1, 1200), true, true}, {C2DSize(800, 380), false, true},
        {C2DSize(800, 400 - cy + 1), true, true},  {C2DSize(300, 400), false, false},
    };
    for (const Case& c : cases) {
        content.SetSize(c.content);
        pane.FitScrollBars();
        const LONG style = GetWindowLongA(pane.GetHandle(), GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.content.width << "x" << c.content.height;
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.content.width << "x" << c.content.height;
        const SIZE client = ClientSize();
        EXPECT_EQ(client.cx, 300 - (c.vertical ? cx : 0));
        EXPECT_EQ(client.cy, 400 - (c.horizontal ? cy : 0));
        // A page longer than the range is cut to it.
        EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>(std::min<LONG>(client.cy, c.content.height + 1)));
        // With a bar 17 wide, content 280 wide leaves a client width of 283, but the range 0 to
        // 280 holds 281 positions, so the page is 281.
        EXPECT_EQ(Bar(SB_HORZ).nPage, static_cast<UINT>(std::min<LONG>(client.cx, c.content.width + 1)));
        EXPECT_EQ(Bar(SB_VERT).nMax, c.content.height);
    }
    // The whole content can be scrolled into the client area, and the thumb drawn in the frame follows.
    content.SetSize(C2DSize(800, 1200));
    pane.FitScrollBars();
    ShowWindow(pane.GetHandle(), SW_SHOW);
    User::Testing::PumpUntilIdle();
    const SIZE client = ClientSize();
    // The vertical bar lies just right of the client area; this is the middle of its width.
    const int bar = client.cx + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const auto shown = [&](int y) { return Paint::Testing::GetComposedPixel(pane.GetHandle(), bar, y); };
    // At position 0 the thumb, drawn in the shadow colour, is at the top and the bare track at the
    // bottom. After scrolling to the end the two colours change places.
    EXPECT_EQ(shown(2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(shown(client.cy - 2), GetSysColor(COLOR_SCROLLBAR));
    // Both targets lie past the last position and are clamped to it, which puts the content's far
    // edge one pixel inside the client area.
    ScrollTo(SB_VERT, 1200);
    ScrollTo(SB_HORZ, 800);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(ContentAt().y, client.cy - 1200 - 1);
    EXPECT_EQ(ContentAt().x, client.cx - 800 - 1);
    EXPECT_EQ(shown(2), GetSysColor(COLOR_SCROLLBAR));
    EXPECT_EQ(shown(client.cy - 2), GetSysColor(COLOR_BTNSHADOW));
}

TEST(ScrollablePaneWithoutWindow, ScrollingDoesNothing)
{
    CScrollablePane pane;
    pane.ShowVerticalScrollBar(true);
    // Each of these calls has to cope with a null window handle, and none of them may create the
    // window.
    pane.ScrollVertically(3);
    pane.ScrollHorizontally(-3);
    pane.PageVertically(true);
    pane.UpdateScrollBars();
    EXPECT_EQ(pane.GetHandle(), nullptr);
}

TEST_F(ScrollablePaneTest, WithoutTheBarsTheScrollKeysGoToTheParent)
{
    SetStyleBits(WS_VSCROLL | WS_HSCROLL, false);
    for (int virtualKey : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT}) {
        hostMessages.clear();
        Send(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
        // The pump lets any queued copy arrive before the count, so a result of 1 also rules out a
        // second delivery.
        User::Testing::PumpUntilIdle();
        EXPECT_EQ(std::count(hostMessages.begin(), hostMessages.end(), WM_KEYDOWN), 1) << virtualKey;
    }
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 0);

    SetStyleBits(WS_HSCROLL, true); // left and right only
    hostMessages.clear();
    Send(WM_KEYDOWN, VK_RIGHT, 1);
    Send(WM_KEYDOWN, VK_DOWN, 1);
    User::Testing::PumpUntilIdle();
    // No step was set in this test, so one line moves by one pixel.
    EXPECT_EQ(Bar(SB_HORZ).nPos, 1);
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    EXPECT_EQ(std::count(hostMessages.begin(), hostMessages.end(), WM_KEYDOWN), 1);
}

TEST_F(ScrollablePaneTest, ReplacingTheContentDestroysOnlyAnOwnedOneAndUnsubscribes)
{
    bool ownedGone = false;
    auto* owned = new CContent(&ownedGone);
    owned->SetSize(C2DSize(100, 2000));
    ASSERT_TRUE(owned->CreateInWidget(pane));
    // The 1 hands the new content to the pane. The old one was not owned, so it stays alive, but
    // its size changes must no longer reach the bars.
    pane.SetContent(owned, 1);
    EXPECT_EQ(Bar(SB_VERT).nMax, 2000);
    content.SetSize(C2DSize(10, 10)); // replaced and not owned: alive, no longer counted
    EXPECT_EQ(Bar(SB_VERT).nMax, 2000);

    // Replacing the owned content deletes it at once, and the range is taken from the new content,
    // which is 10 high by now.
    pane.SetContent(&content, 0);
    EXPECT_TRUE(ownedGone);
    EXPECT_EQ(Bar(SB_VERT).nMax, 10);
    pane.SetContent(nullptr, 0);
    EXPECT_EQ(Bar(SB_VERT).nMax, 0);
    content.SetSize(C2DSize(900, 900));
    EXPECT_EQ(Bar(SB_VERT).nMax, 0);
    EXPECT_TRUE(IsWindow(content.GetHandle()));
}

TEST_F(ScrollablePaneTest, AnOwnedContentGoesWithThePane)
{
    // Declared outside the block, because the content writes to it while the pane is being
    // destroyed at the closing brace.
    bool gone = false;
    {
        CScrollablePane other;
        other.SetSize(C2DSize(100, 100));
        ASSERT_TRUE(other.CreateInWidget(*GUI::Win32::GetObjectFromHandle(host)));
        auto* owned = new CContent(&gone);
        ASSERT_TRUE(owned->CreateInWidget(other));
        other.SetContent(owned, 1);
    }
    EXPECT_TRUE(gone);
}

} // namespace
