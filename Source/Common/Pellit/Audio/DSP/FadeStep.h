#pragma once

namespace Pellit::Audio::DSP {

// The gain change per sample of a fade lasting ms milliseconds. The 0.001 is deliberately the
// single-precision constant, widened, so that steps match the stored fade figures exactly.
inline float FadeStepPerSample(double sampleRate, double ms) noexcept
{
    return static_cast<float>(1.0 / (sampleRate * ms * static_cast<double>(0.001f)));
}

} // namespace Pellit::Audio::DSP
