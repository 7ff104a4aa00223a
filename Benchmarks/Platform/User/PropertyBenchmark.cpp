// Reading a window property by name, as a widget library does for nearly every message its windows get:
// a window holding a few properties, the one read last.
#include <benchmark/benchmark.h>

#include "Platform/User/WinUser.h"

namespace {

void GetAPropertyByName(benchmark::State& state)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PropertyBenchmark";
    RegisterClassExA(&wc);
    HWND window =
        CreateWindowExA(0, "PropertyBenchmark", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    int values[3] = {};
    SetPropA(window, "0x5f3a::_CWidgetBase::Owner_", &values[0]);
    SetPropA(window, MAKEINTATOM(0xC101), &values[1]);
    SetPropA(window, "0x5f3a::_CWidgetBase::Ptr_", &values[2]);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPropA(window, "0x5f3a::_CWidgetBase::Ptr_"));
    DestroyWindow(window);
}
BENCHMARK(GetAPropertyByName);

} // namespace
