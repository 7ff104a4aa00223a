// The outputs published after a block as the processor sets its non-recorded outputs: 40 meter levels,
// each changed and reported to the media parameters; without a host UI callback (callback 0), as the live
// editor runs, or with one (1); heard by no listener (listened 0), as without an editor, or by one each (1);
// from warm caches (cold 0) or, as in the live editor where the GUI thread's drawing runs between two
// refreshes, after 16 MiB were written past them (1). Counter "per_output" is the time per output.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/PellitExt/DXPlugin/DXParamAdapter.h"

namespace {

using namespace PellitExt::DXPlugin;
using Pellit::Audio::Plugin::CMIDICCSetting;
using Pellit::Audio::Plugin::IMIDICCSetting;
using Pellit::DataModel::Objects::CParamInfo;

constexpr int32_t Outputs = 40;

// Owns its elements as the concrete C while showing them as the interface I, so the benchmark can
// fill items directly and the adapters see only an IVector. Indexes are not checked; callers must
// stay within GetCount.
template <class I, class C>
struct Items : Pellit::Containers::IVector<I>
{
    std::vector<std::unique_ptr<C>> items;
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const I* GetItem(int32_t i) const override { return items[static_cast<size_t>(i)].get(); }
    I* GetItem(int32_t i) override { return items[static_cast<size_t>(i)].get(); }
};

// Serves both as the identity passed to Create and as the UI callback. It lives on the benchmark's
// stack, so AddRef and Release count nothing and never delete it; it has to outlive the media
// parameters.
struct Unknown : IMediaParamsUICallback
{
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP ParamsBeginCapture(DWORD*, DWORD) override { return S_OK; }
    STDMETHODIMP ParamsChanged(DWORD*, DWORD, MP_DATA*) override { return S_OK; }
    STDMETHODIMP ParamsEndCapture(DWORD*, DWORD) override { return S_OK; }
};

// The cheapest useful listener: one store per notification, so the measured time is that of the
// delivery.
struct Flag : Pellit::Core::INotify
{
    bool raised = false;
    void Notify() override { raised = true; }
};

void BM_PublishOutputs(benchmark::State& state)
{
    // Declared ahead of the adapters built on them, so they are destroyed after them.
    Items<IConstParamInfo, CParamInfo> inputInfos, outputInfos;
    Items<IMIDICCSetting, CMIDICCSetting> outputSettings;
    inputInfos.items.emplace_back(new CParamInfo(Pellit::DataModel::Objects::ParamTypeBoolean, 0, 1, 0, "Bypass"));
    for (int32_t i = 0; i < Outputs; ++i) {
        outputInfos.items.emplace_back(new CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, -60, 6, -60, "Peak"));
        auto* setting = new CMIDICCSetting();
        setting->SetMin(-60);
        setting->SetMax(6);
        setting->SetCurve(CMIDICCSetting::kLinearCurve);
        outputSettings.items.emplace_back(setting);
    }
    CDXParamsAdapter inputs(inputInfos, nullptr, 0);
    CConstDXParamsAdapter outputs(outputInfos, &outputSettings, 1);
    CDXParamsRouter router(inputs, outputs);
    std::vector<CMediaParamDescription> out;
    // Descriptions are added in index order, so entry i describes outputs.At(i).
    for (int32_t i = 0; i < Outputs; ++i)
        out.push_back(DescribeMediaParam(outputs.At(i)));
    Unknown identity;
    CMediaParams* params = nullptr;
    if (CMediaParams::Create(&params, &identity, DescribeMediaParam(inputs.At(0)), {}, out, &router) != S_OK)
        std::abort();
    // Binding has to wait for Create, which supplies the object, while Create in turn needs the
    // router and the descriptions taken from the adapters.
    inputs.Bind(params);
    outputs.Bind(params);
    if (state.range(0) == 1)
        params->SetUICallback(&identity);
    // Sized once and not resized afterwards: the providers are given addresses of its elements,
    // which a reallocation would invalidate.
    std::vector<Flag> flags(Outputs);
    const bool listened = state.range(1) == 1;
    for (int32_t i = 0; i < Outputs && listened; ++i)
        outputs.At(i).GetValueChangedEventProvider().AddNotify(&flags[static_cast<size_t>(i)]);
    const bool cold = state.range(2) == 1;
    // 16 << 20 is 16777216 bytes; in a warm run the vector is empty and goes unused.
    std::vector<char> evict(cold ? size_t{16} << 20 : 0);
    double level = -30.0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // One write every 64 bytes, 262144 in all, made while the timer is paused.
            for (size_t k = 0; k < evict.size(); k += 64)
                evict[k] = static_cast<char>(evict[k] + 1);
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        // Alternates between -29.5 and -30.5, starting with -29.5, so from one iteration to the
        // next each output moves by 1. With the offsets, which reach 39 * 0.25 = 9.75, values run
        // from -30.5 to -19.75, inside the -60 to 6 range.
        level = level > -30.0 ? -30.5 : -29.5;
        for (int32_t i = 0; i < Outputs; ++i)
            outputs.At(i).SetValue(level + i * 0.25);
        benchmark::DoNotOptimize(flags.data());
    }
    // The flags are destroyed before the adapters, so they are unregistered first; otherwise the
    // providers would be left with dangling pointers.
    for (int32_t i = 0; i < Outputs && listened; ++i)
        outputs.At(i).GetValueChangedEventProvider().RemoveNotify(&flags[static_cast<size_t>(i)]);
    params->SetUICallback(nullptr);
    params->Release();
    // An inverted rate: elapsed time divided by iterations * 40.
    state.counters["per_output"] = benchmark::Counter(static_cast<double>(state.iterations()) * Outputs,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// The product gives the four warm combinations; the last line adds a single cold one, without
// callback and with listeners, for five runs.
BENCHMARK(BM_PublishOutputs)
    ->ArgNames({"callback", "listened", "cold"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0}})
    ->Args({0, 1, 1});
