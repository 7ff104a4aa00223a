#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/PellitExt/DXPlugin/ParamEnvelope.h"
#include "Platform/DirectShow/MediaParams.h"

namespace PellitExt::DXPlugin {

// One automatable value as the filter describes it: the 8-bit name, the parameter type of its
// description (0 boolean, 1 integer, 2 real, 3 snapped to min or max) and its neutral position 0..1.
struct CMediaParamDescription
{
    std::string name;
    int32_t type = 2;
    float neutral = 0.0f;
};

// Where normalised values go: the filter's parameter adapters, the inputs ("Bypass" first) then the
// outputs. Borrowed by the media parameters; it outlives them.
class IMediaParamsOwner
{
public:
    // Host thread, when the media parameters are made.
    virtual uint32_t GetInputAdapterCount() const = 0;
    virtual uint32_t GetOutputAdapterCount() const = 0;
    // The thread of the host's SetParam (any thread), and the audio thread at envelope change points.
    virtual void SetInputNormalized(uint32_t index, float position) = 0;
    virtual void SetOutputNormalized(uint32_t index, float position) = 0;

protected:
    ~IMediaParamsOwner() = default;
};

// The host's automation of the plug-in: the media-parameter table ("Bypass", the inputs, then "OUT:" and
// each output), one envelope per entry, and the UI callbacks both ways.
class CMediaParams final : public IMediaParams,
                           public IMediaParamInfo,
                           public IMediaParamsSetUICallback,
                           public IMediaParamsUICallback
{
public:
    // controlling: the filter's identity; referenced only while others than the creator hold this object.
    // owner may be null (values then stay here).
    static HRESULT Create(CMediaParams** result, IUnknown* controlling, const CMediaParamDescription& bypass,
                          const std::vector<CMediaParamDescription>& inputs,
                          const std::vector<CMediaParamDescription>& outputs, IMediaParamsOwner* owner);

    // IUnknown, shared by the four interfaces; any thread. References beyond the creator's hold the
    // controlling object.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IMediaParams; host thread (reads from any thread).
    STDMETHODIMP GetParam(DWORD index, MP_DATA* value) override;
    STDMETHODIMP SetParam(DWORD index, MP_DATA value) override;
    STDMETHODIMP AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) override;
    STDMETHODIMP FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) override;
    STDMETHODIMP SetTimeFormat(GUID format, MP_TIMEDATA data) override;

    // IMediaParamInfo; any thread.
    STDMETHODIMP GetParamCount(DWORD* count) override;
    STDMETHODIMP GetParamInfo(DWORD index, MP_PARAMINFO* info) override;
    STDMETHODIMP GetParamText(DWORD index, WCHAR** text) override;
    STDMETHODIMP GetNumTimeFormats(DWORD* count) override;
    STDMETHODIMP GetSupportedTimeFormat(DWORD formatIndex, GUID* format) override;
    STDMETHODIMP GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) override;

    // IMediaParamsSetUICallback; host thread. Waits for no report in progress: a report holds its own
    // reference to the callback it calls.
    STDMETHODIMP SetUICallback(IMediaParamsUICallback* callback) override;

    // IMediaParamsUICallback: the plug-in's own edits, forwarded to the host; editor or audio thread.
    // They never wait: while the host swaps its callback, the report goes to neither.
    STDMETHODIMP ParamsBeginCapture(DWORD* indices, DWORD count) override;
    STDMETHODIMP ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) override;
    STDMETHODIMP ParamsEndCapture(DWORD* indices, DWORD count) override;
    // The thread of an adapter's edit (audio or host thread): ParamsChanged for one entry whose value the
    // owner's adapter already holds. The owner hears of it only when the table's range clamped it.
    HRESULT ReportOwnChange(DWORD index, MP_DATA value);
    // As SetParam, from the adapter whose value it is (the thread that publishes the outputs).
    HRESULT SetOwnParam(DWORD index, MP_DATA value) { return Store(index, value, true); }

    // Audio thread, under the filter lock: the automation change points of [blockStart, blockEnd)
    // in samples, sorted; then the envelopes evaluated at each segment's start.
    HRESULT CollectSegments(int64_t blockStart, int64_t blockEnd, std::vector<int64_t>& positions);
    // The most change points one block can have with the envelopes as they are.
    size_t GetMaxChangePoints() const;
    HRESULT ApplySegment(int64_t samplePosition) noexcept;
    // Any thread: whether the host ever added a segment. Until it does, every envelope holds the value
    // last set (none follows a course), so a block has no envelope to visit.
    bool SegmentsAdded() const noexcept { return segmentsAdded.load(std::memory_order_acquire); }

    // Makes every entry's current value its neutral value (after the default preset).
    void UpdateNeutralValues();
    void NotifyParamChange(DWORD index, MP_DATA value);
    void SetSampleRate(uint32_t rate) noexcept { sampleRate.store(rate, std::memory_order_relaxed); }
    uint32_t GetSampleRate() const noexcept { return sampleRate.load(std::memory_order_relaxed); }

    DWORD GetCount() const noexcept { return count; }
    // Index < GetCount().
    CParamEnvelope& GetEnvelope(DWORD index) noexcept { return envelopes[index]; }

private:
    CMediaParams(IUnknown* controlling, IMediaParamsOwner* owner) : controlling(controlling), owner(owner) {}
    ~CMediaParams();
    HRESULT CaptureAll(DWORD* indices, DWORD count, bool capture);
    // SetParam; with `own` the owner is told only of a value other than the one given.
    HRESULT Store(DWORD index, MP_DATA value, bool own);
    HRESULT ForwardChanged(DWORD* indices, DWORD count, MP_DATA* values);
    // The host's callback with a reference for one call, or null (none, or being swapped).
    IMediaParamsUICallback* TakeHostCallback() noexcept;

    IUnknown* controlling;
    IMediaParamsOwner* owner;
    std::mutex callbackLock; // guards hostCallback
    IMediaParamsUICallback* hostCallback = nullptr;
    // Set with hostCallback: a report with no callback installed takes no lock.
    std::atomic<bool> hasHostCallback{false};
    std::atomic<ULONG> references{0};
    std::atomic<uint32_t> sampleRate{44100};
    DWORD count = 0;
    std::unique_ptr<CParamEnvelope[]> envelopes;
    // Set before the first segment is added, and kept: until then a block visits no envelope.
    std::atomic<bool> segmentsAdded{false};
    std::vector<MP_PARAMINFO> table;
};

// The 31-character wide label of a media parameter, converted from the ANSI code page.
void FillParamLabel(WCHAR (&label)[32], const std::string& text);

} // namespace PellitExt::DXPlugin
