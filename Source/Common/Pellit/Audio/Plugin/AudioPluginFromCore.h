#pragma once

#include <cstdint>
#include <memory>

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Audio::Plugin {

// A plug-in frame shown through the framework's own plug-in interfaces, so that it can be hosted like any
// other plug-in. It is the frame's host: its parameter mirrors are the frame's host parameters, and it
// drives blocks, MIDI and output refresh in the order the format adapters use.
class CAudioPluginFromCore : public virtual Serialization::ISerialize,
                             public virtual Serialization::IDeSerialize,
                             public virtual IAudioPlugin
{
public:
    class CAudioProcessor : public virtual IAudioProcessor
    {
    public:
        // Attaches to the frame (borrowed, must outlive the processor) and applies its default preset.
        explicit CAudioProcessor(CAudioPluginInternalsBase& frame);
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;
        ~CAudioProcessor() override;

        const DSP::IProcessInfo* GetIOConfigurations() const override;
        const DSP::IIOConfiguration* GetCurrentIOConfiguration() const override;
        int32_t GetTailLength() const override;
        int32_t GetLatency() const override;
        void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& settings) override;
        void RestartProcessing() override;
        void Process(const DSP::CProcessContext& context) noexcept override;
        void Reset() override;
        void Suspend() override;
        void SetBypass(bool bypass) override;
        bool IsBypassed() const override;
        const IProcessorParams* GetParams() const override { return &allView; }
        IProcessorParams* GetParams() override { return &allView; }
        void SetParamValue(int32_t index, double value) override;

        const DSP::CFilterInitSettings& GetStoredConfig() const noexcept { return processingConfig; }
        double GetStoredSampleRate() const noexcept { return sampleRate; }

    private:
        using CMirrors = Core::TNCDynamicVector<DataModel::Objects::CCaptureParam>;

        // Host parameters change only through the mirrors; the frame hears them itself.
        void OnInputChanged() {}
        // The frame publishes its output values.
        void OnOutputCommand();
        void RefreshOutputs(MIDI::IMIDITarget* midiOutput);
        void CopyOutputValues();
        bool IsBlockSilent(const DSP::CProcessContext& context) const noexcept;
        int32_t InputCount() const noexcept { return inputsView.GetCount(); }

        CAudioPluginInternalsBase* frame;
        CMirrors parameters;
        Containers::TVectorAdapter<DataModel::Objects::CCaptureParam, IHostInputParam, CMirrors> inputsView;
        Containers::TConstVectorAdapter<DataModel::Objects::CCaptureParam, IHostOutputParam, CMirrors> outputsView;
        Containers::TVectorAdapter<DataModel::Objects::CCaptureParam, IProcessorParam, CMirrors> allView;
        Core::TCommand<CAudioProcessor> inputListener{this, &CAudioProcessor::OnInputChanged};
        Core::TCommand<CAudioProcessor> outputCommand{this, &CAudioProcessor::OnOutputCommand};
        DSP::CFilterInitSettings processingConfig;
        double sampleRate = 0.0;
        // Filled by the MIDI input of one block; kept as a member so that a block allocates nothing.
        CMIDICCMessage midiRecord;
        // The outputs lock was busy at the last hand-over: try again after the next block.
        bool flushRetry = false;
    };

    // Without a frame, a shared frame is made from name and description; the frame is owned either way.
    CAudioPluginFromCore(const char* name, const CAudioPluginDescription& description,
                         CAudioPluginInternalsBase* frame = nullptr);
    CAudioPluginFromCore(const CAudioPluginFromCore&) = delete;
    CAudioPluginFromCore& operator=(const CAudioPluginFromCore&) = delete;
    ~CAudioPluginFromCore() override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return frame->GetProductInfo(); }
    IAudioProcessor* GetProcessor() override { return processor.get(); }
    IPluginEditor* GetEditor() override { return editor.get(); }
    IPresets* GetPresets() override { return &frame->GetFactoryPresets(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override { return frame->WriteState(stream); }
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return frame->ReadState(stream); }

    CAudioPluginInternalsBase& GetFrame() noexcept { return *frame; }

private:
    std::unique_ptr<CAudioPluginInternalsBase> frame;
    std::unique_ptr<CAudioProcessor> processor;
    std::unique_ptr<CPluginEditor> editor;
};

} // namespace Pellit::Audio::Plugin
