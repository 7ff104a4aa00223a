/*
 * Runs host blocks through the plug-in's filter: samples become float, the frame's bypass manager
 * processes them under the frame's locks, and the result is converted back to the host's format.
 * Between blocks it keeps the parameter adapters bound to the host's media parameters, a queue of
 * MIDI events and the count of silent frames that ends a drain. Both formats have to be stored
 * before AllocateResources, which sizes the buffers from them. Process then runs once per segment
 * and takes that segment's share of the MIDI queue, and PostBlock publishes the output parameters
 * afterwards. FreeResources drops buffers and queue again.
 */
#include "Common/PellitExt/DXPlugin/DXPlugProcessor.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/PellitExt/DXPlugin/SampleFormat.h"

namespace PellitExt::DXPlugin {

using Pellit::Audio::DSP::CProcessContext;
using Pellit::Audio::DSP::IFilter;

namespace {

// Holds one of the frame's locks for a scope: the processing lock (BeginBlock to AfterBlock) or the
// filter state lock around one filter call.
template <void (IDXPluginFrame::*Enter)() noexcept, void (IDXPluginFrame::*Leave)() noexcept>
class TFrameGuard
{
public:
    // Process nests the two kinds of guard, processing lock outside and filter state lock inside.
    // Code that needs both has to keep that order, or two threads could block each other.
    explicit TFrameGuard(IDXPluginFrame& frame) noexcept : frame(frame) { (frame.*Enter)(); }
    ~TFrameGuard() { (frame.*Leave)(); }
    TFrameGuard(const TFrameGuard&) = delete;
    TFrameGuard& operator=(const TFrameGuard&) = delete;

private:
    IDXPluginFrame& frame;
};
using CBlockGuard = TFrameGuard<&IDXPluginFrame::BeginBlock, &IDXPluginFrame::AfterBlock>;
using CFilterGuard = TFrameGuard<&IDXPluginFrame::Lock, &IDXPluginFrame::Unlock>;

void ViewInterleaved(Pellit::Audio::DSP::CAudioStreams& streams, float* buffer, int32_t channels,
                     int32_t frames) noexcept
{
    // No buffer gives no streams. Otherwise each channel is a strided view of the same memory: for
    // stereo and 4 frames both streams have length 8 and stride 2, with offsets 0 and 1. The
    // length spans the whole interleaved buffer, not one channel's samples.
    streams.count = buffer ? channels : 0;
    for (int32_t c = 0; c < streams.count; ++c) {
        Pellit::Audio::DSP::CAudioStream& s = streams[c];
        s.buffer = buffer;
        s.offset = c;
        s.length = channels * frames;
        s.stride = channels;
        s.silent = false;
        s.clearPending = false;
    }
}

bool Fits(const AudioBuffer* record, int32_t frames, int32_t blockAlign) noexcept
{
    if (!record->sample)
        return true;
    // Computed in 64 bits so that a large block cannot wrap. Offset 400 plus 100 frames of 4 bytes
    // ends at 800, which fits a sample of 800 bytes but not one of 796.
    const int64_t end = static_cast<int64_t>(record->byteOffset) + static_cast<int64_t>(frames) * blockAlign;
    return record->byteOffset >= 0 && end <= record->sample->GetSize();
}

bool CurrentHasInputs(const IFilter& filter)
{
    // Without a current configuration the filter counts as having no inputs, and Process then runs
    // it in full even on silence.
    const Pellit::Audio::DSP::IIOConfiguration* current = filter.GetCurrentIOConfiguration();
    return current && current->GetInputs().GetCount() > 0;
}

bool CurrentHasOutputs(const IFilter& filter)
{
    const Pellit::Audio::DSP::IIOConfiguration* current = filter.GetCurrentIOConfiguration();
    return current && current->GetOutputs().GetCount() > 0;
}

} // namespace

CDXPlugProcessor::CDXPlugProcessor(HRESULT* result, std::unique_ptr<IDXPluginFrame> ownedFrame)
    : frame(std::move(ownedFrame))
{
    if (!frame) {
        if (result)
            *result = E_POINTER;
        return;
    }
    frame->SetHostOutputCommand(&outputCommand);
    try {
        // Reserved once here, because AddBlockMIDIEvent and TakeSegmentMIDI run without allocating
        // and rely on this room.
        blockMIDI.reserve(kBlockMIDICapacity);
        segmentMIDI.reserve(kBlockMIDICapacity);
        inputAdapters =
            std::make_unique<CDXParamsAdapter>(frame->GetInputParamsInfo(), frame->GetInputCCSettings(), 0u);
        // Stands in for the output list when the frame has no filter. It is static so that the
        // adapters cannot outlive it.
        static const Pellit::CoreUtilities::TDynamicCollection<Pellit::DataModel::Objects::CParamInfo,
                                                               Pellit::DataModel::Objects::IConstParamInfo>
            noOutputs;
        IFilter* filter = frame->GetFilter();
        // Output parameters are numbered after the inputs: with 5 input adapters the first output
        // has index 5.
        outputAdapters = std::make_unique<CConstDXParamsAdapter>(
            filter ? filter->GetOutputParamsInfo() : static_cast<const IDXPluginFrame::IConstParamInfos&>(noOutputs),
            frame->GetOutputCCSettings(), static_cast<uint32_t>(inputAdapters->Count()));
        router = std::make_unique<CDXParamsRouter>(*inputAdapters, *outputAdapters);
    } catch (const std::bad_alloc&) {
        if (result)
            *result = E_OUTOFMEMORY;
        return;
    }
    // Stays false on each early return above, and CreateMediaParams then refuses to work with the
    // missing adapters.
    constructed = true;
}

CDXPlugProcessor::~CDXPlugProcessor()
{
    if (mediaParams)
        mediaParams->Release();
}

HRESULT CDXPlugProcessor::CreateMediaParams(IUnknown* controlling)
{
    if (!constructed)
        return E_UNEXPECTED;
    if (inputAdapters->Count() < 1)
        return E_UNEXPECTED; // the frame always has its "Bypass"
    std::vector<CMediaParamDescription> inputs, outputs;
    try {
        // Starts at 1 because input 0, the bypass, is handed to Create as a description of its
        // own. Media parameter 0 is therefore the bypass.
        for (int32_t i = 1; i < inputAdapters->Count(); ++i)
            inputs.push_back(DescribeMediaParam(inputAdapters->At(i)));
        for (int32_t i = 0; i < outputAdapters->Count(); ++i)
            outputs.push_back(DescribeMediaParam(outputAdapters->At(i)));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    CMediaParams* created = nullptr;
    const HRESULT hr = CMediaParams::Create(&created, controlling, DescribeMediaParam(inputAdapters->At(0)), inputs,
                                            outputs, router.get());
    if (FAILED(hr))
        return hr;
    mediaParams = created; // with its one reference
    // The adapters are bound after creation has succeeded, so they do not point at an object that
    // was never made.
    inputAdapters->Bind(mediaParams);
    outputAdapters->Bind(mediaParams);
    return hr;
}

void CDXPlugProcessor::StoreFormat(int direction, const WAVEFORMATEX& format)
{
    (direction == 0 ? inputFormat : outputFormat) = format;
    // The media parameters follow the input's sample rate. An output format does not touch them.
    if (direction == 0 && mediaParams)
        mediaParams->SetSampleRate(format.nSamplesPerSec);
}

HRESULT CDXPlugProcessor::Initialize()
{
    frame->LoadDefaultPreset();
    // Comes after the preset is loaded, so that the neutral values are taken with the preset in
    // force.
    if (mediaParams)
        mediaParams->UpdateNeutralValues();
    silentFrames = 0;
    return S_OK;
}

// Looks at channel counts alone. A match with either side of a configuration is enough here: one
// with 1 input and 2 outputs admits mono and stereo. IsValidTransform later requires both pins to
// agree.
HRESULT CDXPlugProcessor::IsValidOutputFormat(const WAVEFORMATEX& format) const
{
    const IFilter* filter = frame->GetFilter();
    if (!filter)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const int32_t channels = format.nChannels;
    if (const Pellit::Audio::DSP::IProcessInfo* info = filter->GetIOConfigurations()) {
        int32_t in = 0, out = 0;
        Pellit::Audio::Plugin::GetHostChannelCounts(*info, in, out);
        if (in == channels || out == channels)
            return S_OK;
        const auto& alternatives = info->GetConfigurations();
        for (int32_t i = 0; i < alternatives.GetCount(); ++i) {
            Pellit::Audio::Plugin::GetHostChannelCounts(*alternatives.GetItem(i), in, out);
            if (in == channels || out == channels)
                return S_OK;
        }
    }
    // Reached when no listed configuration matches. The current one then decides by its inputs, or
    // by its outputs if it has no inputs; with neither, or with no current configuration, the
    // format is accepted.
    const Pellit::Audio::DSP::IIOConfiguration* current = filter->GetCurrentIOConfiguration();
    if (!current)
        return S_OK;
    const int32_t in = current->GetInputs().GetCount();
    const int32_t out = current->GetOutputs().GetCount();
    if (in != 0)
        return in == channels ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    if (out != 0)
        return out == channels ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CDXPlugProcessor::IsValidTransform(const WAVEFORMATEX& input, const WAVEFORMATEX& output) const
{
    // The conversion buffers are shared by both sides: the pins must carry the same kind of sample.
    return input.nChannels == output.nChannels && HaveSameSampleKind(input, output) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

bool CDXPlugProcessor::Grow(std::unique_ptr<float[]>& buffer, int32_t& capacity, int32_t count) noexcept
{
    // Buffers grow and do not shrink, and growing discards the old contents. After a failed
    // allocation the capacity is 0, so a later call tries again instead of trusting a null buffer.
    if (capacity >= count)
        return true;
    buffer.reset(new (std::nothrow) float[static_cast<size_t>(count)]);
    capacity = buffer ? count : 0;
    return buffer != nullptr;
}

bool CDXPlugProcessor::SameFormats() const noexcept
{
    return constructed && std::memcmp(&inputFormat, &outputFormat, sizeof inputFormat) == 0;
}

bool CDXPlugProcessor::ReserveFloats(int32_t inCount, int32_t outCount) noexcept
{
    if (inputFormat.wBitsPerSample == 32)
        return true; // the host buffers are the float buffers
    // Identical formats share one buffer for input and output, so it must hold the larger count.
    // For 16-bit stereo and 512 frames that is 1024 floats, and floatOutput is left alone.
    const bool same = SameFormats();
    return Grow(floatInput, inputCapacity, std::max(inCount, same ? outCount : 0)) &&
           (same || Grow(floatOutput, outputCapacity, outCount));
}

bool CDXPlugProcessor::ConvertToFloat(const BYTE* in, BYTE* out, int32_t inCount, int32_t outCount, float*& floatIn,
                                      float*& floatOut) noexcept
{
    const int bits = inputFormat.wBitsPerSample;
    // At 32 bits no copy is made: the filter reads and writes the host's memory directly, which is
    // why the const of the input is cast away.
    if (bits == 32) {
        floatIn = reinterpret_cast<float*>(const_cast<BYTE*>(in));
        floatOut = reinterpret_cast<float*>(out);
        return true;
    }
    const bool same = SameFormats();
    if (!ReserveFloats(inCount, outCount))
        return false;
    // Without input nothing is converted and the buffer keeps its old contents. Process passes a
    // null pointer to the input view in that case, so they are not read as audio.
    if (in) {
        if (bits == 16)
            Int16ToFloat(reinterpret_cast<const int16_t*>(in), floatInput.get(), static_cast<size_t>(inCount));
        else
            UInt8ToFloat(in, floatInput.get(), static_cast<size_t>(inCount));
    }
    floatIn = floatInput.get();
    floatOut = same ? floatInput.get() : floatOutput.get();
    return true;
}

void CDXPlugProcessor::ConvertFromFloat(float* samples, BYTE* out, int32_t count) noexcept
{
    if (!samples || !out || count <= 0)
        return;
    switch (outputFormat.wBitsPerSample) {
    case 16:
        FloatToInt16(samples, reinterpret_cast<int16_t*>(out), static_cast<size_t>(count));
        break;
    case 8:
        FloatToUInt8(samples, out, static_cast<size_t>(count));
        break;
    default:
        break; // 32-bit output is the float buffer itself
    }
}

int32_t CDXPlugProcessor::DrainFrames(int32_t tail, int32_t latency) const noexcept
{
    // A tail as long as the counter can count (or longer than any ring) would keep the drain going
    // for ever: it is capped at a bounded length of audio, and an endless one gives none. The latency
    // is audio the filter still holds, bounded by the filter's own clamps: it plays out whole.
    const int64_t cap = int64_t{kMaxDrainSeconds} * std::max<DWORD>(inputFormat.nSamplesPerSec, 1);
    const int64_t drain = std::clamp<int64_t>(tail, 0, cap) + std::max(latency, 0);
    // One below the maximum on purpose: silentFrames stops at INT32_MAX, so it can still exceed
    // this limit and the drain ends.
    return static_cast<int32_t>(std::min<int64_t>(drain, INT32_MAX - 1));
}

const Pellit::Audio::DSP::IConstFilterPropertiesVariations* CDXPlugProcessor::PrepareParamRamps(int32_t frames) noexcept
{
    const auto* changed = frame->GetChangedInputs(frames);
    if (!mediaParams || !mediaParams->SegmentsAdded())
        return changed;
    // Media parameter i + 1 belongs to frame parameter i, because the bypass takes index 0. The
    // smaller of the two counts keeps both lookups in range.
    const int32_t count = std::min<int32_t>(inputAdapters->Count(), static_cast<int32_t>(mediaParams->GetCount()));
    bool curved = false;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const CParamEnvelope& envelope = mediaParams->GetEnvelope(static_cast<DWORD>(i + 1));
        // A jumping envelope holds its value, so it needs no ramp, and an empty block has no
        // frames to spread one over.
        if (envelope.IsJumping() || frames <= 0)
            continue;
        const CDXParamAdapter& adapter = inputAdapters->At(i + 1);
        const double v = envelope.GetEnvelopeValue();
        // Without a curve the slope and curvature are 0, which leaves a level ramp at the
        // envelope's value.
        const double s = envelope.HasCurve() ? envelope.GetSlope() : 0.0;
        const double k = envelope.HasCurve() ? envelope.GetCurvature() : 0.0;
        // The envelope runs in normalized values while the filter expects real ones, so the fit
        // maps its points through the adapter.
        frame->SetParamRamp(i, FitParamRamp(v, s, k, frames, [&](double x) { return adapter.FromNormalized(x); }));
        curved = true;
    }
    if (!curved)
        return changed;
    // Once a ramp has been set, the frame's finished set of variations replaces the plain list of
    // changes.
    return frame->FinishParamRamps(frames);
}

HRESULT CDXPlugProcessor::Process(int64_t position, AudioBuffer* input, AudioBuffer* output) noexcept
{
    (void)position;
    IFilter* filter = frame->GetFilter();
    if (!output || !filter)
        return S_FALSE;
    const int32_t inChannels = inputFormat.nChannels;
    const int32_t outChannels = outputFormat.nChannels;
    // Formats are checked when set; this guards a block that arrives before both are.
    if (inChannels < 1 || outChannels < 1 || inputFormat.nBlockAlign == 0 || outputFormat.nBlockAlign == 0 ||
        !HaveSameSampleKind(inputFormat, outputFormat))
        return E_UNEXPECTED;

    const int32_t frames = output->frameCount;
    // The record must lie inside its sample: a host sample shorter than the block is refused, not overrun.
    if (frames < 0 || !Fits(output, frames, outputFormat.nBlockAlign) ||
        (input && !Fits(input, frames, inputFormat.nBlockAlign)))
        return VFW_E_BUFFER_OVERFLOW;

    // Held to the end of the method, so each return below also leaves the frame's block through
    // AfterBlock.
    CBlockGuard block(*frame);
    BYTE* in = input ? input->GetPointer() : nullptr;
    BYTE* out = output->GetPointer();
    // A sample without data is an error of its sender, not the end of the stream.
    if (!out || (input && input->sample && !in))
        return E_POINTER;

    const auto* variations = PrepareParamRamps(frames);
    float* floatIn = nullptr;
    float* floatOut = nullptr;
    if (!ConvertToFloat(in, out, inChannels * frames, outChannels * frames, floatIn, floatOut))
        return E_OUTOFMEMORY;

    // A drain without input counts as silence, as does an input block whose samples are all
    // silent.
    const bool silent = !input || !in || IsSilent(floatIn, static_cast<size_t>(inChannels) * frames);
    ViewInterleaved(inputStreams, in ? floatIn : nullptr, inChannels, frames);
    ViewInterleaved(outputStreams, floatOut, outChannels, frames);

    CProcessContext context;
    context.outputs = &outputStreams;
    context.framesCount = frames;
    context.variations = variations;
    context.midiInput = TakeSegmentMIDI(frames);
    context.midiOutput = GetMIDIOutputTarget();
    context.transportInfo = GetTransportInfo();

    auto& bypass = frame->GetBypassManager();
    // Parameter 0 switches the bypass from 0.5 upward. While its envelope jumps, the held value
    // counts instead of the running one.
    if (mediaParams && mediaParams->GetCount() > 0) {
        const CParamEnvelope& b = mediaParams->GetEnvelope(0);
        bypass.SetBypass((b.IsJumping() ? b.GetHeldValue() : b.GetEnvelopeValue()) >= 0.5f);
    }

    HRESULT hr = S_OK;
    // Silent blocks of a filter with inputs take a shorter path. The frame count is updated before
    // it is compared: with a tail of 1000 and a latency of 24 the limit is 1024, so while draining
    // in blocks of 512 the counts 512 and 1024 give S_OK and 1536 gives S_FALSE.
    if (silent && CurrentHasInputs(*filter)) {
        // Stops at INT32_MAX instead of overflowing during long silence.
        silentFrames = silentFrames > INT32_MAX - frames ? INT32_MAX : silentFrames + frames;
        bool wrote = false;
        {
            CFilterGuard guard(*frame);
            wrote = bypass.ProcessSilent(context);
        }
        // If nothing was written, the output must still be silent: the input is copied over, or
        // without input the block is filled, with 128 for 8-bit samples because they are unsigned.
        // In place the bytes are already right.
        if (wrote)
            ConvertFromFloat(floatOut, out, outChannels * frames);
        else if (in && in != out)
            std::memcpy(out, in, static_cast<size_t>(inputFormat.nBlockAlign) * frames);
        else if (!in)
            std::memset(out, outputFormat.wBitsPerSample == 8 ? 128 : 0,
                        static_cast<size_t>(outputFormat.nBlockAlign) * frames);
        // Input of silence keeps the stream going; without input it ends after the latency and the tail.
        hr = silentFrames <= DrainFrames(filter->GetTailLength(), filter->GetLatency()) || input ? S_OK : S_FALSE;
    } else {
        // Audible input, or a filter without inputs, starts the count again, so that a later tail
        // is measured from its own beginning.
        silentFrames = 0;
        context.inputs = &inputStreams;
        {
            CFilterGuard guard(*frame);
            bypass.Process(context);
        }
        // A filter without inputs has no tail to wait for here: the first block without input
        // reports the end.
        hr = input ? S_OK : S_FALSE;
        ConvertFromFloat(floatOut, out, outChannels * frames);
    }

    // Moves the MIDI window on, so the next segment of this host block takes the events that
    // follow.
    midiBlockOffset = midiBlockOffset > INT32_MAX - frames ? INT32_MAX : midiBlockOffset + frames;
    frame->EndBlock(frames);
    // Changes are committed after the filter has run with them, and not when this block had none.
    if (variations)
        frame->CommitChanges();
    // A filter that has no outputs passes its input through, which takes a copy when the two
    // buffers differ.
    if (!CurrentHasOutputs(*filter) && in && in != out)
        std::memcpy(out, in, static_cast<size_t>(inputFormat.nBlockAlign) * frames);
    return hr;
}

HRESULT CDXPlugProcessor::AllocateResources()
{
    IFilter* filter = frame->GetFilter();
    int32_t index = -1;
    if (filter) {
        if (const Pellit::Audio::DSP::IProcessInfo* info = filter->GetIOConfigurations()) {
            const auto& alternatives = info->GetConfigurations();
            // The first alternative that matches both pins wins. If none does, the index stays -1.
            for (int32_t i = 0; i < alternatives.GetCount() && index < 0; ++i) {
                int32_t in = 0, out = 0;
                Pellit::Audio::Plugin::GetHostChannelCounts(*alternatives.GetItem(i), in, out);
                if (in == inputFormat.nChannels && out == outputFormat.nChannels)
                    index = i;
            }
        }
    }
    Pellit::Audio::DSP::CFilterInitSettings settings;
    settings.setDefaultInputs = 0;
    settings.ioConfigurationIndex = index;
    // Sized for the host's buffers now, so that not even the first block allocates: the input pin cuts
    // longer samples into slices of this size.
    const int32_t sliceFrames = GetSliceFrames();
    frame->SetHostBufferSize(sliceFrames);
    frame->SetProcessingConfig(static_cast<double>(inputFormat.nSamplesPerSec), settings);
    // The result can be ignored: if memory is short now, ConvertToFloat tries again and Process
    // reports E_OUTOFMEMORY.
    ReserveFloats(inputFormat.nChannels * sliceFrames, outputFormat.nChannels * sliceFrames);
    // Flagged outputs stay captured while resources are allocated, and FreeResources releases
    // them.
    for (int32_t i = 0; i < outputAdapters->Count(); ++i)
        if (frame->IsOutputParamFlagged(i))
            outputAdapters->At(i).Capture();
    return S_OK;
}

HRESULT CDXPlugProcessor::FreeResources()
{
    // Inputs are released as well if they are still captured at this point, so no capture outlasts
    // the stream.
    for (int32_t i = 0; i < inputAdapters->Count(); ++i)
        if (inputAdapters->At(i).IsCaptured())
            inputAdapters->At(i).Release();
    for (int32_t i = 0; i < outputAdapters->Count(); ++i)
        if (outputAdapters->At(i).IsCaptured())
            outputAdapters->At(i).Release();
    floatInput.reset();
    floatOutput.reset();
    // Has to go with the buffers: Grow trusts the capacity and would otherwise report room in a
    // null buffer.
    inputCapacity = outputCapacity = 0;
    ClearBlockMIDIEvents();
    return S_OK;
}

bool CDXPlugProcessor::AddBlockMIDIEvent(const Pellit::Audio::MIDI::CMIDIEvent& event) noexcept
{
    // A full queue refuses the event instead of growing, which would allocate.
    if (blockMIDI.size() >= std::min(kBlockMIDICapacity, blockMIDI.capacity()))
        return false;
    // Notes disorder and leaves the sorting to the first reader. Equal times count as sorted.
    if (!blockMIDI.empty() && event.time < blockMIDI.back().time)
        midiSorted = false;
    blockMIDI.push_back(event);
    return true;
}

void CDXPlugProcessor::SortBlockMIDI() noexcept
{
    if (midiSorted)
        return;
    // Stable: events at one time keep the order the host gave them.
    Pellit::Audio::MIDI::SortMIDIEventsByTime(blockMIDI.data(), static_cast<int32_t>(blockMIDI.size()));
    midiSorted = true;
}

const Pellit::Audio::DSP::IConstMIDIEvents* CDXPlugProcessor::TakeSegmentMIDI(int32_t frames) noexcept
{
    SortBlockMIDI();
    segmentMIDI.clear();
    // The window ends before this time. With offset 256 and 256 frames it takes events before 512,
    // and one at 300 reaches the filter at 44. Taken events stay queued until EndMIDIBlock;
    // midiTaken keeps them from being handed out twice.
    const double end = static_cast<double>(midiBlockOffset) + frames;
    // Events stamped before the block (late host input) play at the start of its first segment.
    for (; midiTaken < blockMIDI.size() && blockMIDI[midiTaken].time < end; ++midiTaken) {
        segmentMIDI.push_back(blockMIDI[midiTaken]);
        segmentMIDI.back().time = std::max(blockMIDI[midiTaken].time - midiBlockOffset, 0.0);
    }
    return &segmentView;
}

void CDXPlugProcessor::BeginMIDIBlock() noexcept
{
    // A block that stopped half way (a failed segment) still lets go of what it handed out.
    if (midiBlockOffset > 0 || midiTaken > 0)
        EndMIDIBlock(midiBlockOffset);
}

void CDXPlugProcessor::EndMIDIBlock(int32_t frames) noexcept
{
    SortBlockMIDI();
    // The scan stops at the first later event, which is why the queue is sorted first.
    auto past = blockMIDI.begin();
    while (past != blockMIDI.end() && past->time < frames)
        ++past;
    blockMIDI.erase(blockMIDI.begin(), past);
    // What remains belongs to later blocks and is re-timed to the next start: after 512 frames an
    // event at 700 moves to 188. The order does not change, so the queue stays sorted.
    for (Pellit::Audio::MIDI::CMIDIEvent& event : blockMIDI)
        event.time -= frames;
    midiBlockOffset = 0;
    midiTaken = 0;
}

void CDXPlugProcessor::ClearBlockMIDIEvents() noexcept
{
    // Clearing keeps the reserved capacity, so events can be added again without allocating.
    blockMIDI.clear();
    segmentMIDI.clear();
    midiBlockOffset = 0;
    midiTaken = 0;
    midiSorted = true;
}

void CDXPlugProcessor::UpdateOutputParams()
{
    IFilter* filter = frame->GetFilter();
    if (!filter)
        return;
    const auto& values = filter->GetOutputParamsValues();
    // The smaller count guards against a filter whose values and adapters differ in number.
    const int32_t count = std::min(values.GetCount(), outputAdapters->Count());
    for (int32_t i = 0; i < count; ++i)
        outputAdapters->At(i).PushValue(values.GetValue(i));
}

void CDXPlugProcessor::PostBlock()
{
    IFilter* filter = frame->GetFilter();
    if (filter && frame->TakeOutputRefresh()) {
        {
            // The state lock covers the filter's update alone. The values are passed on after it
            // is released.
            CFilterGuard guard(*frame);
            filter->UpdateOutputs();
        }
        const auto& values = filter->GetOutputParamsValues();
        const int32_t count = std::min(values.GetCount(), outputAdapters->Count());
        for (int32_t i = 0; i < count; ++i) {
            CDXParamAdapter& adapter = outputAdapters->At(i);
            // Flagged outputs are pushed and the others merely set, but a MIDI controller is
            // offered for both.
            if (frame->IsOutputParamFlagged(i))
                adapter.PushValue(values.GetValue(i));
            else
                adapter.SetValue(values.GetValue(i));
            SendOutputMIDICC(i);
        }
        // An incomplete flush is remembered and tried again after later blocks, even when those
        // bring no refresh of their own.
        flushIncomplete = !frame->FlushOutputs(false);
    } else if (flushIncomplete) {
        flushIncomplete = !frame->FlushOutputs(false);
    }
    frame->EndPostBlock();
}

} // namespace PellitExt::DXPlugin
