/*
 * Passes one of two sources through, or ramps between them, with the direction held in the sign of
 * step: positive towards B, negative towards A.
 */
#include "Common/Pellit/Audio/DSP/CrossFader.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/FadeStep.h"

namespace Pellit::Audio::DSP {

void CCrossFader::Init(double rate) noexcept
{
    sampleRate = rate;
    Reset();
}

void CCrossFader::SetFadeTime(double ms) noexcept
{
    step = sampleRate != 0.0 ? FadeStepPerSample(sampleRate, ms) : 0.0f;
    // After Init at 48000 Hz, 10 ms gives about 1/480 per sample, negated while A is selected.
    if (!secondSelected)
        step = -step;
}

void CCrossFader::Select(bool second) noexcept
{
    // Repeating the current choice must not negate step, or it would point away from the selected
    // source.
    if (second == secondSelected)
        return;
    secondSelected = second;
    fading = true;
    step = -step;
}

void CCrossFader::Process(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& destination,
                          int32_t frames) noexcept
{
    if (fading)
        fading = AudioStreamsCrossFade(a, b, destination, frames, gain, step, -1);
    else
        AudioStreamsCopy(secondSelected ? b : a, destination, frames);
}

void CCrossFader::Reset() noexcept
{
    fading = false;
    gain = secondSelected ? 1.0f : 0.0f;
}

} // namespace Pellit::Audio::DSP
