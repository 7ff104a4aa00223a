#pragma once
// The host side of DXi for tests and the command-line host: a context object that answers the MIDI
// output port, tempo map, meter map and time converter interfaces from one fixed tempo, meter and
// sample rate (960 ticks per quarter note), a MIDI output port that records what it receives, and an
// event queue to hand events to a soft synth.

#include <atomic>
#include <vector>

#include "Platform/DirectShow/Mfx.h"

namespace DirectShowHost {

class CMfxEventQueue final : public IMfxEventQueue
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Add(const MfxEvent& event) override;
    STDMETHODIMP GetCount(int* pnCount) override;
    STDMETHODIMP GetAt(int nIndex, MfxEvent* pEvent) override;

    std::vector<MfxEvent> m_events;

private:
    std::atomic<ULONG> m_cRef{1};
};

class CMfxHostContext final : public IMfxOutputPort, public IMfxTempoMap, public IMfxMeterMap, public IMfxTimeConverter
{
public:
    struct Settings
    {
        double bpm = 120.0;
        int meterTop = 4;
        int meterBottomExp = 2; // 4 = 2^2
        DWORD sampleRate = 44100;
        SHORT smpteCode = 2; // the host's frame-rate code
        bool offerOutputPort = true, offerTempoMap = true, offerMeterMap = true, offerTimeConverter = true;
    };
    static constexpr int kTicksPerQuarter = 960;

    explicit CMfxHostContext(const Settings& settings) : m_settings(settings) {}

    // IUnknown: each host interface is offered only when its setting says so.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override;

    // IMfxOutputPort: records the events.
    STDMETHODIMP PutEvent(IMfxInputPort* pSource, const MfxEvent& event) override;
    // IMfxTempoMap
    STDMETHODIMP_(LONG) TicksToMsecs(LONG lTicks) override;
    STDMETHODIMP_(LONG) MsecsToTicks(LONG lMsecs) override;
    STDMETHODIMP_(int) GetTicksPerQuarterNote() override { return kTicksPerQuarter; }
    STDMETHODIMP_(int) GetTempoIndexForTime(LONG) override { return 0; }
    STDMETHODIMP_(int) GetTempoCount() override { return 1; }
    STDMETHODIMP GetTempoAt(int nIndex, LONG* plTicks, int* pnBPM100) override;
    // IMfxMeterMap
    STDMETHODIMP TicksToMBT(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) override;
    STDMETHODIMP_(LONG) MBTToTicks(int nMeasure, int nBeat, int nTick) override;
    STDMETHODIMP_(int) GetMeterIndexForTime(LONG) override { return 0; }
    STDMETHODIMP_(int) GetMeterCount() override { return 1; }
    STDMETHODIMP GetMeterAt(int nIndex, int* pnMeasure, int* pnTop, int* pnBottomExp) override;
    // IMfxTimeConverter: between seconds, samples, ticks, measure/beat/tick and SMPTE frames.
    STDMETHODIMP ConvertMfxTime(MFX_TIME* pTime, LONG targetFormat) override;

    std::vector<MfxEvent> m_sent;
    std::vector<IMfxInputPort*> m_sources; // not counted

private:
    ~CMfxHostContext() = default;
    LONG TicksPerBeat() const { return kTicksPerQuarter * 4 / (1 << m_settings.meterBottomExp); }
    Settings m_settings;
    std::atomic<ULONG> m_cRef{1};
};

} // namespace DirectShowHost
