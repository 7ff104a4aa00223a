/*
 * Keeps the window tree behind the Win32 window calls: creation, destruction, position and
 * z-order, styles, properties, lookup, text and visibility. Windows live in the shared state,
 * keyed by handle, and each holds a list of child handles ordered front to back under one of two
 * roots, the desktop or the message root. Its functions take the shared mutex to read or change
 * that state, then release it before sending messages or change notices. A handler may therefore
 * destroy or alter the window, so multi-step calls look the handle up again after each message.
 * Moves, showing, hiding and frame changes all pass through SetWindowPosInternal, while teardown
 * runs from DestroyWindow through SendDestroy and Finalize.
 */
#include "Platform/User/UserState.h"
#include "Platform/User/WinMenu.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace User::Detail;
using User::Internal::WindowChange;

namespace {

constexpr int kDefaultX = 32;
constexpr int kDefaultY = 32;
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// The two roots are only anchors for the tree. Calls that would move, show, destroy or reparent a
// window test this first and refuse them.
bool IsRoot(HWND h) { return h == SharedState().desktop || h == SharedState().messageRoot; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Topmost windows form an unbroken run at the front of the child list, so the index returned is
// also the length of that run. For two topmost windows followed by two ordinary ones it is 2; when
// all are topmost it equals the list size. The caller must hold the lock.
std::size_t FirstNonTopmost(const Window& parent)
{
    std::size_t i = 0;
    while (i < parent.children.size()) {
        Window* c = Find(parent.children[i]);
        if (!c || !(c->exStyle & WS_EX_TOPMOST))
            break;
        ++i;
    }
    return i;
}

// Folds a property name to one comparable form, so "Foo" and "foo" are the same property. Only
// ASCII letters are folded. An integer atom becomes its decimal number after a hash sign, so atom
// 49152 and the string "#49152" share a key.
std::string PropertyKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Whether `key` (as PropertyKey makes it) is the key of `name`; builds no string, since GetPropA runs for
// nearly every message a widget window gets.
bool IsKeyOf(const std::string& key, LPCSTR name)
{
    // This must produce exactly the text PropertyKey makes for an atom, or properties set by atom
    // would no longer be found. The buffer has room for the sign, the digits of a 64-bit number
    // and the terminator.
    if (IS_INTRESOURCE(name)) {
        char atom[24];
        const int n =
            std::snprintf(atom, sizeof atom, "#%lu", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(name)));
        return n > 0 && key.compare(atom) == 0;
    }
    std::size_t i = 0;
    for (; name[i]; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // Catches a name longer than the key: key "foo" against "foobar" fails at index 3. The
        // opposite case, name "fo", leaves the loop with i at 2 and fails the final length test.
        if (i >= key.size() || key[i] != c)
            return false;
    }
    return i == key.size();
}

// Sends WM_DESTROY to a window and then to its descendants, parent first, the reverse of the order
// Finalize uses. The destroying flag is set under the lock before the message goes out, so each
// window gets it once even if a handler re-enters.
void SendDestroy(HWND h)
{
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || w->destroying)
            return;
        w->destroying = true;
    }
    SendInternal(h, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        // The child list is read only after the parent's handler has run, so it reflects children
        // that handler added or removed. It is copied because the children's own handlers may
        // change the list during the loop.
        std::lock_guard lock(SharedState().mutex);
        if (Window* w = Find(h))
            children = w->children;
    }
    for (HWND c : children)
        SendDestroy(c);
}

// Children go first, each receiving WM_NCDESTROY before its parent; the handle dies after its own.
void Finalize(HWND h)
{
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || w->finalizing)
            return;
        // Stops a nested call for the same window. The destroying flag is set too because
        // CreateWindowExA comes here directly when WM_NCCREATE is refused, without SendDestroy
        // having run.
        w->finalizing = true;
        w->destroying = true;
    }
    // Looks for one unfinished child at a time and starts over after each, since the messages sent
    // to a child can change the list. The loop ends when no child is left that has not already
    // begun finalizing.
    for (;;) {
        HWND next = nullptr;
        bool needsDestroy = false;
        {
            std::lock_guard lock(SharedState().mutex);
            Window* w = Find(h);
            if (!w)
                break;
            for (HWND c : w->children) {
                Window* cw = Find(c);
                if (cw && !cw->finalizing) {
                    next = c;
                    needsDestroy = !cw->destroying;
                    break;
                }
            }
        }
        if (!next)
            break;
        if (needsDestroy)
            SendDestroy(next); // created while its parent was being destroyed
        Finalize(next);
    }
    // The handle must still resolve while WM_NCDESTROY and the Destroyed notice go out, so the
    // window is taken out of the map only after both.
    SendInternal(h, WM_NCDESTROY, 0, 0);
    NotifyChange(h, WindowChange::Destroyed);
    std::unique_ptr<User::Internal::PaintSlot> slot;
    WindowPtr keep;
    HMENU menu = nullptr;
    {
        std::lock_guard lock(SharedState().mutex);
        // This shared pointer keeps the object alive after the map entry is erased, so the
        // reference taken from it stays valid to the end of the block. It and the paint slot are
        // declared outside the locked block, so whatever they release is released after the mutex.
        keep = FindShared(h);
        if (!keep)
            return;
        Window& w = *keep;
        if (IsTopLevel(w))
            menu = w.menu; // a window's menu bar dies with it
        PurgeWindowLocked(w);
        if (Window* p = Find(w.parent))
            std::erase(p->children, h);
        // Windows that outlive their owner lose the link here, so none is left holding the handle
        // of a destroyed window.
        for (auto& [oh, o] : SharedState().windows)
            if (o->owner == h)
                o->owner = nullptr;
        w.dead = true;
        // Pairs with the increment in CreateWindowExA, which keeps the class's count of live
        // windows exact.
        --w.cls->windowCount;
        slot = std::move(w.paintSlot);
        ForgetFound(SharedState(), h);
        SharedState().windows.erase(h);
    }
    if (menu)
        DestroyMenu(menu);
}

// Removes focus and capture from a window and its descendants, and hands activation on.
void ReleaseInputState(HWND h)
{
    // The state is read in one locked step, and each part is then given up in turn: focus,
    // capture, activation. Focus and capture count when held by the window or by anything beneath
    // it, activation only when the window itself is active.
    HWND focus = nullptr, capture = nullptr, owner = nullptr;
    bool wasActive = false;
    {
        std::lock_guard lock(SharedState().mutex);
        State& s = SharedState();
        if (s.focus && (s.focus == h || IsDescendantLocked(h, s.focus)))
            focus = s.focus;
        if (s.capture && (s.capture == h || IsDescendantLocked(h, s.capture)))
            capture = s.capture;
        if (s.active == h) {
            wasActive = true;
            if (Window* w = Find(h))
                owner = w->owner;
        }
    }
    if (focus) {
        {
            std::lock_guard lock(SharedState().mutex);
            // The lock was dropped after the first look, so the field is cleared only if it still
            // names the same window. Otherwise a focus set in between would be lost. Capture and
            // activation are handled the same way.
            if (SharedState().focus == focus)
                SharedState().focus = nullptr;
        }
        SendInternal(focus, WM_KILLFOCUS, 0, 0);
    }
    if (capture) {
        {
            std::lock_guard lock(SharedState().mutex);
            if (SharedState().capture == capture)
                SharedState().capture = nullptr;
        }
        SendInternal(capture, WM_CAPTURECHANGED, 0, 0);
    }
    if (wasActive) {
        {
            std::lock_guard lock(SharedState().mutex);
            if (SharedState().active == h)
                SharedState().active = nullptr;
        }
        SendInternal(h, WM_NCACTIVATE, FALSE, 0);
        SendInternal(h, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        // Activation passes to the owner only if the owner can be seen. Otherwise nothing is
        // activated in its place here.
        if (owner && IsWindowVisible(owner))
            SetActiveWindow(owner);
    }
}

} // namespace

namespace User::Detail {

// Walks up the parent links and stops at a root. A window does not count as its own descendant,
// and owner links are not followed. The caller must hold the lock.
bool IsDescendantLocked(HWND ancestor, HWND h)
{
    Window* w = Find(h);
    while (w && !IsRoot(w->handle)) {
        if (w->parent == ancestor)
            return true;
        w = Find(w->parent);
    }
    return false;
}

// Keeps owned windows directly above their owner, in their present order.
void RaiseOwnedLocked(Window& owner)
{
    Window* parent = Find(owner.parent);
    if (!parent)
        return;
    // Owned handles are collected in list order first, so putting them back as a block keeps their
    // order among themselves.
    std::vector<HWND> owned;
    for (HWND h : parent->children)
        if (Window* c = Find(h); c && c->owner == owner.handle)
            owned.push_back(h);
    if (owned.empty())
        return;
    auto& sib = parent->children;
    // Removal comes before the search for the owner because erasing shifts positions. With
    // siblings O, X, P1, P2, where O owns P1 and P2, the list becomes O, X and then P1, P2, O, X.
    std::erase_if(sib, [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
    auto pos = std::find(sib.begin(), sib.end(), owner.handle);
    sib.insert(pos, owned.begin(), owned.end());
    // Each owned window may own others, which must sit above it in turn. The recursion ends
    // because owner chains have no cycles, a rule SetWindowLongPtrA enforces when an owner is
    // changed.
    for (HWND h : owned)
        if (Window* c = Find(h))
            RaiseOwnedLocked(*c);
}

// Takes the window out of its parent's child list and puts it back where insertAfter asks, keeping
// top-level topmost windows ahead of the ordinary ones. It may change WS_EX_TOPMOST as part of the
// move. The caller must hold the lock.
void ReorderLocked(Window& w, HWND insertAfter)
{
    Window* parent = Find(w.parent);
    if (!parent)
        return;
    auto& sib = parent->children;
    auto it = std::find(sib.begin(), sib.end(), w.handle);
    if (it == sib.end())
        return;
    // The old position is the fallback: if insertAfter names a handle that is not a sibling, a
    // child window goes back where it was. All indexes below refer to the list without this
    // window.
    std::size_t oldIndex = static_cast<std::size_t>(it - sib.begin());
    sib.erase(it);
    const bool topLevel = IsTopLevel(w);
    std::size_t index = oldIndex;
    // For a child window this only means the front of the list. The topmost style is given to
    // top-level windows alone.
    if (insertAfter == HWND_TOPMOST) {
        if (topLevel)
            w.exStyle |= WS_EX_TOPMOST;
        index = 0;
    } else if (insertAfter == HWND_NOTOPMOST) {
        w.exStyle &= ~WS_EX_TOPMOST;
        index = topLevel ? FirstNonTopmost(*parent) : 0;
    } else if (insertAfter == HWND_TOP) {
        // An ordinary top-level window rises only to just behind the topmost run. With T1, T2, A,
        // B, raising B gives index 2 and the order T1, T2, B, A.
        index = (topLevel && !(w.exStyle & WS_EX_TOPMOST)) ? FirstNonTopmost(*parent) : 0;
    } else if (insertAfter == HWND_BOTTOM) {
        w.exStyle &= ~WS_EX_TOPMOST;
        index = sib.size();
    } else {
        auto a = std::find(sib.begin(), sib.end(), insertAfter);
        if (a != sib.end())
            index = static_cast<std::size_t>(a - sib.begin()) + 1;
        if (topLevel) {
            // Holds the window on its own side of the boundary. With two topmost windows in front,
            // an ordinary window placed after the first gets index 1, raised to 2; a topmost one
            // placed after a later ordinary window is brought back to 2.
            std::size_t band = FirstNonTopmost(*parent);
            index = (w.exStyle & WS_EX_TOPMOST) ? std::min(index, band) : std::max(index, band);
        }
    }
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(std::min(index, sib.size())), w.handle);
}

// Carries out every change of position, size, z-order and visibility in one fixed order: ask the
// window, work out the client area, store the result, activate, then report. It returns FALSE for
// a root, an unknown handle, or a window destroyed by its handler before the result is stored.
BOOL SetWindowPosInternal(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    RECT oldWindow, oldClient;
    bool topLevel;
    DWORD style;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(hwnd);
        if (!w || IsRoot(hwnd))
            return FALSE;
        oldWindow = w->window;
        oldClient = w->client;
        topLevel = IsTopLevel(*w);
        style = w->style;
        // The ignored arguments are replaced with the present geometry, so the
        // WM_WINDOWPOSCHANGING handler sees true coordinates even when the caller passed zeros.
        if (flags & SWP_NOMOVE) {
            wp.x = oldWindow.left;
            wp.y = oldWindow.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = Width(oldWindow);
            wp.cy = Height(oldWindow);
        }
        // Showing a visible window or hiding a hidden one is dropped here, so the handler sees
        // only a real change of visibility.
        if (flags & SWP_SHOWWINDOW && (style & WS_VISIBLE))
            wp.flags &= ~SWP_SHOWWINDOW;
        if (flags & SWP_HIDEWINDOW && !(style & WS_VISIBLE))
            wp.flags &= ~SWP_HIDEWINDOW;
    }
    if (!(wp.flags & SWP_NOSENDCHANGING))
        SendInternal(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The handler may have edited the structure and added these flags itself, so the present
    // position and size are put back once more before use.
    if (wp.flags & SWP_NOMOVE) {
        wp.x = oldWindow.left;
        wp.y = oldWindow.top;
    }
    if (wp.flags & SWP_NOSIZE) {
        wp.cx = Width(oldWindow);
        wp.cy = Height(oldWindow);
    }
    wp.cx = std::max(0, wp.cx);
    wp.cy = std::max(0, wp.cy);
    RECT newWindow{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    const bool sized = Width(newWindow) != Width(oldWindow) || Height(newWindow) != Height(oldWindow);
    RECT newClient;
    // The window decides its client area from the new window rectangle in the first slot, with the
    // old window and client rectangles in the other two. SWP_FRAMECHANGED forces the question when
    // the size is the same but the frame differs.
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p{{newWindow, oldWindow, oldClient}, &wp};
        SendInternal(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        newClient = p.rgrc[0];
    } else {
        // With size and frame unchanged, the client area just moves along. A window going from
        // left 10 to 110 shifts a client left of 14 to 114.
        const int dx = newWindow.left - oldWindow.left, dy = newWindow.top - oldWindow.top;
        newClient = RECT{oldClient.left + dx, oldClient.top + dy, oldClient.right + dx, oldClient.bottom + dy};
    }
    bool shown = false, hidden = false, reordered = false;
    {
        std::lock_guard lock(SharedState().mutex);
        // The messages above ran without the lock, so the earlier pointer may be stale and the
        // window may be gone.
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        w->window = newWindow;
        w->client = newClient;
        if (!(wp.flags & SWP_NOZORDER)) {
            ReorderLocked(*w, wp.hwndInsertAfter);
            if (topLevel && !(wp.flags & SWP_NOOWNERZORDER))
                RaiseOwnedLocked(*w);
            reordered = true;
        }
        if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            shown = true;
        }
        if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
            w->style &= ~WS_VISIBLE;
            hidden = true;
        }
        style = w->style;
    }
    // From here the flags describe what really changed and not what was asked for. Both
    // WM_WINDOWPOSCHANGED and the notices below rely on them, so a move to the same place produces
    // no Moved notice.
    if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient))
        wp.flags |= SWP_NOCLIENTSIZE;
    if (newClient.left == oldClient.left && newClient.top == oldClient.top)
        wp.flags |= SWP_NOCLIENTMOVE;
    if (!sized)
        wp.flags |= SWP_NOSIZE;
    if (newWindow.left == oldWindow.left && newWindow.top == oldWindow.top)
        wp.flags |= SWP_NOMOVE;
    // The style was read again after the update, so a window that has just become visible is
    // activated too. Activation comes before WM_WINDOWPOSCHANGED.
    if (topLevel && !(wp.flags & SWP_NOACTIVATE) && (style & WS_VISIBLE) && !hidden)
        ActivateWindow(hwnd, WA_ACTIVE);
    SendInternal(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(wp.flags & SWP_NOMOVE))
        NotifyChange(hwnd, WindowChange::Moved);
    // A frame change can resize the client area while the outer size stays the same, and that
    // counts as a resize as well.
    if (!(wp.flags & SWP_NOSIZE) || !(wp.flags & SWP_NOCLIENTSIZE))
        NotifyChange(hwnd, WindowChange::Resized);
    if (reordered)
        NotifyChange(hwnd, WindowChange::ZOrder);
    if (shown)
        NotifyChange(hwnd, WindowChange::Shown);
    if (hidden)
        NotifyChange(hwnd, WindowChange::Hidden);
    return TRUE;
}

} // namespace User::Detail

namespace {

// Fills in the limits a window starts from before its WM_GETMINMAXINFO handler may change them.
// ApplyMinMax calls it with the lock held.
void DefaultMinMaxInfo(const Window& w, MINMAXINFO& mmi)
{
    RECT in;
    FrameInsets(w.style, w.exStyle, w.menu != nullptr, in);
    mmi = MINMAXINFO{};
    // A maximised window is larger than the screen by its side frames and is placed so that they
    // fall outside it. With side insets of 4 on a 1920 by 1080 screen, the size is 1928 by 1088 at
    // -4, -4.
    mmi.ptMaxSize =
        POINT{SharedState().screenWidth + in.left + in.right, SharedState().screenHeight + in.left + in.right};
    mmi.ptMaxPosition = POINT{-in.left, -in.left};
    // Only a caption needs room for its title and buttons; any other window just keeps its frame whole.
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    else
        mmi.ptMinTrackSize = POINT{in.left + in.right, in.top + in.bottom};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

} // namespace

namespace User::Detail {

// Size limits concern windows with a sizing frame and overlapped windows, meaning those that are
// neither popup nor child.
bool SendsMinMax(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// Clamps a proposed size to the limits the window answers with. Both values are left untouched if
// the window no longer exists.
void ApplyMinMax(HWND h, int& cx, int& cy)
{
    MINMAXINFO mmi;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return;
        DefaultMinMaxInfo(*w, mmi);
    }
    SendInternal(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // std::clamp requires the lower bound not to exceed the upper, yet a handler can return any
    // pair. A minimum of 120 with a maximum of 100 becomes the range 120 to 120, so the minimum
    // wins.
    cx = std::clamp<int>(cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    cy = std::clamp<int>(cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
}

} // namespace User::Detail

// Registers the window under the lock, then runs the creation messages without it: size limits,
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and the parent's notice. The window is
// made visible last. Any handler may destroy the window, so the handle is checked again along the
// way and null is returned if it has gone.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentArg, HMENU menu, HINSTANCE instance, LPVOID param)
{
    HWND h;
    // The caller's style is kept because the working copy gains bits for overlapped windows, while
    // CREATESTRUCT must report what was asked for.
    const DWORD requestedStyle = style;
    const HINSTANCE classInstance = ClassInstance(instance);
    {
        std::lock_guard lock(SharedState().mutex);
        State& s = SharedState();
        auto cls = FindClassLocked(className, classInstance);
        if (!cls)
            return nullptr;
        HWND parent = s.desktop;
        HWND owner = nullptr;
        // The parent argument has three meanings: the message root, the real parent of a WS_CHILD
        // window, or the owner of a window placed under the desktop. A parent or owner already
        // being destroyed is refused, since its teardown might miss the newcomer.
        if (parentArg == HWND_MESSAGE) {
            parent = s.messageRoot;
        } else if (style & WS_CHILD) {
            Window* p = Find(parentArg);
            if (!p || p->destroying)
                return nullptr;
            parent = parentArg;
        } else if (parentArg) {
            Window* p = Find(parentArg);
            if (!p || p->destroying)
                return nullptr;
            // Ownership is held between top-level windows, so passing a child here makes the
            // window that contains it the owner.
            owner = RootOf(parentArg);
        }
        const bool child = (style & WS_CHILD) && parent != s.messageRoot;
        const bool overlapped = !(style & (WS_POPUP | WS_CHILD));
        // CW_USEDEFAULT in x decides both coordinates and the given y is ignored; width does the
        // same for height. An overlapped window then starts at 32, 32 with 800 by 600, any other
        // at zero.
        if (x == CW_USEDEFAULT) {
            x = overlapped ? kDefaultX : 0;
            y = overlapped ? kDefaultY : 0;
        }
        if (width == CW_USEDEFAULT) {
            width = overlapped ? kDefaultWidth : 0;
            height = overlapped ? kDefaultHeight : 0;
        }
        width = std::max(0, width);
        height = std::max(0, height);
        if (overlapped)
            style |= WS_CAPTION | WS_CLIPSIBLINGS;

        auto w = std::make_shared<Window>();
        h = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        w->handle = h;
        w->cls = cls;
        w->proc = cls->proc;
        // The window starts hidden so that it does not appear before its creation messages are
        // done. ShowWindow sets the bit at the end if the caller asked for it.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->parent = parent;
        w->owner = owner;
        w->instance = instance;
        // For a child window the menu argument carries the control id. Windows under the message
        // root are not treated as children here, even with WS_CHILD.
        if (child)
            w->id = reinterpret_cast<LONG_PTR>(menu);
        else
            w->menu = menu;
        w->extra.assign(static_cast<std::size_t>(cls->windowExtra), 0);
        w->thread = CurrentThread();
        w->window = RECT{x, y, x + width, y + height};
        // A placeholder until the window answers WM_NCCALCSIZE with its true client area.
        w->client = w->window;
        ++cls->windowCount;
        ForgetFound(s, h);
        s.windows[h] = w;
        Window* p = Find(parent);
        if (child) {
            p->children.push_back(h); // new child windows go below their siblings
        } else {
            // A top-level window goes to the very front first, and ReorderLocked then moves it
            // behind the topmost windows unless it is topmost itself.
            p->children.insert(p->children.begin(), h);
            ReorderLocked(*w, HWND_TOP);
        }
        OwnQueue();
    }

    // CREATESTRUCT lists height before width and y before x, the reverse of this function's
    // parameters.
    CREATESTRUCTA cs{param,      instance,  menu,   parentArg, height, width, y, x, static_cast<LONG>(requestedStyle),
                     windowName, className, exStyle};
    // The limits are applied before WM_NCCREATE, and the structure is updated with them, so the
    // creation handlers see the size the window really has.
    if (SendsMinMax(style)) {
        ApplyMinMax(h, width, height);
        cs.cx = width;
        cs.cy = height;
        std::lock_guard lock(SharedState().mutex);
        if (Window* w = Find(h))
            w->window = w->client = RECT{x, y, x + width, y + height};
    }
    // A refusal this early skips WM_DESTROY: Finalize sends the window only WM_NCDESTROY. A -1
    // from WM_CREATE further down goes through DestroyWindow and its full sequence instead.
    if (!SendInternal(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        Finalize(h);
        return nullptr;
    }
    RECT rc;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return nullptr;
        rc = w->window;
    }
    SendInternal(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return nullptr;
        w->client = rc;
    }
    if (SendInternal(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h))
        return nullptr;
    RECT client;
    HWND notifyParent = nullptr;
    LONG_PTR id = 0;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return nullptr;
        client = w->client;
        if (!IsTopLevel(*w) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
            notifyParent = w->parent;
        id = w->id;
    }
    SendInternal(h, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(Width(client)), static_cast<WORD>(Height(client))));
    SendInternal(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if (notifyParent)
        SendInternal(notifyParent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(id)),
                     reinterpret_cast<LPARAM>(h));
    if (!IsWindow(h))
        return nullptr;
    NotifyChange(h, WindowChange::Created);
    if (requestedStyle & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

// Only the thread that created a window may destroy it. The order is owned windows, the parent's
// notice, hiding, release of input state, WM_DESTROY downwards and WM_NCDESTROY upwards.
BOOL DestroyWindow(HWND h)
{
    bool child;
    HWND parent;
    DWORD exStyle;
    LONG_PTR id;
    bool visible;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        // The destroyCalled flag covers the time before WM_DESTROY, when handlers already run but
        // destroying is not yet set. A nested call for the same window gets FALSE and does not
        // start a second teardown.
        if (!w || IsRoot(h) || w->destroying || w->destroyCalled)
            return FALSE;
        if (w->thread != CurrentThread())
            return FALSE;
        w->destroyCalled = true;
        child = !IsTopLevel(*w);
        parent = w->parent;
        exStyle = w->exStyle;
        id = w->id;
        visible = (w->style & WS_VISIBLE) != 0;
    }
    // Owned windows go before their owner.
    for (;;) {
        // The search starts afresh after each owned window, since destroying one changes the map
        // being walked.
        HWND owned = nullptr;
        {
            std::lock_guard lock(SharedState().mutex);
            for (auto& [oh, o] : SharedState().windows)
                if (o->owner == h && !o->destroying && !o->destroyCalled && !o->dead) {
                    owned = oh;
                    break;
                }
        }
        // A refusal, such as an owned window that belongs to another thread, ends the loop instead
        // of repeating it forever. Finalize later clears the owner link of a window left over this
        // way.
        if (!owned || !DestroyWindow(owned))
            break;
    }
    // Handlers of the owned windows may have brought about the end of this one too, in which case
    // the work is done.
    if (!IsWindow(h))
        return TRUE;
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendInternal(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(id)),
                     reinterpret_cast<LPARAM>(h));
    if (visible)
        SetWindowPosInternal(h, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ReleaseInputState(h);
    SendDestroy(h);
    Finalize(h);
    return TRUE;
}

BOOL IsWindow(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    return Find(h) != nullptr ? TRUE : FALSE;
}

// Negative indexes name built-in fields; zero and above are byte offsets into the extra bytes the
// class reserved. An unknown window or index gives 0, the same as a stored zero.
LONG_PTR GetWindowLongPtrA(HWND h, int index)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(IsTopLevel(*w) ? w->owner : w->parent);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // The cast to LONG makes the result sign-extended, so a style with the top bit set, such
        // as WS_POPUP, comes back negative.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        // The whole value must fit. With 8 extra bytes and an 8-byte LONG_PTR, offset 0 is
        // accepted and offset 4 is not. The copy goes through memcpy because the offset need not
        // be aligned.
        if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR v;
            std::memcpy(&v, w->extra.data() + index, sizeof v);
            return v;
        }
        return 0;
    }
}

LONG GetWindowLongA(HWND h, int index)
{
    // Extra bytes are read here with the smaller LONG and not through the pointer-sized call,
    // whose bounds check would reject a LONG in the last four bytes.
    if (index >= 0) {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return static_cast<LONG>(GetWindowLongPtrA(h, index));
}

namespace {

// Replaces either style word, chosen by index, and returns the old one. It must be called without
// the lock, because it sends messages before and after the change.
LONG_PTR SetStyle(HWND h, int index, DWORD value)
{
    STYLESTRUCT ss{};
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return 0;
        ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    ss.styleNew = value;
    // The handler may rewrite styleNew, and what it leaves there is what gets stored.
    SendInternal(h, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return 0;
        (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
    }
    SendInternal(h, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    NotifyChange(h, WindowChange::Style);
    return static_cast<LONG>(ss.styleOld);
}

} // namespace

LONG_PTR SetWindowLongPtrA(HWND h, int index, LONG_PTR value)
{
    // Styles branch off before the lock is taken, since SetStyle sends messages.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return SetStyle(h, index, static_cast<DWORD>(value));
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w || IsRoot(h))
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // A child window's parent is not changed through this index; the present parent is
        // returned. For a top-level window the same index sets the owner.
        if (!IsTopLevel(*w))
            return reinterpret_cast<LONG_PTR>(w->parent);
        old = reinterpret_cast<LONG_PTR>(w->owner);
        {
            HWND newOwner = reinterpret_cast<HWND>(value);
            // The owner is stored as a top-level window, as in CreateWindowExA. A null value
            // clears it, and a value that would close a cycle returns 0 with nothing changed.
            HWND root = newOwner ? RootOf(newOwner) : nullptr;
            // An owner cycle would make destruction and z-order loop.
            for (HWND o = root; o; o = Find(o) ? Find(o)->owner : nullptr)
                if (o == h)
                    return 0;
            w->owner = root;
        }
        break;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        break;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
    default:
        if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            std::memcpy(&old, w->extra.data() + index, sizeof old);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
        }
        break;
    }
    return old;
}

LONG SetWindowLongA(HWND h, int index, LONG value)
{
    if (index >= 0) {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrA(h, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtrA(h, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Replaces the value if the key is present, so a window has at most one entry for each key. The
// value is stored as given and is not released when it is replaced or removed.
BOOL SetPropA(HWND h, LPCSTR name, HANDLE data)
{
    if (!name)
        return FALSE;
    std::string key = PropertyKey(name);
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return FALSE;
    for (auto& p : w->props)
        if (p.key == key) {
            p.data = data;
            return TRUE;
        }
    w->props.push_back(Property{std::move(key), data});
    return TRUE;
}

// Null can mean an unknown window, a missing property or a stored null; the result does not tell
// them apart.
HANDLE GetPropA(HWND h, LPCSTR name)
{
    if (!name)
        return nullptr;
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return nullptr;
    for (auto& p : w->props)
        if (IsKeyOf(p.key, name))
            return p.data;
    return nullptr;
}

HANDLE RemovePropA(HWND h, LPCSTR name)
{
    if (!name)
        return nullptr;
    std::string key = PropertyKey(name);
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->key == key) {
            HANDLE data = it->data;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}

HWND GetDesktopWindow() { return SharedState().desktop; }

// A child yields its parent and a popup its owner. An overlapped window yields null even when it
// has an owner, which GetWindow with GW_OWNER still reports.
HWND GetParent(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w || IsRoot(h))
        return nullptr;
    if (!IsTopLevel(*w))
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Null moves the window to the desktop and HWND_MESSAGE to the message root. The return value is
// the previous parent, which for a top-level window is the desktop handle and not null. Styles and
// stored rectangles are left as they are.
HWND SetParent(HWND child, HWND newParent)
{
    HWND old;
    {
        std::lock_guard lock(SharedState().mutex);
        State& s = SharedState();
        Window* w = Find(child);
        if (!w || IsRoot(child))
            return nullptr;
        HWND target = !newParent ? s.desktop : newParent == HWND_MESSAGE ? s.messageRoot : newParent;
        Window* p = Find(target);
        // Putting a window under itself or one of its descendants would cut that part of the tree
        // off from the roots and make walks up the parents endless.
        if (!p || target == child || IsDescendantLocked(child, target) || p->destroying)
            return nullptr;
        old = w->parent;
        if (Window* op = Find(old))
            std::erase(op->children, child);
        w->parent = target;
        p->children.insert(p->children.begin(), child);
        if (IsTopLevel(*w))
            ReorderLocked(*w, HWND_TOP);
    }
    NotifyChange(child, WindowChange::Reparented);
    return old;
}

// Unlike GetParent, GA_PARENT never yields the owner, and it gives the desktop for a top-level
// window. GA_ROOTOWNER climbs to the top-level window first and then follows owners until one has
// none.
HWND GetAncestor(HWND h, UINT flags)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w || IsRoot(h))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return RootOf(h);
    case GA_ROOTOWNER: {
        HWND r = RootOf(h);
        for (Window* cur = Find(r); cur && cur->owner; cur = Find(cur->owner))
            r = cur->owner;
        return r;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND h, UINT command)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return nullptr;
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER)
        return w->owner;
    if (command == GW_ENABLEDPOPUP) {
        for (auto& [oh, o] : SharedState().windows)
            if (!o->dead && o->owner == h && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                return oh;
        return nullptr;
    }
    Window* p = Find(w->parent);
    if (!p)
        return nullptr;
    // The list runs front to back, so the next window is the one below and the previous one is
    // above.
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), h);
    if (it == sib.end())
        return nullptr;
    switch (command) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == sib.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h ? h : SharedState().desktop);
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

// Follows real parent links only and stops at a top-level window. Owned windows are therefore not
// children, and the desktop is not the ancestor of anything here.
BOOL IsChild(HWND parent, HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    if (!Find(parent))
        return FALSE;
    Window* w = Find(h);
    while (w && !IsTopLevel(*w) && !IsRoot(w->handle)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard lock(SharedState().mutex);
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    // Only direct children are searched. If ids repeat, the one nearest the front of the z-order
    // is returned.
    for (HWND c : d->children)
        if (Window* cw = Find(c); cw && cw->id == id)
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    return w && !IsTopLevel(*w) ? static_cast<int>(w->id) : 0;
}

namespace {

// Lists each child directly before its own descendants. With A holding a1 and a2, followed by B,
// the order is A, a1, a2, B. The caller must hold the lock.
void CollectDescendants(HWND h, std::vector<HWND>& out)
{
    Window* w = Find(h);
    if (!w)
        return;
    for (HWND c : w->children) {
        out.push_back(c);
        CollectDescendants(c, out);
    }
}

// Works on a copied list without the lock, so the callback may create or destroy windows. Handles
// that died meanwhile are skipped and new windows are not visited. The first zero from the
// callback ends the run with FALSE; an empty list gives TRUE.
BOOL Enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

// A null argument matches anything. Class names compare without regard to case, or by atom, while
// the window text must match exactly.
bool Matches(const Window& w, LPCSTR className, LPCSTR windowName)
{
    if (className) {
        if (IS_INTRESOURCE(className)) {
            if (w.cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className)))
                return false;
        } else if (strcasecmp(w.cls->name.c_str(), className) != 0) {
            return false;
        }
    }
    return !windowName || w.text == windowName;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        std::lock_guard lock(SharedState().mutex);
        CollectDescendants(parent ? parent : SharedState().desktop, list);
    }
    return Enumerate(list, proc, lParam);
}

// Only direct children of the desktop are listed, so windows under the message root do not appear.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        std::lock_guard lock(SharedState().mutex);
        list = Find(SharedState().desktop)->children;
    }
    return Enumerate(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        std::lock_guard lock(SharedState().mutex);
        for (HWND h : Find(SharedState().desktop)->children)
            if (Window* w = Find(h); w && w->thread == threadId)
                list.push_back(h);
    }
    return Enumerate(list, proc, lParam);
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    std::lock_guard lock(SharedState().mutex);
    HWND root = !parent ? SharedState().desktop : parent == HWND_MESSAGE ? SharedState().messageRoot : parent;
    Window* p = Find(root);
    if (!p)
        return nullptr;
    auto it = p->children.begin();
    // The search begins just behind childAfter, so passing each result back in walks through all
    // matches. A handle that is not a direct child of this parent ends the search with null.
    if (childAfter) {
        it = std::find(p->children.begin(), p->children.end(), childAfter);
        if (it == p->children.end())
            return nullptr;
        ++it;
    }
    for (; it != p->children.end(); ++it)
        if (Window* w = Find(*it); w && Matches(*w, className, windowName))
            return *it;
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

BOOL SetWindowPos(HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // These two flags are results that SetWindowPosInternal sets itself and never clears. Passed
    // in by a caller, they could hide a real change of the client area.
    return SetWindowPosInternal(h, insertAfter, x, y, cx, cy, flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE));
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPosInternal(h, nullptr, x, y, width, height,
                                SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not given, so a visible top-level window also becomes active.
BOOL BringWindowToTop(HWND h) { return SetWindowPosInternal(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND h, LPRECT rect)
{
    if (!rect)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return FALSE;
    *rect = IsRoot(h) ? w->window : ToScreen(*w, w->window);
    return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT rect)
{
    if (!rect)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return FALSE;
    *rect = RECT{0, 0, std::max(0, Width(w->client)), std::max(0, Height(w->client))};
    return TRUE;
}

namespace {

// Gives the screen position of a window's client corner. Null stands for the desktop at 0, 0,
// which MapWindowPoints allows and the two single-point calls reject beforehand. The caller must
// hold the lock.
bool OriginOf(HWND h, POINT& origin)
{
    if (!h || h == SharedState().desktop) {
        origin = POINT{0, 0};
        return true;
    }
    Window* w = Find(h);
    if (!w)
        return false;
    origin = IsRoot(h) ? POINT{0, 0} : ClientOriginOnScreen(*w);
    return true;
}

} // namespace

BOOL ClientToScreen(HWND h, LPPOINT point)
{
    if (!point)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    POINT o;
    if (!h || !OriginOf(h, o))
        return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT point)
{
    if (!point)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    POINT o;
    if (!h || !OriginOf(h, o))
        return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    std::lock_guard lock(SharedState().mutex);
    POINT a, b;
    if (!OriginOf(from, a) || !OriginOf(to, b))
        return 0;
    // One offset serves all points. From an origin of 100, 50 to one of 30, 20 it is 70, 30, so
    // the point 5, 5 becomes 75, 35. The offset is returned packed, so two windows with the same
    // origin give 0, just as a failure does.
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HMENU GetMenu(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    return w && IsTopLevel(*w) ? w->menu : nullptr;
}

BOOL SetMenu(HWND h, HMENU menu)
{
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || !IsTopLevel(*w))
            return FALSE;
        w->menu = menu;
    }
    // The size stays the same, so SWP_FRAMECHANGED is needed to make the window work out its
    // client area again with or without a menu bar. The previous menu is not destroyed here; only
    // the one attached when the window dies goes with it.
    SetWindowPosInternal(h, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Updates the minimise and maximise bits first and then deals with visibility. The result tells
// whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND h, int command)
{
    bool wasVisible, topLevel, restored = false;
    DWORD exStyle;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w || IsRoot(h))
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(*w);
        exStyle = w->exStyle;
        const bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        else if (command == SW_MAXIMIZE)
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        else if (command == SW_RESTORE || command == SW_SHOWNORMAL)
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        restored = wasMinimized && !(w->style & WS_MINIMIZE);
    }
    const bool show = command != SW_HIDE;
    // When visibility does not change, there is no WM_SHOWWINDOW, move or activation, though the
    // style bits set above stay changed.
    if (show == wasVisible) {
        // A minimised window paints nothing: restored, all of it is shown anew.
        if (restored && wasVisible)
            NotifyChange(h, WindowChange::Shown);
        return wasVisible ? TRUE : FALSE;
    }
    SendInternal(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    const bool activate = show && topLevel && !(exStyle & WS_EX_NOACTIVATE) &&
                          (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                           command == SW_RESTORE || command == SW_SHOWDEFAULT);
    // A window shown without activation also keeps its place in the z-order, since the HWND_TOP
    // passed below is then ignored.
    if (!activate)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    // Focus, capture and activation are given up before the window disappears, so none of them
    // stays with a hidden window.
    if (!show)
        ReleaseInputState(h);
    SetWindowPosInternal(h, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    return w && EffectivelyVisible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE)) ? TRUE : FALSE; }
BOOL IsZoomed(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE)) ? TRUE : FALSE; }

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND h, BOOL enable)
{
    bool wasDisabled;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Already in the requested state: disabled with enable zero, or enabled with enable
        // non-zero. No message or notice is sent.
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        HWND focus = nullptr, capture = nullptr;
        {
            std::lock_guard lock(SharedState().mutex);
            // Only the window's own focus and capture are given up; those held by its children are
            // left alone, unlike in ReleaseInputState.
            if (SharedState().focus == h)
                focus = h;
            if (SharedState().capture == h)
                capture = h;
        }
        if (focus)
            SetFocus(nullptr);
        if (capture)
            ReleaseCapture();
    }
    SendInternal(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    NotifyChange(h, WindowChange::Style);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND h, LPCSTR text)
{
    if (!IsWindow(h))
        return FALSE;
    return SendInternal(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND h, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // Leaves the caller a terminated string even when the window is unknown or its handler writes
    // nothing.
    buffer[0] = '\0';
    DWORD thread;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return 0;
        thread = w->thread;
        if (thread != CurrentThread()) {
            // Another thread's window: its stored text, without a message, as on Windows.
            int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
            // One place is kept for the terminator: with maxCount 5, the text "Window" gives
            // "Wind" and a result of 4.
            std::memcpy(buffer, w->text.data(), static_cast<std::size_t>(n));
            buffer[n] = '\0';
            return n;
        }
    }
    // A window of the calling thread is asked by message, so its procedure may supply text other
    // than what is stored.
    return static_cast<int>(
        SendInternal(h, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND h)
{
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return 0;
        if (w->thread != CurrentThread())
            return static_cast<int>(w->text.size());
    }
    return static_cast<int>(SendInternal(h, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF key, BYTE alpha, DWORD flags)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    // The values are kept only for windows that have WS_EX_LAYERED at the time of the call, and
    // reading them back requires the same style.
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags;
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND h, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = w->layeredKey;
    if (alpha)
        *alpha = w->layeredAlpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND h, LPDWORD processId)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    if (!w)
        return 0;
    // Every window known here belongs to the running process, so its own id is the answer. For an
    // unknown window the output is left unwritten.
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return w->thread;
}
