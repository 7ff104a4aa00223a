// The host tool with plug-ins in the module's band slots and the conventions of audio tools: tails,
// latency, refusals in words, file types, standard streams, dither. Run as a process in a private home.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles.h"
#include "HostToolFixture.h"

namespace {

using namespace ZMHostToolTest;

// Runs the host tool with plug-ins in band slots, with various file types and over standard
// streams, and judges each run by its exit code, its messages and the samples it wrote. SetUp
// copies a test delay and a test VST3 bundle into a private home, where the tool finds them by
// file name alone. Several tests render one input in two ways and compare the results sample by
// sample or by energy, so the inputs and options of such a pair may differ only in what is tested.
// The reverb test needs a plug-in installed on the system and is skipped without it.
const std::string kReverb = "/usr/lib/lxvst/DragonflyPlateReverb-vst.so";
// Taken from the output writer itself, so that the tests judge silence by the same threshold as
// the trimming.
constexpr float kQuiet = ZeltomixHost::COutputWriter::kTailThreshold;

class HostToolSlotsTest : public HostToolTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the folders made below lie under its m_dir.
        HostToolTest::SetUp();
        m_vst = m_dir / "home/.vst";
        fs::create_directories(m_vst);
        fs::create_directories(m_dir / "home/.vst3");
        // A copy, so that a test can delete the plug-in without touching the built one.
        fs::copy_file(ZM_TEST_VST_DELAY, m_vst / "ZMTestDelay.so");
        // The VST3 plug-in is a bundle, a folder with files inside, and needs the recursive copy.
        fs::copy(ZM_TEST_VST3_GAIN, m_dir / "home/.vst3/ZMTestVST3Gain.vst3", fs::copy_options::recursive);
    }

    // A short burst of a 70 Hz sine (mostly in the first band), then silence to the end.
    std::string Burst(size_t frames, size_t loud, int channels = 1)
    {
        auto s = Sine(frames, channels, 0.5f);
        // `loud` counts frames while the buffer holds interleaved samples: 4410 loud frames of two
        // channels end at sample 8820. It must not exceed `frames`.
        std::fill(s.begin() + static_cast<std::ptrdiff_t>(loud * channels), s.end(), 0.0f);
        const std::string in = Path("burst.wav");
        WriteWav(in, channels, SF_FORMAT_FLOAT, s);
        return in;
    }

    // The private VST folder. Tests build expected paths from it, plant a broken plug-in in it and
    // remove the delay from it.
    fs::path m_vst;
};

TEST_F(HostToolSlotsTest, ADebianReverbsTailIsInTheFileAndEndsBelowMinus120dBFS)
{
    if (!fs::exists(kReverb))
        GTEST_SKIP() << kReverb << " is not installed";
    // 0.2 seconds at 44.1 kHz, of which the burst fills the first half. What sounds after frame
    // 8820 can only be the tail.
    const size_t frames = 8820;
    const std::string in = Burst(frames, 4410), out = Path("out.wav"), full = Path("full.wav");
    ToolRun r = Tool({"process", kMono, in, out, "--slot", "B1:1=DragonflyPlateReverb-vst"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "slot B1:1 Dragonfly Plate Reverb");
    EXPECT_HAS(r.out, "s) of tail (trimmed at -120 dBFS)");
    SF_INFO info;
    const auto t = ReadWav(out, info);
    // The reverb rings past the input: a tenth of a second after it, it is still clearly audible, and the
    // file goes on for a quarter of a second more.
    ASSERT_GT(t.size(), frames + 11025);
    float late = 0.0f;
    // The size check above guarantees that these samples exist; the file is mono, so a frame is
    // one sample.
    for (size_t i = frames; i < frames + 4410; ++i)
        late = std::max(late, std::fabs(t[i]));
    EXPECT_GT(late, 1e-3f);
    // Trimming stops right after the last sample above the threshold, so the final sample of the
    // file is still louder than it.
    EXPECT_GT(std::fabs(t.back()), kQuiet);

    // The whole drain: the same samples, then only samples below -120 dBFS.
    r = Tool({"process", kMono, in, full, "--full-tail", "--slot", "B1:1=DragonflyPlateReverb-vst"});
    ASSERT_EQ(0, r.code) << r.err;
    const auto f = ReadWav(full, info);
    ASSERT_GT(f.size(), t.size());
    // Trimming may only shorten the file: up to the cut, both renders must hold identical samples.
    for (size_t i = 0; i < t.size(); ++i)
        ASSERT_EQ(t[i], f[i]) << i;
    // A sample exactly at the threshold counts as quiet, which matches the strict comparison for
    // the last sample of the trimmed file.
    for (size_t i = t.size(); i < f.size(); ++i)
        ASSERT_LE(std::fabs(f[i]), kQuiet) << i;
}

TEST_F(HostToolSlotsTest, AlignRemovesTheLatencyOfTheSlotsSampleForSample)
{
    const size_t frames = 6000;
    const std::string in = Path("in.wav"), plain = Path("plain.wav"), late = Path("late.wav"),
                      aligned = Path("aligned.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(frames, 1, 0.5f));
    ASSERT_EQ(0, Tool({"process", kMono, in, plain}).code);
    ToolRun r = Tool({"process", kMono, in, late, "--slot", "B2:1=ZMTestDelay"});
    ASSERT_EQ(0, r.code) << r.err;
    // 100 frames at 44.1 kHz are 2.27 ms, printed as 2.
    EXPECT_HAS(r.err, "the module's latency is 100 frames (2 ms): the output starts that late (--align removes it)");
    r = Tool({"process", kMono, in, aligned, "--slot", "B2:1=ZMTestDelay", "--align"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "the module's latency is 100 frames (2 ms): removed from the start of the output");
    SF_INFO info;
    const auto p = ReadWav(plain, info), l = ReadWav(late, info), a = ReadWav(aligned, info);
    ASSERT_GE(a.size(), frames);
    // The loop below reads up to l[6099], 100 samples past the length of the input.
    ASSERT_GE(l.size(), frames + 100);
    // The test delay passes its band at unit gain: aligned, the file is the plain render.
    for (size_t i = 0; i < frames; ++i) {
        // Exact equality also shows that the other bands are held back by the same 100 frames.
        // With only band 2 late, the sum of the bands would differ from the plain render.
        ASSERT_EQ(p[i], a[i]) << i;
        ASSERT_EQ(p[i], l[i + 100]) << i;
    }

    // A VST3 bundle in the stereo build's band: its latency is the module's.
    WriteWav(in, 2, SF_FORMAT_FLOAT, Sine(frames, 2, 0.5f));
    r = Tool({"process", kStereo, in, late, "--slot", "B3:2=ZMTestVST3Gain.vst3"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "slot B3:2 ");
    EXPECT_HAS(r.err, "the module's latency is 32 frames");
}

TEST_F(HostToolSlotsTest, ASlotThatCannotLoadFailsWithItsReasonAndLeavesNoFile)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f));
    // This file is found in the plug-in folder but is no shared library, so the search succeeds
    // and the loading fails, with another message than for a missing name.
    std::ofstream(m_vst / "notaplugin.so") << "text";
    // The cases cover the search for a plug-in, its loading, the slot syntax and the parameters.
    // "B1:1" and "1:1" are two spellings of one slot and clash. The delay given by its build path
    // is refused for its place alone, since its copy in the private folder loads.
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--slot", "B1:1=Nowhere"}, "slot B1:1: no plug-in 'Nowhere': no such file, nor in the plug-in folders"},
        {{"--slot", "B1:1=" + Path("none/x.so")}, "no plug-in '" + Path("none/x.so") + "': no such file or bundle"},
        {{"--slot", "B1:1=" + std::string(ZM_TEST_VST_DELAY)},
         "lies outside the plug-in folders (/usr/lib/vst, " + m_vst.string()},
        {{"--slot", "B1:1=notaplugin.so"}, "slot B1:1: cannot load 'notaplugin.so': "},
        {{"--slot", "B8:1=ZMTestDelay"}, "a slot is BAND:N with BAND 1..7 (or B1..B7) and N 1..4, not 'B8:1'"},
        {{"--slot", "B1:5=ZMTestDelay"}, "not 'B1:5'"},
        {{"--slot", "B1:1"}, "--slot expects BAND:N=PATH"},
        {{"--slot", "B1:1=ZMTestDelay", "--slot", "1:1=ZMTestDelay"}, "--slot names slot B1:1 twice"},
        {{"--slot-set", "B1:1:0=0.5"}, "slot B1:1 holds no plug-in to set"},
        {{"--slot", "B1:1=ZMTestDelay", "--slot-set", "B1:1:Nope=0.5"}, "'ZM Test Delay' has no parameter 'Nope'"},
        {{"--slot", "B1:1=ZMTestDelay", "--slot-set", "B1:1:0=3"}, "takes a normalised value 0..1 or a value text"},
        {{"--slot-set", "B1:1=0.5"}, "--slot-set expects BAND:N:PARAM=VALUE"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kMono, in, out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = Tool(args);
        // A failed expectation does not stop the loop, so the remaining cases still run, and the
        // message tells which one failed.
        EXPECT_EQ(1, r.code) << c.message << "\n" << r.err;
        EXPECT_HAS(r.err, c.message);
        EXPECT_FALSE(fs::exists(out)) << c.message;
        EXPECT_TRUE(Leftovers(m_dir).empty()) << c.message;
    }
}

TEST_F(HostToolSlotsTest, SlotSetChangesTheHostedParameterAndTheStateKeepsIt)
{
    const size_t frames = 8000;
    const std::string in = Path("in.wav"), out = Path("out.wav"), muted = Path("muted.wav"), state = Path("s.bin");
    // The 70 Hz of Sine lie only mostly in the first band. At 30 Hz less spills into the others,
    // so muting that band removes nearly all the energy.
    std::vector<float> low(frames);
    for (size_t i = 0; i < frames; ++i)
        low[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 30.0 * static_cast<double>(i) / 44100.0));
    WriteWav(in, 1, SF_FORMAT_FLOAT, low);
    ASSERT_EQ(0, Tool({"process", kMono, in, out, "--slot", "B1:1=ZMTestDelay", "--align"}).code);
    // The test plug-in's gain is twice its parameter 0: at 0 the first band, which holds the 30 Hz sine, is gone.
    ToolRun r = Tool({"process", kMono, in, muted, "--slot", "B1:1=ZMTestDelay", "--slot-set", "B1:1:0=0", "--align",
                      "--state-out", state});
    ASSERT_EQ(0, r.code) << r.err;
    SF_INFO info;
    const auto a = ReadWav(out, info), b = ReadWav(muted, info);
    double ea = 0.0, eb = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        ea += a[i] * a[i];
        eb += b[i] * b[i];
    }
    // Five percent of the energy is about -13 dB, which leaves room for what the other bands still
    // pass.
    EXPECT_LT(eb, 0.05 * ea);

    // The saved state carries the slot: a run from it alone sounds the same, and names the plug-in.
    const std::string again = Path("again.wav");
    // Neither --slot nor --slot-set is given, so both the plug-in and its parameter at 0 must come
    // from the state.
    r = Tool({"process", kMono, in, again, "--state-in", state, "--align"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "slot B1:1 ZM Test Delay");
    const auto c = ReadWav(again, info);
    ASSERT_EQ(b.size(), c.size());
    for (size_t i = 0; i < frames; ++i)
        ASSERT_EQ(b[i], c[i]) << i;

    // Once the plug-in is gone, the band runs without it and the run says so.
    fs::remove(m_vst / "ZMTestDelay.so");
    // A plug-in missing from a saved state is only a warning and the run succeeds, whereas one
    // missing from --slot ends the run with 1.
    r = Tool({"process", kMono, in, again, "--state-in", state});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "warning: slot B1:1 'ZM Test Delay' (");
    EXPECT_HAS(r.err, "; the band runs without it");
}

TEST_F(HostToolSlotsTest, InfoListsAHostedPluginsParametersAndPluginsListsTheFolders)
{
    ToolRun r = Tool({"info", kMono, "--slot", "B2:1=ZMTestDelay"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "# slot B2:1: ZM Test Delay (" + (m_vst / "ZMTestDelay.so").string() + "), latency 100 frames");
    // The row of parameter 0 must follow the header line directly.
    EXPECT_HAS(r.out, "index\tname\tnormalised\tvalue\tunit\n0\t");
    r = Tool({"info", kMono, "--slot", "B2:1=Nowhere"});
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "no plug-in 'Nowhere'");

    // Listing loads every plug-in of the system folders, and some of Debian's keep allocations past their
    // unloading: those are theirs, so a sanitizer build does not count leaks for this run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Copied before setenv, which may invalidate the string that getenv returned. The copy is also
    // what gets restored.
    const std::string saved = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    r = Tool({"plugins"});
    // The pointer is only tested here, not read. It tells a variable that was set but empty, which
    // is set again, from one that was absent, which is removed.
    if (asan)
        ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
    // Checked only after the environment is restored, because a failed assertion leaves the test
    // at once and would carry the changed setting into later tests.
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "vst\t" + (m_vst / "ZMTestDelay.so").string() + "\t");
    EXPECT_HAS(r.out, "vst3\t" + (m_dir / "home/.vst3/ZMTestVST3Gain.vst3").string() + "\t");
}

TEST_F(HostToolSlotsTest, RefusalsNameTheirHResultWithASentence)
{
    const std::string in = Path("in.wav"), out = Path("out.wav"), stereoState = Path("stereo.bin");
    WriteWav(in, 2, SF_FORMAT_FLOAT, Sine(500, 2, 0.5f));
    // A state that is good in itself, written by the stereo build; only its use with the mono
    // module below is wrong.
    ASSERT_EQ(0, Tool({"process", kStereo, in, out, "--state-out", stereoState}).code);
    const std::string low = Path("low.wav"), mono = Path("mono.wav"), preset = Path("plain.preset");
    // The last argument is the sample rate, half of the 8 kHz minimum.
    WriteWav(low, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f), 4000);
    WriteWav(mono, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f));
    // Bare XML without the binary header that a saved state has before its text.
    std::ofstream(preset) << "<?xml version=\"1.0\"?><Preset version=\"4\"/>";
    const struct
    {
        std::vector<std::string> args;
        // Separate pieces, so that the sentence and the name of the HRESULT are both required
        // while the wording between them stays free.
        std::vector<std::string> fragments;
    } cases[] = {
        {{mono, out, "--state-in", stereoState}, {"the state belongs to the stereo build", "E_FAIL (0x80004005)"}},
        {{mono, out, "--state-in", preset}, {"VFW_E_INVALID_FILE_FORMAT (0x8004022F)"}},
        {{low, out},
         {"sample rate 4 kHz is below the 8 kHz the module accepts", "VFW_E_TYPE_NOT_ACCEPTED (0x8004022A)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kMono};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Removes the output of the stereo run, which would otherwise pass for one written by a
        // refused run.
        fs::remove(out);
        const ToolRun r = Tool(args);
        EXPECT_EQ(1, r.code) << r.err;
        for (const auto& f : c.fragments)
            EXPECT_HAS(r.err, f);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(HostToolSlotsTest, TheOutputTypeFollowsTheExtensionOrType)
{
    const std::string wav = Path("in.wav"), flac = Path("in.flac");
    WriteWav(wav, 1, SF_FORMAT_PCM_16, Sine(1000, 1, 0.5f));
    {
        // For writing, libsndfile takes the channels, rate and format from this structure, so the
        // fields left alone have to be zero.
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 44100;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(flac.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, f);
        const auto s = Sine(1000, 1, 0.5f);
        sf_writef_float(f, s.data(), 1000);
        // Closing completes the file, so it must come before the tool reads it.
        sf_close(f);
    }
    // The extension counts whatever its case ("o.OGG") and wins over the type of the input (FLAC
    // to "o.wav"). --type settles an extension that names no type ("o.bin"), and without an
    // extension the output takes the type of the input ("o" from FLAC).
    const struct
    {
        std::string in, out;
        std::vector<std::string> extra;
        int type;
    } cases[] = {
        {wav, "o.flac", {}, SF_FORMAT_FLAC},
        {wav, "o.OGG", {}, SF_FORMAT_OGG},
        {wav, "o.aif", {}, SF_FORMAT_AIFF},
        {wav, "o.caf", {}, SF_FORMAT_CAF},
        {wav, "o.w64", {}, SF_FORMAT_W64},
        {wav, "o.wav", {}, SF_FORMAT_WAV},
        {wav, "o.bin", {"--type", "flac"}, SF_FORMAT_FLAC},
        {flac, "o.flac", {}, SF_FORMAT_FLAC},
        {flac, "o", {}, SF_FORMAT_FLAC},
        {flac, "o.wav", {}, SF_FORMAT_WAV},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kGain, c.in, Path(c.out), "--set", "Gain=0.5"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun r = Tool(args);
        ASSERT_EQ(0, r.code) << c.out << ": " << r.err;
        SF_INFO info;
        const auto s = ReadWav(Path(c.out), info);
        // The mask keeps the container and drops the sample encoding, which differs from type to
        // type.
        EXPECT_EQ(c.type, info.format & SF_FORMAT_TYPEMASK) << c.out;
        EXPECT_EQ(1000, info.frames) << c.out;
        fs::remove(Path(c.out));
    }
    // Float samples in a type that holds none go to its widest integers, with a note.
    const std::string f32 = Path("f.wav");
    WriteWav(f32, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f));
    const ToolRun r = Tool({"process", kGain, f32, Path("f.flac")});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "flac holds no float samples: writing int24");
    const ToolRun bad = Tool({"process", kGain, f32, Path("x.wav"), "--type", "mp3"});
    // An unknown type ends with 2, unlike the 1 of a malformed --slot.
    EXPECT_EQ(2, bad.code);
    EXPECT_HAS(bad.err, "--type takes wav, flac, ogg, aiff, caf, w64, not 'mp3'");
}

TEST_F(HostToolSlotsTest, DashIsStandardInputAndOutput)
{
    const std::string in = Path("in.wav"), direct = Path("direct.wav"), piped = Path("piped.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(3000, 1, 0.5f));
    ASSERT_EQ(0, Tool({"process", kMono, in, direct, "-q"}).code);
    // The last argument is the file fed to standard input. A dash has no extension, so --type
    // names the output type.
    const ToolRun r = Tool({"process", kMono, "-", "-", "--type", "wav"}, in);
    ASSERT_EQ(0, r.code) << r.err;
    // The report is expected on the error stream, because standard output carries the audio and
    // any text there would damage it.
    EXPECT_HAS(r.err, "wrote -: ");
    std::ofstream(piped, std::ios::binary) << r.out;
    // The samples, not the bytes: a float file's peak chunk carries the time it was written.
    SF_INFO a, b;
    const auto d = ReadWav(direct, a), p = ReadWav(piped, b);
    EXPECT_EQ(a.format, b.format);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d, p);
    EXPECT_FALSE(fs::exists(Path("-")));
    EXPECT_TRUE(Leftovers(m_dir / "tmp").empty());
}

// The share of the signal's energy in the bins of multiples of `period` cycles over `n` samples: about
// 1/period for white noise, near 1 for an error that repeats with the signal.
double HarmonicShare(const std::vector<double>& e, size_t cycles)
{
    // 4096 samples with 16 cycles give a period of 256. `cycles` must divide the sample count, or
    // the bins below miss the harmonics.
    const size_t n = e.size(), period = n / cycles;
    double total = 0.0, harmonic = 0.0;
    for (double x : e)
        total += x * x;
    // Each pass computes one bin of the discrete Fourier transform, bin m * cycles: 0, 16, 32 and
    // so on up to 4080. That includes the constant part and the mirrored negative frequencies.
    for (size_t m = 0; m < period; ++m) {
        std::complex<double> sum = 0.0;
        const double w = -2.0 * M_PI * static_cast<double>(m * cycles) / static_cast<double>(n);
        for (size_t i = 0; i < n; ++i)
            sum += e[i] * std::polar(1.0, w * static_cast<double>(i));
        harmonic += std::norm(sum);
    }
    // By Parseval's theorem the squared magnitudes of all n bins add up to n times the energy, so
    // the result lies between 0 and 1. White noise spreads evenly and gives about 256 / 4096 =
    // 0.0625 here. An error of zero throughout gives 0 instead of a division by zero.
    return total > 0.0 ? harmonic / (static_cast<double>(n) * total) : 0.0;
}

TEST_F(HostToolSlotsTest, TwentyFourBitsRenderedToSixteenAreDitheredIntoANoiseFloor)
{
    // A sine of a few 16-bit steps over exactly 16 cycles, so that an undithered error repeats with it.
    const size_t n = 4096, cycles = 16;
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(3.3 / 32768.0 * std::sin(2.0 * M_PI * cycles * i / n));
    const std::string in = Path("in24.wav"), dithered = Path("d.wav"), plain = Path("p.wav");
    // One 16-bit step is 256 steps of 24 bits, so the input holds detail that the int16 output has
    // to round.
    WriteWav(in, 1, SF_FORMAT_PCM_24, s);
    SF_INFO info;
    // The errors are measured against the file as read back, which keeps the rounding to 24 bits
    // out of them.
    const auto input = ReadWav(in, info);
    ToolRun r = Tool({"process", kGain, in, dithered, "--set", "Gain=0.5", "--format", "int16"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, ", dithered");
    ASSERT_EQ(0, Tool({"process", kGain, in, plain, "--set", "Gain=0.5", "--format", "int16", "--no-dither"}).code);
    const auto d = ReadWav(dithered, info), p = ReadWav(plain, info);
    ASSERT_EQ(n, d.size());
    ASSERT_EQ(n, p.size());
    std::vector<double> ed(n), ep(n);
    for (size_t i = 0; i < n; ++i) {
        // The input is subtracted unscaled, which works because the normalised Gain of 0.5 passes
        // the signal at unit gain.
        ed[i] = static_cast<double>(d[i]) - input[i];
        ep[i] = static_cast<double>(p[i]) - input[i];
    }
    EXPECT_GT(HarmonicShare(ep, cycles), 0.5) << "without dither the error is distortion";
    // The limit lies well above the 0.0625 of ideal noise and well below the 0.5 asked of the
    // undithered error, so chance in the dither does not fail the test.
    EXPECT_LT(HarmonicShare(ed, cycles), 0.2) << "dithered, the error is a noise floor";
    // TPDF dither of one step: the error stays within 1.5 steps.
    for (size_t i = 0; i < n; ++i)
        ASSERT_LE(std::fabs(ed[i]), 1.5 / 32768.0 + 1e-9) << i;
}

TEST_F(HostToolSlotsTest, ValueTextsTakeUnitsWithoutABlankAndSetRefusesOutputs)
{
    const std::string in = Path("in.wav"), out = Path("out.wav"), state = Path("s.bin");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f));
    ToolRun r = Tool({"process", kMono, in, out, "-q", "--set", "Slope 1-2=48dB/oct", "--state-out", state});
    ASSERT_EQ(0, r.code) << r.err;
    // Read back from the saved state, since the exit code does not show which value the text was
    // turned into.
    EXPECT_EQ("8", InputParams(ReadFile(state))["p8"]);
    fs::remove(out);
    // An output is refused by both ways of setting a parameter, a fixed value and an envelope.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--set", "OUT:B1 Peak=0.5"},
                                                                  {"--envelope", "OUT:B1 Peak:0:1:0:1:linear"}}) {
        std::vector<std::string> all = {"process", kMono, in, out};
        all.insert(all.end(), args.begin(), args.end());
        r = Tool(all);
        EXPECT_EQ(1, r.code);
        EXPECT_HAS(r.err, "'OUT:B1 Peak' is an output of the module");
        EXPECT_FALSE(fs::exists(out));
    }
    r = Tool({"--version"});
    EXPECT_EQ(0, r.code);
    // With position 0, rfind tries only the start of the text, so this holds only when the output
    // begins with the name.
    EXPECT_EQ(0u, r.out.rfind("zeltomix-host ", 0)) << r.out;
}

TEST_F(HostToolSlotsTest, NoLockFileIsLeftBesideTheRegistry)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f));
    // A command that writes the registry and two others run before the folder is looked at, so a
    // lock file left by any of them would show.
    ASSERT_EQ(0, Tool({"register", kGain}).code);
    ASSERT_EQ(0, Tool({"process", kMono, in, out, "-q"}).code);
    ASSERT_EQ(0, Tool({"list"}).code);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_registry.parent_path()))
        names.push_back(e.path().filename().string());
    // Compares the whole listing, so any other file beside the registry fails the test, whatever
    // its name.
    EXPECT_EQ(std::vector<std::string>{"registry.txt"}, names);
}

} // namespace
