// play --editor as a user runs it, on an X server and a JACK server of its own: the editor opens on the
// display while the file plays, a drag on a fader changes the filter that plays, Ctrl-C ends the run with
// that state, and without a display the run says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Support/JackServer.h"
#include "Support/LiveDisplay.h"
#include "Support/TestPaths.h"
#include "Support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;
// B1 Gain's fader thumb in the mono editor's default skin, in its client area.
constexpr POINT B1GainThumb{47, 511};

class PlayLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ZMTest::MakePrivateFolder("play-live");
        fs::create_directories(folder / "home");
        ASSERT_TRUE(server.Ready());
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
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Start(const std::string& display)
    {
        const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
        const std::string in = (folder / "in.wav").string(), state = (folder / "song.state").string();
        pid = ::fork();
        if (pid == 0) {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("HOME", (folder / "home").c_str(), 1);
            ::setenv("ZM_REGISTRY_FILE", (folder / "registry.txt").c_str(), 1);
            ::setenv("JACK_DEFAULT_SERVER", kServer, 1);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::execl(ZM_HOST_TOOL, ZM_HOST_TOOL, "play", ZM_MONO_MODULE, in.c_str(), "--jack", "--loop", "--editor",
                    "--state-out", state.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    // The editor's client area's top-left on the server, once it shows (ten seconds at most).
    bool WaitForWindow(POINT& origin)
    {
        for (int i = 0; i < 100; ++i) {
            std::istringstream tree(ZMTest::XClient("env DISPLAY=" + server.Name() + " xwininfo -root -tree"));
            std::string line;
            while (std::getline(tree, line)) {
                const size_t at = line.find("960x670+");
                if (line.find("\"zeltomix\"") != std::string::npos && at != std::string::npos) {
                    int x = 0, y = 0;
                    std::sscanf(line.c_str() + at, "960x670+%d+%d", &x, &y);
                    origin = POINT{x, y};
                    return true;
                }
            }
            ::usleep(100000);
        }
        return false;
    }

    // The tool's exit code; -1 when it died of a signal or did not end within ten seconds.
    int WaitForExit()
    {
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(100000);
        }
        return -1;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream f(folder / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    static constexpr const char* kServer = "zm-host-tool-test";
    ZMTest::CXvfbServer server{1280, 1024};
    fs::path folder;
    pid_t pid = -1;
};

TEST_F(PlayLiveTest, TheEditorMovesTheFilterThatPlaysAndCtrlCSavesIt)
{
    ZMTest::CJackServer jack(kServer, kRate, 1024);
    ASSERT_TRUE(jack.Ready());
    Start(server.Name());
    POINT o{};
    ASSERT_TRUE(WaitForWindow(o)) << Read("err.txt");
    auto at = [&](int x, int y) { return "mousemove " + std::to_string(o.x + x) + " " + std::to_string(o.y + y); };
    ZMTest::XClient("env DISPLAY=" + server.Name() + " xdotool " + at(B1GainThumb.x, B1GainThumb.y) +
                    " mousedown 1 sleep 0.1 " + at(B1GainThumb.x, B1GainThumb.y - 20) + " sleep 0.1 " +
                    at(B1GainThumb.x, B1GainThumb.y - 40) + " sleep 0.1 mouseup 1 sleep 0.3");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(), 0) << Read("err.txt");
    // B1 Gain (p5) as the state holds it: raised by the drag on the filter that played.
    const std::string state = Read("song.state");
    const size_t p5 = state.find("p5=\"");
    ASSERT_NE(std::string::npos, p5) << state;
    EXPECT_GT(std::strtod(state.c_str() + p5 + 4, nullptr), 10.0);
    EXPECT_NE(std::string::npos, Read("out.txt").find(" xruns, device latency ")) << Read("out.txt");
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
