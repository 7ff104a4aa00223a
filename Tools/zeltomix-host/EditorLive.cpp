#include "EditorLive.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "Platform/User/Display.h"
#include "Platform/User/WinMenu.h"
#include "Registration.h"
#include "StreamPhases.h"
#include "TempFiles.h"

namespace ZeltomixHost {

namespace {

// A slice is one block, as a host hands the filter buffers of its own size. 20 ms is the period of the
// filter's default output refresh (50 Hz) and below the editor's 50 ms timers, so the meters and the
// spectrum move as often as with shorter slices, while the per-block work and the thread's wake-up come
// half as often as with 10 ms.
constexpr int kSliceMs = 20;

size_t SliceFrames(int rate) { return std::max<size_t>(static_cast<size_t>(rate) * kSliceMs / 1000, 1); }

// How often the loop looks at Ctrl-C and the display while nothing else arrives.
constexpr UINT kWatchMs = 50;

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_closeAsked{false};
WNDPROC g_frameProc = nullptr;

void OnInterrupt(int) { g_interrupted = true; }

// Closing the frame ends the run; the page is closed as a host closes it, before the window goes.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        g_closeAsked = true;
        // An open popup menu would hold the loop that looks at the request.
        EndMenu();
        return 0;
    }
    return CallWindowProcA(g_frameProc, hwnd, msg, wParam, lParam);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    return 1;
}

std::string Hex(HRESULT hr)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
    return b;
}

// The audio thread of the live editor: slices of the input pushed at the input's own rate, the output dropped.
class CStreamer
{
public:
    CStreamer(DirectShowHost::CFilterHost& filter, const CLiveEditorOptions& o) : m_filter(filter), m_o(o) {}
    ~CStreamer() { Stop(); }

    void Start()
    {
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    HRESULT Result() const { return m_result; }

private:
    void Run()
    {
        const auto channels = static_cast<size_t>(m_o.editor.channels);
        const size_t frames = m_o.samples.size() / channels;
        const size_t slice = SliceFrames(m_o.editor.rate);
        auto due = std::chrono::steady_clock::now();
        size_t at = 0;
        while (!m_stop && frames > 0) {
            if (at >= frames) {
                if (!m_o.loop)
                    break;
                at = 0;
            }
            const size_t n = std::min(slice, frames - at);
            const HRESULT hr = m_filter.Push(m_o.samples.data() + at * channels, static_cast<LONG>(n));
            if (FAILED(hr)) {
                m_result = hr;
                break;
            }
            m_filter.ClearOutput();
            at += n;
            due += std::chrono::microseconds(static_cast<long long>(n) * 1000000 / m_o.editor.rate);
            std::this_thread::sleep_until(due);
        }
    }

    DirectShowHost::CFilterHost& m_filter;
    const CLiveEditorOptions& m_o;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<HRESULT> m_result{S_OK};
};

// Serves the window system until the frame closes, `done` (asked at least every timer tick) answers true
// or the display goes away.
// Runs in whichever loop the GUI thread is in, a popup menu's or a dialog's too: Ctrl-C leaves them all.
void CALLBACK WatchInterrupt(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_interrupted)
        return;
    EndMenu();
    PostQuitMessage(0);
}

// The frame's client area takes the size of the page's editor when the editor changes size (another
// skin chosen): a host's plug-in window follows its editor, and the frame has no border to drag.
void FitFrameToPage(HWND frame)
{
    RECT client{};
    if (IsIconic(frame) || !GetClientRect(frame, &client))
        return;
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    LONG right = 0, bottom = 0;
    bool any = false;
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        if (!IsWindowVisible(child) || !GetWindowRect(child, &r))
            continue;
        right = std::max(right, r.right - origin.x);
        bottom = std::max(bottom, r.bottom - origin.y);
        any = true;
    }
    if (!any || right <= 0 || bottom <= 0 || (right == client.right && bottom == client.bottom))
        return;
    RECT outer{0, 0, right, bottom};
    AdjustWindowRect(&outer, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), FALSE);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CLivePage::EEnd Serve(HWND frame, UINT watchMs, const std::function<bool()>& done, bool fitToPage)
{
    const UINT_PTR watch = SetTimer(nullptr, 0, watchMs, &WatchInterrupt);
    CLivePage::EEnd end = CLivePage::EEnd::Closed;
    MSG msg;
    while (!g_closeAsked && IsWindow(frame)) {
        if (fitToPage)
            FitFrameToPage(frame);
        if (done()) {
            end = CLivePage::EEnd::Done;
            break;
        }
        if (!User::Display::IsPresenting()) {
            end = CLivePage::EEnd::DisplayLost;
            break;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, watch);
    // A quit that ended a modal loop on the way out is spent here, not in what follows.
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return end;
}

// How often a page that another command streams through asks whether the stream has ended.
constexpr UINT kPumpWatchMs = 10;

// Ctrl-C and SIGTERM, from before the module loads until the run is over, ask the run to end (the
// interrupt watch sees it in whichever loop the thread is in) instead of ending the process, so the state
// is written whenever they come. The previous handling comes back at the end. Main thread.
class CInterruptScope
{
public:
    CInterruptScope()
    {
        g_interrupted = false;
        struct sigaction sa
        {};
        sa.sa_handler = OnInterrupt;
        // A read or a wait that the signal lands in goes on: the watch ends the run.
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &m_previous[0]);
        ::sigaction(SIGTERM, &sa, &m_previous[1]);
    }
    ~CInterruptScope()
    {
        ::sigaction(SIGINT, &m_previous[0], nullptr);
        ::sigaction(SIGTERM, &m_previous[1], nullptr);
    }
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

private:
    struct sigaction m_previous[2]{};
};

} // namespace

bool CLivePage::Open(DirectShowHost::CModule& module, DirectShowHost::CFilterHost& filter, const std::string& title,
                     std::string& error)
{
    if (!User::Display::Present()) {
        error = "the editor needs a display (DISPLAY set, the X server answering)";
        return false;
    }
    if (!m_page.Open(module, filter, CW_USEDEFAULT, 0, 0, 0, error, true, title))
        return false;
    const HWND frame = m_page.Window();
    g_closeAsked = false;
    g_frameProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
    SetForegroundWindow(frame);
    return true;
}

CLivePage::EEnd CLivePage::Pump(const std::function<bool()>& done)
{
    return Serve(m_page.Window(), kPumpWatchMs, done, true);
}

int RunLiveEditor(CLiveEditorOptions& o)
{
    if (!User::Display::Present())
        return Fail("the editor needs a display (DISPLAY set, the X server answering); --png OUT writes a "
                    "picture without one");
    std::string error;
    CTempFile stateFile;
    if (!o.stateOut.empty() && !stateFile.Create(o.stateOut, error))
        return Fail(error);

    o.editor.framed = true;
    o.editor.blockFrames = std::max(o.editor.blockFrames, static_cast<int>(SliceFrames(o.editor.rate)));
    const CInterruptScope interrupts;
    CModuleEditor s;
    // A box the module shows while it opens (a skin error's) is a loop of its own that Ctrl-C ends too.
    const UINT_PTR watch = SetTimer(nullptr, 0, kWatchMs, &WatchInterrupt);
    const bool opened = s.Open(o.editor, error);
    KillTimer(nullptr, watch);
    if (!opened)
        return Fail(error);
    const HWND frame = s.Window();
    g_closeAsked = false;
    g_frameProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
    SetForegroundWindow(frame);

    HRESULT hr = S_OK;
    CStreamer streamer(s.Filter(), o);
    if (!o.samples.empty()) {
        if (FAILED(hr = s.Filter().Pause()) || FAILED(hr = s.Filter().Run()))
            return Fail("cannot start the filter: " + Hex(hr));
        streamer.Start();
    }
    if (!o.quiet)
        std::printf("editing %s; close the window or press Ctrl-C to end\n", FrameTitle(s.Name()).c_str());
    std::fflush(stdout);

    // A size the user gave stays.
    const bool fit = o.editor.width <= 0 || o.editor.height <= 0;
    const bool lost =
        Serve(frame, kWatchMs, [] { return g_interrupted.load(); }, fit) == CLivePage::EEnd::DisplayLost;

    streamer.Stop();
    s.Filter().Stop();
    const bool saved = !o.stateOut.empty() && WriteState(s.Filter(), stateFile.Descriptor(), o.stateOut, error) &&
                       stateFile.Commit(error);
    if (!o.stateOut.empty() && !saved)
        return Fail(error);
    if (FAILED(streamer.Result()))
        return Fail("the filter failed while streaming: " + Hex(streamer.Result()));
    if (lost)
        return Fail(std::string("the display went away; the editor was closed") +
                    (saved ? " and its state saved to '" + o.stateOut + "'" : ""));
    if (!o.quiet && saved)
        std::printf("saved the state to %s\n", o.stateOut.c_str());
    return 0;
}

} // namespace ZeltomixHost
