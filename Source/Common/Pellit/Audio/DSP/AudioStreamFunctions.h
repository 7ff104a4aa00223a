#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/AudioStream.h"

// Copy, clear, add, gain, fade and silence tests over streams and stream vectors. All run on the audio
// thread and allocate nothing. No function reads or writes past a stream's samples: a frame count larger
// than a stream holds is cut to its sample count (a stride-0 stream has one float for every frame), and
// source frames past a source's end read as zeros.
namespace Pellit::Audio::DSP {

void AudioStreamCopy(const IAudioStream& source, IAudioStream& destination, int32_t frames) noexcept;
// Stream by stream for the common count; further destinations receive the last source.
void AudioStreamsCopy(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept;
// Stream by stream for the common count; further destinations are cleared.
void AudioStreamsCopyClearExtra(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept;
void AudioStreamAdd(const IAudioStream& source, IAudioStream& destination, int32_t frames) noexcept;
// Stream by stream for the common count; further destinations receive the last source added.
void AudioStreamsAdd(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames) noexcept;
// Gains below 1.0 flush zero and subnormal products to +0.0.
void AudioStreamApplyGain(IAudioStream& stream, float gain, int32_t frames) noexcept;
void AudioStreamsApplyGain(IAudioStreams& streams, float gain, int32_t frames) noexcept;
void AudioStreamClear(IAudioStream& stream) noexcept;
void AudioStreamsClear(IAudioStreams& streams) noexcept;
// The whole stream: marks it silent; fewer frames: zeroes them and leaves it marked not silent.
void AudioStreamClearFrames(IAudioStream& stream, int32_t frames) noexcept;
// Whether no sample's magnitude exceeds threshold (a zero stride: sample 0's is below it). A NaN sample
// exceeds nothing: the multiband core's silent path, the one caller, never meets one, since its input is
// kept finite.
bool AudioStreamIsBelow(const IAudioStream& stream, float threshold) noexcept;
bool AudioStreamsAreBelow(const IConstAudioStreams& streams, float threshold) noexcept;
// Whether each of the first frames samples has a magnitude of at most limit (NaN never has): one
// branch-free pass that the compiler vectorises for unit strides.
bool AudioStreamIsWithin(const IAudioStream& stream, float limit, int32_t frames) noexcept;
bool AudioStreamsAreWithin(const IConstAudioStreams& streams, float limit, int32_t frames) noexcept;
// Turns every NaN or infinite sample of the first frames into +0.0; a silent stream is left alone.
void AudioStreamZeroNonFinite(IAudioStream& stream, int32_t frames) noexcept;
void AudioStreamsZeroNonFinite(IAudioStreams& streams, int32_t frames) noexcept;
// Whether the two streams' sample memory intersects.
bool AudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b) noexcept;
// out = (b - a) * g + a with g stepped and clamped to [0, 1] after every sample; the gain reached on the
// last channel is stored back. limit < 0: every output channel. True while the fade still runs.
bool AudioStreamsCrossFade(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& output,
                           int32_t frames, float& gain, float step, int32_t limit) noexcept;
// destination = g * source with the same ramp.
bool AudioStreamsFade(const IConstAudioStreams& source, IAudioStreams& destination, int32_t frames, float& gain,
                      float step) noexcept;

} // namespace Pellit::Audio::DSP
