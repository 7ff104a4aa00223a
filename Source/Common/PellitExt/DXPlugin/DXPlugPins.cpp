/*
 * Moves audio blocks from upstream through the plug-in and on downstream, and settles which
 * formats the two pins accept. Each pin asks the filter about a type and then has it checked
 * against the other pin's current type. Receive cuts a block into slices and automation segments,
 * runs them through the filter's Process and delivers the result, while EndOfStream repeats that
 * step without input until the tail has run out. Both hold the filter lock throughout, so
 * BeginFlush raises an atomic flag and ends a pending buffer wait before it asks for that lock.
 */
#include "Common/PellitExt/DXPlugin/DXPlugPins.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Platform/DirectShow/PosPassThru.h"

namespace PellitExt::DXPlugin {

namespace {

// Marks a nested format check (the transform check reaches the other pin).
class CReentry
{
public:
    // Leaving clears the flag instead of restoring it, so a nested guard on the same flag would
    // end the outer one early. Both CheckMediaType methods return before they would make a second
    // one.
    explicit CReentry(bool& flag) noexcept : flag(flag) { flag = true; }
    ~CReentry() { flag = false; }
    CReentry(const CReentry&) = delete;
    CReentry& operator=(const CReentry&) = delete;

private:
    bool& flag;
};

} // namespace

CDXPlugInputPin::CDXPlugInputPin(CDXPlug* filter, CCritSec* lock, HRESULT* result)
    : CBaseInputPin("DXPlug input", filter, lock, result, u"Input"),
      filter(filter)
{}

HRESULT CDXPlugInputPin::CheckMediaType(const CMediaType* type)
{
    CAutoLock lock(m_pLock);
    // The output's check can come back here through the filter. Answering S_OK at once stops the
    // two checks from calling each other without end, and the outer check still decides.
    if (checking)
        return S_OK;
    CReentry guard(checking);
    HRESULT hr = filter->CheckMediaType(0, type);
    if (hr == S_OK && filter->OutputPin().IsConnected() &&
        filter->CheckTransform(type, &filter->OutputPin().CurrentMediaType()) != S_OK)
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    return hr;
}

HRESULT CDXPlugInputPin::SetMediaType(const CMediaType* type)
{
    // The base pin stores the type first, and the filter hears of it after that has succeeded, so
    // the two do not end up with different formats.
    HRESULT hr = CBaseInputPin::SetMediaType(type);
    if (FAILED(hr))
        return hr;
    return filter->SetMediaType(0, type);
}

HRESULT CDXPlugInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (FAILED(hr))
        return hr;
    CDXPlugOutputPin& out = filter->OutputPin();
    if (!out.IsConnected())
        return S_OK;
    // An output connected earlier may carry a type that does not suit the new input. The graph is
    // then asked to reconnect that pin, so without a graph this connection fails.
    hr = filter->CheckTransform(&m_mt, &out.CurrentMediaType());
    if (hr == S_OK)
        return S_OK;
    IFilterGraph* graph = filter->GetFilterGraph();
    if (!graph)
        return VFW_E_NOT_IN_GRAPH;
    return graph->Reconnect(&out);
}

// The audio thread holds the filter lock for a whole sample, and may be waiting there for an output
// buffer that downstream frees only once the flush reaches it: the wait is released (the allocator
// decommitted, the flush passed downstream) before the lock is taken.
STDMETHODIMP CDXPlugInputPin::BeginFlush()
{
    // Raised before the allocator is decommitted: Receive and GetDrainBuffer read it once their
    // buffer request returns, and can so tell a flush from a real failure.
    flushing.store(true, std::memory_order_release);
    CDXPlugOutputPin& out = filter->OutputPin();
    if (IMemAllocator* allocator = out.Allocator())
        allocator->Decommit();
    const HRESULT hr = out.IsConnected() ? out.DeliverBeginFlush() : S_OK;
    CAutoLock lock(m_pLock);
    if (FAILED(hr)) {
        // No flush after all: streaming goes on as before.
        if (IMemAllocator* allocator = out.Allocator(); allocator && !IsStopped())
            allocator->Commit();
        flushing.store(false, std::memory_order_release);
        return hr;
    }
    return CBaseInputPin::BeginFlush();
}

STDMETHODIMP CDXPlugInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    CDXPlugOutputPin& out = filter->OutputPin();
    if (out.IsConnected()) {
        const HRESULT hr = out.DeliverEndFlush();
        if (FAILED(hr))
            return hr;
    }
    // The stream goes on from another position: nothing of the old one (crossover and plug-in states,
    // latency lines, meters) may play into it.
    filter->GetFrame().ResetProcessing();
    // A filter stopped during the flush stays decommitted until its next pause.
    HRESULT committed = S_OK;
    if (IMemAllocator* allocator = out.Allocator(); allocator && !IsStopped())
        committed = allocator->Commit();
    // The base pin and the flag open last, after the reset and the commit, so the first block of
    // the new position meets cleared states and an allocator that hands out buffers.
    const HRESULT hr = CBaseInputPin::EndFlush();
    flushing.store(false, std::memory_order_release);
    return FAILED(committed) ? committed : hr;
}

HRESULT CDXPlugInputPin::GetDrainBuffer(AudioBuffer& output)
{
    const HRESULT hr = filter->GetDeliveryBuffer(&output, nullptr, FALSE, FALSE, FALSE);
    // Read after the request, because a flush can begin while it waits. A sample obtained all the
    // same is given back and the record emptied, so the caller has nothing left to release.
    if (!IsFlushStarted())
        return hr;
    if (SUCCEEDED(hr))
        output.sample->Release();
    output = AudioBuffer{};
    return S_FALSE;
}

STDMETHODIMP CDXPlugInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    // The lock keeps a new segment from overtaking a block that is still being processed.
    CAutoLock lock(m_pLock);
    if (filter->OutputPin().IsConnected())
        filter->OutputPin().DeliverNewSegment(start, stop, rate);
    return CBaseInputPin::NewSegment(start, stop, rate);
}

STDMETHODIMP CDXPlugInputPin::Receive(IMediaSample* sample)
{
    CAutoLock lock(m_pLock);
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    if (IsFlushStarted())
        return S_FALSE;
    const WAVEFORMATEX& inFormat = filter->GetInputFormat();
    const WAVEFORMATEX& outFormat = filter->GetOutputFormat();
    // A block size of 0 means that a format has not been set yet, and the frame count below
    // divides by it.
    if (inFormat.nBlockAlign == 0 || outFormat.nBlockAlign == 0)
        return VFW_E_NOT_CONNECTED;
    // With identical formats the block is processed inside the upstream sample, which then travels
    // downstream itself. Otherwise the result goes into a separate output sample.
    const bool inPlace = std::memcmp(&inFormat, &outFormat, sizeof inFormat) == 0;

    REFERENCE_TIME start = 0, stop = 0;
    bool timed = false;
    // The time stamp is read at a discontinuity. Between those the position runs on by frame
    // counts, so rounding in the stamps cannot shift it.
    if (sample->IsDiscontinuity() == S_OK) {
        const HRESULT t = sample->GetTime(&start, &stop);
        timed = t == S_OK || t == VFW_S_NO_STOP_TIME;
    }

    // The output buffer comes first: its wait ends with a failure when the filter stops or flushes
    // meanwhile, and the block then leaves positions, controllers and the frame as they were.
    AudioBuffer input;
    AudioBuffer outputRecord;
    AudioBuffer* output = &input;
    if (!inPlace) {
        hr = filter->GetDeliveryBuffer(&outputRecord, timed ? &start : nullptr, sample->IsSyncPoint() == S_OK,
                                       sample->IsDiscontinuity() == S_OK, sample->IsPreroll() == S_OK);
        // Tested before the failure check: a request cut short by BeginFlush fails, and upstream
        // gets S_FALSE for it instead of the allocator's error.
        if (IsFlushStarted()) {
            if (outputRecord.sample)
                outputRecord.sample->Release();
            return S_FALSE;
        }
        if (FAILED(hr))
            return hr;
        output = &outputRecord;
    }

    if (timed) {
        // Reference time is in 100 ns units; split so that the product cannot overflow.
        const int64_t rate = inFormat.nSamplesPerSec;
        // At 44100 Hz a start of 15000000 (1.5 s) gives 1 * 44100 + 5000000 * 44100 / 10000000 =
        // 44100 + 22050 = 66150.
        filter->SamplePosition() = start / 10000000 * rate + start % 10000000 * rate / 10000000;
    }
    // A negative length counts as 0, and bytes after the last whole frame are left out: 1001 bytes
    // at 4 per frame make 250 frames.
    const int32_t frames = std::max<LONG>(sample->GetActualDataLength(), 0) / inFormat.nBlockAlign;
    filter->ProcessPendingCCEvents(frames);

    input.frameCount = frames;
    input.sample = sample;
    input.SetZeroFill(AudioBuffer::ReadZeroFill(sample));
    // Deliver and the error paths below give up one reference to the output sample. In place that
    // is the caller's sample, so it needs one more.
    if (inPlace)
        sample->AddRef();

    const int64_t position = filter->SamplePosition();
    std::vector<int64_t>& points = filter->ChangePoints();
    CMediaParams* params = filter->GetMediaParams();
    output->frameCount = frames;

    // One segment per automation change point, each starting with the envelope values in force there.
    // A sample longer than the buffers made for the pins goes through in slices of their size, so that
    // nothing grows on this thread.
    HRESULT processed = S_OK;
    int64_t segmentStart = position;
    int32_t done = 0;
    // Processes n frames at the current offsets and moves the records on. In place both names mean
    // the same record, so a second addition would skip n frames.
    auto runSegment = [&](int32_t n) {
        input.frameCount = n;
        if (!inPlace)
            output->frameCount = n;
        processed = filter->Process(segmentStart, &input, output);
        input.byteOffset += n * inFormat.nBlockAlign;
        if (!inPlace)
            output->byteOffset += n * outFormat.nBlockAlign;
        done += n;
    };
    const int32_t sliceFrames = filter->GetSliceFrames();
    // Example: position 10000, 1000 frames, slices of 512, one change point at 10100. The first
    // slice runs 100 frames with the values applied at 10000 and 412 with those applied at 10100.
    // segmentStart is then 10512, and the second slice runs the remaining 488.
    while (SUCCEEDED(processed) && done < frames) {
        const int32_t sliceEnd = done + std::min(sliceFrames, frames - done);
        points.clear();
        if (params) {
            hr = params->CollectSegments(position + done, position + sliceEnd, points);
            if (FAILED(hr)) {
                output->sample->Release();
                return hr;
            }
        }
        for (const int64_t point : points) {
            if (params && FAILED(hr = params->ApplySegment(segmentStart))) {
                output->sample->Release();
                return hr;
            }
            // A point at or before the segment's start cuts off no frames, and the values have
            // just been applied for it.
            if (point <= segmentStart)
                continue;
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(sliceEnd - done, point - segmentStart));
            if (n > 0)
                runSegment(n);
            segmentStart = point;
            if (FAILED(processed) || done >= sliceEnd)
                break;
        }
        if (SUCCEEDED(processed) && done < sliceEnd) {
            if (params && FAILED(hr = params->ApplySegment(segmentStart))) {
                output->sample->Release();
                return hr;
            }
            runSegment(sliceEnd - done);
            segmentStart = position + done;
        }
    }

    // The segments moved the offset and changed the frame count, and Deliver has to see the block
    // as a whole.
    output->byteOffset = 0;
    output->frameCount = frames;
    if (inPlace)
        output->sample = sample;
    const HRESULT delivered = filter->Deliver(output, processed, true);
    // Positions advance for a failed block too, so the timeline stays in step with the samples
    // received.
    filter->AdvancePositions(frames);
    filter->PostBlock();
    // A failed block is reported upstream, not passed off as delivered.
    if (FAILED(processed))
        return processed;
    return FAILED(delivered) ? delivered : S_OK;
}

STDMETHODIMP CDXPlugInputPin::EndOfStream()
{
    CAutoLock lock(m_pLock);
    AudioBuffer output;
    HRESULT hr = GetDrainBuffer(output);
    if (hr != S_OK)
        return hr;
    const int32_t blockFrames = output.frameCount;
    for (;;) {
        filter->ProcessPendingCCEvents(blockFrames);
        // Process reads the block length from the record, and GetDrainBuffer fills that record
        // anew each round.
        output.frameCount = blockFrames;
        hr = filter->Process(filter->SamplePosition(), nullptr, &output);
        // An output sample without data ends the drain early; the stream still ends downstream.
        if (hr == E_POINTER)
            hr = S_FALSE;
        // S_FALSE from Process says that the tail is over. A length of 0 also ends the loop, since
        // it would never move the count of silent frames on.
        if (hr != S_OK || blockFrames <= 0)
            break;
        hr = filter->Deliver(&output, S_OK, true);
        if (FAILED(hr))
            return hr;
        filter->AdvancePositions(blockFrames);
        hr = GetDrainBuffer(output);
        if (hr != S_OK)
            return hr;
    }
    if (output.sample) {
        output.sample->Release();
        output = AudioBuffer{};
    }
    if (FAILED(hr))
        return hr;
    return filter->OutputPin().IsConnected() ? filter->OutputPin().DeliverEndOfStream() : S_OK;
}

CDXPlugOutputPin::CDXPlugOutputPin(CDXPlug* filter, CCritSec* lock, HRESULT* result)
    : CBaseOutputPin("DXPlug output", filter, lock, result, u"Output"),
      filter(filter)
{}

CDXPlugOutputPin::~CDXPlugOutputPin()
{
    if (passThru)
        passThru->Release();
}

STDMETHODIMP CDXPlugOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // Seeking on the output is forwarded upstream through the input pin by a helper, made at the
    // first request and kept until the destructor.
    if (IsEqualGUID(riid, IID_IMediaPosition) || IsEqualGUID(riid, IID_IMediaSeeking)) {
        if (!passThru) {
            const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, &filter->InputPin(), &passThru);
            if (FAILED(hr))
                return hr;
        }
        return passThru->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CDXPlugOutputPin::EnumMediaTypes(IEnumMediaTypes** enumerator)
{
    // Downstream is offered the types of the upstream pin, so there is nothing to list before the
    // input is connected.
    IPin* upstream = filter->InputPin().GetConnected();
    if (!upstream)
        return VFW_E_NOT_CONNECTED;
    return upstream->EnumMediaTypes(enumerator);
}

HRESULT CDXPlugOutputPin::CheckMediaType(const CMediaType* type)
{
    if (checking)
        return S_OK;
    CReentry guard(checking);
    if (!filter->InputPin().IsConnected())
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = filter->CheckMediaType(1, type);
    if (hr == S_OK && filter->CheckTransform(&filter->InputPin().CurrentMediaType(), type) != S_OK)
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    return hr;
}

HRESULT CDXPlugOutputPin::SetMediaType(const CMediaType* type)
{
    if (!filter->InputPin().IsConnected())
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = CBaseOutputPin::SetMediaType(type);
    if (FAILED(hr))
        return hr;
    return filter->SetMediaType(1, type);
}

HRESULT CDXPlugOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (!filter->InputPin().IsConnected() || position > 0)
        return VFW_S_NO_MORE_ITEMS;
    if (!type)
        return E_POINTER;
    // The one type on offer is a copy of the input's. Its length is checked first, because the
    // format block is copied out as a WAVEFORMATEX.
    const CMediaType& input = filter->InputPin().CurrentMediaType();
    if (!input.Format() || input.FormatLength() < sizeof(WAVEFORMATEX))
        return E_FAIL;
    *type = input;
    WAVEFORMATEX format;
    std::memcpy(&format, input.Format(), sizeof format);
    return filter->SuggestOutputFormat(format);
}

HRESULT CDXPlugOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties)
{
    if (!allocator || !properties)
        return E_POINTER;
    ALLOCATOR_PROPERTIES wanted = *properties;
    // Upstream's sizes replace the downstream request when its allocator reports a real buffer
    // size, so that an output buffer matches the samples that come in.
    if (IMemAllocator* upstream = filter->InputPin().Allocator()) {
        ALLOCATOR_PROPERTIES in{};
        if (SUCCEEDED(upstream->GetProperties(&in)) && in.cbBuffer > 0)
            wanted = in;
    }
    if (filter->GetInputFormat().nChannels == 1 && filter->GetOutputFormat().nChannels == 2)
        wanted.cbBuffer *= 2;
    // A request may leave the count or the alignment at 0, which an allocator cannot work with.
    wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 1);
    wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (SUCCEEDED(hr))
        *properties = actual;
    return hr;
}

} // namespace PellitExt::DXPlugin
