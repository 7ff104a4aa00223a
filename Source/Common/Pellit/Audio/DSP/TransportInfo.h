#pragma once

#include <cstdint>

namespace Pellit::Audio::DSP {

// The host's tempo and position for the current block. The format adapter implements it; filters and
// hosted plug-ins read it on the audio thread while the block runs. Neutral answers (0, 0.0, false)
// stand for what the host does not tell.
class ITransportInfo
{
public:
    virtual double GetTempo() const = 0;
    virtual int GetTimeSigNumerator() const = 0;
    virtual int GetTimeSigDenominator() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsCycleActive() const = 0;
    virtual bool IsRecording() const = 0;
    virtual int64_t GetSamplePosition() const = 0;
    virtual double GetTimeInSeconds() const = 0;
    virtual double GetQuarterNotePosition() const = 0;
    virtual double GetBarStartPosition() const = 0;
    virtual double GetCycleStart() const = 0;
    virtual double GetCycleEnd() const = 0;
    // 0 without SMPTE information.
    virtual int GetSMPTEFrameRate() const = 0;
    virtual double GetSMPTEOffset() const = 0;
    virtual ~ITransportInfo() = default;
};

} // namespace Pellit::Audio::DSP
