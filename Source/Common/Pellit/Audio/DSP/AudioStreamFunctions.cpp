/*
 * Copies, mixes, scales, clears, tests and fades channels through the stream interface, whatever
 * their lengths and strides. Reach bounds the frames a call may touch; a source that ends early
 * counts as zeros from there on. Where silence lets a call stop early, it is tested before
 * GetBuffer, because that call drops the flag. Functions over several channels pair them by index,
 * and copying, adding and fading repeat the last source channel for extra outputs, except in the
 * copy that clears them. The fades carry their gain from block to block through a reference and
 * return whether it still lies between its ends.
 */
#include <cstddef>
#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Pellit::Audio::DSP {

namespace {

// Frames that may be touched in a stream: a stride-0 stream repeats its one float.
inline int32_t Reach(const IAudioStream& s, int32_t frames) noexcept
{
    // A negative frame count or sample count ends as 0, so the loops that use the result simply do
    // not run.
    if (frames < 1)
        return 0;
    if (s.GetStride() == 0)
        return frames;
    return std::min(frames, std::max(s.GetSamplesCount(), 0));
}

inline float Read(const float* p, std::ptrdiff_t stride, int32_t reach, int32_t k) noexcept
{
    return k < reach ? p[k * stride] : 0.0f;
}

// Clamps the ramp to 0 to 1: 0.9 with step 0.25 gives exactly 1, and 0.1 with step -0.25 gives
// exactly 0.
inline float StepGain(float g, float step) noexcept
{
    const double next = static_cast<double>(g) + static_cast<double>(step);
    if (next >= 1.0)
        return 1.0f;
    if (next > 0.0)
        return static_cast<float>(next);
    return 0.0f; // also NaN
}

// Exact comparison works here because StepGain returns exactly 0 or 1 once the ramp arrives.
inline bool FadeRunning(float g) noexcept { return g != 0.0f && g != 1.0f; }

// No exponent bit set means a zero or a denormal; both become +0. Denormals can make later
// arithmetic very slow.
inline float FlushTiny(float v) noexcept { return (std::bit_cast<uint32_t>(v) & 0x7F800000u) == 0 ? 0.0f : v; }

} // namespace

void AudioStreamCopy(const IAudioStream& source, IAudioStream& destination, int32_t frames) noexcept
{
    if (&source == static_cast<const IAudioStream*>(&destination))
        return;
    const float* src = source.GetConstBuffer();
    const std::ptrdiff_t srcStride = source.GetStride();
    // Same start and same stride: the samples are already in place. The read getter is used so
    // that the destination keeps its silence flag.
    if (src == destination.GetConstBuffer() && srcStride == destination.GetStride())
        return;
    // Passing on the flag spares the copy, but only when frames is the destination's whole count:
    // SetSilent covers the full stream and would also wipe samples past frames.
    if (frames <= source.GetSamplesCount() && frames == destination.GetSamplesCount() && source.IsSilent()) {
        destination.SetSilent(true);
        return;
    }
    float* dst = destination.GetBuffer();
    const std::ptrdiff_t dstStride = destination.GetStride();
    int32_t n = Reach(destination, frames);
    // A stride-0 destination has one float. It takes sample 0; without this line each frame would
    // overwrite it and the last would remain.
    if (dstStride == 0 && n > 0)
        n = 1;
    if (!dst || (dst == src && dstStride == srcStride))
        return;
    // A source without storage reads as zeros.
    static const float zero = 0.0f;
    // With 64 frames, a source of 48 samples and a destination of 64, 48 samples are copied and
    // the last loop zeroes the other 16.
    int32_t srcReach = Reach(source, n);
    std::ptrdiff_t readStride = srcStride;
    if (!src) {
        src = &zero;
        readStride = 0;
        srcReach = n;
    }
    int32_t k = 0;
    // One block move where it gives what the sample loop gives: unless the destination starts inside
    // the source, where the loop would copy its own writes on.
    if (dstStride == 1 && readStride == 1 && srcReach > 0 && (dst <= src || dst >= src + srcReach)) {
        std::memmove(dst, src, static_cast<size_t>(srcReach) * sizeof(float));
        k = srcReach;
    }
    // Each float moves as raw bytes, so its bit pattern arrives unchanged, a NaN's included.
    for (; k + 4 <= srcReach; k += 4) {
        std::memcpy(dst + (k + 0) * dstStride, src + (k + 0) * readStride, sizeof(float));
        std::memcpy(dst + (k + 1) * dstStride, src + (k + 1) * readStride, sizeof(float));
        std::memcpy(dst + (k + 2) * dstStride, src + (k + 2) * readStride, sizeof(float));
        std::memcpy(dst + (k + 3) * dstStride, src + (k + 3) * readStride, sizeof(float));
    }
    for (; k < srcReach; ++k)
        std::memcpy(dst + k * dstStride, src + k * readStride, sizeof(float));
    for (; k < n; ++k)
        dst[k * dstStride] = 0.0f;
}

void AudioStreamsCopy(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept
{
    const int32_t n = std::min(source.GetCount(), destination.GetCount());
    for (int32_t i = 0; i < n; ++i)
        AudioStreamCopy(*source.GetItem(i), *destination.GetItem(i), frames);
    if (n < 1)
        return;
    // One source channel into two outputs puts the same samples in both. With no source channel at
    // all, the return above leaves the destination as it was.
    for (int32_t i = n; i < destination.GetCount(); ++i)
        AudioStreamCopy(*source.GetItem(n - 1), *destination.GetItem(i), frames);
}

void AudioStreamsCopyClearExtra(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept
{
    // The lower bound of 0 keeps the second loop from starting at a negative index. With no source
    // channels, every destination channel is cleared.
    const int32_t n = std::max(std::min(source.GetCount(), destination.GetCount()), 0);
    for (int32_t i = 0; i < n; ++i)
        AudioStreamCopy(*source.GetItem(i), *destination.GetItem(i), frames);
    for (int32_t i = n; i < destination.GetCount(); ++i)
        AudioStreamClearFrames(*destination.GetItem(i), frames);
}

void AudioStreamAdd(const IAudioStream& source, IAudioStream& destination, int32_t frames) noexcept
{
    // Adding silence changes nothing, and returning before GetBuffer lets a silent destination
    // stay marked silent.
    if (source.IsSilent())
        return;
    const float* src = source.GetConstBuffer();
    const int32_t srcReach = Reach(source, frames);
    float* dst = destination.GetBuffer();
    if (!src || !dst)
        return;
    const std::ptrdiff_t srcStride = source.GetStride();
    const std::ptrdiff_t dstStride = destination.GetStride();
    // Past the source's end the addend is zero: nothing to do there.
    const int32_t n = std::min(srcReach, Reach(destination, frames));
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        dst[(k + 0) * dstStride] += src[(k + 0) * srcStride];
        dst[(k + 1) * dstStride] += src[(k + 1) * srcStride];
        dst[(k + 2) * dstStride] += src[(k + 2) * srcStride];
        dst[(k + 3) * dstStride] += src[(k + 3) * srcStride];
    }
    for (; k < n; ++k)
        dst[k * dstStride] += src[k * srcStride];
}

void AudioStreamsAdd(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept
{
    const int32_t n = std::min(source.GetCount(), destination.GetCount());
    if (n < 1)
        return;
    for (int32_t i = 0; i < n; ++i)
        AudioStreamAdd(*source.GetItem(i), *destination.GetItem(i), frames);
    // The last source channel is added to each extra output, so a mono source reaches both sides
    // of a stereo mix.
    for (int32_t i = n; i < destination.GetCount(); ++i)
        AudioStreamAdd(*source.GetItem(n - 1), *destination.GetItem(i), frames);
}

void AudioStreamApplyGain(IAudioStream& stream, float gain, int32_t frames) noexcept
{
    // Zeros stay zeros under a gain, so the flag can stay. A silent stream with another sample
    // count goes on and loses its flag in GetBuffer.
    if (stream.GetSamplesCount() == frames && stream.IsSilent())
        return;
    float* p = stream.GetBuffer();
    if (!p)
        return;
    const std::ptrdiff_t stride = stream.GetStride();
    // The single float of a stride-0 stream must be scaled once: gain 0.5 over 4 frames would
    // otherwise leave a sixteenth of it.
    const int32_t n = stride == 0 ? std::min(frames, 1) : Reach(stream, frames);
    // A gain of 1 or more cannot shrink a sample into the denormal range, so this path skips the
    // flush. Smaller, negative and NaN gains take the loop below.
    if (gain >= 1.0f) {
        int32_t k = 0;
        for (; k + 4 <= n; k += 4) {
            p[(k + 0) * stride] *= gain;
            p[(k + 1) * stride] *= gain;
            p[(k + 2) * stride] *= gain;
            p[(k + 3) * stride] *= gain;
        }
        for (; k < n; ++k)
            p[k * stride] *= gain;
        return;
    }
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        p[(k + 0) * stride] = FlushTiny(p[(k + 0) * stride] * gain);
        p[(k + 1) * stride] = FlushTiny(p[(k + 1) * stride] * gain);
        p[(k + 2) * stride] = FlushTiny(p[(k + 2) * stride] * gain);
        p[(k + 3) * stride] = FlushTiny(p[(k + 3) * stride] * gain);
    }
    for (; k < n; ++k)
        p[k * stride] = FlushTiny(p[k * stride] * gain);
}

void AudioStreamsApplyGain(IAudioStreams& streams, float gain, int32_t frames) noexcept
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        AudioStreamApplyGain(*streams.GetItem(i), gain, frames);
}

void AudioStreamClear(IAudioStream& stream) noexcept
{
    float* p = stream.GetBuffer();
    const int32_t stride = stream.GetStride();
    const int32_t count = stream.GetSamplesCount();
    if (p && count > 0) {
        if (stride == 0) {
            p[0] = 0.0f;
        } else if (stride == 1) {
            std::memset(p, 0, static_cast<size_t>(count) * sizeof(float));
        } else {
            for (int32_t k = 0; k < count; ++k)
                p[static_cast<std::ptrdiff_t>(k) * stride] = 0.0f;
        }
    }
    // Comes last because GetBuffer above dropped the flag. The samples are zeroed by hand first,
    // so the memory holds zeros even where the stream defers its own clear.
    stream.SetSilent(true);
}

void AudioStreamsClear(IAudioStreams& streams) noexcept
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        AudioStreamClear(*streams.GetItem(i));
}

void AudioStreamClearFrames(IAudioStream& stream, int32_t frames) noexcept
{
    // For the full count the stream's own SetSilent does the work, at once or deferred. A partial
    // clear cannot set the flag, since samples past frames may still carry sound.
    if (frames == stream.GetSamplesCount()) {
        stream.SetSilent(true);
        return;
    }
    float* p = stream.GetBuffer();
    if (!p)
        return;
    const std::ptrdiff_t stride = stream.GetStride();
    const int32_t n = stride == 0 ? std::min(frames, 1) : Reach(stream, frames);
    for (int32_t k = 0; k < n; ++k)
        p[k * stride] = 0.0f;
}

// Takes every sample the stream holds, not a block's frame count, and stops at the first one above
// the threshold.
bool AudioStreamIsBelow(const IAudioStream& stream, float threshold) noexcept
{
    if (stream.IsSilent())
        return true;
    const int32_t count = stream.GetSamplesCount();
    const std::ptrdiff_t stride = stream.GetStride();
    const float* p = stream.GetConstBuffer();
    if (count < 1 || !p)
        return true;
    if (stride == 0)
        return std::fabs(p[0]) < threshold;
    for (int32_t k = 0; k < count; ++k)
        if (std::fabs(p[k * stride]) > threshold)
            return false;
    return true;
}

bool AudioStreamsAreBelow(const IConstAudioStreams& streams, float threshold) noexcept
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        if (!AudioStreamIsBelow(*streams.GetItem(i), threshold))
            return false;
    return true;
}

// Unlike AudioStreamIsBelow, this looks at no more than frames samples, and a NaN among them makes
// the result false.
bool AudioStreamIsWithin(const IAudioStream& stream, float limit, int32_t frames) noexcept
{
    if (stream.IsSilent())
        return true;
    const float* p = stream.GetConstBuffer();
    const std::ptrdiff_t stride = stream.GetStride();
    const int32_t n = stride == 0 ? std::min(frames, 1) : Reach(stream, frames);
    if (!p || n < 1)
        return true;
    // The magnitude bits of IEEE floats order like the magnitudes, and every NaN lies above infinity.
    const uint32_t bound = std::bit_cast<uint32_t>(std::fabs(limit));
    // The loops keep the largest magnitude as an integer, with the sign bit masked off. For limit
    // 1.0 a sample of -1.5 masks to 0x3fc00000, above the bound 0x3f800000, so the stream is not
    // within it.
    uint32_t highest = 0;
    if (stride == 1) {
        for (int32_t k = 0; k < n; ++k)
            highest = std::max(highest, std::bit_cast<uint32_t>(p[k]) & 0x7fffffffu);
    } else {
        for (int32_t k = 0; k < n; ++k)
            highest = std::max(highest, std::bit_cast<uint32_t>(p[k * stride]) & 0x7fffffffu);
    }
    // A NaN limit has bits above those of infinity and would let nearly every sample pass, so it
    // is refused outright. A negative limit acts as its magnitude.
    return !std::isnan(limit) && highest <= bound;
}

bool AudioStreamsAreWithin(const IConstAudioStreams& streams, float limit, int32_t frames) noexcept
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        if (!AudioStreamIsWithin(*streams.GetItem(i), limit, frames))
            return false;
    return true;
}

void AudioStreamZeroNonFinite(IAudioStream& stream, int32_t frames) noexcept
{
    // A silent stream reads as zeros and has nothing to replace; returning here also keeps its
    // flag.
    if (stream.IsSilent())
        return;
    float* p = stream.GetBuffer();
    const std::ptrdiff_t stride = stream.GetStride();
    const int32_t n = stride == 0 ? std::min(frames, 1) : Reach(stream, frames);
    if (!p || n < 1)
        return;
    // All exponent bits set: an infinity or a NaN.
    auto zeroed = [](float x) { return (std::bit_cast<uint32_t>(x) & 0x7f800000u) != 0x7f800000u ? x : 0.0f; };
    if (stride == 1) {
        // Four at a time: the loop runs on every block's input.
        const __m128i exponent = _mm_set1_epi32(0x7f800000);
        int32_t k = 0;
        for (; k + 4 <= n; k += 4) {
            // Unaligned load and store, because a channel may start at any float, for instance at
            // an offset into a larger buffer.
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            // The compare fills a lane with ones where the sample is an infinity or a NaN. The
            // and-not then turns those lanes into +0 and leaves the bits of the others alone.
            const __m128i special = _mm_cmpeq_epi32(_mm_and_si128(x, exponent), exponent);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), _mm_andnot_si128(special, x));
        }
        for (; k < n; ++k)
            p[k] = zeroed(p[k]);
    } else {
        for (int32_t k = 0; k < n; ++k)
            p[k * stride] = zeroed(p[k * stride]);
    }
}

void AudioStreamsZeroNonFinite(IAudioStreams& streams, int32_t frames) noexcept
{
    for (int32_t i = 0; i < streams.GetCount(); ++i)
        AudioStreamZeroNonFinite(*streams.GetItem(i), frames);
}

// Compares address ranges, not single floats. Two channels interleaved in one buffer, stride 2 and
// 4 samples each, span floats 0 to 6 and 1 to 7: the result is true although they share no float.
bool AudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b) noexcept
{
    const int32_t countA = a.GetSamplesCount();
    const int32_t countB = b.GetSamplesCount();
    if (countA < 1 || countB < 1)
        return false;
    if (&a == &b)
        return true;
    // Addresses compared as integers: the two streams may view unrelated memory.
    auto span = [](const IAudioStream& s, int32_t count, uintptr_t& lo, uintptr_t& hi) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(s.GetConstBuffer());
        const uintptr_t last = first + static_cast<uintptr_t>(static_cast<intptr_t>(s.GetStride()) * (count - 1) *
                                                              static_cast<intptr_t>(sizeof(float)));
        // With a negative stride the last sample has the lower address, so the ends are sorted
        // here.
        lo = std::min(first, last);
        hi = std::max(first, last);
    };
    uintptr_t loA, hiA, loB, hiB;
    span(a, countA, loA, hiA);
    span(b, countB, loB, hiB);
    // Both ends are addresses of samples that belong to the stream, so ranges that meet in one
    // float already overlap.
    return std::max(loA, loB) <= std::min(hiA, hiB);
}

bool AudioStreamsCrossFade(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& output,
                           int32_t frames, float& gain, float step, int32_t limit) noexcept
{
    int32_t n = output.GetCount();
    // A negative limit means all output channels; otherwise channels from limit on are left
    // untouched.
    if (limit >= 0)
        n = std::min(n, limit);
    // Without a channel to fade or a frame to run, the gain does not advance.
    if (n < 1 || frames < 1 || a.GetCount() < 1 || b.GetCount() < 1)
        return FadeRunning(gain);
    // gain itself stays unchanged until all channels are done, so that each one starts the same
    // ramp from the same value.
    float reached = gain;
    for (int32_t c = 0; c < n; ++c) {
        const IAudioStream& sa = *a.GetItem(std::min(c, a.GetCount() - 1));
        const IAudioStream& sb = *b.GetItem(std::min(c, b.GetCount() - 1));
        IAudioStream& so = *output.GetItem(c);
        const float* pa = sa.GetConstBuffer();
        const float* pb = sb.GetConstBuffer();
        float* po = so.GetBuffer();
        const std::ptrdiff_t strideA = sa.GetStride(), strideB = sb.GetStride(), strideO = so.GetStride();
        // A stream without storage gets reach 0, so Read returns zeros and never touches the null
        // pointer.
        const int32_t reachA = pa ? Reach(sa, frames) : 0;
        const int32_t reachB = pb ? Reach(sb, frames) : 0;
        // The ramp runs over every frame; only the samples the output holds are written.
        const int32_t reachO = po ? (strideO == 0 ? frames : Reach(so, frames)) : 0;
        float g = gain;
        for (int32_t k = 0; k < frames; ++k) {
            if (k < reachO) {
                const float va = Read(pa, strideA, reachA, k);
                const float vb = Read(pb, strideB, reachB, k);
                // Gain 0 gives a, gain 1 gives b. From gain 0.5 with step 0.25, a = 1 and b = 0
                // give 0.5, 0.25 and 0; the gain ends at 1 and the function returns false. Both
                // inputs are read before the write, so a channel may fade in place over its own
                // input.
                po[k * strideO] = (vb - va) * g + va;
            }
            g = StepGain(g, step);
        }
        reached = g;
    }
    gain = reached;
    return FadeRunning(gain);
}

// From gain 1 with step -0.25, four frames are scaled by 1, 0.75, 0.5 and 0.25. The gain is left
// at 0 and the result is false: the fade has ended.
bool AudioStreamsFade(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames, float& gain,
                      float step) noexcept
{
    const int32_t n = destination.GetCount();
    if (n < 1 || frames < 1 || source.GetCount() < 1)
        return FadeRunning(gain);
    float reached = gain;
    for (int32_t c = 0; c < n; ++c) {
        const IAudioStream& ss = *source.GetItem(std::min(c, source.GetCount() - 1));
        IAudioStream& sd = *destination.GetItem(c);
        const float* ps = ss.GetConstBuffer();
        float* pd = sd.GetBuffer();
        const std::ptrdiff_t strideS = ss.GetStride(), strideD = sd.GetStride();
        const int32_t reachS = ps ? Reach(ss, frames) : 0;
        const int32_t reachD = pd ? (strideD == 0 ? frames : Reach(sd, frames)) : 0;
        float g = gain;
        for (int32_t k = 0; k < frames; ++k) {
            if (k < reachD)
                pd[k * strideD] = g * Read(ps, strideS, reachS, k);
            // Steps on every frame, also past the destination's end, so the final gain depends on
            // frames alone and not on the length of a channel.
            g = StepGain(g, step);
        }
        reached = g;
    }
    gain = reached;
    return FadeRunning(gain);
}

} // namespace Pellit::Audio::DSP
