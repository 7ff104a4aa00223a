// Invalidating and finding the window to paint in editor-like trees of a framed window, a page and widget
// windows.
#include <benchmark/benchmark.h>

#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

constexpr const char* kClass = "WindowPaintBenchmark";

// A framed top-level window of the editor's size.
HWND Frame()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = kClass;
    RegisterClassExA(&wc);
    return CreateWindowExA(0, kClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 968, 740, nullptr, nullptr,
                           nullptr, nullptr);
}

HWND Page(HWND frame, DWORD style)
{
    return CreateWindowExA(0, kClass, "page", WS_CHILD | WS_VISIBLE | style, 0, 0, 960, 700, frame, nullptr, nullptr,
                           nullptr);
}

// Finding the window to paint, as every message wait does after an invalidation: of a grid of widget
// windows (the argument: how many; the live editor has about 320), only the last one needs a paint.
void FindTheOneWindowToPaintInAGrid(benchmark::State& state)
{
    HWND frame = Frame();
    HWND page = Page(frame, 0);
    HWND last = nullptr;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        last = CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, (i % 16) * 60, (i / 16) * 35, 60, 35, page,
                               nullptr, nullptr, nullptr);
    User::Testing::PumpUntilIdle(1000);
    // The topmost child comes first in a search: the last one made is at the bottom of the z-order.
    HWND bottom = GetWindow(last, GW_HWNDLAST);
    MSG msg{};
    for (auto _ : state) {
        InvalidateRect(bottom, nullptr, FALSE);
        benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
        ValidateRect(bottom, nullptr);
    }
    DestroyWindow(frame);
}
BENCHMARK(FindTheOneWindowToPaintInAGrid)->Arg(160)->Arg(320)->Unit(benchmark::kMicrosecond);

// A meter's invalidation between two paints, with the widgets' flags: its part of a bordered, clipping page
// is already in the update region, as when several widgets on one track invalidate the same rectangle.
void InvalidateAHeldPart(benchmark::State& state)
{
    HWND frame = Frame();
    HWND page = Page(frame, WS_CLIPCHILDREN | WS_BORDER);
    for (int i = 0; i < 8; ++i)
        CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, i * 120, 600, 100, 100, page, nullptr,
                        nullptr, nullptr);
    User::Testing::PumpUntilIdle(1000);
    // The update region holds a spectrum area and meter tracks, as between two live paints.
    const RECT spectrum{20, 20, 520, 300};
    constexpr UINT kWidgetFlags = RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_FRAME;
    RedrawWindow(page, &spectrum, nullptr, kWidgetFlags);
    for (int i = 0; i < 16; ++i) {
        const RECT track{560 + i * 24, 40, 576 + i * 24, 400};
        RedrawWindow(page, &track, nullptr, kWidgetFlags);
    }
    const RECT held{584, 40, 600, 400}; // the second track
    for (auto _ : state)
        benchmark::DoNotOptimize(RedrawWindow(page, &held, nullptr, kWidgetFlags));
    DestroyWindow(frame);
}
BENCHMARK(InvalidateAHeldPart)->Unit(benchmark::kMicrosecond);

} // namespace
