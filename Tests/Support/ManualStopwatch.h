#pragma once
// A stopwatch whose time tests move by hand, for objects that take an IStopwatch.

#include "Common/Pellit/DataModel/Objects/Stopwatch.h"

namespace ZMTest {

class ManualStopwatch final : public Pellit::DataModel::Objects::IStopwatch
{
public:
    void Start() override
    {
        start = now;
        ++starts;
    }
    double GetElapsedMilliseconds() const override { return now - start; }

    // Moves the clock on; the elapsed time of a running measurement grows by the same amount.
    void Advance(double milliseconds) { now += milliseconds; }

    double now = 0.0;
    double start = 0.0;
    int starts = 0;
};

} // namespace ZMTest
