#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"
#include "Common/Pellit/Audio/VST3Host/VST3HostParamsAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3ProcessLists.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/SingletonInstance.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MessageLoopThread.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Platform/VST3/VST3Interface.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Pellit::Audio::VST3Host {

// A hosted VST3 plug-in's audio processor as the framework's processor: the accepted I/O
// configurations, set-up for a sample rate, block size and configuration, and block processing with
// parameter changes and MIDI. Everything the audio thread touches is sized at construction and Init.
class CVST3AudioProcessor : public virtual Plugin::IAudioProcessor
{
public:
    // Blocks are cut to this length when the owner announced no block size.
    static constexpr int32_t DefaultBlockSize = 1024;
    // A plug-in announcing more audio or event buses on a side than this is never called: its blocks
    // pass dry. A bus is taken to have at most MaxBusChannels channels (what a speaker arrangement holds).
    static constexpr int32_t MaxBuses = 64;
    static constexpr int32_t MaxBusChannels = 64;
    // The accepted arrangements listed at most.
    static constexpr int32_t MaxIOConfigurations = 64;

    // Host or GUI thread. Takes its own reference on each interface given (the controller may be null).
    // The idle timer runs on timers (borrowed, must outlive the processor), else on the shared
    // message-loop thread.
    CVST3AudioProcessor(Steinberg::Vst::IAudioProcessor* processor, Steinberg::Vst::IComponent* component,
                        Steinberg::Vst::IEditController* controller, System::ITimerProvider* timers = nullptr);
    CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
    CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;
    ~CVST3AudioProcessor() override { Shutdown(); }

    // Host thread.
    const DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    const DSP::IIOConfiguration* GetCurrentIOConfiguration() const override;
    int32_t GetTailLength() const override;
    // The processor's latency within 0..DSP::HostedLatencyLimit.
    int32_t GetLatency() const override;
    // Host thread: the latency as the processor announces it, before the bound.
    int64_t GetAnnouncedLatency() const;
    // Host thread, under the processing lock: deactivates, configures and reactivates.
    void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& settings) override;
    // Host thread, between blocks.
    void RestartProcessing() override;
    void Suspend() override;
    // Audio thread. Before the first configuration the block passes dry.
    void Process(const DSP::CProcessContext& context) noexcept override;
    // Host thread, outside streaming: the component is deactivated and activated again (its own
    // reset), the bypass delay cleared.
    void Reset() override;
    // Host or GUI thread, between blocks.
    void SetBypass(bool bypass) override;
    bool IsBypassed() const override;
    const Plugin::IProcessorParams* GetParams() const override { return &params; }
    Plugin::IProcessorParams* GetParams() override { return &params; }
    void SetParamValue(int32_t index, double value) override;

    // Idle thread: hands pending parameter changes to the plug-in while no block runs,
    // trying the lock only.
    void OnIdleTimer() noexcept;
    static constexpr int32_t IdleTimerInterval = 150;

    // Host or GUI thread: stops the idle timer and releases every interface of the plug-in; later calls
    // find none.
    void Shutdown();

    CVST3HostParamsAdapter& GetParamsAdapter() noexcept { return params; }
    bool IsInitialised() const noexcept { return initialised; }

private:
    struct BusState
    {
        std::vector<uint8_t> active;
        std::vector<Steinberg::Vst::SpeakerArrangement> arrangements;
    };

    void BuildIOConfigurations();
    DSP::CIOConfiguration DescribeIOConfiguration(int32_t inputBuses, int32_t outputBuses) const;
    void AddIOConfiguration(const std::vector<Steinberg::Vst::SpeakerArrangement>& arrangements, int32_t a, int32_t b);
    bool CollectParameterChanges() noexcept;
    void FlushParameterChanges() noexcept;
    void FillProcessContext(DSP::ITransportInfo* transport) noexcept;
    void AdvanceProcessContext(int32_t samples) noexcept;
    bool AddMIDI(const MIDI::IConstMIDIEvent& event, int32_t time, int32_t chunkStart) noexcept;
    void AddControllerPoint(int32_t controllerNumber, int16_t channel, int32_t time, double value) noexcept;
    void PassDry(const DSP::CProcessContext& context) noexcept;

    CVST3HostParamsAdapter params;
    DSP::CProcessInfo processInfo;
    int32_t currentConfiguration = -1;
    Steinberg::Vst::IAudioProcessor* processor;
    Steinberg::Vst::IComponent* component;
    Steinberg::Vst::IEditController* controller;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;
    CVST3EventList inputEvents;
    CVST3EventList outputEvents;
    CVST3ParameterChanges inputChanges;
    CVST3ParameterChanges outputChanges;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> outputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> emptyInputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> emptyOutputBuses;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<float*> emptyPointers;
    int32_t audioInputBusCount = 0;
    int32_t audioOutputBusCount = 0;
    int32_t eventInputBusCount = 0;
    int32_t eventOutputBusCount = 0;
    int32_t totalInputChannels = 0;
    int32_t totalOutputChannels = 0;
    std::vector<BusState> busStates;
    std::vector<double> sentValues;
    int32_t bypassParamIndex = -1;
    int32_t programParamIndex = -1;
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> workStreams;
    int32_t workCapacity = 0;
    int32_t maxBlockSize = -1;
    bool processing = false;
    bool bypassed = false;
    DSP::CLatencyDelay bypassDelay;
    std::atomic<bool> processedSinceTick{false};
    System::CCriticalSection lock;
    std::atomic<bool> audioRunning{false};
    int32_t idleTicks = 0;
    std::atomic<bool> initialised{false};
    bool absurdBuses = false;
    Steinberg::Vst::ProcessContext processContext{};
    Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection> loopThread;
    Core::TCommand<CVST3AudioProcessor> idleCommand{this, &CVST3AudioProcessor::OnIdleTick};
    System::ITimerProvider* timerProvider = nullptr;

    void OnIdleTick() { OnIdleTimer(); }
};

// The speaker arrangement announced for a bus of n channels.
Steinberg::Vst::SpeakerArrangement SpeakerArrangementForChannels(int32_t n) noexcept;

// Note on, note off and polyphonic pressure as VST3 events (bus 0, offset = the event's time); false
// for other messages.
bool MIDIToVST3Event(const MIDI::IConstMIDIEvent& event, Steinberg::Vst::Event& e) noexcept;
// A VST3 note event as 3 MIDI bytes; false for other event types.
bool VST3EventToMIDI(const Steinberg::Vst::Event& e, uint8_t data[3]) noexcept;

} // namespace Pellit::Audio::VST3Host
