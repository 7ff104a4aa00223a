/*
 * Lets a test act as clock, user and observer of the shared window state. A clock change goes in
 * first and the queues are then notified, so waiting threads can look at the new time. Injected
 * input goes through the Input functions, and the pump dispatches what reaches the calling thread.
 * Inspection copies handles or text out under SharedState's mutex, so a result is a snapshot.
 */
#include "Platform/User/UserTesting.h"

#include "Platform/User/UserState.h"

#include <cstdio>

using namespace User::Detail;

namespace User::Testing {

void UseManualClock(bool manual)
{
    // Set before the queues are notified, so a thread that wakes sees the new mode.
    SetManualClock(manual);
    std::lock_guard lock(SharedState().mutex);
    for (auto& [id, q] : SharedState().queues)
        q->wake.notify_all();
}

std::uint64_t Now() { return NowMs(); }

void AdvanceClock(DWORD milliseconds)
{
    AdvanceManualClock(milliseconds);
    std::lock_guard lock(SharedState().mutex);
    for (auto& [id, q] : SharedState().queues)
        q->wake.notify_all();
}

// The cap counts dispatched messages and bounds a window procedure that keeps posting to itself.
// Three messages followed by WM_QUIT give 3, since the quit is not counted.
std::size_t PumpUntilIdle(std::size_t maxMessages)
{
    std::size_t count = 0;
    MSG msg;
    while (count < maxMessages && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageA has already taken the quit off the queue; posting it again keeps its exit
        // code for the enclosing message loop.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

std::size_t AdvanceAndPump(DWORD milliseconds)
{
    AdvanceClock(milliseconds);
    return PumpUntilIdle();
}

std::vector<HWND> TopLevelWindows()
{
    std::lock_guard lock(SharedState().mutex);
    return Find(SharedState().desktop)->children;
}

std::vector<HWND> ThreadWindows(DWORD threadId)
{
    std::lock_guard lock(SharedState().mutex);
    std::vector<HWND> out;
    for (auto& [h, w] : SharedState().windows)
        if (!w->dead && w->thread == threadId)
            out.push_back(h);
    return out;
}

std::size_t WindowCount()
{
    std::lock_guard lock(SharedState().mutex);
    std::size_t n = 0;
    for (auto& [h, w] : SharedState().windows)
        if (!w->dead && w->thread != 0)
            ++n;
    return n;
}

namespace {

// The caller holds SharedState's mutex through the whole recursion. A handle that Find does not
// know adds no line.
void Dump(HWND h, int depth, std::string& out)
{
    Window* w = Find(h);
    if (!w)
        return;
    RECT r = ToScreen(*w, w->window);
    char line[512];
    // The %*s width is depth * 2, so depth 2 indents by 4 columns. snprintf cuts a line that
    // outgrows the buffer.
    std::snprintf(line, sizeof line, "%*s%s \"%s\" (%d,%d)-(%d,%d)%s%s\n", depth * 2, "", w->cls->name.c_str(),
                  w->text.c_str(), static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                  static_cast<int>(r.bottom), (w->style & WS_VISIBLE) ? " visible" : "",
                  (w->style & WS_DISABLED) ? " disabled" : "");
    out += line;
    for (HWND c : w->children)
        Dump(c, depth + 1, out);
}

} // namespace

std::string DumpWindowTree(HWND root)
{
    std::lock_guard lock(SharedState().mutex);
    std::string out;
    if (root) {
        Dump(root, 0, out);
    } else {
        for (HWND top : Find(SharedState().desktop)->children)
            Dump(top, 0, out);
    }
    return out;
}

void MouseMove(int x, int y) { Input::MouseMove(x, y); }
void MouseDown(Button button) { Input::MouseDown(button); }
void MouseUp(Button button) { Input::MouseUp(button); }

void Click(Button button, int x, int y)
{
    Input::MouseMove(x, y);
    Input::MouseDown(button);
    Input::MouseUp(button);
}

void MouseWheel(int delta) { Input::MouseWheel(delta); }
void KeyDown(int virtualKey) { Input::KeyDown(virtualKey); }
void KeyUp(int virtualKey) { Input::KeyUp(virtualKey); }

void PressKey(int virtualKey)
{
    Input::KeyDown(virtualKey);
    Input::KeyUp(virtualKey);
}

void TypeChar(char ch) { Input::TypeChar(ch); }

DWORD CurrentThreadId() { return CurrentThread(); }

void SetScreenSize(int width, int height)
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().screenWidth = width;
    SharedState().screenHeight = height;
    Window* d = Find(SharedState().desktop);
    d->window = d->client = RECT{0, 0, width, height};
}

void Reset()
{
    const DWORD me = CurrentThread();
    for (;;) {
        HWND victim = nullptr;
        {
            // Held for the search alone, because DestroyWindow runs window procedures. The search
            // starts over each turn, as destroying can change the window map.
            std::lock_guard lock(SharedState().mutex);
            for (auto& [h, w] : SharedState().windows)
                if (!w->dead && !w->destroying && w->thread == me && IsTopLevel(*w)) {
                    victim = h;
                    break;
                }
        }
        // A failed destroy ends the loop, or the same window would be picked again without end.
        if (!victim || !DestroyWindow(victim))
            break;
    }
    UseManualClock(false);
    UseRealModalUi(false);
    SetModalStepHook(nullptr);
    int width, height;
    {
        // Copied out first because SetScreenSize takes the mutex itself.
        std::lock_guard lock(SharedState().mutex);
        width = SharedState().displayWidth;
        height = SharedState().displayHeight;
    }
    SetScreenSize(width, height);
    std::lock_guard lock(SharedState().mutex);
    State& s = SharedState();
    // Comes after the windows are destroyed, since a class with a nonzero windowCount stays
    // registered.
    std::erase_if(s.classes, [](const auto& c) { return !c->predefined && c->windowCount == 0; });
    std::erase_if(s.timers, [&](const Timer& t) { return t.thread == me; });
    s.focus = s.active = s.capture = s.mouseWindow = nullptr;
    s.pointerOutside = false;
    s.cursor = nullptr;
    s.cursorPos = POINT{};
    s.asyncKeys = KeyStateArray{};
    s.lastClick = ClickRecord{};
    s.tracking = MouseTracking{};
    QueuePtr q = OwnQueue();
    // Cleared after the destruction above, so messages it queued do not reach the next test.
    q->posted.clear();
    q->input.clear();
    q->quit = false;
    q->keys = KeyStateArray{};
}

} // namespace User::Testing
