// The host tool as a user meets it with real material: output types it refuses, the tags it carries, the
// advice when samples clip, presets, and Debian plug-ins in the slots (their value texts, their latency).
// Run as a process.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HostToolFixture.h"

namespace {

using namespace ZMHostToolTest;

// The refusal may leave no output file behind. What follows the last dot counts as the extension,
// so take.1 is refused for '.1' instead of being taken as a name without one, and '.MP3' is
// repeated in the message as it was typed.
TEST_F(HostToolTest, AnOutputExtensionOfATypeTheToolDoesNotWriteIsAUsageError)
{
    const std::string in = Path("in.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f));
    for (const char* name : {"out.mp3", "out.opus", "out.m4a", "out.MP3", "take.1"}) {
        const ToolRun r = Tool({"process", kGain, in, Path(name)});
        EXPECT_EQ(2, r.code) << name;
        const std::string ext = std::string(name).substr(std::string(name).rfind('.'));
        EXPECT_HAS(r.err, "the tool writes no " + ext + " files; it writes wav, flac, ogg, aiff, caf, w64");
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    }
    // --type names the type whatever the extension; without an extension the input's type is kept.
    for (const auto& [name, type] : {std::pair{"out.mp3", "wav"}, std::pair{"noextension", ""}}) {
        std::vector<std::string> args = {"process", kGain, in, Path(name)};
        if (*type)
            args.insert(args.end(), {"--type", type});
        const ToolRun r = Tool(args);
        ASSERT_EQ(0, r.code) << name << ": " << r.err;
        SF_INFO info;
        EXPECT_FALSE(ReadWav(Path(name), info).empty());
        // The format field holds the file type and the sample format in one number; the mask
        // leaves the type, so the check does not depend on the sample format the tool picks.
        EXPECT_EQ(SF_FORMAT_WAV, info.format & SF_FORMAT_TYPEMASK) << name;
    }
}

TEST_F(HostToolTest, TagsAreCarriedFromTheInputWhereTheOutputTypeHoldsThem)
{
    const std::string in = Path("tagged.wav");
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 44100;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(in.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, f);
        sf_set_string(f, SF_STR_TITLE, "Night Song");
        sf_set_string(f, SF_STR_ARTIST, "The Band");
        sf_set_string(f, SF_STR_ALBUM, "First");
        sf_set_string(f, SF_STR_COMMENT, "take 3");
        const auto s = Sine(1000, 1, 0.5f);
        sf_writef_float(f, s.data(), 1000);
        sf_close(f);
    }
    // A tag that is not listed in kept must read back as null, and the text in dropped must tell
    // the user so. For aiff that is the album alone; for w64 it is all four.
    const struct
    {
        const char* out;
        std::vector<int> kept;
        const char* dropped;
    } cases[] = {
        {"o.wav", {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT}, nullptr},
        {"o.flac", {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT}, nullptr},
        {"o.ogg", {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT}, nullptr},
        {"o.aiff", {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_COMMENT}, "aiff holds no album tag"},
        {"o.w64", {}, "w64 holds no title, artist, album, comment tags"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool({"process", kGain, in, Path(c.out)});
        ASSERT_EQ(0, r.code) << c.out << ": " << r.err;
        SF_INFO info{};
        SNDFILE* f = sf_open(Path(c.out).c_str(), SFM_READ, &info);
        ASSERT_NE(nullptr, f) << c.out;
        SNDFILE* original = sf_open(in.c_str(), SFM_READ, &info);
        // The strings that sf_get_string returns belong to the open handles, so both files stay
        // open until the comparisons are done.
        for (int id : {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT}) {
            const char* text = sf_get_string(f, id);
            const bool kept = std::find(c.kept.begin(), c.kept.end(), id) != c.kept.end();
            if (kept)
                EXPECT_STREQ(sf_get_string(original, id), text) << c.out << " tag " << id;
            else
                EXPECT_EQ(nullptr, text) << c.out << " tag " << id;
        }
        sf_close(original);
        sf_close(f);
        // Both forms of the message contain ' tag', as in 'no album tag' and 'comment tags', so
        // its absence shows that nothing was reported as dropped.
        if (c.dropped)
            EXPECT_HAS(r.err, c.dropped);
        else
            EXPECT_EQ(std::string::npos, r.err.find(" tag")) << r.err;
    }
}

TEST_F(HostToolTest, TheClippingAdviceNamesARemedyThatKeepsTheSamples)
{
    const std::string in = Path("loud.wav");
    // The sine's first peak lies near frame 157 (0.01 * 157 is about pi / 2), so 2000 frames are
    // sure to reach 1.5, above the full scale of 1.0 where integer samples clip.
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(2000, 1, 1.5f));
    // Three situations: flac with no format asked for, where the advice has to name other types;
    // flac with float asked for, which still ends as int24; and wav, which can hold float, so that
    // a change of --format is enough.
    const struct
    {
        std::vector<std::string> args;
        std::string advice;
    } cases[] = {
        {{"o.flac"}, "flac holds no float samples; to keep them, write one of wav, aiff, caf, w64 with --format float"},
        {{"o.flac", "--format", "float"}, "clipped in the int24 output: flac holds no float samples"},
        {{"o.wav", "--format", "int16"}, "clipped in the int16 output (use --format float to keep them)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kGain, in, Path(c.args[0]), "--set", "Gain=0.5"};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const ToolRun r = Tool(args);
        ASSERT_EQ(0, r.code) << r.err;
        EXPECT_HAS(r.err, c.advice);
    }
    // The remedy itself: float WAV keeps every sample above full scale, and says nothing of clipping.
    const ToolRun r = Tool({"process", kGain, in, Path("o.wav"), "--set", "Gain=0.5", "--format", "float"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("clipped")) << r.err;
    SF_INFO info;
    const auto s = ReadWav(Path("o.wav"), info);
    ASSERT_FALSE(s.empty());
    // The setting Gain=0.5 is therefore not a factor of one half: that would give a peak of 0.75,
    // no clipping in the cases above and a failure here.
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 1.4f);
}

// Each preset case saves the module's state and reads the parameters back from it, so the check
// covers what the module took over and not just what the tool accepted.
TEST_F(HostToolTest, PresetsLoadByTheirNameOrFileBeforeTheOtherSettings)
{
    ToolRun r = Tool({"info", kMono, "--presets"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "index\tname\n");
    EXPECT_HAS(r.out, "\tThree-Band Master\n");
    const std::string in = Path("in.wav"), out = Path("out.wav"), state = Path("s.bin");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f));
    const fs::path factory = fs::path(kMono).parent_path() / "ZeltoMixDXMono data/Presets/Factory";
    // "Three-Band Master" sets Bands (p1) to 3 and B1 Gain (p5) to +2 dB; a --set after it wins.
    const struct
    {
        std::vector<std::string> args;
        std::string bands, gain;
    } cases[] = {
        {{"--preset", "Three-Band Master"}, "3", "2"},
        {{"--preset", "three-band master", "--set", "Bands:=5"}, "5", "2"},
        {{"--preset", (factory / "Three-Band Master.preset").string()}, "3", "2"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kMono, in, out, "-q", "--state-out", state};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Tool(args);
        ASSERT_EQ(0, r.code) << r.err;
        const auto params = InputParams(ReadFile(state));
        // at() throws when the state lacks the parameter, which GoogleTest reports as a failure.
        // Bands is compared as text; the gain goes through stod and a tolerance, so that another
        // spelling of the same number still passes.
        EXPECT_EQ(c.bands, params.at("p1")) << c.args[1];
        EXPECT_NEAR(std::stod(c.gain), std::stod(params.at("p5")), 1e-6) << c.args[1];
    }
    const struct
    {
        std::string preset, message;
    } refusals[] = {
        {"Nonesuch", "no factory preset 'Nonesuch' (the module has 'Air Lift', 'Bass Boost', "},
        {Path("missing.preset"), "cannot read preset file '" + Path("missing.preset") + "'"},
    };
    for (const auto& c : refusals) {
        // The successful runs above wrote to the same path; without this removal the check for a
        // missing output would see their file.
        fs::remove(out);
        r = Tool({"process", kMono, in, out, "--preset", c.preset});
        EXPECT_EQ(1, r.code);
        EXPECT_HAS(r.err, c.message);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(HostToolTest, SlotSetTakesTheValueTextsADebianPluginShowsByItsNameInASubFolder)
{
    const std::string limiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";
    if (!fs::exists(limiter))
        GTEST_SKIP() << limiter << " is not installed";
    // Created after the skip and kept until the test ends, so that it spans every tool run below.
    const CDebianPluginLeaksIgnored theirs;
    ToolRun r = Tool({"info", kMono, "--slot", "B1:1=limiter-mono"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "# slot B1:1: Limiter Mono (" + limiter + ")");
    EXPECT_HAS(r.out, "\tth\t1\t0.00\tdB\n");
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f));
    // A bare number from 0 to 1 is a normalised value, so th=0.5 gives -24.00 dB; -6.5 lies
    // outside that range and is read as the displayed value. A unit may follow with or without a
    // blank, and 'none' finds 'None'. The note answers with the resulting text, not with the
    // user's spelling.
    const struct
    {
        std::string set, got;
    } cases[] = {
        {"th=-12 dB", "th = -12.00 dB"},      {"th=-12dB", "th = -12.00 dB"},
        {"th=-6.5", "th = -6.50 dB"},         {"th=0.5", "th = -24.00 dB (normalised 0.5)"},
        {"mode=Herm Th", "mode = Herm Th"},   {"ovs=none", "ovs = None"},
        {"alr_rt=50 ms", "alr_rt = 50.0 ms"}, {"bypass=on", "bypass = on"},
    };
    for (const auto& c : cases) {
        r = Tool({"process", kMono, in, out, "--slot", "B1:1=limiter-mono", "--slot-set", "B1:1:" + c.set});
        ASSERT_EQ(0, r.code) << c.set << ": " << r.err;
        EXPECT_HAS(r.err, "note: slot B1:1 " + c.got);
    }
    // One text for each kind of refusal: a level the parameter does not reach, a unit that is not
    // its own, and a name it does not have.
    for (const std::string set : {"th=-100 dB", "th=-12 ms", "mode=Nonesuch"}) {
        fs::remove(out);
        r = Tool({"process", kMono, in, out, "--slot", "B1:1=limiter-mono", "--slot-set", "B1:1:" + set});
        EXPECT_EQ(1, r.code) << set;
        EXPECT_HAS(r.err, "it takes a normalised value 0..1 or a value text as the plug-in shows it (");
        EXPECT_FALSE(fs::exists(out));
    }
}

// The frame of the largest sample.
size_t PeakFrame(const std::vector<float>& s)
{
    // The comparison is strict, so the first of several equal peaks counts, and it goes by
    // magnitude, so a negative peak counts too. With no samples the result is 0.
    size_t peak = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[peak]))
            peak = i;
    return peak;
}

TEST_F(HostToolTest, TheLatencyADebianLimiterSetsOnceRunningIsReportedAndAlignRemovesIt)
{
    const std::string limiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";
    if (!fs::exists(limiter))
        GTEST_SKIP() << limiter << " is not installed";
    const CDebianPluginLeaksIgnored theirs;
    // A single sample marks the time: the distance its peak moves is the delay. It sits at frame
    // 1000, and the 19000 frames after it leave room for the shift.
    std::vector<float> impulse(20000, 0.0f);
    impulse[1000] = 0.5f;
    const std::string in = Path("impulse.wav"), late = Path("late.wav"), aligned = Path("aligned.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, impulse);
    // One band: the limiter's delay is the module's whole latency, and the impulse stays an impulse.
    const std::vector<std::string> slot = {"--set", "Bands:=1", "--slot", "B1:1=limiter-mono"};
    std::vector<std::string> args = {"process", kMono, in, late};
    args.insert(args.end(), slot.begin(), slot.end());
    ToolRun r = Tool(args);
    ASSERT_EQ(0, r.code) << r.err;
    SF_INFO info;
    // The expected number is taken from the audio and not written into the test, so the tool's
    // report is held against what its output really does. At 44100 Hz the 5 ms named below are
    // about 220 frames, which puts the peak near frame 1220.
    const size_t measured = PeakFrame(ReadWav(late, info)) - 1000;
    ASSERT_GT(measured, 0u) << "the limiter delays its band";
    const std::string reported = "the module's latency is " + std::to_string(measured) + " frames";
    EXPECT_HAS(r.err, reported + " (5 ms): the output starts that late (--align removes it)");
    EXPECT_HAS(r.out, ", latency " + std::to_string(measured) + " frames kept");

    args = {"process", kMono, in, aligned, "--align"};
    args.insert(args.end(), slot.begin(), slot.end());
    r = Tool(args);
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, reported + " (5 ms): removed from the start of the output");
    const auto a = ReadWav(aligned, info);
    // Removing the latency may only shift the signal: the impulse is back at its input frame, with
    // its level unchanged.
    EXPECT_EQ(1000u, PeakFrame(a));
    EXPECT_FLOAT_EQ(0.5f, a[1000]);

    r = Tool({"info", kMono, "--slot", "B1:1=limiter-mono"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "), latency " + std::to_string(measured) + " frames at 44100 Hz");
}

// The level of a file in dB relative to a sine of amplitude 0.5, over its middle.
double LevelDb(const std::vector<float>& s)
{
    // Takes the mean square over the middle half, which leaves out what happens at the start and
    // the end. A sine of amplitude 0.5 has a mean square of 0.125 and gives 0 dB; amplitude 0.05
    // gives 0.00125 and so -20 dB. The 1e-30 makes silence -300 dB instead of minus infinity. With
    // no samples the division yields NaN, which passes neither EXPECT_NEAR nor EXPECT_LT.
    double e = 0.0;
    const size_t a = s.size() / 4, b = 3 * s.size() / 4;
    for (size_t i = a; i < b; ++i)
        e += static_cast<double>(s[i]) * s[i];
    return 10.0 * std::log10(e / static_cast<double>(b - a) / 0.125 + 1e-30);
}

TEST_F(HostToolTest, CrossedCrossoversAreWarnedOfWithWhatTheModuleDoes)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(4410, 1, 0.5f));
    const std::string two = "Freq 2-3 (1000 Hz) is below Freq 1-2 (5000 Hz): band 2 stays (nearly) empty and band 3 "
                            "takes what lies above 5000 Hz";
    const std::string three = "Freq 3-4 (2000 Hz) is below Freq 1-2 (5000 Hz): band 3 stays (nearly) empty and band 4 "
                              "takes what lies above 5000 Hz";
    // With two bands only Freq 1-2 is in use, so the crossed settings bring no warning. With four
    // bands Freq 3-4, which the test leaves alone at 2000 Hz, also lies below 5000 Hz and adds the
    // second one.
    const struct
    {
        std::string bands, low, high;
        std::vector<std::string> warnings;
    } cases[] = {
        {"3", "5kHz", "1kHz", {two}},
        {"4", "5kHz", "1kHz", {two, three}},
        {"2", "5kHz", "1kHz", {}},
        {"3", "200Hz", "5kHz", {}},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool({"process", kMono, in, out, "-q", "--set", "Bands:=" + c.bands, "--set",
                                "Freq 1-2=" + c.low, "--set", "Freq 2-3=" + c.high});
        ASSERT_EQ(0, r.code) << r.err;
        for (const auto& w : c.warnings)
            EXPECT_HAS(r.err, "warning: " + w);
        // Checks both directions: the phrase must be there when warnings are expected and absent
        // when none are.
        EXPECT_EQ(c.warnings.empty(), r.err.find("is below Freq") == std::string::npos) << c.bands << r.err;
    }
    // What the warning says: muting band 2 leaves a 2.5 kHz tone as it is, muting band 3 takes 8 kHz away.
    const auto level = [&](double hz, const char* mute) {
        // One second of tone at the amplitude LevelDb takes as its reference, so 0 dB means that
        // the module passed it on unchanged.
        std::vector<float> tone(44100);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0));
        WriteWav(in, 1, SF_FORMAT_FLOAT, tone);
        EXPECT_EQ(0, Tool({"process", kMono, in, out, "-q", "--set", "Bands:=3", "--set", "Freq 1-2=5kHz", "--set",
                           "Freq 2-3=1kHz", "--set", std::string(mute) + " Mute=On"})
                         .code);
        SF_INFO info;
        return LevelDb(ReadWav(out, info));
    };
    EXPECT_NEAR(0.0, level(2500.0, "B2"), 0.1);
    EXPECT_LT(level(8000.0, "B3"), -30.0);
}

} // namespace
