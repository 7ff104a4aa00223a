/*
 * Blends a filter's output with its delayed input while bypass is being switched, block by block.
 * SetBypass only picks the direction and the first phase; Process, and for the output fade also
 * ProcessSilent, moves gain by step, and EndOutputFade or EndInputRamp chooses what follows a
 * finished fade. The sign of step is the direction: negative runs output cross-fade, input ramp,
 * settled; positive runs input ramp, output cross-fade, settled. Init comes first because it binds
 * the filter and reserves the streams, then SetFadeTime, which works from the sample rate and
 * latency Init stored.
 */
#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/FadeStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellit::Audio::DSP {

namespace {

// What a bypassed filter receives and sends as MIDI: nothing, and anything dropped.
class CNoMIDIEvents : public virtual IConstMIDIEvents
{
public:
    int32_t GetCount() const override { return 0; }
    const MIDI::IConstMIDIEvent* GetItem(int32_t) const override { return nullptr; }
};

class CDummyMidiTarget : public virtual MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const MIDI::IConstMIDIEvent&) override { return true; }
    bool ReceiveEvents(const IConstMIDIEvents&) override { return true; }
};

// Neither class has fields of its own, so all managers can share these two objects.
CNoMIDIEvents noEvents;
CDummyMidiTarget dummyTarget;

void SizeStreams(CDynamicAudioStreams& streams, int32_t samples)
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        streams[i].SetSamplesCount(std::max(samples, 0));
}

} // namespace

// The copy points at the same filter as its source and takes over a fade in progress with its gain
// and step. The work streams keep the size their owner gave them, so their reserve depends on a
// later Init.
CFilterBypassManagerBase::CFilterBypassManagerBase(const CFilterBypassManagerBase& other, CDynamicAudioStreams* work)
    : workStreams(work),
      sampleRate(other.sampleRate),
      fadeState(other.fadeState),
      gain(other.gain),
      step(other.step),
      active(other.active),
      filter(other.filter),
      delayLines(other.delayLines),
      latency(other.latency),
      configurationFixed(other.configurationFixed),
      configurationKnown(other.configurationKnown),
      handlesBypass(other.handlesBypass),
      fixedInputs(other.fixedInputs),
      fixedOutputs(other.fixedOutputs)
{}

// workStreams is left alone on purpose: it points at this manager's own streams, and taking the
// source's pointer would make two managers write into one buffer.
CFilterBypassManagerBase& CFilterBypassManagerBase::operator=(const CFilterBypassManagerBase& other)
{
    if (this != &other) {
        sampleRate = other.sampleRate;
        fadeState = other.fadeState;
        gain = other.gain;
        step = other.step;
        active = other.active;
        filter = other.filter;
        delayLines = other.delayLines;
        latency = other.latency;
        configurationFixed = other.configurationFixed;
        configurationKnown = other.configurationKnown;
        handlesBypass = other.handlesBypass;
        fixedInputs = other.fixedInputs;
        fixedOutputs = other.fixedOutputs;
    }
    return *this;
}

void CFilterBypassManagerBase::Init(IFilter* bound, double rate, int32_t blockSize)
{
    filter = bound;
    if (filter)
        filter->SetBypass(!active);
    sampleRate = rate;
    latency = filter ? std::max(filter->GetLatency(), 0) : 0;
    // Cleared before ChannelCounts runs; otherwise a second Init would get back the counts stored
    // by the first one instead of those of the filter just bound.
    configurationKnown = false;
    int32_t nIn = 0, nOut = 0;
    ChannelCounts(nIn, nOut);
    if (configurationFixed) {
        handlesBypass = filter && filter->HandlesBypass();
        fixedInputs = nIn;
        fixedOutputs = nOut;
        configurationKnown = true;
    }
    // Only grown here, never shrunk. The input ramp runs the filter in place, so the streams must
    // cover the wider side: 1 input and 2 outputs need 2 streams.
    if (std::max(nIn, nOut) > workStreams->GetCount())
        workStreams->SetCount(std::max(nIn, nOut));
    delayLines.SetCount(nIn);
    const int32_t reserve = blockSize >= 1 ? blockSize : DefaultReserveFrames;
    // Storage for the largest block first; the counts the block size asks for after (capacity kept).
    SizeStreams(*workStreams, reserve);
    SizeStreams(delayLines, latency + reserve + LatencyGrowthFrames);
    SizeStreams(delayLines, latency + reserve);
    if (blockSize < 1)
        SizeStreams(delayLines, latency);
    // DrySignal takes the samples counted here as history on the first block, so they must be
    // zero: the dry signal then starts with latency samples of silence.
    AudioStreamsClear(delayLines);
    fadeState = Settled;
    gain = active ? 1.0f : 0.0f;
}

// The larger of the two durations wins because the smaller step is taken: with a latency of 480
// samples the step is at most 1/480, so a switched-on filter has been fed for its whole latency
// before its output is faded in. A latency of 0 gives a step of 0, which SetBypass reads as an
// immediate switch.
void CFilterBypassManagerBase::SetFadeTime(double ms) noexcept
{
    if (sampleRate > 0.0 && ms > 0.0) {
        const float floorStep = latency > 0 ? 1.0f / static_cast<float>(latency) : 0.0f;
        step = std::min(FadeStepPerSample(sampleRate, ms), floorStep);
    } else {
        fadeState = Settled;
        step = 0.0f;
    }
    // Keeps the sign in line with the target state. A zero step may become -0.0f here, which still
    // compares equal to 0.
    if (!active)
        step = -step;
}

void CFilterBypassManagerBase::SetBypass(bool bypass) noexcept
{
    if (filter)
        filter->SetBypass(bypass);
    const bool newActive = !bypass;
    if (newActive == active)
        return;
    active = newActive;
    // During a fade this sign change is the whole reversal: phase and gain stay, so the signal
    // turns round without a jump. Switched back on at gain 0.4 in the output cross-fade, gain
    // climbs from 0.4 to 1 and the fade settles.
    step = -step;
    if (step == 0.0f || fadeState != Settled)
        return;
    // Switching on starts with the input, which is not heard yet, while switching off starts with
    // the output, so the filter's input only changes while the dry signal is what is heard.
    if (active) {
        step = std::fabs(step);
        fadeState = InputRamp;
        gain = 0.0f;
    } else {
        step = -std::fabs(step);
        fadeState = OutputCrossFade;
        gain = 1.0f;
    }
}

void CFilterBypassManagerBase::ResetFade() noexcept
{
    fadeState = Settled;
    gain = active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::UpdateLatency() noexcept
{
    if (filter)
        latency = filter->GetLatency();
}

void CFilterBypassManagerBase::ChannelCounts(int32_t& nIn, int32_t& nOut) const noexcept
{
    if (configurationKnown) {
        nIn = fixedInputs;
        nOut = fixedOutputs;
        return;
    }
    const IIOConfiguration* configuration = filter ? filter->GetCurrentIOConfiguration() : nullptr;
    nIn = configuration ? configuration->GetInputs().GetCount() : 0;
    nOut = configuration ? configuration->GetOutputs().GetCount() : 0;
}

IAudioStreams& CFilterBypassManagerBase::Work(int32_t count, int32_t frames) noexcept
{
    // Within what Init reserved nothing is allocated.
    workStreams->storage.SetCount(count, false);
    SizeStreams(*workStreams, frames);
    return *workStreams;
}

// Each line holds delay samples of history followed by the current block, and readers take the
// first frames samples. With a delay of 100 and blocks of 64, a line holds 164 samples: 64 to 163
// move to the front, the new block lands at 100 to 163, and reading 0 to 63 gives the input from
// 100 samples ago.
const IConstAudioStreams& CFilterBypassManagerBase::DrySignal(const IConstAudioStreams& inputs, int32_t frames) noexcept
{
    // Process and UpdateLatency store the filter's latency unclamped, so a negative value ends up
    // here as no delay.
    if (latency < 1)
        return inputs;
    for (int32_t c = 0; c < delayLines.GetCount(); ++c) {
        // For example, a capacity of 16896 with blocks of 512 allows a delay of 16384 at most,
        // even if the filter reports 20000.
        CDynamicAudioStream& line = delayLines[c];
        // The lines grow only in Init: a latency past what it reserved delays the dry signal by what fits.
        const int32_t delay = std::min(latency, line.samples.GetCapacity() - frames);
        // Reached when the block alone is longer than the line's capacity; the dry signal is then
        // passed on undelayed.
        if (delay < 0)
            return inputs;
        const int32_t held = line.samples.count;
        float* samples = line.GetBuffer();
        if (held >= delay) {
            // Source and destination overlap whenever the delay is longer than the previous block,
            // hence memmove and not memcpy.
            std::memmove(samples, samples + (held - delay), static_cast<size_t>(delay) * sizeof(float));
            line.samples.SetCount(delay + frames, false);
        } else {
            // The delay grew: the older start stays, the gap reads as silence.
            line.samples.SetCount(delay + frames, false);
            std::fill(line.samples.data + held, line.samples.data + delay, 0.0f);
        }
        float* out = line.samples.data + delay;
        if (c < inputs.GetCount()) {
            const IAudioStream& input = *inputs.GetItem(c);
            const float* in = input.GetConstBuffer();
            const int32_t stride = input.GetStride();
            const int32_t available = std::min(frames, input.GetSamplesCount());
            for (int32_t t = 0; t < available; ++t)
                out[t] = in[t * stride];
            std::fill(out + available, out + frames, 0.0f);
        } else {
            std::fill(out, out + frames, 0.0f);
        }
    }
    return delayLines;
}

// Works on a copy, so the caller's context keeps its own MIDI pointers. The test uses active,
// which SetBypass flips at once, so MIDI is rerouted at the start of a fade and not at its end.
CProcessContext CFilterBypassManagerBase::LocalContext(const CProcessContext& context) noexcept
{
    CProcessContext local = context;
    if (context.midiOutput && !active) {
        if (context.midiInput)
            context.midiOutput->ReceiveEvents(*context.midiInput);
        local.midiInput = &noEvents;
        local.midiOutput = &dummyTarget;
    }
    return local;
}

// Fading out, the output is now fully dry, and the filter's input still has to ramp down from full
// level, so gain restarts at 1. Fading in, this was the last phase.
void CFilterBypassManagerBase::EndOutputFade() noexcept
{
    if (step < 0.0f) {
        fadeState = InputRamp;
        gain = 1.0f;
    } else {
        fadeState = Settled;
    }
}

// Mirror of EndOutputFade: fading out, this was the last phase; fading in, the filter now gets its
// full input and its output fades in from 0.
void CFilterBypassManagerBase::EndInputRamp() noexcept
{
    if (step < 0.0f) {
        fadeState = Settled;
    } else {
        fadeState = OutputCrossFade;
        gain = 0.0f;
    }
}

void CFilterBypassManagerBase::Process(const CProcessContext& context) noexcept
{
    if (!filter)
        return;
    // Such a filter does its own switching from the SetBypass calls it received, so fades, delay
    // lines and MIDI rerouting are skipped.
    if (configurationKnown ? handlesBypass : filter->HandlesBypass()) {
        filter->Process(context);
        return;
    }
    // Read again for each block, so that a latency change in the filter moves the dry signal with
    // it.
    latency = filter->GetLatency();
    int32_t nIn = 0, nOut = 0;
    ChannelCounts(nIn, nOut);
    const int32_t frames = context.framesCount;
    CProcessContext local = LocalContext(context);
    CEmptyStreams silence(nIn, frames);
    // Runs in all three states, even while the dry signal is not used, because a fade may start
    // with the next block and needs the history in the delay lines.
    const IConstAudioStreams& dry = DrySignal(context.inputs ? *context.inputs : silence, frames);
    switch (fadeState) {
    case Settled:
        if (active) {
            filter->Process(local);
        } else {
            // The filter's output goes to the work streams and is dropped; running it on silence
            // lets its state die away before it is switched on again.
            local.inputs = nullptr;
            local.outputs = &Work(nOut, frames);
            filter->ProcessSilence(local);
            if (context.outputs)
                AudioStreamsCopy(dry, *context.outputs, frames);
        }
        break;
    case OutputCrossFade: {
        IAudioStreams& work = Work(nOut, frames);
        local.outputs = &work;
        filter->Process(local);
        // Without outputs the cross-fade does not run, so gain and phase wait for the next block
        // that has them.
        if (context.outputs && !AudioStreamsCrossFade(dry, work, *context.outputs, frames, gain, step, -1))
            EndOutputFade();
        break;
    }
    case InputRamp: {
        IAudioStreams& work = Work(std::max(nIn, nOut), frames);
        // Fades between silence and the input into the work streams, leaving the caller's input
        // unchanged for the dry copy below.
        const bool running =
            AudioStreamsCrossFade(silence, context.inputs ? *context.inputs : silence, work, frames, gain, step, -1);
        local.inputs = &work;
        local.outputs = &work;
        filter->Process(local);
        if (!running)
            EndInputRamp();
        if (context.outputs)
            AudioStreamsCopy(dry, *context.outputs, frames);
        break;
    }
    default:
        break;
    }
}

bool CFilterBypassManagerBase::ProcessSilent(const CProcessContext& context) noexcept
{
    if (!filter)
        return false;
    if (configurationKnown ? handlesBypass : filter->HandlesBypass())
        return filter->ProcessSilence(context);
    latency = filter->GetLatency();
    int32_t nIn = 0, nOut = 0;
    ChannelCounts(nIn, nOut);
    const int32_t frames = context.framesCount;
    CProcessContext local = LocalContext(context);
    const CEmptyStreams silence(nIn, frames);
    // Silence still goes through the delay lines, so the last latency samples of earlier input
    // come out instead of being cut off.
    const IConstAudioStreams& dry = DrySignal(silence, frames);
    bool result = false;
    if (fadeState == OutputCrossFade) {
        IAudioStreams& work = Work(nOut, frames);
        local.outputs = &work;
        result = filter->ProcessSilence(local);
        if (context.outputs && !AudioStreamsCrossFade(dry, work, *context.outputs, frames, gain, step, -1))
            EndOutputFade();
    } else if (active) {
        result = filter->ProcessSilence(local);
    } else {
        local.outputs = &Work(nOut, frames);
        result = filter->ProcessSilence(local);
        if (context.outputs)
            AudioStreamsCopy(dry, *context.outputs, frames);
    }
    return result;
}

} // namespace Pellit::Audio::DSP
