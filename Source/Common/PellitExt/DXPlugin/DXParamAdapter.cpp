/*
 * Keeps a parameter's real value in step with its normalised position at the host. Edits from the
 * frame enter through SetValue, are stored, reported to the media parameters and announced to
 * listeners; host changes come back through SetNormalized, which stops the echo of such an edit.
 * PushValue publishes outputs on a quieter path. The collection class builds the adapters from the
 * descriptions, and Bind has to connect them before anything reaches the host.
 */
#include "Common/PellitExt/DXPlugin/DXParamAdapter.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"

namespace PellitExt::DXPlugin {

namespace {

// Without an automation setting, the description's own mapping over its whole range.
double OwnPosition(const IConstParamInfo& info, double value)
{
    // Stays 0 when the range is empty, which also avoids a division by zero.
    double p = 0.0;
    if (const auto* mapper = info.GetPositionMapper()) {
        p = mapper->ValueToPosition(value);
    } else if (const double range = info.GetMax() - info.GetMin(); range != 0.0) {
        p = (value - info.GetMin()) / range;
    }
    // NaN is tested separately because clamp would let it through.
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

// Inverse of OwnPosition for positions in 0..1; the position is not clamped here. Without a
// mapper, a range of -10 to 30 and position 0.25 give 0.
double OwnValue(const IConstParamInfo& info, double position)
{
    if (const auto* mapper = info.GetPositionMapper())
        return mapper->PositionToValue(position);
    return info.GetMin() + position * (info.GetMax() - info.GetMin());
}

} // namespace

// Starts at the description's default without telling listeners or the host.
void CDXParamAdapter::Setup(uint32_t mediaIndex, const IConstParamInfo& info,
                            const Pellit::Audio::Plugin::IMIDICCSetting* newSetting)
{
    index = mediaIndex;
    description.CopyFrom(info);
    setting = newSetting;
    value.store(description.GetDefault(), std::memory_order_relaxed);
}

float CDXParamAdapter::ToNormalized(double v) const
{
    const double p =
        setting ? Pellit::Audio::Plugin::ParamValueToPosition(description, *setting, v) : OwnPosition(description, v);
    return static_cast<float>(p);
}

double CDXParamAdapter::FromNormalized(double position) const
{
    return setting ? Pellit::Audio::Plugin::ParamPositionToValue(description, *setting, position)
                   : OwnValue(description, position);
}

void CDXParamAdapter::Report(float position)
{
    // The value is this adapter's own: the media parameters need not convert it back to compare.
    mediaParams->ReportOwnChange(index, position);
}

void CDXParamAdapter::SetValue(double newValue)
{
    // The exchange stores the new value and fetches the old one in one atomic step, so a
    // concurrent writer cannot slip in between the comparison and the store.
    const bool changed = newValue != value.exchange(newValue, std::memory_order_relaxed);
    // Reported even when unchanged, so the host records every edit.
    if (mediaParams)
        Report(ToNormalized(newValue));
    if (changed)
        NotifyValueChanged();
}

void CDXParamAdapter::PushValue(double newValue)
{
    // Same store as in SetValue, but the host gets the position through SetOwnParam instead of
    // Report.
    const bool changed = newValue != value.exchange(newValue, std::memory_order_relaxed);
    if (mediaParams)
        mediaParams->SetOwnParam(index, ToNormalized(newValue));
    if (changed)
        NotifyValueChanged();
}

// Positions are compared as floats. When they match, the stored double is kept, so an edit does
// not lose precision by coming back from the host in rounded form.
void CDXParamAdapter::SetNormalized(float position)
{
    // The end of a round trip that began with SetValue.
    if (ToNormalized(value.load(std::memory_order_relaxed)) == position)
        return;
    value.store(FromNormalized(position), std::memory_order_relaxed);
    NotifyValueChanged();
}

void CDXParamAdapter::UseRealtimeEvents()
{
    // A repeated call keeps the existing lists and so their listeners.
    if (!realtime)
        realtime = std::make_unique<CRealtimeNotifiers>();
}

void CDXParamAdapter::NotifyValueChanged()
{
    if (realtime)
        realtime->valueChanged.Notify();
    else
        notifiers.valueChanged.Notify();
}

void CDXParamAdapter::Capture()
{
    if (IsCaptured())
        return;
    if (mediaParams) {
        DWORD slot = index;
        static_cast<IMediaParamsUICallback*>(mediaParams)->ParamsBeginCapture(&slot, 1);
        // Sent inside the gesture just opened, so the host has the starting value before the first
        // movement.
        Report(ToNormalized(value.load(std::memory_order_relaxed)));
    }
    if (!realtime) {
        notifiers.Capture();
    } else if (!realtime->captured.exchange(true)) {
        realtime->capture.Notify();
    }
}

void CDXParamAdapter::Release()
{
    if (!IsCaptured())
        return;
    // Closes the host's gesture before the frame's listeners hear of the release.
    if (mediaParams) {
        DWORD slot = index;
        static_cast<IMediaParamsUICallback*>(mediaParams)->ParamsEndCapture(&slot, 1);
    }
    if (!realtime) {
        notifiers.Release();
    } else if (realtime->captured.exchange(false)) {
        // Reached only by the caller whose exchange turned the flag off, so one release is
        // announced once even if two threads get past the check above.
        realtime->release.Notify();
    }
}

CDXParamsAdapterBase::CDXParamsAdapterBase(const Pellit::Containers::IConstVector<IConstParamInfo>& descriptions,
                                           Settings* settings, uint32_t offset)
{
    const int32_t count = descriptions.GetCount();
    adapters.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        auto adapter = std::make_unique<CDXParamAdapter>();
        const Pellit::Audio::Plugin::IMIDICCSetting* setting =
            settings && i < settings->GetCount() ? settings->GetItem(i) : nullptr;
        // Indices continue from the offset: with offset 5, item 2 becomes media parameter 7.
        adapter->Setup(offset + static_cast<uint32_t>(i), *descriptions.GetItem(i), setting);
        adapter->UseRealtimeEvents();
        adapters.push_back(std::move(adapter));
    }
}

void CDXParamsAdapterBase::Bind(CMediaParams* params) noexcept
{
    for (auto& adapter : adapters)
        adapter->Bind(params);
}

CMediaParamDescription DescribeMediaParam(const CDXParamAdapter& adapter)
{
    const IConstParamInfo& info = adapter.GetInfo();
    CMediaParamDescription d;
    d.name = info.GetName() ? info.GetName() : "";
    d.type = info.GetType();
    // Goes through the same mapping as live values, so the adapter must have been set up first.
    d.neutral = adapter.ToNormalized(info.GetDefault());
    return d;
}

} // namespace PellitExt::DXPlugin
