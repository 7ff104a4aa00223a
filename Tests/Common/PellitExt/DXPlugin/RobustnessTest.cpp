// What a hostile host or a damaged project can hand the plug-in: automation on every parameter (in range,
// at the edges, NaN, out of range, extreme times, unknown shapes), any block size, the whole range of
// sample rates, and random or damaged states loaded while streaming. The output stays finite and within
// the largest gain the parameters allow, and streaming allocates nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Common/PellitExt/DXPlugin/SampleFormat.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "Support/AllocationCounter.h"
#include "Support/FloatOutput.h"
#include "Support/ScopedRegistry.h"
#include "FramePlug.h"

namespace {

using DirectShowHost::CAudioFormat;
using DirectShowHost::CFilterHost;

constexpr REFERENCE_TIME kSecond = 10'000'000;

// What the host delivered, as floats (one channel: a sample is a frame).
using COutputCheck = ZMTest::CFloatOutputCheck;
using ZMTest::Noise;

CAudioFormat MonoFloat(DWORD rate) { return ZMTest::FloatFormat(1, rate); }

// A host state block: 24 bytes of version, the text's length (with its NUL) in 4 bytes, the text.
constexpr size_t kStateTextAt = 28;

std::string StateText(const std::vector<BYTE>& bytes)
{
    if (bytes.size() <= kStateTextAt)
        return std::string();
    return std::string(reinterpret_cast<const char*>(&bytes[kStateTextAt]));
}

std::vector<BYTE> StateBytes(const std::vector<BYTE>& saved, const std::string& text)
{
    const size_t version = std::min(saved.size(), kStateTextAt - 4);
    std::vector<BYTE> bytes(saved.begin(), saved.begin() + static_cast<ptrdiff_t>(version));
    const uint32_t length = static_cast<uint32_t>(text.size() + 1);
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<BYTE>(length >> (8 * k)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class ModuleRobustness : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
        PluginsFilters::GetFilterClassId(clsid);
    }

    // Normalised position of the parameter's present value.
    static MP_DATA Current(CFilterHost& host, DWORD index)
    {
        MP_DATA v = 0.0f;
        EXPECT_EQ(host.MediaParams()->GetParam(index, &v), S_OK);
        return v;
    }

    // Streams noise of the given peak in blocks of block frames; returns the output check.
    static COutputCheck StreamNoise(CFilterHost& host, double seconds, DWORD rate, float peak, uint32_t seed)
    {
        const std::vector<float> in = Noise(static_cast<size_t>(seconds * rate), seed, peak);
        EXPECT_EQ(host.Push(in.data(), static_cast<LONG>(in.size())), S_OK);
        COutputCheck check;
        check.Add(host.Output());
        host.ClearOutput();
        return check;
    }

    Pellit::Testing::ScopedRegistry registry{"DXRobust"};
    DirectShowHost::CModule module;
    CLSID clsid{};
};

// A linear envelope on "Freq 1-2" from its value to near the top of its range over 0.1 s, in 512-frame
// blocks: the rest of the block after the segment's end went on at the segment's slope past the range and past
// Nyquist (+735 dBFS, then NaN). Every band gain is 0 dB, so the output stays near the input's level.
TEST_F(ModuleRobustness, CrossoverRampedToTheTopOfItsRangeStaysStable)
{
    struct Case
    {
        DWORD rate;
        LONG block;
        float target;
    };
    const Case cases[] = {{44100, 512, 0.995f}, {48000, 512, 0.995f}, {44100, 512, 0.99f},
                          {48000, 512, 1.0f},   {44100, 64, 0.995f},  {44100, 4096, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, block " << c.block << ", to " << c.target);
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        const LONG freq = host.FindParam("Freq 1-2");
        ASSERT_GT(freq, 0);
        ASSERT_EQ(host.Connect(MonoFloat(c.rate), c.block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        MP_ENVELOPE_SEGMENT s{0, kSecond / 10, Current(host, static_cast<DWORD>(freq)), c.target, MP_CURVE_LINEAR, 0};
        ASSERT_EQ(host.MediaParams()->AddEnvelope(static_cast<DWORD>(freq), 1, &s), S_OK);
        const COutputCheck out = StreamNoise(host, 1.0, c.rate, 0.5f, 3);
        EXPECT_EQ(out.firstNonFinite, -1);
        EXPECT_LT(out.peak, 2.0);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

// A NaN or infinite sample in the host's stream plays as silence: the output is exactly that of the same
// stream with a zero in its place, through a second of silence and the noise after it (one such sample
// used to leave the crossovers' state non-finite for good).
TEST_F(ModuleRobustness, ANonFiniteInputSamplePlaysAsSilence)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf};
    // Band counts as media parameter positions: one band, the default four, all seven.
    const float bandPositions[] = {0.0f, 0.5f, 1.0f};
    std::vector<float> in = Noise(4096, 7, 0.5f);
    in.resize(in.size() + 44100, 0.0f);
    const std::vector<float> tail = Noise(4096, 8, 0.5f);
    in.insert(in.end(), tail.begin(), tail.end());
    auto streamed = [&](float position, float at1000) {
        CFilterHost host;
        EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
        const LONG bands = host.FindParam("Bands");
        EXPECT_GE(bands, 0);
        EXPECT_EQ(host.MediaParams()->SetParam(static_cast<DWORD>(bands), position), S_OK);
        EXPECT_EQ(host.Connect(MonoFloat(44100), 512), S_OK);
        EXPECT_EQ(host.Run(), S_OK);
        std::vector<float> stream = in;
        stream[1000] = at1000;
        EXPECT_EQ(host.Push(stream.data(), static_cast<LONG>(stream.size())), S_OK);
        std::vector<BYTE> out = host.Output();
        EXPECT_EQ(host.Stop(), S_OK);
        return out;
    };
    for (const float position : bandPositions) {
        const std::vector<BYTE> clean = streamed(position, 0.0f);
        ASSERT_EQ(clean.size(), 4 * in.size());
        for (const float value : bad) {
            SCOPED_TRACE(testing::Message() << "bands at " << position << ", " << value);
            const std::vector<BYTE> out = streamed(position, value);
            COutputCheck check;
            check.Add(out);
            EXPECT_EQ(check.firstNonFinite, -1);
            EXPECT_TRUE(out == clean);
        }
    }
}

// With 7 bands the default crossovers reach 16 kHz, above Nyquist at these rates: the filters stay
// stable (the parameter keeps its value) and the energy comes out whole, as the allpass sum gives it.
TEST_F(ModuleRobustness, CrossoversAboveNyquistStayStable)
{
    for (DWORD rate : {8000u, 22050u, 24000u, 32000u}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        const LONG bands = host.FindParam("Bands");
        ASSERT_GT(bands, 0);
        ASSERT_EQ(host.MediaParams()->SetParam(static_cast<DWORD>(bands), 1.0f), S_OK);
        ASSERT_EQ(host.Connect(MonoFloat(rate), 512), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        const std::vector<float> in = Noise(rate / 2, 5, 0.5f);
        ASSERT_EQ(host.Push(in.data(), static_cast<LONG>(in.size())), S_OK);
        COutputCheck out;
        out.Add(host.Output());
        EXPECT_EQ(out.firstNonFinite, -1);
        double ein = 0.0, eout = 0.0;
        for (size_t i = 0; i < in.size(); ++i) {
            float y;
            std::memcpy(&y, &host.Output()[4 * i], 4);
            ein += static_cast<double>(in[i]) * in[i];
            eout += static_cast<double>(y) * y;
        }
        EXPECT_NEAR(eout / ein, 1.0, 0.05);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

// The pins take the rates in real use and refuse the rest with the type-refusal code; at both ends of
// the range the module streams and drains to an end.
TEST_F(ModuleRobustness, SampleRatesOutsideEightTo768KilohertzAreRefused)
{
    for (DWORD rate : {0u, 2u, 100u, 7999u, 768001u, 2863311531u, 100000000u}) {
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        EXPECT_EQ(host.Connect(MonoFloat(rate), 512), VFW_E_TYPE_NOT_ACCEPTED) << rate;
    }
    for (DWORD rate : {8000u, 768000u}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.Connect(MonoFloat(rate), 4096), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        const std::vector<float> in = Noise(rate / 20, 9, 0.5f);
        ASSERT_EQ(host.Push(in.data(), static_cast<LONG>(in.size())), S_OK);
        ASSERT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.EndOfStreamCount(), 1);
        COutputCheck out;
        out.Add(host.Output());
        EXPECT_EQ(out.firstNonFinite, -1);
        EXPECT_GE(out.samples, static_cast<long>(in.size()));
        EXPECT_LE(out.samples, static_cast<long>(in.size()) + 10L * static_cast<long>(rate) + 4096);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

// A host state whose stored values are NaN, negative or huge loads clamped (NaN: the default); one whose
// root is not "Preset" is refused and changes nothing.
TEST_F(ModuleRobustness, DamagedStateValuesLoadClampedAndAForeignRootIsRefused)
{
    CFilterHost host;
    ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
    std::vector<BYTE> state;
    ASSERT_EQ(host.SaveState(state), S_OK);
    const std::string text = StateText(state);
    ASSERT_NE(text.find("<Preset"), std::string::npos);
    const LONG freq = host.FindParam("Freq 1-2");
    const LONG gain = host.FindParam("B1 Gain");
    ASSERT_GT(freq, 0);
    ASSERT_GT(gain, 0);
    const MP_DATA defaultFreq = Current(host, static_cast<DWORD>(freq));

    // Parameter i of the frame is stored as "p<i>" (media parameter index i).
    auto withValue = [&](std::string t, LONG index, const char* value) {
        const std::string key = "p" + std::to_string(index) + "=\"";
        const size_t at = t.find(key);
        EXPECT_NE(at, std::string::npos) << key;
        if (at == std::string::npos)
            return t;
        const size_t from = at + key.size();
        t.replace(from, t.find('"', from) - from, value);
        return t;
    };
    auto load = [&](const std::string& t) { return host.LoadState(StateBytes(state, t)); };
    struct Case
    {
        const char* freq;
        const char* gain;
        MP_DATA freqPosition;
        MP_DATA gainPosition;
    };
    const Case cases[] = {
        {"nan", "1e30", defaultFreq, 1.0f}, {"-1000", "-1e300", 0.0f, 0.0f}, {"1e300", "nan", 1.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << ", " << c.gain);
        ASSERT_EQ(load(withValue(withValue(text, freq, c.freq), gain, c.gain)), S_OK);
        EXPECT_FLOAT_EQ(Current(host, static_cast<DWORD>(freq)), c.freqPosition);
        if (c.gainPosition >= 0.0f)
            EXPECT_FLOAT_EQ(Current(host, static_cast<DWORD>(gain)), c.gainPosition);
        else
            EXPECT_NEAR(Current(host, static_cast<DWORD>(gain)), 0.5f, 1e-6f) << "0 dB, the default";
    }

    ASSERT_EQ(load(withValue(text, gain, "30")), S_OK);
    const MP_DATA kept = Current(host, static_cast<DWORD>(gain));
    EXPECT_NEAR(kept, 0.75f, 1e-6f);
    std::string foreign = withValue(text, gain, "-30");
    for (size_t at; (at = foreign.find("Preset")) != std::string::npos;)
        foreign.replace(at, 6, "Presex");
    EXPECT_TRUE(FAILED(load(foreign)));
    EXPECT_FLOAT_EQ(Current(host, static_cast<DWORD>(gain)), kept);
}

// ---------------------------------------------------------------------------------------------------------
// The validator: seeded random trials, each at a random rate and block size, with random envelopes on
// every parameter and random or damaged states loaded while streaming.

class CHostileHost
{
public:
    CHostileHost(CFilterHost& host, uint32_t seed) : host(host), random(seed) {}

    // A value as a host might send it: mostly in range, sometimes an edge, NaN, infinite or far out.
    MP_DATA Value()
    {
        switch (Pick(10)) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return std::numeric_limits<float>::quiet_NaN();
        case 3:
            return Pick(2) ? 5.0f : -3.0f;
        case 4:
            return Pick(2) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        default:
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        }
    }

    MP_ENVELOPE_SEGMENT Segment(REFERENCE_TIME horizon)
    {
        MP_ENVELOPE_SEGMENT s{};
        s.rtStart = std::uniform_int_distribution<REFERENCE_TIME>(0, horizon)(random);
        s.rtEnd = s.rtStart + std::uniform_int_distribution<REFERENCE_TIME>(0, horizon / 4)(random);
        if (Pick(12) == 0) {
            s.rtStart = Pick(2) ? std::numeric_limits<REFERENCE_TIME>::min() : s.rtStart;
            s.rtEnd = std::numeric_limits<REFERENCE_TIME>::max();
        } else if (Pick(12) == 0) {
            std::swap(s.rtStart, s.rtEnd);
        }
        s.valStart = Value();
        s.valEnd = Value();
        const DWORD curves[] = {
            MP_CURVE_JUMP, MP_CURVE_LINEAR, MP_CURVE_SQUARE, MP_CURVE_INVSQUARE, MP_CURVE_SINE, 0u, 3u, 0xFFFFFFFFu};
        s.iCurve = static_cast<MP_CURVE_TYPE>(curves[Pick(std::size(curves))]);
        return s;
    }

    // Envelopes on every parameter (and now and then on all at once), and some direct sets.
    void Automate(DWORD count, REFERENCE_TIME horizon)
    {
        IMediaParams* params = host.MediaParams();
        for (DWORD i = 0; i < count; ++i) {
            MP_ENVELOPE_SEGMENT segments[4];
            const DWORD n = static_cast<DWORD>(1 + Pick(4));
            for (DWORD k = 0; k < n; ++k)
                segments[k] = Segment(horizon);
            params->AddEnvelope(Pick(40) == 0 ? DWORD_ALL : i, n, segments);
            if (Pick(4) == 0)
                params->SetParam(i, Value());
        }
    }

    // A saved state with values made NaN or huge, cut short, with bytes flipped, or plain noise.
    std::vector<BYTE> Damage(const std::vector<BYTE>& state)
    {
        std::string t = StateText(state);
        switch (Pick(5)) {
        case 0:
        case 1: {
            const char* values[] = {"nan", "-nan", "inf", "-1000", "1e300", "-1e300", "1e30", "7e7", "x"};
            for (size_t at = t.find("p"); at != std::string::npos; at = t.find(" p", at + 1)) {
                const size_t quote = t.find("=\"", at);
                if (quote == std::string::npos || quote > at + 6 || Pick(3) != 0)
                    continue;
                const size_t end = t.find('"', quote + 2);
                if (end == std::string::npos)
                    break;
                t.replace(quote + 2, end - quote - 2, values[Pick(std::size(values))]);
            }
            return StateBytes(state, t);
        }
        case 2:
            t.resize(Pick(t.size() + 1));
            return StateBytes(state, t);
        case 3: {
            std::vector<BYTE> bytes = state;
            for (int k = 0; k < 8 && !bytes.empty(); ++k)
                bytes[Pick(bytes.size())] = static_cast<BYTE>(Pick(256));
            return bytes;
        }
        default: {
            std::vector<BYTE> bytes(Pick(64));
            for (BYTE& b : bytes)
                b = static_cast<BYTE>(Pick(256));
            return bytes;
        }
        }
    }

    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    std::mt19937& Random() { return random; }

private:
    CFilterHost& host;
    std::mt19937 random;
};

struct CTrialLimits
{
    double largestGain; // the largest output over input peak the parameters allow
};

// One trial: connect at a random rate and block size, automate, stream noise of peak 1 in random
// chunks (blocks as the host cuts them), loading a damaged state half way. Streaming after the first
// chunk allocates nothing (the sink's buffer is kept from that chunk).
void RunTrial(CFilterHost& host, uint32_t seed, const CTrialLimits& limits)
{
    CHostileHost hostile(host, seed);
    std::uniform_real_distribution<double> logRate(std::log(8000.0), std::log(768000.0));
    const DWORD rate = static_cast<DWORD>(std::exp(logRate(hostile.Random())));
    std::uniform_real_distribution<double> logBlock(0.0, std::log(8192.0));
    const LONG block = std::clamp<LONG>(static_cast<LONG>(std::exp(logBlock(hostile.Random()))), 1, 8192);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << rate << " Hz, block " << block);

    std::vector<BYTE> saved;
    ASSERT_EQ(host.SaveState(saved), S_OK);
    ASSERT_EQ(host.Connect(MonoFloat(rate), block), S_OK);
    DWORD count = 0;
    ASSERT_EQ(host.MediaParamInfo()->GetParamCount(&count), S_OK);
    const REFERENCE_TIME horizon = kSecond / 5;
    hostile.Automate(count, horizon);
    ASSERT_EQ(host.Run(), S_OK);

    // About 0.25 s of audio, but never fewer than a few blocks.
    const LONG chunk = std::max<LONG>(block, static_cast<LONG>(rate / 40));
    const std::vector<float> in = Noise(static_cast<size_t>(chunk), seed, 1.0f);
    COutputCheck out;
    for (int k = 0; k < 10; ++k) {
        if (k == 5) {
            host.LoadState(hostile.Damage(saved));
            hostile.Automate(count, horizon);
        }
        const LONG frames = k == 0 ? chunk : static_cast<LONG>(1 + hostile.Pick(static_cast<size_t>(chunk)));
        int64_t allocations = 0;
        {
            ZMTest::CAllocationCounter counter;
            ASSERT_EQ(host.Push(in.data(), frames), S_OK);
            allocations = counter.GetCount();
        }
        // The first chunk sizes the sink's buffer; new envelopes may grow the change-point list once.
        if (k != 0 && k != 5) {
            EXPECT_EQ(allocations, 0) << "chunk " << k;
        }
        out.Add(host.Output());
        host.ClearOutput();
    }
    EXPECT_EQ(out.firstNonFinite, -1);
    EXPECT_LE(out.peak, limits.largestGain);
    ASSERT_EQ(host.Stop(), S_OK);
}

constexpr uint32_t kTrials = 8;

// {7B1C4D94-2E6F-4A05-8C3D-1F2E3D4C5B61}
const CLSID kFrameFilter = {0x7B1C4D94, 0x2E6F, 0x4A05, {0x8C, 0x3D, 0x1F, 0x2E, 0x3D, 0x4C, 0x5B, 0x61}};
const AMOVIESETUP_FILTER kFrameSetup = {&kFrameFilter, u"Frame plug", 0x200000, 0, nullptr};

// The module: a band gain and the output gain of up to +60 dB each (+120 dB); the band filters'
// overshoot and the rings of crossover changes stay within a factor 8 on top.
TEST_F(ModuleRobustness, HostileAutomationRatesBlocksAndStatesKeepTheOutputFiniteAndBounded)
{
    for (uint32_t seed = 1; seed <= kTrials; ++seed) {
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_NO_FATAL_FAILURE(RunTrial(host, seed, {8.0 * 1e6}));
    }
}

// The frame under the adapter, over the gain filter ("Gain" 0 to 2): the gain never leaves its range.
TEST(FrameRobustness, HostileAutomationRatesBlocksAndStatesKeepTheGainInRange)
{
    for (uint32_t seed = 101; seed <= 100 + kTrials; ++seed) {
        ZMTest::CFramePlug plug(kFrameSetup, new ZMTest::CFrameGainFilter());
        ASSERT_NE(plug.plug, nullptr);
        CFilterHost host;
        IBaseFilter* base = nullptr;
        ASSERT_EQ(plug.unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
        ASSERT_EQ(host.AttachFilter(base), S_OK);
        base->Release();
        ASSERT_NO_FATAL_FAILURE(RunTrial(host, seed, {2.0}));
    }
}

// After the input ends the drain runs for the filter's latency and then its tail, the tail never longer
// than 10 s of audio: a tail as long as the silent-frame counter can count kept it going for ever (and
// memory growing), and a cap on the whole drain cut off a latency of hosted plug-ins (up to 2^20 frames).
TEST(FrameRobustness, TheDrainPlaysTheLatencyOutAndEndsWhateverTheTailReports)
{
    struct Case
    {
        int32_t tail;
        int32_t latency;
        long longest;
    };
    const Case cases[] = {{INT32_MAX, 0, 10L * 8000},
                          {INT32_MAX - 1, 0, 10L * 8000},
                          {-1, 0, 0},
                          {4000, 0, 4000},
                          {4000, 1 << 20, 4000L + (1 << 20)},
                          {INT32_MAX, 1 << 20, 10L * 8000 + (1 << 20)},
                          {-1, 1 << 20, 1L << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tail " << c.tail << " latency " << c.latency);
        auto* filter = new ZMTest::CFrameGainFilter();
        filter->SetTail(c.tail);
        filter->SetLatency(c.latency);
        ZMTest::CFramePlug plug(kFrameSetup, filter);
        ASSERT_NE(plug.plug, nullptr);
        CFilterHost host;
        IBaseFilter* base = nullptr;
        ASSERT_EQ(plug.unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
        ASSERT_EQ(host.AttachFilter(base), S_OK);
        base->Release();
        ASSERT_EQ(host.Connect(MonoFloat(8000), 1000), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        const std::vector<float> in = Noise(1000, 1, 0.5f);
        ASSERT_EQ(host.Push(in.data(), 1000), S_OK);
        ASSERT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.EndOfStreamCount(), 1);
        const long frames = static_cast<long>(host.Output().size() / 4);
        EXPECT_GE(frames, 1000 + c.longest - 1000);
        EXPECT_LE(frames, 1000 + c.longest + 1000);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

} // namespace
