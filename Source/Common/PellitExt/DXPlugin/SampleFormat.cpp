#include "Common/PellitExt/DXPlugin/SampleFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace PellitExt::DXPlugin {

HRESULT CheckAudioFormat(const WAVEFORMATEX& f) noexcept
{
    const bool pcm = (f.wFormatTag == WAVE_FORMAT_PCM || f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) &&
                     (f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
    const bool ieee = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32;
    if (!pcm && !ieee)
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (f.nChannels != 1 && f.nChannels != 2)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Frame sizes and time conversions divide by these; every size and length computed from the rate
    // is bounded by the range of rates in real use.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8 || f.nSamplesPerSec < kMinSampleRate ||
        f.nSamplesPerSec > kMaxSampleRate)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CheckAudioMediaType(const AM_MEDIA_TYPE* type) noexcept
{
    if (!type)
        return E_POINTER;
    if (!IsEqualGUID(type->majortype, MEDIATYPE_Audio) || type->bTemporalCompression)
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (type->cbFormat < sizeof(WAVEFORMATEX) || !type->pbFormat)
        return VFW_E_TYPE_NOT_ACCEPTED;
    WAVEFORMATEX format;
    std::memcpy(&format, type->pbFormat, sizeof format);
    // An extensible block that carries its sub-format must name PCM: any other one would be streamed as
    // PCM samples. The bare 18-byte form says nothing more and is taken by its bits alone.
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && type->cbFormat >= sizeof(WAVEFORMATEXTENSIBLE) &&
        format.cbSize >= sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) {
        GUID subFormat;
        std::memcpy(&subFormat, type->pbFormat + offsetof(WAVEFORMATEXTENSIBLE, SubFormat), sizeof subFormat);
        if (!IsEqualGUID(subFormat, KSDATAFORMAT_SUBTYPE_PCM))
            return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return CheckAudioFormat(format);
}

bool HaveSameSampleKind(const WAVEFORMATEX& a, const WAVEFORMATEX& b) noexcept
{
    return a.wBitsPerSample == b.wBitsPerSample;
}

void Int16ToFloat(const int16_t* in, float* out, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(in[i]) * kInt16ToFloat;
}

void UInt8ToFloat(const uint8_t* in, float* out, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(static_cast<int>(in[i]) - 128) * kUInt8ToFloat;
}

namespace {

// NaN becomes 0 so that the truncation below stays defined.
inline float ClampUnit(float x) noexcept
{
    if (!(x == x))
        return 0.0f;
    return std::clamp(x, -1.0f, 1.0f);
}

} // namespace

void FloatToInt16(float* samples, int16_t* out, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        const float x = ClampUnit(samples[i]);
        samples[i] = x;
        out[i] = static_cast<int16_t>(static_cast<double>(x) * 32767.0);
    }
}

void FloatToUInt8(float* samples, uint8_t* out, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        const float x = ClampUnit(samples[i]);
        samples[i] = x;
        out[i] = static_cast<uint8_t>(static_cast<int>(static_cast<double>(x) * 127.0) + 128);
    }
}

bool IsSilent(const float* samples, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(static_cast<double>(samples[i])) > 1e-10)
            return false;
    return true;
}

} // namespace PellitExt::DXPlugin
