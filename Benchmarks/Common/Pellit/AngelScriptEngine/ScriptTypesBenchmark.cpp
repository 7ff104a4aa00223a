// What growing a script array one element at a time and a string one piece at a time cost per element:
// flat as the count grows when the buffers grow geometrically.
#include <benchmark/benchmark.h>

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"

#include <memory>
#include <string>

namespace {

using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::IASScript;

// Runs "setup; for (count) step" once per iteration.
void Grow(benchmark::State& state, const char* setup, const char* step)
{
    CASEngine engine;
    engine.Initialize(nullptr);
    const std::string code =
        std::string(setup) + " for (int i = 0; i < " + std::to_string(state.range(0)) + "; ++i) " + step;
    std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), nullptr));
    if (script == nullptr) {
        state.SkipWithError("the script does not compile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(script->Execute(nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArrayInsertLast(benchmark::State& state) { Grow(state, "array<double> a;", "a.insertLast(i);"); }

void BM_StringAppend(benchmark::State& state) { Grow(state, "string s;", "s += \"piece\";"); }

} // namespace

BENCHMARK(BM_ArrayInsertLast)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_StringAppend)->RangeMultiplier(10)->Range(1000, 100000);
