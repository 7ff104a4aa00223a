#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/Pellit/Audio/VSTHost/VSTTexts.h"
#include "Common/Pellit/System/RealtimeEventProvider.h"
#include "Platform/VST/VSTInterface.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Pellit::Audio::VSTHost {

// One parameter of a hosted VST 2 effect as a live model value: the plug-in's own normalised value,
// observed through the host callback so that host edits and plug-in reports reach listeners alike.
// Caller's thread (GUI or state loader); plug-in reports arrive on any thread, the audio thread included,
// so the three events are real-time providers: their listeners must not block, allocate or wait.
class CVSTHostParamAdapter : public virtual Plugin::IProcessorParam
{
public:
    // The parameter's description: real, 0 to 1, unit = the plug-in's label.
    class CVSTParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                 public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner) : owner(owner) {}

        const char* GetName() const override { return name.c_str(); }
        const char* GetComment() const override { return ""; }
        Core::IEventProvider& GetEventProvider() const override { return provider; }
        int32_t GetType() const override { return DataModel::Objects::ParamTypeReal; }
        const char* GetUnit() const override { return label.c_str(); }
        DataModel::Objects::IParamValueToText* GetValueToText() const override
        {
            return const_cast<CVSTParamInfoAdapter*>(this);
        }
        DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override
        {
            return const_cast<DataModel::Objects::CLinearPositionMapper*>(&mapper);
        }
        double GetMin() const override { return 0.0; }
        double GetDefault() const override { return 0.0; }
        double GetMax() const override { return 1.0; }

        // The plug-in's display text for its current value, else the number with two decimals.
        void ValueToText(double value, char** text) const override;
        bool TextToValue(const char* text, double* value) const override;
        DataModel::Objects::IParamValueToText* Clone() const override;

        Core::CCharString label;
        Core::CCharString name;

    private:
        const CVSTHostParamAdapter& owner;
        mutable Core::CEventProvider provider;
        DataModel::Objects::CLinearPositionMapper mapper{DataModel::Objects::ParamTypeReal, 0.0, 1.0};
    };

    // Host or GUI thread: reads the name and label through texts, which outlives the adapter (null: the
    // adapter's own).
    CVSTHostParamAdapter(int32_t index, AEffect* effect, audioMasterCallback host, CPluginTexts* texts = nullptr);
    CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
    CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;

    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    double GetValue() const override;
    // Passes a value that differs as a float to the plug-in and reports it through the host callback.
    void SetValue(double value) override;
    Core::IEventProvider& GetCaptureEventProvider() override { return captured; }
    Core::IEventProvider& GetReleaseEventProvider() override { return released; }
    bool IsCaptured() const override { return editing.load(); }
    void Capture() override;
    void Release() override;
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return info; }
    const DataModel::Objects::IConstParamInfo& GetInfo() override { return info; }

    // Host callback (any thread, the audio thread included): the plug-in's automation and gesture reports.
    void NotifyAutomated() { valueChanged.Notify(); }
    void NotifyBeginEdit();
    void NotifyEndEdit();
    // No test, no report: the processor's direct path.
    void SetParameterDirect(double value) noexcept;

    int32_t GetIndex() const noexcept { return index; }
    AEffect* GetEffect() const noexcept { return effect; }

private:
    int32_t index;
    AEffect* effect;
    System::CRealtimeEventProvider valueChanged;
    System::CRealtimeEventProvider captured;
    System::CRealtimeEventProvider released;
    std::atomic<bool> editing{false};
    audioMasterCallback host;
    CPluginTexts ownTexts;
    CPluginTexts& texts;
    CVSTParamInfoAdapter info;
};

// Every parameter of an effect, in index order; names and labels are read once at construction.
class CVSTHostParamsAdapter : public virtual Plugin::IProcessorParams
{
public:
    // A plug-in announcing more parameters is refused: each one costs at every load and save of its slot.
    static constexpr int32_t MaxParams = 16384;

    // Host or GUI thread. Reads every name and label through texts, which outlives the adapter.
    CVSTHostParamsAdapter(AEffect* effect, audioMasterCallback host, CPluginTexts& texts);

    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const Plugin::IProcessorParam* GetItem(int32_t i) const override;
    Plugin::IProcessorParam* GetItem(int32_t i) override;
    CVSTHostParamAdapter* GetAdapter(int32_t i) noexcept;

private:
    std::vector<std::unique_ptr<CVSTHostParamAdapter>> items;
};

} // namespace Pellit::Audio::VSTHost
