#pragma once

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The framework's format-independent plug-in interfaces: one plug-in with its processor and its editor.
// They sit with the DSP layer because a hosted plug-in's slot runs them; the hosting layer implements them
// over hosted plug-ins, the frame over its own filter.
//
// The operations beyond what the slot runs have bodies for a plug-in that lacks the feature (no
// parameters, no editor, no presets), so that a processor that only processes stays small.
namespace Pellit::Audio::Plugin {

class IPreset;
using IPresets = Containers::IVector<IPreset>;

// A processor's parameters as live values.
using IProcessorParam = DataModel::Objects::ICaptureParam;
using IProcessorParams = Containers::IVector<IProcessorParam>;

// A plug-in's own editor window. An editor object also offers Graphics::IConst2DSize (its size and the
// notifier of its size changes). GUI thread only.
class IPluginEditor
{
public:
    // Creates the editor window as a child of parent and shows it; true when a window exists.
    virtual bool Open(HWND parent) = 0;
    virtual void Close() = 0;
    // Called regularly while the editor is open.
    virtual void Idle() = 0;
    virtual ~IPluginEditor() = default;
};

class IAudioProcessor
{
public:
    // Called under the frame's processing lock, on the audio thread (a slot, every block) and on the host
    // thread.
    virtual const DSP::IProcessInfo* GetIOConfigurations() const = 0;
    virtual const DSP::IIOConfiguration* GetCurrentIOConfiguration() const = 0;
    // -1 is endless.
    virtual int32_t GetTailLength() const = 0;
    virtual int32_t GetLatency() const = 0;
    // Host thread, outside streaming.
    virtual void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& settings) = 0;
    // Host thread: prepares processing again with the last configuration.
    virtual void RestartProcessing() = 0;
    // Audio thread: one block.
    virtual void Process(const DSP::CProcessContext& context) noexcept = 0;
    // Host thread, outside streaming.
    virtual void Reset() = 0;
    // Host thread: releases what processing prepared.
    virtual void Suspend() = 0;
    // Host thread.
    virtual void SetBypass(bool bypass) = 0;
    // Host thread, and the audio thread inside Process.
    virtual bool IsBypassed() const = 0;
    // The parameters as live values; null when the processor publishes none. Host's GUI thread.
    virtual const IProcessorParams* GetParams() const { return nullptr; }
    virtual IProcessorParams* GetParams() { return nullptr; }
    // Host thread: sets parameter index; an index outside the parameters does nothing.
    virtual void SetParamValue(int32_t /*index*/, double /*value*/) {}
    virtual ~IAudioProcessor() = default;
};

class IAudioPlugin
{
public:
    // Any thread; constant. Its category tells instruments and generators apart from effects.
    virtual const DSP::IConstFilterProductInfo& GetProductInfo() const = 0;
    // Host thread.
    virtual IAudioProcessor* GetProcessor() = 0;
    // GUI thread: null when the plug-in has no editor of its own.
    virtual IPluginEditor* GetEditor() { return nullptr; }
    // Host thread: the factory presets; null when there are none.
    virtual IPresets* GetPresets() { return nullptr; }
    virtual ~IAudioPlugin() = default;
};

} // namespace Pellit::Audio::Plugin
