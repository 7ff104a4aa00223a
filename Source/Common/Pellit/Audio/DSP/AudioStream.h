#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Audio::DSP {

// One channel of float samples: sample i lives at GetConstBuffer() + i * GetStride(). A silent stream
// reads as zeros. Streams belong to the audio thread of the filter using them; nothing is locked.
class IAudioStream
{
public:
    // Writable pointer to sample 0; performs a pending clear and drops the silence flag.
    virtual float* GetBuffer() = 0;
    // Read pointer to sample 0; performs a pending clear and keeps the silence flag.
    virtual const float* GetConstBuffer() const = 0;
    virtual int32_t GetSamplesCount() const = 0;
    // 0 means one float stands for every sample.
    virtual int32_t GetStride() const = 0;
    virtual bool IsSilent() const = 0;
    virtual void SetSilent(bool silent) = 0;
    virtual ~IAudioStream() = default;
};

using IAudioStreams = Containers::IVector<IAudioStream>;
using IConstAudioStreams = Containers::IConstVector<IAudioStream>;

// A view of float memory owned elsewhere (or by itself), with an offset and a stride, so that one
// interleaved buffer serves as several channel streams. Its owner may set the fields between blocks.
class CAudioStream : public virtual IAudioStream
{
public:
    CAudioStream() noexcept = default;
    CAudioStream(float* buffer, int32_t length, int32_t offset, int32_t stride, bool ownsBuffer) noexcept;
    // An owned source buffer is duplicated: the copy reads only the source's own length floats, so
    // that it never reaches past the source's memory; every other buffer is shared, not owned.
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream&) = delete;
    ~CAudioStream() override;

    // A new stream owning an uninitialised buffer of length floats (none for 0).
    static CAudioStream* Create(int32_t length);

    float* GetBuffer() override;
    const float* GetConstBuffer() const override;
    int32_t GetSamplesCount() const override { return stride != 0 ? length / stride : length; }
    int32_t GetStride() const override { return stride; }
    bool IsSilent() const override { return silent; }
    void SetSilent(bool s) override;

    // Performs a pending clear; true when one was pending.
    bool ApplyPendingClear() const noexcept;

    float* buffer = nullptr;
    int32_t offset = 0;
    int32_t length = 0;
    int32_t stride = 1;
    bool ownsBuffer = false;
    bool silent = false;
    mutable bool clearPending = false;
    bool deferClear = false;

private:
    void ClearNow() const noexcept;
};

// A stream owning a growable sample vector; the owner sizes it through samples.SetCount.
struct CDynamicAudioStream : public virtual IAudioStream
{
    using SampleVector = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier<float>>;

    CDynamicAudioStream() noexcept = default;
    // Takes the samples, silent and clearPending; deferClear stays the target's own.
    CDynamicAudioStream(const CDynamicAudioStream& other);
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other);
    ~CDynamicAudioStream() override = default;

    float* GetBuffer() override;
    const float* GetConstBuffer() const override;
    int32_t GetSamplesCount() const override { return samples.count; }
    int32_t GetStride() const override { return 1; }
    bool IsSilent() const override { return silent; }
    // Either change zeroes the samples (now, or at the next access with deferClear). Silent again
    // after the count grew, the samples past those zeroed before are zeroed too.
    void SetSilent(bool s) override;

    // Performs a pending clear (true when one was pending); on a silent stream whose count grew since
    // it was zeroed, zeroes the samples past the old count.
    bool ApplyPendingClear() const noexcept;
    // Zeroes every sample now and drops a pending clear; the silence flag stays.
    void Clear() noexcept;
    // Sizes the storage; keeps the capacity when shrinking. Not for the audio thread when it grows.
    void SetSamplesCount(int32_t n) { samples.SetCount(n); }

    SampleVector samples;
    bool deferClear = false;
    bool silent = false;
    mutable bool clearPending = false;

private:
    // While silent: the samples from the start known to be zero. The owner may change the count of a
    // silent stream between blocks; a silent stream reads as zeros over whatever count it has.
    mutable int32_t zeroed = 0;
    void ZeroGrownTail() const noexcept;
};

// A channel that carries nothing: one float standing for every sample.
class CEmptyStream : public virtual IAudioStream
{
public:
    explicit CEmptyStream(int32_t samplesCount = 0) noexcept : samplesCount(samplesCount) {}

    float* GetBuffer() override { return &sampleValue; }
    const float* GetConstBuffer() const override { return &sampleValue; }
    int32_t GetSamplesCount() const override { return samplesCount; }
    int32_t GetStride() const override { return 0; }
    // True for 0.0, -0.0 and NaN.
    bool IsSilent() const override { return !(sampleValue > 0.0f || sampleValue < 0.0f); }
    void SetSilent(bool s) override
    {
        if (s)
            sampleValue = 0.0f;
    }

    float sampleValue = 0.0f;
    int32_t samplesCount;
};

// The same empty stream presented count times; a small value object, fit for the stack.
class CEmptyStreams : public virtual IAudioStreams
{
public:
    CEmptyStreams(int32_t count, int32_t samplesCount) noexcept : count(count), emptyStream(samplesCount) {}

    int32_t GetCount() const override { return count; }
    const IAudioStream* GetItem(int32_t) const override { return &emptyStream; }
    IAudioStream* GetItem(int32_t) override { return &emptyStream; }
    void SetSamplesCount(int32_t n) noexcept { emptyStream.samplesCount = n; }

    int32_t count;
    CEmptyStream emptyStream;
};

// A vector of CAudioStream, owning the array or wrapping one.
class CAudioStreams : public virtual IAudioStreams
{
public:
    // count default streams, owned.
    explicit CAudioStreams(int32_t count);
    // Wraps an existing array.
    CAudioStreams(int32_t count, CAudioStream* items, bool owns) noexcept;
    // Stream i views channel pointer i (length 0, stride 1, not owning it); the array is owned.
    CAudioStreams(float* const* channels, int32_t count);
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override;

    // count streams each owning an uninitialised buffer of length floats.
    static CAudioStreams* Create(int32_t count, int32_t length);
    // Every stream i views pointer i over length floats, stride 1, not owning it.
    void SetBuffers(float* const* channels, int32_t length) noexcept;

    int32_t GetCount() const override { return count; }
    const IAudioStream* GetItem(int32_t index) const override { return &items[index]; }
    IAudioStream* GetItem(int32_t index) override { return &items[index]; }
    CAudioStream& operator[](int32_t index) noexcept { return items[index]; }

    CAudioStream* items = nullptr;
    bool ownsItems = false;
    int32_t count = 0;
};

// One stream shown as a one-element vector.
class CAudioStreamToStreams : public virtual IAudioStreams
{
public:
    CAudioStreamToStreams(IAudioStream* stream, bool owns) noexcept
        : stream(stream),
          ownsStream(owns),
          count(stream ? 1 : 0)
    {}
    CAudioStreamToStreams(const CAudioStreamToStreams&) = delete;
    CAudioStreamToStreams& operator=(const CAudioStreamToStreams&) = delete;
    ~CAudioStreamToStreams() override
    {
        if (ownsStream)
            delete stream;
    }

    int32_t GetCount() const override { return count; }
    const IAudioStream* GetItem(int32_t) const override { return stream; }
    IAudioStream* GetItem(int32_t) override { return stream; }

    IAudioStream* stream;
    bool ownsStream;
    int32_t count;
};

} // namespace Pellit::Audio::DSP
