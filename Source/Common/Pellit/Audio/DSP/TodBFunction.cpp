/*
 * Converts linear gains to limited decibels, and saves and loads the two limits.
 */
#include "Common/Pellit/Audio/DSP/TodBFunction.h"

#include "Common/Pellit/Serialization/DataStream.h"

#include <cmath>

namespace Pellit::Audio::DSP::Functions {

double CTodBFunction::Evaluate(double x) const
{
    double d = mindB;
    // NaN fails this test too, which keeps log10 to positive input; a gain of 0.1 gives -20 dB.
    if (x > 0.0) {
        d = 20.0 * std::log10(x);
        if (d < mindB)
            d = mindB;
    }
    return d > maxdB ? maxdB : d;
}

bool CTodBFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteDouble("mindB", mindB);
    // Called before ok is tested, so a failed first write does not skip the second.
    ok = stream.WriteDouble("maxdB", maxdB) && ok;
    return ok;
}

bool CTodBFunction::DeSerialize(Serialization::IReadDataStream& stream)
{
    bool ok = true;
    if (!stream.ReadDouble("mindB", &mindB)) {
        if (!stream.IsIncremental())
            mindB = 0.0;
        ok = false;
    }
    if (!stream.ReadDouble("maxdB", &maxdB)) {
        if (!stream.IsIncremental())
            maxdB = 0.0;
        ok = false;
    }
    // With an incremental reader a missing key keeps its present limit and is no failure.
    return ok || stream.IsIncremental();
}

} // namespace Pellit::Audio::DSP::Functions
