/*
 * Holds the filter's parameters as the host automates them: a table of descriptions and an equally
 * long array of envelopes, both indexed with Bypass at 0, then the inputs, then the outputs.
 * Values set directly go through Store, which clamps them, writes the envelope and tells the
 * owner's adapters. Automation arrives through AddEnvelope; for a block, CollectSegments finds the
 * positions where segments begin or end, and ApplySegment evaluates the envelopes at a position
 * and passes changed values to the owner. Changes and captures made on the plug-in's side are also
 * forwarded to the host's callback, if one is set.
 */
#include "Common/PellitExt/DXPlugin/MediaParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"

namespace PellitExt::DXPlugin {

namespace {

// Converts a time or position to the nearest whole number: 2.4 gives 2 and 2.5 gives 3. Values
// that int64_t cannot hold are caught first, because casting them is undefined: NaN gives 0, the
// others the nearest limit.
int64_t RoundHalfUp(double x) noexcept
{
    x += 0.5;
    if (!(x == x))
        return 0;
    // As a double this literal is 2^63, the first value too large for the cast, hence >= and not
    // >.
    if (x >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (x <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

// Types 0 and 3 are shown to the host as switches that can only jump; the others are floats with
// four curves. All values are normalized to 0..1. The unit text stays empty from the zero
// initialization.
MP_PARAMINFO MakeInfo(const CMediaParamDescription& d, const std::string& label)
{
    MP_PARAMINFO info{};
    const bool snapped = d.type == 0 || d.type == 3;
    info.mpType = snapped ? MPT_BOOL : MPT_FLOAT;
    info.mopCaps = snapped ? MP_CAPS_CURVE_JUMP
                           : MP_CAPS_CURVE_JUMP | MP_CAPS_CURVE_LINEAR | MP_CAPS_CURVE_SQUARE | MP_CAPS_CURVE_INVSQUARE;
    info.mpdMinValue = 0.0f;
    info.mpdMaxValue = 1.0f;
    info.mpdNeutralValue = d.neutral;
    FillParamLabel(info.szLabel, label);
    return info;
}

// Stops at max even when no terminator is found, so a full label is not read past its end.
size_t WideLength(const WCHAR* s, size_t max) noexcept
{
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return n;
}

} // namespace

void FillParamLabel(WCHAR (&label)[32], const std::string& text)
{
    // MultiByteToWideChar writes no terminator when it is given an explicit length, so the zeros
    // provide it. At most 31 characters are converted, which leaves the last place free.
    std::memset(label, 0, sizeof label);
    const std::string cut = text.substr(0, 31);
    // A length of 0 would be an error for the conversion.
    if (!cut.empty())
        MultiByteToWideChar(CP_ACP, 0, cut.data(), static_cast<int>(cut.size()), label, 31);
    label[31] = 0;
}

// Builds the table and envelopes completely before the object is handed out with one reference. On
// failure the result stays null and nothing is left allocated. The owner may be null; otherwise it
// must be ready for calls, since setting the neutral values can already notify it.
HRESULT CMediaParams::Create(CMediaParams** result, IUnknown* controlling, const CMediaParamDescription& bypass,
                             const std::vector<CMediaParamDescription>& inputs,
                             const std::vector<CMediaParamDescription>& outputs, IMediaParamsOwner* owner)
{
    if (!result || !controlling)
        return E_POINTER;
    *result = nullptr;
    const size_t total = inputs.size() + outputs.size() + 1;
    if (total > std::numeric_limits<DWORD>::max() / 2)
        return E_INVALIDARG;
    CMediaParams* p = new (std::nothrow) CMediaParams(controlling, owner);
    if (!p)
        return E_OUTOFMEMORY;
    try {
        p->envelopes = std::make_unique<CParamEnvelope[]>(total);
        p->table.reserve(total);
        // Bypass is a jumping switch whatever type its description carries.
        MP_PARAMINFO first = MakeInfo(bypass, "Bypass");
        first.mpType = MPT_BOOL;
        first.mopCaps = MP_CAPS_CURVE_JUMP;
        p->table.push_back(first);
        // With two inputs and one output the indices are 0 for Bypass, 1 and 2 for the inputs and
        // 3 for the output.
        for (const CMediaParamDescription& d : inputs)
            p->table.push_back(MakeInfo(d, d.name));
        for (const CMediaParamDescription& d : outputs)
            p->table.push_back(MakeInfo(d, "OUT:" + d.name));
    } catch (const std::bad_alloc&) {
        // No reference has been taken yet, so the object is deleted directly.
        delete p;
        return E_OUTOFMEMORY;
    }
    // Until the count is set, the index checks refuse every parameter, SetParam below included.
    p->count = static_cast<DWORD>(total);
    for (DWORD i = 0; i < p->count; ++i) {
        // The envelope learns its description before it receives a value. Bypass is not set to its
        // neutral value here.
        p->envelopes[i].SetParamInfo(p->table[i]);
        if (i > 0)
            p->SetParam(i, p->table[i].mpdNeutralValue);
    }
    p->AddRef();
    *result = p;
    return S_OK;
}

CMediaParams::~CMediaParams()
{
    if (hostCallback)
        hostCallback->Release();
}

STDMETHODIMP CMediaParams::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IMediaParams*>(this);
        AddRef();
        return S_OK;
    }
    // Everything except IUnknown is left to the filter, so a request for another interface gets
    // whatever the filter answers.
    return controlling->QueryInterface(riid, ppv);
}

// The first reference is the filter's own. While anybody else holds one, this object holds the filter,
// so that a host keeping these interfaces past its filter reference never calls into a freed filter.
STDMETHODIMP_(ULONG) CMediaParams::AddRef()
{
    // Going from 1 to 2 takes one reference on the filter; going from 2 to 3 takes no further one.
    // Release gives it back on the way from 2 to 1.
    const ULONG held = ++references;
    if (held == 2)
        controlling->AddRef();
    return held;
}

STDMETHODIMP_(ULONG) CMediaParams::Release()
{
    const ULONG left = --references;
    if (left == 1)
        controlling->Release(); // may destroy the filter, which drops the last reference and this object
    else if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CMediaParams::GetParam(DWORD index, MP_DATA* value)
{
    if (index >= count)
        return E_INVALIDARG;
    if (!value)
        return E_POINTER;
    return envelopes[index].GetCurrentValue(value);
}

STDMETHODIMP CMediaParams::SetParam(DWORD index, MP_DATA value) { return Store(index, value, false); }

// With own set, the change comes from the plug-in itself and is not echoed: 0.7 is just stored. If
// clamping altered it, the owner has to hear the stored value: 1.3 becomes 1.0 and is sent back,
// unless 1.0 was already current.
HRESULT CMediaParams::Store(DWORD index, MP_DATA value, bool own)
{
    if (index >= count)
        return E_INVALIDARG;
    // A NaN would pass the clamp and reach the filter's states.
    if (std::isnan(value))
        return E_INVALIDARG;
    CParamEnvelope& envelope = envelopes[index];
    MP_DATA old = 0.0f;
    envelope.GetCurrentValue(&old);
    const MP_PARAMINFO& info = table[index];
    const MP_DATA given = value;
    if (value > info.mpdMaxValue)
        value = info.mpdMaxValue;
    if (value < info.mpdMinValue)
        value = info.mpdMinValue;
    const HRESULT hr = envelope.SetValue(value);
    if (value != old && !(own && value == given))
        NotifyParamChange(index, value);
    return hr;
}

STDMETHODIMP CMediaParams::AddEnvelope(DWORD index, DWORD segmentCount, MP_ENVELOPE_SEGMENT* segments)
{
    if (index != DWORD_ALL && index >= count)
        return E_INVALIDARG;
    if (segmentCount == 0)
        return S_OK;
    if (!segments)
        return E_POINTER;
    // Reference time counts units of 100 ns, so this is samples per unit: 48000 Hz gives 0.0048,
    // and 10,000,000 units make 48000 samples.
    const double f = GetSampleRate() * 1e-7;
    // Set before the segments go in; otherwise a block processed meanwhile could skip segments
    // that already exist.
    segmentsAdded.store(true, std::memory_order_release);
    if (index != DWORD_ALL)
        return envelopes[index].AddSegments(segmentCount, segments, f);
    // The first failure ends the loop, and envelopes served before it keep their new segments.
    for (DWORD i = 0; i < count; ++i)
        if (const HRESULT hr = envelopes[i].AddSegments(segmentCount, segments, f); FAILED(hr))
            return hr;
    return S_OK;
}

STDMETHODIMP CMediaParams::FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end)
{
    // An equal start and end is accepted; only a reversed range is refused.
    if ((index != DWORD_ALL && index >= count) || start > end)
        return E_INVALIDARG;
    const double f = GetSampleRate() * 1e-7;
    if (index != DWORD_ALL)
        return envelopes[index].Flush(start, end, f);
    for (DWORD i = 0; i < count; ++i)
        if (const HRESULT hr = envelopes[i].Flush(start, end, f); FAILED(hr))
            return hr;
    return S_OK;
}

STDMETHODIMP CMediaParams::SetTimeFormat(GUID format, MP_TIMEDATA)
{
    return IsEqualGUID(format, GUID_TIME_REFERENCE) ? S_OK : E_INVALIDARG;
}

STDMETHODIMP CMediaParams::GetParamCount(DWORD* result)
{
    if (!result)
        return E_POINTER;
    *result = count;
    return S_OK;
}

STDMETHODIMP CMediaParams::GetParamInfo(DWORD index, MP_PARAMINFO* info)
{
    if (index >= count)
        return E_INVALIDARG;
    if (!info)
        return E_POINTER;
    *info = table[index];
    return S_OK;
}

STDMETHODIMP CMediaParams::GetParamText(DWORD index, WCHAR** text)
{
    if (index >= count)
        return E_INVALIDARG;
    if (!text)
        return E_POINTER;
    const MP_PARAMINFO& info = table[index];
    const size_t label = WideLength(info.szLabel, 31);
    const size_t unit = WideLength(info.szUnitText, 31);
    // The text is label, zero, unit, zero and a closing zero: "Gain" without a unit takes 4 + 1 +
    // 0 + 1 + 1 = 7 characters. The caller frees it with CoTaskMemFree.
    const size_t chars = label + 1 + unit + 1 + 1;
    auto* out = static_cast<WCHAR*>(CoTaskMemAlloc(chars * sizeof(WCHAR)));
    if (!out) {
        *text = nullptr;
        return E_OUTOFMEMORY;
    }
    std::memcpy(out, info.szLabel, label * sizeof(WCHAR));
    out[label] = 0;
    std::memcpy(out + label + 1, info.szUnitText, unit * sizeof(WCHAR));
    out[label + 1 + unit] = 0;
    out[chars - 1] = 0;
    *text = out;
    return S_OK;
}

STDMETHODIMP CMediaParams::GetNumTimeFormats(DWORD* result)
{
    if (!result)
        return E_POINTER;
    *result = 1;
    return S_OK;
}

STDMETHODIMP CMediaParams::GetSupportedTimeFormat(DWORD formatIndex, GUID* format)
{
    if (!format)
        return E_POINTER;
    if (formatIndex != 0)
        return E_INVALIDARG;
    *format = GUID_TIME_REFERENCE;
    return S_OK;
}

STDMETHODIMP CMediaParams::GetCurrentTimeFormat(GUID* format, MP_TIMEDATA*)
{
    if (!format)
        return E_POINTER;
    *format = GUID_TIME_REFERENCE;
    return S_OK;
}

STDMETHODIMP CMediaParams::SetUICallback(IMediaParamsUICallback* callback)
{
    // The new callback is referenced before the old one is released, so setting the same one again
    // cannot destroy it in between.
    if (callback)
        callback->AddRef();
    IMediaParamsUICallback* old = nullptr;
    {
        std::lock_guard guard(callbackLock);
        old = hostCallback;
        hostCallback = callback;
        hasHostCallback.store(callback != nullptr, std::memory_order_release);
    }
    // Released outside the lock, since this may run the host's code.
    if (old)
        old->Release();
    return S_OK;
}

// Returns the callback with a reference the caller must release, or null. It does not wait: the
// flag spares the lock when no callback is set, and if another thread holds the lock the
// notification is dropped, which the callers report as S_OK.
IMediaParamsUICallback* CMediaParams::TakeHostCallback() noexcept
{
    if (!hasHostCallback.load(std::memory_order_acquire))
        return nullptr;
    std::unique_lock guard(callbackLock, std::try_to_lock);
    if (!guard.owns_lock() || !hostCallback)
        return nullptr;
    hostCallback->AddRef();
    return hostCallback;
}

HRESULT CMediaParams::CaptureAll(DWORD* indices, DWORD n, bool capture)
{
    if (n > 0 && !indices)
        return E_POINTER;
    bool failed = false;
    for (DWORD i = 0; i < n; ++i) {
        if (indices[i] >= count)
            failed = true;
        else
            envelopes[indices[i]].SetCaptured(capture);
    }
    // Valid indices have been captured or freed by now even if another was out of range; the host
    // is not told in that case.
    if (failed)
        return E_FAIL;
    IMediaParamsUICallback* callback = TakeHostCallback();
    if (!callback)
        return S_OK;
    const HRESULT hr = capture ? callback->ParamsBeginCapture(indices, n) : callback->ParamsEndCapture(indices, n);
    callback->Release();
    return hr;
}

STDMETHODIMP CMediaParams::ParamsBeginCapture(DWORD* indices, DWORD n) { return CaptureAll(indices, n, true); }

STDMETHODIMP CMediaParams::ParamsEndCapture(DWORD* indices, DWORD n) { return CaptureAll(indices, n, false); }

STDMETHODIMP CMediaParams::ParamsChanged(DWORD* indices, DWORD n, MP_DATA* values)
{
    if (n > 0 && (!indices || !values))
        return E_POINTER;
    // Stops at the first refused value; those before it stay stored, and the host hears of none of
    // them.
    for (DWORD i = 0; i < n; ++i)
        if (const HRESULT hr = SetParam(indices[i], values[i]); FAILED(hr))
            return hr;
    return ForwardChanged(indices, n, values);
}

HRESULT CMediaParams::ReportOwnChange(DWORD index, MP_DATA value)
{
    if (const HRESULT hr = Store(index, value, true); FAILED(hr))
        return hr;
    return ForwardChanged(&index, 1, &value);
}

HRESULT CMediaParams::ForwardChanged(DWORD* indices, DWORD n, MP_DATA* values)
{
    // The reference taken here keeps the callback alive during the call although the lock is no
    // longer held and SetUICallback may replace it.
    IMediaParamsUICallback* callback = TakeHostCallback();
    if (!callback)
        return S_OK;
    const HRESULT hr = callback->ParamsChanged(indices, n, values);
    callback->Release();
    return hr;
}

// Splits the common index between the owner's adapters. The owner's input count must include
// Bypass: with a count of 3, index 2 is input 2 and index 3 is output 0.
void CMediaParams::NotifyParamChange(DWORD index, MP_DATA value)
{
    if (!owner)
        return;
    const uint32_t inputs = owner->GetInputAdapterCount();
    if (index < inputs)
        owner->SetInputNormalized(index, value);
    else if (index - inputs < owner->GetOutputAdapterCount())
        owner->SetOutputNormalized(index - inputs, value);
}

size_t CMediaParams::GetMaxChangePoints() const
{
    size_t total = 0;
    // A segment adds at most its start and its end, so 3 segments give 6 points. A negative count
    // is taken as 0, as it would turn huge in size_t.
    for (DWORD i = 0; i < count; ++i)
        total += 2 * static_cast<size_t>(std::max(envelopes[i].GetSegmentCount(), 0));
    return total;
}

HRESULT CMediaParams::CollectSegments(int64_t blockStart, int64_t blockEnd, std::vector<int64_t>& positions)
{
    const double f = GetSampleRate() * 1e-7;
    // The points lie inside the block: when the list is full, dropping repeated points makes room again
    // as long as it has room for more points than the block has frames, so that it grows (on the
    // audio thread) only for a block longer than that.
    auto add = [&positions](int64_t point) {
        if (positions.size() == positions.capacity()) {
            std::sort(positions.begin(), positions.end());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        }
        positions.push_back(point);
    };
    // An envelope the host is editing gives no points to this block; UpdateAt holds its value meanwhile.
    const DWORD visited = SegmentsAdded() ? count : 0;
    try {
        for (DWORD i = 0; i < visited; ++i) {
            if (!envelopes[i].HasSegments())
                continue;
            envelopes[i].TryForEachSegment([&](const MP_ENVELOPE_SEGMENT& s) {
                const int64_t start = RoundHalfUp(static_cast<double>(s.rtStart) * f);
                const int64_t end = RoundHalfUp(static_cast<double>(s.rtEnd) * f);
                // The block includes its start but not its end, so a point on the border belongs
                // to one block only. At 48000 Hz a segment from 10 to 20 ms spans 480 to 960;
                // block 480..960 gets 480, and the next block gets 960.
                if (blockStart <= start && start < blockEnd)
                    add(start);
                if (blockStart <= end && end < blockEnd)
                    add(end);
            });
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The list comes out in order, but equal points may remain, and entries the caller left in it
    // are sorted in too.
    std::sort(positions.begin(), positions.end());
    return S_OK;
}

HRESULT CMediaParams::ApplySegment(int64_t samplePosition) noexcept
{
    if (count == 0 || !SegmentsAdded())
        return S_OK;
    const uint32_t rate = GetSampleRate();
    // Without a rate there is no time to compute, and the division below would be by zero.
    if (rate == 0)
        return S_OK;
    // The inverse of the conversion in CollectSegments: sample 480 at 48000 Hz is 100000 units.
    const REFERENCE_TIME t = RoundHalfUp(static_cast<double>(samplePosition) / (rate * 1e-7));
    HRESULT hr = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        CParamEnvelope& e = envelopes[i];
        // Evaluating no segments changes nothing.
        if (!e.HasSegments())
            continue;
        MP_DATA before = 0.0f;
        e.GetCurrentValue(&before);
        // A failure ends the pass; envelopes evaluated before it keep their values, and their
        // changes have been passed on.
        hr = e.UpdateAt(t, rate);
        if (FAILED(hr))
            return hr;
        MP_DATA after = 0.0f;
        e.GetCurrentValue(&after);
        if (after != before)
            NotifyParamChange(i, after);
    }
    return hr;
}

// Makes the current values the neutral ones that GetParamInfo reports from then on; a parameter
// that cannot be read keeps its old one.
void CMediaParams::UpdateNeutralValues()
{
    for (DWORD i = 0; i < count; ++i) {
        MP_DATA value = 0.0f;
        if (SUCCEEDED(GetParam(i, &value)))
            table[i].mpdNeutralValue = value;
    }
}

} // namespace PellitExt::DXPlugin
