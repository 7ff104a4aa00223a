#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/PellitExt/DXPlugin/DXCustomData.h"
#include "Common/PellitExt/DXPlugin/DXMIDITarget.h"
#include "Common/PellitExt/DXPlugin/DXPlugPins.h"
#include "Common/PellitExt/DXPlugin/DXPlugProcessor.h"
#include "Common/PellitExt/DXPlugin/DXTransportInfo.h"
#include "Common/PellitExt/DXPlugin/Instrument.h"
#include "Platform/DirectShow/Filter.h"
#include "Platform/DirectShow/Mfx.h"
#include "Platform/DirectShow/PersistStream.h"

namespace PellitExt::DXPlugin {

// The COM object a DirectX host creates: an audio transform filter with one input and one output pin,
// media parameters, a persistence stream and a property page, over the plug-in frame.
class CDXPlug final : public CDXPlugProcessor,
                      public CBaseFilter,
                      public ISpecifyPropertyPages,
                      public CPersistStream,
                      public IStaticFilterPreset,
                      public IDXCustomData,
                      public IDXTransportSource,
                      public IMfxInputPort,
                      public IMfxSoftSynth
{
public:
    // Null when the frame holds no filter (result untouched) or the object cannot be made; construction
    // failures go to result. The filter is first initialised at 44100 Hz.
    static CUnknown* Create(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID propertyPage,
                            std::unique_ptr<IDXPluginFrame> frame);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // CBaseFilter
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override;
    LPAMOVIESETUP_FILTER GetSetupData() override { return setup; }
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    // Called on the host thread. Decommits the output allocator before it takes the filter lock, so
    // that a block waiting there for a buffer fails instead of holding the lock through the stop.
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    // Sized for the pins' buffers, and the change-point list for the envelopes.
    HRESULT AllocateResources() override;
    STDMETHODIMP Run(REFERENCE_TIME start) override;

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // IStaticFilterPreset: the frame's factory presets.
    STDMETHODIMP GetPresetCount(LONG* count) override;
    STDMETHODIMP GetPresetName(LONG index, WCHAR* name, LONG length) override;
    STDMETHODIMP ApplyPreset(LONG index) override;

    // IDXCustomData
    STDMETHODIMP_(const Pellit::Audio::Plugin::CGUIConnections*) GetGUIConnections() override
    {
        return GetFrame().GetGUIConnections();
    }
    STDMETHODIMP_(Pellit::Audio::Plugin::IPluginGUI*) GetEditor() override { return GetFrame().GetEditor(); }

    // CPersistStream hooks, called on the host thread. The writer and the reader hold the filter lock
    // only while they take or apply the frame's state, never across the stream's own I/O; the size
    // estimate does not take it.
    int SizeMax() override;
    HRESULT WriteToStream(IStream* stream) override;
    HRESULT ReadFromStream(IStream* stream) override;

    // Format checks the pins ask for; direction 0 is the input.
    HRESULT CheckMediaType(int direction, const AM_MEDIA_TYPE* type) const;
    HRESULT CheckTransform(const AM_MEDIA_TYPE* input, const AM_MEDIA_TYPE* output) const;
    HRESULT SetMediaType(int direction, const AM_MEDIA_TYPE* type);

    // An output sample as a whole-sample record marked zero-fill.
    HRESULT GetDeliveryBuffer(AudioBuffer* record, const REFERENCE_TIME* start, BOOL syncPoint, BOOL discontinuity,
                              BOOL preroll);
    // Delivers the record for S_OK, end of stream for S_FALSE, nothing otherwise.
    HRESULT Deliver(AudioBuffer* record, HRESULT processed, bool release);

    // Hands the host controller events that fall into the next block of frames to the frame; drops the
    // late ones, keeps the later ones.
    void ProcessPendingCCEvents(int32_t frames) noexcept;

    // IMfxSoftSynth
    STDMETHODIMP Connect(IUnknown* context) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP OnStart(LONG time) override;
    STDMETHODIMP OnLoop(LONG restart, LONG stop) override;
    STDMETHODIMP OnStop() override;
    STDMETHODIMP OnEvents(LONG from, LONG thru, LONG channel, IMfxEventQueue* queue) override;
    STDMETHODIMP OnInput(IMfxInputPort* port, IMfxDataQueue* queue) override;
    STDMETHODIMP GetBankSelectArray(int** banks, int* count) override;
    STDMETHODIMP IsDrumPatch(int bank, int patch) override;
    STDMETHODIMP HasPatch(int bank, int patch) override;
    STDMETHODIMP GetPatchNames(int bank, IMfxNameList** list) override;
    STDMETHODIMP GetNoteNames(int bank, int patch, IMfxNameList** list) override;
    STDMETHODIMP GetControllerNames(IMfxNameList** list) override;
    STDMETHODIMP GetRpnNames(IMfxNameList** list) override;
    STDMETHODIMP GetNrpnNames(IMfxNameList** list) override;

    // IMfxInputPort
    STDMETHODIMP SetOutputPort(IMfxOutputPort* port) override;
    STDMETHODIMP GetOutputPort(IMfxOutputPort** port) override;

    bool IsDXiMode() const noexcept { return dxiMode; }
    // Musical ticks and sample positions through the host's time converter, else its tempo map, else 0.
    int64_t TicksToSamples(LONG ticks) const noexcept;
    // Controllers a host may send ahead of their blocks; past this the host's queue is refused.
    static constexpr size_t kMaxPendingEvents = 65536;
    // The controller events waiting for their block, in time order.
    const std::vector<MfxData>& PendingCCEvents() const noexcept { return pendingEvents; }

    CDXPlugInputPin& InputPin() noexcept { return inputPin; }
    CDXPlugOutputPin& OutputPin() noexcept { return outputPin; }
    int64_t& SamplePosition() noexcept { return samplePosition; }
    void AdvancePositions(int64_t frames) noexcept;
    // After-block change points.
    std::vector<int64_t>& ChangePoints() noexcept { return changePoints; }

    // CDXi
    Pellit::Audio::DSP::ITransportInfo* GetTransportInfo() noexcept override { return &transportInfo; }
    Pellit::Audio::MIDI::IMIDITarget* GetMIDIOutputTarget() noexcept override;
    void SendOutputMIDICC(int32_t outputParam) noexcept override;

    // IDXTransportSource
    int64_t GetRunningPosition() const override { return runningPosition; }
    int64_t GetLoopOffset() const override { return loopOffset; }
    int64_t GetStartPosition() const override { return startPosition; }
    bool IsRunning() const override { return m_State == State_Running; }
    uint32_t GetInputSampleRate() const override { return inputFormat.nSamplesPerSec; }
    IMfxTempoMap* GetTempoMap() const override { return tempoMap; }
    IMfxMeterMap* GetMeterMap() const override { return meterMap; }
    IMfxTimeConverter* GetTimeConverter() const override { return timeConverter; }
    LONG SamplesToTicks(int64_t samples) const override;

private:
    CDXPlug(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID propertyPage,
            std::unique_ptr<IDXPluginFrame> frame);
    ~CDXPlug() override;
    void ReleaseHostInterfaces() noexcept;
    // Null outside 0 .. count - 1.
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IPreset>* FactoryPresets(LONG index) noexcept;
    // The musical time of the current transport position.
    LONG CurrentTicks() const noexcept { return SamplesToTicks(runningPosition - loopOffset + startPosition); }

    CDXPlugInputPin inputPin;
    CDXPlugOutputPin outputPin;
    int64_t samplePosition = 0;
    const AMOVIESETUP_FILTER* setup;
    CLSID propertyPage;
    int64_t startPosition = 0;
    int64_t loopOffset = 0;
    int64_t runningPosition = 0;
    CDXTransportInfo transportInfo;
    std::vector<int64_t> changePoints;
    bool attached = false;
    bool dxiMode = false;
    IMfxOutputPort* outputPort = nullptr;
    IMfxTempoMap* tempoMap = nullptr;
    IMfxMeterMap* meterMap = nullptr;
    IMfxTimeConverter* timeConverter = nullptr;
    CInstrument* instrument = nullptr;
    std::vector<MfxData> pendingEvents;
    CDXMIDITarget midiTarget;
};

} // namespace PellitExt::DXPlugin
