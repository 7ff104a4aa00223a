/*
 * Keeps the window system's one shared State, created on first use, and the helpers that look up
 * windows, convert coordinates, test visibility, run the clock and size frames. The Detail lookups
 * work on State directly and rely on the caller's lock, while the User::Internal functions that
 * touch State take the mutex themselves and so must be called without it. A thread joins through
 * OwnQueue, and its QueueGuard removes its queue, windows and timers at thread exit. Hooks are
 * copied under the lock and called after it is released.
 */
#include "Platform/User/UserState.h"

#include "Platform/User/Display.h"

#include "Platform/GDI/GdiInternal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <chrono>

namespace User::Detail {
namespace {

std::atomic<bool> g_manualClock{false};
std::atomic<std::uint64_t> g_manualNow{0};

std::uint64_t RealNowMs()
{
    // The first call fixes the zero point, so times count from there, and changes to the wall
    // clock do not move them.
    static const auto base = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - base).count());
}

// Takes the State as an argument because it runs inside MakeState: SharedState() is still
// initialising its static then and must not be entered again. The same holds for
// AddPredefinedClass. The first root gets handle 0x10020, the second 0x10024.
WindowPtr MakeRoot(State& s, const char* className, int width, int height)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = className;
    cls->predefined = true;
    cls->proc = DefWindowProcA;
    auto w = std::make_shared<Window>();
    w->handle = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->cls = cls;
    w->proc = DefWindowProcA;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    w->window = RECT{0, 0, width, height};
    w->client = w->window;
    ForgetFound(s, w->handle);
    s.windows[w->handle] = w;
    return w;
}

void AddPredefinedClass(State& s, const char* name, ATOM atom)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->atom = atom;
    cls->proc = DefWindowProcA;
    cls->predefined = true;
    // Zero asks for the next free atom. The four classes registered that way get 0xC000 to 0xC003
    // in the order of their calls, so reordering those calls changes their atoms.
    if (atom == 0)
        atom = s.nextAtom++;
    cls->atom = atom;
    s.classes.push_back(std::move(cls));
}

State* MakeState()
{
    // Never deleted, so a QueueGuard that runs late in the process can still lock the mutex and
    // edit the maps.
    auto* s = new State;
    s->desktop = MakeRoot(*s, "#32769", s->screenWidth, s->screenHeight)->handle;
    s->messageRoot = MakeRoot(*s, "Message", 0, 0)->handle;
    // Only the names exist here; the emulated controls give them their procedures.
    AddPredefinedClass(*s, "Button", WC_BUTTON_ATOM);
    AddPredefinedClass(*s, "Edit", WC_EDIT_ATOM);
    AddPredefinedClass(*s, "Static", WC_STATIC_ATOM);
    AddPredefinedClass(*s, "ListBox", WC_LISTBOX_ATOM);
    AddPredefinedClass(*s, "ScrollBar", WC_SCROLLBAR_ATOM);
    AddPredefinedClass(*s, "ComboBox", WC_COMBOBOX_ATOM);
    AddPredefinedClass(*s, "#32770", 0x8002);
    AddPredefinedClass(*s, "#32768", 0x8000);
    AddPredefinedClass(*s, "SysTabControl32", 0);
    AddPredefinedClass(*s, "tooltips_class32", 0);
    AddPredefinedClass(*s, "msctls_trackbar32", 0);
    AddPredefinedClass(*s, "SysListView32", 0);
    return s;
}

// Ends the calling thread's share of the window system: senders waiting on it get 0, its windows and
// timers vanish without messages (the procedures may already be unusable at thread exit).
struct QueueGuard
{
    QueuePtr queue;
    ~QueueGuard()
    {
        if (!queue)
            return;
        // Both vectors are declared outside the locked block, so the paint slots and the last
        // references to the windows are destroyed after the mutex is released. A destructor that
        // takes the lock would otherwise deadlock.
        std::vector<std::unique_ptr<Internal::PaintSlot>> slots;
        std::vector<WindowPtr> gone;
        {
            State& s = SharedState();
            std::lock_guard lock(s.mutex);
            queue->alive = false;
            // A sender sleeps on its own queue's condition variable, so that one is notified, not
            // this queue's. A result that was not set stays at its initial 0.
            for (auto& sm : queue->incoming) {
                sm->done = true;
                if (sm->sender)
                    sm->sender->wake.notify_all();
            }
            queue->incoming.clear();
            s.queues.erase(queue->thread);
            // The windows are collected first and erased afterwards, because erasing from the map
            // inside this loop would invalidate its iterator.
            for (auto& [h, w] : s.windows)
                if (w->thread == queue->thread && w->handle != s.desktop && w->handle != s.messageRoot)
                    gone.push_back(w);
            for (auto& w : gone) {
                PurgeWindowLocked(*w);
                w->dead = true;
                // A parent that this loop has already erased is no longer found and needs no
                // update. A parent that survives must lose the handle, or its child list would
                // name a window that is gone.
                if (Window* p = Find(w->parent))
                    std::erase(p->children, w->handle);
                if (w->cls)
                    --w->cls->windowCount;
                if (w->paintSlot)
                    slots.push_back(std::move(w->paintSlot));
                ForgetFound(s, w->handle);
                s.windows.erase(w->handle);
            }
            // The purge above matches timers by window. This pass matches by thread and so also
            // takes the timers that belong to no window.
            std::erase_if(s.timers, [&](const Timer& t) { return t.thread == queue->thread; });
        }
    }
};

} // namespace

State& SharedState()
{
    static State* state = MakeState();
    return *state;
}

std::uint64_t NowMs() { return g_manualClock.load() ? g_manualNow.load() : RealNowMs(); }
bool ManualClock() { return g_manualClock.load(); }

// Manual time continues from the real clock: switched on at 5000 ms and advanced by 250, NowMs
// gives 5250. The time is stored before the flag, so a reader that sees the flag also sees the new
// time. Switching on twice keeps the current manual time; switching off returns to real time,
// which may lie behind it.
void SetManualClock(bool manual)
{
    if (manual && !g_manualClock.load())
        g_manualNow.store(RealNowMs());
    g_manualClock.store(manual);
}

// An advance made while the real clock runs has no lasting effect, since switching to manual time
// overwrites the value.
void AdvanceManualClock(std::uint64_t ms) { g_manualNow.fetch_add(ms); }

DWORD CurrentThread()
{
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

namespace {
// Handles go up in steps of four.
State::FoundWindow& FoundSlot(State& s, HWND hwnd)
{
    // Drops the two low bits that are the same in neighbouring handles: 0x10020 gives 0x4008, slot
    // 8 of 1024, and 0x10024 gives slot 9. Handles 4096 apart, such as 0x10020 and 0x11020, share
    // a slot and displace each other.
    return s.found[(reinterpret_cast<std::uintptr_t>(hwnd) >> 2) % s.found.size()];
}
} // namespace

void ForgetFound(State& s, HWND hwnd)
{
    State::FoundWindow& slot = FoundSlot(s, hwnd);
    // The slot may by now hold another handle that maps to the same place; that entry is still
    // valid and stays.
    if (slot.handle == hwnd)
        slot = State::FoundWindow{};
}

// Tries the handle's cache slot first and refills it from the map on a miss. Even a plain lookup
// may therefore write shared state, so readers need the mutex too. The returned pointer owns
// nothing; FindShared is for a window that must outlive the lock.
Window* Find(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto& s = SharedState();
    State::FoundWindow& slot = FoundSlot(s, hwnd);
    if (slot.handle != hwnd) {
        auto it = s.windows.find(hwnd);
        if (it == s.windows.end())
            return nullptr;
        slot = State::FoundWindow{hwnd, it->second.get()};
    }
    // Death is tested on each call, not only on a miss, because a window can be marked dead while
    // its slot still points to it.
    return slot.window->dead ? nullptr : slot.window;
}

WindowPtr FindShared(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto& s = SharedState();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end() || it->second->dead)
        return nullptr;
    return it->second;
}

bool IsTopLevel(const Window& w) { return w.parent == SharedState().desktop || w.parent == SharedState().messageRoot; }

POINT ClientOriginOnScreen(const Window& w)
{
    // Each client rectangle is relative to the parent's client area, so the offsets add up on the
    // way to the root. A child's client at (10, 20) in a top-level client at (104, 127) starts at
    // (114, 147).
    POINT origin{w.client.left, w.client.top};
    const Window* p = Find(w.parent);
    while (p && p->handle != SharedState().desktop && p->handle != SharedState().messageRoot) {
        origin.x += p->client.left;
        origin.y += p->client.top;
        p = Find(p->parent);
    }
    return origin;
}

RECT ToScreen(const Window& w, const RECT& r)
{
    POINT o{0, 0};
    // A top-level window's rectangles are in screen coordinates already, so only a child's are
    // shifted, by its parent's client origin and not its own.
    if (const Window* p = Find(w.parent); p && !IsTopLevel(w))
        o = ClientOriginOnScreen(*p);
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

bool EffectivelyVisible(const Window& w)
{
    const Window* cur = &w;
    while (cur) {
        // One hidden ancestor hides the window. The message root has WS_VISIBLE itself, so its
        // windows are ruled out by the handle test below and not by the style. A chain that breaks
        // before the desktop counts as hidden.
        if (!(cur->style & WS_VISIBLE))
            return false;
        if (cur->handle == SharedState().desktop)
            return true;
        if (cur->handle == SharedState().messageRoot)
            return false;
        cur = Find(cur->parent);
    }
    return false;
}

HWND RootOf(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || hwnd == SharedState().desktop || hwnd == SharedState().messageRoot)
        return nullptr;
    while (!IsTopLevel(*w)) {
        Window* p = Find(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w->handle;
}

QueuePtr QueueOf(DWORD thread)
{
    auto& s = SharedState();
    auto it = s.queues.find(thread);
    return it == s.queues.end() ? nullptr : it->second;
}

QueuePtr OwnQueue()
{
    // The guard's destructor runs at thread exit and takes the mutex itself. Its own reference
    // keeps the queue object alive after it has left the shared map.
    thread_local QueueGuard guard;
    if (!guard.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->thread = CurrentThread();
        SharedState().queues[q->thread] = q;
        guard.queue = q;
    }
    return guard.queue;
}

void Wake(ThreadQueue& q)
{
    // A notification is lost on a thread that is not waiting yet; the raised count still shows it
    // that something arrived.
    ++q.changes;
    q.wake.notify_all();
}

void PurgeWindowLocked(Window& w)
{
    auto& s = SharedState();
    std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == w.handle; });
    // When QueueGuard ends a thread, the queue is already unregistered and this finds nothing; the
    // queued messages then go with the queue.
    if (auto q = QueueOf(w.thread)) {
        std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == w.handle; });
        std::erase_if(q->input, [&](const InputEntry& e) { return e.msg.hwnd == w.handle; });
    }
    // The fields are cleared without sending focus, activation or capture messages. Left set, they
    // would name a handle that no longer has a window.
    if (s.focus == w.handle)
        s.focus = nullptr;
    if (s.active == w.handle)
        s.active = nullptr;
    if (s.capture == w.handle)
        s.capture = nullptr;
    if (s.mouseWindow == w.handle)
        s.mouseWindow = nullptr;
    if (s.tracking.hwnd == w.handle)
        s.tracking = MouseTracking{};
    if (s.lastClick.hwnd == w.handle)
        s.lastClick = ClickRecord{};
}

void NotifyChange(HWND hwnd, Internal::WindowChange change)
{
    // The mutex is not recursive, so a hook that asks about a window while it was held would
    // deadlock. Copying both hooks in one locked step also lets them be replaced during the calls.
    decltype(Internal::PaintHooks::windowChanged) hook;
    decltype(Internal::DisplayHooks::windowChanged) display;
    {
        std::lock_guard lock(SharedState().mutex);
        hook = SharedState().hooks.windowChanged;
        display = SharedState().display.windowChanged;
    }
    if (hook)
        hook(hwnd, change);
    if (display)
        display(hwnd, change);
}

void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT& insets)
{
    int frame = 0;
    // Only the first matching frame counts: a caption style includes WS_BORDER and WS_DLGFRAME but
    // gets 3 pixels, not 4. The edge styles below are added on top of it.
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        frame += GetSystemMetrics(SM_CXBORDER);
    insets = RECT{frame, frame, frame, frame};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both must be set; a plain non-zero
    // test would give each bordered window a caption. A sizable window with caption and menu gets
    // 4 + 4 = 8 on each side and 8 + 23 + 20 = 51 at the top.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu)
        insets.top += GetSystemMetrics(SM_CYMENU);
}

} // namespace User::Detail

using namespace User::Detail;

// The screen metrics follow SetScreen and the rest are constants. FrameInsets adds several of them
// up, so a changed value also moves client areas and the results of AdjustWindowRectEx.
int GetSystemMetrics(int index)
{
    State& s = SharedState();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
        return s.screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return s.screenHeight;
    case SM_CYFULLSCREEN:
        return s.screenHeight - 23;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CYSMCAPTION:
        return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXPADDEDBORDER:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 23;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 39;
    case SM_CXMAXTRACK:
    case SM_CXMAXIMIZED:
        return s.screenWidth + 16;
    case SM_CYMAXTRACK:
    case SM_CYMAXIMIZED:
        return s.screenHeight + 16;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    default:
        // An unknown index gives 0, which a caller cannot tell from a metric that really is 0,
        // such as SM_SWAPBUTTON.
        return 0;
    }
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT in;
    // Turns a client rectangle into the window around it with the same insets that place the
    // client area. A client of {0, 0, 800, 600} in a sizable window with caption and menu becomes
    // {-8, -51, 808, 608}.
    FrameInsets(style, exStyle, menu != FALSE, in);
    // Saturated: a rectangle near the int32 limits keeps its extreme sides instead of overflowing.
    const auto grow = [](LONG& side, LONG by) {
        const int64_t grown = int64_t{side} + by;
        side = static_cast<LONG>(std::clamp<int64_t>(grown, INT32_MIN, INT32_MAX));
    };
    grow(rect->left, -in.left);
    grow(rect->top, -in.top);
    grow(rect->right, in.right);
    grow(rect->bottom, in.bottom);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace User::Internal {

// Fills a snapshot with rectangles in screen coordinates. The two roots are refused like unknown
// handles, and `out` is then left unchanged. A window being destroyed still answers, with
// `destroying` set.
bool QueryWindow(HWND hwnd, WindowGeometry& out)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w || hwnd == SharedState().desktop || hwnd == SharedState().messageRoot)
        return false;
    out.hwnd = hwnd;
    out.parent = IsTopLevel(*w) ? nullptr : w->parent;
    out.owner = w->owner;
    out.window = ToScreen(*w, w->window);
    out.client = ToScreen(*w, w->client);
    out.style = w->style;
    out.exStyle = w->exStyle;
    out.classStyle = w->cls->style;
    out.classBackground = w->cls->background;
    out.classCursor = w->cls->cursor;
    out.thread = w->thread;
    out.visible = EffectivelyVisible(*w);
    out.destroying = w->destroying;
    return true;
}

std::vector<HWND> ChildrenTopFirst(HWND parent)
{
    std::lock_guard lock(SharedState().mutex);
    Window* p = Find(parent ? parent : SharedState().desktop);
    // The list is a copy, so the caller can walk it without the lock, but a handle in it may be
    // gone by the time it is used.
    return p ? p->children : std::vector<HWND>{};
}

PaintSlot* GetPaintSlot(HWND hwnd)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    // The window keeps ownership. The pointer ends with the window or when SetPaintSlot replaces
    // the slot.
    return w ? w->paintSlot.get() : nullptr;
}

namespace {
// `w` shows.
HWND FindShownInTree(const Window& w, DWORD thread, bool (*wanted)(const PaintSlot&))
{
    // Searches depth first, a window before its children and the topmost child first. A window
    // being destroyed cuts off its whole subtree, while one of another thread is only passed over
    // and its children are still searched. `wanted` runs under the mutex and must not call
    // anything that locks it.
    if (w.destroying)
        return nullptr;
    if (w.thread == thread && w.paintSlot && wanted(*w.paintSlot))
        return w.handle;
    for (HWND child : w.children) {
        const Window* c = Find(child);
        if (c && (c->style & WS_VISIBLE))
            if (HWND found = FindShownInTree(*c, thread, wanted))
                return found;
    }
    return nullptr;
}
} // namespace

HWND FindInTree(HWND root, DWORD thread, bool (*wanted)(const PaintSlot& slot))
{
    std::lock_guard lock(SharedState().mutex);
    auto& s = SharedState();
    if (!root) {
        const Window* desktop = Find(s.desktop);
        if (!desktop)
            return nullptr;
        for (HWND top : desktop->children) {
            const Window* w = Find(top);
            if (w && EffectivelyVisible(*w))
                if (HWND found = FindShownInTree(*w, thread, wanted))
                    return found;
        }
        return nullptr;
    }
    const Window* w = Find(root);
    if (!w || root == s.desktop || root == s.messageRoot || !EffectivelyVisible(*w))
        return nullptr;
    return FindShownInTree(*w, thread, wanted);
}

namespace {
// Where FindInTree's walk of `root`'s tree (a null root: every top-level window's) meets `w`: its places
// among its siblings from the top down. False when the walk does not reach it.
bool WalkPlace(const Window& w, HWND root, std::vector<std::size_t>& place)
{
    auto& s = SharedState();
    place.clear();
    const Window* cur = &w;
    for (;;) {
        if (cur->destroying)
            return false;
        // Climbs from `w` and gives up wherever FindShownInTree would not have descended; the two
        // must keep the same rules. Below the root each window's own WS_VISIBLE is enough, as its
        // ancestors are checked on the way up, but the root needs the full test.
        if (root ? cur->handle == root : cur->parent == s.desktop) {
            if (cur->handle == s.desktop || cur->handle == s.messageRoot || !EffectivelyVisible(*cur))
                return false;
            if (!root) {
                const Window* desktop = Find(s.desktop);
                if (!desktop)
                    return false;
                const auto at = std::find(desktop->children.begin(), desktop->children.end(), cur->handle);
                place.push_back(static_cast<std::size_t>(at - desktop->children.begin()));
            }
            // The places were collected from the window upwards. The third child of the root's
            // second child yields 2, 1, which becomes {1, 2}.
            std::reverse(place.begin(), place.end());
            return true;
        }
        if (!(cur->style & WS_VISIBLE))
            return false;
        const Window* parent = Find(cur->parent);
        if (!parent || parent->handle == s.desktop || parent->handle == s.messageRoot)
            return false;
        const auto at = std::find(parent->children.begin(), parent->children.end(), cur->handle);
        if (at == parent->children.end())
            return false;
        place.push_back(static_cast<std::size_t>(at - parent->children.begin()));
        cur = parent;
    }
}
} // namespace

// Gives the window that FindInTree would meet first among the candidates, whatever their order,
// but climbs from each one instead of walking the whole tree. The place {0, 1} comes before {0, 1,
// 0} and {0, 2}.
HWND FindInTreeAmong(HWND root, DWORD thread, const std::vector<HWND>& candidates,
                     bool (*wanted)(const PaintSlot& slot))
{
    std::lock_guard lock(SharedState().mutex);
    HWND best = nullptr;
    std::vector<std::size_t> bestPlace, place;
    for (HWND candidate : candidates) {
        const Window* w = Find(candidate);
        if (!w || w->thread != thread || !w->paintSlot || !wanted(*w->paintSlot) || !WalkPlace(*w, root, place))
            continue;
        // A parent comes before its children (a shorter place first), siblings from the top down.
        if (!best || std::lexicographical_compare(place.begin(), place.end(), bestPlace.begin(), bestPlace.end())) {
            best = candidate;
            // The swap leaves the former best place in `place`, which WalkPlace clears before it
            // is used again.
            bestPlace.swap(place);
        }
    }
    return best;
}

bool SetPaintSlot(HWND hwnd, std::unique_ptr<PaintSlot> slot)
{
    // Declared outside the locked block, so the replaced slot, or the new one when the window is
    // not found, is destroyed with the mutex released.
    std::unique_ptr<PaintSlot> old;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(hwnd);
        if (!w) {
            old = std::move(slot);
        } else {
            old = std::move(w->paintSlot);
            w->paintSlot = std::move(slot);
            return true;
        }
    }
    return false;
}

void SetPaintHooks(const PaintHooks& hooks)
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().hooks = hooks;
}

void SetDisplayHooks(const DisplayHooks& hooks)
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().display = hooks;
}

void NotifyDamage(HWND hwnd, const RECT* clientArea)
{
    decltype(DisplayHooks::damaged) hook;
    {
        std::lock_guard lock(SharedState().mutex);
        hook = SharedState().display.damaged;
    }
    if (hook)
        hook(hwnd, clientArea);
}

namespace {
// Atomic, because it is set and read without the mutex.
std::atomic<bool> g_presenting{false};
}

void SetPresenting(bool on) { g_presenting = on; }

void SetScreen(int width, int height, int dpi)
{
    // An empty or negative size drops the whole call, including the dpi.
    if (width <= 0 || height <= 0)
        return;
    {
        std::lock_guard lock(SharedState().mutex);
        SharedState().screenWidth = SharedState().displayWidth = width;
        SharedState().screenHeight = SharedState().displayHeight = height;
        // The desktop window must match the metrics, since its rectangle was set from the old
        // size. Other windows are not moved. GDI is told once the lock is released.
        if (Window* d = Find(SharedState().desktop))
            d->window = d->client = RECT{0, 0, width, height};
    }
    GdiSetScreenSize(width, height);
    GdiSetScreenDpi(dpi);
}

bool SetSystemClassProc(LPCSTR className, WNDPROC proc, int windowExtraBytes)
{
    if (!className || IS_INTRESOURCE(className) || !proc || windowExtraBytes < 0)
        return false;
    std::lock_guard lock(SharedState().mutex);
    for (auto& c : SharedState().classes) {
        // Class names compare without regard to case, as in Win32, and only predefined classes
        // match. The extra byte count is replaced, not added to. Windows that already exist hold a
        // procedure and extra bytes of their own, which this leaves alone.
        if (c->predefined && strcasecmp(c->name.c_str(), className) == 0) {
            c->proc = proc;
            c->windowExtra = windowExtraBytes;
            return true;
        }
    }
    return false;
}

} // namespace User::Internal

// Answered by the window system itself, so that its own parts ask it without linking the display.
bool User::Display::IsPresenting() { return User::Internal::g_presenting; }
