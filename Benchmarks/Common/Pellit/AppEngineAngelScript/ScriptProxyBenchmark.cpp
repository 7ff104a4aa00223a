// What a skin script pays per access to a model object through its proxy, against plain script
// arithmetic, and what building the object model of a skin with many ids costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <memory>
#include <string>

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/AppEngineAngelScript/ASScriptObjectModel.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

namespace {

using namespace Pellit;

// Compile problems of the measured code, shown on the error output.
class ErrorLog : public Core::IMessageLog
{
public:
    void AddMessage(uint32_t, const char* text, uint32_t) override { std::fprintf(stderr, "%s\n", text); }
};

// A synthetic skin that acts as its own object source: the model built in it asks this same object
// for the ids and objects to expose.
class Skin : public AppEngineAngelScript::IScriptObjectSource
{
public:
    explicit Skin(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Lists keep their elements in place while growing. The objects keep the address of
            // their parameter and the entries that of their object, so a vector here would leave
            // dangling pointers.
            params.emplace_back();
            // The write benchmark adds 1 ten thousand times per run and never resets the value;
            // even a million runs reach only 1e10, well inside this range.
            params.back().GetParamInfo().SetMax(1e12);
            objects.emplace_back();
            objects.back().AddInterface<DataModel::Objects::ICaptureParam>(&params.back(), false);
            // Spreads the knobs over 16 groups: i = 35 becomes group3.knob35. With 16 objects each
            // group holds one knob, with 1024 it holds 64.
            entries.emplace_back("group" + std::to_string(i % 16) + ".knob" + std::to_string(i), &objects.back());
        }
        engine.Initialize(nullptr);
        AppEngineAngelScript::RegisterPlainProxyTypes(engine.GetEngine());
    }
    ~Skin() override
    {
        // The model was built on this engine, so it disconnects while the engine is still up.
        model.Disconnect();
        engine.Reset();
    }

    void GetEntries(AppEngineAngelScript::CScriptObjectEntries& out) const override { out = entries; }

    void Build()
    {
        model.Prepare(engine.GetEngine(), *this);
        model.Build(engine.GetEngine(), *this);
    }

    std::list<DataModel::Objects::CCaptureParam> params;
    std::list<Runtime::CDynamicObject> objects;
    AppEngineAngelScript::CScriptObjectEntries entries;
    AngelScriptEngine::CASEngine engine;
    AppEngineAngelScript::CASScriptObjectModel model;
};

void RunLoop(benchmark::State& state, const char* body)
{
    // Sixteen objects are enough for the names the bodies use, group0.knob0 and group3.knob3. The
    // model must be built before the compile, which has to resolve those names.
    Skin skin(16);
    skin.Build();
    const std::string code = std::string("for (int i = 0; i < 10000; ++i) { ") + body + " }";
    ErrorLog log;
    std::unique_ptr<AngelScriptEngine::IASScript> script(skin.engine.CompileScript(code.c_str(), &log));
    if (!script) {
        state.SkipWithError("the measured code does not compile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(script->Execute(nullptr));
    state.SetItemsProcessed(state.iterations() * 10000);
}

// The baseline: its loop is the same as in the proxy benchmarks, so the difference between the
// figures comes from the body.
void BM_ScriptArithmetic(benchmark::State& state) { RunLoop(state, "double d = i; d += 1;"); }
BENCHMARK(BM_ScriptArithmetic);

void BM_ProxyParamWrite(benchmark::State& state) { RunLoop(state, "group0.knob0 += 1;"); }
BENCHMARK(BM_ProxyParamWrite);

void BM_ProxyParamRead(benchmark::State& state) { RunLoop(state, "double d = group3.knob3;"); }
BENCHMARK(BM_ProxyParamRead);

void BM_BuildObjectModel(benchmark::State& state)
{
    for (auto _ : state) {
        // The skin is made and destroyed inside the timed loop, so engine start-up, type
        // registration and teardown count in the figure as well.
        Skin skin(static_cast<int>(state.range(0)));
        skin.Build();
        benchmark::DoNotOptimize(skin.model.GetBlock());
    }
}
BENCHMARK(BM_BuildObjectModel)->Arg(64)->Arg(1024);

} // namespace
