#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "Platform/DirectShow/MediaParams.h"

namespace PellitExt::DXPlugin {

// The automation of one media parameter: the host's envelope segments (reference times, normalised
// values) and the value, slope and curvature at the last evaluated time. A directly set value is held
// until the envelope enters a segment.
class CParamEnvelope
{
public:
    CParamEnvelope() = default;
    CParamEnvelope(const CParamEnvelope&) = delete;
    CParamEnvelope& operator=(const CParamEnvelope&) = delete;

    void SetParamInfo(const MP_PARAMINFO& info);
    const MP_PARAMINFO& GetParamInfo() const noexcept { return paramInfo; }

    // Any thread.
    HRESULT GetCurrentValue(MP_DATA* value) const noexcept;
    // Host or GUI thread.
    HRESULT SetValue(MP_DATA value) noexcept;

    // Segments the evaluation has passed that AddSegments keeps: a seek back without a flush or new
    // segments replays at most that many.
    static constexpr int32_t MaxPassedSegments = 256;

    // Host thread; samplesPerUnit = sample rate x 1e-7.
    HRESULT AddSegments(DWORD count, const MP_ENVELOPE_SEGMENT* segments, double samplesPerUnit);
    HRESULT Flush(REFERENCE_TIME start, REFERENCE_TIME end, double samplesPerUnit);

    // Index of the segment in force at time t, or -1 before every segment.
    int32_t FindSegment(REFERENCE_TIME t) const;

    // Audio thread: evaluates the envelope at t. Never allocates and never waits: while another
    // thread holds the segments it keeps the value and drops the slope for the block.
    HRESULT UpdateAt(REFERENCE_TIME t, double sampleRate) noexcept;

    // What the processor reads after UpdateAt.
    MP_DATA GetEnvelopeValue() const noexcept { return envelopeValue.load(std::memory_order_relaxed); }
    double GetSlope() const noexcept { return slope.load(std::memory_order_relaxed); }
    double GetCurvature() const noexcept { return curvature.load(std::memory_order_relaxed); }
    bool HasCurve() const noexcept { return curve.load(std::memory_order_relaxed); }
    bool IsSet() const noexcept { return setFlag.load(std::memory_order_relaxed); }
    bool IsCaptured() const noexcept { return captureFlag.load(std::memory_order_relaxed); }
    bool IsJumping() const noexcept { return IsSet() || IsCaptured(); }
    MP_DATA GetHeldValue() const noexcept { return heldValue.load(std::memory_order_relaxed); }
    void SetCaptured(bool captured) noexcept { captureFlag.store(captured, std::memory_order_relaxed); }

    int32_t GetSegmentCount() const;
    std::vector<MP_ENVELOPE_SEGMENT> GetSegments() const;
    // Any thread: whether the envelope holds segments, without the lock. One that holds none has nothing to
    // visit or evaluate, so the audio thread passes it by.
    bool HasSegments() const noexcept { return anySegments.load(std::memory_order_acquire); }
    // Audio thread: visits the segments in stored order under the lock, without copying them, when
    // the lock is free; false, visiting nothing, while another thread edits them.
    template <class F>
    bool TryForEachSegment(F&& visit) const
    {
        std::unique_lock guard(lock, std::try_to_lock);
        if (!guard.owns_lock())
            return false;
        for (const MP_ENVELOPE_SEGMENT& s : segments)
            visit(s);
        return true;
    }

    // Time of the whole sample at or before t, in reference time.
    static REFERENCE_TIME Quantize(REFERENCE_TIME t, double samplesPerUnit) noexcept;

private:
    int32_t FindSegmentLocked(REFERENCE_TIME t) const noexcept;

    mutable std::recursive_mutex lock;
    MP_PARAMINFO paramInfo{};
    std::vector<MP_ENVELOPE_SEGMENT> segments;
    std::atomic<bool> anySegments{false}; // !segments.empty(), set under the lock whenever they change
    std::atomic<MP_DATA> envelopeValue{0.0f};
    std::atomic<double> slope{0.0};
    std::atomic<double> curvature{0.0};
    std::atomic<bool> curve{true};
    std::atomic<bool> setFlag{false};
    std::atomic<bool> captureFlag{false};
    std::atomic<MP_DATA> heldValue{0.0f};
    REFERENCE_TIME lastEvaluated = 0;
    // The time of the latest evaluation (lastEvaluated is the furthest one), or the smallest time when the
    // host went back or flushed since.
    REFERENCE_TIME latestEvaluated = std::numeric_limits<REFERENCE_TIME>::min();
};

} // namespace PellitExt::DXPlugin
