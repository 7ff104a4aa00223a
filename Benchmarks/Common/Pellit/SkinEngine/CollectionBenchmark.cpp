#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Pellit;

namespace {

// A collection whose items hold ten parameters each, its count parameter required.
std::string CollectionDocument()
{
    std::string text = "<MODEL id='bench'><COLLECTION id='bands' max_count='1000'>";
    for (int i = 0; i < 10; ++i)
        text += "<PARAM id='$item_id$.p" + std::to_string(i) + "' min='-24' max='24' default='0' unit='dB'/>";
    return text + "</COLLECTION></MODEL>";
}

// One run-time count change from 0 to the range's count and back: every item replays its content into
// a model of its own and publishes it, then withdraws it again.
void GrowAndShrink(benchmark::State& state)
{
    const std::string text = CollectionDocument();
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinModel model(nullptr, nullptr, &log);
    AppEngine::CSkinParser parser(&log);
    {
        AppEngine::CSkinModelFactory factory(&log, &parser, &model);
        factory.ParseModelBuffer(text.c_str(), false);
    }
    auto* count =
        Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(model.GetObjects().Find("bands.count"));
    if (count == nullptr) {
        state.SkipWithError("no count parameter");
        return;
    }
    for (auto _ : state) {
        count->SetValue(static_cast<double>(state.range(0)));
        count->SetValue(0.0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    model.Clear();
}

} // namespace

BENCHMARK(GrowAndShrink)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);
