/*
 * Multiplies the gains of filter sections into the response of the whole cascade, and saves and
 * loads those sections. SetSampleRate must run again after sections are added, because it writes
 * only to those present at the time of the call.
 */
#include "Common/Pellit/Audio/DSP/FilterCascadeGainResponse.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"

namespace Pellit::Audio::DSP::Functions {

void CFilterCascadeGainResponse::SetSampleRate(double sampleRate) noexcept
{
    const double inverse = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
    oddFilter.invSampleRate = inverse;
    for (int32_t i = 0; i < biquads.count; ++i)
        biquads.data[i].invSampleRate = inverse;
}

double CFilterCascadeGainResponse::Evaluate(double x) const
{
    // Starts from 1, so an empty cascade has unity gain; two sections of 0.5 give 0.25.
    double g = useOddStage ? oddFilter.Evaluate(x) : 1.0;
    for (int32_t i = 0; i < biquads.count; ++i)
        g *= biquads.data[i].Evaluate(x);
    return g;
}

bool CFilterCascadeGainResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::TVectorSerializer<CSections> sections(&biquads, "filter");
    bool ok = stream.WriteObject("biquads", &sections);
    // The call stands left of && so that later fields are still written after a failure.
    ok = stream.WriteBool("useOddStage", useOddStage) && ok;
    ok = stream.WriteObject("oddFilter", &oddFilter) && ok;
    return ok;
}

bool CFilterCascadeGainResponse::DeSerialize(Serialization::IReadDataStream& stream)
{
    Serialization::TDynamicVectorDeSerializer<CSections> sections(&biquads, "filter");
    bool ok = stream.ReadObject("biquads", &sections);
    // A full load falls back to false when the flag is absent, while an incremental one keeps the
    // current value and still reports success at the end.
    if (!stream.ReadBool("useOddStage", &useOddStage)) {
        if (!stream.IsIncremental())
            useOddStage = false;
        ok = false;
    }
    ok = stream.ReadObject("oddFilter", &oddFilter) && ok;
    return ok || stream.IsIncremental();
}

} // namespace Pellit::Audio::DSP::Functions
