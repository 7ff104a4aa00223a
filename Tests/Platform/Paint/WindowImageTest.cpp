#include "PaintFixture.h"
#include "Platform/Paint/PaintDisplay.h"
#include "Support/PngImage.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace PaintTest;

namespace {

class WindowImage : public PaintFixture
{};

// Top half red, bottom half green.
void PaintHalves(HWND hwnd)
{
    Probe::Get().painters[hwnd] = [](HWND h, HDC hdc, const PAINTSTRUCT&) {
        RECT r;
        GetClientRect(h, &r);
        Fill(hdc, RECT{0, 0, r.right, r.bottom / 2}, kRed);
        Fill(hdc, RECT{0, r.bottom / 2, r.right, r.bottom}, kGreen);
    };
}

TEST_F(WindowImage, ScrollWindowMovesPixelsAndChildrenAndInvalidatesWhatIsUncovered)
{
    HWND top = Top(60, 40, kPlain, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, {10, 25, 30, 35});
    PaintHalves(top);
    PaintSolid(child, kBlue);
    Pump();
    ASSERT_EQ(Own(top, 5, 19), kRed);
    ASSERT_EQ(Own(top, 5, 20), kGreen);
    Log().Clear();
    Log().painters.erase(top); // the parent no longer paints: what it shows is what was scrolled
    EXPECT_TRUE(ScrollWindow(top, 0, -10, nullptr, nullptr));
    EXPECT_EQ(Own(top, 5, 9), kRed);
    EXPECT_EQ(Own(top, 5, 10), kGreen);
    EXPECT_EQ(Own(top, 5, 29), kGreen);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top - 40, 15);
    EXPECT_EQ(UpdateRect(top), (RECT{0, 30, 60, 40}));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    EXPECT_EQ(Shown(top, 15, 15), kBlue);
    EXPECT_EQ(Shown(top, 15, 25), kGreen); // where the child was
    // A rectangle and a clip leave the children where they are; the update region moves with the pixels.
    ValidateRect(top, nullptr);
    const RECT dirty{40, 20, 50, 25};
    InvalidateRect(top, &dirty, FALSE);
    const RECT area{30, 0, 60, 40};
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(ScrollWindowEx(top, 0, 5, &area, &area, uncovered, &box, 0), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{30, 0, 60, 5}));
    EXPECT_EQ(UpdateRect(top), (RECT{40, 25, 50, 30})); // not invalidated without SW_INVALIDATE
    DeleteObject(uncovered);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top - 40, 15);
    EXPECT_EQ(Own(top, 5, 9), kRed);   // outside the rectangle: unmoved
    EXPECT_EQ(Own(top, 35, 14), kRed); // inside: moved down
    EXPECT_EQ(Own(top, 35, 15), kGreen);
}

// A pane scrolling its content child brings in parts of the child and of what it holds that were never
// shown: they are painted, not shown as the child's backing held them.
TEST_F(WindowImage, ScrollWindowPaintsWhatItBringsOfTheChildrenIntoView)
{
    HWND top = Top(60, 40, kPlain, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND content = Child(top, {0, 0, 60, 120}, kPlain, WS_CLIPCHILDREN);
    HWND low = Child(content, {10, 80, 30, 90});
    PaintSolid(top, kRed);
    PaintSolid(content, kGreen);
    PaintSolid(low, kBlue);
    Pump();
    ASSERT_EQ(Shown(top, 5, 35), kGreen);
    EXPECT_TRUE(ScrollWindow(top, 0, -60, nullptr, nullptr));
    Pump();
    EXPECT_EQ(Shown(top, 5, 35), kGreen); // the content's rows 60 to 100
    EXPECT_EQ(Shown(top, 15, 25), kBlue); // the child it holds at row 80
}

TEST_F(WindowImage, ResizingInvalidatesTheNewAreaOrAllWithRedrawStyles)
{
    Register("PaintRedraw", CS_HREDRAW | CS_VREDRAW, nullptr);
    HWND plain = Top(40, 40);
    HWND redraw = Top(40, 40, "PaintRedraw");
    PaintSolid(plain, kRed);
    Pump();
    SetWindowPos(plain, nullptr, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(redraw, nullptr, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(UpdateRects(plain), (std::vector<RECT>{{40, 0, 60, 40}, {0, 40, 60, 50}}));
    EXPECT_EQ(UpdateRect(redraw), (RECT{0, 0, 60, 50}));
    // The backing kept what was painted.
    EXPECT_EQ(Own(plain, 39, 39), kRed);
    // Moved and grown at once.
    ValidateRect(plain, nullptr);
    MoveWindow(plain, 10, 10, 70, 50, TRUE);
    EXPECT_EQ(UpdateRect(plain), (RECT{60, 0, 70, 50}));
}

// A child that grew while its parent clipped it (an editor taking a larger skin before its frame follows)
// shows all of itself once the parent grows too: what the parent no longer clips is painted.
TEST_F(WindowImage, GrowingAParentPaintsTheChildrenItClippedThere)
{
    HWND top = Top(40, 40, kPlain, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, {0, 0, 40, 40});
    HWND inside = Child(top, {5, 5, 15, 15});
    PaintSolid(top, kRed);
    PaintSolid(child, kBlue);
    PaintSolid(inside, kGreen);
    Pump();
    SetWindowPos(child, nullptr, 0, 0, 80, 80, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(inside, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    Log().Clear();
    SetWindowPos(top, nullptr, 0, 0, 80, 80, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(UpdateRects(child), (std::vector<RECT>{{40, 0, 80, 40}, {0, 40, 80, 80}}));
    EXPECT_FALSE(GetUpdateRect(inside, nullptr, FALSE)) << "a child inside the old area keeps its pixels";
    Pump();
    for (const POINT p : {POINT{60, 20}, POINT{20, 60}, POINT{70, 70}})
        EXPECT_EQ(Shown(top, p.x, p.y), kBlue) << p.x << "," << p.y;
    EXPECT_EQ(Shown(top, 10, 10), kGreen);
}

TEST_F(WindowImage, MovingOrHidingAChildExposesTheParent)
{
    HWND top = Top(100, 100, kPlain, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, {10, 10, 30, 30});
    HWND other = Child(top, {60, 60, 90, 90});
    Pump();
    MoveWindow(child, 20, 10, 20, 20, TRUE);
    EXPECT_EQ(UpdateRect(top), (RECT{10, 10, 20, 30}));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE)); // it keeps its own pixels
    Pump();
    ShowWindow(other, SW_HIDE);
    EXPECT_EQ(UpdateRect(top), (RECT{60, 60, 90, 90}));
    Pump();
    DestroyWindow(child);
    EXPECT_EQ(UpdateRect(top), (RECT{20, 10, 40, 30}));
    // Raising a window repaints it only when its place changes.
    HWND lower = Child(top, {0, 0, 10, 10});
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetUpdateRect(lower, nullptr, FALSE));
    SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetUpdateRect(lower, nullptr, FALSE));
}

// The live display composes each damaged area into the picture it keeps: each pixel inside one of them
// shows what the full picture shows there, and every pixel outside them keeps what the picture held.
TEST_F(WindowImage, TheDisplaysComposeWritesItsAreasAloneAsTheFullPictureShowsThem)
{
    HWND top = Top(120, 80);
    PaintHalves(top);
    HWND child = Child(top, {30, 20, 70, 60});
    PaintSolid(child, kBlue);
    HWND above = Child(top, {60, 10, 90, 50}, kBrushed);
    PaintSolid(above, kYellow);
    Pump();
    // Pictures of the window's size: top-down DIB sections, 120 pixels a row. One is overwritten with a mark.
    auto pixelsOf = [](HBITMAP picture) {
        DIBSECTION ds{};
        GetObjectA(picture, sizeof ds, &ds);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 120 * 4);
        return static_cast<std::uint32_t*>(ds.dsBm.bmBits);
    };
    HBITMAP picture = Paint::Testing::ComposeWindow(top);
    std::uint32_t* pixels = pixelsOf(picture);
    ASSERT_NE(pixels, nullptr);
    constexpr std::uint32_t kUntouched = 0x00123456;
    std::fill_n(pixels, 120 * 80, kUntouched);
    // Apart, overlapping each other, across the children's edges, and reaching past the picture.
    const std::vector<RECT> areas{{0, 0, 40, 10}, {25, 15, 65, 45}, {45, 30, 80, 70}, {100, 70, 200, 200}};
    for (const RECT& area : areas)
        ASSERT_TRUE(Paint::Internal::ComposeArea(top, picture, POINT{0, 0}, area));
    HBITMAP full = Paint::Testing::ComposeWindow(top);
    const std::uint32_t* want = pixelsOf(full);
    ASSERT_NE(want, nullptr);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = std::any_of(areas.begin(), areas.end(), [&](const RECT& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
            const std::uint32_t got = pixels[y * 120 + x];
            if (inside)
                ASSERT_EQ(got & 0xFFFFFFu, want[y * 120 + x] & 0xFFFFFFu) << x << ", " << y;
            else
                ASSERT_EQ(got, kUntouched) << x << ", " << y;
        }
    DeleteObject(full);
    DeleteObject(picture);
}

TEST_F(WindowImage, FramedWindowsPaintTheirFrameAndComposeWithIt)
{
    HWND top = Top(200, 120, kBrushed, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Frame");
    Pump();
    EXPECT_EQ(Log().MessagesOf(top), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
    RECT window, client;
    GetWindowRect(top, &window);
    GetClientRect(top, &client);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    // Composed pixels are addressed in client coordinates: the frame lies at negative ones.
    const int frameTop = window.top - origin.y, frameLeft = window.left - origin.x;
    EXPECT_EQ(Shown(top, frameLeft, frameTop), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Shown(top, 40, frameTop / 2), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Shown(top, 0, 0), kBlue);
    EXPECT_EQ(Shown(top, client.right - 1, client.bottom - 1), kBlue);
    // GetWindowDC reaches the frame, not the client area.
    HDC hdc = GetWindowDC(top);
    Fill(hdc, RECT{0, 0, 1000, 1000}, kYellow);
    ReleaseDC(top, hdc);
    EXPECT_EQ(Shown(top, frameLeft, frameTop), kYellow);
    EXPECT_EQ(Shown(top, 0, 0), kBlue);
}

// The bars are drawn beside the client area: a track, and a thumb as long as the page is of the range,
// where the position lies; a range that the page shows whole leaves the track empty.
TEST_F(WindowImage, ScrollBarsShowTheirThumbWhereThePositionLies)
{
    HWND top = Top(200, 120, kBrushed, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    RECT client;
    GetClientRect(top, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 4 * client.bottom - 1; // the page is a quarter of the range
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = 2 * client.bottom;
    SetScrollInfo(top, SB_VERT, &info, TRUE);
    info.nMax = client.right - 1;
    info.nPage = static_cast<UINT>(client.right);
    info.nPos = 0;
    SetScrollInfo(top, SB_HORZ, &info, TRUE);
    RedrawWindow(top, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    Pump();
    const int bar = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const COLORREF track = GetSysColor(COLOR_SCROLLBAR);
    EXPECT_EQ(Shown(top, bar, client.bottom / 4), track);
    EXPECT_EQ(Shown(top, bar, client.bottom / 2 + client.bottom / 8), GetSysColor(COLOR_BTNSHADOW)) << "the thumb";
    EXPECT_EQ(Shown(top, bar, client.bottom - 2), track);
    for (int x : {2, client.right / 2, client.right - 2})
        EXPECT_EQ(Shown(top, x, client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2), track) << x;
    EXPECT_EQ(Shown(top, 0, 0), kBlue);
}

TEST_F(WindowImage, PrintDrawsTheWindowAndItsChildrenIntoAnyDC)
{
    HWND top = Top(80, 60, kBrushed);
    HWND child = Child(top, {10, 10, 40, 30});
    HWND hidden = Child(top, {50, 10, 70, 30});
    PaintSolid(child, kGreen);
    PaintSolid(hidden, kRed);
    ShowWindow(hidden, SW_HIDE);
    Pump();
    HRGN seen = CreateRectRgn(0, 0, 0, 0);
    Log().handlers[{child, WM_PRINTCLIENT}] = [&](WPARAM w, LPARAM l) -> LRESULT {
        EXPECT_EQ(GetClipRgn(reinterpret_cast<HDC>(w), seen), 1);
        return DefWindowProcA(child, WM_PRINTCLIENT, w, l);
    };
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 80, 60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    Log().Clear();
    SendMessageA(top, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                 PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    EXPECT_EQ(Log().log, (std::vector<std::pair<HWND, UINT>>{{top, WM_PRINT},
                                                             {top, WM_ERASEBKGND},
                                                             {top, WM_PRINTCLIENT},
                                                             {child, WM_PRINT},
                                                             {child, WM_ERASEBKGND},
                                                             {child, WM_PRINTCLIENT}}));
    EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);
    EXPECT_EQ(GetPixel(dc, 10, 10), kGreen);
    EXPECT_EQ(GetPixel(dc, 39, 29), kGreen);
    EXPECT_EQ(GetPixel(dc, 60, 20), kBlue); // the hidden child is left out
    // The child saw its own rectangle as the clip, in device coordinates.
    RECT box;
    GetRgnBox(seen, &box);
    EXPECT_EQ(box, (RECT{10, 10, 40, 30}));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(seen);
}

struct Decoded : ZMTest::CPngImage
{
    COLORREF At(png_uint_32 x, png_uint_32 y) const
    {
        const png_byte* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

using ZMTest::ReadPng;

TEST_F(WindowImage, AWindowTreeComposesIntoAPng)
{
    HWND top = Top(240, 160, kBrushed, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, "Composed tree");
    HWND panel = Child(top, {10, 10, 150, 110}, kPlain, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    HWND button = Child(panel, {20, 20, 100, 50});
    HWND overlap = Child(top, {120, 60, 220, 130}, kPlain, WS_CLIPSIBLINGS);
    SetWindowPos(overlap, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PaintSolid(panel, RGB(230, 230, 230));
    Log().painters[button] = [](HWND h, HDC hdc, const PAINTSTRUCT&) {
        RECT r;
        GetClientRect(h, &r);
        Fill(hdc, r, kYellow);
        HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
        HGDIOBJ old = SelectObject(hdc, pen);
        HGDIOBJ brush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, 0, 0, r.right, r.bottom);
        SelectObject(hdc, brush);
        SelectObject(hdc, old);
        DeleteObject(pen);
        SetBkMode(hdc, TRANSPARENT);
        DrawTextA(hdc, "Button", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    PaintHalves(overlap);
    Pump();
    EXPECT_EQ(Shown(top, 5, 5), kBlue);
    EXPECT_EQ(Shown(top, 15, 15), RGB(230, 230, 230));
    EXPECT_EQ(Shown(top, 32, 32), kYellow);
    EXPECT_EQ(Shown(top, 30, 30), kBlack); // the button's outline
    EXPECT_EQ(Shown(top, 125, 65), kRed);  // the overlapping sibling on top
    EXPECT_EQ(Shown(top, 125, 120), kGreen);
    RECT client;
    GetClientRect(top, &client);
    ASSERT_LT(client.bottom, 130); // the sibling reaches past the client area, not over the frame
    EXPECT_EQ(Shown(top, 125, client.bottom), GetSysColor(COLOR_BTNFACE));

    const char* root = std::getenv("ZM_TEST_ROOT");
    const std::filesystem::path dir = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "PaintComposedTree.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(top, path.c_str()));
    Decoded d;
    ASSERT_TRUE(ReadPng(path, d));
    RECT window;
    GetWindowRect(top, &window);
    EXPECT_EQ(d.width, static_cast<png_uint_32>(window.right - window.left));
    EXPECT_EQ(d.height, static_cast<png_uint_32>(window.bottom - window.top));
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    const png_uint_32 ox = origin.x - window.left, oy = origin.y - window.top;
    EXPECT_EQ(d.At(ox + 32, oy + 32), kYellow);
    EXPECT_EQ(d.At(ox + 125, oy + 120), kGreen);
    EXPECT_EQ(d.At(ox + 5, oy + 5), kBlue);
    EXPECT_FALSE(Paint::Testing::SaveWindowAsPng(reinterpret_cast<HWND>(0x1234), path.c_str()));
}

} // namespace
