#pragma once
// Helpers for tests of the live display: other X clients of the test's server, a message pump on the real
// clock, and the presented picture checked against the headless one.

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/Display.h"
#include "Platform/User/WinUser.h"

namespace ZMTest {

// Runs an X client ($DISPLAY's) for at most ten seconds. Answers its standard output.
inline std::string XClient(const std::string& command, int* code = nullptr)
{
    std::string out;
    FILE* p = ::popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(p);
    if (code)
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

inline std::string HexId(std::uint32_t id)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%x", id);
    return b;
}

// Pumps the calling thread's messages on the real clock until `done` or the time is up (long enough for a
// server and a client that share a loaded machine: only a failing wait takes it).
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 15000)
{
    const UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool ok = done();
    MSG msg;
    while (!ok && std::chrono::steady_clock::now() < end && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ok = done();
    }
    KillTimer(nullptr, tick);
    return ok;
}

inline void PumpFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, milliseconds + 1000);
}

// Runs an X client (at most ten seconds) while the calling thread pumps its messages, for input that the
// thread's windows must answer as it comes (a drag, a double click). Answers whether the client ended.
inline bool XClientWhilePumping(const std::string& command)
{
    const std::string line = "exec timeout 10 " + command + " >/dev/null 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool ended = false;
    PumpUntil([&] { return ended = ::waitpid(pid, nullptr, WNOHANG) == pid; }, 11000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return ended;
}

inline RECT ClientOnScreen(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Whether the X server shows the window as the headless render does, pixel for pixel (the client area of
// captioned windows, the whole window otherwise); `why` tells the first difference.
inline bool PresentedAsComposed(HWND h, std::string& why)
{
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    if (!User::Display::ReadPresented(h, shown, width, height)) {
        why = "not presented";
        return false;
    }
    RECT window, client = ClientOnScreen(h);
    GetWindowRect(h, &window);
    const bool captioned = (GetWindowLongA(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    const int dx = captioned ? client.left - window.left : 0, dy = captioned ? client.top - window.top : 0;
    HBITMAP composed = Paint::Testing::ComposeWindow(h);
    DIBSECTION ds{};
    GetObjectA(composed, sizeof ds, &ds);
    const auto* bits = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
    bool same = bits != nullptr;
    if (!same)
        why = "no composed picture";
    for (int y = 0; same && y < height; ++y)
        for (int x = 0; same && x < width; ++x) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(bits + static_cast<size_t>(y + dy) * ds.dsBm.bmWidthBytes);
            const std::uint32_t want = row[x + dx] & 0xFFFFFFu;
            const std::uint32_t got = shown[static_cast<size_t>(y) * width + x];
            if (got != want) {
                char b[96];
                std::snprintf(b, sizeof b, "(%d, %d): shown %06x, composed %06x", x, y, got, want);
                why = b;
                same = false;
            }
        }
    DeleteObject(composed);
    return same;
}

} // namespace ZMTest
