#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DirectShow/TestHost.h"

// Crossover automation through a module as a host streams it, every band gain at its default 0 dB:
// parameters set by SetParam, crossover frequencies moved by envelopes and by SetParam between pushes.
// Shared by the mono and the stereo module's tests.
namespace ZMTest::CrossoverMoves {

// Input peak of every signal here.
constexpr double Peak = 0.5;

inline REFERENCE_TIME TimeOf(double seconds) { return static_cast<REFERENCE_TIME>(std::llround(seconds * 1e7)); }

// A sine of Peak at f Hz, or, when f is 0, Gaussian noise scaled to that peak (an allpass leaves
// Gaussian noise Gaussian; uniform noise it would turn into Gaussian noise of higher peaks). It fades in
// over its first 50 ms: a steep filter's own ring at a sudden onset is not what is measured here.
inline std::vector<float> Signal(double f, double rate, size_t frames, uint32_t seed)
{
    std::vector<double> x(frames);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise;
    double peak = 0.0;
    const double fadeIn = 0.05 * rate;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i);
        x[i] = f > 0.0 ? std::sin(2.0 * M_PI * f * t / rate) : noise(random);
        if (t < fadeIn)
            x[i] *= 0.5 - 0.5 * std::cos(M_PI * t / fadeIn);
        peak = std::max(peak, std::fabs(x[i]));
    }
    std::vector<float> y(frames);
    for (size_t i = 0; i < frames; ++i)
        y[i] = static_cast<float>(x[i] * (Peak / peak));
    return y;
}

// One filter of a module streamed in 32-bit float with channels interleaved; channel ch carries
// Signal(f, ...) with f raised by 37 % per channel (below 0.45 of the rate), noise of its own seed.
class CRig
{
public:
    CRig(DirectShowHost::CModule& module, const CLSID& clsid, WORD channels)
        : module(module),
          clsid(clsid),
          channels(channels)
    {}

    void Open(double rate, LONG block)
    {
        this->rate = rate;
        host = std::make_unique<DirectShowHost::CFilterHost>();
        ASSERT_EQ(host->CreateFilter(module, clsid), S_OK);
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = static_cast<DWORD>(rate);
        f.channels = channels;
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        ASSERT_EQ(host->Connect(f, block), S_OK);
        ASSERT_EQ(host->Run(), S_OK);
        for (int32_t c = 0; c < 6; ++c) {
            const std::string suffix = std::to_string(c + 1) + "-" + std::to_string(c + 2);
            freq[c] = Index("Freq " + suffix);
            slope[c] = Index("Slope " + suffix);
        }
        bands = Index("Bands");
    }

    DWORD Index(const std::string& label)
    {
        const LONG i = host->FindParam(label);
        EXPECT_GE(i, 0) << label;
        return static_cast<DWORD>(std::max<LONG>(i, 0));
    }

    // Bands 1..7 and slope steps 1..16 as the host's normalised positions.
    void Layout(int32_t bandCount, const int32_t* slopes)
    {
        ASSERT_EQ(host->MediaParams()->SetParam(bands, static_cast<float>((bandCount - 1) / 6.0)), S_OK);
        for (int32_t c = 0; c < 6; ++c)
            ASSERT_EQ(host->MediaParams()->SetParam(slope[c], static_cast<float>((slopes[c] - 1) / 15.0)), S_OK);
    }

    std::vector<float> Input(double f, size_t frames, uint32_t seed) const
    {
        std::vector<float> x(frames * channels);
        double g = f;
        for (WORD ch = 0; ch < channels; ++ch) {
            const std::vector<float> one = Signal(g, rate, frames, seed + 1000u * ch);
            for (size_t i = 0; i < frames; ++i)
                x[i * channels + ch] = one[i];
            if (g * 1.37 < 0.45 * rate)
                g *= 1.37;
        }
        return x;
    }

    // Frames from .. to of an interleaved input.
    void Push(const std::vector<float>& x, size_t from, size_t to)
    {
        if (to > from) {
            ASSERT_EQ(host->Push(x.data() + from * channels, static_cast<LONG>(to - from)), S_OK);
        }
    }

    // The output streamed until now: its peak, and whether every sample is finite.
    double OutputPeak(bool& finite) const
    {
        const std::vector<BYTE>& out = host->Output();
        double peak = 0.0;
        finite = true;
        for (size_t i = 0; i + 4 <= out.size(); i += 4) {
            float v;
            std::memcpy(&v, &out[i], 4);
            finite = finite && std::isfinite(v);
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
        }
        return peak;
    }

    DirectShowHost::CModule& module;
    CLSID clsid;
    WORD channels;
    double rate = 44100.0;
    std::unique_ptr<DirectShowHost::CFilterHost> host;
    DWORD freq[6] = {};
    DWORD slope[6] = {};
    DWORD bands = 0;
};

struct CMoveCase
{
    int32_t bands;
    int32_t slope;
    // 0: a jump; else the ramp's length.
    double rampMs;
    bool up;
    bool all;
};

inline std::string Describe(const CMoveCase& c)
{
    return std::to_string(c.bands) + " bands, " + std::to_string(6 * c.slope) + " dB/oct, " +
           (c.rampMs == 0.0 ? std::string("jump") : "ramp of " + std::to_string(c.rampMs) + " ms") +
           (c.up ? " up" : " down") + (c.all ? ", every crossover" : ", Freq 1-2");
}

// Moving crossovers between 20 Hz and 22 kHz, by a jump or a ramp of 0.1 to 100 ms, up or down, one or
// all of them, at 6 to 96 dB/oct with 2, 4 and 7 bands: the output never exceeds twice the input's peak,
// for a sine (its frequency changes from case to case, 20 Hz to 20 kHz) and for noise.
inline void MoveTable(CRig& rig, const std::vector<int32_t>& bandCounts)
{
    constexpr double Rate = 44100.0;
    std::vector<CMoveCase> cases;
    for (int32_t bandCount : bandCounts)
        for (int32_t s : {1, 4, 8, 16})
            for (double ms : {0.0, 0.1, 1.0, 10.0, 100.0})
                for (bool up : {false, true})
                    for (bool all : {false, true})
                        if (!(all && bandCount == 2))
                            cases.push_back({bandCount, s, ms, up, all});
    const double sines[] = {20.0, 55.0, 150.0, 440.0, 1200.0, 3300.0, 9000.0, 20000.0};
    double worst = 0.0;
    std::string worstCase;
    for (size_t i = 0; i < cases.size(); ++i) {
        const CMoveCase& c = cases[i];
        for (double f : {sines[i % 8], 0.0}) {
            SCOPED_TRACE(Describe(c) + (f > 0.0 ? ", sine of " + std::to_string(f) + " Hz" : ", noise"));
            // Each stream starts in a filter of its own.
            ASSERT_NO_FATAL_FAILURE(rig.Open(Rate, 512));
            const int32_t slopes[6] = {c.slope, c.slope, c.slope, c.slope, c.slope, c.slope};
            ASSERT_NO_FATAL_FAILURE(rig.Layout(c.bands, slopes));
            const float from = c.up ? 0.0f : 1.0f;
            const float to = c.up ? 1.0f : 0.0f;
            const int32_t moved = c.all ? c.bands - 1 : 1;
            const double start = 0.1;
            const size_t frames = static_cast<size_t>((start + c.rampMs * 1e-3 + 0.15) * Rate);
            const std::vector<float> x = rig.Input(f, frames, static_cast<uint32_t>(i));
            const REFERENCE_TIME t0 = TimeOf(static_cast<double>(rig.host->FramesPushed()) / Rate + start);
            for (int32_t k = 0; k < 6; ++k)
                ASSERT_EQ(rig.host->MediaParams()->SetParam(rig.freq[k], k < moved ? from : 0.5f), S_OK);
            for (int32_t k = 0; k < moved; ++k) {
                MP_ENVELOPE_SEGMENT s{};
                s.rtStart = t0;
                s.rtEnd = t0 + TimeOf(std::max(c.rampMs, 1.0) * 1e-3);
                s.valStart = c.rampMs == 0.0 ? to : from;
                s.valEnd = to;
                s.iCurve = c.rampMs == 0.0 ? MP_CURVE_JUMP : MP_CURVE_LINEAR;
                ASSERT_EQ(rig.host->MediaParams()->AddEnvelope(rig.freq[k], 1, &s), S_OK);
            }
            ASSERT_NO_FATAL_FAILURE(rig.Push(x, 0, frames));
            bool finite = false;
            const double peak = rig.OutputPeak(finite);
            EXPECT_TRUE(finite);
            EXPECT_LE(peak, 2.0 * Peak);
            if (peak > worst) {
                worst = peak;
                worstCase = Describe(c) + (f > 0.0 ? ", sine of " + std::to_string(f) + " Hz" : ", noise");
            }
        }
    }
    testing::Test::RecordProperty("worst_peak", std::to_string(worst / Peak) + " x input, " + worstCase);
}

struct CLayoutCase
{
    // Slopes (else the band count) change, from .. to.
    bool slopes;
    int32_t from;
    int32_t to;
    // -1: a SetParam between pushes; 0: an envelope's jump; else the envelope ramp's length.
    double rampMs;
    // Slopes: every crossover's, else Slope 3-4's.
    bool all;
};

inline std::string Describe(const CLayoutCase& c)
{
    return std::string(c.slopes ? "slopes " : "bands ") + std::to_string(c.from) + " to " + std::to_string(c.to) +
           (c.rampMs < 0.0    ? std::string(" by SetParam")
            : c.rampMs == 0.0 ? std::string(" by an envelope's jump")
                              : " by a ramp of " + std::to_string(c.rampMs) + " ms") +
           (c.slopes ? (c.all ? ", every crossover" : ", Slope 3-4") : "");
}

// Slope and band count changes while audio streams, by SetParam, an envelope's jump or ramps of 1 to
// 100 ms, up and down, with the crossovers spread over the range and tones at them, between them and
// noise: the output never exceeds twice the input's peak.
inline void LayoutTable(CRig& rig)
{
    constexpr double Rate = 44100.0;
    std::vector<CLayoutCase> cases;
    for (double ms : {-1.0, 0.0, 1.0, 10.0, 100.0}) {
        for (const auto& [from, to] : {std::pair{1, 16}, std::pair{16, 1}, std::pair{4, 9}, std::pair{12, 3}})
            for (bool all : {false, true})
                cases.push_back({true, from, to, ms, all});
        for (const auto& [from, to] :
             {std::pair{2, 7}, std::pair{7, 2}, std::pair{1, 7}, std::pair{7, 1}, std::pair{3, 5}, std::pair{5, 4}})
            cases.push_back({false, from, to, ms, true});
    }
    // Crossovers at about 54, 148, 403, 1100, 2980 and 8100 Hz; tones at them and between them.
    const double sines[] = {33.0,   54.0,   90.0,   148.0,  245.0,  403.0,  665.0,
                            1100.0, 1800.0, 2980.0, 4900.0, 8100.0, 13000.0};
    double worst = 0.0;
    std::string worstCase;
    for (size_t i = 0; i < cases.size(); ++i) {
        const CLayoutCase& c = cases[i];
        for (double f : {sines[i % 13], sines[(i + 5) % 13], 0.0}) {
            const std::string what = Describe(c) + (f > 0.0 ? ", sine of " + std::to_string(f) + " Hz" : ", noise");
            SCOPED_TRACE(what);
            ASSERT_NO_FATAL_FAILURE(rig.Open(Rate, 512));
            const int32_t slope = c.slopes ? c.from : 8;
            const int32_t slopes[6] = {slope, slope, slope, slope, slope, slope};
            ASSERT_NO_FATAL_FAILURE(rig.Layout(c.slopes ? 7 : c.from, slopes));
            for (int32_t k = 0; k < 6; ++k)
                ASSERT_EQ(rig.host->MediaParams()->SetParam(rig.freq[k], static_cast<float>((k + 1) / 7.0)), S_OK);
            // Slopes step by 1 in 16 positions, bands by 1 in 7.
            const auto position = [&](int32_t v) {
                return static_cast<float>(c.slopes ? (v - 1) / 15.0 : (v - 1) / 6.0);
            };
            std::vector<DWORD> changed;
            if (!c.slopes)
                changed.push_back(rig.bands);
            for (int32_t k = 0; k < 6 && c.slopes; ++k)
                if (c.all || k == 2)
                    changed.push_back(rig.slope[k]);
            const double start = 0.1;
            const size_t frames = static_cast<size_t>((start + std::max(c.rampMs, 0.0) * 1e-3 + 0.15) * Rate);
            const std::vector<float> x = rig.Input(f, frames, static_cast<uint32_t>(i));
            const REFERENCE_TIME t0 = TimeOf(static_cast<double>(rig.host->FramesPushed()) / Rate + start);
            for (DWORD p : changed) {
                if (c.rampMs < 0.0)
                    break;
                MP_ENVELOPE_SEGMENT s{};
                s.rtStart = t0;
                s.rtEnd = t0 + TimeOf(std::max(c.rampMs, 1.0) * 1e-3);
                s.valStart = position(c.rampMs == 0.0 ? c.to : c.from);
                s.valEnd = position(c.to);
                s.iCurve = c.rampMs == 0.0 ? MP_CURVE_JUMP : MP_CURVE_LINEAR;
                ASSERT_EQ(rig.host->MediaParams()->AddEnvelope(p, 1, &s), S_OK);
            }
            const size_t at = static_cast<size_t>(start * Rate);
            ASSERT_NO_FATAL_FAILURE(rig.Push(x, 0, at));
            for (DWORD p : changed) {
                if (c.rampMs < 0.0) {
                    ASSERT_EQ(rig.host->MediaParams()->SetParam(p, position(c.to)), S_OK);
                }
            }
            ASSERT_NO_FATAL_FAILURE(rig.Push(x, at, frames));
            bool finite = false;
            const double peak = rig.OutputPeak(finite);
            EXPECT_TRUE(finite);
            EXPECT_LE(peak, 2.0 * Peak);
            if (peak > worst) {
                worst = peak;
                worstCase = what;
            }
        }
    }
    testing::Test::RecordProperty("worst_peak", std::to_string(worst / Peak) + " x input, " + worstCase);
}

// Seeded runs of many envelopes of every shape on all six Freq parameters and on slopes and the band
// count, with SetParam jumps of any of them between pushes, over sample rates from 8 to 768 kHz, block
// sizes, band counts and slopes: the output stays finite and within twice the input's peak.
inline void RandomAutomation(CRig& rig, uint32_t seed, int32_t runs)
{
    std::mt19937 random(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const double rates[] = {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 768000.0};
    const LONG blocks[] = {1, 7, 64, 333, 512, 4096};
    const MP_CURVE_TYPE shapes[] = {MP_CURVE_JUMP, MP_CURVE_LINEAR, MP_CURVE_SQUARE, MP_CURVE_INVSQUARE};
    double worst = 0.0;
    for (int32_t run = 0; run < runs; ++run) {
        const double rate = rates[run % 7];
        const LONG block = blocks[pick(6)];
        // Long enough for several moves, short enough at high rates and tiny blocks.
        const double seconds = (rate > 100000.0 ? 0.12 : 0.4) * (block < 16 ? 0.25 : 1.0);
        const double f = pick(4) == 0 ? 0.0 : 20.0 * std::pow(std::min(20000.0, 0.45 * rate) / 20.0, uniform(0.0, 1.0));
        const int32_t bandCount = 2 + pick(6);
        int32_t slopes[6];
        for (int32_t& s : slopes)
            s = 1 + pick(16);
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << rate << " Hz, block " << block << ", " << bandCount
                                        << " bands, " << (f > 0.0 ? std::to_string(f) + " Hz sine" : "noise"));
        ASSERT_NO_FATAL_FAILURE(rig.Open(rate, block));
        ASSERT_NO_FATAL_FAILURE(rig.Layout(bandCount, slopes));
        for (int32_t k = 0; k < 6; ++k)
            ASSERT_EQ(rig.host->MediaParams()->SetParam(rig.freq[k], static_cast<float>(uniform(0.0, 1.0))), S_OK);
        const size_t frames = static_cast<size_t>(seconds * rate);
        const std::vector<float> x = rig.Input(f, frames, static_cast<uint32_t>(run));
        // The Freq parameters always, slopes and the band count in some runs.
        std::vector<DWORD> automated(rig.freq, rig.freq + 6);
        const bool layout = pick(2) == 0;
        if (layout) {
            automated.push_back(rig.bands);
            for (int32_t k = 0; k < 6; ++k)
                if (pick(2) == 0)
                    automated.push_back(rig.slope[k]);
        }
        for (DWORD p : automated) {
            std::vector<MP_ENVELOPE_SEGMENT> segments;
            double t = uniform(0.0, 0.05) * seconds;
            while (t < seconds) {
                MP_ENVELOPE_SEGMENT s{};
                const double length = pick(3) == 0 ? 0.0 : uniform(0.0, 0.1) * seconds;
                s.rtStart = TimeOf(t);
                s.rtEnd = TimeOf(t + length);
                s.valStart = static_cast<float>(uniform(0.0, 1.0));
                s.valEnd = static_cast<float>(uniform(0.0, 1.0));
                s.iCurve = shapes[pick(4)];
                segments.push_back(s);
                t += length + uniform(0.0, 0.08) * seconds;
            }
            ASSERT_EQ(rig.host->MediaParams()->AddEnvelope(p, static_cast<DWORD>(segments.size()), segments.data()),
                      S_OK);
        }
        // Pushed in pieces with jumps from this thread between them, as a host's own parameter sets.
        size_t at = 0;
        while (at < frames) {
            const size_t next = std::min(frames, at + static_cast<size_t>(uniform(0.01, 0.1) * seconds * rate) + 1);
            ASSERT_NO_FATAL_FAILURE(rig.Push(x, at, next));
            at = next;
            if (pick(2) == 0) {
                const DWORD p =
                    layout && pick(2) == 0 ? (pick(3) == 0 ? rig.bands : rig.slope[pick(6)]) : rig.freq[pick(6)];
                ASSERT_EQ(rig.host->MediaParams()->SetParam(p, static_cast<float>(uniform(0.0, 1.0))), S_OK);
            }
        }
        bool finite = false;
        const double peak = rig.OutputPeak(finite);
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 2.0 * Peak);
        worst = std::max(worst, peak);
        ASSERT_EQ(rig.host->Stop(), S_OK);
    }
    testing::Test::RecordProperty("worst_peak", std::to_string(worst / Peak) + " x input");
}

} // namespace ZMTest::CrossoverMoves
