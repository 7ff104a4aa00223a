// The notification pass after a flush of the outputs: 32 output curves behind one outputs lock (the
// stereo module's band and mixer curves), "changing" of them pointed at a new filter object per block.
#include <benchmark/benchmark.h>

#include <memory>

#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/System/CriticalSection.h"

namespace {

using namespace Pellit;

constexpr int32_t Curves = 32;

// Returns the same curve for each index, so the 32 outputs all start from one function object.
struct CFilterCurves final : Containers::IConstValueVector<const Math::IFunction&>
{
    Math::CConstantFunction curve{1.0};
    int32_t GetCount() const override { return Curves; }
    const Math::IFunction& GetValue(int32_t) const override { return curve; }
};

struct CListener final : Core::INotify
{
    int64_t count = 0;
    void Notify() override { ++count; }
};

void BM_NotifyChangedOutputCurves(benchmark::State& state)
{
    const auto changing = static_cast<int32_t>(state.range(0));
    // The infos, the filter and the lock are handed to the outputs, so they are declared first and
    // outlive them.
    CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo> infos;
    infos.SetCount(Curves);
    CFilterCurves filter;
    System::CCriticalSection outputsLock;
    Audio::Plugin::CMTOutputCurves outputs(infos, filter, &outputsLock);
    CListener listener;
    for (int32_t i = 0; i < Curves; ++i)
        outputs[i].GetValueChangedEventProvider().AddNotify(&listener);
    for (auto _ : state) {
        // With changing = 4, outputs 0 to 3 are pointed again and 4 to 31 are left alone. The pass
        // below still asks all 32, so an argument of 0 times the pass with nothing pointed anew.
        for (int32_t i = 0; i < changing; ++i)
            outputs[i].PointTo(filter.curve);
        for (int32_t i = 0; i < Curves; ++i)
            outputs[i].NotifyIfChanged();
    }
    benchmark::DoNotOptimize(listener.count);
    // The listener is declared after the outputs and destroyed before them, so it must be taken
    // off their providers here.
    for (int32_t i = 0; i < Curves; ++i)
        outputs[i].GetValueChangedEventProvider().RemoveNotify(&listener);
}

} // namespace

BENCHMARK(BM_NotifyChangedOutputCurves)->ArgName("changing")->Arg(0)->Arg(4)->Arg(32);
