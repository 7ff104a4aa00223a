#include "Common/Pellit/Audio/Plugin/ValueFactory.h"
#include "Common/Pellit/DataModel/Capture/CaptureObjectTimerProxy.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueMTProxy.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Pellit;

namespace {

// Runs synchronous work at once and keeps posted work until the benchmark runs it.
class HeldInvoker : public System::IThreadInvoker
{
public:
    bool InvokeSync(Core::ICommand* command, bool owned) override
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool InvokeAsync(Core::ICommand* command, bool) override
    {
        queue.push_back(command);
        return true;
    }
    bool IsInvokerThread() override { return true; }
    void RunPending()
    {
        std::vector<Core::ICommand*> now;
        now.swap(queue);
        for (Core::ICommand* command : now)
            command->Execute();
    }

    std::vector<Core::ICommand*> queue;
};

// The source side of a parameter proxy: the source's change, the listener's store and the post of the
// embedded update command. The queued updates run after the timing.
void ParamProxySourceUpdate(benchmark::State& state)
{
    DataModel::Objects::CCaptureParam source;
    source.GetParamInfo().SetMax(1.0);
    HeldInvoker sourceThread, proxyThread;
    proxyThread.queue.reserve(1 << 24);
    DataModel::CConstParamMTProxy proxy(source, &proxyThread, sourceThread);
    double value = 0.0;
    for (auto _ : state) {
        value = value > 0.5 ? 0.25 : 0.75;
        source.SetValue(value);
        if (proxyThread.queue.size() == proxyThread.queue.capacity()) {
            state.PauseTiming();
            proxyThread.RunPending();
            state.ResumeTiming();
        }
    }
    proxyThread.RunPending();
    benchmark::DoNotOptimize(proxy.GetValue());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParamProxySourceUpdate);

using ITextFactory = DataModel::TICaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>;
using IConstTextFactory = DataModel::TIConstCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>;
using TextProxy =
    DataModel::TConstCaptureObjectTimerProxy<const char*, DataModel::Objects::IConstStringInfo, IConstTextFactory>;

class TextFactory : public virtual ITextFactory
{
public:
    // Out of line: an inlined construction of the virtual bases trips a false bounds warning of gcc.
    [[gnu::noinline]] TextFactory() {}
    char* GetValue() const override { return Core::Detail::TFactoryCopy<const char*>::Copy("text"); }
    void SetValue(const char*) override { changed.Notify(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    Core::IEventProvider& GetCaptureEventProvider() override { return capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return release; }
    bool IsCaptured() const override { return false; }
    void Capture() override {}
    void Release() override {}
    const DataModel::Objects::IConstStringInfo& GetInfo() const override { return info; }
    const DataModel::Objects::IConstStringInfo& GetInfo() override { return info; }

    Core::CEventProvider changed, capture, release;
    DataModel::Objects::CStringInfo info;
};

class ListTimers : public System::ITimerProvider
{
public:
    void AddTimer(int32_t, Core::ICommand* command) override { timers.push_back(command); }
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        std::erase(timers, command);
        if (destroy)
            delete command;
    }
    void Tick()
    {
        for (Core::ICommand* command : timers)
            command->Execute();
    }
    std::vector<Core::ICommand*> timers;
};

// One tick of 1000 timer proxies; with argument 1 every source changed since the previous tick (each
// proxy drops its copy and notifies), with 0 none did (flag tests only).
void TimerProxiesTick(benchmark::State& state)
{
    constexpr int count = 1000;
    const bool changing = state.range(0) != 0;
    std::vector<std::unique_ptr<TextFactory>> sources;
    ListTimers timers;
    std::vector<std::unique_ptr<TextProxy>> proxies;
    for (int i = 0; i < count; ++i) {
        sources.push_back(std::make_unique<TextFactory>());
        proxies.push_back(std::make_unique<TextProxy>(sources.back().get(), &timers));
    }
    for (auto _ : state) {
        if (changing)
            for (auto& source : sources)
                source->changed.Notify();
        timers.Tick();
    }
    proxies.clear();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(TimerProxiesTick)->Arg(0)->Arg(1);

// One tick of 200 parameter timer proxies, as an editor's meters and controls have; with argument 1 every
// parameter changed since the previous tick (each proxy reads it and notifies), with 0 none did.
void ParamTimerProxiesTick(benchmark::State& state)
{
    constexpr int count = 200;
    const bool changing = state.range(0) != 0;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> sources;
    ListTimers timers;
    std::vector<std::unique_ptr<DataModel::Objects::CConstCaptureParamTimerProxy>> proxies;
    for (int i = 0; i < count; ++i) {
        sources.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
        sources.back()->GetParamInfo().SetMax(1.0);
        proxies.push_back(
            std::make_unique<DataModel::Objects::CConstCaptureParamTimerProxy>(sources.back().get(), &timers));
    }
    double value = 0.25;
    for (auto _ : state) {
        if (changing) {
            value = value > 0.5 ? 0.25 : 0.75;
            for (auto& source : sources)
                source->SetValue(value);
        }
        timers.Tick();
    }
    proxies.clear();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ParamTimerProxiesTick)->Arg(0)->Arg(1);

} // namespace
