/*
 * Drives one VST 2 effect from framework calls. The constructor asks for pins and abilities and
 * lays out the buffers; SetProcessingConfig then stops the effect, announces rate, block size and
 * speakers, restarts it and allocates again. Until that has run once, Process passes blocks dry.
 * After that, a block refreshes the time record, hands over waiting MIDI, takes either the bypass
 * delay or the plug-in, and runs the plug-in in slices no longer than the scratch buffers.
 * midiLock guards the MIDI target that Process shares with ReceivePluginEvents.
 */
#include "Common/Pellit/Audio/VSTHost/VSTAudioProcessor.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Core/Lock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Pellit::Audio::VSTHost {

namespace {

// A missing effect or dispatcher yields 0, which callers cannot tell from a plug-in that answers
// 0.
VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return effect && effect->dispatcher ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

// Only 1 counts as yes: VST 2 plug-ins may answer -1 for "no", which a plain truth test would take
// as yes.
bool CanDo(AEffect* effect, const char* what) { return Dispatch(effect, effCanDo, 0, 0, const_cast<char*>(what)) == 1; }

// The channel counts the host takes from the effect: a count past MaxChannels makes none.
int32_t HostedChannels(VstInt32 announced) noexcept
{
    // A negative count also gives 0. With 300 announced inputs no input is allocated, and Process
    // then finds 300 > 0 and passes the block dry.
    return announced >= 0 && announced <= CVSTAudioProcessor::MaxChannels ? announced : 0;
}

// Builds the full channel layout from the plug-in's pins. A pin it does not describe keeps its
// default info, so the counts hold even without labels.
DSP::CProcessInfo MakeProcessInfo(AEffect* effect, CPluginTexts& texts)
{
    const int32_t nIn = HostedChannels(effect->numInputs);
    const int32_t nOut = HostedChannels(effect->numOutputs);
    std::vector<DSP::CInputInfo> inputs(static_cast<size_t>(nIn));
    std::vector<DSP::COutputInfo> outputs(static_cast<size_t>(nOut));
    for (int32_t i = 0; i < nIn; ++i) {
        VstPinProperties pin{};
        if (texts.AskRecord(effect, effGetInputProperties, i, &pin, sizeof pin) != 0) {
            pin.label[sizeof(pin.label) - 1] = 0;
            inputs[static_cast<size_t>(i)] = DSP::CInputInfo(pin.label);
        }
    }
    for (int32_t i = 0; i < nOut; ++i) {
        VstPinProperties pin{};
        if (texts.AskRecord(effect, effGetOutputProperties, i, &pin, sizeof pin) != 0) {
            pin.label[sizeof(pin.label) - 1] = 0;
            outputs[static_cast<size_t>(i)] = DSP::COutputInfo(pin.label);
        }
    }
    return DSP::CProcessInfo(nIn, nOut, inputs.data(), outputs.data());
}

// The system time the plug-in sees, in milliseconds.
double MonotonicMilliseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Rounded down to whole milliseconds: 12 s and 345,678,900 ns give 12345, which Stamp turns
    // into 12,345,000,000 ns.
    return std::floor(static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6);
}

VstInt32 SmpteRateFor(int index) noexcept
{
    static constexpr VstInt32 table[] = {kVstSmpte24fps,    kVstSmpte24fps,  kVstSmpte25fps,  kVstSmpte2997fps,
                                         kVstSmpte2997dfps, kVstSmpte30fps,  kVstSmpte30dfps, kVstSmpte239fps,
                                         kVstSmpte249fps,   kVstSmpte599fps, kVstSmpte60fps};
    // Codes outside the table fall back to 24 fps. Code 0 gives that rate too, but UpdateTimeInfo
    // then clears the SMPTE valid flag.
    return index >= 0 && index < 11 ? table[index] : kVstSmpte24fps;
}

} // namespace

VstInt32 SpeakerArrangementTypeFor(int32_t channels) noexcept
{
    switch (channels) {
    case 0:
        return kSpeakerArrEmpty;
    case 1:
        return kSpeakerArrMono;
    case 2:
        return kSpeakerArrStereo;
    default:
        return kSpeakerArrUserDefined;
    }
}

size_t SpeakerArrangementSize(int32_t channels) noexcept
{
    // 10 channels need 2 speakers beyond the inline 8, so 224 bytes more; up to 8 channels use the
    // plain record size.
    const size_t extra = channels > 8 ? static_cast<size_t>(channels - 8) : 0;
    return sizeof(VstSpeakerArrangement) + extra * sizeof(VstSpeakerProperties);
}

// The class declares texts first, so it is already built when params and MakeProcessInfo use it;
// moving that member would break this.
CVSTAudioProcessor::CVSTAudioProcessor(AEffect* effect, audioMasterCallback host)
    : params(effect, host, texts),
      effect(effect),
      processInfo(MakeProcessInfo(effect, texts)),
      currentConfiguration(processInfo)
{
    scratchCapacity = DefaultBlockSize;
    Allocate();
    // VstEvents already declares two event pointers, so 2046 more make room for 2048.
    eventBlockStorage = std::make_unique<unsigned char[]>(sizeof(VstEvents) + (MaxEvents - 2) * sizeof(VstEvent*));
    std::memset(eventBlockStorage.get(), 0, sizeof(VstEvents) + (MaxEvents - 2) * sizeof(VstEvent*));
    eventBlock = reinterpret_cast<VstEvents*>(eventBlockStorage.get());
    eventSlots = reinterpret_cast<VstEvent**>(eventBlockStorage.get() + offsetof(VstEvents, events));
    // eventSlots holds addresses into this vector, so it must not be resized afterwards.
    eventRecords.assign(MaxEvents, VstMidiEvent{});
    for (int32_t i = 0; i < MaxEvents; ++i)
        eventSlots[i] = reinterpret_cast<VstEvent*>(&eventRecords[static_cast<size_t>(i)]);
    selfBypass = CanDo(effect, "bypass");
    // A plug-in that does not claim this still gets updates once it asks for the time, because
    // GetTimeInfo sets the same flag.
    sendTimeInfo = CanDo(effect, "receiveTimeInfo");
    timeInfo.sampleRate = 44100.0;
    Stamp();
}

CVSTAudioProcessor::~CVSTAudioProcessor() = default;

// Records the channel counts the arrays are made for; Process compares the effect's current counts
// with them before calling it. It replaces buffers that Process uses, so the two must not overlap.
void CVSTAudioProcessor::Allocate()
{
    allocatedInputs = HostedChannels(effect->numInputs);
    allocatedOutputs = HostedChannels(effect->numOutputs);
    // One spare entry: a plug-in without channels still gets a valid array.
    inputPointers.assign(static_cast<size_t>(allocatedInputs) + 1, nullptr);
    outputPointers.assign(static_cast<size_t>(allocatedOutputs) + 1, nullptr);
    // Buffer k serves input k and output k, so the larger count is enough: 2 inputs and 6 outputs
    // need 6 buffers.
    scratch.resize(static_cast<size_t>(std::max(allocatedInputs, allocatedOutputs)));
    for (std::vector<float>& s : scratch)
        s.assign(static_cast<size_t>(scratchCapacity), 0.0f);
    // At least 8192 is asked for however small initialDelay is now, since Process passes its later
    // values to SetDelay.
    latencyDelay.Init(std::max({GetLatency(), 0, 8192}), std::min(allocatedInputs, allocatedOutputs));
}

// VST 2 plug-ins answer 0 when they do not support the question and 1 for no tail, which become -1
// and 0 here. Other answers are held to 0..INT32_MAX: 48000 stays 48000 and a negative one becomes
// 0.
int32_t CVSTAudioProcessor::GetTailLength() const
{
    const VstIntPtr tail = Dispatch(effect, effGetTailSize);
    if (tail == 0)
        return -1;
    if (tail == 1)
        return 0;
    return static_cast<int32_t>(std::clamp<VstIntPtr>(tail, 0, INT32_MAX));
}

int32_t CVSTAudioProcessor::GetLatency() const
{
    return std::clamp<int32_t>(effect->initialDelay, 0, DSP::HostedLatencyLimit);
}

void CVSTAudioProcessor::SetProcessingConfig(double rate, const DSP::CFilterInitSettings& settings)
{
    // The effect is switched off first, so that rate, block size and speakers do not change while
    // it is running.
    Suspend();
    // Stored before the dispatch, so a plug-in that asks the host for the rate while handling the
    // opcode reads the new one. The block size below follows the same order.
    sampleRate.store(rate, std::memory_order_relaxed);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    maxBlockSize.store(std::max(settings.maxBlockSize, 0), std::memory_order_relaxed);
    // A size of 0 becomes 1024 here. scratchCapacity takes the same value, so a slice is never
    // longer than the size the plug-in was told.
    const int32_t block = GetMaxBlockSize();
    Dispatch(effect, effSetBlockSize, 0, block);
    scratchCapacity = block;
    // With 2 inputs and 2 outputs on the effect, settings of 1 and -1 ask for 1 input and 2
    // outputs; a setting of 8 is cut to 2.
    const int32_t fullIn = HostedChannels(effect->numInputs);
    const int32_t fullOut = HostedChannels(effect->numOutputs);
    // A count the frame did not report stands for every channel.
    const int32_t in = settings.inputsCount >= 0 ? std::min(settings.inputsCount, fullIn) : fullIn;
    const int32_t out = settings.outputsCount >= 0 ? std::min(settings.outputsCount, fullOut) : fullOut;
    auto makeRecord = [](int32_t channels) {
        const size_t size = SpeakerArrangementSize(channels);
        // calloc leaves the fields not set below at zero. If either record is null, the dispatch
        // is skipped and the result counts as a refusal.
        auto* record = static_cast<VstSpeakerArrangement*>(std::calloc(1, size));
        if (record) {
            record->type = SpeakerArrangementTypeFor(channels);
            record->numChannels = channels;
            for (int32_t c = 0; c < channels; ++c)
                record->speakers[c].type = kSpeakerUndefined;
        }
        return record;
    };
    VstSpeakerArrangement* inRecord = makeRecord(in);
    VstSpeakerArrangement* outRecord = makeRecord(out);
    lastArrangementSize = static_cast<int32_t>(SpeakerArrangementSize(in));
    // The input record travels in the value argument, the output record in ptr. Both are freed
    // right after, so they last only for the call.
    const VstIntPtr accepted = inRecord && outRecord ? Dispatch(effect, effSetSpeakerArrangement, 0,
                                                                reinterpret_cast<VstIntPtr>(inRecord), outRecord)
                                                     : 0;
    std::free(inRecord);
    std::free(outRecord);
    if (accepted != 0) {
        currentConfiguration = DSP::CIOConfiguration(processInfo);
        currentConfiguration.inputsInfo.SetCount(in);
        currentConfiguration.outputsInfo.SetCount(out);
    } else {
        // After a refusal the effect's full layout applies, not the counts asked for.
        currentConfiguration = DSP::CIOConfiguration(processInfo);
    }
    RestartProcessing();
    // Comes after the restart because the plug-in may change its channel counts or initialDelay
    // while handling the calls above, and the arrays are sized from both.
    Allocate();
    configured = true;
}

// Does nothing when the effect is already on, so effMainsChanged goes out once per change of
// state; Suspend mirrors it. The flag changes before the dispatch, so IsRunning already gives the
// new state during the call.
void CVSTAudioProcessor::RestartProcessing()
{
    if (running)
        return;
    running = true;
    Dispatch(effect, effMainsChanged, 0, 1);
}

void CVSTAudioProcessor::Suspend()
{
    if (!running)
        return;
    running = false;
    Dispatch(effect, effMainsChanged, 0, 0);
}

void CVSTAudioProcessor::Reset()
{
    // The delay is cleared even when the plug-in is off; a plug-in that was off stays off.
    latencyDelay.Reset();
    if (!running)
        return;
    Suspend();
    RestartProcessing();
}

void CVSTAudioProcessor::SetBypass(bool bypass)
{
    // A plug-in that bypasses itself is told and keeps being called; for others Process sends the
    // block through the delay instead. The flag below is stored in both cases for IsBypassed.
    if (selfBypass)
        Dispatch(effect, effSetBypass, 0, bypass ? 1 : 0);
    bypassed = bypass;
}

void CVSTAudioProcessor::SetParamValue(int32_t index, double value)
{
    if (CVSTHostParamAdapter* p = params.GetAdapter(index))
        p->SetParameterDirect(value);
}

// Completes the record from the fields already in it, so it has to run after they are written. A
// zero tempo becomes 100, and a signature with a zero in either part becomes 4/4, each with its
// valid flag cleared; a plug-in that ignores the flags then still reads non-zero values.
void CVSTAudioProcessor::Stamp() noexcept
{
    timeInfo.nanoSeconds = MonotonicMilliseconds() * 1000000.0;
    timeInfo.flags |= kVstNanosValid;
    if (timeInfo.tempo == 0.0) {
        timeInfo.tempo = 100.0;
        timeInfo.flags &= ~kVstTempoValid;
    } else {
        timeInfo.flags |= kVstTempoValid;
    }
    if (timeInfo.timeSigNumerator != 0 && timeInfo.timeSigDenominator != 0) {
        timeInfo.flags |= kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    } else {
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags &= ~kVstTimeSigValid;
        timeInfo.flags |= kVstPpqPosValid | kVstBarsValid;
    }
}

void CVSTAudioProcessor::UpdateTimeInfo(DSP::ITransportInfo* transport) noexcept
{
    if (!sendTimeInfo)
        return;
    timeInfo.sampleRate = GetSampleRate();
    if (!transport) {
        // Clears the position, cycle and play state left by an earlier transport. The sample rate
        // goes with them and is written again before Stamp fills in the defaults.
        std::memset(&timeInfo, 0, sizeof(timeInfo));
        timeInfo.sampleRate = GetSampleRate();
        Stamp();
        return;
    }
    timeInfo.samplePos = static_cast<double>(transport->GetSamplePosition());
    timeInfo.tempo = transport->GetTempo();
    timeInfo.timeSigNumerator = transport->GetTimeSigNumerator();
    timeInfo.timeSigDenominator = transport->GetTimeSigDenominator();
    timeInfo.ppqPos = transport->GetQuarterNotePosition();
    timeInfo.barStartPos = transport->GetBarStartPosition();
    VstInt32 pair = 0;
    if (transport->IsPlaying())
        pair |= kVstTransportPlaying;
    if (transport->IsRecording())
        pair |= kVstTransportRecording;
    constexpr VstInt32 pairMask = kVstTransportPlaying | kVstTransportRecording;
    // The changed flag lasts for one update: going from stopped to playing sets it, and the next
    // update with the same pair clears it.
    if ((timeInfo.flags & pairMask) == pair) {
        timeInfo.flags &= ~kVstTransportChanged;
    } else {
        timeInfo.flags = (timeInfo.flags & ~pairMask) | pair | kVstTransportChanged;
    }
    if (transport->IsCycleActive()) {
        timeInfo.cycleStartPos = transport->GetCycleStart();
        timeInfo.cycleEndPos = transport->GetCycleEnd();
        timeInfo.flags |= kVstTransportCycleActive | kVstCyclePosValid;
    } else {
        timeInfo.flags &= ~(kVstTransportCycleActive | kVstCyclePosValid);
    }
    // VST 2 counts this offset in eightieths of a frame, so 2.5 becomes 200. Converting NaN or an
    // out-of-range double to an integer is undefined, hence the finite test and the clamp.
    const double offset = transport->GetSMPTEOffset() * 80.0;
    timeInfo.smpteOffset =
        std::isfinite(offset) ? static_cast<VstInt32>(std::clamp(offset, -2147483648.0, 2147483647.0)) : 0;
    const int rate = transport->GetSMPTEFrameRate();
    timeInfo.smpteFrameRate = SmpteRateFor(rate);
    if (rate != 0)
        timeInfo.flags |= kVstSmpteValid;
    else
        timeInfo.flags &= ~kVstSmpteValid;
    Stamp();
}

VstIntPtr CVSTAudioProcessor::ReceivePluginEvents(const VstEvents* events)
{
    if (!events || events->numEvents < 1)
        return 0;
    // Held until the last event is delivered, so Process cannot swap or clear the target halfway
    // through the list.
    Core::CAutoLock scope(midiLock);
    MIDI::IMIDITarget* target = blockMIDITarget ? blockMIDITarget : &pendingMIDI;
    bool all = true;
    // The plug-in's list holds numEvents pointers, whatever the record declares.
    const VstEvent* const* list = events->events;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = list[i];
        // Entries that are null or not MIDI are skipped without turning the result into 0.
        if (!e || e->type != kVstMidiType)
            continue;
        const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
        MIDI::CMIDIEvent event;
        std::memcpy(event.data, m->midiData, 4);
        event.size = 3;
        event.time = static_cast<double>(m->deltaFrames);
        // ReceiveEvent stands left of && so that one refusal does not keep the later events from
        // being delivered.
        all = target->ReceiveEvent(event) && all;
    }
    return all ? 1 : 0;
}

void CVSTAudioProcessor::PassDry(const DSP::CProcessContext& context) noexcept
{
    if (!context.outputs)
        return;
    const int32_t nIn = context.inputs ? context.inputs->GetCount() : 0;
    for (int32_t j = 0; j < context.outputs->GetCount(); ++j) {
        DSP::IAudioStream& out = *context.outputs->GetItem(j);
        // Inputs are matched by index and a mono input is not spread: 1 input and 2 outputs leave
        // output 1 silent.
        if (j < nIn)
            DSP::AudioStreamCopy(*context.inputs->GetItem(j), out, context.framesCount);
        else
            DSP::AudioStreamClear(out);
    }
}

void CVSTAudioProcessor::ProcessBypassed(const DSP::CProcessContext& context) noexcept
{
    if (!context.outputs)
        return;
    if (!context.inputs) {
        DSP::AudioStreamsClear(*context.outputs);
        return;
    }
    latencyDelay.Process(context);
    // With 2 delay channels, 1 input and 4 outputs this gives 1, and outputs 1 to 3 are cleared so
    // that they do not keep old samples.
    const int32_t delayed =
        std::min({latencyDelay.GetChannelsCount(), context.inputs->GetCount(), context.outputs->GetCount()});
    for (int32_t j = delayed; j < context.outputs->GetCount(); ++j)
        DSP::AudioStreamClear(*context.outputs->GetItem(j));
}

void CVSTAudioProcessor::SendMIDI(const DSP::CProcessContext& context) noexcept
{
    if (!context.midiInput)
        return;
    const int32_t n = std::min(context.midiInput->GetCount(), MaxEvents);
    int32_t sent = 0;
    for (int32_t i = 0; i < n; ++i) {
        const MIDI::IConstMIDIEvent* event = context.midiInput->GetItem(i);
        if (!event)
            continue;
        // Indexed by sent rather than i, so null entries leave no gap in the list the plug-in
        // reads.
        VstMidiEvent& r = eventRecords[static_cast<size_t>(sent)];
        r = VstMidiEvent{};
        r.type = kVstMidiType;
        r.byteSize = MIDI::GetMIDIEventSize(*event);
        const double t = event->GetTime();
        // A time of -3.2 gives 0 and 12.9 gives 12; NaN and infinity give 0.
        r.deltaFrames = std::isfinite(t) ? static_cast<VstInt32>(std::clamp(t, 0.0, 2147483647.0)) : 0;
        std::memcpy(r.midiData, event->GetData(), static_cast<size_t>(r.byteSize));
        eventSlots[sent] = reinterpret_cast<VstEvent*>(&r);
        ++sent;
    }
    eventBlock->numEvents = sent;
    if (sent > 0)
        Dispatch(effect, effProcessEvents, 0, 0, eventBlock);
}

// Runs one slice of the block. It relies on Process having checked the channel counts against the
// arrays and on frames being at most scratchCapacity, and checks neither itself.
void CVSTAudioProcessor::RunPlugin(const DSP::CProcessContext& context, int32_t offset, int32_t frames) noexcept
{
    const int32_t nIn = std::max(effect->numInputs, 0);
    const int32_t nOut = std::max(effect->numOutputs, 0);
    const int32_t hostIn = context.inputs ? context.inputs->GetCount() : 0;
    const int32_t hostOut = context.outputs ? context.outputs->GetCount() : 0;
    for (int32_t i = 0; i < nIn; ++i) {
        float* own = scratch[static_cast<size_t>(i)].data();
        // A single host input feeds all of the plug-in's inputs; those after the first get their
        // own scratch copy. With several host inputs, the plug-in's surplus inputs are silent.
        const DSP::IAudioStream* source = i < hostIn    ? context.inputs->GetItem(i)
                                          : hostIn == 1 ? context.inputs->GetItem(0)
                                                        : nullptr;
        if (source && i < hostIn && source->GetStride() == 1 && source->GetConstBuffer()) {
            inputPointers[static_cast<size_t>(i)] = const_cast<float*>(source->GetConstBuffer()) + offset;
            continue;
        }
        if (source && source->GetConstBuffer()) {
            const float* b = source->GetConstBuffer();
            const int32_t stride = source->GetStride();
            // With stride 2 and offset 1024, frame 3 is read from b[2054]. The index is widened
            // before the multiplication, which could otherwise overflow 32 bits.
            for (int32_t t = 0; t < frames; ++t)
                own[t] = b[static_cast<ptrdiff_t>(offset + t) * stride];
        } else {
            std::fill(own, own + frames, 0.0f);
        }
        inputPointers[static_cast<size_t>(i)] = own;
    }
    for (int32_t j = 0; j < nOut; ++j) {
        DSP::IAudioStream* target = j < hostOut ? context.outputs->GetItem(j) : nullptr;
        // Contiguous host buffers are written in place. Other outputs land in scratch, which can
        // also be holding input j, so the input samples there may be gone after the call.
        if (target && target->GetStride() == 1 && target->GetBuffer())
            outputPointers[static_cast<size_t>(j)] = target->GetBuffer() + offset;
        else
            outputPointers[static_cast<size_t>(j)] = scratch[static_cast<size_t>(j)].data();
    }
    effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);
    const int32_t used = std::min(currentConfiguration.GetOutputs().GetCount(), std::min(nOut, hostOut));
    for (int32_t j = 0; j < used; ++j) {
        DSP::IAudioStream& target = *context.outputs->GetItem(j);
        // The plug-in has already written this one directly; only strided streams are filled from
        // scratch.
        if (target.GetStride() == 1 && target.GetBuffer())
            continue;
        float* b = target.GetBuffer();
        if (!b)
            continue;
        const float* own = scratch[static_cast<size_t>(j)].data();
        const int32_t stride = target.GetStride();
        for (int32_t t = 0; t < frames; ++t)
            b[static_cast<ptrdiff_t>(offset + t) * stride] = own[t];
    }
}

void CVSTAudioProcessor::Process(const DSP::CProcessContext& context) noexcept
{
    // A plug-in that was never configured, lost its process function, grew channels since the arrays
    // were made or announces an absurd count is not called: it would read past them. Nor is one that
    // wrote past a text buffer: its memory is not to be trusted.
    if (!configured || texts.HasOverrun() || !effect->processReplacing || effect->numInputs > allocatedInputs ||
        effect->numOutputs > allocatedOutputs || effect->numInputs < 0 || effect->numOutputs < 0) {
        PassDry(context);
        return;
    }
    UpdateTimeInfo(context.transportInfo);
    {
        // Events kept since an earlier block go out ahead of this block's own; without a MIDI
        // output they stay pending. The lock is released before the plug-in runs, so events it
        // sends during processReplacing do not wait for the block to end.
        Core::CAutoLock scope(midiLock);
        blockMIDITarget = context.midiOutput;
        if (blockMIDITarget && pendingMIDI.GetStoredCount() > 0) {
            blockMIDITarget->ReceiveEvents(pendingMIDI.GetEvents());
            pendingMIDI.Clear();
        }
    }
    bool call = true;
    if (!selfBypass) {
        // Set for each block because the plug-in may change initialDelay at any time. The delay
        // takes active blocks through Feed and bypassed ones through ProcessBypassed, so it sees
        // the input on both sides of a bypass switch.
        latencyDelay.SetDelay(GetLatency());
        if (bypassed) {
            ProcessBypassed(context);
            call = false;
        } else {
            latencyDelay.Feed(context);
        }
    }
    if (call) {
        SendMIDI(context);
        const int32_t n = std::max(context.framesCount, 0);
        // Blocks longer than the announced size are cut to it, so that scratch buffers always suffice.
        const int32_t slice = std::max(scratchCapacity, 1);
        // 2500 frames with a capacity of 1024 run as 1024, 1024 and 452. The lower bound of 1 on
        // slice keeps the loop moving forward.
        for (int32_t offset = 0; offset < n; offset += slice)
            RunPlugin(context, offset, std::min(slice, n - offset));
    }
    // The target came with this block's context, so it is dropped here and events arriving between
    // blocks go to pendingMIDI.
    Core::CAutoLock scope(midiLock);
    blockMIDITarget = nullptr;
}

} // namespace Pellit::Audio::VSTHost
