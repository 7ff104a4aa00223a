#pragma once
// Small builders shared by the link, proxy and recorder tests.

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Support/CountingNotify.h"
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

} // namespace ZMTest
