// The picture of an editor-sized window composed from its window tree: a framed top-level window, the page
// in it and the editor's root window in that, each with a backing bitmap of the whole client area. Composed
// as the test view does (a new opaque picture) and as the live display does for a put (into the picture it
// keeps, the client area alone).
#include <benchmark/benchmark.h>

#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintDisplay.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

// The frame, the page in it and the root window in that; destroyed with the fixture.
struct CNestedEditor
{
    HWND frame = nullptr;
    RECT client{};

    CNestedEditor()
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "ComposeBenchmark";
        RegisterClassExA(&wc);
        frame = CreateWindowExA(0, "ComposeBenchmark", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 968, 740,
                                nullptr, nullptr, nullptr, nullptr);
        GetClientRect(frame, &client);
        HWND page = CreateWindowExA(0, "ComposeBenchmark", "page", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                    client.bottom, frame, nullptr, nullptr, nullptr);
        CreateWindowExA(0, "ComposeBenchmark", "root", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, page,
                        nullptr, nullptr, nullptr);
        User::Testing::PumpUntilIdle(1000);
    }
    ~CNestedEditor() { DestroyWindow(frame); }
};

void ComposeANestedEditor(benchmark::State& state)
{
    CNestedEditor editor;
    for (auto _ : state) {
        HBITMAP picture = Paint::Testing::ComposeWindow(editor.frame);
        benchmark::DoNotOptimize(picture);
        DeleteObject(picture);
    }
}
BENCHMARK(ComposeANestedEditor)->Unit(benchmark::kMicrosecond);

void ComposeANestedEditorsClientAreaForTheDisplay(benchmark::State& state)
{
    CNestedEditor editor;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = editor.client.right;
    info.bmiHeader.biHeight = -editor.client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    POINT origin{0, 0};
    ClientToScreen(editor.frame, &origin);
    RECT window{};
    GetWindowRect(editor.frame, &window);
    origin.x -= window.left;
    origin.y -= window.top;
    for (auto _ : state)
        benchmark::DoNotOptimize(Paint::Internal::ComposeArea(editor.frame, picture, origin, editor.client));
    DeleteObject(picture);
}
BENCHMARK(ComposeANestedEditorsClientAreaForTheDisplay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
