#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/DirectShow/MediaType.h"

namespace PellitExt::DXPlugin {

// The audio formats the filter streams: PCM or extensible with 8 or 16 bits, IEEE float with 32 bits,
// one or two channels, a block alignment of channels x bits / 8 and a sample rate from 8 kHz to 768 kHz.
// An extensible media type whose block holds the sub-format must name PCM. E_POINTER for null,
// VFW_E_TYPE_NOT_ACCEPTED for anything else.
HRESULT CheckAudioMediaType(const AM_MEDIA_TYPE* type) noexcept;
constexpr DWORD kMinSampleRate = 8000;
constexpr DWORD kMaxSampleRate = 768000;
HRESULT CheckAudioFormat(const WAVEFORMATEX& format) noexcept;

// Both pins carry the same kind of sample (bits per sample), so the conversion buffers fit both sides.
bool HaveSameSampleKind(const WAVEFORMATEX& a, const WAVEFORMATEX& b) noexcept;

// The float nearest 1 / 32767 and 1 / 127: the scales of 16- and 8-bit input.
inline constexpr float kInt16ToFloat = 3.051851e-5f;
inline constexpr float kUInt8ToFloat = 0.007874016f;

void Int16ToFloat(const int16_t* in, float* out, size_t count) noexcept;
void UInt8ToFloat(const uint8_t* in, float* out, size_t count) noexcept;
// Clamp to [-1, 1] (written back into samples), scale, truncate toward zero.
void FloatToInt16(float* samples, int16_t* out, size_t count) noexcept;
void FloatToUInt8(float* samples, uint8_t* out, size_t count) noexcept;

// Silent when no sample's magnitude is above 1e-10.
bool IsSilent(const float* samples, size_t count) noexcept;

} // namespace PellitExt::DXPlugin
