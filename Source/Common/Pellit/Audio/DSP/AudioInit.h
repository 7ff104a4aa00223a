#pragma once

#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

namespace Pellit::Audio::DSP {

// The audio set-up that the frame hands to the values it hosts: sample rate, block size, connected
// channel counts (-1: not reported) and bus counts.
using CAudioInitInfo = CAudioInitSettings;

// A hosted value that prepares its processor for an audio set-up.
// Called on the thread that drives the frame, under its processing lock; never on the audio thread.
class IAudioInit
{
public:
    static constexpr const char* InterfaceName = "IAudioInit";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IAudioInit;

    virtual void Init(const CAudioInitInfo& info) = 0;
    virtual ~IAudioInit() = default;
};

} // namespace Pellit::Audio::DSP
