// The host tool as a user meets it: run as a process with HOME, the XDG folders, TMPDIR and the registry
// file inside a private folder, then its exit code, its two output streams and the files it leaves.
#include <gtest/gtest.h>
#include <pty.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AudioFiles.h"
#include "HostToolFixture.h"
#include "Support/TestPaths.h"

namespace {

using namespace ZMHostToolTest;

// Help counts as a successful result, so these runs must exit 0, keep stderr empty and print on
// stdout. The fragments are spot checks, so the wording around them can change without breaking
// the test.
TEST_F(HostToolTest, HelpGoesToStdoutAndExitsZero)
{
    const struct
    {
        // The help option wins over the rest of the command line. "process m.so in.wav -h" lacks
        // its third operand and names files this test never creates, yet it must print the help
        // instead of a usage error.
        std::vector<std::string> args;
        std::vector<std::string> fragments;
    } cases[] = {
        {{"--help"},
         {"Usage: zeltomix-host COMMAND", "process MODULE IN OUT", "ZM_REGISTRY_FILE", m_registry.string()}},
        {{"-h"}, {"Commands:", "exit code is 0 on"}},
        {{"help", "process"},
         {"normalised value 0..1", "quote labels with blanks", "LABEL:START:END:FROM:TO:SHAPE", "SHAPE is jump",
          "invsquare or sine", "uint8, int16, int24, int32, float, double", "--full-tail", "-120 dBFS", "Examples:"}},
        {{"process", "--help"}, {"--set LABEL=VALUE", "\"B1 Gain=+6dB\""}},
        {{"process", "m.so", "in.wav", "-h"}, {"--state-out FILE"}},
        {{"info", "-h"}, {"real units", "normalised"}},
        {{"unregister", "--help"}, {"DllUnregisterServer", ".config/ZeltoMix/registry.txt"}},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(0, r.code) << c.args[0];
        EXPECT_EQ("", r.err) << c.args[0];
        for (const auto& p : c.fragments)
            EXPECT_HAS(r.out, p);
    }
}

// Exit code 2 is kept for a command line the tool cannot accept: an unknown command or option, a
// wrong operand count, or an option value out of range. Errors found later, in modules, files or
// parameter values, exit 1 in the tests below.
TEST_F(HostToolTest, UsageErrorsExitTwoWithAPointerToTheHelp)
{
    // The input is a readable WAV, so a case that names it can fail only through its command line.
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(100, 1, 0.5f));
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "missing command"},
        {{"frobnicate"}, "no command 'frobnicate'"},
        {{"help", "frobnicate"}, "no command 'frobnicate'"},
        {{"process", kGain, in}, "process takes MODULE IN OUT (missing)"},
        {{"info", kGain, "extra"}, "info takes MODULE (too many)"},
        {{"process", kGain, in, out, "--bogus"}, "unknown option '--bogus' for process"},
        {{"info", kGain, "--block", "5"}, "unknown option '--block' for info"},
        {{"process", kGain, in, out, "--block", "0"}, "--block takes a frame count from 1 to 1048576, not '0'"},
        {{"process", kGain, in, out, "--format=mp3"}, "--format takes uint8, int16, int24, int32, float, double"},
        {{"process", kGain, in, out, "--set"}, "option '--set' needs a value"},
        {{"demo", out, "--rate", "fast"}, "--rate takes a whole number"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool(c.args);
        // The message labels a failing case because the first case has no arguments, and args[0]
        // would read past the end of an empty vector.
        EXPECT_EQ(2, r.code) << c.message;
        EXPECT_EQ("", r.out) << c.message;
        EXPECT_HAS(r.err, c.message);
        EXPECT_HAS(r.err, "Try 'zeltomix-host");
    }
    // Several cases name a valid output path, so its absence after the loop shows that they
    // stopped before creating it.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(HostToolTest, ModuleErrorsExitOneWithTheReason)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(100, 1, 0.5f));
    const struct
    {
        std::vector<std::string> args;
        // A std::string here, where the usage test has a plain pointer, because some messages are
        // joined at run time from paths in the private folder.
        std::string message;
    } cases[] = {
        {{"process", Path("nomodule.so"), in, out}, "cannot load module"},
        {{"info", ZM_PLAIN_LIBRARY}, "no DllGetClassObject"},
        {{"register", ZM_PLAIN_LIBRARY}, "no DllGetClassObject"},
        {{"process", kGain, Path("missing.wav"), out}, "cannot read '" + Path("missing.wav") + "': No such file"},
        {{"process", kGain, m_dir.string(), out}, "it is a folder"},
        {{"process", kGain, in, out, "--clsid", "{nonsense}"}, "invalid class id '{nonsense}'"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool(c.args);
        // These command lines are well formed, so the failure is 1 and not the 2 of a usage error.
        // The message must give the reason, such as a missing entry point or an input that is a
        // folder.
        EXPECT_EQ(1, r.code) << c.message;
        EXPECT_HAS(r.err, c.message);
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(HostToolTest, InfoShowsRealRangesUnitsAndDefaultsWithoutRegisteringTheModule)
{
    // The module is not registered beforehand, so the tool announces a registration for this run.
    // That notice belongs on stderr, which leaves the table on stdout clean for scripts that split
    // it at tabs.
    const ToolRun r = Tool({"info", kMono});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "is not registered; it is registered for this run only");
    EXPECT_HAS(r.out, "index\tlabel\ttype\tnormalised\tdefault\tmin\tmax\tunit\tshapes\n");
    EXPECT_HAS(r.out, "\n0\tBypass\tbool\t0\tOff\tOff\tOn\t-\tjump\n");
    EXPECT_HAS(r.out, "\n1\tBands\tint\t0.5\t4\t1\t7\t-\tjump,linear,square,invsquare\n");
    // The normalised column is the default's place in the range. For this gain, 0.5 gives -60 +
    // 0.5 * 120 = 0 dB.
    EXPECT_HAS(r.out, "\n5\tB1 Gain\treal\t0.5\t+0.0\t-60.0\t+60.0\tdB\tjump,linear,square,invsquare\n");
    // Frequencies map logarithmically: ln(80/20) / ln(22000/20) = 1.38629 / 7.00307 = 0.197955. A
    // linear mapping would put 80 Hz near 0.003.
    EXPECT_HAS(r.out, "\n7\tFreq 1-2\treal\t0.197955\t80\t20\t22000\tHz\t");
    // The slope is an integer parameter shown in dB/oct. Its default lies at (24 - 6) / (96 - 6) =
    // 0.2.
    EXPECT_HAS(r.out, "\n8\tSlope 1-2\tint\t0.2\t24 dB/oct\t6 dB/oct\t96 dB/oct\t-\t");
    // A meter's default is its floor.
    EXPECT_HAS(r.out, "OUT:B1 Peak\treal\t0\t-60.0\t-60.0\t+0.0\tdB");
    EXPECT_HAS(r.out, "# takes 2 channels with channel 2 as side chain (\"Mono SC\") or 1 channel (\"Mono\")");
    // The user's registry is not written and the private copy is gone.
    EXPECT_FALSE(fs::exists(m_registry)) << ReadFile(m_registry);
    EXPECT_TRUE(Leftovers(m_dir / "tmp").empty());

    // A foreign module without descriptions shows its normalised range.
    const ToolRun g = Tool({"info", kGain});
    ASSERT_EQ(0, g.code) << g.err;
    EXPECT_HAS(g.out, "\n0\tGain\tfloat\t0.5\t0.5\t0\t1\t-\tjump,linear\n");
    EXPECT_HAS(g.out, "\n1\tMute\tbool\t0\t0\t0\t1\t-\tjump\n");
}

TEST_F(HostToolTest, SetTakesRealValuesThroughTheModulesOwnMapping)
{
    // The module's own saved state is the witness here. It shows which values reached the filter
    // without judging them from the sound.
    const std::string in = Path("in.wav"), out = Path("out.wav"), state = Path("state.bin");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(2000, 1, 0.5f));
    const ToolRun r = Tool({"process",
                            kMono,
                            in,
                            out,
                            "--quiet",
                            "--state-out",
                            state,
                            "--set",
                            "B1 Gain=+6dB",
                            "--set",
                            "Freq 1-2=1.2kHz",
                            "--set",
                            "B1 Mute=on",
                            "--set",
                            "Bands:=3",
                            "--set",
                            "Slope 1-2=48 dB/oct",
                            "--set",
                            "B2 Gain=0.75",
                            "--set=14=250 Hz"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.out) << "--quiet prints no summary";
    const auto values = InputParams(ReadFile(state));
    // Keys are "p" and the parameter index. Values with a unit arrive as real numbers, so 1.2kHz
    // is stored as 1200. The plain 0.75 is normalised and becomes -60 + 0.75 * 120 = 30 dB. The
    // slope is stored in steps of 6 dB/oct, so 48 gives 8. ":=" marks a real value for a parameter
    // without a unit, and "--set=14=250 Hz" shows both the joined option form and an index used as
    // the label.
    const std::map<std::string, std::string> expected = {{"p1", "3"}, {"p3", "1"},   {"p5", "6"},   {"p7", "1200"},
                                                         {"p8", "8"}, {"p12", "30"}, {"p14", "250"}};
    // A missing key compares as "?", so the test reports which parameter is absent instead of
    // ending in an exception from at().
    for (const auto& [key, value] : expected)
        EXPECT_EQ(value, values.count(key) ? values.at(key) : "?") << key;
    EXPECT_FALSE(fs::exists(m_registry));
}

TEST_F(HostToolTest, SetAndEnvelopeRefuseValuesTheParameterCannotTake)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(500, 1, 0.5f));
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the first run.
    std::ofstream(out) << "keep";
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--set", "B1 Gain=+70dB"}, "'B1 Gain' takes -60.0 to +60.0 dB, not 70"},
        {{"--set", "B1 Gain=5Hz"}, "'B1 Gain' does not take '5Hz' (its unit is dB)"},
        {{"--set", "B1 Gain=1.5"},
         "a plain number is a normalised value in 0..1, not '1.5'; give a real value with "
         "its unit, as 'B1 Gain=1.5dB'"},
        {{"--set", "Bands=3"}, "give a real value as 'Bands:=3'"},
        {{"--set", "Bands:=2.5"}, "'Bands' takes whole numbers (integer), not 2.5"},
        {{"--set", "B1 Mute=maybe"}, "'B1 Mute' does not take 'maybe' (it has no unit)"},
        {{"--set", "Nope=1"}, "no parameter 'Nope'"},
        {{"--set", "B1 Gain"}, "--set expects LABEL=VALUE"},
        {{"--envelope", "B1 Gain:0:1:-6dB:+6dB:sine"}, "'B1 Gain' takes the shapes jump,linear,square,invsquare"},
        {{"--envelope", "B1 Gain:2:1:0:1:linear"}, "0 <= START <= END"},
        {{"--envelope", "B1 Gain:0:1:-80dB:0dB:linear"}, "'B1 Gain' takes -60.0 to +60.0 dB, not -80"},
        {{"--envelope", "B1 Gain:0:1:0:1"}, "--envelope expects LABEL:START:END:FROM:TO:SHAPE"},
    };
    for (const auto& c : cases) {
        // Each case is appended to a complete process command, so the refusal can come only from
        // the value or envelope under test.
        std::vector<std::string> args = {"process", kMono, in, out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = Tool(args);
        // Even a --set without "=" exits 1 and not 2: the text after --set and --envelope is
        // judged as a parameter value, not as command line usage.
        EXPECT_EQ(1, r.code) << c.message;
        EXPECT_HAS(r.err, c.message);
    }
    EXPECT_EQ("keep", ReadFile(out)) << "a failed run leaves an existing output as it was";
    // The output is written under a temporary name beside its target, so a refused run must leave
    // neither that file nor a changed target.
    EXPECT_TRUE(Leftovers(m_dir).empty());

    // A real-unit envelope runs.
    const ToolRun ok = Tool({"process", kMono, in, out, "-q", "--envelope", "B1 Gain:0:0.01:-24dB:+6dB:linear"});
    EXPECT_EQ(0, ok.code) << ok.err;
}

// Two runs on the same input, one trimmed and one with the full drain, are compared sample by
// sample. Trimming may change only the length of the output, not its content.
TEST_F(HostToolTest, TheDrainedTailEndsAtTheLastAudibleSampleUnlessFullTailIsAsked)
{
    const std::string in = Path("in.wav"), trimmed = Path("trimmed.wav"), full = Path("full.wav");
    const size_t frames = 4410;
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(frames, 1, 0.5f));
    ToolRun r = Tool({"process", kMono, in, trimmed});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "wrote " + trimmed + ": ");
    r = Tool({"process", kMono, in, full, "--full-tail"});
    ASSERT_EQ(0, r.code) << r.err;
    SF_INFO a, b;
    const auto t = ReadWav(trimmed, a);
    const auto f = ReadWav(full, b);
    ASSERT_GT(t.size(), frames) << "the crossovers ring past the input's end";
    ASSERT_GT(f.size(), t.size()) << "the drain holds the meters' hold time";
    // The last sample kept must itself lie above the threshold, otherwise the cut came too late.
    // back() is valid because the size was checked above to exceed the input's frames.
    EXPECT_GT(std::fabs(t.back()), ZeltomixHost::COutputWriter::kTailThreshold);
    // The trimmed file must be an exact prefix of the full one. Plain equality works because both
    // are float files from identical processing.
    for (size_t i = 0; i < t.size(); ++i)
        ASSERT_EQ(f[i], t[i]) << i;
    // What trimming dropped must be inaudible throughout. One louder sample here would mean that
    // the cut came too early.
    for (size_t i = t.size(); i < f.size(); ++i)
        ASSERT_LE(std::fabs(f[i]), ZeltomixHost::COutputWriter::kTailThreshold) << i;
}

TEST_F(HostToolTest, OutputKeepsTheInputsSampleFormatUnlessFormatIsGiven)
{
    const std::string out = Path("out.wav");
    const struct
    {
        int inSubtype;
        // Null means that --format is not passed, and the output must then take over the input's
        // subtype.
        const char* format;
        int outSubtype;
    } cases[] = {
        {SF_FORMAT_PCM_16, nullptr, SF_FORMAT_PCM_16}, {SF_FORMAT_FLOAT, nullptr, SF_FORMAT_FLOAT},
        {SF_FORMAT_PCM_24, nullptr, SF_FORMAT_PCM_24}, {SF_FORMAT_PCM_U8, nullptr, SF_FORMAT_PCM_U8},
        {SF_FORMAT_PCM_16, "int24", SF_FORMAT_PCM_24}, {SF_FORMAT_PCM_16, "float", SF_FORMAT_FLOAT},
        {SF_FORMAT_FLOAT, "int32", SF_FORMAT_PCM_32},
    };
    const auto input = Sine(3000, 2, 0.5f);
    for (const auto& c : cases) {
        const std::string in = Path("in.wav");
        WriteWav(in, 2, c.inSubtype, input);
        std::vector<std::string> args = {"process", kGain, in, out, "--set", "Gain=0.25"};
        if (c.format)
            args.insert(args.end(), {"--format", c.format});
        const ToolRun r = Tool(args);
        ASSERT_EQ(0, r.code) << r.err;
        SF_INFO info;
        const auto result = ReadWav(out, info);
        // The mask drops the container bits, so only the sample format is compared.
        EXPECT_EQ(c.outSubtype, info.format & SF_FORMAT_SUBMASK) << c.inSubtype << " " << (c.format ? c.format : "");
        ASSERT_EQ(input.size(), result.size());
        // The test filter maps 0.25 to a gain of 0.5; 8-bit output is coarse and dithered (within 1.5 steps).
        const float tolerance = c.inSubtype == SF_FORMAT_PCM_U8 ? 1.5f / 128.0f : 2e-4f;
        // The stride is odd, so in the interleaved stereo data it lands on left and right samples
        // in turn. An even stride would check the left channel only.
        for (size_t i = 0; i < input.size(); i += 37)
            ASSERT_NEAR(0.5f * input[i], result[i], tolerance) << i;
    }
}

TEST_F(HostToolTest, ClippingOnIntegerOutputIsCounted)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    // At the test filter's gain of 2, 0.75 clips and 0.25 does not: 3 of every 4 samples clip.
    std::vector<float> samples(4000);
    // The pattern repeats every four samples: 0.25, 0.75, -0.75, 0.75. Doubled, it gives 0.5, 1.5,
    // -1.5, 1.5, so both the positive and the negative limit are exceeded, and 4000 samples hold
    // 3000 clipped ones.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 4 == 0 ? 0.25f : (i % 2 ? 0.75f : -0.75f);
    WriteWav(in, 1, SF_FORMAT_FLOAT, samples);
    ToolRun r = Tool({"process", kGain, in, out, "--set", "Gain=1", "--format", "int16"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "warning: 3000 samples clipped in the int16 output");
    SF_INFO info;
    const auto result = ReadWav(out, info);
    ASSERT_EQ(samples.size(), result.size());
    // Indices 1, 2 and 4 stand for the three outcomes: held at the upper limit, held at the lower
    // limit, and passed through as 2 * 0.25 = 0.5. A wrapped integer would show the wrong sign in
    // the first two.
    EXPECT_NEAR(1.0f, result[1], 1e-4f);
    EXPECT_NEAR(-1.0f, result[2], 1e-4f);
    EXPECT_NEAR(0.5f, result[4], 1e-4f);

    // Without --format the output takes the input's float format, which can hold 2 * 0.75 = 1.5,
    // so there is nothing to clip or to warn about.
    r = Tool({"process", kGain, in, out, "--set", "Gain=1"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("clipped")) << "float output keeps the peaks";
    EXPECT_NEAR(1.5f, ReadWav(out, info)[1], 1e-6f);
}

TEST_F(HostToolTest, PathsAreCheckedBeforeStreamingAndFailuresLeaveNoFiles)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f));
    // The folder serves as a wrong output path and as a wrong state path. It must still be empty
    // after each case, which shows that no temporary file was left in it.
    fs::create_directories(m_dir / "folder");
    std::ofstream(Path("junk.state")) << "not a state";
    // A reader's pipe, as a device would be: refused, never replaced by a file.
    ASSERT_EQ(0, ::mkfifo(Path("pipe").c_str(), 0600));
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{in, Path("missing/out.wav")}, "cannot write '" + Path("missing/out.wav") + "': No such file or directory"},
        {{in, Path("folder")}, "cannot write '" + Path("folder") + "': it is a folder"},
        {{in, out, "--state-out", Path("missing/s.bin")}, "cannot write '" + Path("missing/s.bin") + "'"},
        {{in, out, "--state-out", out}, "--state-out and the output are the same file"},
        {{in, Path("pipe")}, "cannot write '" + Path("pipe") + "': not a file"},
        {{in, out, "--state-out", Path("pipe")}, "cannot write '" + Path("pipe") + "': not a file"},
        {{in, out, "--state-in", Path("folder")}, "cannot read state file '" + Path("folder") + "': it is a folder"},
        {{in, out, "--state-in", Path("none.state")}, "cannot read state file '" + Path("none.state") + "': No such"},
        {{in, out, "--state-in", Path("junk.state")}, "the filter refuses the state in '" + Path("junk.state") + "'"},
    };
    // In several cases the audio output is valid and only the state path is bad. The output must
    // be absent there too, so both targets have to be settled before anything is kept.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", kGain};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = Tool(args);
        EXPECT_EQ(1, r.code) << c.message;
        EXPECT_HAS(r.err, c.message);
        EXPECT_FALSE(fs::exists(out)) << c.message;
        EXPECT_TRUE(Leftovers(m_dir).empty()) << c.message;
        EXPECT_TRUE(fs::is_empty(m_dir / "folder")) << c.message;
        // Moving a finished temporary file onto this path would replace the pipe with a regular
        // file, so its type is checked after each case.
        EXPECT_TRUE(fs::is_fifo(Path("pipe"))) << c.message;
    }
}

TEST_F(HostToolTest, InterruptedRunRemovesItsTemporaryFiles)
{
    // Long enough to be interrupted while streaming, once some output is written.
    const std::string in = Path("in.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(44100 * 60, 1, 0.5f));
    // The shell starts the tool in the background and polls until the hidden temporary output
    // exceeds 64 KiB, at most 2000 times with 10 ms pauses. Then it sends SIGINT and records the
    // exit status. A shell without job control starts background commands with SIGINT ignored, so
    // the tool has to install its own handler for the signal to have any effect.
    const std::string cmd = Quote(kTool) + " process " + Quote(kMono) + " " + Quote(in) + " " + Quote(out) +
                            " --state-out " + Quote(Path("s.bin")) +
                            " >/dev/null 2>&1 & pid=$!; "
                            "n=0; while ! find " +
                            Quote(m_dir.string()) +
                            " -maxdepth 1 -name '.out.wav.*' -size +64k | grep -q . "
                            "&& [ $n -lt 2000 ]; do "
                            "sleep 0.01; n=$((n+1)); done; "
                            "kill -INT $pid; wait $pid; echo $? > " +
                            Quote(Path("code.txt"));
    std::system(cmd.c_str());
    // 130 is 128 plus signal number 2, the usual status for an interrupted command. Any other
    // value means that the run ended before the signal or failed for another reason.
    EXPECT_EQ("130\n", ReadFile(Path("code.txt")));
    fs::remove(Path("code.txt"));
    EXPECT_FALSE(fs::exists(out));
    // The state file was asked for as well, so the interruption must leave neither of the two
    // results behind.
    EXPECT_FALSE(fs::exists(Path("s.bin")));
    EXPECT_TRUE(Leftovers(m_dir).empty());
    EXPECT_TRUE(Leftovers(m_dir / "tmp").empty()) << "the run-only registry goes too";
}

TEST_F(HostToolTest, StereoThroughTheMonoModuleIsRefusedUnlessTheSideChainIsAsked)
{
    const std::string in = Path("stereo.wav"), out = Path("out.wav");
    // Left carries the signal, right a different tone.
    std::vector<float> samples(2 * 2000);
    // Frames are interleaved, left at 2 * i and right at 2 * i + 1.
    for (size_t i = 0; i < 2000; ++i) {
        samples[2 * i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        samples[2 * i + 1] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    }
    WriteWav(in, 2, SF_FORMAT_FLOAT, samples);
    // The mono module does accept two channels, but as signal plus side chain. Running a stereo
    // file that way would silently leave the right channel unprocessed, so the tool must refuse
    // and name both ways out.
    ToolRun r = Tool({"process", kMono, in, out});
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "only channel 1 would be processed and channel 2 would feed the side chain");
    EXPECT_HAS(r.err, "Use the stereo module '");
    EXPECT_HAS(r.err, "ZeltoMixDXStereo.so', or pass --side-chain to run \"Mono SC\"");
    EXPECT_FALSE(fs::exists(out));

    r = Tool({"process", kMono, in, out, "--side-chain", "--full-tail"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "\"Mono SC\": channel 1 of '" + in + "' is processed, channel 2 feeds the \"Side Chain\" input");
    SF_INFO info;
    const auto result = ReadWav(out, info);
    // The output keeps two channels although only the first is processed.
    EXPECT_EQ(2, info.channels);

    // The same path now holds three channels. --side-chain gives a meaning to the second channel
    // only, so the file is still refused.
    WriteWav(in, 3, SF_FORMAT_FLOAT, Sine(300, 3, 0.5f));
    r = Tool({"process", kMono, in, out, "--side-chain"});
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "takes 2 channels with channel 2 as side chain (\"Mono SC\") or 1 channel (\"Mono\"); '" + in +
                          "' has 3");
}

TEST_F(HostToolTest, TruncatedWavIsProcessedWithAWarningThatNamesTheCount)
{
    const std::string in = Path("cut.wav"), out = Path("out.wav");
    WriteWav(in, 1, SF_FORMAT_PCM_16, Sine(1000, 1, 0.5f));
    // Keeps the 44 header bytes and 600 of the 1000 mono frames at 2 bytes each. The header still
    // announces 1000, which is the mismatch under test.
    fs::resize_file(in, 44 + 2 * 600);
    const ToolRun r = Tool({"process", kGain, in, out});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err,
               "warning: '" + in + "' is truncated: its header announces 1000 frames, it holds 600 (400 missing)");
    SF_INFO info;
    // The missing 400 frames are not filled with silence: the output has the length of the data
    // that is really there.
    EXPECT_EQ(600u, ReadWav(out, info).size());
    EXPECT_EQ("channels\t1\nrate\t44100\nframes\t600\nseconds\t0.014\nformat\tint16\nannounced\t1000\n",
              Tool({"probe", in}).out);
}

// Runs the tool with stdout and stderr on a pseudo terminal and returns what it printed there.
std::string RunOnTerminal(const std::vector<std::string>& args)
{
    // The strings must outlive argv, which only points into them. The tool's path comes first, as
    // argv[0] is also what the child executes.
    std::vector<std::string> all = {kTool};
    all.insert(all.end(), args.begin(), args.end());
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // Only the child enters this branch. It either becomes the tool or leaves through _exit, so it
    // never runs the rest of the test program.
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string text;
    char buf[4096];
    // The output is read to its end before waitpid. Waiting first could hang, because a child that
    // fills the terminal's buffer blocks until someone reads it.
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        // A negative result is a normal end here: on Linux, reading the master side fails with EIO
        // once the child has closed the terminal.
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

TEST_F(HostToolTest, ProgressShowsOnATerminalForInputsAboveAFewSeconds)
{
    // The two lengths, 6 and 4 seconds at 44100 frames per second, lie on either side of the limit
    // for showing progress. Moving that limit outside this range breaks the test.
    const std::string longIn = Path("long.wav"), shortIn = Path("short.wav"), out = Path("out.wav");
    WriteWav(longIn, 1, SF_FORMAT_FLOAT, Sine(44100 * 6, 1, 0.5f));
    WriteWav(shortIn, 1, SF_FORMAT_FLOAT, Sine(44100 * 4, 1, 0.5f));
    const std::string shown = RunOnTerminal({"process", kGain, longIn, out});
    EXPECT_HAS(shown, "processing long.wav: 100%");
    EXPECT_EQ(std::string::npos, RunOnTerminal({"process", kGain, shortIn, out}).find("processing"));
    EXPECT_EQ(std::string::npos, RunOnTerminal({"process", kGain, longIn, out, "--quiet"}).find("processing"));
    // The same long input without a terminal must print no progress, so that redirected stderr
    // holds only real messages.
    const ToolRun notTerminal = Tool({"process", kGain, longIn, out});
    ASSERT_EQ(0, notTerminal.code) << notTerminal.err;
    EXPECT_EQ(std::string::npos, notTerminal.err.find("processing")) << notTerminal.err;
}

// The first part follows one module through register, list, info, unregister and list. The order
// matters, since each step reads the registry that the previous one left.
TEST_F(HostToolTest, RegistrationIsReportedOnlyWhenItReachedTheRegistry)
{
    ToolRun r = Tool({"register", kGain});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ("registered " + kGain + "\n", r.out);
    r = Tool({"list"});
    // The list shows the canonical path with links resolved, while the message above repeats the
    // path as it was given.
    EXPECT_EQ(std::string(kGainClsid) + "\tZeltoMix Test Gain\t" + fs::canonical(kGain).string() + "\n", r.out);
    r = Tool({"info", kGain});
    EXPECT_EQ(0, r.code);
    EXPECT_EQ("", r.err) << "a registered module needs no run-only registration";
    r = Tool({"unregister", kGain});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ("unregistered " + kGain + "\n", r.out);
    EXPECT_EQ("", Tool({"list"}).out);

    // A registry that cannot be written: its folder's place is taken by a file.
    std::ofstream(Path("blocker")) << "x";
    ::setenv("ZM_REGISTRY_FILE", Path("blocker/registry.txt").c_str(), 1);
    // Both commands must report the failed write and print no success line, even unregister, which
    // has no entry to remove here.
    for (const char* cmd : {"register", "unregister"}) {
        r = Tool({cmd, kGain});
        EXPECT_EQ(1, r.code) << cmd;
        EXPECT_EQ("", r.out) << cmd;
        EXPECT_HAS(r.err, "cannot write the registry '" + Path("blocker/registry.txt") + "'");
    }
}

TEST(WavHeaderFramesTest, ReadsTheAnnouncedFramesAndRefusesDamagedHeaders)
{
    // Builds a small header in memory, so sizes that no real file would carry can be tested
    // without writing one.
    auto header = [](uint32_t dataSize, uint16_t blockAlign, bool oddChunk) {
        std::vector<unsigned char> h;
        h.reserve(64);
        auto put32 = [&](uint32_t v) {
            // Lowest byte first, as RIFF stores numbers: 4000 is 0x0FA0 and becomes A0 0F 00 00.
            for (int i = 0; i < 4; ++i)
                h.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i)
                h.push_back(static_cast<unsigned char>(t[i]));
        };
        tag("RIFF");
        // The overall RIFF size stays 0 in the cases that must succeed too, so the reader may not
        // depend on it.
        put32(0);
        tag("WAVE");
        if (oddChunk) {
            tag("LIST");
            // The length says 3 but 4 bytes follow, because RIFF pads odd chunks to an even
            // offset. A reader that skips only 3 would look for the next tag one byte early and
            // miss "fmt ".
            put32(3);
            h.insert(h.end(), {'a', 'b', 'c', 0});
        }
        tag("fmt ");
        put32(16);
        const unsigned char fmt[16] = {1,
                                       0,
                                       2,
                                       0,
                                       0x44,
                                       0xAC,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       static_cast<unsigned char>(blockAlign),
                                       static_cast<unsigned char>(blockAlign >> 8),
                                       16,
                                       0};
        h.insert(h.end(), fmt, fmt + 16);
        tag("data");
        put32(dataSize);
        return h;
    };
    const auto whole = header(4000, 4, false);
    const struct
    {
        std::vector<unsigned char> bytes;
        // Signed and 64 bits wide, so -1 can mark a refused header beside any 32-bit count. A
        // valid count is the data size divided by the block size, rounded down: 4002 / 4 gives
        // 1000. A block size of 0 must be refused before that division.
        int64_t frames;
    } cases[] = {
        {header(4000, 4, false), 1000},
        {header(4002, 4, true), 1000}, // a padded odd chunk before fmt, a partial frame at the end
        {header(0xFFFFFFFFu, 4, false), -1},
        {header(4000, 0, false), -1},
        {std::vector<unsigned char>(whole.begin(), whole.begin() + 30), -1}, // cut inside fmt
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0x7F}, -1},
        {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, -1},
        {{}, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].frames, ZeltomixHost::WavHeaderFrames(cases[i].bytes.data(), cases[i].bytes.size())) << i;
    // A chunk whose length runs past the bytes stops the walk.
    auto huge = header(4000, 4, false);
    // Offset 16 follows the 12 bytes of the RIFF header and the 4-byte "fmt " tag, so this
    // overwrites the chunk's length. In 32-bit arithmetic 20 + 0xFFFFFFFF would wrap to 19 and
    // land back inside the buffer.
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0xFF;
    EXPECT_EQ(-1, ZeltomixHost::WavHeaderFrames(huge.data(), huge.size()));
}

} // namespace
