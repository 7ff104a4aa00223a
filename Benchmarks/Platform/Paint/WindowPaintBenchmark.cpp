// Finding the window to paint, as every message wait does after an invalidation: an editor-like tree of a
// framed window, a page and a grid of widget windows (the argument: how many; the live editor has about 320),
// of which only the last one needs a paint.
#include <benchmark/benchmark.h>

#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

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
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        last = CreateWindowExA(0, "WindowPaintBenchmark", "", WS_CHILD | WS_VISIBLE, (i % 16) * 60, (i / 16) * 35, 60,
                               35, page, nullptr, nullptr, nullptr);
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

} // namespace
