// Saving and loading the state record of a plug-in with n parameters, through the XML text a saved
// state holds; "BigO" tells how the cost grows with n (linear: 16 times the parameters, 16 times the time).
#include <benchmark/benchmark.h>

#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "TestPluginFixture.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Pellit::Audio;

// The hostile plug-in announcing n parameters, its state in their values.
std::unique_ptr<VSTHost::CVSTPluginAdapter> OpenWithParameters(ZMTest::CHostileModule& module, int64_t n)
{
    if (!module.record)
        return nullptr;
    module.record->numParams = static_cast<int32_t>(n);
    module.record->parameterState = true;
    return std::unique_ptr<VSTHost::CVSTPluginAdapter>(
        VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(ZMTest::CHostileModule::Name).c_str(), 0));
}

std::string SavedText(const VSTHost::CVSTPluginAdapter& adapter)
{
    Pellit::Serialization::CXmlDataObject saved("Preset");
    saved.WriteObject("plugin", &adapter);
    char* text = nullptr;
    saved.PrintToString(&text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// The record written and printed as a saved state's text.
void BM_SlotStateSave(benchmark::State& state)
{
    ZMTest::CHostileModule module;
    auto adapter = OpenWithParameters(module, state.range(0));
    if (!adapter) {
        state.SkipWithError("the hostile test plug-in does not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SavedText(*adapter));
    state.SetComplexityN(state.range(0));
}

// The text parsed and the record read back into the plug-in.
void BM_SlotStateLoad(benchmark::State& state)
{
    ZMTest::CHostileModule module;
    auto adapter = OpenWithParameters(module, state.range(0));
    if (!adapter) {
        state.SkipWithError("the hostile test plug-in does not load");
        return;
    }
    const std::string text = SavedText(*adapter);
    for (auto _ : state) {
        Pellit::Serialization::CXmlDataObject loaded("Preset");
        loaded.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(loaded.ReadObject("plugin", adapter.get()));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SlotStateSave)
    ->Arg(1024)
    ->Arg(VSTHost::CVSTHostParamsAdapter::MaxParams)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SlotStateLoad)
    ->Arg(1024)
    ->Arg(VSTHost::CVSTHostParamsAdapter::MaxParams)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
