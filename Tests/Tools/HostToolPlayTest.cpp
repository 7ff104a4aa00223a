// 'play': the samples the sound device receives are the offline render's, the stream keeps real time on
// JACK's dummy driver without allocating on the device thread, and a device that is missing or goes
// away ends the run with a message and the state saved. ALSA plays into a file PCM of the test's own
// configuration; JACK runs as a private server started and stopped here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "HostToolFixture.h"
#include "PlayStream.h"
#include "SoundOut.h"
#include "StreamPhases.h"
#include "Support/AllocationCounter.h"
#include "Support/JackServer.h"
#include "TempFiles.h"

namespace {

using namespace ZMHostToolTest;
using Clock = std::chrono::steady_clock;

// Plays files through the tool and checks what reached the device, how long it took, what was said
// and which state was saved. SetUp points ALSA and JACK at private settings through the
// environment, which the tool inherits when Run forks it. A test that must act while the tool
// plays hands Run a callback, which works in the parent between the fork and the wait: it stops,
// freezes or reconfigures the server, looks at ports or sends signals. The allocation test instead
// builds the playing chain inside the test process, where it can wrap the source the device calls.
constexpr int kRate = 48000;
// The period the private servers start with: 1024 frames at 48 kHz are about 21 ms.
constexpr int kJackPeriod = 1024;

class HostToolPlayTest : public HostToolTest
{
protected:
    void SetUp() override
    {
        HostToolTest::SetUp();
        fs::create_directories(m_dir / "home/.vst");
        fs::create_directories(m_dir / "home/.vst3");
        fs::copy_file(ZM_TEST_VST_DELAY, m_dir / "home/.vst/ZMTestDelay.so");
        fs::copy(ZM_TEST_VST3_GAIN, m_dir / "home/.vst3/ZMTestVST3Gain.vst3", fs::copy_options::recursive);
        // The only ALSA configuration the runs read: a file PCM over the null device.
        m_played = m_dir / "played.raw";
        const fs::path config = m_dir / "asound.conf";
        std::ofstream(config) << "pcm.zmfile {\n  type file\n  slave { pcm { type null } }\n  file \""
                              << m_played.string()
                              << "\"\n  format \"raw\"\n}\n"
                              // A device that takes 48 kHz only (its own conversion off, as the tool asks).
                              << "pcm.zm48k { type plug slave { pcm { type null } rate 48000 } }\n"
                              // A device whose writes fail once it plays.
                              << "pcm.zmbroken { type file slave { pcm { type null } } file \"/dev/full\" }\n";
        // Set before a child is forked or a JACK client opened here, as both take the settings
        // from the environment.
        SetEnvironment("ALSA_CONFIG_PATH", config.string());
        m_server = "zm-host-tool-test";
        SetEnvironment("JACK_DEFAULT_SERVER", m_server);
        // Keeps the server from asking the desktop's session to reserve a sound card, which the
        // dummy driver does not need.
        SetEnvironment("JACK_NO_AUDIO_RESERVATION", "1");
    }
    // The tool as a child, killed and failed past the limit; `during` runs while it plays.
    ToolRun Run(const std::vector<std::string>& args, double limitSeconds, double& seconds,
                const std::function<void()>& during = {})
    {
        // Files rather than pipes take the output: nobody reads while the tool runs, and a full
        // pipe would block it.
        const fs::path out = m_dir / "play.out", err = m_dir / "play.err";
        // Taken before the fork, so the time measured includes the tool's start.
        const auto start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::freopen(out.c_str(), "w", stdout);
            ::freopen(err.c_str(), "w", stderr);
            ::freopen("/dev/null", "r", stdin);
            // execv takes pointers to non-const characters but leaves the strings as they are, so
            // the casts are harmless; args outlives the call.
            std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(kTool.c_str(), argv.data());
            ::_exit(127);
        }
        // Its time counts towards the limit, but the limit is looked at only once it has returned,
        // so a callback must bound its own waits. An ASSERT inside it leaves only the callback;
        // the child is still waited for below.
        if (during)
            during();
        int status = 0;
        // With WNOHANG waitpid gives 0 while the child runs and its pid once it has ended, which
        // also reaps it.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::duration<double>(Clock::now() - start).count() > limitSeconds) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // By now the child is killed and reaped, so no tool outlives its test and holds
                // the device or the server.
                ADD_FAILURE() << "play still ran after " << limitSeconds << " s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ToolRun r;
        // A child ended by a signal gives -1, which no exit code can equal, so a crash or the kill
        // above never passes for an expected failure.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    ToolRun Run(const std::vector<std::string>& args)
    {
        // The time is dropped here; 60 seconds is just the limit for a run that hangs.
        double seconds = 0.0;
        return Run(args, 60.0, seconds);
    }

    std::vector<float> Played() const
    {
        const std::string bytes = ReadFile(m_played);
        // The division drops an incomplete sample at the end: 10 bytes give two floats. The copy
        // below then takes 8 bytes, not the whole file.
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    // Named in the ALSA configuration as the target of zmfile and read back by Played. Runs share
    // it, so a test removes it before it plays again.
    fs::path m_played;
    // The name the servers are started under and the tool looks for. A test that points the
    // variable elsewhere sets it back from here.
    std::string m_server;
};

TEST_F(HostToolPlayTest, UsageErrorsSayWhatIsWrongAndExitWith2)
{
    // The file is never written: the mistakes must be found in the command line alone, before the
    // input matters.
    const std::string in = Path("in.wav");
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"play", kGain}, "play takes MODULE IN (missing)"},
        {{"play", kGain, in, "extra"}, "play takes MODULE IN (too many)"},
        {{"play", kGain, in, "--bogus"}, "unknown option '--bogus' for play"},
        {{"play", kGain, in, "--period", "8"}, "--period takes a frame count from 16 to 8192, not '8'"},
        {{"play", kGain, in, "--device"}, "option '--device' needs a value"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(2, r.code) << c.message;
        EXPECT_HAS(r.err, "zeltomix-host: " + c.message + "\nTry 'zeltomix-host play --help'.\n");
    }
}

TEST_F(HostToolPlayTest, TheDeviceReceivesExactlyTheSamplesProcessWrites)
{
    const std::string state = Path("in.state");
    {
        const std::string in = Path("s.wav");
        WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(1000, 1, 0.5f), kRate);
        // Four bands with a changed gain make a state that differs from the one a bare run starts
        // with, for the third case to load.
        ASSERT_EQ(0, Tool({"process", kMono, in, Path("s-out.wav"), "--set", "Bands:=4", "--set", "B2 Gain=-6dB",
                           "--state-out", state})
                         .code);
    }
    const struct
    {
        const char* name;
        std::string module;
        int channels;
        std::vector<std::string> options;
    } cases[] = {
        {"mono", kMono, 1, {"--set", "B1 Gain=+6dB", "--envelope", "B2 Gain:0.2:0.6:-12dB:+3dB:linear"}},
        {"stereo with a VST3 plug-in", kStereo, 2, {"--slot", "B3:2=ZMTestVST3Gain.vst3", "--set", "Bands:=5"}},
        {"mono with a VST delay and a state", kMono, 1, {"--state-in", state, "--slot", "B2:1=ZMTestDelay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not a whole number of periods, so that the input ends inside one.
        const size_t frames = 48000 + 300;
        const std::string in = Path("in.wav"), rendered = Path("rendered.wav"), full = Path("full.wav");
        WriteWav(in, c.channels, SF_FORMAT_FLOAT, Sine(frames, c.channels, 0.4f), kRate);
        // The block is as long as the period asked for below, so that both ways cut the audio
        // alike; the comparison is bit for bit.
        std::vector<std::string> process = {"process", c.module, in, rendered, "--block", "512"};
        process.insert(process.end(), c.options.begin(), c.options.end());
        ToolRun r = Tool(process);
        ASSERT_EQ(0, r.code) << r.err;
        // Element 3 is the output file, after the command, the module and the input; another
        // argument put before it would shift this.
        process[3] = full;
        process.push_back("--full-tail");
        ASSERT_EQ(0, Tool(process).code);
        // Clears what the case before played, so that old samples cannot pass for new ones.
        fs::remove(m_played);
        std::vector<std::string> play = {"play", c.module, in, "--device", "zmfile", "--period", "512"};
        play.insert(play.end(), c.options.begin(), c.options.end());
        r = Run(play);
        ASSERT_EQ(0, r.code) << r.err;
        EXPECT_HAS(r.out, "blocks of 512 frames, 0 xruns");

        SF_INFO info;
        const auto t = ReadWav(rendered, info), u = ReadWav(full, info);
        const auto p = Played();
        // What was played begins with the render and goes on with the quiet end the render trims.
        ASSERT_GE(p.size(), t.size());
        // The full render is the upper bound: playing may stop anywhere in the tail but not go on
        // past it.
        ASSERT_LE(p.size(), u.size());
        // The bytes are compared, not the values: 0.0 and -0.0 count as different, and a NaN would
        // match itself.
        for (size_t i = 0; i < p.size(); ++i)
            ASSERT_EQ(0, std::memcmp(&p[i], &u[i], sizeof(float))) << i;
    }
}

TEST_F(HostToolPlayTest, ADeviceThatIsMissingRefusesTheRateOrQuitsEndsTheRunWithTheStateSaved)
{
    const std::string in = Path("in.wav"), state = Path("out.state");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(10 * kRate, 1, 0.3f), kRate);
    const std::vector<std::string> common = {"--set", "Bands:=3", "--state-out", state};
    // The state saved is the one the requests made, as 'process' saves it.
    ASSERT_EQ(
        0, Tool({"process", kMono, in, Path("out.wav"), "--set", "Bands:=3", "--state-out", Path("want.state")}).code);
    const auto wanted = InputParams(ReadFile(Path("want.state")));
    // Two states without parameters would compare equal and make each check of the saved state
    // below pass for nothing.
    ASSERT_FALSE(wanted.empty());
    // Reads the file anew at each call. The state is removed before each later run, so a match can
    // only come from the run just made.
    const auto saved = [&] { return InputParams(ReadFile(state)) == wanted; };

    std::vector<std::string> args = {"play", kMono, in, "--device", "zm-no-such-device"};
    args.insert(args.end(), common.begin(), common.end());
    double seconds = 0.0;
    // The limit is a guard against a hang; twice the length of the input leaves time for a slow
    // start.
    ToolRun r = Run(args, 20.0, seconds);
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "zeltomix-host: cannot open the sound device 'zm-no-such-device': there is no such device");
    EXPECT_TRUE(saved());

    // A device that fails while playing.
    fs::remove(state);
    // The device opens normally, but its file is /dev/full, where each write fails for want of
    // space. The error thus comes in the middle of playing and not from the open.
    r = Run({"play", kMono, in, "--device", "zmbroken", "--set", "Bands:=3", "--state-out", state}, 20.0, seconds);
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "zeltomix-host: the sound device 'zmbroken' failed while playing: ");
    EXPECT_TRUE(saved());

    // A request the filter refuses saves no half-made state.
    fs::remove(state);
    // Here the device is good and the request is not. The other failures save a state because
    // their requests had been applied; this one must leave no file.
    r = Run({"play", kMono, in, "--device", "zmfile", "--set", "Nope=1", "--state-out", state}, 20.0, seconds);
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "zeltomix-host: no parameter 'Nope'");
    EXPECT_FALSE(fs::exists(state));

    // A rate the device does not take: the rates it takes are named, nothing is resampled.
    fs::remove(state);
    const std::string slow = Path("slow.wav");
    // Written at 44.1 kHz for a device that takes 48 kHz only.
    WriteWav(slow, 1, SF_FORMAT_FLOAT, Sine(4410, 1, 0.3f), 44100);
    r = Run({"play", kMono, slow, "--device", "zm48k", "--set", "Bands:=3", "--state-out", state}, 20.0, seconds);
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "zeltomix-host: the sound device 'zm48k' does not take 44100 Hz (it takes 48000 Hz); the tool "
                      "does not resample");
    EXPECT_TRUE(saved());

    // No JACK server under that name.
    fs::remove(state);
    args = {"play", kMono, in, "--jack"};
    args.insert(args.end(), common.begin(), common.end());
    // No server is started under this name, so the tool has nothing to connect to.
    SetEnvironment("JACK_DEFAULT_SERVER", "zm-host-tool-absent");
    r = Run(args, 20.0, seconds);
    EXPECT_EQ(1, r.code);
    EXPECT_HAS(r.err, "zeltomix-host: cannot reach the JACK server 'zm-host-tool-absent': it is not running");
    EXPECT_TRUE(saved());
    // The server started next uses m_server again, and the tool must look for it there.
    SetEnvironment("JACK_DEFAULT_SERVER", m_server);

    // The server quits a second after the tool started playing a ten-second file.
    fs::remove(state);
    ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
    ASSERT_TRUE(jack.Ready());
    double quitAt = 0.0;
    // Taken just before Run starts its own clock, so quitAt and seconds can be subtracted: the
    // difference is the time from the stop to the tool's end.
    const auto started = Clock::now();
    r = Run(args, 40.0, seconds, [&] {
        EXPECT_TRUE(jack.WaitForClient(m_server, "zeltomix-host", 20.0, true));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Noted before Stop, so the time the server takes to shut down counts against the five
        // seconds too.
        quitAt = std::chrono::duration<double>(Clock::now() - started).count();
        jack.Stop();
    });
    EXPECT_EQ(1, r.code) << r.out;
    EXPECT_HAS(r.err, "zeltomix-host: the JACK server '" + m_server + "' quit while playing");
    EXPECT_LT(seconds - quitAt, 5.0);
    EXPECT_TRUE(saved());
}

// A hung server answers no request, closing the client's either: the tool gives up on it, says so and saves.
TEST_F(HostToolPlayTest, AJackServerThatStopsAnsweringEndsTheRunWithAMessageAndTheStateSaved)
{
    const std::string in = Path("in.wav"), state = Path("out.state");
    // Thirty seconds of audio, so that the file cannot end by itself before the tool has given up
    // on the server.
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(30 * kRate, 1, 0.3f), kRate);
    ASSERT_EQ(
        0, Tool({"process", kMono, in, Path("out.wav"), "--set", "Bands:=3", "--state-out", Path("want.state")}).code);
    ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
    ASSERT_TRUE(jack.Ready());
    double frozenAt = 0.0, seconds = 0.0;
    const auto started = Clock::now();
    const ToolRun r = Run({"play", kMono, in, "--jack", "--set", "Bands:=3", "--state-out", state}, 60.0, seconds, [&] {
        EXPECT_TRUE(jack.WaitForClient(m_server, "zeltomix-host", 20.0, true));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        frozenAt = std::chrono::duration<double>(Clock::now() - started).count();
        // The server is still there but silent, so unlike after Stop the tool gets no notice and
        // has to find out by waiting.
        jack.Freeze();
    });
    EXPECT_EQ(1, r.code) << r.out;
    EXPECT_HAS(r.err, "zeltomix-host: the JACK server '" + m_server + "' stopped answering while playing");
    // Five silent seconds, then at most the close's wait and the save.
    EXPECT_LT(seconds - frozenAt, 15.0);
    EXPECT_EQ(InputParams(ReadFile(Path("want.state"))), InputParams(ReadFile(state)));
}

TEST_F(HostToolPlayTest, JacksDummyDriverPlaysAThreeSecondFileInThreeSecondsBlockByBlock)
{
    ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
    ASSERT_TRUE(jack.Ready());
    const size_t frames = 3 * kRate;
    const std::string in = Path("in.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(frames, 1, 0.3f), kRate);
    double seconds = 0.0;
    // The mono filter's one port plays on both system playback ports.
    std::vector<std::string> connections;
    const ToolRun r = Run({"play", kGain, in, "--jack"}, 30.0, seconds, [&] {
        // About halfway through the three seconds: late enough for the ports to be connected,
        // early enough for them to exist still.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        jack_status_t status{};
        // JackNoStartServer makes the open fail if the private server is gone, instead of starting
        // another one.
        jack_client_t* probe = jack_client_open("zm-probe", JackNoStartServer, &status);
        ASSERT_NE(nullptr, probe);
        if (jack_port_t* port = jack_port_by_name(probe, "zeltomix-host:out"))
            if (const char** names = jack_port_get_all_connections(probe, port)) {
                // The list ends with a null pointer; a port without connections gives no list at
                // all, and connections then stays empty and fails the check below.
                for (const char** n = names; *n; ++n)
                    connections.emplace_back(*n);
                // JACK allocated the array, so it goes back through jack_free; the names were
                // copied before.
                jack_free(names);
            }
        jack_client_close(probe);
    });
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ((std::vector<std::string>{"system:playback_1", "system:playback_2"}), connections);
    // The file's periods and the silent one that shows its (empty) tail ended.
    const size_t blocks = (frames + kJackPeriod - 1) / kJackPeriod + 1;
    EXPECT_HAS(r.out, " " + std::to_string(blocks) + " blocks of 1024 frames");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"( in ([0-9.]+) s on JACK)"))) << r.out;
    // 142 blocks of 1024 frames last 3.03 s at 48 kHz, well within the margin.
    EXPECT_NEAR(3.0, std::stod(m[1]), 0.3) << r.out;
    // Only a lower bound, as the whole run also includes the start and the close. A tool that did
    // not wait for the device would finish far sooner.
    EXPECT_GT(seconds, 2.7);
}

// A desktop's JACK server changes its period while clients play (another program asks for a larger or
// smaller one): the file still plays to its end and the run ends.
TEST_F(HostToolPlayTest, AJackServerThatChangesItsPeriodWhilePlayingPlaysTheFileToItsEnd)
{
    for (const int period : {4096, 256}) {
        SCOPED_TRACE(period);
        // A new server for each pass, so that both changes start from 1024 frames: one to four
        // times as many, one to a quarter.
        ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
        ASSERT_TRUE(jack.Ready());
        const size_t frames = 2 * kRate;
        const std::string in = Path("in.wav");
        WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(frames, 1, 0.3f), kRate);
        double seconds = 0.0;
        // Stays -1 if the callback leaves early; jack_set_buffer_size gives 0 on success, so the
        // check below shows that the period did change.
        int changed = -1;
        const ToolRun r = Run({"play", kGain, in, "--jack"}, 30.0, seconds, [&] {
            ASSERT_TRUE(jack.WaitForClient(m_server, "zeltomix-host", 20.0, true));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            jack_status_t status{};
            jack_client_t* probe = jack_client_open("zm-period", JackNoStartServer, &status);
            ASSERT_NE(nullptr, probe);
            changed = jack_set_buffer_size(probe, static_cast<jack_nframes_t>(period));
            jack_client_close(probe);
        });
        EXPECT_EQ(0, changed);
        ASSERT_EQ(0, r.code) << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(: ([0-9]+) frames \()"))) << r.out;
        // At least the file's length: the last block is filled up and the tail may add more.
        EXPECT_GE(std::stoll(m[1]), static_cast<long long>(frames)) << r.out;
    }
}

// The stream's Render as the JACK server calls it, counted on the device thread.
class CCountingSource final : public ZeltomixHost::ISoundSource
{
public:
    explicit CCountingSource(ZeltomixHost::ISoundSource& inner) : m_inner(inner) {}
    bool Render(float* out, uint32_t frames) noexcept override
    {
        // Made on the calling thread and just around the inner call, so that the wrapper's own
        // work stays out of the count.
        ZMTest::CAllocationCounter counter;
        const bool more = m_inner.Render(out, frames);
        m_allocations.fetch_add(counter.GetCount());
        m_calls.fetch_add(1);
        // Handed on unchanged, as the device learns from it whether more audio follows.
        return more;
    }
    // Atomic because the device's thread adds to them while the test's thread may read.
    std::atomic<int64_t> m_allocations{0}, m_calls{0};

private:
    // Not owned: the wrapped source must outlive this object.
    ZeltomixHost::ISoundSource& m_inner;
};

TEST_F(HostToolPlayTest, TheDeviceThreadAllocatesNothing)
{
    using namespace ZeltomixHost;
    ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
    ASSERT_TRUE(jack.Ready());
    std::string in = Path("in.wav"), error;
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(kRate / 2, 1, 0.3f), kRate);
    CTempFolder streams;
    CInputFile input;
    ASSERT_TRUE(OpenInput(in, streams, input, error)) << error;
    auto device = MakeJackOut({});
    CDeviceRequest request;
    request.rate = kRate;
    // The device is opened before the module is loaded, as the block size the module is connected
    // with is the period the device reports.
    ASSERT_TRUE(device->Open(request, error)) << error;
    CLoaded loaded;
    CConnectRequest connect;
    connect.module = kMono;
    connect.in = in;
    connect.rate = kRate;
    connect.block = static_cast<long>(device->Period());
    ASSERT_TRUE(LoadAndConnect(loaded, connect, error)) << error;
    CRequests requests;
    requests.sets = {"Bands:=7", "B3 Gain=+3dB"};
    ASSERT_TRUE(CollectSlotRequests({"B2:1=ZMTestDelay"}, {}, requests.slots, error)) << error;
    ASSERT_TRUE(ApplyRequests(loaded, requests, kRate, connect.block, error)) << error;
    COutputFormat output;
    ASSERT_TRUE(ReadOutputFormat(loaded.host, output, error)) << error;
    ASSERT_TRUE(SUCCEEDED(loaded.host.Pause()) && SUCCEEDED(loaded.host.Run()));
    CPlaySettings settings;
    settings.rate = kRate;
    settings.period = device->Period();
    settings.latency = 100;
    CPlayStream stream(input.file, loaded, output, settings);
    stream.StartReading();
    // The device is given the wrapper and not the stream, so that no call to Render goes
    // uncounted.
    CCountingSource counted(stream);
    ASSERT_TRUE(device->Start(counted, error)) << error;
    // Half a second of audio should end long before this; a device that never ends is left after
    // ten seconds and the checks below still run.
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!device->Ended() && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The device was declared first and so is destroyed after the stream and the wrapper it calls;
    // it must stop before they go.
    device->Stop();
    ASSERT_TRUE(device->Fault().empty()) << device->Fault();
    // 24000 frames need more than 23 periods of 1024. Without this check a device that never
    // called would pass as free of allocations.
    EXPECT_GT(counted.m_calls.load(), kRate / 2 / kJackPeriod);
    EXPECT_EQ(0, counted.m_allocations.load());
    // The whole file went through, so the count covers the end of the input as well.
    EXPECT_EQ(kRate / 2, stream.InputFrames());
}

TEST_F(HostToolPlayTest, CtrlCEndsALoopWithTheStateSavedAndASecondEndsAtOnce)
{
    ZMTest::CJackServer jack(m_server, kRate, kJackPeriod);
    ASSERT_TRUE(jack.Ready());
    const std::string in = Path("in.wav"), state = Path("loop.state");
    // A quarter of a second, so the loop has begun again by the time the signal comes.
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(kRate / 4, 1, 0.3f), kRate);
    const std::vector<std::string> args = {"play", kMono, in, "--jack", "--loop", "--state-out", state};
    // The tool's pid, found as the only child of this process while it runs; interrupted once it plays (its
    // port connected), as a loaded machine may take seconds to get there.
    const auto interrupt = [&](int times) {
        EXPECT_TRUE(jack.WaitForClient(m_server, "zeltomix-host", 15.0, true));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The kernel lists the children of one thread here; the main thread's id equals the
        // process id, and it is the one that forked the tool.
        const std::string pids =
            ReadFile("/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(::getpid()) + "/children");
        // The list ends with a space, so the search starts before it and takes the last number:
        // "812 815 " gives 815. In "812 " no space is found, and npos + 1 wraps to 0, the start of
        // the text.
        const pid_t tool = static_cast<pid_t>(std::atol(pids.substr(pids.rfind(' ', pids.size() - 2) + 1).c_str()));
        // An empty list gives 0, and kill with 0 would signal the whole process group, this test
        // included.
        ASSERT_GT(tool, 0) << pids;
        for (int i = 0; i < times; ++i) {
            ::kill(tool, SIGINT);
            // Apart, so that the second is not merged into the first while that one is pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    double seconds = 0.0;
    ToolRun r = Run(args, 20.0, seconds, [&] { interrupt(1); });
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.err, "zeltomix-host: note: stopping");
    EXPECT_HAS(r.out, "played " + in + ": ");
    EXPECT_FALSE(InputParams(ReadFile(state)).empty());

    // Removes what the first run saved, so that a state found below could only come from the
    // second.
    fs::remove(state);
    r = Run(args, 20.0, seconds, [&] { interrupt(2); });
    // 130, the shell's convention for an interrupted program. The tool exits with it by itself; if
    // the signal had killed it, Run would give -1.
    EXPECT_EQ(128 + SIGINT, r.code) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_FALSE(fs::exists(state));
    // Even the run that ended at once must have cleared its temporary files.
    EXPECT_TRUE(Leftovers(m_dir).empty());
}

} // namespace
