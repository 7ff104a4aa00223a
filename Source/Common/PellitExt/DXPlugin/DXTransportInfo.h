#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/TransportInfo.h"
#include "Platform/DirectShow/Mfx.h"

namespace PellitExt::DXPlugin {

// What the transport answers are read from: the DirectX filter's position counters, state and format,
// and the DXi host interfaces it obtained (any of which may be null). Every operation: the streaming
// thread, under the filter lock.
class IDXTransportSource
{
public:
    virtual int64_t GetRunningPosition() const = 0;
    virtual int64_t GetLoopOffset() const = 0;
    virtual int64_t GetStartPosition() const = 0;
    virtual bool IsRunning() const = 0;
    // 0 before the input format is set.
    virtual uint32_t GetInputSampleRate() const = 0;
    virtual IMfxTempoMap* GetTempoMap() const = 0;
    virtual IMfxMeterMap* GetMeterMap() const = 0;
    virtual IMfxTimeConverter* GetTimeConverter() const = 0;
    virtual LONG SamplesToTicks(int64_t samples) const = 0;

protected:
    ~IDXTransportSource() = default;
};

// The transport of one DirectX filter. Called on the audio thread under the filter lock.
class CDXTransportInfo final : public Pellit::Audio::DSP::ITransportInfo
{
public:
    static constexpr int kTicksPerQuarterNote = 960;

    // Borrowed: the source outlives this object.
    explicit CDXTransportInfo(const IDXTransportSource& source) : source(source) {}

    double GetTempo() const override;
    int GetTimeSigNumerator() const override;
    int GetTimeSigDenominator() const override;
    bool IsPlaying() const override { return source.IsRunning(); }
    bool IsCycleActive() const override { return false; }
    bool IsRecording() const override { return false; }
    int64_t GetSamplePosition() const override;
    double GetTimeInSeconds() const override;
    double GetQuarterNotePosition() const override;
    double GetBarStartPosition() const override;
    double GetCycleStart() const override { return 0.0; }
    double GetCycleEnd() const override { return 0.0; }
    int GetSMPTEFrameRate() const override;
    double GetSMPTEOffset() const override;

private:
    bool Convert(MFX_TIME& time, LONG format) const;
    bool GetMeter(int& numerator, int& denominatorExponent) const;

    const IDXTransportSource& source;
};

} // namespace PellitExt::DXPlugin
