#pragma once

#include "Common/Pellit/System/PreciseCPUWatch.h"

namespace Pellit::DataModel::Objects {

// The time base of the timed model objects (time links, animations, recorders): a seam over the one
// stopwatch of the system, System::CPreciseCPUWatch, so that tests can hand in a clock they move by hand.
// Not synchronised: the thread that times (the model thread for values over time).
class IStopwatch
{
public:
    // Restarts the measurement at zero.
    virtual void Start() = 0;
    // Milliseconds since the last Start; never negative.
    virtual double GetElapsedMilliseconds() const = 0;
    virtual ~IStopwatch() = default;
};

// The default: the precise stopwatch itself.
class CPreciseStopwatch final : public IStopwatch
{
public:
    void Start() override { watch.Start(); }
    double GetElapsedMilliseconds() const override { return watch.GetElapsedMilliseconds(); }

private:
    System::CPreciseCPUWatch watch;
};

} // namespace Pellit::DataModel::Objects
