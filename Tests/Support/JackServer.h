#pragma once
// A private JACK server for tests of sound out: jackd on the dummy driver, stopped by its pid.

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace ZMTest {

// A jackd on the dummy driver, stopped by its pid. Every run uses one server name: jackd keeps the names
// of servers that died in a small table and reclaims only an entry of the same name. Runs that start
// together (ctest -j, or two builds' tests) take turns through a lock file held from before the start
// until the server has stopped: without it a probe could reach the other run's server, which then quits
// under this run's clients.
class CJackServer
{
public:
    CJackServer(const std::string& name, int rate, int period)
    {
        // The probes' refusals while the server starts are expected, not news.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        m_turn = ::open(("/tmp/zm-jack-" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        while (m_turn >= 0 && ::flock(m_turn, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!m_ready && std::chrono::steady_clock::now() < limit) {
            Start(name, rate, period);
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    ~CJackServer() { Stop(); }
    bool Ready() const { return m_ready; }
    // Whether a client of that name has registered ports on the server within the time given; with
    // `connected`, a port connected too (the client is active and playing).
    bool WaitForClient(const std::string& name, const std::string& client, double seconds, bool connected = false) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        jack_status_t status{};
        jack_client_t* probe = jack_client_open(
            "zm-watch", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, name.c_str());
        if (!probe)
            return false;
        bool found = false;
        while (!found && std::chrono::steady_clock::now() < limit) {
            if (const char** ports = jack_get_ports(probe, (client + ":.*").c_str(), nullptr, 0)) {
                for (const char** p = ports; *p && !found; ++p) {
                    jack_port_t* port = jack_port_by_name(probe, *p);
                    found = !connected || (port && jack_port_connected(port) > 0);
                }
                jack_free(ports);
            }
            if (!found)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        jack_client_close(probe);
        return found;
    }
    // Stops the server's process where it is, as a server that hangs: it neither plays nor answers.
    void Freeze() const
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    // Stops the server and gives the turn to the next run.
    void Stop()
    {
        StopServer();
        if (m_turn >= 0)
            ::close(m_turn);
        m_turn = -1;
    }

private:
    // One attempt: ready once a client opens on the server this process started (a server of another run
    // under the name makes ours exit, and then ours is not ready).
    void Start(const std::string& name, int rate, int period)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string r = std::to_string(rate), p = std::to_string(period);
            ::execlp("jackd", "jackd", "--no-realtime", "-n", name.c_str(), "-d", "dummy", "-r", r.c_str(), "-p",
                     p.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 400 && m_pid > 0 && !m_ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (::waitpid(m_pid, nullptr, WNOHANG) != 0) {
                m_pid = -1;
                return;
            }
            jack_status_t status{};
            if (jack_client_t* c =
                    jack_client_open("zm-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                     &status, name.c_str())) {
                jack_client_close(c);
                m_ready = ::waitpid(m_pid, nullptr, WNOHANG) == 0;
            }
        }
        if (!m_ready)
            StopServer();
    }

    void StopServer()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGCONT);
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    bool m_ready = false;
    // The lock file whose exclusive lock is this run's turn.
    int m_turn = -1;
};

} // namespace ZMTest
