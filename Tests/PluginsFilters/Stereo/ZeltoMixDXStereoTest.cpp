#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/ScopedRegistry.h"

namespace {

using DirectShowHost::CAudioFormat;

struct CStreamCase
{
    WORD tag, bits;
    DWORD rate;
    LONG block, frames;
};

const CStreamCase StreamCases[] = {{WAVE_FORMAT_IEEE_FLOAT, 32, 44100, 1, 3000},
                                   {WAVE_FORMAT_IEEE_FLOAT, 32, 48000, 517, 20000},
                                   {WAVE_FORMAT_IEEE_FLOAT, 32, 96000, 8192, 40000},
                                   {WAVE_FORMAT_PCM, 16, 44100, 8192, 40000},
                                   {WAVE_FORMAT_PCM, 16, 48000, 1, 3000},
                                   {WAVE_FORMAT_PCM, 16, 96000, 517, 20000}};

CAudioFormat Format(const CStreamCase& c, WORD channels)
{
    CAudioFormat f;
    f.tag = c.tag;
    f.bits = c.bits;
    f.rate = c.rate;
    f.channels = channels;
    f.subFormat = c.tag == WAVE_FORMAT_PCM ? KSDATAFORMAT_SUBTYPE_PCM : KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    return f;
}

// Noise of the case's sample kind, interleaved over the channels.
std::vector<BYTE> Noise(const CStreamCase& c, WORD channels, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    const size_t bytes = c.bits / 8;
    std::vector<BYTE> data(static_cast<size_t>(c.frames) * channels * bytes);
    for (size_t i = 0; i < data.size() / bytes; ++i) {
        if (c.bits == 32) {
            const float v = static_cast<float>(noise(random));
            std::memcpy(&data[4 * i], &v, 4);
        } else {
            const int16_t v = static_cast<int16_t>(noise(random) * 32767.0);
            std::memcpy(&data[2 * i], &v, 2);
        }
    }
    return data;
}

// One channel of interleaved samples.
std::vector<BYTE> Channel(const std::vector<BYTE>& data, WORD channels, size_t bytes, WORD c)
{
    std::vector<BYTE> one(data.size() / channels);
    for (size_t i = 0; i < one.size() / bytes; ++i)
        std::memcpy(&one[i * bytes], &data[(i * channels + c) * bytes], bytes);
    return one;
}

// A text value under HKEY_CLASSES_ROOT, without its NUL; empty when missing.
std::string RegistryText(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return "";
    char buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const bool found =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && size > 0 ? std::string(buffer, size - 1) : "";
}

// Sample i as the stream holds it (16 bits: in steps).
double Sample(const std::vector<BYTE>& d, WORD bits, size_t i)
{
    if (bits == 32) {
        float v;
        std::memcpy(&v, &d[4 * i], 4);
        return v;
    }
    int16_t v;
    std::memcpy(&v, &d[2 * i], 2);
    return v;
}

// Both servers loaded into one process, each with its own class ids, as a host with both installed.
class ZeltoMixDXStereoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(stereo.Load(ZM_DX_STEREO_MODULE, &error)) << error;
        ASSERT_TRUE(mono.Load(ZM_DX_MONO_MODULE, &error)) << error;
        PluginsFilters::Stereo::GetFilterClassId(stereoClass);
        PluginsFilters::GetFilterClassId(monoClass);
    }

    // The data streamed through a new filter of the module, tail drained by end of stream.
    std::vector<BYTE> Stream(DirectShowHost::CModule& module, REFCLSID clsid, const CStreamCase& c, WORD channels,
                             const std::vector<BYTE>& data)
    {
        DirectShowHost::CFilterHost host;
        EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
        EXPECT_EQ(host.Connect(Format(c, channels), c.block), S_OK);
        EXPECT_EQ(host.Run(), S_OK);
        EXPECT_EQ(host.Push(data.data(), c.frames), S_OK);
        EXPECT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.EndOfStreamCount(), 1);
        std::vector<BYTE> out = host.Output();
        EXPECT_EQ(host.Stop(), S_OK);
        return out;
    }

    Pellit::Testing::ScopedRegistry registry{"DXStereo"};
    DirectShowHost::CModule stereo;
    DirectShowHost::CModule mono;
    CLSID stereoClass{};
    CLSID monoClass{};
};

// With default settings the stereo server gives each side exactly what the mono server (whose own test
// holds it to the crossovers' allpass cascade) gives that side alone, drained tail included.
TEST_F(ZeltoMixDXStereoTest, EachSideComesOutAsTheMonoServerGivesItForEveryFormat)
{
    for (const CStreamCase& c : StreamCases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.rate << " Hz block " << c.block);
        const size_t bytes = c.bits / 8;
        const std::vector<BYTE> in = Noise(c, 2, 7);
        const std::vector<BYTE> out = Stream(stereo, stereoClass, c, 2, in);
        ASSERT_GE(out.size(), in.size());
        double energyIn = 0.0, energyOut = 0.0;
        for (WORD side = 0; side < 2; ++side) {
            const std::vector<BYTE> alone = Stream(mono, monoClass, c, 1, Channel(in, 2, bytes, side));
            const std::vector<BYTE> got = Channel(out, 2, bytes, side);
            ASSERT_GE(alone.size(), Channel(in, 2, bytes, side).size());
            // The stereo tail (core and master) is at least as long; past the mono one it is silent.
            ASSERT_GE(got.size(), alone.size());
            // While the input streams, bit for bit. In the drained tail a band falls silent (below
            // 1e-10) per side in the mono server but only with both sides in the stereo one, so the
            // two may differ there by what lies below that level.
            const size_t streamed = static_cast<size_t>(c.frames) * bytes;
            const auto differ =
                std::mismatch(alone.begin(), alone.begin() + static_cast<ptrdiff_t>(streamed), got.begin());
            EXPECT_EQ(differ.first - alone.begin(), static_cast<ptrdiff_t>(streamed)) << "side " << side;
            double worst = 0.0;
            for (size_t i = streamed / bytes; i < alone.size() / bytes; ++i)
                worst = std::max(worst, std::fabs(Sample(alone, c.bits, i) - Sample(got, c.bits, i)));
            EXPECT_LE(worst, c.bits == 32 ? 1e-9 : 0.0) << "side " << side;
            EXPECT_TRUE(std::all_of(got.begin() + static_cast<ptrdiff_t>(alone.size()), got.end(),
                                    [](BYTE b) { return b == 0; }))
                << "side " << side;
        }
        const double scale = c.bits == 32 ? 1.0 : 1.0 / 32767.0;
        for (size_t i = 0; i < in.size() / bytes; ++i)
            energyIn += std::pow(Sample(in, c.bits, i) * scale, 2.0);
        for (size_t i = 0; i < out.size() / bytes; ++i)
            energyOut += std::pow(Sample(out, c.bits, i) * scale, 2.0);
        // The allpass cascade keeps the signal's energy.
        EXPECT_NEAR(energyOut / energyIn, 1.0, 5e-3);
    }
}

TEST_F(ZeltoMixDXStereoTest, BothServersRegisterTheirOwnClassesSideBySide)
{
    ASSERT_EQ(stereo.Register(), S_OK);
    ASSERT_EQ(mono.Register(), S_OK);
    const std::string stereoId = PellitExt::DXPlugin::ClassIdText(stereoClass);
    const std::string monoId = PellitExt::DXPlugin::ClassIdText(monoClass);
    EXPECT_EQ(RegistryText("DXPlugins\\" + stereoId, "Description"), "Quillfen's Zelto Mixer 2 (Stereo)");
    EXPECT_EQ(RegistryText("DXPlugins\\" + monoId, "Description"), "Quillfen's Zelto Mixer 2 (Mono)");
    const std::string stereoPath = RegistryText("CLSID\\" + stereoId + "\\InprocServer32", nullptr);
    const std::string monoPath = RegistryText("CLSID\\" + monoId + "\\InprocServer32", nullptr);
    EXPECT_NE(stereoPath.find("ZeltoMixDXStereo.so"), std::string::npos) << stereoPath;
    EXPECT_NE(monoPath.find("ZeltoMixDXMono.so"), std::string::npos) << monoPath;
    IUnknown* object = nullptr;
    EXPECT_EQ(stereo.CreateInstance(monoClass, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(mono.CreateInstance(stereoClass, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CLASS_E_CLASSNOTAVAILABLE);
    DirectShowHost::CFilterHost a, b;
    ASSERT_EQ(a.CreateFilter(stereo, stereoClass), S_OK);
    ASSERT_EQ(b.CreateFilter(mono, monoClass), S_OK);
    DWORD stereoCount = 0, monoCount = 0;
    ASSERT_EQ(a.MediaParamInfo()->GetParamCount(&stereoCount), S_OK);
    ASSERT_EQ(b.MediaParamInfo()->GetParamCount(&monoCount), S_OK);
    EXPECT_GT(stereoCount, monoCount);
    EXPECT_GE(a.FindParam("B7 Pan"), 0);
    EXPECT_EQ(b.FindParam("B7 Pan"), -1);
    EXPECT_GE(b.FindParam("Max Peak Reset"), 0);
    EXPECT_EQ(a.FindParam("Max Peak Reset"), -1);
    EXPECT_EQ(stereo.Unregister(), S_OK);
    EXPECT_EQ(mono.Unregister(), S_OK);
}

TEST_F(ZeltoMixDXStereoTest, TheStereoServerTakesTwoChannelsOnly)
{
    const CStreamCase c = StreamCases[0];
    for (WORD channels : {1, 3, 8}) {
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(stereo, stereoClass), S_OK);
        EXPECT_TRUE(FAILED(host.Connect(Format(c, channels), 512))) << channels;
    }
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.CreateFilter(stereo, stereoClass), S_OK);
    EXPECT_EQ(host.Connect(Format(c, 2), 512), S_OK);
}

// The layouts differ (no "Max Peak Reset", a master without pan, four values per band): a state of one
// server is refused by the other and changes nothing there; each loads its own.
TEST_F(ZeltoMixDXStereoTest, AStateOfOneServerIsRefusedByTheOther)
{
    DirectShowHost::CFilterHost s, m;
    ASSERT_EQ(s.CreateFilter(stereo, stereoClass), S_OK);
    ASSERT_EQ(m.CreateFilter(mono, monoClass), S_OK);
    ASSERT_EQ(s.MediaParams()->SetParam(static_cast<DWORD>(s.FindParam("B2 Gain")), 0.75f), S_OK);
    ASSERT_EQ(m.MediaParams()->SetParam(static_cast<DWORD>(m.FindParam("B2 Gain")), 0.25f), S_OK);
    std::vector<BYTE> stereoState, monoState, monoBefore, monoAfter, stereoBefore, stereoAfter;
    ASSERT_EQ(s.SaveState(stereoState), S_OK);
    ASSERT_EQ(m.SaveState(monoState), S_OK);

    ASSERT_EQ(m.SaveState(monoBefore), S_OK);
    EXPECT_TRUE(FAILED(m.LoadState(stereoState)));
    ASSERT_EQ(m.SaveState(monoAfter), S_OK);
    EXPECT_EQ(monoBefore, monoAfter);

    ASSERT_EQ(s.SaveState(stereoBefore), S_OK);
    EXPECT_TRUE(FAILED(s.LoadState(monoState)));
    ASSERT_EQ(s.SaveState(stereoAfter), S_OK);
    EXPECT_EQ(stereoBefore, stereoAfter);

    DirectShowHost::CFilterHost s2;
    ASSERT_EQ(s2.CreateFilter(stereo, stereoClass), S_OK);
    ASSERT_EQ(s2.LoadState(stereoState), S_OK);
    MP_DATA v = 0;
    ASSERT_EQ(s2.MediaParams()->GetParam(static_cast<DWORD>(s2.FindParam("B2 Gain")), &v), S_OK);
    EXPECT_FLOAT_EQ(v, 0.75f);
}

} // namespace
