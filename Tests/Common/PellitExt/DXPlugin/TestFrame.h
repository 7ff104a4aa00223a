/*
 * Stands in for a real plug-in with a gain filter and a frame that records how it is driven. A
 * host value reaches the sound in two steps: BeginBlock copies input 1 into the filter's gain, and
 * ProcessStreams multiplies by it, so the gain is constant within a block. AttachHost must come
 * first, since without inputs the gain keeps its last value and a state cannot be loaded. The logs
 * filled during processing stop at their reserved capacity instead of growing, which keeps those
 * calls free of allocation by the logs.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/PellitExt/DXPlugin/DXPluginFrame.h"

namespace ZMTest {

// A leaf filter that multiplies by its "Gain" (0..2, default 1) and logs the frame count of every block
// it processes and the MIDI input it is given (blocks counted from 0); stereo by default, mono as an
// alternative.
class CGainTestFilter : public Pellit::Audio::DSP::CBaseCoreDSPFilter
{
public:
    CGainTestFilter()
    {
        using namespace Pellit::Audio::DSP;
        // Mono is listed first, but the main configuration passed below is stereo.
        const CIOConfiguration layouts[] = {CIOConfiguration(1, 1, "Mono", nullptr, nullptr),
                                            CIOConfiguration(2, 2, "Stereo", nullptr, nullptr)};
        processInfo = CProcessInfo(CIOConfiguration(2, 2, "Main", nullptr, nullptr), 2, layouts, -1);
        inputParams.SetCount(1);
        inputParams[0] =
            Pellit::DataModel::Objects::CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, 0.0, 2.0, 1.0, "Gain");
    }
    // A copied vector need not keep the reserved capacity of its source, so a clone may log little
    // or nothing until its logs are reserved again.
    CGainTestFilter(const CGainTestFilter&) = default;

    IFilter* Clone() const override { return new CGainTestFilter(*this); }
    const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const Pellit::Audio::DSP::CFilterProductInfo info("Maker", "Gain");
        return info;
    }
    const Pellit::Audio::DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    void ProcessStreams(const Pellit::Audio::DSP::IConstAudioStreams& inputs,
                        Pellit::Audio::DSP::IAudioStreams& outputs, int32_t frames,
                        const Pellit::Audio::DSP::IConstFilterPropertiesVariations*) noexcept override
    {
        // A fresh filter has no capacity here and logs no blocks until someone reserves it, as
        // CTestFrame does with 4096 entries. Once full, further blocks are processed but not
        // logged.
        if (logging && blocks.size() < blocks.capacity())
            blocks.push_back(frames);
        // With unequal counts only the common channels are written; extra outputs are left as they
        // were.
        const int32_t channels = std::min(inputs.GetCount(), outputs.GetCount());
        for (int32_t c = 0; c < channels; ++c) {
            const Pellit::Audio::DSP::IAudioStream& in = *inputs.GetItem(c);
            Pellit::Audio::DSP::IAudioStream& out = *outputs.GetItem(c);
            const float* src = in.GetConstBuffer();
            float* dst = out.GetBuffer();
            // Strides count samples between frames, so interleaved and separate channels take the
            // same loop: with stride 2, frame 3 is at index 6. A null source gives zeros.
            const int32_t si = in.GetStride(), so = out.GetStride();
            for (int32_t i = 0; i < frames; ++i)
                dst[i * so] = src ? static_cast<float>(src[i * si] * gain) : 0.0f;
        }
    }
    // Only logs and counts; it does not call ProcessStreams. The event is copied because the
    // context's list is merely borrowed.
    void ProcessContext(const Pellit::Audio::DSP::CProcessContext& context) noexcept override
    {
        if (context.midiInput)
            for (int32_t i = 0; i < context.midiInput->GetCount() && midi.size() < midi.capacity(); ++i)
                midi.push_back({processed, Pellit::Audio::MIDI::CMIDIEvent(*context.midiInput->GetItem(i))});
        // Counted after the events are stored, so those of the first call carry block 0. Calls
        // without MIDI input count as well, which keeps the numbers aligned.
        ++processed;
    }
    void SetTail(int32_t samples) noexcept { tailLength = samples; }
    // Reported only: the filter delays nothing.
    void SetLatency(int32_t samples) noexcept { latency = samples; }

    struct MIDIInput
    {
        int32_t block;
        Pellit::Audio::MIDI::CMIDIEvent event;
    };

    Pellit::Audio::DSP::CProcessInfo processInfo;
    double gain = 1.0;
    // Switches off the block log only; MIDI input is still recorded.
    bool logging = true;
    std::vector<int32_t> blocks = std::vector<int32_t>();
    std::vector<MIDIInput> midi = [] {
        std::vector<MIDIInput> v;
        v.reserve(4096);
        return v;
    }();
    int32_t processed = 0;
};

// The plug-in frame as the adapter sees it, over the gain filter: the gain follows input adapter 1 at
// each block start; the state is "<Preset gain=\"x\"/>".
class CTestFrame final : public PellitExt::DXPlugin::IDXPluginFrame
{
public:
    // Parameter 0 is the frame's own "Bypass", which moves the filter's parameter 0, "Gain", to
    // index 1. BeginBlock, SaveState and LoadState rely on that index.
    CTestFrame()
    {
        params.SetCount(2);
        params[0] = Pellit::DataModel::Objects::CParamInfo(Pellit::DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0,
                                                           "Bypass");
        params[1] = Pellit::DataModel::Objects::CParamInfo(*filter.GetInputParamsInfo().GetItem(0));
        filter.blocks.reserve(4096);
        // The bypass manager is given the address of a member, so the frame must stay where it was
        // built.
        bypass.Init(&filter, 44100.0, 8192);
    }
    ~CTestFrame() override
    {
        if (destroyed)
            ++*destroyed;
    }

    // Clearing withFilter makes the frame report no filter, while the bypass manager keeps the one
    // it was set up with.
    IFilter* GetFilter() noexcept override { return withFilter ? &filter : nullptr; }
    Pellit::Audio::DSP::CFilterBypassManagerBase& GetBypassManager() noexcept override { return bypass; }
    const IConstParamInfos& GetInputParamsInfo() const override { return params; }
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>* GetInputCCSettings() override
    {
        return nullptr;
    }
    // Keeps a pointer to the host's inputs without owning them, so they must live until
    // DetachHost. The output command is noted here to show whether it was set before attaching.
    void AttachHost(Pellit::Containers::IVector<Pellit::DataModel::Objects::ICaptureParam>& in,
                    Pellit::Containers::IConstVector<Pellit::DataModel::Objects::IConstCaptureParam>&) override
    {
        inputs = &in;
        commandAtAttach = outputCommand;
        ++attaches;
    }
    void SetHostOutputCommand(Pellit::Core::ICommand* command) noexcept override { outputCommand = command; }
    void DetachHost() override
    {
        inputs = nullptr;
        ++detaches;
    }
    // Raises depth, which AfterBlock lowers again: it is 1 inside a block and back at 0 when the
    // calls are paired.
    void BeginBlock() noexcept override
    {
        ++depth;
        if (inputs)
            filter.gain = inputs->GetItem(1)->GetValue();
    }
    void EndBlock(int32_t) noexcept override { ++ended; }
    void AfterBlock() noexcept override { --depth; }
    // Takes no real lock; the counter only shows whether calls to Lock and Unlock balance.
    void Lock() noexcept override { ++locked; }
    void Unlock() noexcept override { --locked; }
    const IConstFilterPropertiesVariations* GetChangedInputs(int32_t) noexcept override { return nullptr; }
    // Ramps are recorded but not applied, so the gain still changes only at a block start.
    void SetParamRamp(int32_t i, const PellitExt::DXPlugin::CParamRamp& ramp) noexcept override
    {
        if (ramps.size() < ramps.capacity())
            ramps.push_back({i, ramp});
    }
    const IConstFilterPropertiesVariations* FinishParamRamps(int32_t) noexcept override { return nullptr; }
    void CommitChanges() noexcept override {}
    void SetProcessingConfig(double rate, const Pellit::Audio::DSP::CFilterInitSettings& settings) override
    {
        // The filter is configured before the bypass manager is set up again over it at the same
        // rate.
        filter.Init(rate, settings);
        bypass.Init(&filter, rate, 8192);
        configuredRate = rate;
        configurationIndex = settings.ioConfigurationIndex;
    }
    bool TakeOutputRefresh() noexcept override { return false; }
    bool IsOutputParamFlagged(int32_t) const override { return false; }
    bool FlushOutputs(bool) override { return true; }
    // std::to_string writes six decimals, so 0.5 is saved as gain="0.500000" and finer digits are
    // lost. With no host attached the default 1.0 is written.
    bool SaveState(std::string& text) override
    {
        text = "<Preset gain=\"" + std::to_string(inputs ? inputs->GetItem(1)->GetValue() : 1.0) + "\"/>";
        return true;
    }
    bool LoadState(const std::string& text) override
    {
        const size_t at = text.find("gain=\"");
        // The text must begin with "<Preset", contain a gain, and find a host attached; otherwise
        // nothing is changed.
        if (text.rfind("<Preset", 0) != 0 || at == std::string::npos || !inputs)
            return false;
        // Skips the six characters of gain=" and lets std::stod stop at the closing quote. In
        // <Preset gain="0.5"/> the match is at 8 and the number starts at 14. The value goes to
        // the host's parameter, and the filter follows at the next BeginBlock.
        inputs->GetItem(1)->SetValue(std::stod(text.substr(at + 6)));
        return true;
    }
    void StoreUndoState() override { ++undoSteps; }
    bool LoadDefaultPreset() override
    {
        ++defaultPresets;
        return true;
    }
    // MIDI: every input event is kept and taken when takeMIDI says so; outputs come from midiOutputs.
    bool ProcessMIDIInput(const Pellit::Audio::MIDI::IConstMIDIEvent& event) noexcept override
    {
        // A full log drops the event but does not change the answer, which depends on takeMIDI
        // alone.
        if (midiIn.size() < midiIn.capacity())
            midiIn.emplace_back(event);
        return takeMIDI;
    }
    void CommitMIDIInput() noexcept override { ++midiCommits; }
    bool GetMIDIOutput(int32_t i, Pellit::Audio::MIDI::CMIDIEvent& event) noexcept override
    {
        // An entry of size 0 counts as no output, so a test can leave gaps between indices. The
        // caller's event is untouched when false is returned.
        if (i < 0 || i >= static_cast<int32_t>(midiOutputs.size()) || midiOutputs[i].size == 0)
            return false;
        event = midiOutputs[i];
        return true;
    }
    std::vector<Pellit::Audio::MIDI::CMIDIEvent> midiIn = [] {
        std::vector<Pellit::Audio::MIDI::CMIDIEvent> v;
        v.reserve(8192);
        return v;
    }();
    bool takeMIDI = true;
    int midiCommits = 0;
    std::vector<Pellit::Audio::MIDI::CMIDIEvent> midiOutputs;

    Pellit::Core::ICommand* outputCommand = nullptr;
    Pellit::Core::ICommand* commandAtAttach = nullptr;
    // Declared before bypass, which points to it, so it is built first and destroyed last.
    CGainTestFilter filter;
    Pellit::Audio::DSP::CFilterBypassManager bypass;
    Pellit::Audio::DSP::CBaseCoreDSPFilter::CParamInfos params;
    Pellit::Containers::IVector<Pellit::DataModel::Objects::ICaptureParam>* inputs = nullptr;
    struct Ramp
    {
        int32_t param;
        PellitExt::DXPlugin::CParamRamp ramp;
    };
    std::vector<Ramp> ramps = [] {
        std::vector<Ramp> r;
        r.reserve(1024);
        return r;
    }();
    bool withFilter = true;
    // depth and locked go up and down and should end at 0 after paired calls; the others only
    // count upward.
    int depth = 0, locked = 0, ended = 0, attaches = 0, detaches = 0, undoSteps = 0, defaultPresets = 0;
    // Counted up when the frame is destroyed (with the filter object that owns it).
    int* destroyed = nullptr;
    double configuredRate = 0.0;
    // Stays at -2 until SetProcessingConfig stores the index it was given.
    int32_t configurationIndex = -2;
};

} // namespace ZMTest
