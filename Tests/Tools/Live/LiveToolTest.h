#pragma once
// The tool run as a user runs it on an X server of its own: started as a process on that display (and the
// environment given), its editor window found as the server lists it, its exit code, streams and files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Support/LiveDisplay.h"
#include "Support/TestPaths.h"
#include "Support/XvfbServer.h"

namespace ZMLiveToolTest {

namespace fs = std::filesystem;

class LiveToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ZMTest::MakePrivateFolder("live-tool");
        ASSERT_TRUE(server.Ready());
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

    // The tool with these arguments on `display` (default: this test's server), stdout and stderr in
    // out.txt and err.txt of the folder.
    void Launch(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
                const std::string& display = {})
    {
        const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
        pid = ::fork();
        if (pid == 0) {
            ::setenv("DISPLAY", display.empty() ? server.Name().c_str() : display.c_str(), 1);
            for (const auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv{const_cast<char*>(ZM_HOST_TOOL)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(ZM_HOST_TOOL, argv.data());
            ::_exit(127);
        }
    }

    // The editor's window on the server: its client area's top-left on the screen (and its id and title),
    // once it shows (ten seconds at most); with `framed`, once a window manager has put it in a frame.
    bool WaitForWindow(POINT& origin, std::uint32_t* id = nullptr, std::string* title = nullptr, bool framed = false)
    {
        const std::string display = "env DISPLAY=" + server.Name() + " ";
        for (int i = 0; i < 100; ++i) {
            std::istringstream tree(ZMTest::XClient(display + "xwininfo -root -tree"));
            std::string line;
            while (std::getline(tree, line)) {
                const size_t at = line.find("960x670+");
                if (line.find("\"zeltomix\"") != std::string::npos && at != std::string::npos) {
                    // Its place in its parent, then on the screen (they differ in a window manager's frame).
                    int inParentX = 0, inParentY = 0, x = 0, y = 0;
                    std::sscanf(line.c_str() + at, "960x670+%d+%d +%d+%d", &inParentX, &inParentY, &x, &y);
                    if (framed && inParentX == x && inParentY == y)
                        break;
                    origin = POINT{x, y};
                    if (id)
                        *id = static_cast<std::uint32_t>(std::strtoul(line.c_str(), nullptr, 16));
                    if (title) {
                        const size_t open = line.find('"');
                        *title = line.substr(open + 1, line.find("\": (", open) - open - 1);
                    }
                    return true;
                }
            }
            ::usleep(100000);
        }
        return false;
    }

    // How many windows of the tool's the server has (the editor and the popups it shows).
    int CountWindows()
    {
        std::istringstream tree(ZMTest::XClient("env DISPLAY=" + server.Name() + " xwininfo -root -tree"));
        std::string line;
        int n = 0;
        while (std::getline(tree, line))
            n += line.find("\"zeltomix\"") != std::string::npos ? 1 : 0;
        return n;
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

    // B1 Gain (p5) as a state file of the mono module holds it.
    static double B1Gain(const std::string& state)
    {
        const size_t at = state.find("p5=\"");
        return at == std::string::npos ? -1000.0 : std::strtod(state.c_str() + at + 4, nullptr);
    }

    ZMTest::CXvfbServer server{1280, 1024};
    fs::path folder;
    pid_t pid = -1;
};

} // namespace ZMLiveToolTest
