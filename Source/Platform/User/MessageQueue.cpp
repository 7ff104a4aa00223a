#include "Platform/User/DescriptorWait.h"
#include "Platform/User/UserState.h"

#include <algorithm>
#include <chrono>

using namespace User::Detail;

namespace {

thread_local int t_servingSends = 0;

// How often a busy thread lets the live display put what it painted.
constexpr std::uint64_t kPresentIntervalMs = 16;

HWND ThreadOnlyFilter() { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)); }

bool Matches(HWND msgHwnd, UINT message, HWND filter, UINT min, UINT max)
{
    if (filter == ThreadOnlyFilter()) {
        if (msgHwnd)
            return false;
    } else if (filter) {
        if (msgHwnd != filter && !IsDescendantLocked(filter, msgHwnd))
            return false;
    }
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool RangeHas(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

POINT CursorLocked() { return SharedState().cursorPos; }

// Runs one message sent by another thread, with the lock released around the procedure.
void ServeOneLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q)
{
    auto sm = q.incoming.front();
    q.incoming.pop_front();
    Window* w = Find(sm->hwnd);
    WNDPROC proc = (w && w->thread == q.thread) ? w->proc : nullptr;
    LRESULT result = 0;
    if (proc) {
        lk.unlock();
        ++t_servingSends;
        result = proc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
        --t_servingSends;
        lk.lock();
    }
    sm->result = result;
    sm->done = true;
    if (sm->sender)
        sm->sender->wake.notify_all();
}

void ServeAllLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q)
{
    while (!q.incoming.empty())
        ServeOneLocked(lk, q);
}

bool NextDueLocked(DWORD thread, std::uint64_t& due)
{
    bool any = NextHoverDueLocked(thread, due);
    for (const Timer& t : SharedState().timers)
        if (t.thread == thread && (!any || t.due < due)) {
            due = t.due;
            any = true;
        }
    return any;
}

// Sleeps until something may have arrived: a post, a send, a timer or hover falling due. The live display
// runs first (it puts what painting changed) with the lock released; whatever arrived meanwhile ends the
// wait at once, and the display may bound it.
void WaitLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q)
{
    if (!q.incoming.empty())
        return;
    DWORD limit = User::Internal::kNoWaitLimit;
    if (auto display = SharedState().display.beforeWait) {
        const std::uint64_t changes = q.changes;
        q.lastPresent = NowMs();
        lk.unlock();
        limit = display(q.thread);
        lk.lock();
        if (q.changes != changes || !q.incoming.empty())
            return;
    }
    std::uint64_t due;
    const bool timed = !ManualClock() && NextDueLocked(q.thread, due);
    const std::uint64_t now = NowMs();
    if (timed && due <= now)
        return;
    std::uint64_t wait = timed ? due - now : UINT64_MAX;
    if (limit != User::Internal::kNoWaitLimit)
        wait = std::min<std::uint64_t>(wait, limit);
    if (wait == UINT64_MAX)
        q.wake.wait(lk);
    else
        q.wake.wait_for(lk, std::chrono::milliseconds(wait));
}

// Keyboard input goes to the window that has the focus when it is read, so that keys typed ahead follow
// a focus that an earlier key moved (a Tab, then Enter on the next button).
MSG ReadAsLocked(const ThreadQueue& q, const MSG& m)
{
    MSG out = m;
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST)
        return out;
    if (Window* w = Find(SharedState().focus); w && w->thread == q.thread)
        out.hwnd = w->handle;
    return out;
}

// A thread whose queue never runs dry still presents what it paints, as often as a waiting one would.
void PresentIfDueLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q)
{
    auto display = SharedState().display.beforeWait;
    const std::uint64_t now = NowMs();
    if (!display || now - q.lastPresent < kPresentIntervalMs)
        return;
    q.lastPresent = now;
    lk.unlock();
    display(q.thread);
    lk.lock();
}

bool RetrieveLocked(std::unique_lock<std::mutex>& lk, ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max,
                    bool remove)
{
    ServeAllLocked(lk, q);
    PresentIfDueLocked(lk, q);
    if (User::Internal::DescriptorsWatched()) {
        lk.unlock();
        User::Internal::ServeReadyDescriptors();
        lk.lock();
    }
    CheckHoverLocked(q);
    q.seen = q.changes;
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(it->hwnd, it->message, filter, min, max))
            continue;
        *out = *it;
        if (remove)
            q.posted.erase(it);
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        const MSG m = ReadAsLocked(q, it->msg);
        if (!Matches(m.hwnd, m.message, filter, min, max))
            continue;
        *out = m;
        if (remove) {
            q.keys = it->keys;
            q.input.erase(it);
        }
        return true;
    }
    const std::uint64_t now = NowMs();
    // WM_QUIT comes out whatever the filter.
    if (q.quit) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(now), CursorLocked(), 0};
        if (remove)
            q.quit = false;
        return true;
    }
    if (auto hook = SharedState().hooks.findWindowToPaint;
        hook && RangeHas(WM_PAINT, min, max) && filter != ThreadOnlyFilter()) {
        lk.unlock();
        HWND toPaint = hook(q.thread, filter);
        lk.lock();
        if (toPaint && Find(toPaint)) {
            *out = MSG{toPaint, WM_PAINT, 0, 0, static_cast<DWORD>(now), CursorLocked(), 0};
            return true;
        }
    }
    for (Timer& t : SharedState().timers) {
        if (t.thread != q.thread || t.due > now || !Matches(t.hwnd, WM_TIMER, filter, min, max))
            continue;
        *out =
            MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), CursorLocked(), 0};
        if (remove) {
            // Coalesced: however late the thread is, one WM_TIMER, then a full period until the next.
            t.due = now + t.elapse;
            t.reported = false;
        } else {
            t.reported = true;
        }
        return true;
    }
    return false;
}

void RecordRetrieved(ThreadQueue& q, const MSG& m)
{
    q.lastTime = static_cast<LONG>(m.time);
    q.lastPos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

char CharForKey(int vk, const KeyStateArray& keys)
{
    const bool shift = keys[VK_SHIFT] & 0x80;
    const bool ctrl = keys[VK_CONTROL] & 0x80;
    const bool alt = keys[VK_MENU] & 0x80;
    const bool caps = keys[VK_CAPITAL] & 0x01;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl && !alt)
            return static_cast<char>(vk - 'A' + 1);
        return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    if (ctrl)
        return vk == VK_BACK ? 0x7F : vk == VK_RETURN ? '\n' : vk == VK_ESCAPE ? 0x1B : 0;
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<char>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        return shift ? ':' : ';';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    case VK_OEM_2:
        return shift ? '?' : '/';
    case VK_OEM_3:
        return shift ? '~' : '`';
    case VK_OEM_4:
        return shift ? '{' : '[';
    case VK_OEM_5:
        return shift ? '|' : '\\';
    case VK_OEM_6:
        return shift ? '}' : ']';
    case VK_OEM_7:
        return shift ? '"' : '\'';
    default:
        return 0;
    }
}

} // namespace

namespace User::Detail {

LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(hwnd, msg, wParam, lParam);
}

} // namespace User::Detail

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock lk(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (w->thread == CurrentThread() || w->thread == 0) {
        WNDPROC proc = w->proc;
        lk.unlock();
        return proc ? proc(hwnd, msg, wParam, lParam) : 0;
    }
    QueuePtr target = QueueOf(w->thread);
    if (!target || !target->alive)
        return 0;
    QueuePtr me = OwnQueue();
    auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam, 0, false, me});
    target->incoming.push_back(sm);
    Wake(*target);
    // Serve whatever is sent to us meanwhile, so that two threads sending to each other never deadlock.
    while (!sm->done) {
        if (!me->incoming.empty()) {
            ServeOneLocked(lk, *me);
            continue;
        }
        me->wake.wait(lk);
    }
    return sm->result;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessageA(CurrentThread(), msg, wParam, lParam);
    std::lock_guard lock(SharedState().mutex);
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : Find(SharedState().desktop)->children)
            if (Window* w = Find(top))
                if (auto q = QueueOf(w->thread); q && q->alive) {
                    q->posted.push_back(MSG{top, msg, wParam, lParam, static_cast<DWORD>(NowMs()), CursorLocked(), 0});
                    Wake(*q);
                }
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    QueuePtr q = QueueOf(w->thread);
    if (!q || !q->alive)
        return FALSE;
    q->posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), CursorLocked(), 0});
    Wake(*q);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(SharedState().mutex);
    QueuePtr q = threadId == CurrentThread() ? OwnQueue() : QueueOf(threadId);
    if (!q || !q->alive)
        return FALSE;
    q->posted.push_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(NowMs()), CursorLocked(), 0});
    Wake(*q);
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    std::unique_lock lk(SharedState().mutex);
    if (hwnd && hwnd != ThreadOnlyFilter() && !Find(hwnd))
        return -1;
    QueuePtr q = OwnQueue();
    for (;;) {
        // Retrieving releases the lock around sends and the paint hook: whatever arrived meanwhile was
        // already signalled, so look again rather than wait for a wake that has come and gone.
        const std::uint64_t changes = q->changes;
        if (RetrieveLocked(lk, *q, msg, hwnd, filterMin, filterMax, true)) {
            RecordRetrieved(*q, *msg);
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (q->changes == changes)
            WaitLocked(lk, *q);
    }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (!msg)
        return FALSE;
    std::unique_lock lk(SharedState().mutex);
    QueuePtr q = OwnQueue();
    const bool remove = (removeMessage & PM_REMOVE) != 0;
    if (!RetrieveLocked(lk, *q, msg, hwnd, filterMin, filterMax, remove))
        return FALSE;
    if (remove)
        RecordRetrieved(*q, *msg);
    return TRUE;
}

BOOL WaitMessage()
{
    std::unique_lock lk(SharedState().mutex);
    QueuePtr q = OwnQueue();
    for (;;) {
        if (!q->incoming.empty()) {
            ServeAllLocked(lk, *q);
            return TRUE;
        }
        CheckHoverLocked(*q);
        if (q->changes != q->seen) {
            q->seen = q->changes;
            return TRUE;
        }
        const std::uint64_t now = NowMs();
        for (Timer& t : SharedState().timers)
            if (t.thread == q->thread && t.due <= now && !t.reported) {
                t.reported = true;
                return TRUE;
            }
        WaitLocked(lk, *q);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP)
        return FALSE;
    if (m == WM_KEYUP || m == WM_SYSKEYUP)
        return TRUE;
    std::lock_guard lock(SharedState().mutex);
    QueuePtr q = OwnQueue();
    const char ch = (msg->lPrivate & kCarriesCharacter) ? static_cast<char>(msg->lPrivate & 0xFF)
                                                        : CharForKey(static_cast<int>(msg->wParam & 0xFF), q->keys);
    if (ch == 0)
        return TRUE;
    // The character comes next, before anything already queued.
    q->posted.push_front(MSG{msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                             static_cast<WPARAM>(static_cast<unsigned char>(ch)), msg->lParam, msg->time, msg->pt, 0});
    Wake(*q);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    std::unique_lock lk(SharedState().mutex);
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a callback registered with SetTimer runs: a posted WM_TIMER must not call an arbitrary address.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool known = std::any_of(SharedState().timers.begin(), SharedState().timers.end(), [&](const Timer& t) {
            return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc && t.thread == CurrentThread();
        });
        if (!known)
            return 0;
        lk.unlock();
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(NowMs()));
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w || w->thread != CurrentThread())
        return 0;
    WNDPROC proc = w->proc;
    lk.unlock();
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard lock(SharedState().mutex);
    QueuePtr q = OwnQueue();
    q->quit = true;
    q->quitCode = exitCode;
    Wake(*q);
}

BOOL InSendMessage() { return t_servingSends > 0 ? TRUE : FALSE; }

DWORD GetQueueStatus(UINT flags)
{
    std::lock_guard lock(SharedState().mutex);
    QueuePtr q = OwnQueue();
    UINT bits = 0;
    if (!q->posted.empty() || q->quit)
        bits |= QS_POSTMESSAGE;
    if (!q->incoming.empty())
        bits |= QS_SENDMESSAGE;
    for (const auto& e : q->input) {
        const UINT m = e.msg.message;
        if (m >= WM_KEYFIRST && m <= WM_KEYLAST)
            bits |= QS_KEY;
        else if (m == WM_MOUSEMOVE)
            bits |= QS_MOUSEMOVE;
        else
            bits |= QS_MOUSEBUTTON;
    }
    const std::uint64_t now = NowMs();
    for (const Timer& t : SharedState().timers)
        if (t.thread == q->thread && t.due <= now)
            bits |= QS_TIMER;
    bits &= flags;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(bits), static_cast<WORD>(bits)));
}

LONG GetMessageTime()
{
    std::lock_guard lock(SharedState().mutex);
    return OwnQueue()->lastTime;
}

DWORD GetMessagePos()
{
    std::lock_guard lock(SharedState().mutex);
    return OwnQueue()->lastPos;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard lock(SharedState().mutex);
    const DWORD thread = CurrentThread();
    if (hwnd) {
        Window* w = Find(hwnd);
        if (!w || w->thread != thread)
            return 0;
    }
    OwnQueue();
    const std::uint64_t due = NowMs() + elapse;
    auto& timers = SharedState().timers;
    auto existing = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd || t.thread == thread);
    });
    if (existing != timers.end() && (hwnd || id != 0)) {
        existing->elapse = elapse;
        existing->due = due;
        existing->proc = proc;
        existing->reported = false;
        return id ? id : 1;
    }
    if (!hwnd)
        id = SharedState().nextThreadTimerId++;
    timers.push_back(Timer{hwnd, id, thread, elapse, due, proc, false});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard lock(SharedState().mutex);
    const DWORD thread = CurrentThread();
    const std::size_t removed = std::erase_if(SharedState().timers, [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd || t.thread == thread);
    });
    return removed ? TRUE : FALSE;
}

namespace User::Internal {

void WakeThread(DWORD thread)
{
    std::lock_guard lock(SharedState().mutex);
    if (auto q = QueueOf(thread))
        Wake(*q);
}

} // namespace User::Internal
