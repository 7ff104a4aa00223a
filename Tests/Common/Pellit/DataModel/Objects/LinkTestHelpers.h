#pragma once
// Small builders and event counters shared by the link, proxy and recorder tests.

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Support/ManualStopwatch.h"
#include "Support/ManualTimerProvider.h"

namespace ZMTest {

inline std::unique_ptr<Pellit::DataModel::Objects::CCaptureParam> MakeParam(double min, double max, double value)
{
    auto param = std::make_unique<Pellit::DataModel::Objects::CCaptureParam>();
    param->GetParamInfo().SetMin(min);
    param->GetParamInfo().SetMax(max);
    param->SetValue(value);
    return param;
}

// Time that a test moves by hand: the clock of the timed objects and the timer that ticks them.
struct ManualTime
{
    // Moves the clock on and delivers one timer tick.
    void Step(double milliseconds)
    {
        clock.Advance(milliseconds);
        timer.Tick();
    }

    ManualTimerProvider timer;
    ManualStopwatch clock;
};

// Counts the notifications of one provider and remembers the order of tagged events in a shared log.
class CountingListener : public Pellit::Core::INotify
{
public:
    CountingListener() = default;
    CountingListener(Pellit::Core::IEventProvider& provider, std::vector<std::string>* log = nullptr,
                     const char* tag = "")
        : log(log),
          tag(tag)
    {
        Attach(provider);
    }
    CountingListener(const CountingListener&) = delete;
    CountingListener& operator=(const CountingListener&) = delete;
    ~CountingListener() override
    {
        if (provider)
            provider->RemoveNotify(this);
    }

    void Attach(Pellit::Core::IEventProvider& to)
    {
        provider = &to;
        to.AddNotify(this);
    }
    void Notify() override
    {
        ++count;
        if (log)
            log->push_back(tag);
    }

    int count = 0;

private:
    Pellit::Core::IEventProvider* provider = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string tag;
};

} // namespace ZMTest
