#pragma once
// Float streams for tests that run a filter through the DirectShow test host: the format, a noise input
// and a check of what came out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Platform/DirectShow/TestHost.h"

namespace ZMTest {

// Interleaved 32-bit float PCM.
inline DirectShowHost::CAudioFormat FloatFormat(WORD channels, DWORD rate)
{
    DirectShowHost::CAudioFormat f;
    f.tag = WAVE_FORMAT_IEEE_FLOAT;
    f.bits = 32;
    f.channels = channels;
    f.rate = rate;
    f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    return f;
}

// Uniform noise within -peak..peak, the same for the same seed.
inline std::vector<float> Noise(size_t samples, uint32_t seed, float peak)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-peak, peak);
    std::vector<float> v(samples);
    for (float& x : v)
        x = d(random);
    return v;
}

// The largest magnitude of float output, its non-finite samples and the first of them (-1: none).
struct CFloatOutputCheck
{
    double peak = 0.0;
    long nonFinite = 0;
    long firstNonFinite = -1;
    long samples = 0;

    void Add(const std::vector<BYTE>& bytes)
    {
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4, ++samples) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            if (!std::isfinite(v)) {
                if (firstNonFinite < 0)
                    firstNonFinite = samples;
                ++nonFinite;
            } else {
                peak = std::max(peak, static_cast<double>(std::fabs(v)));
            }
        }
    }
};

} // namespace ZMTest
