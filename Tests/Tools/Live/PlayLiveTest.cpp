// play --editor as a user runs it, on an X server and a JACK server of its own: the editor opens on the
// display while the file plays, a drag on a fader changes the filter that plays, Ctrl-C ends the run with
// that state, and without a display the run says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "LiveToolTest.h"
#include "Support/JackServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;
// B1 Gain's fader thumb in the mono editor's default skin, in its client area.
constexpr POINT kPlayB1GainThumb{47, 511};

class PlayLiveTest : public ZMLiveToolTest::LiveToolTest
{
protected:
    void SetUp() override
    {
        LiveToolTest::SetUp();
        fs::create_directories(folder / "home");
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = kRate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        std::vector<float> s(kRate);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        SNDFILE* f = sf_open((folder / "in.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, f);
        sf_writef_float(f, s.data(), kRate);
        sf_close(f);
    }

    // play --editor of the file on JACK, looping, its state to song.state.
    void Start(const std::string& display = {})
    {
        Launch({"play", ZM_MONO_MODULE, (folder / "in.wav").string(), "--jack", "--loop", "--editor", "--state-out",
                (folder / "song.state").string()},
               {{"HOME", (folder / "home").string()},
                {"ZM_REGISTRY_FILE", (folder / "registry.txt").string()},
                {"JACK_DEFAULT_SERVER", kServer}},
               display);
    }

    static constexpr const char* kServer = "zm-host-tool-test";
};

TEST_F(PlayLiveTest, TheEditorMovesTheFilterThatPlaysAndCtrlCSavesIt)
{
    ZMTest::CJackServer jack(kServer, kRate, 1024);
    ASSERT_TRUE(jack.Ready());
    Start();
    POINT o{};
    std::string title;
    ASSERT_TRUE(WaitForWindow(o, nullptr, &title)) << Read("err.txt");
    // Titled with the filter's name from its first picture.
    EXPECT_EQ(title, "Quillfen's Zelto Mixer 2 (Mono)");
    // The window shows before the tool plays and serves it, and a drag sent in between was seen to change
    // nothing on a loaded machine: the port is connected once it plays, the window served right after.
    ASSERT_TRUE(jack.WaitForClient(kServer, "zeltomix-host", 15.0, true)) << Read("err.txt");
    ::usleep(300000);
    auto at = [&](int x, int y) { return "mousemove " + std::to_string(o.x + x) + " " + std::to_string(o.y + y); };
    ZMTest::XClient("env DISPLAY=" + server.Name() + " xdotool " + at(kPlayB1GainThumb.x, kPlayB1GainThumb.y) +
                    " mousedown 1 sleep 0.1 " + at(kPlayB1GainThumb.x, kPlayB1GainThumb.y - 20) + " sleep 0.1 " +
                    at(kPlayB1GainThumb.x, kPlayB1GainThumb.y - 40) + " sleep 0.1 mouseup 1 sleep 0.3");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    // The drag raised B1 Gain on the filter that played.
    EXPECT_GT(B1Gain(Read("song.state")), 10.0);
    EXPECT_NE(std::string::npos, Read("out.txt").find(" xruns, device latency ")) << Read("out.txt");
}

// A hung X server reads none of the puts of the moving meters; Ctrl-C still ends the stream with the state
// saved.
TEST_F(PlayLiveTest, CtrlCWhileTheDisplayHangsEndsTheStreamWithTheStateSaved)
{
    ZMTest::CJackServer jack(kServer, kRate, 1024);
    ASSERT_TRUE(jack.Ready());
    Start();
    POINT o{};
    ASSERT_TRUE(WaitForWindow(o)) << Read("err.txt");
    ASSERT_TRUE(jack.WaitForClient(kServer, "zeltomix-host", 15.0, true)) << Read("err.txt");
    struct CResume
    {
        pid_t server;
        ~CResume() { ::kill(server, SIGCONT); }
    } const resume{server.Pid()};
    ASSERT_EQ(0, ::kill(resume.server, SIGSTOP));
    ::usleep(500000);
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    EXPECT_NE(std::string::npos, Read("out.txt").find(" xruns, device latency ")) << Read("out.txt");
    EXPECT_EQ(B1Gain(Read("song.state")), 0.0) << Read("err.txt");
}

TEST_F(PlayLiveTest, TheDisplayGoingAwayEndsTheStreamWithAMessageAndTheStateSaved)
{
    ZMTest::CJackServer jack(kServer, kRate, 1024);
    ASSERT_TRUE(jack.Ready());
    Start();
    POINT o{};
    ASSERT_TRUE(WaitForWindow(o)) << Read("err.txt");
    server.Stop();
    EXPECT_EQ(WaitForExit(), 1) << Read("err.txt");
    EXPECT_NE(std::string::npos, Read("err.txt").find("zeltomix-host: the display went away; the editor was closed"))
        << Read("err.txt");
    EXPECT_DOUBLE_EQ(B1Gain(Read("song.state")), 0.0);
}

TEST_F(PlayLiveTest, WithoutADisplayTheRunSaysSoAndPlaysNothing)
{
    Start(":9999");
    EXPECT_EQ(WaitForExit(), 1);
    EXPECT_NE(std::string::npos, Read("err.txt").find("zeltomix-host: play --editor needs a display"))
        << Read("err.txt");
    EXPECT_FALSE(fs::exists(folder / "song.state"));
}

} // namespace
