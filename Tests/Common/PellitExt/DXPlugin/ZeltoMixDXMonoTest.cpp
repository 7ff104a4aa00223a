#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Crossover/BandCrossover.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/ZeltoMixerCore.h"
#include "OwnSample.h"
#include "Support/AllocationCounter.h"
#include "Support/ScopedRegistry.h"

namespace {

using DirectShowHost::CAudioFormat;
using Pellit::Audio::DSP::CMultibandIndices;
namespace Crossover = Pellit::Audio::DSP::Crossover;

double Energy(const std::vector<double>& x)
{
    double e = 0.0;
    for (double v : x)
        e += v * v;
    return e;
}

// The mixer with every band neutral: its own default layout (band count, crossover frequencies and
// slopes) applied as the allpass cascade AP_last(...AP_1(AP_0(x))) the split and the sum amount to.
class CDefaultAllPassCascade
{
public:
    explicit CDefaultAllPassCascade(double rate)
    {
        PluginsFilters::TZeltoMixerCore<PluginsFilters::CMixerChannel> core(PluginsFilters::ProductCoreConfig());
        Pellit::Audio::DSP::CFilterProperties defaults;
        defaults.SetDefaultsFrom(core);
        const auto& v = defaults.GetParamsValues();
        const int32_t n = core.GetChannelParamsCount();
        const int32_t bands = static_cast<int32_t>(v.GetValue(CMultibandIndices::Bands) + 0.5);
        for (int32_t c = 0; c + 1 < bands; ++c) {
            const int32_t order = static_cast<int32_t>(v.GetValue(CMultibandIndices::Slope(n, c)) + 0.5);
            auto crossover = std::make_unique<Crossover::CCrossover>(order);
            crossover->lowPass.SetOrder(order);
            crossover->allPass.SetOrder(order);
            Crossover::ComputeCoefficients(*crossover,
                                           v.GetValue(CMultibandIndices::Frequency(n, c)) * 2.0 * M_PI / rate);
            sections.emplace_back(static_cast<size_t>(order));
            states.push_back(Crossover::CCascadeState{sections.back().data(), 0.0, 0.0, order});
            crossovers.push_back(std::move(crossover));
        }
    }

    int32_t Crossovers() const { return static_cast<int32_t>(crossovers.size()); }

    double Process(double x) noexcept
    {
        for (size_t c = 0; c < crossovers.size(); ++c)
            Crossover::ButterworthFilterProc<double>::Process(crossovers[c]->allPass, states[c], x);
        return x;
    }

private:
    std::vector<std::unique_ptr<Crossover::CCrossover>> crossovers;
    std::vector<std::vector<Crossover::CSectionState>> sections;
    std::vector<Crossover::CCascadeState> states;
};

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

// The module as a host loads it, fed with noise; the input as the module reads it and what came out
// (tail drained by end of stream), both as the stream's own sample values.
class ZeltoMixDXMonoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
        PluginsFilters::GetFilterClassId(clsid);
    }

    void Stream(const CStreamCase& c, std::vector<double>& in, std::vector<BYTE>& out)
    {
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
        in.assign(static_cast<size_t>(c.frames), 0.0);
        std::vector<BYTE> bytes(in.size() * (c.bits / 8));
        for (size_t i = 0; i < in.size(); ++i) {
            if (c.bits == 32) {
                const float v = static_cast<float>(noise(random));
                in[i] = v;
                std::memcpy(&bytes[4 * i], &v, 4);
            } else {
                const int16_t v = static_cast<int16_t>(noise(random) * 32767.0);
                in[i] = static_cast<float>(v * 3.051851e-5);
                std::memcpy(&bytes[2 * i], &v, 2);
            }
        }
        ASSERT_EQ(host.Push(bytes.data(), c.frames), S_OK);
        ASSERT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.EndOfStreamCount(), 1);
        out = host.Output();
        ASSERT_GE(out.size(), bytes.size());
        ASSERT_EQ(host.Stop(), S_OK);
    }

    // Every case streamed, then checked with its input and output.
    template <class Check>
    void ForEachStream(Check check)
    {
        for (const CStreamCase& c : StreamCases) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.rate << " Hz block " << c.block);
            std::vector<double> in;
            std::vector<BYTE> out;
            ASSERT_NO_FATAL_FAILURE(Stream(c, in, out));
            check(c, in, out);
        }
    }

    Pellit::Testing::ScopedRegistry registry{"DXMono"};
    DirectShowHost::CModule module;
    CLSID clsid{};
};

float FloatAt(const std::vector<BYTE>& out, size_t i)
{
    float v;
    std::memcpy(&v, &out[4 * i], 4);
    return v;
}

int16_t Int16At(const std::vector<BYTE>& out, size_t i)
{
    int16_t v;
    std::memcpy(&v, &out[2 * i], 2);
    return v;
}

// The largest difference between the output and the input through the default crossovers' allpass
// cascade (no delay: every default band has latency 0), over the streamed frames or over the drained
// tail after them; in output units (16 bits: steps after clamp, x 32767 and truncation).
double WorstCascadeError(const CStreamCase& c, const std::vector<double>& in, const std::vector<BYTE>& out, bool tail,
                         size_t& worstAt)
{
    CDefaultAllPassCascade reference(c.rate);
    EXPECT_EQ(reference.Crossovers(), 3);
    const size_t frames = out.size() / (c.bits / 8);
    double worst = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double r = reference.Process(i < in.size() ? in[i] : 0.0);
        if ((i >= in.size()) != tail)
            continue;
        const double error = c.bits == 32 ? std::abs(FloatAt(out, i) - r)
                                          : std::abs(Int16At(out, i) - std::trunc(std::clamp(r, -1.0, 1.0) * 32767.0));
        if (error > worst) {
            worst = error;
            worstAt = i;
        }
    }
    return worst;
}

// Every format is streamed once and its output checked three ways.
// - Default parameters make the mixer an allpass cascade: the signal's energy comes out whole.
// - Sample by sample while the input streams the output is that cascade: to float rounding (the mixer
//   carries its bands as floats), and for 16 bits one step where the rounding crosses a truncation
//   boundary.
// - After the input has ended the mixer runs its silent path: every band that still carries its
//   crossover's ring must stay in the sum until it is truly silent, and the drain must last that long.
TEST_F(ZeltoMixDXMonoTest, DefaultParametersStreamAsTheCrossoversAllPassCascadeWithItsTail)
{
    ForEachStream([](const CStreamCase& c, const std::vector<double>& in, const std::vector<BYTE>& out) {
        std::vector<double> y(out.size() / (c.bits / 8));
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = c.bits == 32 ? FloatAt(out, i) : Int16At(out, i) / 32767.0;
        EXPECT_NEAR(Energy(y) / Energy(in), 1.0, 5e-3) << "energy";
        size_t at = 0;
        EXPECT_LE(WorstCascadeError(c, in, out, false, at), c.bits == 32 ? 2e-6 : 1.0) << "streamed, at frame " << at;
        EXPECT_LE(WorstCascadeError(c, in, out, true, at), c.bits == 32 ? 1e-5 : 1.0) << "tail, at frame " << at;
    });
}

// The flags of the start-up registrations whose symbols the module's symbol table (dynamic: the exported
// ones) lists.
int RegistrationFlags(bool dynamic)
{
    const std::string command =
        std::string("nm ") + (dynamic ? "-D " : "") + "-C --defined-only '" + ZM_DX_MONO_MODULE + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr)
        return -1;
    int flags = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text = line;
        if (text.find("TStaticFactory<") != std::string::npos && text.find(">::registered") != std::string::npos &&
            text.find("guard variable") == std::string::npos)
            ++flags;
    }
    EXPECT_EQ(::pclose(pipe), 0);
    return flags;
}

// Every start-up registration's flag is a symbol of the module: all 94 (math 76, DSP 6, plain types 3,
// data model 1, serialization 1, skin UI 1, hosting 6). None is exported: an exported flag would be one
// per process, shared with the other build's module.
TEST(ZeltoMixDXMonoModule, HoldsTheFlagOfEveryRegistrationAndExportsNone)
{
    EXPECT_EQ(RegistrationFlags(false), 94);
    EXPECT_EQ(RegistrationFlags(true), 0);
}

// Blocks from the input pin through the real mixer allocate nothing on the audio thread: with the
// crossover frequencies and band gains automated by envelopes that the host adds while streaming (and
// whose segments start and end inside the blocks), and for a host sample longer than the allocator's
// buffers.
TEST_F(ZeltoMixDXMonoTest, StreamingWithAutomationAllocatesNothing)
{
    constexpr LONG Block = 512;
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
    CAudioFormat f;
    f.tag = WAVE_FORMAT_PCM;
    f.bits = 16;
    f.rate = 44100;
    f.channels = 1;
    f.subFormat = KSDATAFORMAT_SUBTYPE_PCM;
    ASSERT_EQ(host.Connect(f, Block), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    const LONG bands = host.FindParam("Bands");
    ASSERT_GE(bands, 0);
    ASSERT_EQ(host.MediaParams()->SetParam(static_cast<DWORD>(bands), 1.0f), S_OK);
    const LONG frames = 16 * Block;
    std::vector<int16_t> noise(static_cast<size_t>(frames));
    std::mt19937 random(3);
    std::uniform_int_distribution<int> d(-16000, 16000);
    for (int16_t& x : noise)
        x = static_cast<int16_t>(d(random));
    // Unautomated blocks first: what the host keeps of the output is then large enough.
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
    host.ClearOutput();

    std::vector<LONG> automated;
    for (int32_t c = 1; c <= 6; ++c) {
        automated.push_back(host.FindParam("Freq " + std::to_string(c) + "-" + std::to_string(c + 1)));
        automated.push_back(host.FindParam("B" + std::to_string(c) + " Gain"));
    }
    for (size_t i = 0; i < automated.size(); ++i) {
        ASSERT_GE(automated[i], 0) << i;
        // Segments of 300 frames from the stream's position on, offset per parameter.
        std::vector<MP_ENVELOPE_SEGMENT> segments;
        for (LONG start = frames + 37 * static_cast<LONG>(i); start + 300 < 4 * frames; start += 300) {
            MP_ENVELOPE_SEGMENT s{};
            s.rtStart = static_cast<REFERENCE_TIME>(start) * 10000000 / 44100;
            s.rtEnd = static_cast<REFERENCE_TIME>(start + 300) * 10000000 / 44100;
            s.valStart = (start / 300) % 2 == 0 ? 0.3f : 0.6f;
            s.valEnd = (start / 300) % 2 == 0 ? 0.6f : 0.3f;
            s.iCurve = MP_CURVE_LINEAR;
            segments.push_back(s);
        }
        ASSERT_EQ(host.MediaParams()->AddEnvelope(static_cast<DWORD>(automated[i]), static_cast<DWORD>(segments.size()),
                                                  segments.data()),
                  S_OK);
    }
    IPin* input = nullptr;
    ASSERT_EQ(host.Filter()->FindPin(u"Input", &input), S_OK);
    IMemInputPin* memInput = nullptr;
    ASSERT_EQ(input->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&memInput)), S_OK);
    input->Release();
    // A sample of our own, longer than the buffers the pins agreed on.
    const LONG longFrames = 5 * frames + 100;
    std::vector<BYTE> longBytes(static_cast<size_t>(longFrames) * 2);
    for (size_t i = 0; i < longBytes.size(); i += 2)
        std::memcpy(&longBytes[i], &noise[(i / 2) % noise.size()], 2);
    ZMTest::COwnSample longSample(longBytes);
    ASSERT_NE(longSample.sample, nullptr);

    ZMTest::CAllocationCounter counter;
    ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
    const int64_t streamed = counter.GetCount();
    host.ClearOutput();
    counter.Reset();
    EXPECT_EQ(memInput->Receive(longSample.sample), S_OK);
    const int64_t longBlock = counter.GetCount();
    EXPECT_EQ(streamed, 0);
    EXPECT_EQ(longBlock, 0);
    memInput->Release();
    ASSERT_EQ(host.Stop(), S_OK);
}

} // namespace
