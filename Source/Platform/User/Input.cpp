/*
 * Turns mouse, key and activation events into window messages and keeps the shared state behind
 * them: cursor, key table, capture, focus, active window and hover or leave tracking. A mouse
 * event updates that state, finds its target by capture or hit test, may activate the target's
 * root, and ends in PostInput, which queues it for the thread owning the window. State is read and
 * changed under the shared mutex, while SendMessageA runs with these functions' locks released,
 * because window procedures may call back in here. Handles are therefore looked up again after
 * such calls.
 */
#include "Platform/User/UserInput.h"
#include "Platform/User/UserState.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

using namespace User::Detail;

namespace {

// Milliseconds, like the time below; used when TrackMouseEvent is given HOVER_DEFAULT.
constexpr DWORD kDefaultHoverTime = 400;
constexpr UINT kDoubleClickTime = 500;

// Right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10, so adjoining
// windows never both claim a pixel and an empty rectangle holds none.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

using SkipSet = std::unordered_set<HWND>;

// Deepest visible window under the point, descending through enabled children whose client area holds it.
HWND DeepestAtLocked(Window& w, POINT pt, const SkipSet& skip)
{
    // A point on the frame belongs to this window itself; its children are only considered inside
    // the client area.
    if (!Contains(ToScreen(w, w.client), pt))
        return w.handle;
    for (HWND c : w.children) {
        Window* cw = Find(c);
        if (!cw || skip.count(c) || !(cw->style & WS_VISIBLE) || !Contains(ToScreen(*cw, cw->window), pt))
            continue;
        // A disabled child hides whatever lies beneath it, but the mouse goes to its parent
        // instead.
        if (cw->style & WS_DISABLED)
            return w.handle;
        // The first matching child settles the search; later siblings are not tried, so the order
        // of the list decides between overlapping windows.
        return DeepestAtLocked(*cw, pt, skip);
    }
    return w.handle;
}

// A disabled top-level window ends the search and is reported as such, so the click does not fall
// through to a window behind it.
HWND TopLevelAtLocked(POINT pt, const SkipSet& skip, bool& disabled)
{
    for (HWND top : Find(SharedState().desktop)->children) {
        Window* w = Find(top);
        if (!w || skip.count(top) || !(w->style & WS_VISIBLE) || !Contains(w->window, pt))
            continue;
        disabled = (w->style & WS_DISABLED) != 0;
        return disabled ? top : DeepestAtLocked(*w, pt, skip);
    }
    return nullptr;
}

// The window under a screen point, asking WM_NCHITTEST and passing over HTTRANSPARENT answers.
HWND HitTestAt(POINT pt, LRESULT& hit)
{
    SkipSet skip;
    // Each transparent answer adds one window to the skip set and the search starts again from the
    // top, which can then yield its parent or a window behind. After 64 such answers the point
    // counts as over nothing.
    for (int round = 0; round < 64; ++round) {
        HWND candidate;
        bool disabled = false;
        {
            // Held only for the search, since the WM_NCHITTEST below runs a window procedure.
            std::lock_guard lock(SharedState().mutex);
            candidate = TopLevelAtLocked(pt, skip, disabled);
        }
        if (!candidate)
            break;
        // A disabled window is not asked; HTERROR lets DeliverMouse send it WM_SETCURSOR but no
        // mouse message.
        if (disabled) {
            hit = HTERROR;
            return candidate;
        }
        hit = SendMessageA(candidate, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (hit != HTTRANSPARENT)
            return candidate;
        skip.insert(candidate);
    }
    hit = HTNOWHERE;
    return nullptr;
}

// Bit 0x80 means down and bit 0x01 is the toggle, which flips only on a change from up to down.
// From 0x00, a press gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press
// gives 0x80.
void SetKeyLocked(int vk, bool down)
{
    auto& k = SharedState().asyncKeys;
    BYTE& v = k[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(v & 0x80))
        v ^= 0x01;
    v = static_cast<BYTE>(down ? (v | 0x80) : (v & ~0x80));
}

int GenericKey(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// Keeps the generic modifier and its left/right keys in step.
void UpdateKeyLocked(int vk, bool down)
{
    const int generic = GenericKey(vk);
    int left = 0, right = 0;
    if (generic == VK_SHIFT)
        left = VK_LSHIFT, right = VK_RSHIFT;
    if (generic == VK_CONTROL)
        left = VK_LCONTROL, right = VK_RCONTROL;
    if (generic == VK_MENU)
        left = VK_LMENU, right = VK_RMENU;
    // Not a modifier, so there is no pair to keep in step.
    if (!left) {
        SetKeyLocked(vk, down);
        return;
    }
    // A generic code counts as the left key. The generic entry is then worked out from both sides,
    // so with both Shift keys held, releasing one leaves VK_SHIFT down.
    SetKeyLocked(vk == generic ? left : vk, down);
    auto& k = SharedState().asyncKeys;
    SetKeyLocked(generic, (k[static_cast<std::size_t>(left)] & 0x80) || (k[static_cast<std::size_t>(right)] & 0x80));
}

bool KeyDownLocked(int vk) { return SharedState().asyncKeys[static_cast<std::size_t>(vk & 0xFF)] & 0x80; }

// The casts keep the low 16 bits, so points left of or above the client area survive as signed
// words: screen x 90 with the origin at 100 gives -10, stored as 0xFFF6.
LPARAM ClientPointLocked(HWND h, POINT screen)
{
    Window* w = Find(h);
    POINT o = w ? ClientOriginOnScreen(*w) : POINT{0, 0};
    return MAKELPARAM(static_cast<WORD>(screen.x - o.x), static_cast<WORD>(screen.y - o.y));
}

// Tracking is a single shared record and ends as soon as the pointer is over another window, or
// over none when now is null. A pending hover is dropped with it; WM_MOUSELEAVE is posted only if
// TME_LEAVE was asked for.
void PostMouseLeaveIfLeft(HWND now)
{
    HWND leave = nullptr;
    {
        std::lock_guard lock(SharedState().mutex);
        auto& t = SharedState().tracking;
        if (t.hwnd && t.hwnd != now) {
            if (t.flags & TME_LEAVE)
                leave = t.hwnd;
            t = MouseTracking{};
        }
    }
    if (leave)
        PostInput(leave, WM_MOUSELEAVE, 0, 0, false);
}

// With a capture, the message goes straight to the capturing window as a client message, with no
// hit test, WM_SETCURSOR or activation. Otherwise those steps come first, and each may end the
// delivery.
void DeliverMouse(UINT msg, bool isMove)
{
    POINT pt;
    HWND capture;
    {
        std::lock_guard lock(SharedState().mutex);
        pt = SharedState().cursorPos;
        capture = SharedState().capture;
        // A capture left by a destroyed window is cleared here, so the mouse is not lost to a dead
        // handle.
        if (capture && !Find(capture))
            capture = SharedState().capture = nullptr;
    }
    HWND target = capture;
    LRESULT hit = HTCLIENT;
    if (!capture) {
        target = HitTestAt(pt, hit);
        PostMouseLeaveIfLeft(target);
        {
            std::lock_guard lock(SharedState().mutex);
            // TrackMouseEvent compares against this to tell whether the pointer is still over the
            // window that asks.
            SharedState().mouseWindow = target;
        }
        if (!target)
            return;
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
        if (hit == HTERROR || hit == HTNOWHERE)
            return;
    }
    const bool buttonDown = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    if (buttonDown && !capture) {
        HWND root = GetAncestor(target, GA_ROOT);
        // A click in the window that is already active skips the question. Otherwise the target's
        // answer decides two things separately: whether its root is activated, and whether the
        // click itself is swallowed.
        if (root && root != GetActiveWindow() && !(GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
            LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
            if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT)
                ActivateWindow(root, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    WPARAM wParam;
    LPARAM lParam;
    UINT post = msg;
    {
        std::lock_guard lock(SharedState().mutex);
        // The messages sent above may have destroyed the target.
        Window* w = Find(target);
        if (!w)
            return;
        wParam = MouseKeyFlagsLocked();
        if (hit == HTCLIENT) {
            lParam = ClientPointLocked(target, pt);
            if (buttonDown) {
                auto& last = SharedState().lastClick;
                const std::uint64_t now = NowMs();
                const int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
                // A second press counts only with the same button on the same window, within 500
                // ms and within half the double-click width on both axes. The window class must
                // also ask for double clicks.
                if ((w->cls->style & CS_DBLCLKS) && last.hwnd == target && last.downMessage == msg &&
                    now - last.time <= kDoubleClickTime && std::abs(pt.x - last.pt.x) <= half &&
                    std::abs(pt.y - last.pt.y) <= half) {
                    post = msg + 2; // WM_xBUTTONDBLCLK
                    // Cleared so that a third quick press starts a new pair instead of making
                    // another double click.
                    last = ClickRecord{};
                } else {
                    last = ClickRecord{target, msg, now, pt};
                }
            }
            auto& t = SharedState().tracking;
            // The hover timer restarts only when the pointer is more than 2 pixels from the anchor
            // on either axis. With the anchor at x 10, moving to 12 keeps the timer running, while
            // 13 restarts it and becomes the new anchor.
            if (isMove && t.hwnd == target && (t.flags & TME_HOVER) &&
                (std::abs(pt.x - t.hoverPoint.x) > 2 || std::abs(pt.y - t.hoverPoint.y) > 2)) {
                t.hoverStart = NowMs();
                t.hoverPoint = pt;
            }
        } else {
            // The non-client messages follow the same order as the client ones: WM_LBUTTONDOWN is
            // 1 above WM_MOUSEMOVE, so it becomes WM_NCMOUSEMOVE + 1, WM_NCLBUTTONDOWN. They carry
            // the hit code and screen coordinates.
            post = WM_NCMOUSEMOVE + (msg - WM_MOUSEMOVE);
            wParam = static_cast<WPARAM>(hit);
            lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        }
    }
    PostInput(target, post, wParam, lParam, isMove);
}

void ButtonEvent(User::Input::Button button, bool down)
{
    int vk = VK_LBUTTON;
    UINT msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (button == User::Input::Button::Right) {
        vk = VK_RBUTTON;
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    } else if (button == User::Input::Button::Middle) {
        vk = VK_MBUTTON;
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    {
        std::lock_guard lock(SharedState().mutex);
        // Done before delivery, so a button-down message already has its own MK_ flag set and a
        // button-up message has it clear.
        SetKeyLocked(vk, down);
    }
    DeliverMouse(msg, false);
}

// character: as User::Input::KeyDown takes it; carried to TranslateMessage in the message's lPrivate.
void KeyEvent(int vk, bool down, int character)
{
    HWND target;
    UINT msg;
    LPARAM lParam;
    {
        std::lock_guard lock(SharedState().mutex);
        // Read before the update, since it tells a first press from an auto-repeat; the modifiers
        // below are read after it.
        const bool wasDown = KeyDownLocked(vk);
        UpdateKeyLocked(vk, down);
        const bool alt = KeyDownLocked(VK_MENU);
        const bool ctrl = KeyDownLocked(VK_CONTROL);
        target = Find(SharedState().focus) ? SharedState().focus : nullptr;
        // Alt makes a system key, but Ctrl with Alt does not. Alt itself and F10 are system keys
        // in either direction, so releasing Alt still gives WM_SYSKEYUP although Alt is already up
        // in the table.
        bool sys = (alt && !ctrl) || GenericKey(vk) == VK_MENU || vk == VK_F10;
        if (!target) {
            // With no focus window, the active window receives the key, always as a system key.
            // With neither, the key table has still been updated.
            target = Find(SharedState().active) ? SharedState().active : nullptr;
            sys = true;
        }
        if (!target)
            return;
        msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        // The repeat count is always 1. Bit 29 is Alt held, bit 30 the previous down state and bit
        // 31 a release: a first Alt+F press gives 0x20000001, and releasing F with Alt still held
        // gives 0xE0000001.
        DWORD bits = 1;
        if (alt)
            bits |= 1u << 29;
        if (wasDown || !down)
            bits |= 1u << 30;
        if (!down)
            bits |= 1u << 31;
        lParam = static_cast<LPARAM>(bits);
    }
    // The flag bit keeps a given character of 0 distinct from no character, which is sent as plain
    // 0.
    const DWORD carried =
        character == User::Input::kLayoutCharacter ? 0 : kCarriesCharacter | static_cast<DWORD>(character & 0xFF);
    PostInput(target, msg, static_cast<WPARAM>(GenericKey(vk)), lParam, false, carried);
}

} // namespace

namespace User::Detail {

// The caller holds the shared mutex. Reads the asynchronous table, so the flags describe the keys
// now, not when an older queued message was made.
WPARAM MouseKeyFlagsLocked()
{
    WPARAM f = 0;
    if (KeyDownLocked(VK_LBUTTON))
        f |= MK_LBUTTON;
    if (KeyDownLocked(VK_RBUTTON))
        f |= MK_RBUTTON;
    if (KeyDownLocked(VK_SHIFT))
        f |= MK_SHIFT;
    if (KeyDownLocked(VK_CONTROL))
        f |= MK_CONTROL;
    if (KeyDownLocked(VK_MBUTTON))
        f |= MK_MBUTTON;
    return f;
}

// Input for a missing window or an ended queue is dropped silently. Each entry also stores the
// whole key table as it stands now, so later key changes do not alter what is already queued.
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool coalesceMove, DWORD lPrivate)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w)
        return;
    QueuePtr q = QueueOf(w->thread);
    if (!q || !q->alive)
        return;
    InputEntry e{MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), SharedState().cursorPos, lPrivate},
                 SharedState().asyncKeys};
    // Only the last entry is compared, so a move never jumps over a click or key queued in
    // between.
    if (coalesceMove && !q->input.empty() && q->input.back().msg.message == msg && q->input.back().msg.hwnd == hwnd)
        q->input.back() = e; // only the latest position of a run of moves is kept
    else
        q->input.push_back(e);
    Wake(*q);
}

// Gives the time the hover falls due, for the thread owning the tracked window only: started at
// 10000 with a 400 ms hover, it is due at 10400. The caller holds the mutex.
bool NextHoverDueLocked(DWORD thread, std::uint64_t& due)
{
    const auto& t = SharedState().tracking;
    Window* w = Find(t.hwnd);
    if (!w || w->thread != thread || !(t.flags & TME_HOVER))
        return false;
    due = t.hoverStart + t.hoverTime;
    return true;
}

// Queues WM_MOUSEHOVER once its time has come. The hover flag is then cleared, so one request
// gives one message; a leave request in the same record stays in force.
void CheckHoverLocked(ThreadQueue& q)
{
    std::uint64_t due;
    if (!NextHoverDueLocked(q.thread, due) || NowMs() < due)
        return;
    auto& t = SharedState().tracking;
    InputEntry e{MSG{t.hwnd, WM_MOUSEHOVER, MouseKeyFlagsLocked(), ClientPointLocked(t.hwnd, SharedState().cursorPos),
                     static_cast<DWORD>(NowMs()), SharedState().cursorPos, 0},
                 SharedState().asyncKeys};
    q.input.push_back(e);
    t.flags &= ~TME_HOVER;
    if (!t.flags)
        t = MouseTracking{};
    Wake(q);
}

// Makes the root of hwnd active, or nothing when hwnd is null, and returns the previously active
// window. Nothing is sent if that root is already active. The new state is complete before the
// first message, so handlers already see it; this function gives the new window no focus itself.
HWND ActivateWindow(HWND hwnd, WORD how)
{
    HWND root = nullptr, old, oldFocus = nullptr;
    bool oldMinimized = false, newMinimized = false;
    {
        std::lock_guard lock(SharedState().mutex);
        State& s = SharedState();
        if (hwnd) {
            root = RootOf(hwnd);
            if (!root)
                return nullptr;
        }
        old = Find(s.active) ? s.active : nullptr;
        if (old == root)
            return old;
        s.active = root;
        if (Window* w = Find(root)) {
            ReorderLocked(*w, HWND_TOP);
            RaiseOwnedLocked(*w);
            newMinimized = (w->style & WS_MINIMIZE) != 0;
            // Climbs to the end of the owner chain and records the popup there: if A owns B and B
            // owns C, activating C is noted on A.
            HWND top = root;
            for (Window* o = Find(w->owner); o; o = Find(o->owner))
                top = o->handle;
            if (top != root)
                Find(top)->lastActivePopup = root;
        }
        if (Window* o = Find(old))
            oldMinimized = (o->style & WS_MINIMIZE) != 0;
        // The focus belongs to the active window or to nothing.
        if (old && s.focus && (s.focus == old || IsDescendantLocked(old, s.focus))) {
            oldFocus = s.focus;
            s.focus = nullptr;
        }
        // Stored even when null, which replaces the focus remembered from an earlier deactivation;
        // FocusTakenAtDeactivation reads it.
        if (Window* o = Find(old))
            o->focusTaken = oldFocus;
    }
    if (oldFocus)
        SendMessageA(oldFocus, WM_KILLFOCUS, 0, 0);
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized ? 1 : 0), reinterpret_cast<LPARAM>(root));
    }
    // The old window's handlers have just run and may have destroyed the new one.
    if (root && IsWindow(root)) {
        SendMessageA(root, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(root, WM_ACTIVATE, MAKEWPARAM(how, newMinimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

} // namespace User::Detail

// Null is accepted and leaves no window active. A null result can mean either a bad handle or that
// none was active before.
HWND SetActiveWindow(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND GetActiveWindow()
{
    std::lock_guard lock(SharedState().mutex);
    return Find(SharedState().active) ? SharedState().active : nullptr;
}

// Unlike SetActiveWindow, needs an existing window. The foreground and active window are one
// shared value here.
BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetLastActivePopup(HWND hwnd)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    Window* p = Find(w->lastActivePopup);
    // A popup that is gone, hidden or disabled cannot take over, so the window itself is the
    // answer.
    if (p && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED))
        return p->handle;
    return hwnd;
}

// Activates the window's root first, then sets the focus. Null just clears the focus. The result
// is the focus from before the activation, even if that activation took it away.
HWND SetFocus(HWND hwnd)
{
    HWND previous;
    {
        std::lock_guard lock(SharedState().mutex);
        previous = Find(SharedState().focus) ? SharedState().focus : nullptr;
        if (hwnd && !Find(hwnd))
            return nullptr;
        if (hwnd == previous)
            return previous;
    }
    if (hwnd) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        if (root && root != GetActiveWindow())
            ActivateWindow(root, WA_ACTIVE);
        if (!IsWindow(hwnd))
            return nullptr;
    }
    HWND old;
    {
        std::lock_guard lock(SharedState().mutex);
        // Activation ran window procedures, which may have moved the focus, so it is read afresh.
        // If one of them already chose this window, no further messages are due.
        old = Find(SharedState().focus) ? SharedState().focus : nullptr;
        if (old == hwnd)
            return previous;
        SharedState().focus = hwnd;
    }
    if (old)
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on; a window that no longer has it is not
    // told that it does.
    if (hwnd && GetFocus() == hwnd)
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return previous;
}

HWND GetFocus()
{
    std::lock_guard lock(SharedState().mutex);
    return Find(SharedState().focus) ? SharedState().focus : nullptr;
}

HWND SetCapture(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard lock(SharedState().mutex);
        if (!Find(hwnd))
            return nullptr;
        old = Find(SharedState().capture) ? SharedState().capture : nullptr;
        SharedState().capture = hwnd;
    }
    // Capturing again with the same window sends nothing.
    if (old && old != hwnd)
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old;
    bool outside;
    {
        std::lock_guard lock(SharedState().mutex);
        old = Find(SharedState().capture) ? SharedState().capture : nullptr;
        SharedState().capture = nullptr;
        // Set by MouseLeft, which postpones the leave while a capture is held.
        outside = SharedState().pointerOutside;
        if (outside)
            SharedState().mouseWindow = nullptr;
    }
    if (old)
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    // The pointer left while the capture held it: the leave that waited is due now.
    if (outside)
        PostMouseLeaveIfLeft(nullptr);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard lock(SharedState().mutex);
    return Find(SharedState().capture) ? SharedState().capture : nullptr;
}

// Reads the calling thread's own queue table, not the shared one GetAsyncKeyState uses. A held key
// gives a negative value: 0x80 becomes 0xFF80, or 0xFF81 with the toggle on.
SHORT GetKeyState(int virtualKey)
{
    std::lock_guard lock(SharedState().mutex);
    const BYTE v = OwnQueue()->keys[static_cast<std::size_t>(virtualKey & 0xFF)];
    return static_cast<SHORT>(((v & 0x80) ? 0xFF80 : 0) | (v & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    std::lock_guard lock(SharedState().mutex);
    return KeyDownLocked(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

// Maps a character to a virtual key by a fixed table, with 0x100 added when Shift is needed: 'a'
// gives 0x41, 'A' gives 0x141. Characters with no entry give -1.
SHORT VkKeyScanA(CHAR ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<SHORT>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(0x100 | c);
    if (c >= '0' && c <= '9')
        return static_cast<SHORT>(c);
    static const char shiftedDigits[] = ")!@#$%^&*(";
    // The index is the digit: '!' is at 1, so it gives 0x131, Shift with the 1 key.
    for (int i = 0; i < 10; ++i)
        if (shiftedDigits[i] == ch)
            return static_cast<SHORT>(0x100 | ('0' + i));
    struct Oem
    {
        char plain, shifted;
        int vk;
    };
    static const Oem oem[] = {{';', ':', VK_OEM_1},     {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                              {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                              {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
                              {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7}};
    for (const Oem& o : oem) {
        if (o.plain == ch)
            return static_cast<SHORT>(o.vk);
        if (o.shifted == ch)
            return static_cast<SHORT>(0x100 | o.vk);
    }
    switch (c) {
    case ' ':
        return VK_SPACE;
    case '\r':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case 0x08:
        return VK_BACK;
    case 0x1B:
        return VK_ESCAPE;
    default:
        return -1;
    }
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    bool leaveNow = false;
    {
        std::lock_guard lock(SharedState().mutex);
        auto& t = SharedState().tracking;
        if (track->dwFlags & TME_QUERY) {
            track->dwFlags = t.flags;
            track->hwndTrack = t.hwnd;
            track->dwHoverTime = t.hoverTime;
            return TRUE;
        }
        // Cancelling for a window that is not tracked changes nothing but still succeeds.
        if (track->dwFlags & TME_CANCEL) {
            if (t.hwnd == track->hwndTrack) {
                t.flags &= ~(track->dwFlags & (TME_HOVER | TME_LEAVE));
                if (!t.flags)
                    t = MouseTracking{};
            }
            return TRUE;
        }
        if (!Find(track->hwndTrack))
            return FALSE;
        // The pointer is not over this window, so a leave is answered at once and a hover request
        // is ignored.
        if (SharedState().mouseWindow != track->hwndTrack) {
            leaveNow = (track->dwFlags & TME_LEAVE) != 0;
        } else {
            const DWORD flags = track->dwFlags & (TME_HOVER | TME_LEAVE);
            if (t.hwnd != track->hwndTrack)
                t = MouseTracking{track->hwndTrack, 0, 0, 0, {}};
            t.flags |= flags;
            if (flags & TME_HOVER) {
                t.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
                t.hoverStart = NowMs();
                t.hoverPoint = SharedState().cursorPos;
                // Wakes the owning thread, which may already be waiting without knowing about the
                // new hover time.
                if (auto q = QueueOf(Find(t.hwnd)->thread))
                    Wake(*q);
            }
        }
    }
    if (leaveNow)
        PostInput(track->hwndTrack, WM_MOUSELEAVE, 0, 0, false);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    decltype(User::Internal::DisplayHooks::cursorChanged) hook;
    {
        std::lock_guard lock(SharedState().mutex);
        old = SharedState().cursor;
        SharedState().cursor = cursor;
        // Copied under the lock and called after it, as the hook expects no lock held.
        hook = SharedState().display.cursorChanged;
    }
    if (hook && old != cursor)
        hook(cursor);
    return old;
}

HCURSOR GetCursor()
{
    std::lock_guard lock(SharedState().mutex);
    return SharedState().cursor;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    *point = SharedState().cursorPos;
    return TRUE;
}

// Acts as a real move: the position is clamped to the screen and a mouse move is delivered.
BOOL SetCursorPos(int x, int y)
{
    User::Input::MouseMove(x, y);
    return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

// May send WM_NCHITTEST to windows under the point; a disabled top-level window is returned
// without being asked.
HWND WindowFromPoint(POINT point)
{
    LRESULT hit;
    return HitTestAt(point, hit);
}

// The point is in the parent's client coordinates. Only direct children are tested, hidden and
// disabled ones included; null means outside the client area.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    std::lock_guard lock(SharedState().mutex);
    Window* p = Find(parent);
    if (!p)
        return nullptr;
    if (!Contains(RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top}, point))
        return nullptr;
    for (HWND c : p->children)
        if (Window* cw = Find(c); cw && Contains(cw->window, point))
            return c;
    return parent;
}

// Null if the window had no focus to lose or if the window that held it has since been destroyed.
HWND User::Internal::FocusTakenAtDeactivation(HWND topLevel)
{
    std::lock_guard lock(SharedState().mutex);
    const Window* w = Find(topLevel);
    return w && Find(w->focusTaken) ? w->focusTaken : nullptr;
}

namespace User::Input {

void MouseMove(int x, int y)
{
    {
        std::lock_guard lock(SharedState().mutex);
        const int w = SharedState().screenWidth, h = SharedState().screenHeight;
        // Needs a screen of at least 1 by 1. On an 800-pixel-wide screen, x 900 becomes 799.
        SharedState().cursorPos = POINT{std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
        SharedState().pointerOutside = false;
    }
    DeliverMouse(WM_MOUSEMOVE, true);
}

void MouseLeft()
{
    {
        std::lock_guard lock(SharedState().mutex);
        // Set before the capture check, because ReleaseCapture relies on it to send the postponed
        // leave.
        SharedState().pointerOutside = true;
        if (Find(SharedState().capture))
            return; // the capture keeps the pointer's window until it is released
        SharedState().mouseWindow = nullptr;
    }
    PostMouseLeaveIfLeft(nullptr);
}

void MouseDown(Button button) { ButtonEvent(button, true); }
void MouseUp(Button button) { ButtonEvent(button, false); }

// Goes to the focus window, or else the active one, whatever lies under the pointer. The signed
// delta fills the high word, so -120 is stored as 0xFF88, and the position is in screen
// coordinates.
void MouseWheel(int delta)
{
    HWND target;
    WPARAM wParam;
    LPARAM lParam;
    {
        std::lock_guard lock(SharedState().mutex);
        target = Find(SharedState().focus)    ? SharedState().focus
                 : Find(SharedState().active) ? SharedState().active
                                              : nullptr;
        if (!target)
            return;
        wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlagsLocked()), static_cast<WORD>(static_cast<SHORT>(delta)));
        lParam = MAKELPARAM(static_cast<WORD>(SharedState().cursorPos.x), static_cast<WORD>(SharedState().cursorPos.y));
    }
    PostInput(target, WM_MOUSEWHEEL, wParam, lParam, false);
}

void KeyDown(int virtualKey, int character) { KeyEvent(virtualKey, true, character); }
void KeyUp(int virtualKey) { KeyEvent(virtualKey, false, kLayoutCharacter); }

// Posts the character alone, with no key messages and no change to the key table. The unsigned
// cast keeps codes above 127 from being sign-extended.
void TypeChar(char ch)
{
    HWND target = GetFocus();
    if (target)
        PostInput(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1, false);
}

// For a disabled window, such as the owner of a modal dialog, its last active popup is tried
// instead. Nothing happens if the result is hidden or disabled.
void Activate(HWND topLevel)
{
    if (IsWindow(topLevel) && !IsWindowEnabled(topLevel))
        topLevel = GetLastActivePopup(topLevel);
    if (IsWindow(topLevel) && IsWindowVisible(topLevel) && IsWindowEnabled(topLevel))
        ActivateWindow(topLevel, WA_ACTIVE);
}

void Deactivate() { ActivateWindow(nullptr, WA_INACTIVE); }

} // namespace User::Input
