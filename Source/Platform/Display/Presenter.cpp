// The live display, window-system side: every visible top-level window has an X window; painting marks
// damage that a thread about to wait composes and puts; an input thread turns X events into the window
// system's input. X itself is reached only through XServer.h.
//
// Locks: the presenter's mutex is taken inside the painting layer's lock (the damage hook) and may take the
// window system's; it is never held while composing, sending a message or calling into X's event thread.

#include "Platform/COM/CodePage.h"
#include "Platform/Display/XServer.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"
#include "Platform/Kernel/ClipboardBridge.h"
#include "Platform/Paint/PaintDisplay.h"
#include "Platform/User/Display.h"
#include "Platform/User/DisplayHooks.h"
#include "Platform/User/UserInput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using User::Internal::WindowChange;
using User::Internal::WindowGeometry;

// Puts of one window are at least this far apart; what is painted meanwhile goes in the next one.
constexpr std::uint64_t kPutIntervalMs = 16;
// Beyond this many damaged rectangles a window is put as their bounding box.
constexpr std::size_t kMaxRects = 16;
// Key repeats closer together than this are dropped, so that a storm cannot flood a queue.
constexpr std::uint64_t kRepeatIntervalMs = 20;
constexpr int kClipboardTimeoutMs = 500;
// How long a FocusOut waits for the FocusIn of another window of the process.
constexpr int kFocusSettleMs = 50;
// The largest picture composed for a window, a side.
constexpr int kMaxPictureSide = 4096;
// A window that asks faster than the server answers keeps no growing list of its requests.
constexpr std::size_t kMaxOwnConfigures = 16;

std::uint64_t Now()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

struct Top
{
    std::uint32_t xid = 0;
    DWORD thread = 0;
    ZmX::Rect rect; // screen coordinates of what is presented: the client area of captioned windows
    bool mapped = false;
    bool fixedSize = true;
    std::string title;
    std::vector<RECT> damage; // presented coordinates
    std::uint64_t lastPut = 0;
    bool configurePending = false; // the window manager moved or resized it
    ZmX::Rect configured;
    // Maps and unmaps this process asked for whose notifications have not come back yet: any other is the
    // window manager's, which minimises a window by unmapping it and restores it by mapping it.
    int ownMaps = 0, ownUnmaps = 0;
    // Places and sizes this process asked for whose notifications have not come back yet, oldest first:
    // the server's answer to one that a later request has overtaken moved nothing. A window manager may
    // answer one request twice (its own notice and the server's): the last answered counts once more.
    std::vector<ZmX::Rect> ownConfigures;
    ZmX::Rect lastAnswered;
    bool answered = false;
    bool minimised = false;       // by the window manager
    bool minimisePending = false; // `minimised` changed; the window's thread brings the window in line
    HBITMAP image = nullptr;      // over `shared` where the server reads our memory
    std::shared_ptr<ZmX::SharedPicture> shared;
    int imageWidth = 0, imageHeight = 0;
};

struct Native
{
    HWND root = nullptr;
    std::uint32_t xid = 0;
    ZmX::Rect rect; // in the root's presented coordinates
    bool mapped = false;
};

struct Presenter
{
    std::mutex mutex;
    std::atomic<bool> presenting{false};
    std::atomic<bool> started{false};
    std::unordered_map<HWND, Top> tops;
    std::unordered_map<std::uint32_t, HWND> byXid;
    std::unordered_map<HWND, Native> natives;
    std::vector<std::pair<HWND, RECT>> damage; // from the hook: client coordinates, empty rect for all
    std::unordered_map<HCURSOR, std::uint32_t> cursors;
    std::uint32_t cursor = 0;
};

Presenter& P()
{
    static auto* p = new Presenter; // the event thread may outlive static destruction
    return *p;
}

bool Query(HWND hwnd, WindowGeometry& g) { return hwnd && User::Internal::QueryWindow(hwnd, g); }

bool Captioned(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

ZmX::Rect ToX(const RECT& r) { return ZmX::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

bool Same(const ZmX::Rect& a, const ZmX::Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

ZmX::Rect PresentedRect(const WindowGeometry& g) { return ToX(Captioned(g.style) ? g.client : g.window); }

std::string Utf8OfAnsi(const std::string& text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(std::max(n, 0)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(m, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

std::string TitleOf(HWND hwnd)
{
    char buffer[1024] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return Utf8OfAnsi(buffer);
}

// The ANSI byte of a Unicode character, or 0 when the code page has none.
int AnsiOf(std::uint32_t character)
{
    if (character == 0 || character > 0xFFFF)
        return 0;
    const auto wide = static_cast<WCHAR>(character);
    char out = 0;
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, &out, 1, nullptr, &usedDefault) != 1 || usedDefault)
        return 0;
    return static_cast<unsigned char>(out);
}

long long Area(const RECT& r) { return (1LL * r.right - r.left) * (1LL * r.bottom - r.top); }

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Replaces the two rectangles whose bounding box adds the least area beyond their own by that box, so that
// many small damaged parts far apart stay small.
void MergeClosest(std::vector<RECT>& rects)
{
    std::size_t best[2] = {0, 1};
    long long bestCost = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const long long cost = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best[0] = i;
                best[1] = j;
            }
        }
    rects[best[0]] = Union(rects[best[0]], rects[best[1]]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best[1]));
}

void AddDamage(Top& t, RECT r)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, t.rect.width);
    r.bottom = std::min<LONG>(r.bottom, t.rect.height);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    for (const RECT& d : t.damage)
        if (d.left <= r.left && d.top <= r.top && d.right >= r.right && d.bottom >= r.bottom)
            return;
    t.damage.push_back(r);
    if (t.damage.size() > kMaxRects)
        MergeClosest(t.damage);
}

void DamageAll(Top& t) { AddDamage(t, RECT{0, 0, t.rect.width, t.rect.height}); }

// ---- top-level windows and native children ---------------------------------------------------------------

void SyncNatives(HWND root);

// Brings the X window of a top-level window in line with it. Creates it when the window is visible, or
// when `create` asks (a native child needs its parent).
void SyncTop(HWND hwnd, bool create)
{
    Presenter& p = P();
    WindowGeometry g;
    if (!Query(hwnd, g) || g.parent)
        return;
    const bool visible = g.visible && !g.destroying;
    const ZmX::Rect rect = PresentedRect(g);
    const bool fixed = !(g.style & WS_THICKFRAME);
    std::uint32_t ownerXid = 0;
    std::unique_lock lock(p.mutex);
    auto it = p.tops.find(hwnd);
    if (it == p.tops.end()) {
        if (!visible && !create)
            return;
        if (g.owner) {
            auto o = p.tops.find(GetAncestor(g.owner, GA_ROOT));
            if (o != p.tops.end())
                ownerXid = o->second.xid;
        }
        lock.unlock();
        ZmX::WindowRequest request;
        request.rect = rect;
        request.overrideRedirect = !Captioned(g.style);
        request.fixedSize = fixed;
        request.transientFor = ownerXid;
        request.title = TitleOf(hwnd);
        const std::uint32_t xid = ZmX::CreateWindow(request);
        if (!xid)
            return;
        lock.lock();
        Top& t = p.tops[hwnd];
        t.xid = xid;
        t.thread = g.thread;
        t.rect = rect;
        t.fixedSize = fixed;
        t.title = request.title;
        p.byXid[xid] = hwnd;
        if (p.cursor)
            ZmX::SetWindowCursor(xid, p.cursor);
        it = p.tops.find(hwnd);
    }
    Top& t = it->second;
    if (!Same(t.rect, rect) || t.fixedSize != fixed) {
        const bool grown = rect.width != t.rect.width || rect.height != t.rect.height;
        const bool moved = rect.x != t.rect.x || rect.y != t.rect.y;
        t.rect = rect;
        t.fixedSize = fixed;
        if (t.ownConfigures.size() >= kMaxOwnConfigures)
            t.ownConfigures.erase(t.ownConfigures.begin());
        t.ownConfigures.push_back(rect);
        ZmX::ConfigureWindow(t.xid, rect, fixed, moved);
        if (grown)
            DamageAll(t);
    }
    if (visible && !t.mapped) {
        t.mapped = true;
        ++t.ownMaps;
        // Mapped again by this process, it shows as a normal window: so it is one.
        if (t.minimised) {
            t.minimised = false;
            t.minimisePending = true;
        }
        DamageAll(t);
        ZmX::MapWindow(t.xid);
    } else if (!visible && t.mapped) {
        t.mapped = false;
        // A window the window manager has unmapped already gets no second notification.
        if (!t.minimised)
            ++t.ownUnmaps;
        ZmX::UnmapWindow(t.xid);
    }
    lock.unlock();
    SyncNatives(hwnd);
}

void DropTop(HWND hwnd)
{
    Presenter& p = P();
    std::vector<std::uint32_t> gone;
    {
        std::lock_guard lock(p.mutex);
        for (auto n = p.natives.begin(); n != p.natives.end();) {
            if (n->second.root == hwnd) {
                gone.push_back(n->second.xid);
                n = p.natives.erase(n);
            } else {
                ++n;
            }
        }
        auto it = p.tops.find(hwnd);
        if (it != p.tops.end()) {
            gone.push_back(it->second.xid);
            p.byXid.erase(it->second.xid);
            if (it->second.image)
                DeleteObject(it->second.image);
            p.tops.erase(it);
        }
    }
    for (std::uint32_t xid : gone)
        ZmX::DestroyWindow(xid);
}

// Where a child's client area lies in its root's presented picture, and whether it shows.
bool PlaceInRoot(HWND child, HWND root, const ZmX::Rect& rootRect, ZmX::Rect& out, bool& visible)
{
    WindowGeometry g;
    if (!Query(child, g) || GetAncestor(child, GA_ROOT) != root)
        return false;
    out = ToX(g.client);
    out.x -= rootRect.x;
    out.y -= rootRect.y;
    visible = g.visible && !g.destroying && out.width > 0 && out.height > 0;
    return true;
}

void SyncNatives(HWND root)
{
    Presenter& p = P();
    std::vector<std::pair<HWND, ZmX::Rect>> list;
    ZmX::Rect rootRect;
    {
        std::lock_guard lock(p.mutex);
        auto t = p.tops.find(root);
        if (t == p.tops.end())
            return;
        rootRect = t->second.rect;
        for (const auto& [child, n] : p.natives)
            if (n.root == root)
                list.emplace_back(child, n.rect);
    }
    for (const auto& [child, old] : list) {
        ZmX::Rect rect;
        bool visible = false;
        const bool placed = PlaceInRoot(child, root, rootRect, rect, visible);
        std::lock_guard lock(p.mutex);
        auto n = p.natives.find(child);
        if (n == p.natives.end())
            continue;
        if (!placed)
            visible = false;
        if (placed && !Same(n->second.rect, rect)) {
            n->second.rect = rect;
            ZmX::ConfigureWindow(n->second.xid, rect, true);
        }
        if (visible != n->second.mapped) {
            n->second.mapped = visible;
            visible ? ZmX::MapWindow(n->second.xid) : ZmX::UnmapWindow(n->second.xid);
        }
    }
}

// ---- hooks ----------------------------------------------------------------------------------------------

void OnWindowChanged(HWND hwnd, WindowChange change)
{
    Presenter& p = P();
    if (!p.presenting)
        return;
    WindowGeometry g;
    if (!Query(hwnd, g))
        return;
    if (!g.parent) {
        if (change == WindowChange::Destroyed) {
            DropTop(hwnd);
            return;
        }
        SyncTop(hwnd, false);
        // Asked before the lock: the window answers WM_GETTEXT itself.
        const std::string title = change == WindowChange::Text ? TitleOf(hwnd) : std::string();
        std::lock_guard lock(p.mutex);
        auto it = p.tops.find(hwnd);
        if (it == p.tops.end())
            return;
        if (change == WindowChange::Text) {
            if (title != it->second.title) {
                it->second.title = title;
                ZmX::SetTitle(it->second.xid, title);
            }
        } else if ((change == WindowChange::ZOrder || change == WindowChange::Shown) && it->second.mapped) {
            const auto order = User::Internal::ChildrenTopFirst(nullptr);
            if (!order.empty() && order.front() == hwnd)
                ZmX::RaiseWindow(it->second.xid);
        }
        return;
    }
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    if (change == WindowChange::Destroyed) {
        User::Display::ReleaseNativeWindow(hwnd);
    } else if (change != WindowChange::Text && change != WindowChange::Style && change != WindowChange::Created) {
        // A child that moved or showed keeps its pixels: they show at the new place without a repaint.
        std::lock_guard lock(p.mutex);
        p.damage.emplace_back(hwnd, RECT{0, 0, 0, 0});
    }
    if (change == WindowChange::Reparented) {
        bool wasTop;
        {
            std::lock_guard lock(p.mutex);
            wasTop = p.tops.count(hwnd) != 0;
        }
        if (wasTop)
            DropTop(hwnd); // now drawn into its new top-level's picture
        std::lock_guard lock(p.mutex);
        auto n = p.natives.find(hwnd);
        if (n != p.natives.end() && n->second.root != root) {
            ZmX::DestroyWindow(n->second.xid);
            p.natives.erase(n);
        }
    }
    if (root)
        SyncNatives(root);
}

void OnDamaged(HWND hwnd, const RECT* clientArea)
{
    Presenter& p = P();
    if (!p.presenting)
        return;
    std::lock_guard lock(p.mutex);
    if (p.damage.size() >= 4096)
        p.damage.assign(1, {nullptr, RECT{}}); // too much to sort out: every window whole
    p.damage.emplace_back(hwnd, clientArea ? *clientArea : RECT{0, 0, 0, 0});
}

// Moves the hook's damage onto the top-level windows it belongs to.
void CollectDamage()
{
    Presenter& p = P();
    std::vector<std::pair<HWND, RECT>> raw;
    {
        std::lock_guard lock(p.mutex);
        raw.swap(p.damage);
    }
    for (const auto& [hwnd, area] : raw) {
        if (!hwnd) {
            std::lock_guard lock(p.mutex);
            for (auto& [top, t] : p.tops)
                DamageAll(t);
            continue;
        }
        WindowGeometry g;
        if (!Query(hwnd, g))
            continue;
        const HWND root = g.parent ? GetAncestor(hwnd, GA_ROOT) : hwnd;
        const bool whole = area.right <= area.left || area.bottom <= area.top;
        // Screen coordinates: a whole window with its frame, or a part of its client area.
        RECT r = whole ? g.window
                       : RECT{g.client.left + area.left, g.client.top + area.top, g.client.left + area.right,
                              g.client.top + area.bottom};
        std::lock_guard lock(p.mutex);
        auto t = p.tops.find(root);
        if (t == p.tops.end())
            continue;
        const ZmX::Rect& at = t->second.rect;
        AddDamage(t->second, RECT{r.left - at.x, r.top - at.y, r.right - at.x, r.bottom - at.y});
    }
}

// Composes and puts one window's damage. Its own thread, no lock held.
void PutTop(HWND hwnd)
{
    Presenter& p = P();
    std::vector<RECT> rects;
    ZmX::Rect rect;
    std::uint32_t xid;
    HBITMAP image;
    std::shared_ptr<ZmX::SharedPicture> shared;
    {
        std::lock_guard lock(p.mutex);
        auto it = p.tops.find(hwnd);
        if (it == p.tops.end())
            return;
        Top& t = it->second;
        rects.swap(t.damage);
        rect = t.rect;
        // Backing bitmaps keep no more than this either; the rest of a huge window stays as the server has it.
        rect.width = std::min(rect.width, kMaxPictureSide);
        rect.height = std::min(rect.height, kMaxPictureSide);
        xid = t.xid;
        if (t.image && (t.imageWidth != rect.width || t.imageHeight != rect.height)) {
            DeleteObject(t.image);
            t.image = nullptr;
            t.shared.reset();
        }
        const bool fresh = !t.image;
        if (fresh && rect.width > 0 && rect.height > 0 && ZmX::UsesSharedMemory()) {
            // Composed where the server reads it: a put copies nothing.
            t.shared = ZmX::CreateSharedPicture(rect.width, rect.height);
            if (t.shared)
                t.image = GdiCreateDIBSectionOver(rect.width, rect.height, t.shared->pixels, t.shared);
            if (!t.image)
                t.shared.reset();
        }
        if (fresh && !t.image) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = rect.width;
            info.bmiHeader.biHeight = -rect.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            t.image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        if (fresh) {
            t.imageWidth = t.image ? rect.width : 0;
            t.imageHeight = t.image ? rect.height : 0;
            rects.assign(1, RECT{0, 0, rect.width, rect.height});
        }
        image = t.image;
        shared = t.shared;
        t.lastPut = Now();
    }
    if (!image || rects.empty())
        return;
    WindowGeometry g;
    if (!Query(hwnd, g))
        return;
    // The server may still be reading the last put's pixels out of the shared picture.
    if (shared)
        ZmX::AwaitRead(*shared);
    // The picture's (0, 0) in the window's own coordinates.
    const POINT origin{rect.x - g.window.left, rect.y - g.window.top};
    std::vector<ZmX::Rect> out;
    for (RECT r : rects) {
        r.right = std::min<LONG>(r.right, rect.width);
        r.bottom = std::min<LONG>(r.bottom, rect.height);
        if (r.right > r.left && r.bottom > r.top && Paint::Internal::ComposeArea(hwnd, image, origin, r))
            out.push_back(ToX(r));
    }
    if (out.empty())
        return;
    if (shared) {
        ZmX::PutShared(xid, *shared, out);
        return;
    }
    DIBSECTION ds{};
    if (GetObjectA(image, sizeof ds, &ds) < static_cast<int>(sizeof ds) || !ds.dsBm.bmBits)
        return;
    ZmX::Put(xid, static_cast<const std::uint8_t*>(ds.dsBm.bmBits), ds.dsBm.bmWidthBytes, rect.width, rect.height, out);
}

DWORD OnBeforeWait(DWORD thread)
{
    Presenter& p = P();
    if (!p.presenting)
        return User::Internal::kNoWaitLimit;
    // What the window manager did comes back as SetWindowPos and ShowWindow on the window's own thread.
    std::vector<std::pair<HWND, ZmX::Rect>> moves;
    std::vector<std::pair<HWND, bool>> minimises;
    {
        std::lock_guard lock(p.mutex);
        for (auto& [hwnd, t] : p.tops) {
            if (t.thread == thread && t.configurePending) {
                t.configurePending = false;
                moves.emplace_back(hwnd, t.configured);
            }
            if (t.thread == thread && t.minimisePending) {
                t.minimisePending = false;
                minimises.emplace_back(hwnd, t.minimised);
            }
        }
    }
    for (const auto& [hwnd, minimised] : minimises)
        if (minimised != (IsIconic(hwnd) != FALSE))
            ShowWindow(hwnd, minimised ? SW_SHOWMINNOACTIVE : SW_RESTORE);
    for (const auto& [hwnd, r] : moves) {
        WindowGeometry g;
        if (!Query(hwnd, g))
            continue;
        const bool captioned = Captioned(g.style);
        const RECT inner = captioned ? g.client : g.window;
        // The frame this layer draws around the client area stays around it.
        const int left = r.x - (inner.left - g.window.left), top = r.y - (inner.top - g.window.top);
        const int width = r.width + (g.window.right - g.window.left) - (inner.right - inner.left);
        const int height = r.height + (g.window.bottom - g.window.top) - (inner.bottom - inner.top);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (g.window.left == left && g.window.top == top)
            flags |= SWP_NOMOVE;
        if (g.window.right - g.window.left == width && g.window.bottom - g.window.top == height)
            flags |= SWP_NOSIZE;
        if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
            SetWindowPos(hwnd, nullptr, left, top, width, height, flags);
    }
    CollectDamage();
    DWORD limit = User::Internal::kNoWaitLimit;
    std::vector<std::pair<HWND, std::shared_ptr<ZmX::SharedPicture>>> ripe;
    {
        std::lock_guard lock(p.mutex);
        const std::uint64_t now = Now();
        for (auto& [hwnd, t] : p.tops) {
            if (t.thread != thread || t.damage.empty() || !t.mapped)
                continue;
            if (now - t.lastPut >= kPutIntervalMs)
                ripe.emplace_back(hwnd, t.shared);
            else
                limit = std::min<DWORD>(limit, static_cast<DWORD>(kPutIntervalMs - (now - t.lastPut)));
        }
    }
    std::vector<HWND> due;
    for (const auto& [hwnd, shared] : ripe) {
        // A server still busy with the last put gets the next one when it is done, not a queue behind it.
        if (ZmX::PutReady(shared.get()))
            due.push_back(hwnd);
        else
            limit = std::min<DWORD>(limit, static_cast<DWORD>(kPutIntervalMs));
    }
    for (HWND hwnd : due)
        PutTop(hwnd);
    return limit;
}

// ---- cursors --------------------------------------------------------------------------------------------

struct StandardCursor
{
    WORD id;
    const char* name;
    int coreShape;
};
constexpr StandardCursor kStandardCursors[] = {{32512, "left_ptr", 68},
                                               {32513, "xterm", 152},
                                               {32514, "watch", 150},
                                               {32515, "crosshair", 34},
                                               {32516, "center_ptr", 22},
                                               {32642, "bottom_right_corner", 14},
                                               {32643, "bottom_left_corner", 12},
                                               {32644, "sb_h_double_arrow", 108},
                                               {32645, "sb_v_double_arrow", 116},
                                               {32646, "fleur", 52},
                                               {32648, "crossed_circle", 0},
                                               {32649, "hand2", 60},
                                               {32650, "left_ptr_watch", 150},
                                               {32651, "question_arrow", 92}};

std::uint32_t XCursorOf(HCURSOR cursor)
{
    if (!cursor)
        return 0;
    for (const StandardCursor& s : kStandardCursors)
        if (LoadCursorA(nullptr, MAKEINTRESOURCEA(s.id)) == cursor)
            return ZmX::NamedCursor(s.name, s.coreShape);
    GdiCursorImage image{};
    if (!GdiGetCursorImage(cursor, &image) || !image.color || image.width <= 0 || image.height <= 0)
        return ZmX::NamedCursor("left_ptr", 68);
    DIBSECTION ds{};
    if (GetObjectA(image.color, sizeof ds, &ds) < static_cast<int>(sizeof ds) || !ds.dsBm.bmBits ||
        ds.dsBm.bmBitsPixel != 32)
        return ZmX::NamedCursor("left_ptr", 68);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(image.width) * image.height);
    const auto* bits = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
    for (int y = 0; y < image.height; ++y) { // bottom-up rows
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits + static_cast<std::size_t>(image.height - 1 - y) *
                                                                            ds.dsBm.bmWidthBytes);
        std::copy_n(row, image.width, argb.data() + static_cast<std::size_t>(y) * image.width);
    }
    const std::uint32_t made =
        ZmX::ImageCursor(image.width, image.height, image.hotSpot.x, image.hotSpot.y, argb.data());
    return made ? made : ZmX::NamedCursor("left_ptr", 68);
}

void OnCursorChanged(HCURSOR cursor)
{
    Presenter& p = P();
    if (!p.presenting)
        return;
    std::uint32_t xc = 0;
    {
        std::lock_guard lock(p.mutex);
        auto it = p.cursors.find(cursor);
        if (it != p.cursors.end())
            xc = it->second;
    }
    if (!xc && cursor) {
        xc = XCursorOf(cursor);
        std::lock_guard lock(p.mutex);
        if (p.cursors.size() < 256)
            p.cursors[cursor] = xc;
    }
    std::lock_guard lock(p.mutex);
    if (xc == p.cursor)
        return;
    p.cursor = xc;
    for (const auto& [hwnd, t] : p.tops)
        ZmX::SetWindowCursor(t.xid, xc);
}

// ---- clipboard ------------------------------------------------------------------------------------------

void OnClipboardPublished(const std::u16string* text)
{
    if (!P().presenting || !text)
        return;
    const int n = static_cast<int>(text->size());
    const int m = WideCharToMultiByte(CP_UTF8, 0, text->data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(m, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text->data(), n, utf8.data(), m, nullptr, nullptr);
    ZmX::OwnClipboard(utf8);
}

bool OnClipboardFetch(std::u16string& text)
{
    std::string utf8;
    if (!P().presenting || !ZmX::FetchClipboard(utf8, kClipboardTimeoutMs))
        return false;
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    text.assign(static_cast<std::size_t>(std::max(n, 0)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return true;
}

// ---- input ----------------------------------------------------------------------------------------------

User::Input::Button ButtonOf(int x)
{
    return x == 3 ? User::Input::Button::Right : x == 2 ? User::Input::Button::Middle : User::Input::Button::Left;
}

// Input waiting for the delivery thread. Entering input sends messages to the windows' threads and waits
// for them, so it never runs on the thread that reads X (which must stay free to serve the clipboard).
struct CInputQueue
{
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<ZmX::Event, HWND>> events;
    bool closed = false;
};

CInputQueue& Queue()
{
    static auto* q = new CInputQueue;
    return *q;
}

// Beyond this many waiting events new motion is dropped: only where the pointer ends up matters.
constexpr std::size_t kMaxQueuedInput = 4096;

void Enqueue(const ZmX::Event& e, HWND hwnd)
{
    CInputQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    const bool motion = e.kind == ZmX::Event::Kind::Motion;
    if (motion && !q.events.empty() && q.events.back().first.kind == ZmX::Event::Kind::Motion &&
        q.events.back().second == hwnd)
        q.events.back().first = e;
    else if (!motion || q.events.size() < kMaxQueuedInput)
        q.events.emplace_back(e, hwnd);
    q.ready.notify_one();
}

void DeliverInput()
{
    CInputQueue& q = Queue();
    std::uint64_t lastRepeat = 0;
    for (;;) {
        ZmX::Event e;
        HWND hwnd;
        {
            std::unique_lock lock(q.mutex);
            q.ready.wait(lock, [&] { return q.closed || !q.events.empty(); });
            if (q.events.empty())
                return;
            e = q.events.front().first;
            hwnd = q.events.front().second;
            q.events.pop_front();
        }
        ZmX::Rect at;
        {
            std::lock_guard lock(P().mutex);
            auto it = P().tops.find(hwnd);
            if (it == P().tops.end())
                continue;
            at = it->second.rect;
        }
        using Kind = ZmX::Event::Kind;
        switch (e.kind) {
        case Kind::Motion:
        case Kind::Enter:
            User::Input::MouseMove(at.x + e.x, at.y + e.y);
            break;
        case Kind::Press:
            User::Input::MouseMove(at.x + e.x, at.y + e.y);
            User::Input::MouseDown(ButtonOf(e.button));
            break;
        case Kind::Release:
            User::Input::MouseMove(at.x + e.x, at.y + e.y);
            User::Input::MouseUp(ButtonOf(e.button));
            break;
        case Kind::Wheel:
            User::Input::MouseMove(at.x + e.x, at.y + e.y);
            User::Input::MouseWheel(WHEEL_DELTA * e.button);
            break;
        case Kind::FocusIn:
            // The keys following the pointer into a window keep them with the process (the FocusOut before
            // it deactivates nothing) but activate nothing: the pointer passing over a window, or a menu
            // going from under it, must not take the activation from the window the program activated.
            if (!e.followsPointer)
                User::Input::Activate(hwnd);
            break;
        case Kind::Leave:
            User::Input::MouseLeft();
            break;
        case Kind::FocusOut: {
            // Focus passing between two of the process's windows comes as a FocusOut and then a FocusIn:
            // only a FocusOut that no FocusIn follows means that another program took the keyboard.
            std::unique_lock lock(q.mutex);
            const bool followed = q.ready.wait_for(lock, std::chrono::milliseconds(kFocusSettleMs), [&] {
                return q.closed || std::any_of(q.events.begin(), q.events.end(),
                                               [](const auto& queued) { return queued.first.kind == Kind::FocusIn; });
            });
            lock.unlock();
            if (!followed)
                User::Input::Deactivate();
            break;
        }
        case Kind::KeyDown:
            if (e.repeat) {
                const std::uint64_t now = Now();
                if (now - lastRepeat < kRepeatIntervalMs)
                    break;
                lastRepeat = now;
            }
            User::Input::KeyDown(e.virtualKey, AnsiOf(e.character));
            break;
        case Kind::KeyUp:
            User::Input::KeyUp(e.virtualKey);
            break;
        default:
            break;
        }
    }
}

void ReadInput()
{
    Presenter& p = P();
    std::thread delivery(DeliverInput);
    ZmX::Event e;
    while (ZmX::NextEvent(e)) {
        HWND hwnd = nullptr;
        DWORD thread = 0;
        {
            std::lock_guard lock(p.mutex);
            auto it = p.byXid.find(e.window);
            if (it != p.byXid.end()) {
                hwnd = it->second;
                thread = p.tops.at(hwnd).thread;
            }
        }
        if (!hwnd)
            continue;
        using Kind = ZmX::Event::Kind;
        switch (e.kind) {
        case Kind::Configure: {
            std::lock_guard lock(p.mutex);
            auto it = p.tops.find(hwnd);
            const ZmX::Rect r{e.x, e.y, e.width, e.height};
            if (it == p.tops.end())
                continue;
            Top& t = it->second;
            const auto echo = std::find_if(t.ownConfigures.begin(), t.ownConfigures.end(),
                                           [&](const ZmX::Rect& q) { return Same(q, r); });
            if (echo != t.ownConfigures.end()) {
                // Answers come in the order of the requests: those before it will not come back as asked.
                t.ownConfigures.erase(t.ownConfigures.begin(), echo + 1);
                t.lastAnswered = r;
                t.answered = true;
                continue;
            }
            if (t.answered && Same(t.lastAnswered, r) && !t.ownConfigures.empty())
                continue;
            // Not as asked: the window manager's doing, and what was asked before it is past.
            t.ownConfigures.clear();
            t.answered = false;
            if (!Same(it->second.rect, r)) {
                // Where the server has the window now: the window follows, and asks for nothing back. A
                // window manager places its frame where a window asks to be, so echoing the client's place
                // would walk the window down its title bar's height at each round.
                it->second.rect = r;
                it->second.configurePending = true;
                it->second.configured = r;
            } else {
                continue;
            }
            break;
        }
        case Kind::Expose: {
            std::lock_guard lock(p.mutex);
            auto it = p.tops.find(hwnd);
            if (it != p.tops.end())
                AddDamage(it->second, RECT{e.x, e.y, e.x + e.width, e.y + e.height});
            break;
        }
        case Kind::Close:
            // The window manager's close is the caption's close button: the command, which ends in WM_CLOSE
            // and tells the window that its user closed it.
            if (IsWindowEnabled(hwnd))
                PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Kind::Map:
        case Kind::Unmap: {
            std::lock_guard lock(p.mutex);
            auto it = p.tops.find(hwnd);
            if (it == p.tops.end())
                continue;
            Top& t = it->second;
            int& own = e.kind == Kind::Map ? t.ownMaps : t.ownUnmaps;
            if (own > 0) {
                --own;
                continue;
            }
            const bool minimised = e.kind == Kind::Unmap;
            if (t.minimised == minimised)
                continue;
            t.minimised = minimised;
            t.minimisePending = true;
            if (!minimised)
                DamageAll(t);
            break;
        }
        default:
            Enqueue(e, hwnd);
            break;
        }
        if (e.kind == Kind::Configure || e.kind == Kind::Expose || e.kind == Kind::Map || e.kind == Kind::Unmap)
            User::Internal::WakeThread(thread);
    }
    // The server is gone: the windows live on headless.
    std::vector<DWORD> threads;
    {
        std::lock_guard lock(p.mutex);
        p.presenting = false;
        User::Internal::SetPresenting(false);
        for (auto& [hwnd, t] : p.tops) {
            threads.push_back(t.thread);
            if (t.image)
                DeleteObject(t.image);
        }
        p.tops.clear();
        p.byXid.clear();
        p.natives.clear();
        p.damage.clear();
    }
    {
        std::lock_guard lock(Queue().mutex);
        Queue().closed = true;
        Queue().ready.notify_one();
    }
    delivery.join();
    std::fputs("display: the connection to the X server was lost; staying headless\n", stderr);
    for (DWORD t : threads)
        User::Internal::WakeThread(t);
}

} // namespace

namespace User::Display {

bool Present()
{
    Presenter& p = P();
    static std::mutex once;
    std::lock_guard guard(once);
    if (p.started)
        return User::Display::IsPresenting();
    std::string error;
    if (!ZmX::Connect(error)) {
        std::fprintf(stderr, "display: %s; staying headless\n", error.c_str());
        return false;
    }
    p.started = true;
    const ZmX::ScreenInfo screen = ZmX::Screen();
    User::Internal::SetScreen(screen.width, screen.height, screen.dpi);
    p.presenting = true;
    User::Internal::SetPresenting(true);
    User::Internal::DisplayHooks hooks;
    hooks.windowChanged = OnWindowChanged;
    hooks.damaged = OnDamaged;
    hooks.beforeWait = OnBeforeWait;
    hooks.cursorChanged = OnCursorChanged;
    User::Internal::SetDisplayHooks(hooks);
    ZMClipboardBridge bridge;
    bridge.published = OnClipboardPublished;
    bridge.fetch = OnClipboardFetch;
    ZMSetClipboardBridge(bridge);
    std::thread(ReadInput).detach();
    // Windows already visible are presented now.
    for (HWND top : User::Internal::ChildrenTopFirst(nullptr))
        SyncTop(top, false);
    if (HCURSOR c = GetCursor())
        OnCursorChanged(c);
    return true;
}

bool ServerConnected() { return IsPresenting() && !ZmX::HungUp(); }

std::uint32_t AcquireNativeWindow(HWND child)
{
    Presenter& p = P();
    if (!p.presenting || !IsWindow(child) || !(GetWindowLongA(child, GWL_STYLE) & WS_CHILD))
        return 0;
    {
        std::lock_guard lock(p.mutex);
        auto n = p.natives.find(child);
        if (n != p.natives.end())
            return n->second.xid;
    }
    const HWND root = GetAncestor(child, GA_ROOT);
    SyncTop(root, true);
    ZmX::Rect rootRect;
    std::uint32_t parentXid;
    {
        std::lock_guard lock(p.mutex);
        auto t = p.tops.find(root);
        if (t == p.tops.end())
            return 0;
        rootRect = t->second.rect;
        parentXid = t->second.xid;
    }
    ZmX::Rect rect;
    bool visible = false;
    if (!PlaceInRoot(child, root, rootRect, rect, visible))
        return 0;
    ZmX::WindowRequest request;
    request.parent = parentXid;
    request.rect = rect;
    const std::uint32_t xid = ZmX::CreateWindow(request);
    if (!xid)
        return 0;
    std::lock_guard lock(p.mutex);
    p.natives[child] = Native{root, xid, rect, visible};
    if (visible)
        ZmX::MapWindow(xid);
    return xid;
}

void ReleaseNativeWindow(HWND child)
{
    Presenter& p = P();
    std::uint32_t xid = 0;
    {
        std::lock_guard lock(p.mutex);
        auto n = p.natives.find(child);
        if (n == p.natives.end())
            return;
        xid = n->second.xid;
        p.natives.erase(n);
    }
    ZmX::DestroyWindow(xid);
}

std::uint32_t PresentedWindow(HWND topLevel)
{
    Presenter& p = P();
    std::lock_guard lock(p.mutex);
    auto it = p.tops.find(topLevel);
    return it != p.tops.end() ? it->second.xid : 0;
}

bool ReadPresented(HWND topLevel, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    std::uint32_t xid;
    ZmX::Rect rect;
    {
        std::lock_guard lock(P().mutex);
        auto it = P().tops.find(topLevel);
        if (it == P().tops.end() || !it->second.mapped)
            return false;
        xid = it->second.xid;
        rect = it->second.rect;
    }
    // The server shows no more of a window than the screen holds.
    width = std::min(rect.width, GetSystemMetrics(SM_CXSCREEN) - std::max(rect.x, 0));
    height = std::min(rect.height, GetSystemMetrics(SM_CYSCREEN) - std::max(rect.y, 0));
    const int left = std::max(0, -rect.x), top = std::max(0, -rect.y);
    width -= left;
    height -= top;
    return width > 0 && height > 0 && ZmX::ReadPixels(xid, ZmX::Rect{left, top, width, height}, pixels);
}

void PresentNow()
{
    if (!P().presenting)
        return;
    CollectDamage();
    std::vector<HWND> all;
    {
        std::lock_guard lock(P().mutex);
        for (auto& [hwnd, t] : P().tops)
            if (t.mapped && !t.damage.empty())
                all.push_back(hwnd);
    }
    for (HWND hwnd : all)
        PutTop(hwnd);
}

} // namespace User::Display
