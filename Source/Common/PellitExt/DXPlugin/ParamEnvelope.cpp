#include "Common/PellitExt/DXPlugin/ParamEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace PellitExt::DXPlugin {

namespace {

constexpr REFERENCE_TIME kMaxTime = std::numeric_limits<REFERENCE_TIME>::max();
constexpr REFERENCE_TIME kMinTime = std::numeric_limits<REFERENCE_TIME>::min();

// trunc to int64 that saturates instead of overflowing (NaN gives 0).
int64_t TruncToInt64(double x) noexcept
{
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775807.0)
        return kMaxTime;
    if (x <= -9223372036854775808.0)
        return kMinTime;
    return static_cast<int64_t>(x);
}

bool SameSegment(const MP_ENVELOPE_SEGMENT& a, const MP_ENVELOPE_SEGMENT& b) noexcept
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

REFERENCE_TIME CParamEnvelope::Quantize(REFERENCE_TIME t, double f) noexcept
{
    // Without a sample rate there is no sample grid to snap to.
    if (!(f > 0.0) || !std::isfinite(f))
        return t;
    const double samples = static_cast<double>(TruncToInt64(static_cast<double>(t) * f));
    return TruncToInt64(samples / f + 0.5);
}

void CParamEnvelope::SetParamInfo(const MP_PARAMINFO& info)
{
    std::lock_guard guard(lock);
    paramInfo = info;
    envelopeValue.store(info.mpdNeutralValue, std::memory_order_relaxed);
    if (segments.empty() && !IsJumping()) {
        heldValue.store(info.mpdNeutralValue, std::memory_order_relaxed);
        setFlag.store(true, std::memory_order_relaxed);
    }
}

HRESULT CParamEnvelope::GetCurrentValue(MP_DATA* value) const noexcept
{
    if (!value)
        return E_POINTER;
    *value = IsJumping() ? GetHeldValue() : GetEnvelopeValue();
    return S_OK;
}

HRESULT CParamEnvelope::SetValue(MP_DATA value) noexcept
{
    heldValue.store(value, std::memory_order_relaxed);
    envelopeValue.store(value, std::memory_order_relaxed);
    slope.store(0.0, std::memory_order_relaxed);
    curvature.store(0.0, std::memory_order_relaxed);
    setFlag.store(true, std::memory_order_relaxed);
    return S_OK;
}

HRESULT CParamEnvelope::AddSegments(DWORD count, const MP_ENVELOPE_SEGMENT* added, double f)
{
    if (count > 0 && !added)
        return E_POINTER;
    // Values are held inside the parameter's range, as a directly set one is; a NaN refuses the call.
    for (DWORD k = 0; k < count; ++k)
        if (std::isnan(added[k].valStart) || std::isnan(added[k].valEnd))
            return E_INVALIDARG;
    std::lock_guard guard(lock);
    try {
        segments.reserve(segments.size() + count);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    REFERENCE_TIME earliest = kMaxTime;
    for (DWORD k = 0; k < count; ++k)
        earliest = std::min(earliest, Quantize(added[k].rtStart, f));
    // A host that keeps sending segments ahead of the evaluation would grow the list without end, and the
    // audio thread walks it every block: past MaxPassedSegments, the oldest of the segments that were
    // there before and that the latest evaluation passed (ahead of the one in force, ended by then) go.
    // New segments from before that time mean the host went back: nothing goes until the next evaluation.
    if (earliest < latestEvaluated)
        latestEvaluated = kMinTime;
    if (latestEvaluated != kMinTime) {
        const int32_t current = FindSegmentLocked(latestEvaluated);
        int32_t ended = 0;
        while (ended < current && segments[static_cast<size_t>(ended)].rtEnd <= latestEvaluated)
            ++ended;
        if (ended > MaxPassedSegments)
            segments.erase(segments.begin(), segments.begin() + (ended - MaxPassedSegments));
    }
    const int32_t present = static_cast<int32_t>(segments.size());
    const float low = std::min(paramInfo.mpdMinValue, paramInfo.mpdMaxValue);
    const float high = std::max(paramInfo.mpdMinValue, paramInfo.mpdMaxValue);
    for (DWORD k = 0; k < count; ++k) {
        MP_ENVELOPE_SEGMENT segment = added[k];
        if (low < high) { // an envelope without a record has no range to keep
            segment.valStart = std::clamp(segment.valStart, low, high);
            segment.valEnd = std::clamp(segment.valEnd, low, high);
        }
        segments.push_back(segment);
    }
    // Segments the evaluation has already passed give way to the new ones. The search runs over the
    // new ones appended unsorted and may land on one of them: those never go.
    const int32_t passed = std::min(FindSegmentLocked(earliest), present);
    if (passed >= 1 && earliest < lastEvaluated)
        segments.erase(segments.begin(), segments.begin() + passed);
    // Segments sent in time order leave the list sorted: the sort then has nothing to move.
    const auto byStart = [](const MP_ENVELOPE_SEGMENT& a, const MP_ENVELOPE_SEGMENT& b) {
        return a.rtStart < b.rtStart;
    };
    if (!std::is_sorted(segments.begin(), segments.end(), byStart))
        std::stable_sort(segments.begin(), segments.end(), byStart);
    segments.erase(std::unique(segments.begin(), segments.end(), SameSegment), segments.end());
    anySegments.store(!segments.empty(), std::memory_order_release);
    return S_OK;
}

HRESULT CParamEnvelope::Flush(REFERENCE_TIME start, REFERENCE_TIME end, double f)
{
    std::lock_guard guard(lock);
    const REFERENCE_TIME from = (start == kMaxTime || start == kMinTime) ? start : Quantize(start, f);
    const REFERENCE_TIME to = (end == kMaxTime || end == kMinTime) ? end : Quantize(end, f);
    std::erase_if(segments, [&](const MP_ENVELOPE_SEGMENT& s) { return s.rtStart < to && s.rtEnd > from; });
    anySegments.store(!segments.empty(), std::memory_order_release);
    lastEvaluated = 0;
    latestEvaluated = kMinTime;
    // With nothing left to follow, the parameter keeps its present value.
    if (segments.empty() && !IsJumping()) {
        heldValue.store(GetEnvelopeValue(), std::memory_order_relaxed);
        setFlag.store(true, std::memory_order_relaxed);
    }
    return S_OK;
}

int32_t CParamEnvelope::FindSegment(REFERENCE_TIME t) const
{
    std::lock_guard guard(lock);
    return FindSegmentLocked(t);
}

int32_t CParamEnvelope::FindSegmentLocked(REFERENCE_TIME t) const noexcept
{
    const int32_t count = static_cast<int32_t>(segments.size());
    if (count == 0)
        return -1;
    if (t >= segments[count - 1].rtEnd)
        return count - 1;
    int32_t lo = 0;
    int32_t hi = count;
    int32_t mid = count / 2;
    for (;;) {
        if (segments[mid].rtStart == t)
            return mid;
        if (t > segments[mid].rtStart)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
        if (mid == lo)
            break;
    }
    while (mid >= 0 && segments[mid].rtStart > t)
        --mid;
    return mid;
}

HRESULT CParamEnvelope::UpdateAt(REFERENCE_TIME t, double sampleRate) noexcept
{
    // The audio thread never waits for the host: while the host edits the segments the block holds
    // the value last evaluated, without slope, and the next block evaluates the edited envelope.
    std::unique_lock guard(lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        slope.store(0.0, std::memory_order_relaxed);
        curvature.store(0.0, std::memory_order_relaxed);
        return S_OK;
    }
    if (segments.empty())
        return S_OK;
    const int32_t index = FindSegmentLocked(t);
    curve.store(true, std::memory_order_relaxed);
    double value = GetEnvelopeValue();
    double dv = 0.0;
    double d2v = 0.0;
    if (index >= 0) {
        const MP_ENVELOPE_SEGMENT& s = segments[index];
        if (s.rtStart <= t && t <= s.rtEnd) {
            setFlag.store(false, std::memory_order_relaxed);
            // In doubles: the difference of two times may not fit in 64 bits.
            const double d = (static_cast<double>(s.rtEnd) - static_cast<double>(s.rtStart)) * 1e-7;
            const double a = s.valStart;
            const double b = s.valEnd;
            const double delta = b - a;
            if (d == 0.0) {
                value = a;
            } else {
                const double x = std::min((static_cast<double>(t) - static_cast<double>(s.rtStart)) * 1e-7 / d, 1.0);
                const double n = d * sampleRate;
                // Without a length in samples there is no per-sample step to give; at its end the segment
                // is over, and a step would carry the value past it across the rest of the block that follows.
                const bool perSample = n > 0.0 && std::isfinite(n) && t < s.rtEnd;
                switch (s.iCurve) {
                case MP_CURVE_JUMP:
                    value = a;
                    break;
                case MP_CURVE_LINEAR:
                    value = a + x * delta;
                    if (perSample)
                        dv = delta / n;
                    break;
                case MP_CURVE_SQUARE:
                case MP_CURVE_INVSQUARE: {
                    const bool inverse = s.iCurve == MP_CURVE_INVSQUARE;
                    const double u = inverse ? x - 1.0 : x;
                    const double base = inverse ? b : a;
                    const double span = inverse ? -delta : delta;
                    value = span * u * u + base;
                    if (perSample) {
                        dv = (2.0 * u + 1.0 / n) * span / n;
                        d2v = 2.0 * span / (n * n);
                    }
                    break;
                }
                default:
                    value = a + delta * (std::sin((x - 0.5) * std::numbers::pi) + 1.0) / 2.0;
                    curve.store(false, std::memory_order_relaxed);
                    break;
                }
            }
        } else {
            value = s.valEnd;
        }
    }
    envelopeValue.store(static_cast<MP_DATA>(value), std::memory_order_relaxed);
    slope.store(dv, std::memory_order_relaxed);
    curvature.store(d2v, std::memory_order_relaxed);
    lastEvaluated = std::max(lastEvaluated, t);
    latestEvaluated = t;
    return S_OK;
}

int32_t CParamEnvelope::GetSegmentCount() const
{
    std::lock_guard guard(lock);
    return static_cast<int32_t>(segments.size());
}

std::vector<MP_ENVELOPE_SEGMENT> CParamEnvelope::GetSegments() const
{
    std::lock_guard guard(lock);
    return segments;
}

} // namespace PellitExt::DXPlugin
