// Saving and loading the state record of a plug-in with n parameters, through the XML text a saved
// state holds; "BigO" tells how the cost grows with n. The keyed stream finds each value through its own
// index; tinyxml2 still walks an element's attributes for each one it parses or adds.
#include <benchmark/benchmark.h>

#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "TestPluginFixture.h"

#include <cstring>
#include <memory>

namespace {

using namespace Pellit::Audio;

void BM_SlotStateSaveAndLoad(benchmark::State& state)
{
    ZMTest::CHostileModule module;
    if (!module.record) {
        state.SkipWithError("no hostile test plug-in");
        return;
    }
    module.record->numParams = static_cast<int32_t>(state.range(0));
    module.record->parameterState = true;
    std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter(
        VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(ZMTest::CHostileModule::Name).c_str(), 0));
    if (!adapter) {
        state.SkipWithError("the plug-in does not load");
        return;
    }
    for (auto _ : state) {
        Pellit::Serialization::CXmlDataObject saved("Preset");
        saved.WriteObject("plugin", adapter.get());
        char* text = nullptr;
        saved.PrintToString(&text);
        Pellit::Serialization::CXmlDataObject loaded("Preset");
        loaded.Parse(text, std::strlen(text));
        delete[] text;
        benchmark::DoNotOptimize(loaded.ReadObject("plugin", adapter.get()));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SlotStateSaveAndLoad)
    ->RangeMultiplier(4)
    ->Range(256, VSTHost::CVSTHostParamsAdapter::MaxParams)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
