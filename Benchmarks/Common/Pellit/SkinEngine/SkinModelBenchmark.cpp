/*
 * Times the loading of a generated skin document, once with pre-parse and once without. The text
 * is built up front, one untimed load counts the ids that end up in the model's dictionary, and
 * the timed loop then repeats the load with fresh objects. The count is reported next to the time,
 * so a change in speed can be told from a change in the number of objects kept.
 */
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace Pellit;

namespace {

// Every 100th parameter is persistent: the ids the document itself refers to.
constexpr int64_t kReferencedEvery = 100;

std::string ModelDocument(int64_t count)
{
    std::string text = "<MODEL id='bench'>\n";
    for (int64_t i = 0; i < count; ++i) {
        const std::string id = "param" + std::to_string(i);
        text += "<PARAM id='" + id + "' type='real' min='-24' max='24' default='0' unit='dB' name='Gain " +
                std::to_string(i) + "' value_format='.2'";
        // With 1000 parameters this marks param0, param100 and so on up to param900, ten in all.
        if (i % kReferencedEvery == 0)
            text += " persistent='true'";
        text += "/>\n";
    }
    return text + "</MODEL>\n";
}

int64_t CountEntries(const AppEngine::ISkinDynamicObjectsDictionary& objects)
{
    // The iterator is handed over to the caller, so the unique_ptr deletes it after the walk.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
    int64_t count = 0;
    for (ids->First(); !ids->IsDone(); ids->Next())
        ++count;
    return count;
}

// One whole load: a fresh model, parser and factory, the parse (with its own pre-parse or making every
// id required) and the model's destruction.
void BuildModel(benchmark::State& state, bool preParse)
{
    const std::string text = ModelDocument(state.range(0));
    int64_t objects = 0;
    {
        // The inner scope destroys this model before timing starts, so it does not stay in memory
        // beside the timed ones.
        CoreUtilities::CMemMessageLog log;
        AppEngine::CSkinModel model(nullptr, nullptr, &log);
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model);
        factory.ParseModelBuffer(text.c_str(), preParse);
        objects = CountEntries(model.GetObjects());
    }
    for (auto _ : state) {
        // The order matters: the factory is given pointers to the log, parser and model, and being
        // declared last it is destroyed first. All four destructors run inside the iteration and
        // are timed.
        CoreUtilities::CMemMessageLog log;
        AppEngine::CSkinModel model(nullptr, nullptr, &log);
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model);
        const bool parsed = factory.ParseModelBuffer(text.c_str(), preParse);
        benchmark::DoNotOptimize(parsed);
    }
    // A plain counter without rate flags: the number appears as counted, not divided by time.
    state.counters["dictionary_entries"] = static_cast<double>(objects);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ParamModelWithPreParse(benchmark::State& state) { BuildModel(state, true); }
void ParamModelWithoutPreParse(benchmark::State& state) { BuildModel(state, false); }

BENCHMARK(ParamModelWithPreParse)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParamModelWithoutPreParse)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
