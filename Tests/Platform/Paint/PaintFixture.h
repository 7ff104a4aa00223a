/*
 * Gives the paint tests windows whose messages are recorded and whose painting a test can supply.
 * Windows of the registered classes run Probe::Proc, which logs paint messages in the one shared
 * Probe, then tries a handler, then a painter, then the default procedure. PaintFixture resets the
 * user layer and the probe around each test, registers the classes and adds helpers that create
 * windows, pump messages and read back pixels and update regions. A test typically creates
 * windows, sets painters, pumps, clears the log and checks what its next step leaves.
 */
#pragma once

#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

// Declared in the global namespace, beside RECT, so that argument-dependent lookup finds it from
// inside gtest and from the comparison of std::vector<RECT>.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace PaintTest {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

inline void Fill(HDC hdc, RECT r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// Windows of the probe classes log their paint messages; a window given a painter paints with it
// between BeginPaint and EndPaint, every other one gets the default handling.
class Probe
{
public:
    using Painter = std::function<void(HWND, HDC, const PAINTSTRUCT&)>;
    // The one instance outlives each test, so what a test stores here stays until Reset.
    static Probe& Get()
    {
        static Probe p;
        return p;
    }
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        Probe& p = Get();
        // Logged before any dispatch, so a message that a handler or painter takes is in the log
        // too. Other messages, such as WM_APP, can have a handler but leave no entry.
        if (m == WM_PAINT || m == WM_ERASEBKGND || m == WM_NCPAINT || m == WM_PRINT || m == WM_PRINTCLIENT)
            p.log.emplace_back(h, m);
        // A handler comes before a painter and its result is the answer. One for WM_PAINT has to
        // call BeginPaint and EndPaint itself, or the window stays invalid and WM_PAINT keeps
        // coming.
        if (auto it = p.handlers.find({h, m}); it != p.handlers.end())
            return it->second(w, l);
        if (m == WM_PAINT) {
            if (auto it = p.painters.find(h); it != p.painters.end()) {
                PAINTSTRUCT ps;
                HDC hdc = BeginPaint(h, &ps);
                // Copied before the painter runs, with rcPaint and fErase as BeginPaint set them.
                // Windows painted by a handler or by default add nothing here.
                p.paints.push_back(ps);
                it->second(h, hdc, ps);
                EndPaint(h, &ps);
                return 0;
            }
        }
        return DefWindowProcA(h, m, w, l);
    }
    std::vector<HWND> WindowsGot(UINT msg) const
    {
        std::vector<HWND> out;
        for (const auto& [h, m] : log)
            if (m == msg)
                out.push_back(h);
        return out;
    }
    std::vector<UINT> MessagesOf(HWND hwnd) const
    {
        std::vector<UINT> out;
        for (const auto& [h, m] : log)
            if (h == hwnd)
                out.push_back(m);
        return out;
    }
    // Forgets what was recorded but keeps painters and handlers, so a test can drop the setup
    // paints and go on with the same windows.
    void Clear()
    {
        log.clear();
        paints.clear();
    }
    void Reset()
    {
        Clear();
        painters.clear();
        handlers.clear();
    }

    std::vector<std::pair<HWND, UINT>> log;
    std::vector<PAINTSTRUCT> paints;
    std::map<HWND, Painter> painters;
    std::map<std::pair<HWND, UINT>, std::function<LRESULT(WPARAM, LPARAM)>> handlers;
};

class PaintFixture : public ::testing::Test
{
protected:
    static constexpr const char* kPlain = "PaintProbe";  // no background brush
    static constexpr const char* kBrushed = "PaintBlue"; // a blue class brush
    static constexpr const char* kOwnDC = "PaintOwnDC";  // CS_OWNDC, window-colour brush

    void SetUp() override
    {
        // Each test registers the same class names again and Register asserts success, so this
        // reset has to come first.
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        Probe::Get().Reset();
        m_blue = CreateSolidBrush(kBlue);
        Register(kPlain, 0, nullptr);
        Register(kBrushed, 0, m_blue);
        // A system colour index plus one may stand in for a class brush; the one keeps index 0
        // apart from a null brush.
        Register(kOwnDC, CS_OWNDC, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    }
    void TearDown() override
    {
        User::Testing::Reset();
        Probe::Get().Reset();
        // Deleted after the reset, because windows of the kBrushed class erase with it.
        DeleteObject(m_blue);
    }

    static void Register(const char* name, UINT style, HBRUSH brush)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = style;
        wc.lpfnWndProc = &Probe::Proc;
        wc.hbrBackground = brush;
        wc.lpszClassName = name;
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    static HWND Top(int cx, int cy, const char* cls = kPlain, DWORD style = WS_POPUP | WS_VISIBLE,
                    const char* title = "top")
    {
        return CreateWindowExA(0, cls, title, style, 50, 40, cx, cy, nullptr, nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, RECT r, const char* cls = kPlain, DWORD extraStyle = 0)
    {
        // The rectangle holds edges in the parent's client coordinates: {10, 10, 60, 60} makes a
        // child 50 by 50.
        return CreateWindowExA(0, cls, "child", WS_CHILD | WS_VISIBLE | extraStyle, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }
    // The window paints its whole client area in one colour.
    static void PaintSolid(HWND hwnd, COLORREF color)
    {
        Probe::Get().painters[hwnd] = [color](HWND h, HDC hdc, const PAINTSTRUCT&) {
            RECT r;
            GetClientRect(h, &r);
            Fill(hdc, r, color);
        };
    }
    static std::size_t Pump() { return User::Testing::PumpUntilIdle(1000); }
    static Probe& Log() { return Probe::Get(); }

    // A pixel of the window's own backing bitmap (client coordinates).
    static COLORREF Own(HWND hwnd, int x, int y)
    {
        HBITMAP b = Paint::Testing::GetBackingBitmap(hwnd);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        const COLORREF c = GetPixel(dc, x, y);
        // The backing bitmap belongs to the window, so it is taken out of the DC before the DC
        // goes.
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    }
    static COLORREF Shown(HWND hwnd, int x, int y) { return Paint::Testing::GetComposedPixel(hwnd, x, y); }
    static RECT UpdateRect(HWND hwnd)
    {
        // A start value unlike any real update rectangle, so a call that writes nothing is not
        // mistaken for an empty one.
        RECT r{-1, -1, -1, -1};
        GetUpdateRect(hwnd, &r, FALSE);
        return r;
    }
    static std::vector<RECT> UpdateRects(HWND hwnd)
    {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(hwnd, rgn, FALSE);
        std::vector<RECT> out;
        // The first call asks for the size in bytes alone, the second fills the buffer. Rectangles
        // come in bands from the top down and left to right, so tests can compare whole vectors.
        const DWORD size = GetRegionData(rgn, 0, nullptr);
        std::vector<char> data(size);
        auto* rd = reinterpret_cast<RGNDATA*>(data.data());
        if (size && GetRegionData(rgn, size, rd)) {
            const RECT* rects = reinterpret_cast<const RECT*>(rd->Buffer);
            out.assign(rects, rects + rd->rdh.nCount);
        }
        DeleteObject(rgn);
        return out;
    }

    HBRUSH m_blue = nullptr;
};

} // namespace PaintTest
