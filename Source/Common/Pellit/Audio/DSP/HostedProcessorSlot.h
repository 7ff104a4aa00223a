#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"

#include <cstdint>
#include <memory>

namespace Pellit::Audio::DSP {

// Object ids of a hosted plug-in's property value: its plug-in and its channel map.
inline constexpr const char* HostedPluginObjectId = "{E900AD5C-B0A3-480f-A963-328411029EE6}";
inline constexpr const char* ProcessorIOMapObjectId = "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}";
inline constexpr const char* AudioInitConfigInterfaceId = "{A0BE585B-1E48-4115-926B-735420DD2024}";
inline constexpr const char* AudioInitConfigName = "AudioInitConfig";

// An audio set-up: what a hosted plug-in is prepared with.
struct CAudioInitSettings
{
    double sampleRate = 0.0;
    int32_t maxBlockSize = 0;
    int32_t inputsCount = 0;
    int32_t outputsCount = 0;
    int32_t inputBusesCount = 0;
    int32_t outputBusesCount = 0;
};

// Fits an audio set-up to what a processor's default configuration takes.
// Called on the thread that drives the frame, under its processing lock; never on the audio thread.
class IAudioInitConfig
{
public:
    virtual CAudioInitSettings AdaptInitSettings(const IProcessInfo& configuration,
                                                 const CAudioInitSettings& requested) const = 0;
    virtual ~IAudioInitConfig() = default;
};

class CAutoAudioIOMapper : public virtual IAudioInitConfig
{
public:
    CAutoAudioIOMapper(int32_t minInputs, int32_t minOutputs) noexcept : minInputs(minInputs), minOutputs(minOutputs) {}

    // Raises the counts to the minimums; extra inputs become a second bus (or are dropped when the
    // processor has no more inputs than outputs), extra outputs form further buses; 1 in / 2 out always
    // becomes 2 / 2.
    CAudioInitSettings AdaptInitSettings(const IProcessInfo& configuration,
                                         const CAudioInitSettings& requested) const override;

    int32_t minInputs;
    int32_t minOutputs;
};

// Makes mappers named "AudioInitConfig" for the hosting layer, from a prototype's minimums.
class CAutoAudioIOMappingFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    // Copies the prototype's minimums; null makes mappers of minimums 0 and 0.
    explicit CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* prototype);
    CAutoAudioIOMappingFactory(const CAutoAudioIOMappingFactory& other);
    CAutoAudioIOMappingFactory& operator=(const CAutoAudioIOMappingFactory&) = delete;

    // A new IAudioInitConfig for exactly that name and interface id, else null. The caller owns it.
    void* CreateObject(const char* name, const char* interfaceId) override;
    IClonableNamedObjectsFactory* Clone() const override { return new CAutoAudioIOMappingFactory(*this); }

    const CAutoAudioIOMapper* GetPrototype() const noexcept { return prototype.get(); }

private:
    std::unique_ptr<CAutoAudioIOMapper> prototype;
};

// A hosted block holding a sample past this magnitude (+96 dB full scale), an infinity or a NaN is
// replaced by silence: nothing of it reaches the filters, meters and sums that follow.
inline constexpr float HostedOutputLimit = 65536.0f;
// The most latency a hosted plug-in is believed (about 21 s at 48 kHz): the delay lines that align
// the channels are sized by it.
inline constexpr int32_t HostedLatencyLimit = 1 << 20;

// One hosted plug-in input of a filter: holds the property value, finds its plug-in and channel map,
// runs the plug-in's processor on the filter's streams and answers its latency. Every call is made
// under the frame's processing lock.
class CHostedProcessorSlot
{
public:
    CHostedProcessorSlot() noexcept = default;
    CHostedProcessorSlot(const CHostedProcessorSlot&) = delete;
    CHostedProcessorSlot& operator=(const CHostedProcessorSlot&) = delete;
    ~CHostedProcessorSlot() { Clear(); }

    void Clear() noexcept;
    // Takes a reference on the holder (not null), finds the plug-in and map in its value, then releases
    // the previous holder. Not on the audio thread: the release may destroy a hosted plug-in.
    void SetProcessor(ICustomPropertyItem* holder);
    // -1 for no limit.
    void SetChannelCounts(int32_t inputs, int32_t outputs) noexcept
    {
        inputsLimit = inputs;
        outputsLimit = outputs;
    }
    // How many output channels a one-output processor feeds.
    void SetChannelsCount(int32_t n) noexcept { channelsCount = n; }

    bool IsSet() const noexcept { return plugin != nullptr; }
    Plugin::IAudioProcessor* GetProcessor() const noexcept { return plugin ? plugin->GetProcessor() : nullptr; }
    // Instruments, generators and other sound sources play without input.
    bool IsSoundSource() const;
    const CProcessorIOMap* GetIOMap() const noexcept { return ioMap; }

    // Audio thread. Channels the plug-in does not take pass through dry; a one-output processor is
    // spread over channelsCount outputs. work is the owner's scratch streams. A block whose outputs are
    // not within HostedOutputLimit leaves every output silent.
    void Process(const CProcessContext& context, IAudioStreams& work) noexcept;
    // Audio thread, between blocks. The processor's latency within 0..HostedLatencyLimit.
    void UpdateLatency();
    int32_t GetLatency() const noexcept { return latency; }
    // The latency of the channels the processor's output reaches, 0 for dry pass-through channels.
    int32_t GetChannelLatency(int32_t channel) const noexcept;

private:
    int32_t ProcessorOutputs() const noexcept;
    void Run(Plugin::IAudioProcessor& processor, const CProcessContext& context, IAudioStreams& work) noexcept;

    ICustomPropertyItem* value = nullptr;
    Plugin::IAudioPlugin* plugin = nullptr;
    CProcessorIOMap* ioMap = nullptr;
    int32_t latency = 0;
    int32_t channelsCount = 1;
    int32_t inputsLimit = -1;
    int32_t outputsLimit = -1;
};

} // namespace Pellit::Audio::DSP
