// Puts of the stereo editor (960 x 714) through the live display on a private X server: the whole window,
// the damage one meter strip leaves, and a live tick's: the spectrum graphs and a dozen meters' ends. Each put is composed from the windows' backing bitmaps and taken by
// the server (a round trip) before the next.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ModuleEditor.h"
#include "Platform/User/Display.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/DisplayHooks.h"
#include "Support/XvfbServer.h"

namespace {

ZeltomixHost::CModuleEditor* g_editor = nullptr;

// Once per run: the server, the connection and the editor, shown and painted.
HWND Editor()
{
    static HWND window = [] {
        static ZMTest::CXvfbServer server(1280, 1024);
        if (!server.Ready())
            std::abort();
        ::setenv("DISPLAY", server.Name().c_str(), 1);
        if (!User::Display::Present())
            std::abort();
        g_editor = new ZeltomixHost::CModuleEditor;
        ZeltomixHost::CModuleEditor& editor = *g_editor;
        ZeltomixHost::CModuleEditorOptions o;
        o.module = ZM_DX_STEREO_MODULE;
        o.framed = true;
        std::string error;
        if (!editor.Open(o, error))
            std::abort();
        UpdateWindow(editor.Window());
        User::Display::PresentNow();
        return editor.Window();
    }();
    return window;
}

void BM_PutWholeEditor(benchmark::State& state)
{
    const HWND window = Editor();
    for (auto _ : state) {
        User::Internal::NotifyDamage(window, nullptr);
        User::Display::PresentNow();
    }
}
BENCHMARK(BM_PutWholeEditor)->Unit(benchmark::kMicrosecond);

void BM_PutOneMeterStrip(benchmark::State& state)
{
    const HWND window = Editor();
    const RECT strip{60, 440, 76, 600};
    for (auto _ : state) {
        User::Internal::NotifyDamage(window, &strip);
        User::Display::PresentNow();
    }
}
BENCHMARK(BM_PutOneMeterStrip)->Unit(benchmark::kMicrosecond);

void BM_PutSpectrumAndMeterEnds(benchmark::State& state)
{
    const HWND window = Editor();
    const RECT parts[] = {{42, 62, 918, 232},   {882, 498, 888, 500}, {890, 498, 896, 500}, {178, 511, 184, 512},
                          {186, 511, 192, 512}, {62, 532, 68, 535},   {70, 532, 76, 535},   {62, 536, 68, 538},
                          {70, 536, 76, 538},   {294, 535, 300, 538}, {302, 535, 308, 538}, {410, 533, 416, 535},
                          {418, 533, 424, 535}};
    for (auto _ : state) {
        for (const RECT& part : parts)
            User::Internal::NotifyDamage(window, &part);
        User::Display::PresentNow();
    }
}
BENCHMARK(BM_PutSpectrumAndMeterEnds)->Unit(benchmark::kMicrosecond);

} // namespace

// The editor closes before the process ends, while the window system's state for this thread still exists.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_editor;
    return 0;
}
