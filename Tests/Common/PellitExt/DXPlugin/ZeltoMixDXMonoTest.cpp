#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"

namespace {

using DirectShowHost::CAudioFormat;

double Energy(const std::vector<double>& x)
{
    double e = 0.0;
    for (double v : x)
        e += v * v;
    return e;
}

// The module as a host loads it: default parameters make the mixer an allpass cascade, so the signal's
// energy comes out whole once the tail has been drained.
TEST(ZeltoMixDXMonoTest, DefaultParametersKeepTheSignalEnergyForEveryFormat)
{
    Pellit::Testing::ScopedRegistry registry("DXMono");
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
    CLSID clsid{};
    PluginsFilters::GetFilterClassId(clsid);
    struct Case
    {
        WORD tag, bits;
        DWORD rate;
        LONG block, frames;
    };
    const Case cases[] = {{WAVE_FORMAT_IEEE_FLOAT, 32, 44100, 1, 3000},
                          {WAVE_FORMAT_IEEE_FLOAT, 32, 48000, 517, 20000},
                          {WAVE_FORMAT_PCM, 16, 96000, 8192, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.rate << " Hz block " << c.block);
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        DWORD count = 0;
        ASSERT_EQ(host.MediaParamInfo()->GetParamCount(&count), S_OK);
        EXPECT_EQ(count, 76u);
        CAudioFormat f;
        f.tag = c.tag;
        f.bits = c.bits;
        f.rate = c.rate;
        f.channels = 1;
        f.subFormat = c.tag == WAVE_FORMAT_PCM ? KSDATAFORMAT_SUBTYPE_PCM : KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        ASSERT_EQ(host.Connect(f, c.block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-0.5, 0.5);
        std::vector<double> in(static_cast<size_t>(c.frames));
        std::vector<BYTE> bytes(in.size() * (c.bits / 8));
        for (size_t i = 0; i < in.size(); ++i) {
            if (c.bits == 32) {
                const float v = static_cast<float>(noise(random));
                in[i] = v;
                std::memcpy(&bytes[4 * i], &v, 4);
            } else {
                const int16_t v = static_cast<int16_t>(noise(random) * 32767.0);
                in[i] = v * 3.051851e-5;
                std::memcpy(&bytes[2 * i], &v, 2);
            }
        }
        ASSERT_EQ(host.Push(bytes.data(), c.frames), S_OK);
        ASSERT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.EndOfStreamCount(), 1);
        const std::vector<BYTE>& out = host.Output();
        std::vector<double> y(out.size() / (c.bits / 8));
        ASSERT_GE(y.size(), in.size());
        for (size_t i = 0; i < y.size(); ++i) {
            if (c.bits == 32) {
                float v;
                std::memcpy(&v, &out[4 * i], 4);
                y[i] = v;
            } else {
                int16_t v;
                std::memcpy(&v, &out[2 * i], 2);
                y[i] = v / 32767.0;
            }
        }
        EXPECT_NEAR(Energy(y) / Energy(in), 1.0, 5e-3);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

} // namespace
