// Puts of the stereo editor (960 x 714) through the live display on a private X server: the whole window,
// and the damage one meter strip leaves. Each put is composed from the windows' backing bitmaps and taken by
// the server (a round trip) before the next.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ModuleEditor.h"
#include "Platform/User/Display.h"
#include "Platform/User/DisplayHooks.h"
#include "Support/XvfbServer.h"

namespace {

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
        static ZeltomixHost::CModuleEditor editor;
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

} // namespace
