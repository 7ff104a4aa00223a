#pragma once

#include "Common/Pellit/Audio/DSP/Filter.h"

#include <cstdint>

// The framework's format-independent plug-in interfaces, as far as the DSP layer runs them: a hosted
// plug-in's slot asks for its processor and product description, prepares it, runs its blocks and
// reads its latency and tail. The hosting layer implements them over hosted plug-ins.
namespace Pellit::Audio::Plugin {

class IAudioProcessor
{
public:
    // Called under the frame's processing lock.
    virtual const DSP::IProcessInfo* GetIOConfigurations() const = 0;
    virtual const DSP::IIOConfiguration* GetCurrentIOConfiguration() const = 0;
    // -1 is endless.
    virtual int32_t GetTailLength() const = 0;
    virtual int32_t GetLatency() const = 0;
    virtual void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& settings) = 0;
    // Prepares processing again with the last configuration.
    virtual void RestartProcessing() = 0;
    // Audio thread: one block.
    virtual void Process(const DSP::CProcessContext& context) = 0;
    virtual void Reset() = 0;
    // Releases what processing prepared.
    virtual void Suspend() = 0;
    virtual void SetBypass(bool bypass) = 0;
    virtual bool IsBypassed() const = 0;
    virtual ~IAudioProcessor() = default;
};

class IAudioPlugin
{
public:
    virtual const DSP::IConstFilterProductInfo& GetProductInfo() const = 0;
    virtual IAudioProcessor* GetProcessor() = 0;
    virtual ~IAudioPlugin() = default;
};

} // namespace Pellit::Audio::Plugin
