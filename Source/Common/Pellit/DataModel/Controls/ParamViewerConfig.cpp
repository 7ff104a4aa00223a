/*
 * Converts parameter values to widget positions and back, and keeps the settings that shape the
 * conversion. A value runs through the scale curve, the inverse response, reverse, snapping to the
 * position grid and the zoom window; a position takes those stages in the opposite order and ends
 * with rounding for the parameter's type. Reciprocals and the zoom shift are computed when the
 * range, zoom or offset changes, so the mapping loops depend on them being refreshed together.
 * Descriptor changes arrive through infoListener, which runs Update.
 */
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::DataModel::Controls {

namespace {

// trunc(x + 0.5) kept in double: the same as a cast through int32 inside its range, and defined beyond
// it. Adding 0.0 turns -0 into 0.
double RoundHalfUp(double x) noexcept { return std::trunc(x + 0.5) + 0.0; }

} // namespace

// The member info has to point at the descriptor before the body runs, because SetParamInfo first
// detaches the listener from whatever info refers to.
CParamViewerConfig::CParamViewerConfig(const Objects::IConstParamInfo& info) : info(&info)
{
    Math::GetResponseFunctions(Math::ResponseCurveLinear, response, inverseResponse);
    SetParamInfo(info);
}

// Uses the descriptor one last time, so it must still be alive here.
CParamViewerConfig::~CParamViewerConfig() { info->GetEventProvider().RemoveNotify(&infoListener); }

// The listener leaves the old descriptor before the pointer changes, otherwise the old one would
// go on calling Update. Update runs before the last event, so listeners to the param info event
// already read the new range; they get the configuration event first.
void CParamViewerConfig::SetParamInfo(const Objects::IConstParamInfo& newInfo)
{
    info->GetEventProvider().RemoveNotify(&infoListener);
    info = &newInfo;
    info->GetEventProvider().AddNotify(infoListener);
    Update();
    paramInfoEvents.Notify();
}

int32_t CParamViewerConfig::GetNaturalStepsCount() const
{
    switch (info->GetType()) {
    case 1:
        // Both ends count: a range of 0 to 127 has 128 steps.
        return Core::SaturateToInt32(info->GetMax() - info->GetMin() + 1.0);
    case 0:
    case 3:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::Update()
{
    const int32_t natural = GetNaturalStepsCount();
    // A count chosen for a continuous parameter survives the refresh: with natural -1 and a stored
    // count of 11, 11 stays. In the other cases the natural count replaces it.
    StorePositionsCount((positionsCount == -1 || natural != -1) ? natural : positionsCount);
    min = info->GetMin();
    max = info->GetMax();
    inverseSpan = 0.0;
    inverseLogRatio = 0.0;
    // An empty range leaves the factor at 0, so the linear mapping puts every finite value at
    // position 0 instead of dividing by zero.
    if (max - min != 0.0)
        inverseSpan = 1.0 / (max - min);
    // With min at 0 the ratio keeps its former value. The log branches of both mappings test min
    // for 0 before they would use it.
    if (min != 0.0) {
        ratio = max / min;
        if (ratio != 1.0)
            inverseLogRatio = 1.0 / std::log(ratio);
    }
    configurationEvents.Notify();
}

void CParamViewerConfig::StorePositionsCount(int32_t count)
{
    // For an integer range of 0 to 10 the natural count is 11: a request for 20 or for -1 becomes
    // 11, while 5 is kept. Type 2 skips this cap and may stay at -1.
    if (info->GetType() != 2) {
        const int32_t natural = GetNaturalStepsCount();
        if (count > natural || count < 0)
            count = natural;
    }
    if (count == 0)
        count = 1;
    else if (count < 0)
        count = -1;
    positionsCount = count;
}

void CParamViewerConfig::SetPositionsCount(int32_t count)
{
    // The comparison uses the stored count, not the requested one, so a request that is capped
    // back to the current count fires nothing.
    const int32_t old = positionsCount;
    StorePositionsCount(count);
    if (positionsCount != old)
        configurationEvents.Notify();
}

void CParamViewerConfig::ResetPositionsCount() { SetPositionsCount(GetNaturalStepsCount()); }

void CParamViewerConfig::SetReverse(bool newReverse)
{
    if (newReverse == reverse)
        return;
    reverse = newReverse;
    reverseEvents.Notify();
    configurationEvents.Notify();
}

void CParamViewerConfig::SetResponseFunctions(const Math::IFunction* function, const Math::IFunction* inverse)
{
    // A missing function would be called on every mapping: keep linear there.
    const Math::IFunction* identity = nullptr;
    const Math::IFunction* identityInverse = nullptr;
    Math::GetResponseFunctions(Math::ResponseCurveLinear, identity, identityInverse);
    response = function ? function : identity;
    inverseResponse = inverse ? inverse : identityInverse;
    configurationEvents.Notify();
}

void CParamViewerConfig::SetResponseCurve(int32_t code)
{
    Math::GetResponseFunctions(code, response, inverseResponse);
    configurationEvents.Notify();
}

void CParamViewerConfig::SetLogScale(bool newLogScale)
{
    if (newLogScale == logScale)
        return;
    logScale = newLogScale;
    configurationEvents.Notify();
}

void CParamViewerConfig::SetUseParameterCurve(bool use)
{
    if (use == useParameterCurve)
        return;
    useParameterCurve = use;
    configurationEvents.Notify();
}

void CParamViewerConfig::SetZoom(double newZoom)
{
    if (newZoom == zoom || !std::isfinite(newZoom))
        return;
    // The shift and the reciprocal must follow every change of zoom. With zoom 4 and offset 0.5
    // the shift is 1.5, so the window shows the range from 1.5 / 4 = 0.375 to 2.5 / 4 = 0.625.
    zoom = newZoom < 1.0 ? 1.0 : newZoom;
    inverseZoom = 1.0 / zoom;
    zoomShift = (zoom - 1.0) * offset;
    zoomEvents.Notify();
    configurationEvents.Notify();
}

void CParamViewerConfig::SetOffset(double newOffset)
{
    if (newOffset == offset || !std::isfinite(newOffset))
        return;
    offset = newOffset;
    zoomShift = (zoom - 1.0) * offset;
    offsetEvents.Notify();
    configurationEvents.Notify();
}

void CParamViewerConfig::EnablePositionsZoom(bool enable)
{
    if (enable == positionsZoomEnabled)
        return;
    positionsZoomEnabled = enable;
    configurationEvents.Notify();
}

void CParamViewerConfig::SetPositionsZoomBaseFactor(int32_t factor)
{
    const double value = factor;
    if (value == positionsZoomBaseFactor)
        return;
    positionsZoomBaseFactor = value;
    configurationEvents.Notify();
}

void CParamViewerConfig::SetMaxPositionsZoom(int32_t maxZoom)
{
    const double value = maxZoom;
    if (value == maxPositionsZoom)
        return;
    maxPositionsZoom = value;
    configurationEvents.Notify();
}

double CParamViewerConfig::GetPositionsZoomFactor() const
{
    if (!positionsZoomEnabled || zoom < 1.0)
        return 1.0;
    const double base = positionsZoomBaseFactor;
    // With a base above 1 the factor moves in whole powers of it: base 2 and zoom 5 give 2 to the
    // power floor(2.32), which is 4. Otherwise it is the whole part of the zoom, here 5.
    double factor = base > 1.0 ? std::pow(base, std::floor(std::log(zoom) / std::log(base))) : std::floor(zoom);
    if (maxPositionsZoom != -1.0)
        factor = std::min(factor, maxPositionsZoom);
    // A limit below 1 cannot shrink the grid, because the factor is held at 1 or more.
    return std::max(factor, 1.0);
}

int32_t CParamViewerConfig::GetZoomedPositionsCount() const
{
    // The zoom multiplies the intervals, not the positions, so both ends stay on the grid: 11
    // positions at factor 4 give 10 * 4 + 1 = 41. A continuous count of -1 passes through.
    const int32_t count = positionsCount;
    if (count < 1)
        return count;
    // A skin's zoom can make the product exceed the int32 range.
    const double zoomed = static_cast<double>(count - 1) * std::trunc(GetPositionsZoomFactor()) + 1.0;
    return Core::SaturateToInt32(zoomed);
}

double CParamViewerConfig::GetVisiblePositionsCount() const
{
    const int32_t count = positionsCount;
    if (count < 1)
        return count;
    // Counts the grid intervals that fit in one window: 11 positions, factor 4 and zoom 5 give 4 *
    // 10 / 5 + 1 = 9.
    return GetPositionsZoomFactor() * static_cast<double>(count - 1) * inverseZoom + 1.0;
}

double CParamViewerConfig::ValueToPosition(double value) const
{
    // Log scale wins over the parameter's own curve. For a range of 1 to 100 the value 10 lands at
    // log(10) / log(100) = 0.5, and PositionToValue turns 0.5 back into 10.
    if (logScale)
        return min == 0.0 ? 0.0 : std::log(value / min) * inverseLogRatio;
    if (useParameterCurve)
        return info->GetPositionMapper()->ValueToPosition(value);
    return (value - min) * inverseSpan;
}

double CParamViewerConfig::PositionToValue(double position) const
{
    if (logScale)
        return min == 0.0 ? min : std::pow(ratio, position) * min;
    if (useParameterCurve)
        return info->GetPositionMapper()->PositionToValue(position);
    return min + (max - min) * position;
}

double CParamViewerConfig::GetPositionFromValue(double value, bool clamp) const
{
    double q;
    GetPositionsFromValues(&value, &q, 1, clamp);
    return q;
}

void CParamViewerConfig::GetPositionsFromValues(const double* values, double* positions, size_t n, bool clamp) const
{
    for (size_t k = 0; k < n; ++k)
        positions[k] = ValueToPosition(values[k]);
    // Input and output are the same buffer, so the curve positions are replaced in place.
    inverseResponse->EvaluateSweep(positions, positions, n);
    const int32_t count = positionsCount != -1 ? GetZoomedPositionsCount() : 0;
    for (size_t k = 0; k < n; ++k) {
        double q = positions[k];
        if (reverse)
            q = 1.0 - q;
        if (positionsCount != -1) {
            // Snapping comes before the zoom, on the grid of the whole range: with 5 positions,
            // 0.4 becomes 1.6, rounds to 2 and gives 0.5. A single position yields 0 and skips the
            // division by zero.
            q = RoundHalfUp(static_cast<double>(count - 1) * q);
            if (count > 1)
                q = q / static_cast<double>(count - 1);
        }
        q = q * zoom - zoomShift;
        if (clamp)
            q = std::max(std::min(q, 1.0), 0.0);
        positions[k] = q;
    }
}

double CParamViewerConfig::GetValueFromPosition(double position) const
{
    double v;
    GetValuesFromPositions(&position, &v, 1);
    return v;
}

void CParamViewerConfig::GetValuesFromPositions(const double* positions, double* values, size_t n) const
{
    const int32_t count = GetZoomedPositionsCount();
    const SSweepKey key = SweepKey();
    const int32_t type = info->GetType();
    for (size_t k = 0; k < n; ++k) {
        // Undoes the zoom window first: at zoom 4 and offset 0.5, position 0 becomes (0 + 1.5) / 4
        // = 0.375. The snapping below then uses the same grid as GetPositionsFromValues.
        double p = (positions[k] + zoomShift) * inverseZoom;
        if (count > 1)
            p = RoundHalfUp(static_cast<double>(count - 1) * p) / static_cast<double>(count - 1);
        else if (count == 1)
            p = 0.0;
        const double x = reverse ? 1.0 - p : p;
        values[k] = QuantizedValue(ResponseValue(x, key), type);
    }
}

double CParamViewerConfig::QuantizedValue(double v, int32_t type) const
{
    switch (type) {
    case 0:
    case 3:
        // Exactly halfway gives min: in a range of 0 to 1, 0.5 yields 0.
        return v - min > (max - min) * 0.5 ? max : min;
    case 2:
        return v;
    default:
        // Half away from zero, kept in double so that values beyond int32 stay defined.
        return (v > 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)) + 0.0;
    }
}

CParamViewerConfig::SSweepKey CParamViewerConfig::SweepKey() const
{
    // Holds the inputs that PositionToValue and the response read. Reverse, zoom and the count are
    // absent because they only alter x, which each entry stores. A new setting used by
    // PositionToValue must be added here, or stale values would be returned.
    return SSweepKey{response,
                     info,
                     useParameterCurve ? static_cast<const void*>(info->GetPositionMapper()) : nullptr,
                     min,
                     max,
                     ratio,
                     logScale,
                     useParameterCurve};
}

double CParamViewerConfig::ResponseValue(double x, const SSweepKey& key) const
{
    // A sweep longer than this (a knob dragged far) is not worth keeping.
    constexpr size_t maxSweep = 4096;
    if (!(key == sweepKey)) {
        sweepKey = key;
        sweep.clear();
        sweepCursor = 0;
    }
    // Compared bit for bit: a cached result is the one the same input computes.
    const auto same = [x](const SSweepEntry& e) { return std::memcmp(&e.x, &x, sizeof x) == 0; };
    // The cursor expects the next request to repeat the next stored entry; a match with the first
    // entry starts the sweep again.
    if (sweepCursor < sweep.size() && same(sweep[sweepCursor]))
        return sweep[sweepCursor++].value;
    if (!sweep.empty() && same(sweep[0])) {
        sweepCursor = 1;
        return sweep[0].value;
    }
    const double v = PositionToValue(response->Evaluate(x));
    if (sweepCursor < maxSweep) {
        // Drops the tail of the older sweep before appending: with A, B, C stored, asking A and
        // then X leaves A, X. The cursor never exceeds the size, so this only shrinks. Once the
        // cursor reaches the limit, results are computed without being stored.
        sweep.resize(sweepCursor);
        sweep.push_back({x, v});
        ++sweepCursor;
    }
    return v;
}

double CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    return GetPositionFromValue(info->GetDefault(), clamp);
}

double CParamViewerConfig::GetStartPosition(bool clamp) const
{
    // In reverse the maximum sits at the start. Unclamped, the result can lie outside the window:
    // with a linear response, zoom 4 and offset 0.5 it is -1.5, and GetEndPosition gives 2.5.
    return GetPositionFromValue(reverse ? info->GetMax() : info->GetMin(), clamp);
}

double CParamViewerConfig::GetEndPosition(bool clamp) const
{
    return GetPositionFromValue(reverse ? info->GetMin() : info->GetMax(), clamp);
}

} // namespace Pellit::DataModel::Controls
