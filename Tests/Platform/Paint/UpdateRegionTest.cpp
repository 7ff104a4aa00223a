/*
 * Checks how windows gather invalid areas and when these turn into WM_PAINT. The tests mark areas
 * with InvalidateRect, RedrawWindow or a change of visibility, read the pending region, then pump
 * or update and compare the message log, the recorded PAINTSTRUCTs and the composed pixels.
 * Showing a window already makes it paint, so many tests pump and clear the log before the step
 * they are about. One table-driven test runs two call sequences on twin windows and expects the
 * same outcome, and the last two tests run the message loop on a second thread.
 */
#include "PaintFixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace PaintTest;

namespace {

class UpdateRegion : public PaintFixture
{
protected:
    // The window as composed, frame and children included.
    static std::vector<DWORD> Picture(HWND hwnd)
    {
        // The composed bitmap belongs to the caller: its pixels are copied out before it is
        // deleted below.
        HBITMAP composed = Paint::Testing::ComposeWindow(hwnd);
        DIBSECTION ds{};
        std::vector<DWORD> pixels;
        // GetObjectA fills a whole DIBSECTION for a DIB section alone. For another kind of bitmap
        // it returns a smaller size, and the result stays empty.
        if (GetObjectA(composed, sizeof ds, &ds) == static_cast<int>(sizeof ds) && ds.dsBm.bmBits) {
            const auto* bits = static_cast<const DWORD*>(ds.dsBm.bmBits);
            // One DWORD is one pixel, so rows have no padding and width times height covers the
            // picture. The cast makes the product std::size_t before it can overflow an int.
            pixels.assign(bits, bits + static_cast<std::size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmHeight);
        }
        DeleteObject(composed);
        return pixels;
    }
};

TEST_F(UpdateRegion, ShowingAWindowPaintsParentFirstThenChildrenTopDown)
{
    HWND top = Top(200, 100);
    HWND a = Child(top, {10, 10, 60, 60});
    HWND b = Child(top, {100, 10, 150, 60});
    Pump();
    // The order of the siblings is read from the window tree, so the test holds whichever of the
    // two lies on top.
    const HWND first = GetWindow(top, GW_CHILD);
    const HWND second = GetWindow(first, GW_HWNDNEXT);
    ASSERT_TRUE((first == a && second == b) || (first == b && second == a));
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{top, first, second}));
    // Nothing is left to paint once each has been painted by default.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

// The windows of `root`'s tree, a parent before its children, children from the top down.
void TreeOrder(HWND root, std::vector<HWND>& out)
{
    out.push_back(root);
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it. Recursing before moving
    // on puts a whole subtree ahead of the next sibling.
    for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        TreeOrder(c, out);
}

TEST_F(UpdateRegion, WindowsMarkedInAnyOrderArePaintedInTreeOrderAndUnderAHiddenParentOnlyOnceShown)
{
    HWND top = Top(300, 200);
    HWND a = Child(top, {0, 0, 100, 100});
    HWND a1 = Child(a, {0, 0, 40, 40});
    HWND a2 = Child(a, {50, 0, 90, 40});
    HWND b = Child(top, {110, 0, 200, 100});
    HWND b1 = Child(b, {0, 0, 40, 40});
    HWND c = Child(top, {210, 0, 290, 100});
    Pump();
    Log().Clear();

    // Marked bottom of the tree first, each in another way; b1 before its parent hides.
    InvalidateRect(c, nullptr, FALSE);
    // Asks for a WM_PAINT without adding any invalid area, so a2 has to be found by its request
    // alone.
    RedrawWindow(a2, nullptr, nullptr, RDW_INTERNALPAINT);
    InvalidateRect(b1, nullptr, FALSE);
    // b1 was marked while it could still be seen. Hiding its parent must hold that paint back
    // without losing it, as the end of the test shows.
    ShowWindow(b, SW_HIDE);
    // Without RDW_NOCHILDREN this would reach the children as well, since top does not clip them,
    // and a would turn up among the painted windows.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    InvalidateRect(a1, nullptr, FALSE);

    // A search below a window finds the first of its own tree.
    MSG msg;
    // a itself has nothing to paint, so the search has to go down to whichever of a1 and a2 lies
    // on top. PM_NOREMOVE leaves the request for the pump below.
    ASSERT_TRUE(PeekMessageA(&msg, a, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    const HWND firstOfA = GetWindow(a, GW_CHILD);
    EXPECT_EQ(msg.hwnd, firstOfA);

    std::vector<HWND> order, expected;
    TreeOrder(top, order);
    // Filtering the full tree order gives the expected order whatever the z-order is. Left out are
    // a, which was not marked, and b with b1, which are hidden.
    for (HWND h : order)
        if (h == top || h == a1 || h == a2 || h == c)
            expected.push_back(h);
    Pump();
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), expected);

    Log().Clear();
    ShowWindow(b, SW_SHOW);
    Pump();
    // Showing b makes b itself invalid, so it is painted first, then b1.
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{b, b1}));
}

TEST_F(UpdateRegion, PaintComesAfterPostedMessagesAndBeforeTimersAndIsNeverQueued)
{
    HWND top = Top(50, 50);
    ASSERT_TRUE(SetTimer(top, 7, 10, nullptr));
    // The manual clock makes the 10 ms timer due before anything is read, so the posted message,
    // the paint and the timer all compete from the first PeekMessageA on.
    User::Testing::AdvanceClock(10);
    PostMessageA(top, WM_APP, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    // WM_PAINT keeps coming until the window is validated; removing it does not validate.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, top);
    }
    // Ends the stream of WM_PAINT, which would otherwise keep the timer from its turn.
    ValidateRect(top, nullptr);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    // A filter on another window skips it.
    HWND other = Top(10, 10, kPlain, WS_POPUP);
    // other is hidden and has nothing to paint, so the one pending paint is top's, and the filter
    // alone decides whether it is found.
    InvalidateRect(top, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageA(&msg, other, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, top, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(UpdateRegion, HiddenWindowsCollectNothingAndAreNotPainted)
{
    HWND top = Top(50, 50, kPlain, WS_POPUP);
    InvalidateRect(top, nullptr, TRUE);
    // With a null rectangle the call just tells whether there is an update region.
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    EXPECT_EQ(Pump(), 0u);
    ShowWindow(top, SW_SHOWNORMAL);
    // The whole client area comes from showing the window, as the invalidation made while it was
    // hidden left nothing.
    EXPECT_EQ(UpdateRect(top), (RECT{0, 0, 50, 50}));
}

TEST_F(UpdateRegion, AMinimisedWindowIsNotPaintedAndIsPaintedWholeWhenRestored)
{
    HWND top = Top(60, 60);
    HWND child = Child(top, {0, 0, 20, 20});
    Pump();
    ShowWindow(top, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(top));
    const RECT r{30, 30, 40, 40};
    InvalidateRect(top, &r, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    Log().Clear();
    // Succeeds although nothing is painted: for a minimised window there is no work to do.
    EXPECT_TRUE(UpdateWindow(top));
    EXPECT_EQ(Pump(), 0u);
    EXPECT_TRUE(Log().WindowsGot(WM_PAINT).empty());
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
    // The whole client area, not the {30, 30, 40, 40} asked for while the window was minimised.
    EXPECT_EQ(UpdateRect(top), (RECT{0, 0, 60, 60}));
    EXPECT_TRUE(UpdateWindow(top));
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{top, child}));
}

TEST_F(UpdateRegion, InvalidationsMergeIntoOnePaintClippedToTheirUnion)
{
    HWND top = Top(100, 80);
    // Painted blue first and red later, so the colour of a pixel tells whether the second paint
    // reached it.
    PaintSolid(top, kBlue);
    Pump();
    Log().Clear();
    const RECT first{10, 10, 30, 20};
    InvalidateRect(top, &first, FALSE);
    const RECT second{50, 40, 70, 200}; // beyond the client area: clipped
    InvalidateRect(top, &second, FALSE);
    // The second rectangle ends at the client height of 80 instead of 200. The box around both is
    // {10, 10, 70, 80}, while the region below keeps them as two separate rectangles.
    EXPECT_EQ(UpdateRect(top), (RECT{10, 10, 70, 80}));
    EXPECT_EQ(UpdateRects(top), (std::vector<RECT>{{10, 10, 30, 20}, {50, 40, 70, 80}}));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), COMPLEXREGION);
    DeleteObject(rgn);
    PaintSolid(top, kRed);
    Pump();
    ASSERT_EQ(Log().paints.size(), 1u);
    EXPECT_EQ(Log().paints[0].rcPaint, (RECT{10, 10, 70, 80}));
    EXPECT_FALSE(Log().paints[0].fErase);
    // Only the invalid pixels were repainted, however much the painter covered.
    EXPECT_EQ(Shown(top, 10, 10), kRed);
    // Right and bottom edges are exclusive: column 29 belongs to {10, 10, 30, 20} and column 30
    // does not.
    EXPECT_EQ(Shown(top, 29, 19), kRed);
    EXPECT_EQ(Shown(top, 30, 19), kBlue);
    // Inside the box of rcPaint but in neither rectangle, so it shows that the clip is the region
    // and not its box.
    EXPECT_EQ(Shown(top, 40, 30), kBlue);
    EXPECT_EQ(Shown(top, 69, 79), kRed);
    EXPECT_EQ(Shown(top, 70, 79), kBlue);
    // Validated by BeginPaint/EndPaint.
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    EXPECT_EQ(Pump(), 0u);
}

TEST_F(UpdateRegion, ValidateRemovesPartsAndInvalidateRgnAdds)
{
    HWND top = Top(100, 100);
    Pump();
    InvalidateRect(top, nullptr, FALSE);
    const RECT left{0, 0, 50, 100};
    ValidateRect(top, &left);
    EXPECT_EQ(UpdateRect(top), (RECT{50, 0, 100, 100}));
    // The right half {50, 0, 100, 100} is left at this point; taking away its upper part leaves
    // {50, 50, 100, 100}. Validating does not use up the region, which is why it serves again for
    // InvalidateRgn.
    HRGN rgn = CreateRectRgn(50, 0, 100, 50);
    ValidateRgn(top, rgn);
    EXPECT_EQ(UpdateRect(top), (RECT{50, 50, 100, 100}));
    ValidateRect(top, nullptr);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    InvalidateRgn(top, rgn, FALSE);
    EXPECT_EQ(UpdateRect(top), (RECT{50, 0, 100, 50}));
    DeleteObject(rgn);
    // A null window stands for the desktop: every top-level window and its children.
    HWND child = Child(top, {0, 0, 10, 10}, kPlain, 0);
    // Paints the new child first, so that the areas checked next come from the call with the null
    // window.
    Pump();
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, FALSE));
    EXPECT_EQ(UpdateRect(top), (RECT{0, 0, 100, 100}));
    EXPECT_EQ(UpdateRect(child), (RECT{0, 0, 10, 10}));
    // Validating takes no null window here, unlike the invalidation above.
    EXPECT_FALSE(ValidateRect(nullptr, nullptr));
    EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(0x1234), nullptr, FALSE));
    EXPECT_EQ(GetUpdateRgn(top, reinterpret_cast<HRGN>(0x1234), FALSE), ERROR);
}

TEST_F(UpdateRegion, EraseIsSentOnceAndOnlyWhenAsked)
{
    HWND top = Top(40, 40, kBrushed);
    PaintSolid(top, kRed);
    Pump();
    // The erase follows WM_PAINT in the log because BeginPaint sends it while WM_PAINT is being
    // handled.
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    Log().Clear();
    InvalidateRect(top, nullptr, FALSE);
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT}));
    Log().Clear();
    const RECT a{0, 0, 10, 10}, b{20, 20, 30, 30};
    InvalidateRect(top, &a, TRUE);
    // Asking for no erase does not withdraw the one requested for a. The request covers the whole
    // pending region, so a single WM_ERASEBKGND follows.
    InvalidateRect(top, &b, FALSE);
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // GetUpdateRect(TRUE) erases at once; BeginPaint then has nothing left to erase.
    Log().Clear();
    InvalidateRect(top, &a, TRUE);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(top, &r, TRUE));
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_ERASEBKGND}));
    // Blue is the class brush: the erase has run, but the red painter has not had its turn yet.
    EXPECT_EQ(Shown(top, 5, 5), kBlue);
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
}

TEST_F(UpdateRegion, FEraseReportsAnEraseNobodyDid)
{
    HWND top = Top(40, 40); // no class brush: DefWindowProc erases nothing
    PaintSolid(top, kRed);
    Pump();
    ASSERT_EQ(Log().paints.size(), 1u);
    // The default answer to WM_ERASEBKGND is zero without a class brush, and BeginPaint passes
    // that on as fErase so that the painter can erase.
    EXPECT_TRUE(Log().paints[0].fErase);
    Log().Clear();
    HWND brushed = Top(40, 40, kBrushed);
    PaintSolid(brushed, kRed);
    Pump();
    ASSERT_EQ(Log().paints.size(), 1u);
    EXPECT_FALSE(Log().paints[0].fErase);
}

// The way the widgets paint: the update region read before BeginPaint, then selected as clip with RGN_AND.
TEST_F(UpdateRegion, UpdateRegionReadBeforeBeginPaintMatchesThePaintClip)
{
    HWND top = Top(100, 100);
    Pump();
    const RECT a{10, 10, 20, 20}, b{60, 60, 90, 70};
    InvalidateRect(top, &a, TRUE);
    InvalidateRect(top, &b, TRUE);
    // The captures by reference hold because the handler runs inside the Pump below, while the
    // test's locals are alive.
    Log().handlers[{top, WM_PAINT}] = [&](WPARAM, LPARAM) -> LRESULT {
        // A region has to exist before GetUpdateRgn can fill it. It is read here because
        // BeginPaint validates the window, after which there would be nothing to read.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetUpdateRgn(top, update, FALSE), COMPLEXREGION);
        EXPECT_TRUE(Log().MessagesOf(top).back() == WM_PAINT); // FALSE: no erase yet
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(top, &ps);
        EXPECT_EQ(ps.rcPaint, (RECT{10, 10, 90, 70}));
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(hdc, clip), 0); // the update region is the system clip, not reported
        RECT box;
        EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
        EXPECT_EQ(box, ps.rcPaint);
        EXPECT_NE(ExtSelectClipRgn(hdc, update, RGN_AND), ERROR);
        Fill(hdc, RECT{0, 0, 100, 100}, kGreen);
        EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
        EndPaint(top, &ps);
        DeleteObject(clip);
        DeleteObject(update);
        return 0;
    };
    Pump();
    EXPECT_EQ(Shown(top, 15, 15), kGreen);
    EXPECT_EQ(Shown(top, 89, 69), kGreen);
    // Between the two rectangles, inside rcPaint but outside the clip, so the green fill left it
    // as it was.
    EXPECT_EQ(Shown(top, 40, 40), kBlack);
    // The DC from BeginPaint has been given back by EndPaint.
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
}

TEST_F(UpdateRegion, RedrawWindowFlags)
{
    // The border is one pixel wide, so in client coordinates the frame begins at -1.
    HWND top = Top(100, 100, kPlain, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = Child(top, {10, 10, 50, 50});
    Pump();
    Log().Clear();
    // The widgets' invalidation: this window only, with erase and frame.
    const RECT r{0, 0, 30, 30};
    // RDW_FRAME matters just where the area touches the frame. This one starts at {0, 0}, inside
    // the client area, so no WM_NCPAINT follows.
    RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_FRAME);
    EXPECT_EQ(UpdateRect(top), r);
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND})); // the frame was not touched
    EXPECT_TRUE(Log().MessagesOf(child).empty());
    Log().Clear();
    const RECT overBorder{-1, -1, 30, 30};
    RedrawWindow(top, &overBorder, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_FRAME);
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
    // RDW_UPDATENOW paints at once, before returning.
    Log().Clear();
    // The log is checked with no Pump in between, which shows that both windows painted within the
    // call.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{top, child}));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    // Internal paint: a WM_PAINT with an empty update region.
    Log().Clear();
    RedrawWindow(child, nullptr, nullptr, RDW_INTERNALPAINT);
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    Pump();
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{child}));
    // RDW_VALIDATE with RDW_NOERASE.
    InvalidateRect(top, nullptr, TRUE);
    // The invalidation before it reached the child as well; RDW_NOCHILDREN limits the validation
    // to top.
    RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

// Invalidations of parts already invalid, mixed with validations and further invalidations, leave the
// update regions, erase and internal paint requests and painted pixels that fresh windows get from an
// equivalent sequence in which every invalidation adds something.
TEST_F(UpdateRegion, InvalidatingWhatIsAlreadyInvalidLeavesWhatAnEquivalentSequenceLeaves)
{
    // One RedrawWindow call. With whole set the call gets neither rectangle nor region; otherwise
    // the area is r, joined with r2 unless r2 is empty.
    struct Step
    {
        bool onChild;
        bool whole;
        RECT r;
        RECT r2; // non-empty: the area is the region r | r2
        UINT flags;
    };
    // kInv and kErase go down to the children unless the parent clips them, while kVal touches
    // just the window it names.
    constexpr UINT kInv = RDW_INVALIDATE, kErase = RDW_INVALIDATE | RDW_ERASE, kVal = RDW_VALIDATE | RDW_NOCHILDREN;
    constexpr UINT kInvFrame = RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN;
    constexpr RECT kNone{0, 0, 0, 0};
    const auto top = [&](RECT r, UINT flags) { return Step{false, false, r, kNone, flags}; };
    const auto topAll = [&](UINT flags) { return Step{false, true, kNone, kNone, flags}; };
    const auto child = [&](RECT r, UINT flags) { return Step{true, false, r, kNone, flags}; };
    const auto childAll = [&](UINT flags) { return Step{true, true, kNone, kNone, flags}; };
    // The steps in held repeat or overlap what is already invalid; those in fresh reach the same
    // state more directly. style is added to the top window's own.
    struct Case
    {
        const char* name;
        DWORD style;
        std::vector<Step> held;
        std::vector<Step> fresh;
    };
    // In the first case {12, 12, 38, 28} lies within {10, 10, 40, 30} and adds nothing. The
    // validation then cuts out {20, 10, 30, 20}, and {20, 15, 30, 20} refills the lower half of
    // that hole. In the second case the erase is asked for {10, 10, 20, 20}, and that very part is
    // validated afterwards; the request still stands for rows 20 to 40, as it belongs to the
    // region as a whole.
    const Case cases[] = {
        {"repeated, then part validated, then more",
         0,
         {top({10, 10, 40, 30}, kInv), top({10, 10, 40, 30}, kInv), top({12, 12, 38, 28}, kInv),
          top({20, 10, 30, 20}, kVal), top({20, 15, 30, 20}, kInv), top({20, 15, 30, 20}, kInv),
          top({35, 25, 70, 40}, kInv)},
         {top({10, 10, 40, 30}, kInv), top({20, 10, 30, 20}, kVal), top({20, 15, 30, 20}, kInv),
          top({35, 25, 70, 40}, kInv)}},
        {"a contained invalidation asks for an erase",
         0,
         {top({0, 0, 50, 40}, kInv), top({10, 10, 20, 20}, kErase), top({0, 0, 50, 20}, kVal),
          top({5, 30, 15, 35}, kInv)},
         {top({0, 0, 50, 40}, kErase), top({0, 0, 50, 20}, kVal)}},
        {"a contained invalidation takes the erase back",
         0,
         {top({0, 0, 50, 40}, kErase), top({10, 10, 20, 20}, kInv | RDW_NOERASE)},
         {top({0, 0, 50, 40}, kInv)}},
        {"an erase validated away is not asked again",
         0,
         {top({0, 0, 50, 40}, kErase), top({10, 10, 20, 20}, kInv), topAll(kVal), top({10, 10, 20, 20}, kInv),
          top({12, 12, 18, 18}, kInv)},
         {top({10, 10, 20, 20}, kInv)}},
        {"the whole window again over a hole",
         0,
         {topAll(kInv), topAll(kInv), top({30, 20, 60, 50}, kVal), top({40, 30, 45, 35}, kInv), topAll(kInv)},
         {topAll(kInv)}},
        {"a region within the update region's box but not within it",
         0,
         {{false, false, {0, 0, 30, 30}, {50, 40, 90, 70}, kInv},
          {false, false, {5, 5, 10, 10}, {60, 50, 70, 60}, kInv},
          {false, false, {5, 5, 10, 10}, {25, 45, 55, 50}, kInv},
          top({0, 0, 100, 5}, kVal)},
         {top({25, 45, 55, 50}, kInv),
          {false, false, {0, 0, 30, 30}, {50, 40, 90, 70}, kInv},
          top({0, 0, 100, 5}, kVal)}},
        {"the parent again over a child validated in part",
         0,
         {topAll(kInv), child({0, 0, 15, 25}, kVal), topAll(kInv), top({0, 0, 10, 10}, kInv)},
         {topAll(kInv)}},
        {"a clipping parent leaves its children out",
         WS_CLIPCHILDREN,
         {topAll(kInv), top({65, 55, 70, 60}, kInv), child({0, 0, 5, 5}, kInv), child({1, 1, 4, 4}, kErase)},
         {topAll(kInv), child({0, 0, 5, 5}, kErase)}},
        {"the frame within a held client part",
         WS_BORDER,
         {top({0, 0, 30, 30}, kInv), top({-1, -1, 20, 20}, kInvFrame), top({0, 0, 20, 20}, kInvFrame)},
         {top({-1, -1, 20, 20}, kInvFrame), top({0, 0, 30, 30}, kInv)}},
        {"an internal paint asked within a held part",
         0,
         {childAll(kInv), child({2, 2, 8, 8}, kInv | RDW_INTERNALPAINT), childAll(kVal)},
         {childAll(kInv | RDW_INTERNALPAINT), childAll(kVal)}},
        {"an internal paint taken back within a held part",
         0,
         {childAll(RDW_INTERNALPAINT), childAll(kInv), child({2, 2, 8, 8}, kInv | RDW_NOINTERNALPAINT), childAll(kVal)},
         {}},
    };
    struct Windows
    {
        HWND top;
        HWND child;
    };
    const auto make = [](DWORD style) {
        // The child needs the handle of its parent, so the pair is made in two steps.
        const Windows w{Top(100, 80, kBrushed, WS_POPUP | WS_VISIBLE | style), nullptr};
        const Windows both{w.top, Child(w.top, {60, 50, 90, 75}, kBrushed)};
        PaintSolid(both.top, kYellow);
        PaintSolid(both.child, kYellow);
        return both;
    };
    // Each paints the left half of its client area over yellow, so an erase shows blue on the right half.
    const auto paintHalves = [](const Windows& w) {
        for (const auto& [h, colour] : {std::pair{w.top, kRed}, std::pair{w.child, kGreen}}) {
            // The structured binding is copied under a name of its own, so the painter keeps its
            // colour after the loop has moved on.
            Probe::Get().painters[h] = [c = colour](HWND hwnd, HDC hdc, const PAINTSTRUCT&) {
                RECT r;
                GetClientRect(hwnd, &r);
                r.right /= 2;
                Fill(hdc, r, c);
            };
        }
    };
    const auto apply = [](const Windows& w, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            const HWND h = s.onChild ? w.child : w.top;
            if (s.whole) {
                RedrawWindow(h, nullptr, nullptr, s.flags);
            } else if (s.r2.right > s.r2.left) {
                HRGN rgn = CreateRectRgnIndirect(&s.r);
                HRGN second = CreateRectRgnIndirect(&s.r2);
                // The destination may be one of the sources, so rgn becomes the union in place.
                // The caller still owns both regions after RedrawWindow and deletes them.
                CombineRgn(rgn, rgn, second, RGN_OR);
                RedrawWindow(h, nullptr, rgn, s.flags);
                DeleteObject(second);
                DeleteObject(rgn);
            } else {
                RedrawWindow(h, &s.r, nullptr, s.flags);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Windows held = make(c.style);
        const Windows fresh = make(c.style);
        Pump();
        // Both pairs must start with nothing pending, or leftovers from creating them would mix
        // with the steps.
        for (HWND h : {held.top, held.child, fresh.top, fresh.child})
            ASSERT_FALSE(GetUpdateRect(h, nullptr, FALSE));
        ASSERT_EQ(Shown(held.top, 0, 0), kYellow);
        // Setting painters invalidates nothing: the windows stay yellow until the steps below make
        // parts invalid.
        paintHalves(held);
        paintHalves(fresh);
        apply(held, c.held);
        apply(fresh, c.fresh);
        // Compared before the pump, which paints and so empties the regions.
        EXPECT_EQ(UpdateRects(held.top), UpdateRects(fresh.top));
        EXPECT_EQ(UpdateRects(held.child), UpdateRects(fresh.child));
        Log().Clear();
        // One pump paints both pairs; the log is then split by window, so their order among each
        // other does not matter.
        Pump();
        EXPECT_EQ(Log().MessagesOf(held.top), Log().MessagesOf(fresh.top));
        EXPECT_EQ(Log().MessagesOf(held.child), Log().MessagesOf(fresh.child));
        // Pixels reveal what the message lists cannot: which parts were erased to blue, repainted
        // or left yellow.
        EXPECT_EQ(Picture(held.top), Picture(fresh.top));
        DestroyWindow(held.top);
        DestroyWindow(fresh.top);
    }
}

TEST_F(UpdateRegion, UpdateWindowPaintsSynchronouslyOnlyWhatIsInvalid)
{
    HWND top = Top(60, 60);
    HWND child = Child(top, {0, 0, 20, 20});
    Pump();
    Log().Clear();
    EXPECT_TRUE(UpdateWindow(top));
    EXPECT_TRUE(Log().log.empty());
    const RECT r{30, 30, 40, 40};
    InvalidateRect(top, &r, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    // Updating the parent also paints its invalid child, without waiting for the message loop.
    EXPECT_TRUE(UpdateWindow(top));
    EXPECT_EQ(Log().WindowsGot(WM_PAINT), (std::vector<HWND>{top, child}));
    EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST_F(UpdateRegion, InvalidatingAParentReachesChildrenUnlessItClipsThem)
{
    struct Case
    {
        DWORD parentStyle;
        UINT extraFlags;
        bool childInvalid;
    };
    const Case cases[] = {
        {0, 0, true},
        {WS_CLIPCHILDREN, 0, false},
        {0, RDW_NOCHILDREN, false},
        {WS_CLIPCHILDREN, RDW_ALLCHILDREN, true},
    };
    for (const Case& c : cases) {
        HWND top = Top(100, 100, kPlain, WS_POPUP | WS_VISIBLE | c.parentStyle);
        HWND inside = Child(top, {10, 10, 50, 50});
        HWND outside = Child(top, {60, 60, 90, 90});
        Pump();
        const RECT r{0, 0, 30, 30};
        RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | c.extraFlags);
        RECT got{};
        EXPECT_EQ(GetUpdateRect(inside, &got, FALSE) != FALSE, c.childInvalid) << c.parentStyle << " " << c.extraFlags;
        if (c.childInvalid) {
            // The child starts at {10, 10}, so the part of {0, 0, 30, 30} that covers it is {0, 0,
            // 20, 20} in its own coordinates.
            EXPECT_EQ(got, (RECT{0, 0, 20, 20}));
        }
        EXPECT_FALSE(GetUpdateRect(outside, nullptr, FALSE));
        // A clipping parent's own update region leaves its children out.
        if (c.parentStyle & WS_CLIPCHILDREN) {
            // Taking the child at {10, 10, 50, 50} out of {0, 0, 30, 30} leaves an L: the band {0,
            // 0, 30, 10} and, below it, {0, 10, 10, 30}.
            EXPECT_EQ(UpdateRects(top).size(), 2u);
        }
        DestroyWindow(top);
    }
}

TEST_F(UpdateRegion, InvalidationFromAnotherThreadWakesTheOwner)
{
    std::mutex m;
    std::condition_variable cv;
    HWND hwnd = nullptr;
    int paints = 0;
    DWORD ownerThread = 0;
    // A window belongs to the thread that creates it, so both its creation and its message loop
    // happen in here.
    std::thread owner([&] {
        HWND h = Top(30, 30);
        Log().handlers[{h, WM_PAINT}] = [&, h](WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            // Counted after EndPaint, when the window is valid again. Counting earlier would let
            // the main thread invalidate during the first paint, and that request could be
            // validated along with it.
            std::lock_guard lock(m);
            ++paints;
            cv.notify_all();
            return 0;
        };
        {
            std::lock_guard lock(m);
            hwnd = h;
            ownerThread = User::Testing::CurrentThreadId();
        }
        cv.notify_all();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        DestroyWindow(h);
    });
    std::unique_lock lock(m);
    // The first paint happens in the message loop, after hwnd and ownerThread were set under the
    // lock, so both can be read once the count is 1.
    cv.wait(lock, [&] { return paints == 1; }); // shown, painted once
    // The handler takes the same mutex, so holding it here would keep the owner from finishing the
    // paint.
    lock.unlock();
    InvalidateRect(hwnd, nullptr, FALSE);
    lock.lock();
    cv.wait(lock, [&] { return paints == 2; });
    lock.unlock();
    // WM_QUIT makes GetMessageA return 0, which ends the loop and lets the thread destroy its own
    // window.
    PostThreadMessageA(ownerThread, WM_QUIT, 0, 0);
    owner.join();
    // The handler refers to this function's mutex, condition variable and counter, so it is
    // dropped before they go out of scope.
    Log().handlers.clear();
    EXPECT_EQ(paints, 2);
}

// Another thread invalidates one child and draws into another through GetDC while the owner paints.
TEST_F(UpdateRegion, DrawingAndInvalidatingFromAnotherThreadWhileTheOwnerPaints)
{
    std::mutex m;
    std::condition_variable cv;
    HWND top = nullptr, painted = nullptr, drawn = nullptr;
    DWORD ownerThread = 0;
    std::thread owner([&] {
        HWND t = Top(100, 40);
        HWND a = Child(t, {0, 0, 50, 40});
        HWND b = Child(t, {50, 0, 100, 40});
        PaintSolid(a, kRed);
        // Paints at once whatever is pending, so that the sender knows its invalidations are done.
        Log().handlers[{t, WM_APP}] = [a](WPARAM, LPARAM) -> LRESULT {
            // Runs on the owner's thread. UpdateWindow returns after a has painted, and the sender
            // waits for that.
            UpdateWindow(a);
            return 0;
        };
        {
            std::lock_guard lock(m);
            top = t;
            painted = a;
            drawn = b;
            ownerThread = User::Testing::CurrentThreadId();
        }
        cv.notify_all();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    });
    {
        std::unique_lock lock(m);
        // The handles and the thread id are stored under one lock, so a non-null top means the
        // others are set too.
        cv.wait(lock, [&] { return top != nullptr; });
    }
    for (int i = 0; i < 50; ++i) {
        InvalidateRect(painted, nullptr, FALSE);
        HDC hdc = GetDC(drawn);
        if (!hdc) {
            // Not a fatal assertion: that would return with the thread still joinable, and its
            // destructor would then end the program. Breaking out still reaches the join.
            ADD_FAILURE() << "no DC for another thread's window";
            break;
        }
        // The last round has i = 49, which is odd, so green must remain in the end.
        Fill(hdc, RECT{0, 0, 50, 40}, (i % 2) ? kGreen : kBlue);
        ReleaseDC(drawn, hdc);
    }
    // Blocks until the owner has handled it, so a paint still pending for the red child is done
    // before the checks.
    SendMessageA(top, WM_APP, 0, 0);
    EXPECT_EQ(Shown(top, 10, 10), kRed);
    // Column 60 of top is column 10 of the child drawn into. Its class has no background brush, so
    // a default paint does not erase the green.
    EXPECT_EQ(Shown(top, 60, 10), kGreen);
    EXPECT_TRUE(GetUpdateRect(painted, nullptr, FALSE) == FALSE);
    PostThreadMessageA(ownerThread, WM_QUIT, 0, 0);
    owner.join();
}

} // namespace
