// The host tool in a pipeline: "-" as IN and OUT reads and writes as the audio flows, and a reader that
// quits early ends the run with a message and leaves nothing behind. Run as a process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostToolFixture.h"

namespace {

using namespace ZMHostToolTest;

// The tool with both ends of its standard streams in the test's hands, ended when the test is done.
class CPipedTool
{
public:
    explicit CPipedTool(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~CPipedTool()
    {
        CloseInput();
        if (m_out >= 0)
            ::close(m_out);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Write(const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(m_in, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    void CloseInput()
    {
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
    }
    // Waits up to `seconds` for output; the bytes read (empty when none came or the output ended).
    std::string ReadSome(int seconds)
    {
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, seconds * 1000) <= 0)
            return {};
        char buffer[1 << 16];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    // Everything until the output ends (at most `seconds`).
    std::string ReadAll(int seconds)
    {
        std::string all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::string some = ReadSome(seconds);
            if (some.empty())
                break;
            all += some;
        }
        return all;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
};

// The samples of a file read to its end: a WAV streamed into a pipe leaves its sizes open.
std::vector<float> ReadToEnd(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> all;
    if (!f)
        return all;
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;)
        all.insert(all.end(), block.begin(), block.begin() + n * info.channels);
    sf_close(f);
    return all;
}

TEST_F(HostToolTest, PipedAudioComesOutWhileTheProducerIsStillWriting)
{
    const size_t frames = 10 * 44100;
    const std::string in = Path("in.wav"), direct = Path("direct.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(frames, 1, 0.5f));
    ASSERT_EQ(0, Tool({"process", kMono, in, direct, "-q"}).code);
    const std::string bytes = ReadFile(in);
    // A tool that ends early makes the producer's write fail instead of ending the test.
    struct CIgnorePipes
    {
        void (*saved)(int) = std::signal(SIGPIPE, SIG_IGN);
        ~CIgnorePipes() { std::signal(SIGPIPE, saved); }
    } ignore;
    for (const char* type : {"wav", "flac"}) {
        CPipedTool tool({"process", kMono, "-", "-", "--type", type, "-q"});
        // The producer writes two seconds, then waits until output came: it must flow while the input is
        // still open. A thread writes, as the tool writes while it reads and both pipes are small.
        const size_t first = 44 + 2 * 44100 * 4;
        std::atomic<bool> seen{false};
        bool wrote = false;
        std::thread producer([&] {
            wrote = tool.Write(bytes.substr(0, first));
            for (int i = 0; i < 3000 && !seen; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            wrote = tool.Write(bytes.substr(first)) && wrote;
            tool.CloseInput();
        });
        const std::string early = tool.ReadSome(30);
        seen = true;
        const std::string rest = tool.ReadAll(60);
        producer.join();
        EXPECT_FALSE(early.empty()) << type << ": nothing came out while the input was still open";
        EXPECT_TRUE(wrote) << type;
        EXPECT_EQ(0, tool.Wait()) << type;
        const std::string piped = Path(std::string("piped.") + type);
        std::ofstream(piped, std::ios::binary) << early << rest;
        const auto d = ReadToEnd(direct), p = ReadToEnd(piped);
        ASSERT_EQ(d.size(), p.size()) << type;
        for (size_t i = 0; i < d.size(); ++i)
            ASSERT_NEAR(d[i], p[i], 2e-7 + (std::string(type) == "flac" ? 1.0 / (1 << 23) : 0.0)) << type << " " << i;
        EXPECT_TRUE(Leftovers(m_dir / "tmp").empty()) << type;
    }
}

TEST_F(HostToolTest, AReaderThatQuitsEarlyEndsTheRunWithAMessageAndLeavesNothingBehind)
{
    const std::string in = Path("long.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(30 * 44100, 1, 0.5f));
    const struct
    {
        std::string in, type;
    } cases[] = {{in, "wav"}, {in, "flac"}, {"-", "wav"}, {"-", "ogg"}};
    for (const auto& c : cases) {
        // The reader takes a few bytes and goes; a producer on standard input keeps writing.
        const std::string code = Path("code"), err = Path("err");
        const std::string line = "cat " + Quote(in) + " | " + Quote(kTool) + " process " + Quote(kMono) + " " +
                                 Quote(c.in) + " - --type " + c.type + " 2>" + Quote(err) +
                                 " | head -c 100 >/dev/null; echo " + "${PIPESTATUS[1]} >" + Quote(code);
        ASSERT_EQ(0, std::system(("timeout 120 bash -c " + Quote(line)).c_str()));
        EXPECT_EQ("1\n", ReadFile(code)) << c.in << " " << c.type;
        EXPECT_HAS(ReadFile(err), "the reader closed the pipe (broken pipe)");
        EXPECT_TRUE(Leftovers(m_dir / "tmp").empty()) << c.in << " " << c.type;
        EXPECT_TRUE(fs::is_empty(m_dir / "tmp")) << c.in << " " << c.type;
    }
}

} // namespace
