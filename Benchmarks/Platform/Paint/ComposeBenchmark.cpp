// The picture of an editor-sized window composed from its window tree, as the live display composes it for
// a put: a framed top-level window, the page in it and the editor's root window in that, each with a
// backing bitmap of the whole client area.
#include <benchmark/benchmark.h>

#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

void ComposeANestedEditor(benchmark::State& state)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ComposeBenchmark";
    RegisterClassExA(&wc);
    HWND frame = CreateWindowExA(0, "ComposeBenchmark", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 968, 740,
                                 nullptr, nullptr, nullptr, nullptr);
    RECT client{};
    GetClientRect(frame, &client);
    HWND page = CreateWindowExA(0, "ComposeBenchmark", "page", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                frame, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "ComposeBenchmark", "root", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, page,
                    nullptr, nullptr, nullptr);
    User::Testing::PumpUntilIdle(1000);
    for (auto _ : state) {
        HBITMAP picture = Paint::Testing::ComposeWindow(frame);
        benchmark::DoNotOptimize(picture);
        DeleteObject(picture);
    }
    DestroyWindow(frame);
}
BENCHMARK(ComposeANestedEditor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
