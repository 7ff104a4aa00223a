/*
 * Keeps channels of float samples and separates the silence flag from the zeroing of memory, so
 * that a clear can wait until someone asks for the samples. SetSilent records the flag and a
 * pending clear; with deferClear set, the zeroing is left to ApplyPendingClear, which both buffer
 * getters run first. The writable getter also drops the flag, so a caller that wants silence sets
 * it after its last GetBuffer. CAudioStream does this over a strided view, CDynamicAudioStream
 * over a growable vector, and CAudioStreams holds an array of views that can be pointed at new
 * channel memory.
 */
#include <cstddef>
#include "Common/Pellit/Audio/DSP/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace Pellit::Audio::DSP {

namespace {

// count is in samples, not floats: stride 2 and count 3 zero the floats 0, 2 and 4 and leave those
// between, which may belong to another interleaved channel.
void ZeroSamples(float* p, int32_t count, int32_t stride) noexcept
{
    if (!p || count < 1)
        return;
    if (stride == 0) {
        p[0] = 0.0f;
    } else if (stride == 1) {
        std::memset(p, 0, static_cast<size_t>(count) * sizeof(float));
    } else {
        const std::ptrdiff_t s = stride;
        int32_t i = 0;
        for (; i + 4 <= count; i += 4) {
            p[(i + 0) * s] = 0.0f;
            p[(i + 1) * s] = 0.0f;
            p[(i + 2) * s] = 0.0f;
            p[(i + 3) * s] = 0.0f;
        }
        for (; i < count; ++i)
            p[i * s] = 0.0f;
    }
}

} // namespace

// CAudioStream

CAudioStream::CAudioStream(float* buffer, int32_t length, int32_t offset, int32_t stride, bool ownsBuffer) noexcept
    : buffer(buffer),
      offset(offset),
      length(length),
      stride(stride),
      ownsBuffer(ownsBuffer)
{}

CAudioStream::CAudioStream(const CAudioStream& other)
    : IAudioStream(),
      buffer(other.buffer),
      offset(other.offset),
      length(other.length),
      stride(other.stride),
      ownsBuffer(other.ownsBuffer),
      silent(other.silent),
      clearPending(other.clearPending),
      deferClear(other.deferClear)
{
    // A copy that shares the buffer must give up ownership, or both destructors would delete the
    // same memory.
    if (!other.ownsBuffer || !other.buffer) {
        ownsBuffer = false;
        return;
    }
    // The copy must hold every float its view reaches (offset + (count - 1) * stride), but only the
    // source's own length floats may be read: the rest of a larger copy starts as zeros.
    const int64_t count = GetSamplesCount();
    // With length 8, offset 3 and stride 2, count is 4 and reach is 3 + 3 * 2 + 1 = 10: 8 floats
    // are copied and 2 zeroed. The 64-bit sum cannot overflow as an int32_t one could.
    const int64_t reach = count > 0 ? static_cast<int64_t>(offset) + (count - 1) * static_cast<int64_t>(stride) + 1 : 0;
    const int64_t size = std::max<int64_t>(length, reach);
    if (size < 1) {
        buffer = nullptr;
        return;
    }
    buffer = new float[static_cast<size_t>(size)];
    const int64_t copied = std::max<int64_t>(std::min<int64_t>(length, size), 0);
    if (copied > 0)
        std::memcpy(buffer, other.buffer, static_cast<size_t>(copied) * sizeof(float));
    if (size > copied)
        std::memset(buffer + copied, 0, static_cast<size_t>(size - copied) * sizeof(float));
}

CAudioStream::~CAudioStream()
{
    if (ownsBuffer && buffer)
        delete[] buffer;
}

CAudioStream* CAudioStream::Create(int32_t length)
{
    float* memory = length > 0 ? new float[static_cast<size_t>(length)] : nullptr;
    // Ownership follows the allocation, so a stream of length 0 owns nothing. The caller owns the
    // returned object.
    return new CAudioStream(memory, length > 0 ? length : 0, 0, 1, memory != nullptr);
}

// Const because a read access may have to carry out the clear; the view's fields stay as they are,
// except for the mutable clearPending.
void CAudioStream::ClearNow() const noexcept
{
    if (buffer)
        ZeroSamples(buffer + offset, GetSamplesCount(), stride);
    clearPending = false;
}

bool CAudioStream::ApplyPendingClear() const noexcept
{
    if (!clearPending)
        return false;
    ClearNow();
    return true;
}

float* CAudioStream::GetBuffer()
{
    ApplyPendingClear();
    silent = false;
    return buffer ? buffer + offset : nullptr;
}

const float* CAudioStream::GetConstBuffer() const
{
    ApplyPendingClear();
    return buffer ? buffer + offset : nullptr;
}

void CAudioStream::SetSilent(bool s)
{
    // Setting the flag again costs nothing, so a channel can be marked silent every block without
    // a new memset.
    if (s == silent)
        return;
    silent = s;
    // Leaving silence cancels a clear that has not run yet, so the old samples become readable
    // again.
    clearPending = s;
    if (!deferClear && clearPending)
        ClearNow();
}

// CDynamicAudioStream

CDynamicAudioStream::CDynamicAudioStream(const CDynamicAudioStream& other)
    : IAudioStream(),
      samples(other.samples),
      silent(other.silent),
      clearPending(other.clearPending),
      zeroed(other.zeroed)
{}

CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other)
{
    if (this != &other) {
        samples = other.samples;
        silent = other.silent;
        clearPending = other.clearPending;
        // zeroed describes the samples just taken over, so it must travel with them.
        zeroed = other.zeroed;
    }
    return *this;
}

void CDynamicAudioStream::Clear() noexcept
{
    if (samples.data && samples.count > 0)
        std::memset(samples.data, 0, static_cast<size_t>(samples.count) * sizeof(float));
    clearPending = false;
    zeroed = samples.count;
}

// If 256 samples were zeroed and the count is now 512, samples 256 to 511 are zeroed. If the count
// fell to 128, zeroed falls too, so that later growth is cleared from 128 on.
void CDynamicAudioStream::ZeroGrownTail() const noexcept
{
    if (samples.data && samples.count > zeroed)
        std::memset(samples.data + zeroed, 0, static_cast<size_t>(samples.count - zeroed) * sizeof(float));
    zeroed = samples.count;
}

bool CDynamicAudioStream::ApplyPendingClear() const noexcept
{
    if (!clearPending) {
        if (silent)
            ZeroGrownTail();
        return false;
    }
    if (samples.data && samples.count > 0)
        std::memset(samples.data, 0, static_cast<size_t>(samples.count) * sizeof(float));
    clearPending = false;
    zeroed = samples.count;
    return true;
}

float* CDynamicAudioStream::GetBuffer()
{
    // Must run before the flag drops: the grown tail is zeroed only while silent is still set.
    ApplyPendingClear();
    silent = false;
    return samples.data;
}

const float* CDynamicAudioStream::GetConstBuffer() const
{
    ApplyPendingClear();
    return samples.data;
}

void CDynamicAudioStream::SetSilent(bool s)
{
    if (s == silent) {
        if (s && !deferClear)
            ZeroGrownTail();
        return;
    }
    silent = s;
    // Set for both directions, unlike in CAudioStream: leaving silence also zeroes the samples
    // instead of bringing the old ones back.
    clearPending = true;
    if (!deferClear)
        Clear();
}

// CAudioStreams

CAudioStreams::CAudioStreams(int32_t count)
    : items(count > 0 ? new CAudioStream[static_cast<size_t>(count)] : nullptr),
      ownsItems(true),
      count(count > 0 ? count : 0)
{}

// A null array gives a count of 0, so loops over the streams never index it.
CAudioStreams::CAudioStreams(int32_t count, CAudioStream* items, bool owns) noexcept
    : items(items),
      ownsItems(owns),
      count(items ? count : 0)
{}

CAudioStreams::CAudioStreams(float* const* channels, int32_t count) : CAudioStreams(count)
{
    // this->count is the clamped member; the bare name is the parameter, which may be negative.
    for (int32_t i = 0; i < this->count; ++i) {
        items[i].buffer = channels ? channels[i] : nullptr;
        items[i].ownsBuffer = false;
    }
}

CAudioStreams::~CAudioStreams()
{
    if (ownsItems && items)
        delete[] items;
}

CAudioStreams* CAudioStreams::Create(int32_t count, int32_t length)
{
    auto* streams = new CAudioStreams(count);
    for (int32_t i = 0; i < streams->count; ++i) {
        CAudioStream& s = streams->items[i];
        if (length > 0) {
            s.buffer = new float[static_cast<size_t>(length)];
            s.ownsBuffer = true;
            s.length = length;
        }
        s.stride = 1;
    }
    return streams;
}

void CAudioStreams::SetBuffers(float* const* channels, int32_t length) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        CAudioStream& s = items[i];
        // An owned buffer is freed before its pointer is replaced, or it would leak. channels must
        // hold count pointers, as none is checked here.
        if (s.ownsBuffer && s.buffer)
            delete[] s.buffer;
        s.buffer = channels[i];
        s.ownsBuffer = false;
        s.length = length;
        s.stride = 1;
        // New memory: what the flags said of the old buffer does not hold for it.
        s.silent = false;
        s.clearPending = false;
    }
}

} // namespace Pellit::Audio::DSP
