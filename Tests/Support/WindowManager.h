#pragma once
// A window manager for tests of the live display under one, as a desktop has: twm, which frames each
// top-level window with a title bar (reparenting it into the frame) and minimises a window by unmapping
// it. Windows go where they ask to be. Stopped by its pid when the fixture goes.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Support/LiveDisplay.h"

namespace ZMTest {

class CWindowManager
{
public:
    // On `display`, its settings written into `folder`. Ready() tells whether it manages the screen.
    CWindowManager(const std::string& display, const std::filesystem::path& folder)
    {
        const std::string rc = (folder / "twmrc").string();
        {
            // The core "fixed" font is in every X font set; placement without asking the user; dialogs
            // framed as desktops frame them.
            std::ofstream f(rc);
            for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
                f << font << " \"fixed\"\n";
            f << "RandomPlacement\nUsePPosition \"on\"\nDecorateTransients\n";
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("LC_ALL", "C", 1);
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execlp("twm", "twm", "-f", rc.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up once its icon manager's window is on the server: ten seconds at most.
        for (int i = 0; i < 100 && m_pid > 0 && !m_ready; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) != 0) {
                m_pid = -1;
                break;
            }
            m_ready = XClient("env DISPLAY=" + display + " xwininfo -root -tree").find("TWM Icon Manager") !=
                      std::string::npos;
            if (!m_ready)
                ::usleep(100000);
        }
    }
    ~CWindowManager()
    {
        if (m_pid <= 0)
            return;
        // twm may act on SIGTERM only at its next X event, which need not come: after a second it is killed.
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) != 0)
                return;
            ::usleep(20000);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    bool Ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

} // namespace ZMTest
