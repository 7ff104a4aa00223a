/*
 * Checks audio streams and the functions that work on blocks of them: which samples change, what
 * the silent flag says and which memory is touched. Sample i lies at i times the stride, and a
 * stride of 0 makes one float stand for every frame. A silent stream may still hold old samples,
 * because zeroing can wait until the next access; tests therefore look at the raw buffer to see
 * memory and use GetConstBuffer to see what a reader gets. Most values are small numbers that
 * floats hold exactly, so they are compared for equality.
 */
#include "Common/Pellit/Audio/DSP/AudioStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::DSP;

namespace {

// A heap buffer of exactly n floats, so that the address sanitizer sees any read or write past it.
struct ExactBuffer
{
    // Values rise by 1 from `first`, so a value tells its position: four floats are 1, 2, 3, 4 by
    // default. n must not be negative, as the cast to size_t would make it huge.
    explicit ExactBuffer(int32_t n, float first = 1.0f) : data(new float[static_cast<size_t>(n)]), count(n)
    {
        for (int32_t i = 0; i < n; ++i)
            data[i] = first + static_cast<float>(i);
    }
    std::unique_ptr<float[]> data;
    int32_t count;
};

// Fills the storage directly and not through GetBuffer, so the stream's flags stay as its
// constructor and SetCount left them.
CDynamicAudioStream Dynamic(std::vector<float> values)
{
    CDynamicAudioStream s;
    s.samples.SetCount(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        s.samples.data[i] = values[i];
    return s;
}

// Reading through GetConstBuffer applies a pending clear first, so this is the value a reader
// meets, not necessarily what the memory held before.
float Sample(const IAudioStream& s, int32_t i) { return s.GetConstBuffer()[static_cast<ptrdiff_t>(i) * s.GetStride()]; }

// Borrowed dynamic streams shown as one vector.
struct StreamList : IAudioStreams
{
    // The pointers are borrowed, so the streams must outlive the list. GetItem does not check its
    // index, which has to be from 0 to GetCount() - 1.
    explicit StreamList(std::vector<CDynamicAudioStream*> streams) : s(std::move(streams)) {}
    int32_t GetCount() const override { return static_cast<int32_t>(s.size()); }
    const IAudioStream* GetItem(int32_t i) const override { return s[static_cast<size_t>(i)]; }
    IAudioStream* GetItem(int32_t i) override { return s[static_cast<size_t>(i)]; }
    std::vector<CDynamicAudioStream*> s;
};

} // namespace

// A length of 128 at stride 2 gives 64 samples; from offset 1 the last one is at 1 + 63 * 2 = 127,
// where the value is 128. A length of 5 gives 2, since a partial step is not counted, and at
// stride 0 the length itself is the count.
TEST(AudioStream, InterleavedViewCountsByStride)
{
    ExactBuffer interleaved(128);
    CAudioStream right(interleaved.data.get(), 128, 1, 2, false);
    EXPECT_EQ(right.GetSamplesCount(), 64);
    EXPECT_EQ(Sample(right, 0), 2.0f);
    EXPECT_EQ(Sample(right, 63), 128.0f);
    right.length = 5;
    EXPECT_EQ(right.GetSamplesCount(), 2);
    right.stride = 0;
    EXPECT_EQ(right.GetSamplesCount(), 5);
}

// The stream has four frames but just one float, so clearing four frames must leave the neighbour
// at 2.
TEST(AudioStream, StrideZeroClearZeroesOneFloat)
{
    ExactBuffer b(4);
    CAudioStream s(b.data.get(), 4, 0, 0, false);
    AudioStreamClear(s);
    EXPECT_EQ(b.data[0], 0.0f);
    EXPECT_EQ(b.data[1], 2.0f);
    EXPECT_TRUE(s.IsSilent());
}

TEST(AudioStream, SilenceZeroesOnceAndWritingClearsTheFlag)
{
    ExactBuffer b(8);
    CAudioStream s(b.data.get(), 8, 0, 1, false);
    s.SetSilent(true);
    EXPECT_EQ(b.data[7], 0.0f);
    b.data[7] = 3.0f; // a second SetSilent(true) is no change and does not zero again
    s.SetSilent(true);
    EXPECT_EQ(b.data[7], 3.0f);
    b.data[7] = 0.0f;
    // Asking for the writable buffer drops the silent flag, since the caller may now write
    // samples; the zeros already there stay.
    float* p = s.GetBuffer();
    EXPECT_FALSE(s.IsSilent());
    EXPECT_EQ(p[3], 0.0f);
}

TEST(AudioStream, DeferredClearHappensAtTheNextAccess)
{
    ExactBuffer b(4);
    CAudioStream s(b.data.get(), 4, 0, 1, false);
    s.deferClear = true;
    s.SetSilent(true);
    EXPECT_EQ(b.data[0], 1.0f);
    EXPECT_EQ(s.GetConstBuffer()[0], 0.0f);
    EXPECT_TRUE(s.IsSilent()) << "a read keeps the flag";
    // The read above has already done the waiting clear, so there is none left to apply and the
    // result is false.
    EXPECT_FALSE(s.ApplyPendingClear());
}

TEST(AudioStream, OnlyADynamicStreamZeroesWhenItStopsBeingSilent)
{
    CDynamicAudioStream dynamic = Dynamic({1, 2, 3});
    // Setting the field directly skips the zeroing that SetSilent(true) would do, so 1, 2, 3 still
    // lie under the flag. Leaving silence has to turn them into zeros in the dynamic stream, while
    // the view keeps its 3.
    dynamic.silent = true;
    dynamic.SetSilent(false);
    EXPECT_EQ(dynamic.samples.data[2], 0.0f);

    ExactBuffer b(3);
    CAudioStream view(b.data.get(), 3, 0, 1, false);
    view.silent = true;
    view.SetSilent(false);
    EXPECT_FALSE(view.IsSilent());
    EXPECT_EQ(b.data[2], 3.0f);
}

// The owner may lengthen a silent stream between blocks; whatever marks it silent again, or reads it,
// meets zeros over its new length, not what a longer block left there.
TEST(AudioStream, ADynamicStreamSilentAgainAfterGrowingReadsAsZerosThroughout)
{
    // One way of ending up silent after growing: `what` labels a failure, and `silenceAgain` runs
    // on the stream once it has its full length back.
    struct Case
    {
        const char* what;
        bool deferClear;
        std::function<void(CDynamicAudioStream&)> silenceAgain;
    };
    const CEmptyStreams silence(1, 6);
    const Case cases[] = {
        {"SetSilent", false, [](CDynamicAudioStream& s) { s.SetSilent(true); }},
        {"a deferred SetSilent", true, [](CDynamicAudioStream& s) { s.SetSilent(true); }},
        {"a copy of silence", false,
         [&](CDynamicAudioStream& s) { AudioStreamCopy(*silence.GetItem(0), s, s.GetSamplesCount()); }},
        {"clearing every frame", false, [](CDynamicAudioStream& s) { AudioStreamClearFrames(s, s.GetSamplesCount()); }},
        {"nothing: only read", false, [](CDynamicAudioStream&) {}},
    };
    for (const Case& c : cases) {
        CDynamicAudioStream s = Dynamic({1, 2, 3, 4, 5, 6});
        s.deferClear = c.deferClear;
        // Silencing at two samples need not touch the other four, which may still hold 3, 4, 5, 6.
        // Growing back to six brings them into the stream while its flag says silent, and the read
        // below must give zeros for them too.
        s.SetSamplesCount(2);
        s.SetSilent(true);
        s.SetSamplesCount(6);
        c.silenceAgain(s);
        const float* p = s.GetConstBuffer();
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(p[i], 0.0f) << c.what << " sample " << i;
        EXPECT_TRUE(s.IsSilent()) << c.what;
    }
}

TEST(AudioStreams, NewBuffersAreNotSilentAndGetClearedWhenMadeSilent)
{
    ExactBuffer first(4), second(4);
    float* channels[1] = {first.data.get()};
    CAudioStreams streams(channels, 1);
    streams.SetBuffers(channels, 4);
    AudioStreamsClear(streams);
    EXPECT_TRUE(streams[0].IsSilent());
    channels[0] = second.data.get();
    streams.SetBuffers(channels, 4);
    EXPECT_FALSE(streams[0].IsSilent()) << "the new buffer's samples are the caller's";
    // This zeroes because the flag is false. Had the flag of the first buffer been carried over,
    // the call would be no change and the 4 at the end of the second buffer would remain.
    streams[0].SetSilent(true);
    EXPECT_EQ(second.data[3], 0.0f);
}

// The silent flag and the samples go over to the copy, in storage of its own, but deferClear
// starts as false. The 2 is still found under the flag: copying a silent stream does not zero it.
TEST(AudioStream, DynamicCopyKeepsItsOwnDeferFlag)
{
    CDynamicAudioStream source = Dynamic({1, 2});
    source.deferClear = true;
    source.silent = true;
    CDynamicAudioStream copy(source);
    EXPECT_FALSE(copy.deferClear);
    EXPECT_TRUE(copy.silent);
    EXPECT_EQ(copy.samples.data[1], 2.0f);
    EXPECT_NE(copy.samples.data, source.samples.data);
}

// The stream has one value in place of a buffer. Negative zero and NaN count as silence, while
// 1e-30 does not, however small. SetSilent(false) leaves the value alone and SetSilent(true) sets
// it to 0.
TEST(AudioStream, EmptyStreamSilence)
{
    CEmptyStream s(16);
    for (float v : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        s.sampleValue = v;
        EXPECT_TRUE(s.IsSilent()) << v;
    }
    s.sampleValue = 1e-30f;
    EXPECT_FALSE(s.IsSilent());
    s.SetSilent(false);
    EXPECT_EQ(s.sampleValue, 1e-30f);
    s.SetSilent(true);
    EXPECT_EQ(s.sampleValue, 0.0f);
    CEmptyStreams three(3, 16);
    EXPECT_EQ(three.GetCount(), 3);
    // All items are one shared stream, so a change made through one shows in the others.
    EXPECT_EQ(three.GetItem(2), three.GetItem(0));
    EXPECT_EQ(three.GetItem(1)->GetStride(), 0);
}

// The copy of an owned view reads only the source's own floats: offset + count x stride would reach one
// float past an interleaved buffer whose view starts at an offset.
TEST(AudioStream, CopyOfAnOwnedViewNeverReadsPastTheSource)
{
    std::unique_ptr<CAudioStream> source(CAudioStream::Create(8));
    for (int32_t i = 0; i < 8; ++i)
        source->buffer[i] = static_cast<float>(i);
    source->offset = 1;
    source->stride = 2;
    // The view reads positions 1, 3, 5 and 7, and the last is 1 + 3 * 2 = 7, inside the eight
    // floats, whereas 1 + 4 * 2 = 9 is more than the buffer has. The copy owns separate memory, so
    // each stream frees its own.
    CAudioStream copy(*source);
    ASSERT_NE(copy.buffer, source->buffer);
    EXPECT_TRUE(copy.ownsBuffer);
    EXPECT_EQ(copy.GetSamplesCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Sample(copy, i), static_cast<float>(2 * i + 1));
}

// Count times stride is 0 here, yet the copy still needs room for the one float that stands for
// all four frames. A view that does not own its buffer is copied as another view of the same
// memory, so that memory must outlive both.
TEST(AudioStream, CopyOfAnOwnedStrideZeroStreamKeepsItsBuffer)
{
    std::unique_ptr<CAudioStream> source(CAudioStream::Create(4));
    source->buffer[0] = 0.75f;
    source->stride = 0;
    CAudioStream copy(*source);
    ASSERT_NE(copy.buffer, nullptr);
    EXPECT_EQ(copy.GetSamplesCount(), 4);
    EXPECT_EQ(Sample(copy, 3), 0.75f);

    ExactBuffer shared(4);
    CAudioStream view(shared.data.get(), 4, 0, 1, false);
    CAudioStream viewCopy(view);
    EXPECT_EQ(viewCopy.buffer, shared.data.get());
    EXPECT_FALSE(viewCopy.ownsBuffer);
}

// Marking the destination silent is possible when the silent source and the copy both cover all of
// it. With 100 of 128 frames the last 28 still hold 5, so the first 100 are written as zeros and
// the flag stays off.
TEST(AudioStreamCopy, SilentSourceCoveringTheBlockOnlyMarksTheDestination)
{
    CDynamicAudioStream source = Dynamic(std::vector<float>(128, 0.0f));
    source.silent = true;
    CDynamicAudioStream destination = Dynamic(std::vector<float>(128, 5.0f));
    AudioStreamCopy(source, destination, 128);
    EXPECT_TRUE(destination.IsSilent());
    EXPECT_EQ(destination.samples.data[0], 0.0f);

    CDynamicAudioStream partial = Dynamic(std::vector<float>(128, 5.0f));
    AudioStreamCopy(source, partial, 100);
    EXPECT_FALSE(partial.IsSilent());
    EXPECT_EQ(partial.samples.data[99], 0.0f);
    EXPECT_EQ(partial.samples.data[100], 5.0f);

    // A silent source shorter than the block does not cover it: the frames are written.
    CDynamicAudioStream shorter = Dynamic(std::vector<float>(64, 0.0f));
    shorter.silent = true;
    ExactBuffer host(128, 5.0f);
    CAudioStream view(host.data.get(), 128, 0, 1, false);
    AudioStreamCopy(shorter, view, 128);
    EXPECT_FALSE(view.IsSilent());
    EXPECT_EQ(host.data[0], 0.0f);
    EXPECT_EQ(host.data[127], 0.0f);
}

// Frame counts past either stream's samples are cut: no read or write outside a buffer (the exact-size
// buffers let the sanitizer see it), and source frames past its end arrive as zeros.
TEST(AudioStreamCopy, StaysInsideBothBuffers)
{
    // Ten frames are asked for, the destination takes 8 and the source has 4: the values 1 to 4
    // arrive, then four zeros.
    ExactBuffer small(4);
    CAudioStream source(small.data.get(), 4, 0, 1, false);
    ExactBuffer big(8, 100.0f);
    CAudioStream destination(big.data.get(), 8, 0, 1, false);
    AudioStreamCopy(source, destination, 10);
    EXPECT_EQ(big.data[3], 4.0f);
    EXPECT_EQ(big.data[4], 0.0f);
    EXPECT_EQ(big.data[7], 0.0f);

    ExactBuffer tiny(2, 50.0f);
    CAudioStream shortDestination(tiny.data.get(), 2, 0, 1, false);
    AudioStreamCopy(source, shortDestination, 4);
    EXPECT_EQ(tiny.data[1], 2.0f);

    ExactBuffer one(1, 9.0f);
    CAudioStream single(one.data.get(), 1, 0, 0, false); // stride 0: one float for every frame
    AudioStreamCopy(source, single, 4);
    // The single float takes the first source frame, 1, and not the last, 4, as a loop writing all
    // frames to the same place would leave it.
    EXPECT_EQ(one.data[0], 1.0f);

    CAudioStream empty;
    AudioStreamCopy(empty, destination, 8);
    EXPECT_EQ(big.data[0], 0.0f) << "a source without storage reads as zeros";
}

// One source for two destinations: the second gets the last source stream again. With no source at
// all, the plain copy leaves the destinations as they were, and the ClearExtra variant makes both
// silent.
TEST(AudioStreamCopy, VectorsRepeatTheLastSourceOrClearTheRest)
{
    CDynamicAudioStream a = Dynamic({1, 2}), d0 = Dynamic({0, 0}), d1 = Dynamic({0, 0});
    CAudioStreamToStreams source(&a, false);
    StreamList destination({&d0, &d1});
    AudioStreamsCopy(source, destination, 2);
    EXPECT_EQ(d1.samples.data[1], 2.0f);

    CAudioStreamToStreams none(nullptr, false);
    AudioStreamsCopy(none, destination, 2);
    EXPECT_EQ(d0.samples.data[1], 2.0f) << "no source: nothing happens";
    AudioStreamsCopyClearExtra(none, destination, 2);
    EXPECT_TRUE(d0.IsSilent());
    EXPECT_TRUE(d1.IsSilent());
    EXPECT_EQ(d1.samples.data[1], 0.0f);
}

// Stride 2 picks 0, 2, 4, 6, so the last sum is 10 + 6 = 16. The 6 stays in the buffer when the
// flag is set by hand; a second addition that ignored the flag would give 22.
TEST(AudioStreamAdd, SkipsSilentSourcesAndHonoursStrides)
{
    ExactBuffer interleaved(8, 0.0f); // 0 1 2 3 4 5 6 7
    CAudioStream left(interleaved.data.get(), 8, 0, 2, false);
    CDynamicAudioStream d = Dynamic({10, 10, 10, 10});
    AudioStreamAdd(left, d, 4);
    EXPECT_EQ(d.samples.data[3], 16.0f);
    left.silent = true;
    AudioStreamAdd(left, d, 4);
    EXPECT_EQ(d.samples.data[3], 16.0f);
}

// Half the smallest normal float is subnormal and is replaced by 0. The sign needs its own check,
// because -0.0 compares equal to 0.0. At a gain of 1 a subnormal sample passes through unchanged.
TEST(AudioStreamApplyGain, FlushesTinyProductsBelowUnity)
{
    const float smallest = std::numeric_limits<float>::min();
    const float subnormal = std::numeric_limits<float>::denorm_min() * 8;
    CDynamicAudioStream s = Dynamic({smallest, 2.0f, -smallest});
    AudioStreamApplyGain(s, 0.5f, 3);
    EXPECT_EQ(s.samples.data[0], 0.0f);
    EXPECT_FALSE(std::signbit(s.samples.data[2])) << "flushed to +0.0";
    EXPECT_EQ(s.samples.data[1], 1.0f);

    CDynamicAudioStream t = Dynamic({subnormal});
    AudioStreamApplyGain(t, 1.0f, 1);
    EXPECT_EQ(t.samples.data[0], subnormal);

    CDynamicAudioStream silent = Dynamic({0.0f, 0.0f});
    silent.silent = true;
    AudioStreamApplyGain(silent, 2.0f, 2);
    // Taking the writable buffer would drop the flag, so the flag still being set shows that the
    // gain was not applied.
    EXPECT_TRUE(silent.IsSilent()) << "a silent stream of the block's length is not touched";
}

// A constant stream equal to the threshold is not below it. In the dynamic stream neither -0.5 nor
// NaN stops the answer from being true, while 0.6 does. Having no streams counts as below, even
// for a threshold of 0.
TEST(AudioStreamIsBelow, ThresholdIsStrictPerStride)
{
    ExactBuffer b(1, 0.5f);
    CAudioStream constant(b.data.get(), 4, 0, 0, false);
    EXPECT_FALSE(AudioStreamIsBelow(constant, 0.5f));
    CDynamicAudioStream s = Dynamic({0.1f, -0.5f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_TRUE(AudioStreamIsBelow(s, 0.5f));
    s.samples.data[0] = 0.6f;
    EXPECT_FALSE(AudioStreamIsBelow(s, 0.5f));
    CAudioStreamToStreams none(nullptr, false);
    EXPECT_TRUE(AudioStreamsAreBelow(none, 0.0f));
}

TEST(AudioStreamZeroNonFinite, OnlyNaNAndInfinitiesBecomeZeroWithinTheFrames)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    float samples[] = {0.25f, nan, -inf, tiny, inf, -3.0e38f, nan};
    // Every second sample, the first three of them: 0.25, -inf, inf.
    CAudioStream strided(samples, 7, 0, 2, false);
    AudioStreamZeroNonFinite(strided, 3);
    const float afterStrided[] = {0.25f, nan, 0.0f, tiny, 0.0f, -3.0e38f, nan};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(samples[i]), std::bit_cast<uint32_t>(afterStrided[i])) << i;
    CAudioStream all(samples, 7, 0, 1, false);
    AudioStreamZeroNonFinite(all, 7);
    const float afterAll[] = {0.25f, 0.0f, 0.0f, tiny, 0.0f, -3.0e38f, 0.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(samples[i]), std::bit_cast<uint32_t>(afterAll[i])) << i;
    float constant = nan;
    CAudioStream same(&constant, 4, 0, 0, false);
    AudioStreamZeroNonFinite(same, 4);
    EXPECT_EQ(constant, 0.0f);
    CDynamicAudioStream silent = Dynamic({nan});
    silent.silent = true;
    AudioStreamZeroNonFinite(silent, 1);
    EXPECT_TRUE(std::isnan(silent.samples.data[0])) << "a silent stream's buffer is not read";
}

// The unit-stride loop works four samples at a time: every length up to two groups and a tail, with
// each kind of special value at each position, leaves the samples past the frames alone.
TEST(AudioStreamZeroNonFinite, EveryLengthAndPositionOfUnitStrides)
{
    // The list mixes values that must become zero with finite ones that must keep their bits,
    // negative zero among them.
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity(), std::bit_cast<float>(0xFFC00001u),
                              std::bit_cast<float>(0x7F7FFFFFu), std::bit_cast<float>(0x00000001u), -0.0f};
    for (int32_t frames = 0; frames <= 11; ++frames) {
        for (int32_t at = 0; at < 12; ++at) {
            for (float special : specials) {
                // The last two floats are NaN and lie beyond the largest frame count, 11, so a
                // group of four that ran past the end would turn them into zeros and be caught.
                std::vector<float> samples(14, std::numeric_limits<float>::quiet_NaN());
                for (int32_t k = 0; k < 12; ++k)
                    samples[static_cast<size_t>(k)] = k == at ? special : 0.5f * static_cast<float>(k) - 2.0f;
                std::vector<float> want = samples;
                // An exponent with all its bits set marks a NaN or an infinity. The expectation
                // changes within the frames alone: with 5 frames and the special value at 7, that
                // value has to survive.
                for (int32_t k = 0; k < frames; ++k)
                    if ((std::bit_cast<uint32_t>(want[static_cast<size_t>(k)]) & 0x7f800000u) == 0x7f800000u)
                        want[static_cast<size_t>(k)] = 0.0f;
                CAudioStream stream(samples.data(), frames, 0, 1, false);
                AudioStreamZeroNonFinite(stream, frames);
                for (size_t k = 0; k < samples.size(); ++k)
                    ASSERT_EQ(std::bit_cast<uint32_t>(samples[k]), std::bit_cast<uint32_t>(want[k]))
                        << frames << " frames, special at " << at << ", sample " << k;
            }
        }
    }
}

// The test is on the span of addresses, not on the samples used: even runs from 0 to 14 and odd
// from 1 to 15, so they overlap without sharing a float. The halves, 0 to 7 and 8 to 15, merely
// touch. A stream without storage does not overlap even with itself.
TEST(AudioStreamsOverlap, IntersectingMemory)
{
    ExactBuffer b(16);
    CAudioStream even(b.data.get(), 16, 0, 2, false);
    CAudioStream odd(b.data.get(), 16, 1, 2, false);
    CAudioStream firstHalf(b.data.get(), 8, 0, 1, false);
    CAudioStream secondHalf(b.data.get(), 8, 8, 1, false);
    CAudioStream empty;
    EXPECT_TRUE(AudioStreamsOverlap(even, odd)) << "interleaved spans intersect";
    EXPECT_FALSE(AudioStreamsOverlap(firstHalf, secondHalf));
    EXPECT_TRUE(AudioStreamsOverlap(firstHalf, firstHalf));
    EXPECT_FALSE(AudioStreamsOverlap(empty, empty));
}

// Each output is a + gain * (b - a), here 1 + 4 * gain. The gain starts at 0 and rises by 0.25 a
// frame, giving 1, 2, 3, 4, 5; from there it is held at 1 and the rest stays at 5. The variable
// passed in is updated to the gain reached.
TEST(AudioStreamsCrossFade, RampsFromAToBAndStoresTheGainReached)
{
    CDynamicAudioStream a = Dynamic(std::vector<float>(8, 1.0f));
    CDynamicAudioStream b = Dynamic(std::vector<float>(8, 5.0f));
    CDynamicAudioStream o0 = Dynamic(std::vector<float>(8, 0.0f)), o1 = Dynamic(std::vector<float>(8, 0.0f));
    CAudioStreamToStreams sa(&a, false), sb(&b, false);
    StreamList out({&o0, &o1});

    float gain = 0.0f;
    EXPECT_FALSE(AudioStreamsCrossFade(sa, sb, out, 8, gain, 0.25f, -1));
    EXPECT_EQ(gain, 1.0f);
    const float expected[] = {1, 2, 3, 4, 5, 5, 5, 5};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(o0.samples.data[k], expected[k]) << k;
        EXPECT_EQ(o1.samples.data[k], expected[k]) << "both outputs fade the one pair, " << k;
    }

    // A step of 0 leaves the gain where it was, at 0.5.
    gain = 0.5f;
    EXPECT_TRUE(AudioStreamsCrossFade(sa, sb, out, 8, gain, 0.0f, 1));
    EXPECT_EQ(gain, 0.5f);
    gain = 1.0f;
    EXPECT_FALSE(AudioStreamsCrossFade(sa, sb, out, 8, gain, 0.0f, 0));
    gain = 0.25f;
    AudioStreamsCrossFade(sa, sb, out, 2, gain, std::numeric_limits<float>::quiet_NaN(), -1);
    EXPECT_EQ(gain, 0.0f) << "a NaN gain becomes 0";

    // Fading 5 with a gain of 1 that falls by 0.5 a frame gives 5, 2.5 and 0; the gain then stops
    // at 0 and does not go negative.
    float fadeGain = 1.0f;
    EXPECT_FALSE(AudioStreamsFade(sb, out, 4, fadeGain, -0.5f));
    EXPECT_EQ(o1.samples.data[0], 5.0f);
    EXPECT_EQ(o1.samples.data[1], 2.5f);
    EXPECT_EQ(o1.samples.data[2], 0.0f);
    EXPECT_EQ(fadeGain, 0.0f);
}

TEST(AudioStreamFunctions, AllocateNothing)
{
    CDynamicAudioStream a = Dynamic(std::vector<float>(64, 1.0f)), b = Dynamic(std::vector<float>(64, 2.0f));
    CAudioStreamToStreams sa(&a, false), sb(&b, false);
    CEmptyStreams silence(2, 64);
    // Created after the streams, whose own storage is allocated above and must not be counted.
    ZMTest::CAllocationCounter allocations;
    float gain = 0.0f;
    AudioStreamsCopy(sa, sb, 64);
    AudioStreamsAdd(sa, sb, 64);
    AudioStreamsApplyGain(sb, 0.5f, 64);
    AudioStreamsCrossFade(silence, sa, sb, 64, gain, 0.01f, -1);
    AudioStreamsFade(sa, sb, 64, gain, -0.01f);
    AudioStreamsAreBelow(sb, 0.1f);
    AudioStreamsClear(sb);
    EXPECT_EQ(allocations.GetCount(), 0);
}
