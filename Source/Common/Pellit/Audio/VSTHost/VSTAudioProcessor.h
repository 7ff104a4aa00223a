#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"
#include "Common/Pellit/Audio/DSP/TransportInfo.h"
#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Platform/VST/VSTInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pellit::Audio::VSTHost {

// One VST 2 effect as the framework's audio processor: framework streams become processReplacing's
// pointer arrays, framework MIDI a VstEvents block, the transport a VstTimeInfo record. Everything the
// audio thread touches is sized at construction and Init; Process allocates nothing.
class CVSTAudioProcessor : public virtual Plugin::IAudioProcessor
{
public:
    static constexpr int32_t MaxEvents = 2048;
    // The block size announced when the owner gives none; blocks are also cut to it then.
    static constexpr int32_t DefaultBlockSize = 1024;
    // A plug-in announcing more inputs or outputs than this is never called: its blocks pass dry.
    static constexpr int32_t MaxChannels = 256;

    // Host or GUI thread, after effOpen.
    CVSTAudioProcessor(AEffect* effect, audioMasterCallback host);
    CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
    CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;
    ~CVSTAudioProcessor() override;

    // Host thread or under the processing lock.
    const DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    const DSP::IIOConfiguration* GetCurrentIOConfiguration() const override { return &currentConfiguration; }
    int32_t GetTailLength() const override;
    // initialDelay within 0..DSP::HostedLatencyLimit.
    int32_t GetLatency() const override;
    // Any thread: initialDelay as the plug-in announces it, before the bound.
    int64_t GetAnnouncedLatency() const noexcept { return effect->initialDelay; }
    // Host thread, never during Process: stops, configures and restarts the plug-in.
    void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& settings) override;
    void RestartProcessing() override;
    // Audio thread. Before the first configuration the plug-in is not called and the block passes dry.
    void Process(const DSP::CProcessContext& context) noexcept override;
    // Host thread, outside streaming: a running plug-in is switched off and on again (its own reset),
    // and the bypass delay cleared.
    void Reset() override;
    // Host or GUI thread.
    void Suspend() override;
    void SetBypass(bool bypass) override;
    bool IsBypassed() const override { return bypassed; }
    const Plugin::IProcessorParams* GetParams() const override { return &params; }
    Plugin::IProcessorParams* GetParams() override { return &params; }
    void SetParamValue(int32_t index, double value) override;

    // Host callback, from any thread.
    VstTimeInfo* GetTimeInfo() noexcept
    {
        sendTimeInfo = true;
        return &timeInfo;
    }
    int32_t GetMaxBlockSize() const noexcept
    {
        const int32_t block = maxBlockSize.load(std::memory_order_relaxed);
        return block < 1 ? DefaultBlockSize : block;
    }
    double GetSampleRate() const noexcept { return sampleRate.load(std::memory_order_relaxed); }
    // MIDI from the plug-in: to the running block's target, else kept for the next block. 1 when
    // every event was taken.
    VstIntPtr ReceivePluginEvents(const VstEvents* events);
    CVSTHostParamsAdapter& GetParamsAdapter() noexcept { return params; }
    // Every text asked of the plug-in goes through these (any thread but the audio thread).
    CPluginTexts& GetTexts() noexcept { return texts; }
    bool IsRunning() const noexcept { return running; }
    // The speaker record of the last configuration, as sent (bytes).
    int32_t GetLastArrangementSize() const noexcept { return lastArrangementSize; }

private:
    void Allocate();
    void UpdateTimeInfo(DSP::ITransportInfo* transport) noexcept;
    void Stamp() noexcept;
    void PassDry(const DSP::CProcessContext& context) noexcept;
    void ProcessBypassed(const DSP::CProcessContext& context) noexcept;
    void SendMIDI(const DSP::CProcessContext& context) noexcept;
    void RunPlugin(const DSP::CProcessContext& context, int32_t offset, int32_t frames) noexcept;

    CPluginTexts texts;
    CVSTHostParamsAdapter params;
    AEffect* effect;
    DSP::CProcessInfo processInfo;
    DSP::CIOConfiguration currentConfiguration;
    // Atomic: the plug-in asks for them through the host callback on any thread of its own.
    std::atomic<double> sampleRate{44100.0};
    DSP::CLatencyDelay latencyDelay;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    // One buffer per channel, serving input k and output k (processed in place).
    std::vector<std::vector<float>> scratch;
    int32_t scratchCapacity = 0;
    int32_t allocatedInputs = 0;
    int32_t allocatedOutputs = 0;
    std::atomic<int32_t> maxBlockSize{-1};
    bool configured = false;
    std::unique_ptr<unsigned char[]> eventBlockStorage;
    VstEvents* eventBlock = nullptr;
    // The block's event pointers, MaxEvents of them: the record declares only two.
    VstEvent** eventSlots = nullptr;
    std::vector<VstMidiEvent> eventRecords;
    bool running = false;
    bool bypassed = false;
    System::CCriticalSection midiLock;
    MIDI::IMIDITarget* blockMIDITarget = nullptr;
    MIDI::CBufferMIDITarget pendingMIDI{MaxEvents};
    bool selfBypass = false;
    // Set from the plug-in's thread when it asks for the time.
    std::atomic<bool> sendTimeInfo{false};
    VstTimeInfo timeInfo{};
    int32_t lastArrangementSize = 0;
};

// The speaker arrangement type announced for a channel count.
VstInt32 SpeakerArrangementTypeFor(int32_t channels) noexcept;
// The record's size in bytes: 8 speakers inline, 112 more per channel beyond them.
size_t SpeakerArrangementSize(int32_t channels) noexcept;

} // namespace Pellit::Audio::VSTHost
