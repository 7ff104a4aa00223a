#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/System/RealtimeEventProvider.h"
#include "Common/PellitExt/DXPlugin/MediaParams.h"

namespace Pellit::Audio::Plugin {
class IMIDICCSetting;
}

namespace PellitExt::DXPlugin {

using Pellit::DataModel::Objects::ICaptureParam;
using Pellit::DataModel::Objects::IConstCaptureParam;
using Pellit::DataModel::Objects::IConstParamInfo;

// One parameter seen from two sides: toward the frame a live parameter holding the real value, toward
// the host media parameter number `index`, normalised 0..1 through the parameter's MIDI and automation
// setting. No lock of its own: host threads set it through the media parameters while the streaming
// thread reads it and sets it from envelopes, so the value is atomic.
class CDXParamAdapter final : public virtual ICaptureParam
{
public:
    CDXParamAdapter() = default;
    CDXParamAdapter(const CDXParamAdapter&) = delete;
    CDXParamAdapter& operator=(const CDXParamAdapter&) = delete;

    // Borrowed setting (may be null: then the description's own mapping applies).
    void Setup(uint32_t mediaIndex, const IConstParamInfo& info, const Pellit::Audio::Plugin::IMIDICCSetting* setting);
    void Bind(CMediaParams* params) noexcept { mediaParams = params; }
    uint32_t GetIndex() const noexcept { return index; }

    float ToNormalized(double value) const;
    double FromNormalized(double position) const;

    // Frame side.
    // Any thread.
    double GetValue() const override { return value.load(std::memory_order_relaxed); }
    void SetValue(double newValue) override;
    Pellit::Core::IEventProvider& GetValueChangedEventProvider() override
    {
        return realtime ? static_cast<Pellit::Core::IEventProvider&>(realtime->valueChanged) : notifiers.valueChanged;
    }
    Pellit::Core::IEventProvider& GetCaptureEventProvider() override
    {
        return realtime ? static_cast<Pellit::Core::IEventProvider&>(realtime->capture) : notifiers.capture;
    }
    Pellit::Core::IEventProvider& GetReleaseEventProvider() override
    {
        return realtime ? static_cast<Pellit::Core::IEventProvider&>(realtime->release) : notifiers.release;
    }
    bool IsCaptured() const override { return realtime ? realtime->captured.load() : notifiers.captured; }
    void Capture() override;
    void Release() override;
    const IConstParamInfo& GetInfo() const override { return description; }
    const IConstParamInfo& GetInfo() override { return description; }

    // Host side, from a host thread (SetParam) or the audio thread (envelopes): the media parameters
    // set it.
    void SetNormalized(float position);
    // The processor publishes an output value; the host's UI callback is not told.
    void PushValue(double newValue);

    // Before any listener is added: the events become lock-free lists, so that the threads that set the
    // value (host threads, the audio thread's envelopes and MIDI, the audio or message-loop thread that
    // publishes the outputs) walk them while the GUI thread adds and removes its timer proxies. Their
    // listeners must only raise flags.
    void UseRealtimeEvents();

private:
    struct CRealtimeNotifiers
    {
        Pellit::System::CRealtimeEventProvider valueChanged;
        Pellit::System::CRealtimeEventProvider capture;
        Pellit::System::CRealtimeEventProvider release;
        std::atomic<bool> captured{false};
    };

    void Report(float position);
    void NotifyValueChanged();

    uint32_t index = 0;
    CMediaParams* mediaParams = nullptr;
    Pellit::DataModel::Objects::CParamInfo description;
    const Pellit::Audio::Plugin::IMIDICCSetting* setting = nullptr;
    Pellit::DataModel::Objects::CCaptureNotifiers notifiers;
    std::unique_ptr<CRealtimeNotifiers> realtime;
    std::atomic<double> value{0.0};
};

// The adapters of one side ("Bypass" and the filter's inputs, or the filter's outputs), media parameter
// indices from `offset`, their events lock-free lists (UseRealtimeEvents). Built once; addresses stay
// stable.
class CDXParamsAdapterBase
{
public:
    using Settings = Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>;

    // settings may be null or shorter than the descriptions.
    CDXParamsAdapterBase(const Pellit::Containers::IConstVector<IConstParamInfo>& descriptions, Settings* settings,
                         uint32_t offset);
    void Bind(CMediaParams* params) noexcept;
    int32_t Count() const noexcept { return static_cast<int32_t>(adapters.size()); }
    CDXParamAdapter& At(int32_t i) noexcept { return *adapters[static_cast<size_t>(i)]; }
    const CDXParamAdapter& At(int32_t i) const noexcept { return *adapters[static_cast<size_t>(i)]; }

protected:
    std::vector<std::unique_ptr<CDXParamAdapter>> adapters;
};

class CDXParamsAdapter final : public CDXParamsAdapterBase, public virtual Pellit::Containers::IVector<ICaptureParam>
{
public:
    using CDXParamsAdapterBase::CDXParamsAdapterBase;
    int32_t GetCount() const override { return Count(); }
    const ICaptureParam* GetItem(int32_t i) const override { return &At(i); }
    ICaptureParam* GetItem(int32_t i) override { return &At(i); }
};

class CConstDXParamsAdapter final : public CDXParamsAdapterBase,
                                    public virtual Pellit::Containers::IConstVector<IConstCaptureParam>
{
public:
    using CDXParamsAdapterBase::CDXParamsAdapterBase;
    int32_t GetCount() const override { return Count(); }
    const IConstCaptureParam* GetItem(int32_t i) const override { return &At(i); }
};

// Routes the media parameters' normalised values to the two collections.
class CDXParamsRouter final : public IMediaParamsOwner
{
public:
    // Borrowed: both outlive the router.
    CDXParamsRouter(CDXParamsAdapter& inputs, CConstDXParamsAdapter& outputs) : inputs(inputs), outputs(outputs) {}
    uint32_t GetInputAdapterCount() const override { return static_cast<uint32_t>(inputs.Count()); }
    uint32_t GetOutputAdapterCount() const override { return static_cast<uint32_t>(outputs.Count()); }
    void SetInputNormalized(uint32_t i, float position) override
    {
        inputs.At(static_cast<int32_t>(i)).SetNormalized(position);
    }
    void SetOutputNormalized(uint32_t j, float position) override
    {
        outputs.At(static_cast<int32_t>(j)).SetNormalized(position);
    }

private:
    CDXParamsAdapter& inputs;
    CConstDXParamsAdapter& outputs;
};

// The media-parameter entry of a description: its name, type and the normalised position of its default.
CMediaParamDescription DescribeMediaParam(const CDXParamAdapter& adapter);

} // namespace PellitExt::DXPlugin
