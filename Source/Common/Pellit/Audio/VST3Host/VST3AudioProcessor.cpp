/*
 * Adapts a VST3 plug-in's component, processor and controller to the host's audio processor
 * interface. The constructor takes references, probes the bus layouts and starts an idle timer;
 * SetProcessingConfig picks a layout, sizes the buffers and activates the plug-in. Process cuts a
 * host block into chunks, queues parameter changes and MIDI for each plug-in call and turns the
 * events that come back into MIDI. One lock keeps audio calls and the timer apart, and the timer
 * delivers parameter changes itself once audio has stopped. Shutdown removes the timer before it
 * releases the plug-in.
 */
#include "Common/Pellit/Audio/VST3Host/VST3AudioProcessor.h"

#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/TransportInfo.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A monotonic clock with an arbitrary origin, so only differences between two readings mean
// anything. 2 s and 5 ns give 2000000005.
int64 NowNanoseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Each set bit of an arrangement is one speaker, so 0x3 has 2 channels and 0 has none.
int32_t ChannelsOf(SpeakerArrangement arrangement) noexcept { return std::popcount(arrangement); }

// Byte 1 and 2 of a MIDI message, read only as far as its size reaches.
uint8_t DataByte(const MIDI::IConstMIDIEvent& event, int index) noexcept
{
    return MIDI::GetMIDIEventSize(event) > index ? static_cast<uint8_t>(event.GetData()[index] & 0x7F) : 0;
}

} // namespace

// Counts without an arrangement, negative or above 31, give 0, an arrangement without speakers.
// Callers may therefore pass a count the plug-in reported unchecked.
SpeakerArrangement SpeakerArrangementForChannels(int32_t n) noexcept
{
    static constexpr SpeakerArrangement table[] = {0,    0x80000, 0x3,     0x7,     0x107,   0x37,    0x3F,   0x13F,
                                                   0xFF, 0x2D037, 0x2D03F, 0x2D83F, 0x2F83F, 0x2FE37, 0x2FE3F};
    if (n >= 0 && n < 15)
        return table[n];
    if (n == 24)
        return 0x7307FFFF;
    // Sets the lowest n bits, so that ChannelsOf returns n again: 16 gives 0xFFFF. 24 lies in this
    // range too and has to be tested before it.
    if (n > 14 && n < 32)
        return (SpeakerArrangement{1} << n) - 1;
    return 0;
}

bool MIDIToVST3Event(const MIDI::IConstMIDIEvent& event, Event& e) noexcept
{
    // Clears the fields not set below, so the event goes to bus 0 with no flags. For an
    // unsupported message the caller gets false and a zeroed event.
    std::memset(&e, 0, sizeof(e));
    const uint8_t status = event.GetData()[0];
    const double t = event.GetTime();
    // Clamped before the cast, since converting a double outside the int32 range is undefined; a
    // time that is not finite becomes 0. AddMIDI replaces this offset with a chunk-relative one.
    e.sampleOffset = std::isfinite(t) ? static_cast<int32>(std::clamp(t, 0.0, 2147483647.0)) : 0;
    const auto channel = static_cast<int16>(status & 0x0F);
    const auto pitch = static_cast<int16>(DataByte(event, 1));
    const float value = static_cast<float>(DataByte(event, 2)) / 127.0f;
    switch (status & 0xF0) {
    case 0x90:
        e.type = Event::kNoteOnEvent;
        e.noteOn = {channel, pitch, 0.0f, value, 0, 0};
        return true;
    case 0x80:
        e.type = Event::kNoteOffEvent;
        e.noteOff = {channel, pitch, value, 0, 0.0f};
        return true;
    case 0xA0:
        e.type = Event::kPolyPressureEvent;
        e.polyPressure = {channel, pitch, value, 0};
        return true;
    default:
        return false;
    }
}

// The reverse of MIDIToVST3Event for the same three event types. False means the event has no
// counterpart here and data was left untouched.
bool VST3EventToMIDI(const Event& e, uint8_t data[3]) noexcept
{
    auto byteOf = [](float v) {
        // Undoes the division by 127: 64 / 127 scales back to about 64, and adding 0.5 before the
        // cast absorbs the float error. Values above 1 give 127 and non-finite ones 0.
        const float scaled = std::isfinite(v) ? std::clamp(v * 127.0f, 0.0f, 127.0f) : 0.0f;
        return static_cast<uint8_t>(std::min(scaled + 0.5f, 127.0f));
    };
    // A channel outside 0 to 15 becomes 0, so it cannot spill into the status bits it is combined
    // with.
    auto channelOf = [](int16 c) { return static_cast<uint8_t>(c >= 0 && c < 16 ? c : 0); };
    auto pitchOf = [](int16 p) { return static_cast<uint8_t>(std::clamp<int16>(p, 0, 127)); };
    switch (e.type) {
    case Event::kNoteOnEvent:
        data[0] = static_cast<uint8_t>(0x90 | channelOf(e.noteOn.channel));
        data[1] = pitchOf(e.noteOn.pitch);
        data[2] = byteOf(e.noteOn.velocity);
        return true;
    case Event::kNoteOffEvent:
        data[0] = static_cast<uint8_t>(0x80 | channelOf(e.noteOff.channel));
        data[1] = pitchOf(e.noteOff.pitch);
        data[2] = byteOf(e.noteOff.velocity);
        return true;
    case Event::kPolyPressureEvent:
        data[0] = static_cast<uint8_t>(0xA0 | channelOf(e.polyPressure.channel));
        data[1] = pitchOf(e.polyPressure.pitch);
        data[2] = byteOf(e.polyPressure.pressure);
        return true;
    default:
        return false;
    }
}

// Both change lists take their size from params, so params must be declared before them in the
// class: members are initialised in declaration order.
CVST3AudioProcessor::CVST3AudioProcessor(Steinberg::Vst::IAudioProcessor* processor, IComponent* component,
                                         IEditController* controller, System::ITimerProvider* timers)
    : params(controller),
      processor(processor),
      component(component),
      controller(controller),
      inputChanges(params.GetParamCount()),
      outputChanges(params.GetParamCount())
{
    // These references are given back in Shutdown. Any of the three pointers may be null, and the
    // methods test for that.
    for (FUnknown* f :
         {static_cast<FUnknown*>(processor), static_cast<FUnknown*>(component), static_cast<FUnknown*>(controller)})
        if (f)
            f->addRef();
    if (controller) {
        void* mapping = nullptr;
        // queryInterface adds a reference of its own on success, which is why Shutdown releases
        // midiMapping as well.
        if (controller->queryInterface(IMidiMapping::iid, &mapping) == kResultOk)
            midiMapping = static_cast<IMidiMapping*>(mapping);
    }
    BuildIOConfigurations();
    if (controller) {
        const int32 n = std::min<int32>(controller->getParameterCount(), CVST3HostParamsAdapter::MaxParams);
        // Ends as soon as both indexes are known. A parameter that carries both flags counts as
        // bypass, because that flag is tested first.
        for (int32 i = 0; i < n && (bypassParamIndex < 0 || programParamIndex < 0); ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk)
                continue;
            if (info.flags & ParameterInfo::kIsBypass)
                bypassParamIndex = i;
            else if (info.flags & ParameterInfo::kIsProgramChange)
                programParamIndex = i;
        }
    }
    // Starts out equal to the current values, so the first CollectParameterChanges reports only
    // what has changed since construction.
    sentValues.resize(static_cast<size_t>(params.GetParamCount()));
    for (int32_t i = 0; i < params.GetParamCount(); ++i)
        sentValues[static_cast<size_t>(i)] = params.GetPendingValue(i);
    timerProvider = timers ? timers : static_cast<System::ITimerProvider*>(loopThread.Acquire());
    // Added last, because a tick may arrive from here on and works with the fields filled above.
    if (timerProvider)
        timerProvider->AddTimer(IdleTimerInterval, &idleCommand);
}

DSP::CIOConfiguration CVST3AudioProcessor::DescribeIOConfiguration(int32_t x, int32_t y) const
{
    auto buses = [this](BusDirection dir, int32_t count) {
        std::vector<DSP::CBusInfo> list;
        // Running channel offset of the side: buses with 2, 1 and 2 channels start at 0, 2 and 3.
        int32_t first = 0;
        for (int32_t i = 0; i < count; ++i) {
            BusInfo info{};
            // A bus that cannot be described stays in the list with no channels, so the later
            // buses keep their index.
            if (component->getBusInfo(kAudio, dir, i, info) != kResultOk)
                info.channelCount = 0;
            // The name array has 128 characters. Ending it here keeps the conversion inside the
            // array when the plug-in left out the terminator.
            info.name[127] = 0;
            const int32_t channels = std::clamp<int32>(info.channelCount, 0, MaxBusChannels);
            list.emplace_back(channels, ToUtf8(info.name).c_str(), first);
            first += channels;
        }
        return list;
    };
    const std::vector<DSP::CBusInfo> in = buses(kInput, x);
    const std::vector<DSP::CBusInfo> out = buses(kOutput, y);
    return DSP::CIOConfiguration(x, y, in.data(), out.data(), "");
}

// Must follow an accepted setBusArrangements directly, because DescribeIOConfiguration reads the
// channel counts the plug-in reports at that moment. It adds one configuration per number of
// active leading buses: a = 2 and b = 1 give (1, 1) and (2, 1), and a side without buses gives 0.
void CVST3AudioProcessor::AddIOConfiguration(const std::vector<SpeakerArrangement>& arrangements, int32_t a, int32_t b)
{
    auto sameBuses = [](const Containers::IVector<DSP::IBusInfo>& l, const Containers::IVector<DSP::IBusInfo>& r) {
        if (l.GetCount() != r.GetCount())
            return false;
        for (int32_t i = 0; i < l.GetCount(); ++i)
            if (l.GetItem(i)->GetFirstChannel() != r.GetItem(i)->GetFirstChannel() ||
                l.GetItem(i)->GetChannelsCount() != r.GetItem(i)->GetChannelsCount())
                return false;
        return true;
    };
    for (int32_t x = a > 0 ? 1 : 0; x <= a; ++x)
        for (int32_t y = b > 0 ? 1 : 0; y <= b; ++y) {
            DSP::CIOConfiguration candidate = DescribeIOConfiguration(x, y);
            bool listed = false;
            auto& list = processInfo.configurations;
            for (int32_t i = 0; i < list.GetCount() && !listed; ++i) {
                const DSP::IIOConfiguration& c = *list.GetItem(i);
                // Two configurations are the same when channel totals and bus layouts agree; bus
                // names do not count. Different arrangements with equal channel counts are thus
                // listed once, with the arrangement accepted first.
                listed = c.GetInputs().GetCount() == candidate.GetInputs().GetCount() &&
                         c.GetOutputs().GetCount() == candidate.GetOutputs().GetCount() &&
                         sameBuses(c.GetInputBuses(), candidate.GetInputBuses()) &&
                         sameBuses(c.GetOutputBuses(), candidate.GetOutputBuses());
            }
            if (listed)
                continue;
            // The configuration list and busStates grow together, so one index serves both.
            // SetProcessingConfig relies on this when it turns a configuration index into a bus
            // state.
            list.SetCount(list.GetCount() + 1, false);
            list[list.GetCount() - 1] = candidate;
            BusState state;
            state.arrangements = arrangements;
            state.active.assign(arrangements.size(), 0);
            for (int32_t i = 0; i < x; ++i)
                state.active[static_cast<size_t>(i)] = 1;
            // Inputs come first in both vectors, so output bus j sits at audioInputBusCount + j.
            for (int32_t j = 0; j < y; ++j)
                state.active[static_cast<size_t>(audioInputBusCount + j)] = 1;
            busStates.push_back(std::move(state));
        }
}

// Records the plug-in's default state first, then tries arrangements and keeps those it accepts.
// Without a component or processor there are no bus states, and SetProcessingConfig returns before
// it needs one.
void CVST3AudioProcessor::BuildIOConfigurations()
{
    if (!component || !processor)
        return;
    const int32 counts[4] = {component->getBusCount(kAudio, kInput), component->getBusCount(kAudio, kOutput),
                             component->getBusCount(kEvent, kInput), component->getBusCount(kEvent, kOutput)};
    for (const int32 c : counts)
        absurdBuses = absurdBuses || c > MaxBuses;
    // One count above MaxBuses sets all four to 0, and Process then passes the input through
    // without calling the plug-in. A negative count is taken as 0.
    auto hosted = [this](int32 c) { return absurdBuses ? 0 : std::max<int32>(c, 0); };
    audioInputBusCount = hosted(counts[0]);
    audioOutputBusCount = hosted(counts[1]);
    eventInputBusCount = hosted(counts[2]);
    eventOutputBusCount = hosted(counts[3]);
    const size_t buses = static_cast<size_t>(audioInputBusCount + audioOutputBusCount);
    inputBuses.assign(static_cast<size_t>(audioInputBusCount), AudioBusBuffers{});
    outputBuses.assign(static_cast<size_t>(audioOutputBusCount), AudioBusBuffers{});
    emptyInputBuses = inputBuses;
    emptyOutputBuses = outputBuses;

    BusState defaults;
    defaults.arrangements.assign(buses, 0);
    defaults.active.assign(buses, 0);
    int32_t lastActive[2] = {-1, -1};
    for (int32_t dir = kInput; dir <= kOutput; ++dir) {
        const int32_t count = dir == kInput ? audioInputBusCount : audioOutputBusCount;
        for (int32_t i = 0; i < count; ++i) {
            const size_t slot = static_cast<size_t>(dir == kInput ? i : audioInputBusCount + i);
            BusInfo info{};
            component->getBusInfo(kAudio, dir, i, info);
            SpeakerArrangement arrangement = 0;
            // A plug-in that does not tell its arrangement gets one derived from the channel
            // count. If getBusInfo failed as well, the zeroed info leads to arrangement 0.
            if (processor->getBusArrangement(dir, i, arrangement) != kResultOk)
                arrangement = SpeakerArrangementForChannels(info.channelCount);
            defaults.arrangements[slot] = arrangement;
            defaults.active[slot] = (info.flags & 1) ? 1 : 0;
            // Remembers the last default-active bus, and its index + 1 becomes the number of
            // leading buses described. Buses 0 and 2 active by default describe three buses, while
            // active still marks bus 1 as off.
            if (info.flags & 1)
                lastActive[dir] = i;
        }
    }
    processInfo.configurations.SetCount(1);
    // Entry 0 is the plug-in's own default and is read before the probing below changes its
    // arrangements.
    processInfo.configurations[0] = DescribeIOConfiguration(lastActive[0] + 1, lastActive[1] + 1);
    busStates.push_back(defaults);

    // The main bus of a side tries 1 to 8 channels. A side with further buses tries them inactive (only
    // the main bus active) or all active with a mono or a stereo arrangement each: its calls do not grow
    // with its bus count, where every count of 1 to 8 for the further buses and every number of active
    // buses would make up to 512 times as many calls for the one-bus case's 64.
    struct SideChoice
    {
        int32_t active;
        int32_t furtherChannels;
    };
    auto choices = [](int32_t count) -> std::vector<SideChoice> {
        if (count <= 0)
            return {{0, 0}};
        if (count == 1)
            return {{1, 0}};
        return {{1, 0}, {count, 1}, {count, 2}};
    };
    const std::vector<SideChoice> inputChoices = choices(audioInputBusCount);
    const std::vector<SideChoice> outputChoices = choices(audioOutputBusCount);
    // A side without buses takes one turn, so the other side is still probed. With further buses
    // on both sides there are at most 8 * 8 * 3 * 3 = 576 calls.
    const int32_t mainInputs = audioInputBusCount > 0 ? 8 : 1;
    const int32_t mainOutputs = audioOutputBusCount > 0 ? 8 : 1;
    std::vector<SpeakerArrangement> arrangements(buses, 0);
    auto full = [this] { return processInfo.configurations.GetCount() >= MaxIOConfigurations; };
    for (int32_t o = 0; o < mainOutputs && !full(); ++o)
        for (int32_t i = 0; i < mainInputs && !full(); ++i)
            for (const SideChoice& in : inputChoices)
                for (const SideChoice& out : outputChoices) {
                    // Leaves the innermost loop only; the loops around it then run into the same
                    // test or their own condition and end without another call to the plug-in.
                    if (full())
                        break;
                    // Buses beyond the active count get arrangement 0. With three buses, i = 1 and
                    // the choice {3, 1}, the channel counts are 2, 1 and 1; with {1, 0} they are
                    // 2, 0 and 0.
                    for (int32_t k = 0; k < audioInputBusCount; ++k)
                        arrangements[static_cast<size_t>(k)] =
                            k >= in.active ? 0 : SpeakerArrangementForChannels(k == 0 ? i + 1 : in.furtherChannels);
                    for (int32_t k = 0; k < audioOutputBusCount; ++k)
                        arrangements[static_cast<size_t>(audioInputBusCount + k)] =
                            k >= out.active ? 0 : SpeakerArrangementForChannels(k == 0 ? o + 1 : out.furtherChannels);
                    // Probing leaves the plug-in with the last arrangement it took, so
                    // SetProcessingConfig has to set the chosen one again.
                    if (processor->setBusArrangements(arrangements.data(), audioInputBusCount,
                                                      arrangements.data() + audioInputBusCount,
                                                      audioOutputBusCount) == kResultOk)
                        AddIOConfiguration(arrangements, in.active, out.active);
                }
    processInfo.UpdateMainChannels();
    processInfo.UpdateMainBuses();
}

const DSP::IIOConfiguration* CVST3AudioProcessor::GetCurrentIOConfiguration() const
{
    // Index -1, used when the host did not name a valid configuration, falls back to processInfo.
    if (currentConfiguration >= 0 && currentConfiguration < processInfo.configurations.GetCount())
        return processInfo.configurations.GetItem(currentConfiguration);
    return &processInfo;
}

int32_t CVST3AudioProcessor::GetTailLength() const
{
    if (!processor)
        return 0;
    const uint32 tail = processor->getTailSamples();
    // The highest value is VST3's infinite tail and is reported as -1. Others are capped before
    // the cast, so a large tail cannot turn negative and be mistaken for it.
    return tail == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(std::min<uint32>(tail, INT32_MAX));
}

int64_t CVST3AudioProcessor::GetAnnouncedLatency() const { return processor ? processor->getLatencySamples() : 0; }

int32_t CVST3AudioProcessor::GetLatency() const
{
    // Capped while still unsigned, so a huge latency cannot turn negative. GetAnnouncedLatency
    // gives the uncapped figure.
    return processor ? static_cast<int32_t>(std::min<uint32>(processor->getLatencySamples(),
                                                             static_cast<uint32>(DSP::HostedLatencyLimit)))
                     : 0;
}

void CVST3AudioProcessor::SetProcessingConfig(double rate, const DSP::CFilterInitSettings& settings)
{
    // Set before the lock is taken, so a tick during the wait does not count this time as idle.
    processedSinceTick = true;
    Core::CAutoLock scope(lock);
    audioRunning = true;
    if (!component || !processor) {
        initialised = true;
        return;
    }
    // Stays false during the change, because OnIdleTimer tests it before it tries the lock.
    initialised = false;
    // VST3 wants this order: processing off, component inactive, then setup, arrangements and bus
    // activation, then active and processing again. Setup is not accepted by an active component.
    Suspend();
    component->setActive(false);
    sampleRate = rate;
    // 0 records that the host gave no usable block size; setup and work buffers then use
    // DefaultBlockSize.
    maxBlockSize = settings.maxBlockSize < 1 ? 0 : settings.maxBlockSize;
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize > 0 ? maxBlockSize : DefaultBlockSize, rate};
    processor->setupProcessing(setup);

    const BusState* state = &busStates[0];
    const int32_t count = processInfo.configurations.GetCount();
    if (settings.ioConfigurationIndex >= 0 && settings.ioConfigurationIndex < count) {
        currentConfiguration = settings.ioConfigurationIndex;
        state = &busStates[static_cast<size_t>(currentConfiguration)];
    } else {
        // With no valid index the best match supplies the bus state, while currentConfiguration
        // stays -1. If there is no match, state keeps pointing at entry 0, the defaults.
        currentConfiguration = -1;
        const int32_t best =
            DSP::FindBestIOConfiguration(processInfo, processInfo.GetInputs().GetCount(),
                                         processInfo.GetOutputs().GetCount(), audioInputBusCount, audioOutputBusCount);
        if (best >= 0 && best < count)
            state = &busStates[static_cast<size_t>(best)];
    }
    // setBusArrangements takes pointers to non-const data, so it gets a copy and the stored state
    // keeps its values.
    std::vector<SpeakerArrangement> arrangements = state->arrangements;
    processor->setBusArrangements(arrangements.data(), audioInputBusCount, arrangements.data() + audioInputBusCount,
                                  audioOutputBusCount);

    auto configure = [&](BusDirection dir, std::vector<AudioBusBuffers>& normal, std::vector<AudioBusBuffers>& empty,
                         int32_t limit, int32_t offset) {
        int32_t total = 0;
        for (size_t b = 0; b < normal.size(); ++b) {
            // A bus is switched off when the channels before it already fill the host's limit.
            // With stereo buses and a limit of 2, bus 0 starts at 0 and stays on, and bus 1 starts
            // at 2 and goes off. Its channels are still counted, as its buffers are still handed
            // over; a negative limit sets no bound.
            bool active = state->active[offset + b] != 0;
            if (limit >= 0 && total >= limit)
                active = false;
            component->activateBus(kAudio, dir, static_cast<int32>(b), active ? 1 : 0);
            const int32_t channels = ChannelsOf(state->arrangements[offset + b]);
            normal[b].numChannels = channels;
            empty[b].numChannels = channels;
            total += channels;
        }
        return total;
    };
    totalInputChannels = configure(kInput, inputBuses, emptyInputBuses, settings.inputsCount, 0);
    totalOutputChannels = configure(kOutput, outputBuses, emptyOutputBuses, settings.outputsCount,
                                    static_cast<size_t>(audioInputBusCount));
    // One element more than needed, so data() is a valid pointer even when there are no channels.
    inputPointers.assign(static_cast<size_t>(totalInputChannels) + 1, nullptr);
    outputPointers.assign(static_cast<size_t>(totalOutputChannels) + 1, nullptr);
    emptyPointers.assign(static_cast<size_t>(std::max(totalInputChannels, totalOutputChannels)) + 1, nullptr);
    int32_t g = 0;
    // Each bus gets a window into the shared pointer array: after a stereo bus the next starts at
    // index 2. Process only rewrites the elements; resizing the vectors elsewhere would leave the
    // buses with dangling pointers.
    for (AudioBusBuffers& bus : inputBuses) {
        bus.channelBuffers32 = inputPointers.data() + g;
        g += bus.numChannels;
    }
    g = 0;
    for (AudioBusBuffers& bus : outputBuses) {
        bus.channelBuffers32 = outputPointers.data() + g;
        g += bus.numChannels;
    }
    // These buses share one array of null pointers, long enough for the widest of them. They may
    // go only into calls with zero samples, where no buffer is touched.
    for (AudioBusBuffers& bus : emptyInputBuses)
        bus.channelBuffers32 = emptyPointers.data();
    for (AudioBusBuffers& bus : emptyOutputBuses)
        bus.channelBuffers32 = emptyPointers.data();

    workCapacity = maxBlockSize > 0 ? maxBlockSize : DefaultBlockSize;
    // One stream per channel index serves both directions, so input g and output g can be the same
    // memory and the plug-in then works in place.
    workStreams.resize(static_cast<size_t>(std::max(totalInputChannels, totalOutputChannels)));
    for (std::vector<float>& w : workStreams)
        w.assign(static_cast<size_t>(workCapacity), 0.0f);
    bypassDelay.Init(std::max(GetLatency(), workCapacity), std::min(totalInputChannels, totalOutputChannels));
    component->setActive(true);
    RestartProcessing();
    // Read again here, because the plug-in may report another latency once it is active.
    bypassDelay.SetDelay(GetLatency());
    initialised = true;
    processedSinceTick = true;
}

void CVST3AudioProcessor::RestartProcessing()
{
    // The flag pairs the setProcessing calls: a second restart or a second Suspend does nothing.
    if (processing || !processor)
        return;
    processing = true;
    processor->setProcessing(1);
}

void CVST3AudioProcessor::Suspend()
{
    if (!processing || !processor)
        return;
    processing = false;
    processor->setProcessing(0);
}

void CVST3AudioProcessor::Reset()
{
    Core::CAutoLock scope(lock);
    // Comes before the test, so the dry delay is emptied even when there is no plug-in to reset.
    bypassDelay.Reset();
    if (!initialised || !component || !processor)
        return;
    // Read before Suspend clears the flag, so that a plug-in that was not processing is not
    // started by a reset. Switching the component off and on is what makes it drop its running
    // state.
    const bool wasProcessing = processing;
    Suspend();
    component->setActive(false);
    component->setActive(true);
    if (wasProcessing)
        RestartProcessing();
}

void CVST3AudioProcessor::SetBypass(bool on)
{
    // A bypass parameter of the plug-in takes the state, and the plug-in does the bypassing. The
    // flag is kept as well, but Process acts on it only when there is no such parameter.
    if (bypassParamIndex >= 0 && controller)
        if (CVST3HostParamAdapter* p = params.GetAdapter(bypassParamIndex))
            p->SetValue(on ? p->GetInfo().GetMax() : p->GetInfo().GetMin());
    bypassed = on;
}

bool CVST3AudioProcessor::IsBypassed() const
{
    if (bypassParamIndex >= 0 && controller)
        return controller->getParamNormalized(params.GetParamId(bypassParamIndex)) > 0.5;
    return bypassed;
}

void CVST3AudioProcessor::SetParamValue(int32_t index, double value)
{
    if (CVST3HostParamAdapter* p = params.GetAdapter(index))
        p->SetValueSilently(value);
}

// Compares pending values with those last sent and queues the differences at offset 0. It clears
// the queue first, so it must run before MIDI controllers are added, and both callers hold the
// lock.
bool CVST3AudioProcessor::CollectParameterChanges() noexcept
{
    inputChanges.Clear();
    bool any = false;
    for (int32_t k = 0; k < params.GetParamCount(); ++k) {
        const double value = params.GetPendingValue(k);
        if (value == sentValues[static_cast<size_t>(k)])
            continue;
        sentValues[static_cast<size_t>(k)] = value;
        int32 index = 0;
        const ParamID id = params.GetParamId(k);
        if (IParamValueQueue* queue = inputChanges.addParameterData(id, index)) {
            int32 point = 0;
            // addPoint stands left of ||, so it is called for each changed parameter and not just
            // the first.
            any = queue->addPoint(0, value, point) == kResultOk || any;
        }
    }
    return any;
}

// Delivers the collected changes without audio: numSamples stays 0, so the empty buses with their
// null channel pointers suffice. The caller holds the lock, so this cannot overlap with Process.
void CVST3AudioProcessor::FlushParameterChanges() noexcept
{
    if (!processor)
        return;
    ProcessContext context{};
    context.sampleRate = sampleRate;
    context.systemTime = NowNanoseconds();
    context.state = ProcessContext::kSystemTimeValid;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = audioInputBusCount;
    data.numOutputs = audioOutputBusCount;
    data.inputs = emptyInputBuses.data();
    data.outputs = emptyOutputBuses.data();
    data.inputParameterChanges = &inputChanges;
    data.inputEvents = &inputEvents;
    data.processContext = &context;
    processor->process(data);
    inputChanges.Clear();
}

void CVST3AudioProcessor::FillProcessContext(DSP::ITransportInfo* transport) noexcept
{
    ProcessContext& c = processContext;
    // Starts from a blank context, so nothing of the previous block remains, such as a cycle that
    // has since been switched off. Without a transport only the sample rate and system time are
    // filled in.
    c = ProcessContext{};
    c.sampleRate = sampleRate;
    if (transport) {
        c.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                  ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
        c.projectTimeSamples = transport->GetSamplePosition();
        c.tempo = transport->GetTempo();
        c.timeSigNumerator = transport->GetTimeSigNumerator();
        c.timeSigDenominator = transport->GetTimeSigDenominator();
        c.projectTimeMusic = transport->GetQuarterNotePosition();
        c.barPositionMusic = transport->GetBarStartPosition();
        if (transport->IsPlaying())
            c.state |= ProcessContext::kPlaying;
        if (transport->IsRecording())
            c.state |= ProcessContext::kRecording;
        if (transport->IsCycleActive()) {
            c.cycleStartMusic = transport->GetCycleStart();
            c.cycleEndMusic = transport->GetCycleEnd();
            c.state |= ProcessContext::kCycleActive | ProcessContext::kCycleValid;
        }
    }
    c.systemTime = NowNanoseconds();
    c.state |= ProcessContext::kSystemTimeValid;
}

// The transport is read once per host block, so the context has to be moved on by hand between
// chunks. Without this, later chunks would repeat the first one's position. A stopped transport
// advances the system time alone.
void CVST3AudioProcessor::AdvanceProcessContext(int32_t n) noexcept
{
    ProcessContext& c = processContext;
    if (n <= 0)
        return;
    if (c.state & (ProcessContext::kPlaying | ProcessContext::kRecording)) {
        c.projectTimeSamples += n;
        if (c.sampleRate > 1.0) {
            double quarters = n / c.sampleRate * c.tempo / 60.0;
            if (c.timeSigDenominator != 0)
                quarters *= 4.0 / c.timeSigDenominator;
            c.projectTimeMusic += quarters;
        }
        // Bar length in quarter notes: 4/4 gives 4 and 6/8 gives 6 * 4 / 8 = 3.
        double bar = c.timeSigNumerator;
        if (c.timeSigDenominator != 0)
            bar *= 4.0 / c.timeSigDenominator;
        if (bar > 0.0 && std::isfinite(c.projectTimeMusic) && std::isfinite(c.barPositionMusic)) {
            // Moves the bar start by whole bars: at position 9.5 with the bar start at 4 in 4/4,
            // floor(5.5 / 4) = 1 and the start becomes 8. A position before the bar start gives a
            // negative count and changes nothing.
            const double bars = std::floor((c.projectTimeMusic - c.barPositionMusic) / bar);
            if (bars > 0.0)
                c.barPositionMusic += bars * bar;
        }
    }
    // 480 frames at 48000 Hz add 10000000 ns.
    if (c.sampleRate > 1.0)
        c.systemTime += static_cast<int64>(n / c.sampleRate * 1.0e9);
}

void CVST3AudioProcessor::AddControllerPoint(int32_t controllerNumber, int16_t channel, int32_t time,
                                             double value) noexcept
{
    if (!midiMapping || controllerNumber < 0)
        return;
    // Each event bus may map the controller to a parameter of its own, so all are asked. A
    // controller no bus maps is dropped.
    for (int32_t bus = 0; bus < eventInputBusCount; ++bus) {
        ParamID id = kNoParamId;
        if (midiMapping->getMidiControllerAssignment(bus, channel, static_cast<CtrlNumber>(controllerNumber), id) !=
            kResultOk)
            continue;
        int32 index = 0;
        if (IParamValueQueue* queue = inputChanges.addParameterData(id, index)) {
            int32 point = 0;
            queue->addPoint(time, value, point);
        }
    }
}

// Returns whether inputChanges has to go to the plug-in. Notes and poly pressure return false, as
// they travel in inputEvents, which is attached to each call anyway.
bool CVST3AudioProcessor::AddMIDI(const MIDI::IConstMIDIEvent& event, int32_t time, int32_t chunkStart) noexcept
{
    const uint8_t status = event.GetData()[0];
    const auto channel = static_cast<int16_t>(status & 0x0F);
    const int32_t offset = time - chunkStart;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0: {
        Event e{};
        if (!MIDIToVST3Event(event, e))
            return false;
        // Overrides the block-based time with one relative to the chunk: time 700 in a chunk
        // starting at 512 becomes 188.
        e.sampleOffset = offset;
        inputEvents.addEvent(e);
        return false;
    }
    case 0xB0:
        AddControllerPoint(DataByte(event, 1), channel, offset, DataByte(event, 2) / 127.0);
        return true;
    case 0xE0:
        // Joins the two 7-bit halves around the centre: 0 and 64 give 0.5, 0 and 0 give -8192 /
        // 16384 + 0.5 = 0, and 127 and 127 give 8191 / 16384 + 0.5, just under 1.
        AddControllerPoint(kPitchBend, channel, offset,
                           (DataByte(event, 1) + (DataByte(event, 2) - 64) * 128) / 16384.0 + 0.5);
        return true;
    case 0xD0:
        AddControllerPoint(kAfterTouch, channel, offset, DataByte(event, 1) / 127.0);
        return true;
    case 0xC0: {
        if (programParamIndex < 0 || !controller)
            return false;
        ParameterInfo info{};
        if (controller->getParameterInfo(programParamIndex, info) != kResultOk || info.stepCount <= 0)
            return false;
        const int32_t program = DataByte(event, 1);
        // A step parameter has the values 0 to stepCount, so program 64 with stepCount 127 becomes
        // 64 / 127. A program beyond the last step is ignored, not clamped to it.
        if (program > info.stepCount)
            return false;
        int32 index = 0;
        if (IParamValueQueue* queue = inputChanges.addParameterData(info.id, index)) {
            int32 point = 0;
            queue->addPoint(offset, static_cast<double>(program) / info.stepCount, point);
        }
        return true;
    }
    default:
        return false;
    }
}

void CVST3AudioProcessor::PassDry(const DSP::CProcessContext& context) noexcept
{
    if (!context.outputs)
        return;
    const int32_t nIn = context.inputs ? context.inputs->GetCount() : 0;
    for (int32_t j = 0; j < context.outputs->GetCount(); ++j) {
        DSP::IAudioStream& out = *context.outputs->GetItem(j);
        // Outputs without a matching input are cleared, so they do not keep old buffer contents.
        // Without inputs all outputs become silent.
        if (j < nIn)
            DSP::AudioStreamCopy(*context.inputs->GetItem(j), out, context.framesCount);
        else
            DSP::AudioStreamClear(out);
    }
}

void CVST3AudioProcessor::Process(const DSP::CProcessContext& context) noexcept
{
    // Set before waiting for the lock, so the timer sees that audio is still being asked for.
    processedSinceTick = true;
    Core::CAutoLock scope(lock);
    audioRunning = true;
    // Never configured (or shut down), or announcing absurd bus counts: the plug-in is not called, its
    // buffers would not fit.
    if (!processor || !initialised || absurdBuses) {
        PassDry(context);
        return;
    }
    bool changes = CollectParameterChanges();
    // Without a bypass parameter the host bypasses the plug-in itself, delaying the dry signal by
    // the plug-in's latency so that switching does not shift it in time.
    if (bypassParamIndex < 0) {
        bypassDelay.SetDelay(GetLatency());
        if (bypassed) {
            if (context.inputs && context.outputs)
                bypassDelay.Process(context);
            else if (context.outputs)
                DSP::AudioStreamsClear(*context.outputs);
            // A bypassed plug-in still receives parameter changes, in a call with numSamples left
            // at 0, so it is up to date when bypass ends.
            if (changes) {
                FillProcessContext(context.transportInfo);
                ProcessData data{};
                data.numInputs = audioInputBusCount;
                data.numOutputs = audioOutputBusCount;
                data.inputs = emptyInputBuses.data();
                data.outputs = emptyOutputBuses.data();
                data.inputParameterChanges = &inputChanges;
                data.inputEvents = &inputEvents;
                data.processContext = &processContext;
                processor->process(data);
                inputChanges.Clear();
            }
            return;
        }
        // Fed while the plug-in plays too, so that recent input is already in the delay when
        // bypass is switched on.
        if (context.inputs)
            bypassDelay.Feed(context);
    }

    const int32_t frames = std::max(context.framesCount, 0);
    const int32_t hostIn = context.inputs ? context.inputs->GetCount() : 0;
    const int32_t hostOut = context.outputs ? context.outputs->GetCount() : 0;
    // Chunks never exceed the work streams; a block longer than announced is cut the same way.
    const int32_t chunk = std::max(std::min(frames, workCapacity), 1);
    FillProcessContext(context.transportInfo);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = audioInputBusCount;
    data.numOutputs = audioOutputBusCount;
    data.inputs = inputBuses.data();
    data.outputs = outputBuses.data();
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents;
    data.processContext = &processContext;

    // At most as many events as the list can hold are taken per block, so even a single chunk
    // cannot overflow it.
    const int32_t midiCount = context.midiInput ? std::min(context.midiInput->GetCount(), CVST3EventList::Capacity) : 0;
    int32_t nextEvent = 0;
    // 1000 frames with a capacity of 512 run as chunks of 512 and 488.
    for (int32_t start = 0; start < frames; start += chunk) {
        const int32_t n = std::min(chunk, frames - start);
        for (int32_t g = 0; g < totalInputChannels; ++g) {
            // A mono host input feeds all input channels of the plug-in. Otherwise channels beyond
            // the host's get no source and are filled with silence.
            const DSP::IAudioStream* source = g < hostIn    ? context.inputs->GetItem(g)
                                              : hostIn == 1 ? context.inputs->GetItem(0)
                                                            : nullptr;
            // Contiguous host buffers are used directly. Strided ones are gathered into a work
            // stream first, since VST3 buffers have no stride.
            if (source && g < hostIn && source->GetStride() == 1 && source->GetConstBuffer()) {
                inputPointers[static_cast<size_t>(g)] = const_cast<float*>(source->GetConstBuffer()) + start;
                continue;
            }
            float* own = workStreams[static_cast<size_t>(g)].data();
            if (source && source->GetConstBuffer()) {
                const float* b = source->GetConstBuffer();
                const int32_t stride = source->GetStride();
                for (int32_t t = 0; t < n; ++t)
                    own[t] = b[static_cast<ptrdiff_t>(start + t) * stride];
            } else {
                std::fill(own, own + n, 0.0f);
            }
            inputPointers[static_cast<size_t>(g)] = own;
        }
        for (int32_t g = 0; g < totalOutputChannels; ++g) {
            DSP::IAudioStream* target = g < hostOut ? context.outputs->GetItem(g) : nullptr;
            // Where the host buffer is strided or missing, the plug-in writes into a work stream,
            // and the loop after the call spreads the samples into the host's buffer.
            outputPointers[static_cast<size_t>(g)] = target && target->GetStride() == 1 && target->GetBuffer()
                                                         ? target->GetBuffer() + start
                                                         : workStreams[static_cast<size_t>(g)].data();
        }
        // Each chunk takes the events of its own span, at chunk-relative offsets.
        for (; nextEvent < midiCount; ++nextEvent) {
            const MIDI::IConstMIDIEvent* event = context.midiInput->GetItem(nextEvent);
            if (!event)
                continue;
            const double t = event->GetTime();
            if (!std::isfinite(t))
                continue;
            // Ends without advancing nextEvent, so the event is the first one the next chunk looks
            // at. This relies on the events being sorted by time.
            if (!(t < start + n))
                break;
            // An event timed before the chunk, such as one with a negative time, is passed over.
            // The cast drops the fraction, so 511.7 becomes 511 and stays in its chunk.
            if (t >= start)
                changes = AddMIDI(*event, static_cast<int32_t>(t), start) || changes;
        }
        data.numSamples = n;
        data.inputParameterChanges = changes ? &inputChanges : nullptr;
        processor->process(data);
        // Emptied after each call, otherwise the next chunk would play the same notes and changes
        // again.
        inputEvents.Clear();
        inputChanges.Clear();
        changes = false;
        if (context.midiOutput) {
            Event e{};
            for (int32 i = 0; i < outputEvents.getEventCount(); ++i) {
                uint8_t bytes[3];
                if (outputEvents.getEvent(i, e) != kResultOk || !VST3EventToMIDI(e, bytes))
                    continue;
                MIDI::CMIDIEvent midi;
                std::memcpy(midi.data, bytes, 3);
                midi.size = 3;
                // The plug-in's offset is held within the chunk and moved back to block time:
                // offset 10 in the chunk starting at 512 becomes 522.
                midi.time = static_cast<double>(start + std::clamp<int32>(e.sampleOffset, 0, n - 1));
                context.midiOutput->ReceiveEvent(midi);
            }
        }
        // Emptied even when the host takes no MIDI, so events do not pile up from chunk to chunk.
        outputEvents.Clear();
        outputChanges.Clear();
        for (int32_t g = 0; g < std::min(totalOutputChannels, hostOut); ++g) {
            DSP::IAudioStream& target = *context.outputs->GetItem(g);
            float* b = target.GetBuffer();
            // Contiguous buffers were written by the plug-in directly and need no copy.
            if (!b || target.GetStride() == 1)
                continue;
            const float* own = workStreams[static_cast<size_t>(g)].data();
            for (int32_t t = 0; t < n; ++t)
                b[static_cast<ptrdiff_t>(start + t) * target.GetStride()] = own[t];
        }
        AdvanceProcessContext(n);
    }
    // Runs after the last chunk because it copies the whole block. A mono plug-in is repeated on
    // the remaining host outputs; otherwise these are cleared.
    for (int32_t g = totalOutputChannels; g < hostOut; ++g) {
        DSP::IAudioStream& target = *context.outputs->GetItem(g);
        if (totalOutputChannels == 1)
            DSP::AudioStreamCopy(*context.outputs->GetItem(0), target, frames);
        else
            DSP::AudioStreamClear(target);
    }
    // Set again, as a tick during a long block may already have consumed the first mark.
    processedSinceTick = true;
}

void CVST3AudioProcessor::OnIdleTimer() noexcept
{
    if (!initialised)
        return;
    // Reads and clears the mark in one step, so a block that starts in between is not lost.
    if (processedSinceTick.exchange(false)) {
        idleTicks = 0;
    } else if (audioRunning) {
        ++idleTicks;
        // Audio counts as stopped once the ticks without a block add up to more than 1499 on the
        // timer's interval. TryLock keeps the timer from waiting for a running block; if it fails,
        // the count stays and the next tick tries again.
        if (idleTicks * IdleTimerInterval > 1499 && lock.TryLock()) {
            idleTicks = 0;
            audioRunning = false;
            lock.Unlock();
        }
    } else {
        idleTicks = 0;
    }
    // With audio stopped, no Process call collects parameter changes, so the timer does it. The
    // next Process sets audioRunning and takes the task back.
    if (!audioRunning && lock.TryLock()) {
        if (processor && CollectParameterChanges())
            FlushParameterChanges();
        lock.Unlock();
    }
}

void CVST3AudioProcessor::Shutdown()
{
    // Waits for a running tick, so none touches the plug-in after this.
    if (timerProvider) {
        timerProvider->RemoveTimer(&idleCommand, false);
        timerProvider = nullptr;
    }
    // Waits for a running Process or Reset. A later Process finds a null processor and passes the
    // input through.
    Core::CAutoLock scope(lock);
    // Comes before the releases, so the parameter adapters let go of the controller while it still
    // exists.
    params.DetachAll();
    // Gives back the constructor's references. Each pointer is cleared after its release, so a
    // second Shutdown releases nothing twice.
    for (FUnknown** f : {reinterpret_cast<FUnknown**>(&processor), reinterpret_cast<FUnknown**>(&component),
                         reinterpret_cast<FUnknown**>(&midiMapping), reinterpret_cast<FUnknown**>(&controller)})
        if (*f) {
            (*f)->release();
            *f = nullptr;
        }
    initialised = false;
}

} // namespace Pellit::Audio::VST3Host
