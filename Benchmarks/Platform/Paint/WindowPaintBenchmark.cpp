// Invalidating and finding the window to paint in editor-like trees of a framed window, a page and widget
// windows.
#include <benchmark/benchmark.h>

#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

// Finding the window to paint, as every message wait does after an invalidation: of a grid of widget
// windows, only the last one needs a paint.
void FindTheOneWindowToPaintInAGrid(benchmark::State& state)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "WindowPaintBenchmark";
    RegisterClassExA(&wc);
    HWND frame = CreateWindowExA(0, "WindowPaintBenchmark", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 968, 740,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND page = CreateWindowExA(0, "WindowPaintBenchmark", "page", WS_CHILD | WS_VISIBLE, 0, 0, 960, 700, frame,
                                nullptr, nullptr, nullptr);
    HWND last = nullptr;
    for (int i = 0; i < 160; ++i)
        last = CreateWindowExA(0, "WindowPaintBenchmark", "", WS_CHILD | WS_VISIBLE, (i % 16) * 60, (i / 16) * 70, 60,
                               70, page, nullptr, nullptr, nullptr);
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
BENCHMARK(FindTheOneWindowToPaintInAGrid)->Unit(benchmark::kMicrosecond);

// A meter's invalidation between two paints: its part of a clipping page is already in the update region,
// as when several widgets on one track invalidate the same rectangle each tick.
void InvalidateAHeldPart(benchmark::State& state)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "WindowPaintBenchmarkHeld";
    RegisterClassExA(&wc);
    HWND frame = CreateWindowExA(0, "WindowPaintBenchmarkHeld", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 968,
                                 740, nullptr, nullptr, nullptr, nullptr);
    HWND page = CreateWindowExA(0, "WindowPaintBenchmarkHeld", "page", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                960, 700, frame, nullptr, nullptr, nullptr);
    for (int i = 0; i < 8; ++i)
        CreateWindowExA(0, "WindowPaintBenchmarkHeld", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, i * 120, 600, 100,
                        100, page, nullptr, nullptr, nullptr);
    User::Testing::PumpUntilIdle(1000);
    // The update region holds a spectrum area and meter tracks, as between two live paints.
    const RECT spectrum{20, 20, 520, 300};
    InvalidateRect(page, &spectrum, FALSE);
    for (int i = 0; i < 16; ++i) {
        const RECT track{560 + i * 24, 40, 576 + i * 24, 400};
        InvalidateRect(page, &track, FALSE);
    }
    const RECT held{584, 40, 600, 400}; // the second track
    for (auto _ : state)
        benchmark::DoNotOptimize(InvalidateRect(page, &held, FALSE));
    DestroyWindow(frame);
}
BENCHMARK(InvalidateAHeldPart)->Unit(benchmark::kMicrosecond);

} // namespace
