// Plug-ins that misbehave in a band slot of both modules, through --slot and through a saved state: the
// tool and the module survive them, refuse what cannot be run with its reason and lose no saved slot.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HostToolFixture.h"
#include "SlotState.h"

namespace {

using namespace ZMHostToolTest;

// Runs the tool on the mono and the stereo module with test plug-ins that break the rules, and
// judges it by exit code, messages, audio and saved state. Install copies a plug-in into a private
// folder under a file name of the test's choice, so that a state saved with one plug-in can meet
// another behind the same name. Input makes the sine the runs read, and SlotRecord takes a slot's
// record out of a saved state so that two saves can be compared.
const fs::path kTestPlugins = ZM_TEST_VST_DIR;

class HostToolHostilePluginsTest : public HostToolTest
{
protected:
    void SetUp() override
    {
        HostToolTest::SetUp();
        m_vst = m_dir / "home/.vst";
        fs::create_directories(m_vst);
    }

    // The test plug-in NAME installed in the private plug-in folder as FILE (default: its own name).
    void Install(const std::string& name, const std::string& file = "")
    {
        // Two tests put another plug-in over the first and install again for the next module;
        // without overwrite_existing copy_file would throw on the file already there.
        fs::copy_file(kTestPlugins / (name + ".so"), m_vst / ((file.empty() ? name : file) + ".so"),
                      fs::copy_options::overwrite_existing);
    }

    // The record of slot B1:1 in a state file the tool saved.
    std::string SlotRecord(const std::string& state)
    {
        const std::string text = ReadFile(state);
        ZeltomixHost::CSlotState parsed;
        std::string error;
        // A state that cannot be parsed gives a text with the reason instead of a record. Two
        // states that fail alike give equal texts, so a test that compares records also looks for
        // an attribute in one of them.
        if (!parsed.Parse(std::vector<BYTE>(text.begin(), text.end()), error))
            return "unparsed: " + error;
        // The indices count from zero and the command line from one, so {0, 0} is B1:1.
        return parsed.Record({0, 0});
    }

    std::string Input(int channels, size_t frames, float amplitude = 0.5f)
    {
        // The name depends on the channel count alone: a second call with the same count
        // overwrites the first file.
        const std::string in = Path("in" + std::to_string(channels) + ".wav");
        WriteWav(in, channels, SF_FORMAT_FLOAT, Sine(frames, channels, amplitude));
        return in;
    }

    fs::path m_vst;
};

const struct
{
    const char* module;
    int channels;
} kModules[] = {{ZM_MONO_MODULE, 1}, {ZM_STEREO_MODULE, 2}};

TEST_F(HostToolHostilePluginsTest, TextsPastTheLimitsAreCutAndAPluginWritingPastTheBufferIsNeverRun)
{
    Install("ZMTestLongText");
    Install("ZMTestTextOverrun");
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.module);
        const std::string in = Input(m.channels, 4410), out = Path("out.wav"), state = Path("s.bin");
        ToolRun r = Tool({"process", m.module, in, out, "--slot", "B1:1=ZMTestLongText", "--state-out", state});
        ASSERT_EQ(0, r.code) << r.err;
        EXPECT_HAS(r.err, "slot B1:1 " + std::string(1000, 'T'));

        // out.wav is there from the run before, so the refused run gets a name of its own; the
        // check below then shows that it left no output.
        r = Tool({"process", m.module, in, Path("refused.wav"), "--slot", "B1:1=ZMTestTextOverrun"});
        EXPECT_EQ(1, r.code);
        EXPECT_HAS(r.err, "slot B1:1: cannot load 'ZMTestTextOverrun': the plug-in wrote past the text buffer");
        EXPECT_FALSE(fs::exists(Path("refused.wav")));

        // The same file, now the overrunning plug-in, in a saved state: the band runs without it.
        Install("ZMTestTextOverrun", "ZMTestLongText");
        // A plug-in that fails to load ends the run with 1 when --slot asked for it; behind a
        // saved state the same failure is only reported and the run ends with 0.
        r = Tool({"process", m.module, in, out, "--state-in", state});
        EXPECT_EQ(0, r.code) << r.err;
        EXPECT_HAS(r.err, "the plug-in wrote past the text buffer; the band runs without it");
        // Puts the first plug-in back, as the next module's pass starts by loading it under this
        // name.
        Install("ZMTestLongText");
    }
}

TEST_F(HostToolHostilePluginsTest, ABandSoundsUntilItsLatencyHasPlayedOutAndAlignAgrees)
{
    Install("ZMTestLongDelay");
    Install("ZMTestLongestDelay");
    const struct
    {
        const char* plugin;
        int latency;
    } delays[] = {{"ZMTestLongDelay", 1 << 18}, {"ZMTestLongestDelay", 1 << 20}};
    for (const auto& m : kModules)
        for (const auto& d : delays) {
            SCOPED_TRACE(std::string(m.module) + " " + d.plugin);
            // The input is far shorter than either delay (11025 frames against 262144 and
            // 1048576), so its first sample leaves the slot long after the input has ended.
            const size_t frames = 11025;
            const std::string in = Input(m.channels, frames), plain = Path("plain.wav"), late = Path("late.wav"),
                              aligned = Path("aligned.wav");
            ASSERT_EQ(0, Tool({"process", m.module, in, plain}).code);
            const std::string slot = std::string("B2:1=") + d.plugin;
            ToolRun r = Tool({"process", m.module, in, late, "--slot", slot});
            ASSERT_EQ(0, r.code) << r.err;
            EXPECT_HAS(r.err, "the module's latency is " + std::to_string(d.latency) + " frames");
            r = Tool({"process", m.module, in, aligned, "--slot", slot, "--align"});
            ASSERT_EQ(0, r.code) << r.err;
            SF_INFO info;
            const auto p = ReadWav(plain, info), l = ReadWav(late, info), a = ReadWav(aligned, info);
            const size_t n = frames * static_cast<size_t>(m.channels);
            // Samples are interleaved, so a delay in frames counts once per channel: 262144 frames
            // are 524288 samples in stereo.
            const size_t shift = static_cast<size_t>(d.latency) * static_cast<size_t>(m.channels);
            ASSERT_GE(a.size(), n);
            ASSERT_GE(l.size(), shift + n);
            // The test delay passes its band at unit gain: the whole input comes out, that late.
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(p[i], a[i]) << i;
                ASSERT_EQ(p[i], l[i + shift]) << i;
            }
        }
}

TEST_F(HostToolHostilePluginsTest, ALatencyPastTheBoundIsHeldAtItReportedAndTheOtherBandsAlignToIt)
{
    Install("ZMTestHugeLatency");
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.module);
        const size_t frames = 4410;
        const std::string in = Input(m.channels, frames), plain = Path("plain.wav"), aligned = Path("aligned.wav");
        ASSERT_EQ(0, Tool({"process", m.module, in, plain}).code);
        // The sine lies in the first band; the plug-in, which delays nothing, sits in the last of the four.
        const ToolRun r = Tool({"process", m.module, in, aligned, "--slot", "B4:1=ZMTestHugeLatency", "--align"});
        ASSERT_EQ(0, r.code) << r.err;
        // 2147483647 is the largest 32-bit int; the bound of 1048576 frames is 1 << 20, the delay
        // of ZMTestLongestDelay, which is still taken in full.
        EXPECT_HAS(r.err, "slot B4:1 ZM Test Huge Latency (announces a latency of 2147483647 frames; the module "
                          "holds it at 1048576)");
        EXPECT_HAS(r.err, "the module's latency is 1048576 frames");
        SF_INFO info;
        const auto p = ReadWav(plain, info), a = ReadWav(aligned, info);
        ASSERT_GE(a.size(), frames * static_cast<size_t>(m.channels));
        // Past the onset and before the end, whose clicks reach the last band (which comes out early).
        const size_t settled = 1000 * static_cast<size_t>(m.channels);
        // In mono this compares frames 1000 to 3409 of 4410. Near, not equal, as the last band's
        // share of the signal is out of step with the others.
        for (size_t i = settled; i < frames * static_cast<size_t>(m.channels) - settled; ++i)
            ASSERT_NEAR(p[i], a[i], 1e-3) << i;
    }
}

TEST_F(HostToolHostilePluginsTest, ASlotWhosePluginNoLongerTakesItsStateKeepsItsRecordUnchanged)
{
    const struct
    {
        // The plug-in saved is in the file when the state is written, the plug-in now when it is
        // read back. The first case changes the plug-in's ID, the other two swap a chunk and
        // parameter values, one in each direction.
        const char* saved;
        const char* now;
        const char* reason;
    } cases[] = {
        {"ZMTestDelay", "ZMTestGain", "the module now holds another plug-in (ID "},
        {"ZMTestDelay", "ZMTestDelayByParameters",
         "the plug-in keeps its state in parameter values, the slot's state holds a chunk"},
        {"ZMTestDelayByParameters", "ZMTestDelay",
         "the plug-in keeps its state in a chunk, the slot's state holds parameter values"},
    };
    for (const auto& m : kModules)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(m.module) + " " + c.now);
            // Both plug-ins go by the name Slot, so the state finds a file where it expects one
            // and only its content has changed.
            Install(c.saved, "Slot");
            const std::string in = Input(m.channels, 4410), out = Path("out.wav"), first = Path("first.bin"),
                              again = Path("again.bin");
            ToolRun r = Tool({"process", m.module, in, out, "--slot", "B1:1=Slot", "--state-out", first});
            ASSERT_EQ(0, r.code) << r.err;
            Install(c.now, "Slot");
            r = Tool({"process", m.module, in, out, "--state-in", first, "--state-out", again});
            ASSERT_EQ(0, r.code) << r.err;
            EXPECT_HAS(r.err, "warning: slot B1:1 '");
            EXPECT_HAS(r.err, c.reason);
            const std::string record = SlotRecord(first);
            // Without this a slot saved with no state would pass the comparison below.
            EXPECT_NE(record.find("savedState=\"1\""), std::string::npos) << record;
            EXPECT_EQ(record, SlotRecord(again));
        }
}

TEST_F(HostToolHostilePluginsTest, APluginWithMoreParametersThanTheHostTakesIsRefusedAndOneWithAsManyKeepsThem)
{
    Install("ZMTestMostParams");
    Install("ZMTestTooManyParams");
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.module);
        const std::string in = Input(m.channels, 4410), out = Path("out.wav"), first = Path("first.bin"),
                          again = Path("again.bin");
        ToolRun r = Tool({"process", m.module, in, out, "--slot", "B1:1=ZMTestTooManyParams"});
        EXPECT_EQ(1, r.code);
        EXPECT_HAS(r.err, "slot B1:1: cannot load 'ZMTestTooManyParams': the plug-in announces 16385 parameters, "
                          "more than the 16384 the host takes");

        // Parameters count from zero, so 16383 is the last of 16384 and the first to be lost if
        // the limit were one too low.
        r = Tool({"process", m.module, in, out, "--slot", "B1:1=ZMTestMostParams", "--slot-set", "B1:1:16383=0.25",
                  "--state-out", first});
        ASSERT_EQ(0, r.code) << r.err;
        r = Tool({"process", m.module, in, out, "--state-in", first, "--state-out", again});
        ASSERT_EQ(0, r.code) << r.err;
        const std::string record = SlotRecord(again);
        EXPECT_NE(record.find(" p16383=\"0.25\""), std::string::npos);
        EXPECT_EQ(SlotRecord(first), record);
    }
}

} // namespace
