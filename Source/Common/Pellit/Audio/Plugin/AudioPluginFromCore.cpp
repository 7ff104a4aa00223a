/*
 * Connects a host to a plug-in frame and the filter it holds. The processor keeps input and output
 * parameters in one array, inputs first, and lends the frame views of it. A block runs through
 * MIDI input, collection of changed inputs, the filter call under the frame's lock, and then a
 * refresh of the outputs when one is due. The filter may be absent, so each path that uses it
 * checks for null first. The processor attaches itself to the frame on construction and detaches
 * on destruction, so the frame has to outlive it.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginFromCore.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"

namespace Pellit::Audio::Plugin {

namespace {

// Lock and Unlock of the frame around one filter call.
class CFrameLock
{
public:
    explicit CFrameLock(CAudioPluginInternalsBase& frame) noexcept : frame(frame) { frame.Lock(); }
    ~CFrameLock() { frame.Unlock(); }
    CFrameLock(const CFrameLock&) = delete;
    CFrameLock& operator=(const CFrameLock&) = delete;

private:
    CAudioPluginInternalsBase& frame;
};

// As a level this is -200 dB relative to 1.0.
constexpr float SilenceThreshold = 1e-10f;

bool IsStreamSilent(const DSP::IAudioStream& stream, int32_t frames) noexcept
{
    if (stream.IsSilent())
        return true;
    const float* samples = stream.GetConstBuffer();
    if (samples == nullptr)
        return true;
    // Samples of one channel lie stride apart: with a stride of 2, frames 0, 1 and 2 are at 0, 2
    // and 4.
    const int32_t stride = stream.GetStride();
    for (int32_t i = 0; i < frames; ++i)
        if (std::fabs(samples[static_cast<ptrdiff_t>(i) * stride]) > SilenceThreshold)
            return false;
    return true;
}

} // namespace

// The views split the array by position: with 5 inputs and 2 outputs, the inputs are parameters 0
// to 4 and the outputs 5 and 6.
CAudioPluginFromCore::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase& frame)
    : frame(&frame),
      parameters(frame.GetInputParamInfos().GetCount() + frame.GetOutputParamInfos().GetCount()),
      inputsView(&parameters, 0, frame.GetInputParamInfos().GetCount()),
      outputsView(&parameters, frame.GetInputParamInfos().GetCount(), frame.GetOutputParamInfos().GetCount()),
      allView(&parameters, 0, -1)
{
    const IConstParamInfos& inputs = frame.GetInputParamInfos();
    const IConstParamInfos& outputs = frame.GetOutputParamInfos();
    // Each parameter gets its description and default before the frame is given the views below.
    for (int32_t i = 0; i < parameters.GetCount(); ++i) {
        const int32_t n = inputs.GetCount();
        const DataModel::Objects::IConstParamInfo& info = i < n ? *inputs.GetItem(i) : *outputs.GetItem(i - n);
        parameters[i].GetParamInfo().CopyFrom(info);
        parameters[i].SetValue(info.GetDefault());
    }
    frame.AttachHost(&inputsView, &outputsView, &inputListener, &outputCommand);
    // Loaded before the listeners are added, so values set by the preset do not notify them
    // through these parameters.
    frame.LoadDefaultPreset();
    // Starts at 1 because parameter 0 is the bypass switch, which Process polls for each block
    // through IsBypassed.
    for (int32_t i = 1; i < InputCount(); ++i)
        parameters[i].GetValueChangedEventProvider().AddNotify(&inputListener);
}

CAudioPluginFromCore::CAudioProcessor::~CAudioProcessor()
{
    // Undoes the constructor in reverse: the listeners come off first, then the frame lets go of
    // the views and listeners that live in this object.
    for (int32_t i = 1; i < InputCount(); ++i)
        parameters[i].GetValueChangedEventProvider().RemoveNotify(&inputListener);
    frame->DetachHost();
}

const DSP::IProcessInfo* CAudioPluginFromCore::CAudioProcessor::GetIOConfigurations() const
{
    const DSP::IFilter* filter = frame->GetFilter();
    return filter != nullptr ? filter->GetIOConfigurations() : nullptr;
}

const DSP::IIOConfiguration* CAudioPluginFromCore::CAudioProcessor::GetCurrentIOConfiguration() const
{
    const DSP::IFilter* filter = frame->GetFilter();
    return filter != nullptr ? filter->GetCurrentIOConfiguration() : nullptr;
}

int32_t CAudioPluginFromCore::CAudioProcessor::GetTailLength() const
{
    const DSP::IFilter* filter = frame->GetFilter();
    return filter != nullptr ? filter->GetTailLength() : 0;
}

int32_t CAudioPluginFromCore::CAudioProcessor::GetLatency() const
{
    const DSP::IFilter* filter = frame->GetFilter();
    return filter != nullptr ? filter->GetLatency() : 0;
}

void CAudioPluginFromCore::CAudioProcessor::SetProcessingConfig(double rate, const DSP::CFilterInitSettings& settings)
{
    sampleRate = rate;
    processingConfig = settings;
    frame->SetProcessingConfig(sampleRate, processingConfig);
    // Defaults are applied once; a restart keeps the values the host set since.
    processingConfig.setDefaultInputs = 0;
    // A null target refreshes the output parameters without sending MIDI.
    RefreshOutputs(nullptr);
}

void CAudioPluginFromCore::CAudioProcessor::RestartProcessing()
{
    // Not under Lock: SetProcessingConfig takes the processing lock, which ranks above it.
    frame->SetProcessingConfig(sampleRate, processingConfig);
    RefreshOutputs(nullptr);
}

void CAudioPluginFromCore::CAudioProcessor::Process(const DSP::CProcessContext& context) noexcept
{
    // Without a filter nothing in the context is touched, the output buffers included.
    DSP::IFilter* filter = frame->GetFilter();
    if (filter == nullptr)
        return;

    if (context.midiInput != nullptr) {
        // The call below stands left of the ||, so events after the first match are still
        // processed. The record is passed on once, after the loop, however many events matched.
        bool anyController = false;
        for (int32_t i = 0; i < context.midiInput->GetCount(); ++i)
            if (const MIDI::IConstMIDIEvent* event = context.midiInput->GetItem(i))
                anyController = frame->ProcessMIDIInput(*event, midiRecord) || anyController;
        if (anyController)
            frame->GetMIDIController().GetLastCCMessage().CopyFrom(midiRecord, true);
    }

    frame->BeginBlock();
    DSP::CFilterBypassManager& bypass = frame->GetBypassManager();
    // Taken from the parameter for each block, so a bypass change takes effect at a block
    // boundary.
    bypass.SetBypass(IsBypassed());
    const bool silent = IsBlockSilent(context);

    // The caller's context is const, so the variations are filled in on a copy.
    DSP::CProcessContext block = context;
    // Asked for even when the caller brings its own variations, which take precedence: the result
    // also decides whether CommitChanges runs after the block.
    const DSP::IConstFilterPropertiesVariations* changed = frame->GetChangedInputs(context.framesCount);
    if (block.variations == nullptr)
        block.variations = changed;
    {
        // Held for the filter call alone; RefreshOutputs further down takes the same lock itself,
        // so this scope has to end before it.
        CFrameLock lock(*frame);
        if (silent)
            bypass.ProcessSilent(block);
        else
            bypass.Process(block);
    }
    frame->EndBlock(context.framesCount);
    if (changed != nullptr)
        frame->CommitChanges();

    DSP::IOutputDataSync& sync = frame->GetOutputDataSync();
    // Outputs are refreshed when the sync counter says so, not for each block. In between, a flush
    // that did not succeed is tried again block by block until it does.
    if (sync.IsSyncDue()) {
        sync.ResetSyncCounter();
        RefreshOutputs(context.midiOutput);
    } else if (flushRetry) {
        flushRetry = !frame->FlushOutputs(false);
    }
    frame->AfterBlock();
}

bool CAudioPluginFromCore::CAudioProcessor::IsBlockSilent(const DSP::CProcessContext& context) const noexcept
{
    // A block without inputs counts as silent and goes to ProcessSilent.
    if (context.inputs == nullptr)
        return true;
    // Streams beyond the current configuration do not count: with 4 supplied and 2 configured,
    // sound in the last two still leaves the block silent. A null stream is silent too.
    int32_t count = context.inputs->GetCount();
    if (const DSP::IIOConfiguration* current = GetCurrentIOConfiguration())
        count = std::min(count, current->GetInputs().GetCount());
    for (int32_t i = 0; i < count; ++i) {
        const DSP::IAudioStream* stream = context.inputs->GetItem(i);
        if (stream != nullptr && !IsStreamSilent(*stream, context.framesCount))
            return false;
    }
    return true;
}

void CAudioPluginFromCore::CAudioProcessor::Reset()
{
    if (DSP::IFilter* filter = frame->GetFilter()) {
        // Process holds this lock around its filter call, so the reset waits until that call is
        // over.
        CFrameLock lock(*frame);
        filter->Reset();
    }
}

void CAudioPluginFromCore::CAudioProcessor::Suspend()
{
    if (DSP::IFilter* filter = frame->GetFilter()) {
        CFrameLock lock(*frame);
        filter->Uninit();
    }
}

void CAudioPluginFromCore::CAudioProcessor::SetBypass(bool bypass)
{
    if (InputCount() < 1)
        return;
    DataModel::Objects::CCaptureParam& mirror = parameters[0];
    // If a gesture is already running, it is left open for whoever began it; otherwise the change
    // gets a Capture and Release pair of its own.
    const bool gestureRunning = mirror.IsCaptured();
    if (!gestureRunning)
        mirror.Capture();
    mirror.SetValue(bypass ? 1.0 : 0.0);
    if (!gestureRunning)
        mirror.Release();
}

bool CAudioPluginFromCore::CAudioProcessor::IsBypassed() const
{
    // The two values SetBypass writes, 0.0 and 1.0, fall on either side of this threshold; exactly
    // 0.5 is not bypassed.
    return InputCount() > 0 && parameters[0].GetValue() > 0.5;
}

void CAudioPluginFromCore::CAudioProcessor::SetParamValue(int32_t index, double value)
{
    // The index runs over inputs and then outputs; one outside that range is ignored.
    if (index >= 0 && index < allView.GetCount())
        parameters[index].SetValue(value);
}

void CAudioPluginFromCore::CAudioProcessor::OnOutputCommand() { CopyOutputValues(); }

void CAudioPluginFromCore::CAudioProcessor::CopyOutputValues()
{
    const DSP::IFilter* filter = frame->GetFilter();
    if (filter == nullptr)
        return;
    const DSP::IConstParamsValues& values = filter->GetOutputParamsValues();
    // The filter and the frame may disagree on the number of outputs, so the smaller count is
    // copied and further parameters keep their values.
    const int32_t count = std::min(values.GetCount(), outputsView.GetCount());
    for (int32_t i = 0; i < count; ++i)
        parameters[InputCount() + i].SetValue(values.GetValue(i));
}

// The order matters: the filter computes its outputs, they are copied into the parameters, and
// after that they are flushed and offered as MIDI.
void CAudioPluginFromCore::CAudioProcessor::RefreshOutputs(MIDI::IMIDITarget* midiOutput)
{
    DSP::IFilter* filter = frame->GetFilter();
    if (filter == nullptr)
        return;
    {
        // The lock ends before the copy, so setting parameters and whatever that triggers does not
        // hold up the filter.
        CFrameLock lock(*frame);
        filter->UpdateOutputs();
    }
    CopyOutputValues();
    // A refused flush is remembered here and taken up again by Process.
    flushRetry = !frame->FlushOutputs(false);
    if (midiOutput == nullptr)
        return;
    for (int32_t i = 0; i < outputsView.GetCount(); ++i) {
        // A fresh event each time: an output without a channel must not inherit the previous one's.
        MIDI::CMIDIEvent event;
        // Outputs for which the frame produces no message are skipped.
        if (frame->GetMIDIOutput(i, event))
            midiOutput->ReceiveEvent(event);
    }
}

CAudioPluginFromCore::CAudioPluginFromCore(const char* name, const CAudioPluginDescription& description,
                                           CAudioPluginInternalsBase* existing)
    : frame(CreateSharedInternals(name, description, existing))
{
    processor = std::make_unique<CAudioProcessor>(*frame);
    // The frame owns the editor; the wrapper dies first.
    if (IPluginGUIWindow* window = GetPluginGUIWindow(frame->GetEditor()))
        editor = std::make_unique<CPluginEditor>(*window);
}

CAudioPluginFromCore::~CAudioPluginFromCore()
{
    // The editor wraps a window owned by the frame, and the processor's destructor still calls the
    // frame, so both go while the frame member is alive.
    editor.reset();
    processor.reset();
}

} // namespace Pellit::Audio::Plugin
