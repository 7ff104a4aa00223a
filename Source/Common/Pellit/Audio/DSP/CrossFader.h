#pragma once

#include "Common/Pellit/Audio/DSP/AudioStream.h"

#include <cstdint>

namespace Pellit::Audio::DSP {

// Switches a block's output between two stream sources, A and B, with a linear gain ramp. One
// phase, no filter and no latency floor: the light sibling of the bypass manager.
class CCrossFader
{
public:
    CCrossFader() noexcept = default;
    virtual ~CCrossFader() = default;

    // Leaves any fade at the selected end; the step is kept.
    void Init(double sampleRate) noexcept;
    // The step for a fade of ms milliseconds at the current rate (0 without a rate); 0 ms gives an
    // infinite step, so the fade ends after the first sample.
    void SetFadeTime(double ms) noexcept;
    // Starts a fade towards the chosen source, or turns a running one around.
    void Select(bool second) noexcept;
    // Audio thread. A may be the destination itself.
    void Process(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& destination,
                 int32_t frames) noexcept;
    void Reset() noexcept;

    bool IsFading() const noexcept { return fading; }
    bool IsSecondSelected() const noexcept { return secondSelected; }
    float GetGain() const noexcept { return gain; }
    float GetStep() const noexcept { return step; }

private:
    double sampleRate = 0.0;
    bool fading = false;
    float gain = 0.0f;
    float step = 0.0f;
    bool secondSelected = false;
};

} // namespace Pellit::Audio::DSP
