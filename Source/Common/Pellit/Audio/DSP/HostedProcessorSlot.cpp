/*
 * Fits a host's channel layout to a hosted processor and runs that processor on each block.
 * AdaptInitSettings settles channel and bus counts, and the factory hands out mappers with preset
 * minimum counts. The slot keeps one reference to a holder and borrows the plugin and map pointers
 * from it, so they are valid only while that reference is held. SetProcessor zeroes the latency,
 * so UpdateLatency has to follow it before GetChannelLatency can report a delay.
 */
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include <cstring>

#include <algorithm>

namespace Pellit::Audio::DSP {

CAudioInitSettings CAutoAudioIOMapper::AdaptInitSettings(const IProcessInfo& configuration,
                                                         const CAudioInitSettings& requested) const
{
    CAudioInitSettings r = requested;
    r.inputsCount = std::max(r.inputsCount, minInputs);
    r.outputsCount = std::max(r.outputsCount, minOutputs);
    const int32_t m = std::min(r.inputsCount, r.outputsCount);
    const int32_t ci = configuration.GetInputs().GetCount();
    const int32_t co = configuration.GetOutputs().GetCount();
    // The processor's own layout decides. For 4 inputs and 2 outputs, a processor with no more
    // inputs than outputs gets 2 and 2 on single buses, while one with more inputs keeps all 4 on
    // at least two input buses.
    if (r.outputsCount < r.inputsCount) {
        if (ci <= co) {
            r.inputsCount = m;
            r.inputBusesCount = 1;
            r.outputBusesCount = 1;
        } else if (r.inputsCount > 0 && r.inputBusesCount < 2) {
            r.inputBusesCount = 2;
        }
    } else if (r.outputsCount > r.inputsCount) {
        if (ci >= co) {
            r.outputsCount = m;
            r.inputsCount = m;
            r.inputBusesCount = 1;
            r.outputBusesCount = 1;
        } else if (r.outputsCount > 0 && r.outputBusesCount < 2) {
            // 2 inputs and 6 outputs give 3 output buses; without inputs there is nothing to
            // divide by, so 2 is used.
            r.outputBusesCount = r.inputsCount != 0 ? r.outputsCount / r.inputsCount : 2;
        }
    }
    // Tests the request, not r, and overrides everything above, raised minimums included. Without
    // it, mono to stereo on a processor with 2 inputs and 2 outputs would shrink to 1 and 1.
    if (requested.inputsCount == 1 && requested.outputsCount == 2) {
        r.inputsCount = 2;
        r.outputsCount = 2;
        r.inputBusesCount = 1;
        r.outputBusesCount = 1;
    }
    return r;
}

CAutoAudioIOMappingFactory::CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* source)
    : prototype(source ? std::make_unique<CAutoAudioIOMapper>(source->minInputs, source->minOutputs) : nullptr)
{}

CAutoAudioIOMappingFactory::CAutoAudioIOMappingFactory(const CAutoAudioIOMappingFactory& other)
    : INamedObjectsFactory(other),
      IClonableNamedObjectsFactory(other),
      prototype(other.prototype ? std::make_unique<CAutoAudioIOMapper>(*other.prototype) : nullptr)
{}

void* CAutoAudioIOMappingFactory::CreateObject(const char* name, const char* interfaceId)
{
    if (!name || !interfaceId || std::strcmp(interfaceId, AudioInitConfigInterfaceId) != 0 ||
        std::strcmp(name, AudioInitConfigName) != 0)
        return nullptr;
    // The conversion to the interface comes before the one to void*, because a void* can only be
    // cast back to the type it was made from.
    IAudioInitConfig* mapper =
        prototype ? new CAutoAudioIOMapper(prototype->minInputs, prototype->minOutputs) : new CAutoAudioIOMapper(0, 0);
    return mapper;
}

void CHostedProcessorSlot::Clear() noexcept
{
    // The members are emptied before the release, which may destroy the property and the objects
    // both pointers refer to.
    ICustomPropertyItem* held = value;
    value = nullptr;
    plugin = nullptr;
    ioMap = nullptr;
    if (held)
        held->Release();
}

void CHostedProcessorSlot::SetProcessor(ICustomPropertyItem* holder)
{
    // Taking the new reference first keeps a holder alive when it is set again: its count goes
    // from 1 to 2 and back, never through 0.
    holder->AddRef();
    ICustomPropertyItem* previous = value;
    value = holder;
    DataModel::Objects::IDynamicPropertyValue& property = holder->GetValue();
    plugin = static_cast<Plugin::IAudioPlugin*>(property.GetObject(HostedPluginObjectId));
    ioMap = static_cast<CProcessorIOMap*>(property.GetObject(ProcessorIOMapObjectId));
    latency = 0;
    if (previous)
        previous->Release();
}

bool CHostedProcessorSlot::IsSoundSource() const
{
    return plugin && IsSoundSourceCategory(plugin->GetProductInfo().GetCategory());
}

int32_t CHostedProcessorSlot::ProcessorOutputs() const noexcept
{
    const Plugin::IAudioProcessor* processor = GetProcessor();
    const IIOConfiguration* configuration = processor ? processor->GetCurrentIOConfiguration() : nullptr;
    return configuration ? configuration->GetOutputs().GetCount() : 0;
}

void CHostedProcessorSlot::Process(const CProcessContext& context, IAudioStreams& work) noexcept
{
    Plugin::IAudioProcessor* processor = GetProcessor();
    if (!processor)
        return;
    Run(*processor, context, work);
    // The outputs are checked together, so a failed check silences all of them, not just one
    // stream.
    if (context.outputs && !AudioStreamsAreWithin(*context.outputs, HostedOutputLimit, context.framesCount))
        AudioStreamsClear(*context.outputs);
}

void CHostedProcessorSlot::Run(Plugin::IAudioProcessor& processor, const CProcessContext& context,
                               IAudioStreams& work) noexcept
{
    const int32_t frames = context.framesCount;
    if (ioMap) {
        ioMap->Process(processor, context, work, inputsLimit, outputsLimit);
    } else {
        const IIOConfiguration* configuration = processor.GetCurrentIOConfiguration();
        int32_t nIn = configuration ? configuration->GetInputs().GetCount() : 0;
        int32_t nOut = configuration ? configuration->GetOutputs().GetCount() : 0;
        // A negative limit means no limit.
        if (inputsLimit >= 0)
            nIn = std::min(nIn, inputsLimit);
        if (context.inputs)
            nIn = std::min(nIn, context.inputs->GetCount());
        if (outputsLimit >= 0)
            nOut = std::min(nOut, outputsLimit);
        if (context.outputs)
            nOut = std::min(nOut, context.outputs->GetCount());
        Containers::TConstVectorAdapter<IAudioStream, IAudioStream, IConstAudioStreams> inputs(context.inputs, 0, nIn);
        Containers::TVectorAdapter<IAudioStream, IAudioStream, IAudioStreams> outputs(context.outputs, 0, nOut);
        CProcessContext local = context;
        local.inputs = context.inputs ? &inputs : nullptr;
        local.outputs = context.outputs ? &outputs : nullptr;
        processor.Process(local);
        if (context.outputs) {
            const int32_t inputsCount = context.inputs ? context.inputs->GetCount() : 0;
            // Outputs the processor does not fill pass their input through, or go silent without
            // one: with 2 processor outputs and 6 host channels, outputs 2 to 5 copy inputs 2 to
            // 5.
            for (int32_t i = std::max(nOut, 0); i < context.outputs->GetCount(); ++i) {
                IAudioStream& output = *context.outputs->GetItem(i);
                if (i < inputsCount)
                    AudioStreamCopy(*context.inputs->GetItem(i), output, frames);
                else
                    AudioStreamClear(output);
            }
        }
    }
    // A map that routes the outputs itself leaves nothing to spread.
    if (ioMap && ioMap->GetOutputsCount() >= 0)
        return;
    // Comes after the pass-through because it replaces part of it: for a mono processor and a
    // channelsCount of 2, output 1 is overwritten with output 0, while outputs 2 and up keep their
    // inputs.
    if (ProcessorOutputs() == 1 && context.outputs && context.outputs->GetCount() > 0) {
        const int32_t n = std::min(context.outputs->GetCount(), channelsCount);
        const IAudioStream& first = *context.outputs->GetItem(0);
        for (int32_t i = 1; i < n; ++i)
            AudioStreamCopy(first, *context.outputs->GetItem(i), frames);
    }
}

void CHostedProcessorSlot::UpdateLatency()
{
    const Plugin::IAudioProcessor* processor = GetProcessor();
    latency = processor ? std::clamp(processor->GetLatency(), 0, HostedLatencyLimit) : 0;
}

int32_t CHostedProcessorSlot::GetChannelLatency(int32_t channel) const noexcept
{
    if (!plugin || latency == 0)
        return latency;
    if (ioMap && ioMap->GetOutputsCount() >= 0)
        return ioMap->GetOutputForHostChannel(channel) >= 0 ? latency : 0;
    int32_t nOut = ProcessorOutputs();
    if (outputsLimit >= 0)
        nOut = std::min(nOut, outputsLimit);
    // Follows the pass-through in Run: with 2 outputs and a latency of 64, channels 0 and 1 report
    // 64 and channel 2 reports 0, since its input is copied undelayed.
    if (nOut != 1)
        return channel < nOut ? latency : 0;
    return channel < channelsCount ? latency : 0;
}

} // namespace Pellit::Audio::DSP
