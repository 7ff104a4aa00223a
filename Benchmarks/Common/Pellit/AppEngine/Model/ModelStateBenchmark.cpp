/*
 * Times both directions between live model objects and their XML form, one direction per
 * benchmark. A shared fixture owns the objects, registers them under ids in a model and lists them
 * again in a second dictionary, which the state captures from and applies to. Each benchmark
 * builds the fixture ahead of its timed loop and makes a new state in each iteration, so nothing
 * captured or read earlier carries over.
 */
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// The persistent objects of a large skin: 1000 parameters, 100 strings and 100 curves, added in an
// order that the state has to sort.
class CPersistentObjects
{
public:
    CPersistentObjects()
    {
        for (int i = 0; i < 1000; ++i) {
            params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            // The maximum goes up before the value is set, so values up to 999 fit whatever the
            // default maximum is.
            params.back()->GetParamInfo().SetMax(1000);
            params.back()->SetValue(i);
            // Ids run down while i runs up: i = 0 adds band[999].value holding 0, and i = 999 adds
            // band[0].value holding 999.
            model.AddCaptureParam(Id("band", 999 - i).c_str(), params.back().get(), nullptr, 0);
        }
        for (int i = 0; i < 100; ++i) {
            strings.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            strings.back()->SetValue(Id("name", i).c_str());
            model.AddString(Id("label", 99 - i).c_str(), strings.back().get(), nullptr, 0);
            curves.push_back(std::make_unique<DataModel::Objects::CCaptureCurve>());
            curves.back()->SetValue(Math::CConstantFunction(i));
            model.AddCurve(Id("shape", 99 - i).c_str(), curves.back().get(), nullptr, 0);
        }
        // Looks each id up in the model, so it has to follow the registrations above. The first
        // letter picks the count: 1000 for band, 100 each for label and shape, 1200 entries in
        // all.
        for (const char* prefix : {"band", "label", "shape"})
            for (int i = 0; i < (prefix[0] == 'b' ? 1000 : 100); ++i) {
                const std::string id = Id(prefix, i);
                persistent.Add(id.c_str(), model.GetObjects().Find(id.c_str()), false);
            }
    }
    ~CPersistentObjects()
    {
        // The entries were added as raw pointers to what the vectors own, so both dictionaries are
        // emptied while those objects still exist.
        persistent.Clear();
        model.Clear();
    }

    static std::string Id(const char* prefix, int i)
    {
        return std::string(prefix) + "[" + std::to_string(i) + "].value";
    }

    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> strings;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureCurve>> curves;
    CSkinModel model{nullptr, nullptr};
    CModelObjectsDictionary persistent;
};

// Writing a preset: capture, then the XML form.
void BM_ModelStateCaptureAndWrite(benchmark::State& run)
{
    CPersistentObjects objects;
    for (auto _ : run) {
        CModelState state;
        state.CaptureFrom(objects.persistent);
        Serialization::CXmlDataObject xml("state");
        benchmark::DoNotOptimize(state.Serialize(xml));
    }
}
BENCHMARK(BM_ModelStateCaptureAndWrite)->Unit(benchmark::kMillisecond);

// Loading a preset that names half of the objects: read, then apply with the others reset.
void BM_ModelStateReadAndApply(benchmark::State& run)
{
    CPersistentObjects objects;
    Serialization::CXmlDataObject xml("state");
    CModelState written;
    // Takes band 0 to 499 out before the capture, leaving 500 bands, 100 labels and 100 shapes for
    // the XML.
    for (int i = 0; i < 500; ++i)
        objects.persistent.Remove(CPersistentObjects::Id("band", i).c_str());
    written.CaptureFrom(objects.persistent);
    written.Serialize(xml);
    // Puts the removed bands back, so that applying meets 500 objects the XML has no entry for.
    // The model kept them, which is why Find can still supply them.
    for (int i = 0; i < 500; ++i) {
        const std::string id = CPersistentObjects::Id("band", i);
        objects.persistent.Add(id.c_str(), objects.model.GetObjects().Find(id.c_str()), false);
    }
    for (auto _ : run) {
        CModelState state;
        benchmark::DoNotOptimize(state.DeSerialize(xml));
        state.ApplyTo(objects.persistent, false);
    }
}
BENCHMARK(BM_ModelStateReadAndApply)->Unit(benchmark::kMillisecond);

} // namespace
