#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/VST3Host/VST3HostObject.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/Pellit/System/RealtimeEventProvider.h"
#include "Platform/VST3/VST3Interface.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Pellit::Audio::VST3Host {

class CVST3HostParamsAdapter;

// One controller parameter as a live model value in plain units (the controller's conversion of its
// normalized value). GUI thread, and the controller's own edits through the component handler, which a
// plug-in may call on any thread, its audio thread included: the three events are real-time providers,
// whose listeners must not block, allocate or wait.
class CVST3HostParamAdapter : public virtual Plugin::IProcessorParam
{
public:
    class CVST3PositionMapper : public virtual DataModel::Objects::IParamPositionMapper
    {
    public:
        explicit CVST3PositionMapper(const CVST3HostParamAdapter& owner) : owner(owner) {}
        double ValueToPosition(double value) const override;
        double PositionToValue(double position) const override;
        IParamPositionMapper* Clone() const override { return new CVST3PositionMapper(owner); }

    private:
        const CVST3HostParamAdapter& owner;
    };

    class CVST3ParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                  public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVST3ParamInfoAdapter(const CVST3HostParamAdapter& owner) : owner(owner), mapper(owner) {}
        const char* GetName() const override { return name.c_str(); }
        const char* GetComment() const override { return name.c_str(); }
        Core::IEventProvider& GetEventProvider() const override { return provider; }
        // stepCount 1 is boolean, 2 or more integer, else real.
        int32_t GetType() const override;
        const char* GetUnit() const override { return unit.c_str(); }
        DataModel::Objects::IParamValueToText* GetValueToText() const override
        {
            return const_cast<CVST3ParamInfoAdapter*>(this);
        }
        DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override
        {
            return const_cast<CVST3PositionMapper*>(&mapper);
        }
        double GetMin() const override;
        double GetDefault() const override;
        double GetMax() const override;
        // The controller's text for the value, else the framework's number text for the type.
        void ValueToText(double value, char** text) const override;
        // The controller's reading of the text, as a plain value.
        bool TextToValue(const char* text, double* value) const override;
        DataModel::Objects::IParamValueToText* Clone() const override;

        Core::CCharString name;
        Core::CCharString unit;

    private:
        const CVST3HostParamAdapter& owner;
        mutable Core::CEventProvider provider;
        CVST3PositionMapper mapper;
    };

    CVST3HostParamAdapter(Steinberg::Vst::IEditController* controller, int32_t index, std::atomic<double>* pendingSlot);
    CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
    CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;

    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    double GetValue() const override;
    // Sends a changed value to the controller and the processor's pending slot, then reports it.
    void SetValue(double value) override;
    Core::IEventProvider& GetCaptureEventProvider() override { return editBegun; }
    Core::IEventProvider& GetReleaseEventProvider() override { return editEnded; }
    bool IsCaptured() const override { return editing.load(); }
    void Capture() override { BeginEdit(); }
    void Release() override { EndEdit(); }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return info; }
    const DataModel::Objects::IConstParamInfo& GetInfo() override { return info; }

    // GUI thread: as SetValue without the comparison and without the event.
    void SetValueSilently(double value);
    void BeginEdit();
    void EndEdit();
    // Fires the value-changed event unless the host is itself inside setParamNormalized.
    void NotifyValueChanged();
    bool EnterNotification() noexcept { return depth.fetch_add(1) == 0; }
    void LeaveNotification() noexcept { depth.fetch_sub(1); }
    void Detach() noexcept
    {
        controller = nullptr;
        pending = nullptr;
    }

    Steinberg::Vst::IEditController* GetController() const noexcept { return controller; }
    Steinberg::Vst::ParamID GetId() const noexcept { return parameterInfo.id; }
    // The controller's index of the parameter.
    int32_t GetIndex() const noexcept { return index; }
    const Steinberg::Vst::ParameterInfo& GetParameterInfo() const noexcept { return parameterInfo; }

private:
    Steinberg::Vst::IEditController* controller;
    int32_t index;
    Steinberg::Vst::ParameterInfo parameterInfo{};
    System::CRealtimeEventProvider valueChanged;
    System::CRealtimeEventProvider editBegun;
    System::CRealtimeEventProvider editEnded;
    std::atomic<bool> editing{false};
    std::atomic<int32_t> depth{0};
    CVST3ParamInfoAdapter info;
    std::atomic<double>* pending;
};

// The parameters of one controller: the exposed ones (indices up to the last automatable one) as model
// values, and the pending normalized value of every parameter, written on the GUI thread and read by
// the audio thread and the idle timer.
class CVST3HostParamsAdapter : public virtual Plugin::IProcessorParams
{
public:
    // The parameters past this index of a controller announcing more are not hosted.
    static constexpr int32_t MaxParams = 65536;

    // Host or GUI thread; a null controller gives an empty collection.
    explicit CVST3HostParamsAdapter(Steinberg::Vst::IEditController* controller);
    CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
    CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;
    ~CVST3HostParamsAdapter() override { DetachAll(); }

    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const Plugin::IProcessorParam* GetItem(int32_t i) const override { return GetAdapter(i); }
    Plugin::IProcessorParam* GetItem(int32_t i) override { return GetAdapter(i); }
    CVST3HostParamAdapter* GetAdapter(int32_t i) const noexcept
    {
        return i >= 0 && i < GetCount() ? items[static_cast<size_t>(i)].get() : nullptr;
    }

    // Any thread.
    int32_t GetParamCount() const noexcept { return static_cast<int32_t>(ids.size()); }
    Steinberg::Vst::ParamID GetParamId(int32_t index) const noexcept
    {
        return index >= 0 && index < GetParamCount() ? ids[static_cast<size_t>(index)] : Steinberg::Vst::kNoParamId;
    }
    // Audio thread or idle timer: the value last set from either side.
    double GetPendingValue(int32_t index) const noexcept
    {
        return pendingValues[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    }
    // GUI thread.
    int32_t FindParam(Steinberg::Vst::ParamID id) const;
    int32_t FindExposedParam(Steinberg::Vst::ParamID id) const;
    // Any thread the plug-in reports on, the audio thread included: an edit the plug-in reports.
    void OnPerformEdit(Steinberg::Vst::ParamID id, double value);
    // Host or GUI thread, before the controller is terminated.
    void DetachAll();

private:
    Steinberg::Vst::IEditController* controller;
    std::unique_ptr<std::atomic<double>[]> pendingValues;
    std::vector<Steinberg::Vst::ParamID> ids;
    std::map<Steinberg::Vst::ParamID, int32_t> exposedMap;
    std::map<Steinberg::Vst::ParamID, int32_t> allMap;
    std::vector<std::unique_ptr<CVST3HostParamAdapter>> items;
};

// The host's component handler: edits on the plug-in's own editor reach the pending values and the
// parameters' events. Any thread the plug-in calls it on, the audio thread included: it finds the
// parameter without allocating or locking.
class CVST3ComponentHandler final : public VST3FUnknown,
                                    public Steinberg::Vst::IComponentHandler,
                                    public Steinberg::Vst::IComponentHandler2,
                                    public Steinberg::Vst::IUnitHandler
{
public:
    explicit CVST3ComponentHandler(CVST3HostParamsAdapter& params) : params(&params) {}

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return AddReference(); }
    Steinberg::uint32 release() override { return ReleaseReference(); }

    Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    Steinberg::tresult setDirty(Steinberg::TBool) override { return Steinberg::kResultOk; }
    Steinberg::tresult requestOpenEditor(Steinberg::FIDString) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult startGroupEdit() override { return Steinberg::kResultOk; }
    Steinberg::tresult finishGroupEdit() override { return Steinberg::kResultOk; }
    Steinberg::tresult notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    // Host or GUI thread: later calls do nothing.
    void Detach() noexcept { params = nullptr; }

private:
    CVST3HostParamsAdapter* params;
};

} // namespace Pellit::Audio::VST3Host
