#pragma once
// A private X server for tests of the live display: Xvfb on a free display number (it picks one and
// answers it through -displayfd), stopped by its pid when the fixture goes.

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ZMTest {

class CXvfbServer
{
public:
    // Starts Xvfb with one screen of the given size and depth 24, without MIT-SHM when `sharedMemory` is
    // false. Ready() tells whether it answered.
    explicit CXvfbServer(int width = 1280, int height = 1024, bool sharedMemory = true)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(fds[1], 3);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
                   "-noreset", "+extension", "XTEST", sharedMemory ? "+extension" : "-extension", "MIT-SHM",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        // Xvfb writes the number and a newline once it listens; ten seconds covers a loaded machine.
        while (m_pid > 0 && poll(&wait, 1, 10000) > 0)
        {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }

    ~CXvfbServer() { Stop(); }

    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool Ready() const { return !m_display.empty(); }
    // ":N", the value for DISPLAY.
    const std::string& Name() const { return m_display; }
    pid_t Pid() const { return m_pid; }

    // Kills the server (as a crash of the X server would look to its clients) and reaps it.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace ZMTest
