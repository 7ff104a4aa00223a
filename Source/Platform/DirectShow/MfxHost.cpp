/*
 * Answers a soft synth's questions about musical time from one fixed tempo, meter and sample rate,
 * and records the events it sends back. The conversions are plain arithmetic on m_settings, so the
 * tempo and meter maps have a single entry at index 0 and the calls need no set order. Both
 * classes start with a reference count of 1 and delete themselves when Release brings it to 0. The
 * counts are atomic, but the event vectors have no lock.
 */
#include "Platform/DirectShow/MfxHost.h"

#include <cmath>

namespace DirectShowHost {

STDMETHODIMP CMfxEventQueue::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IMfxEventQueue*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMfxEventQueue::Release()
{
    // The new count is kept in a local because m_cRef no longer exists after the delete.
    ULONG r = --m_cRef;
    if (r == 0)
        delete this;
    return r;
}

STDMETHODIMP CMfxEventQueue::Add(const MfxEvent& event)
{
    m_events.push_back(event);
    return S_OK;
}

STDMETHODIMP CMfxEventQueue::GetCount(int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    *pnCount = static_cast<int>(m_events.size());
    return S_OK;
}

STDMETHODIMP CMfxEventQueue::GetAt(int nIndex, MfxEvent* pEvent)
{
    if (!pEvent)
        return E_POINTER;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_events.size())
        return E_INVALIDARG;
    *pEvent = m_events[static_cast<size_t>(nIndex)];
    return S_OK;
}

STDMETHODIMP CMfxHostContext::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Four base interfaces each carry an IUnknown, so the cast must name one. It is the same one
    // on each request, even when the output port is not offered, because COM compares IUnknown
    // pointers to tell objects apart.
    if (riid == IID_IUnknown)
        *ppv = static_cast<IMfxOutputPort*>(this);
    else if (riid == IID_IMfxOutputPort && m_settings.offerOutputPort)
        *ppv = static_cast<IMfxOutputPort*>(this);
    else if (riid == IID_IMfxTempoMap && m_settings.offerTempoMap)
        *ppv = static_cast<IMfxTempoMap*>(this);
    else if (riid == IID_IMfxMeterMap && m_settings.offerMeterMap)
        *ppv = static_cast<IMfxMeterMap*>(this);
    else if (riid == IID_IMfxTimeConverter && m_settings.offerTimeConverter)
        *ppv = static_cast<IMfxTimeConverter*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CMfxHostContext::Release()
{
    ULONG r = --m_cRef;
    if (r == 0)
        delete this;
    return r;
}

STDMETHODIMP CMfxHostContext::PutEvent(IMfxInputPort* pSource, const MfxEvent& event)
{
    // Both vectors grow together, so m_sources[i] is the sender of m_sent[i].
    m_sent.push_back(event);
    m_sources.push_back(pSource);
    return S_OK;
}

STDMETHODIMP_(LONG) CMfxHostContext::TicksToMsecs(LONG lTicks)
{
    // A minute is 60000 ms and bpm * 960 ticks: at 120 bpm, 960 ticks give 960 * 60000 / 115200 =
    // 500 ms.
    return static_cast<LONG>(std::llround(lTicks * 60000.0 / (m_settings.bpm * kTicksPerQuarter)));
}

STDMETHODIMP_(LONG) CMfxHostContext::MsecsToTicks(LONG lMsecs)
{
    return static_cast<LONG>(std::llround(lMsecs * m_settings.bpm * kTicksPerQuarter / 60000.0));
}

STDMETHODIMP CMfxHostContext::GetTempoAt(int nIndex, LONG* plTicks, int* pnBPM100)
{
    if (!plTicks || !pnBPM100)
        return E_POINTER;
    if (nIndex != 0)
        return E_INVALIDARG;
    *plTicks = 0;
    *pnBPM100 = static_cast<int>(std::lround(m_settings.bpm * 100.0));
    return S_OK;
}

STDMETHODIMP CMfxHostContext::TicksToMBT(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick)
{
    if (!pnMeasure || !pnBeat || !pnTick)
        return E_POINTER;
    // Measures and beats count from 1, ticks from 0. In 4/4 a beat is 960 ticks and a measure
    // 3840, so tick 4900 is measure 2, beat 2, tick 100, which MBTToTicks turns back into 3840 +
    // 960 + 100.
    const LONG beat = TicksPerBeat(), measure = beat * m_settings.meterTop;
    *pnMeasure = static_cast<int>(lTicks / measure) + 1;
    *pnBeat = static_cast<int>((lTicks % measure) / beat) + 1;
    *pnTick = static_cast<int>(lTicks % beat);
    return S_OK;
}

STDMETHODIMP_(LONG) CMfxHostContext::MBTToTicks(int nMeasure, int nBeat, int nTick)
{
    const LONG beat = TicksPerBeat();
    return (nMeasure - 1) * beat * m_settings.meterTop + (nBeat - 1) * beat + nTick;
}

STDMETHODIMP CMfxHostContext::GetMeterAt(int nIndex, int* pnMeasure, int* pnTop, int* pnBottomExp)
{
    if (!pnMeasure || !pnTop || !pnBottomExp)
        return E_POINTER;
    if (nIndex != 0)
        return E_INVALIDARG;
    *pnMeasure = 1;
    *pnTop = m_settings.meterTop;
    *pnBottomExp = m_settings.meterBottomExp;
    return S_OK;
}

// Goes through seconds, so each format needs one formula per direction. *pTime is overwritten only
// at the end, so an unsupported format on either side leaves it as it was. SMPTE is accepted as a
// target but not as a source.
STDMETHODIMP CMfxHostContext::ConvertMfxTime(MFX_TIME* pTime, LONG target)
{
    if (!pTime)
        return E_POINTER;
    const double rate = m_settings.sampleRate;
    const double secondsPerTick = 60.0 / (m_settings.bpm * kTicksPerQuarter);
    double seconds;
    switch (pTime->timeFormat) {
    case TF_SECONDS:
        seconds = pTime->dSeconds;
        break;
    case TF_SAMPLES:
        seconds = static_cast<double>(pTime->llSamples) / rate;
        break;
    case TF_TICKS:
        seconds = pTime->lTicks * secondsPerTick;
        break;
    case TF_MBT:
        seconds = MBTToTicks(pTime->mbt.nMeas, pTime->mbt.nBeat, pTime->mbt.nTick) * secondsPerTick;
        break;
    default:
        return E_INVALIDARG;
    }
    MFX_TIME out{};
    out.timeFormat = target;
    switch (target) {
    case TF_SECONDS:
        out.dSeconds = seconds;
        break;
    case TF_SAMPLES:
        // Adding 0.5 before floor rounds to the nearest sample and absorbs the small error of the
        // detour through seconds.
        out.llSamples = static_cast<LONGLONG>(std::floor(seconds * rate + 0.5));
        break;
    case TF_TICKS:
        out.lTicks = static_cast<LONG>(std::floor(seconds / secondsPerTick + 0.5));
        break;
    case TF_MBT: {
        int m = 0, b = 0, t = 0;
        TicksToMBT(static_cast<LONG>(std::floor(seconds / secondsPerTick + 0.5)), &m, &b, &t);
        out.mbt.nMeas = m;
        out.mbt.nBeat = static_cast<SHORT>(b);
        out.mbt.nTick = static_cast<SHORT>(t);
        break;
    }
    case TF_SMPTE: {
        static const double fps[] = {24.0, 25.0, 29.97, 29.97, 30.0, 30.0};
        // A code outside 0 to 5 counts as 30 frames per second. Frames are cut, not rounded: 1
        // second at 29.97 gives frame 29.
        const double f = m_settings.smpteCode >= 0 && m_settings.smpteCode < 6 ? fps[m_settings.smpteCode] : 30.0;
        out.smpte.fps = m_settings.smpteCode;
        out.smpte.lFrames = static_cast<LONG>(std::floor(seconds * f));
        break;
    }
    default:
        return E_INVALIDARG;
    }
    *pTime = out;
    return S_OK;
}

} // namespace DirectShowHost
