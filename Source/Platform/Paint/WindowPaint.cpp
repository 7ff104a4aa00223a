// Update regions, WM_PAINT generation, paint and window device contexts, scrolling.

#include "Platform/GDI/GdiInternal.h"
#include "Platform/Paint/PaintState.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DisplayHooks.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Paint::Detail;
using User::Internal::WindowChange;

namespace {

// Paint state of one window, stored with the window through SetPaintSlot and made by StateOf on
// first use. hwnd is kept so that the destructor can find the device contexts still open on the
// window.
struct Slot : User::Internal::PaintSlot
{
    ~Slot() override;
    HWND hwnd = nullptr;
    WindowState state;
};

// Client and Window entries come from GetDC and GetWindowDC and end in ReleaseDC. Paint entries
// live from BeginPaint to EndPaint, or for one background erase in EraseNow. An Own entry outlasts
// both ReleaseDC and EndPaint and goes away with the window's Slot.
enum class DCKind
{
    Client,
    Window,
    Paint,
    Own
};

struct DCEntry
{
    HWND hwnd;
    DCKind kind;
    // Set between BeginPaint and EndPaint, and during EraseNow; while it is set, RefreshDC narrows
    // the DC to paintClip.
    bool painting = false;
    Region paintClip; // client coordinates, while painting
};

// Table of the window DCs in use, guarded by Mutex(). It is allocated once and not destroyed, so a
// Slot that dies during static destruction can still use it.
std::unordered_map<HDC, DCEntry>& DCs()
{
    static auto* dcs = new std::unordered_map<HDC, DCEntry>();
    return *dcs;
}

// A paint of more rectangles than this reports their bounding box as damaged.
constexpr std::size_t kMaxDamageRects = 64;

// Grows whenever a window may have come to need a paint or to be found by FindWindowToPaint (invalidation,
// scrolling, any window change); under Mutex(). A thread that found nothing to paint at one value finds
// nothing again until it grows.
std::uint64_t g_paintVersion = 1;
// The last empty search of each thread, keyed by thread id: the value of g_paintVersion it saw and
// the filter window it was asked about. Another version or another filter makes the entry useless.
std::unordered_map<DWORD, std::pair<std::uint64_t, HWND>>& NothingToPaint()
{
    static auto* seen = new std::unordered_map<DWORD, std::pair<std::uint64_t, HWND>>();
    return *seen;
}

// Every window whose paint state needs a paint is here (RedrawLocked notes each window it marks; the
// search drops those that no longer need one), so that the search looks at these few rather than at every
// window. Under Mutex().
std::vector<HWND>& MayNeedPaint()
{
    static auto* windows = new std::vector<HWND>();
    return *windows;
}

// Keeps the list free of duplicates, so its size can be compared with kMaxPlacedCandidates.
void NoteMayNeedPaint(HWND hwnd)
{
    auto& windows = MayNeedPaint();
    if (std::find(windows.begin(), windows.end(), hwnd) == windows.end())
        windows.push_back(hwnd);
}

// Beyond this many windows that need a paint, the search walks the tree: a walk costs less than placing each.
constexpr std::size_t kMaxPlacedCandidates = 32;

// Set while ScrollWindowEx moves children: their pixels move with the parent's, nothing is exposed.
thread_local bool t_scrolling = false;

// Removes the window's remaining DCs first and its bitmaps after them, because those DCs draw on
// the bitmaps. An own DC is freed here too, since it sits in the same table.
Slot::~Slot()
{
    std::lock_guard lock(Mutex());
    for (auto it = DCs().begin(); it != DCs().end();) {
        if (it->second.hwnd == hwnd) {
            GdiDeleteWindowDC(it->first);
            it = DCs().erase(it);
        } else {
            ++it;
        }
    }
    if (state.client)
        DeleteObject(state.client);
    if (state.frame)
        DeleteObject(state.frame);
}

// ---- geometry and device contexts -----------------------------------------------------------------

RECT RelativeRect(const Geometry& g)
{
    // A top-level window has no parent to be relative to, so its rectangle stays in screen
    // coordinates. For a child at screen x 110 in a parent whose client area starts at 100, the
    // result is 10.
    if (!g.parent)
        return g.window;
    Geometry p;
    if (!Query(g.parent, p))
        return g.window;
    return Shifted(g.window, -p.client.left, -p.client.top);
}

// Puts a DC on its window's backing bitmap with the window's current visible region.
void RefreshDC(HDC hdc, const DCEntry& e)
{
    Geometry g;
    WindowState* s = StateOf(e.hwnd);
    if (!s || !Query(e.hwnd, g))
        return;
    // Must come before the bitmap is chosen below, as it brings s->client and s->frame in line
    // with the current geometry.
    EnsureBackings(g, *s);
    // A window DC draws on the frame bitmap; a window without one gets its client bitmap instead,
    // with the client visible region.
    const bool whole = e.kind == DCKind::Window && s->frame;
    Region visible = VisibleRegion(g, !whole);
    // The client area is cut out of a window DC, so frame drawing cannot land there. The shift
    // turns screen into window coordinates: a window at (100,100) with its client area at
    // (104,120) has the cut start at (4,20).
    if (whole)
        visible = Region::Combine(visible, RectRegion(Shifted(g.client, -g.window.left, -g.window.top)), RGN_DIFF);
    // paintClip is in client coordinates, which fits because painting is set just on Paint and Own
    // entries, and those use the client bitmap.
    if (e.painting)
        visible = Region::Combine(visible, e.paintClip, RGN_AND);
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    SetHandleRegion(h, visible);
    GdiSetWindowDCGeometry(hdc, whole ? s->frame : s->client, POINT{0, 0}, h);
    DeleteObject(h);
}

// One window's change can cover or uncover others, so the DCs of other windows need a new visible
// region as well. Call with Mutex() held.
void RefreshAllDCs()
{
    for (auto& [hdc, e] : DCs())
        RefreshDC(hdc, e);
}

// The DC starts without bitmap or clip and gets both from RefreshDC once it is in the table. Call
// with Mutex() held; null means GDI made no DC, and then nothing is registered.
HDC NewDC(HWND hwnd, DCKind kind)
{
    HDC hdc = GdiCreateWindowDC(hwnd, nullptr, POINT{0, 0}, nullptr);
    if (!hdc)
        return nullptr;
    auto [it, added] = DCs().emplace(hdc, DCEntry{hwnd, kind, false, Region()});
    RefreshDC(hdc, it->second);
    return hdc;
}

// Made on first use and kept in the window state, so later calls return the same handle.
HDC OwnDC(HWND hwnd, WindowState& s)
{
    if (!s.ownDC)
        s.ownDC = NewDC(hwnd, DCKind::Own);
    return s.ownDC;
}

// CS_CLASSDC is handled like CS_OWNDC: the DC belongs to the single window, not to its class.
bool UsesOwnDC(const Geometry& g) { return (g.classStyle & (CS_OWNDC | CS_CLASSDC)) != 0; }

// ---- invalidation ---------------------------------------------------------------------------------

void Wake(const Geometry& g, std::vector<DWORD>& wake)
{
    // Collects thread ids under the lock, each once, so that a redraw reaching many windows of one
    // thread wakes it a single time.
    if (std::find(wake.begin(), wake.end(), g.thread) == wake.end())
        wake.push_back(g.thread);
}

// Callers run this after their locked block has ended, so a woken thread need not wait for Mutex()
// to be let go.
void WakeAll(const std::vector<DWORD>& wake)
{
    for (DWORD t : wake)
        User::Internal::WakeThread(t);
}

// RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither flag, children are reached unless the
// window has WS_CLIPCHILDREN.
bool ReachesChildren(const Geometry& g, UINT flags)
{
    if (flags & RDW_ALLCHILDREN)
        return true;
    return !(flags & RDW_NOCHILDREN) && !(g.style & WS_CLIPCHILDREN);
}

// Whether `r` lies wholly inside `region`, walking its y-x bands without building a region.
bool CoversRect(const Region& region, const RECT& r)
{
    // An empty rectangle counts as covered, which ChangesNothing relies on for rectangles that
    // clip away to nothing.
    if (r.left >= r.right || r.top >= r.bottom)
        return true;
    const std::vector<RECT>& rects = region.Rects();
    std::size_t i = 0;
    // y is the first row not yet proven covered. With bands {0,0,10,5} and {0,5,10,10} and r =
    // {2,3,8,9}, the first band moves y from 3 to 5 and the second to 10, past the bottom of 9, so
    // the answer is true.
    LONG y = r.top;
    while (y < r.bottom) {
        while (i < rects.size() && rects[i].bottom <= y)
            ++i;
        // No band holds row y: the region ends above it or has a gap there.
        if (i == rects.size() || rects[i].top > y)
            return false;
        const LONG bandTop = rects[i].top, bandBottom = rects[i].bottom;
        LONG x = r.left;
        for (; i < rects.size() && rects[i].top == bandTop; ++i) {
            // Rectangles of a band run from left to right, so a start beyond x is a hole. It
            // matters just when x has not reached r.right yet, which is tested after the loop.
            if (rects[i].left > x)
                break;
            x = std::max(x, rects[i].right);
        }
        if (x < r.right)
            return false;
        while (i < rects.size() && rects[i].top == bandTop)
            ++i;
        y = bandBottom;
    }
    return true;
}

// Whether the area (client coordinates, null for the whole window) touches the window's non-client part.
bool FrameHit(const Geometry& g, const Region* area, const RECT& client, const RECT& windowInClient)
{
    // With client {0,0,100,50} inside window {-4,-20,104,54}, an area {0,0,200,50} is cut to a
    // right edge of 104 and hits the frame, while {0,0,100,50} does not.
    if (!HasFrame(g))
        return false;
    if (!area)
        return true;
    for (const RECT& r : area->Rects()) {
        // Cutting to the window first keeps parts of the area that lie beyond the window from
        // counting as a hit.
        const RECT in{std::max(r.left, windowInClient.left), std::max(r.top, windowInClient.top),
                      std::min(r.right, windowInClient.right), std::min(r.bottom, windowInClient.bottom)};
        if (in.left >= in.right || in.top >= in.bottom)
            continue;
        if (in.left < client.left || in.top < client.top || in.right > client.right || in.bottom > client.bottom)
            return true;
    }
    return false;
}

// Whether RedrawWindow's flags would leave this window's own state as it is: an invalidation of a part
// already in its update region that asks for nothing the window does not already carry.
bool ChangesNothing(const Geometry& g, const WindowState& s, const Region* area, const RECT& client,
                    const RECT& windowInClient, UINT flags)
{
    // A validation is not examined here; it goes through ApplyRedrawLocked each time.
    if (flags & RDW_VALIDATE)
        return false;
    if ((flags & RDW_ERASE) && (flags & RDW_INVALIDATE) && !s.erase)
        return false;
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && !s.frameDirty && g.visible &&
        FrameHit(g, area, client, windowInClient))
        return false;
    if ((flags & RDW_INTERNALPAINT) && !s.internalPaint)
        return false;
    if (((flags & RDW_NOERASE) && s.erase) || ((flags & RDW_NOINTERNALPAINT) && s.internalPaint))
        return false;
    // ApplyRedrawLocked drops an erase flag that has no update region, so this state would change
    // even if the flags ask for nothing new.
    if (s.erase && s.update.IsEmpty())
        return false;
    if (!(flags & RDW_INVALIDATE))
        return true;
    // Compared with the whole client area, not its visible part. A partly covered window may
    // therefore answer false and be invalidated again, which costs time but gives the same region.
    if (!area)
        return CoversRect(s.update, client);
    for (const RECT& r : area->Rects()) {
        const RECT clipped{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
                           std::min(r.bottom, client.bottom)};
        if (!CoversRect(s.update, clipped))
            return false;
    }
    return true;
}

// Applies RedrawWindow's invalidation and validation to one window's own state.
void ApplyRedrawLocked(HWND hwnd, const Geometry& g, WindowState& s, const Region* area, const RECT& client,
                       const RECT& windowInClient, UINT flags, std::vector<DWORD>& wake)
{
    // Ends the cached "nothing to paint" answers, so the threads' next calls to FindWindowToPaint
    // search again.
    ++g_paintVersion;
    const Region all = RectRegion(client);
    const Region part = area ? Region::Combine(*area, all, RGN_AND) : all;
    // Whether the area touches the non-client part, for RDW_FRAME.
    const bool frameHit = FrameHit(g, area, client, windowInClient);
    if (flags & RDW_INVALIDATE) {
        // Pixels that are covered or hidden do not enter the update region. They are invalidated
        // when a later window change exposes them.
        const Region added = Region::Combine(part, VisibleRegion(g, true), RGN_AND);
        if (!added.IsEmpty()) {
            s.update = Region::Combine(s.update, added, RGN_OR);
            if (flags & RDW_ERASE)
                s.erase = true;
            // Needed beside the state change: with few candidates, FindWindowToPaint looks at this
            // list alone and would miss a window that was not noted.
            NoteMayNeedPaint(hwnd);
            Wake(g, wake);
        }
        if ((flags & RDW_FRAME) && frameHit && g.visible) {
            s.frameDirty = true;
            NoteMayNeedPaint(hwnd);
            Wake(g, wake);
        }
    }
    // Asks for a WM_PAINT without any update region; NeedsPaint accepts this flag by itself.
    if ((flags & RDW_INTERNALPAINT) && g.visible) {
        s.internalPaint = true;
        NoteMayNeedPaint(hwnd);
        Wake(g, wake);
    }
    // Runs after the invalidation, so a call carrying both flags ends with the area validated.
    if (flags & RDW_VALIDATE) {
        s.update = Region::Combine(s.update, part, RGN_DIFF);
        if (flags & RDW_NOFRAME)
            s.frameDirty = false;
    }
    if (flags & RDW_NOERASE)
        s.erase = false;
    if (flags & RDW_NOINTERNALPAINT)
        s.internalPaint = false;
    // With no update region left there is nothing to erase, so a pending erase does not outlive a
    // full validation.
    if (s.update.IsEmpty())
        s.erase = false;
}

// Applies RedrawWindow's invalidation and validation to a window and, as the flags say, its children.
// `area` is in client coordinates; null means the whole window.
void RedrawLocked(HWND hwnd, const Region* area, UINT flags, std::vector<DWORD>& wake)
{
    // Recurses down the tree, adding the threads to wake to one shared list. Call with Mutex()
    // held.
    Geometry g;
    WindowState* s = StateOf(hwnd);
    if (!s || !Query(hwnd, g)) {
        ++g_paintVersion;
        return;
    }
    const RECT client = ClientRectOf(g);
    const RECT windowInClient = Shifted(g.window, -g.client.left, -g.client.top);
    // Skipping the untouched window also keeps the painting thread's "nothing to paint" answer valid.
    if (!ChangesNothing(g, *s, area, client, windowInClient, flags))
        ApplyRedrawLocked(hwnd, g, *s, area, client, windowInClient, flags, wake);
    if (!ReachesChildren(g, flags))
        return;
    const Region all = RectRegion(client);
    // A null area takes in the frame too, but the part passed to children is cut to the client
    // area below, since a child shows nothing outside it.
    const Region inClient = area ? *area : RectRegion(windowInClient);
    for (HWND child : User::Internal::ChildrenTopFirst(hwnd)) {
        Geometry c;
        if (!Query(child, c))
            continue;
        const RECT childWindow = Shifted(c.window, -g.client.left, -g.client.top);
        Region hit = Region::Combine(inClient.Intersect(childWindow), all, RGN_AND);
        if (hit.IsEmpty())
            continue;
        // From this window's client coordinates to the child's. If the parent's client area starts
        // at x 100 and the child's at 130, the offset is -30 and x 40 becomes 10.
        hit.Offset(g.client.left - c.client.left, g.client.top - c.client.top);
        UINT childFlags = flags;
        // The child's frame lies in the parent's client area, so invalidating the parent there
        // must mark that frame as well.
        if ((flags & RDW_INVALIDATE) && HasFrame(c))
            childFlags |= RDW_FRAME;
        RedrawLocked(child, &hit, childFlags, wake);
    }
}

void Redraw(HWND hwnd, const Region* area, UINT flags)
{
    std::vector<DWORD> wake;
    {
        std::lock_guard lock(Mutex());
        RedrawLocked(hwnd, area, flags, wake);
    }
    WakeAll(wake);
}

// The parent's area a window no longer covers.
void ExposeParentLocked(const Geometry& g, const WindowState& s, std::vector<DWORD>& wake)
{
    // Compares the window's last recorded place with its present one, so WindowChanged must call
    // this before it updates the last* fields. Top-level windows have no parent to expose.
    if (!g.parent || !s.known || !s.lastVisible || t_scrolling)
        return;
    Geometry p;
    if (!Query(g.parent, p) || p.destroying)
        return;
    // A hidden or dying window covers nothing, so its whole old rectangle is exposed. A child
    // moved from {10,10,60,30} to {20,10,70,30} exposes {10,10,20,30}.
    const RECT now = ((g.style & WS_VISIBLE) && !g.destroying) ? RelativeRect(g) : RECT{0, 0, 0, 0};
    Region exposed = Region::Combine(RectRegion(s.lastRect), RectRegion(now), RGN_DIFF);
    if (exposed.IsEmpty())
        return;
    // RDW_ALLCHILDREN lets siblings that lay beneath the window repaint too, even under a parent
    // with WS_CLIPCHILDREN.
    RedrawLocked(g.parent, &exposed, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, wake);
}

// 0 is the top. A window missing from the list gets the number of siblings.
long ZIndex(const Geometry& g)
{
    const auto siblings = User::Internal::ChildrenTopFirst(g.parent);
    return static_cast<long>(std::find(siblings.begin(), siblings.end(), g.hwnd) - siblings.begin());
}

// The erase flag alone is no reason to paint; it goes with an update region.
bool NeedsPaint(const WindowState& s) { return !s.update.IsEmpty() || s.frameDirty || s.internalPaint; }

// ---- hooks -----------------------------------------------------------------------------------------

bool SlotNeedsPaint(const User::Internal::PaintSlot& slot) { return NeedsPaint(static_cast<const Slot&>(slot).state); }

// Finds a window of the thread that needs a paint, as the hook behind WM_PAINT generation. A
// window stays findable until its update region and flags are cleared, which BeginPaint or a
// validation does.
HWND FindWindowToPaint(DWORD thread, HWND filter)
{
    std::lock_guard lock(Mutex());
    auto seen = NothingToPaint().find(thread);
    if (seen != NothingToPaint().end() && seen->second == std::make_pair(g_paintVersion, filter))
        return nullptr;
    auto& candidates = MayNeedPaint();
    // Drops windows that were painted, validated or destroyed since they were noted, which keeps
    // the list short enough for the cheaper search.
    std::erase_if(candidates, [](HWND hwnd) {
        const WindowState* s = StateOf(hwnd);
        return !s || !NeedsPaint(*s);
    });
    const HWND found = candidates.size() <= kMaxPlacedCandidates
                           ? User::Internal::FindInTreeAmong(filter, thread, candidates, SlotNeedsPaint)
                           : User::Internal::FindInTree(filter, thread, SlotNeedsPaint);
    // Just the empty answer is stored. It is written under the same lock as the search, so the
    // version cannot have moved in between.
    if (!found)
        NothingToPaint()[thread] = {g_paintVersion, filter};
    return found;
}

void WindowChanged(HWND hwnd, WindowChange change)
{
    if (change == WindowChange::Text)
        return;
    std::vector<DWORD> wake;
    {
        std::lock_guard lock(Mutex());
        ++g_paintVersion;
        Geometry g;
        WindowState* s = StateOf(hwnd);
        if (!s || !Query(hwnd, g))
            return;
        switch (change) {
        case WindowChange::Resized: {
            // A window seen for the first time counts as 0 by 0 before, so its whole client area
            // is new.
            const SIZE old = s->known ? s->lastClient : SIZE{0, 0};
            // Existing bitmaps are adjusted at once; a window without any gets them later, when a
            // DC or a scroll needs them.
            if (s->client || s->frame)
                EnsureBackings(g, *s);
            const RECT client = ClientRectOf(g);
            const bool redrawAll = ((g.classStyle & CS_HREDRAW) && client.right != old.cx) ||
                                   ((g.classStyle & CS_VREDRAW) && client.bottom != old.cy);
            // Growing from 100x50 to 120x60 leaves the strip right of 100 and the strip below 50.
            // Shrinking leaves an empty region.
            Region grown = Region::Combine(RectRegion(client), RectRegion(RECT{0, 0, old.cx, old.cy}), RGN_DIFF);
            RedrawLocked(hwnd, redrawAll ? nullptr : &grown, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN,
                         wake);
            // Children that reach into the new area were clipped there until now: they show it first now.
            if (!grown.IsEmpty())
                RedrawLocked(hwnd, &grown, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, wake);
            ExposeParentLocked(g, *s, wake);
            break;
        }
        case WindowChange::Moved:
        case WindowChange::Hidden:
        case WindowChange::Destroyed:
            ExposeParentLocked(g, *s, wake);
            break;
        case WindowChange::ZOrder:
            if (ZIndex(g) == s->lastZ)
                break; // asked for the place it had
            // A real change of place in the z-order is redrawn like a window just shown, children
            // included.
            [[fallthrough]];
        case WindowChange::Shown:
        case WindowChange::Reparented:
            RedrawLocked(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, wake);
            break;
        case WindowChange::Created:
        case WindowChange::Style:
        case WindowChange::Text:
            break;
        }
        // The record is updated after the switch, because the cases above compare the new geometry
        // with the old record.
        s->lastRect = RelativeRect(g);
        // A move and a resize come as two changes, the move first, both with the final geometry.
        if (change != WindowChange::Moved)
            s->lastClient = SIZE{ClientRectOf(g).right, ClientRectOf(g).bottom};
        // Takes the window's own WS_VISIBLE bit, not g.visible, so a hidden ancestor does not
        // alter the record.
        s->lastVisible = (g.style & WS_VISIBLE) && change != WindowChange::Destroyed;
        s->lastZ = ZIndex(g);
        s->known = true;
        RefreshAllDCs();
    }
    WakeAll(wake);
}

// Runs during static initialisation and connects this code to the window layer, which calls it
// through these hooks.
const bool g_installed = [] {
    User::Internal::PaintHooks hooks;
    hooks.findWindowToPaint = FindWindowToPaint;
    hooks.defWindowProc = DefaultPaintProc;
    hooks.windowChanged = WindowChanged;
    User::Internal::SetPaintHooks(hooks);
    return true;
}();

// ---- painting --------------------------------------------------------------------------------------

// Sends WM_NCPAINT and WM_ERASEBKGND for what is pending, without painting the client area.
void EraseNow(HWND hwnd)
{
    HDC hdc = nullptr;
    bool erase = false, frame = false;
    {
        std::lock_guard lock(Mutex());
        Geometry g;
        WindowState* s = StateOf(hwnd);
        if (!s || !Query(hwnd, g))
            return;
        frame = s->frameDirty;
        erase = s->erase && !s->update.IsEmpty();
        // Cleared before the messages go out, so that a redraw requested by a handler sets the
        // flags anew and is not wiped afterwards.
        s->frameDirty = false;
        s->erase = false;
        if (erase) {
            hdc = NewDC(hwnd, DCKind::Paint);
            if (hdc) {
                DCEntry& e = DCs().at(hdc);
                e.painting = true;
                // The erase is clipped to the update region, which itself stays pending: the
                // client area still gets its WM_PAINT.
                e.paintClip = s->update;
                RefreshDC(hdc, e);
            }
        }
    }
    // Messages are sent with the lock released, since handlers may paint, invalidate or destroy
    // windows. The wParam of 1 stands for the whole frame.
    if (frame)
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!hdc)
        return;
    const bool erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
    std::lock_guard lock(Mutex());
    // The handler may have destroyed the window, and then ~Slot already deleted this DC. Finding
    // the entry still in the table guards against deleting it twice.
    if (DCs().erase(hdc))
        GdiDeleteWindowDC(hdc);
    // A handler that returned 0 did not erase, so the flag is set again and BeginPaint will ask
    // once more.
    if (!erased)
        if (WindowState* s = StateOf(hwnd))
            s->erase = true;
}

// RDW_UPDATENOW and RDW_ERASENOW: the window first, then the children the flags reach.
void UpdateNow(HWND hwnd, UINT flags)
{
    bool paint = false;
    Geometry g;
    {
        std::lock_guard lock(Mutex());
        WindowState* s = StateOf(hwnd);
        // A window that is not visible ends the walk here, for its children too.
        if (!s || !Query(hwnd, g) || !g.visible)
            return;
        paint = NeedsPaint(*s);
    }
    if (paint) {
        // WM_PAINT is sent straight to the window procedure, so the painting is done before the
        // call returns.
        if (flags & RDW_UPDATENOW)
            SendMessageA(hwnd, WM_PAINT, 0, 0);
        else
            EraseNow(hwnd);
    }
    if (!ReachesChildren(g, flags))
        return;
    // Bottom of the z-order first, so that what lies on top is painted last.
    auto children = User::Internal::ChildrenTopFirst(hwnd);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        UpdateNow(*it, flags);
}

// A region wins over a rectangle. With neither, the result is an empty region and ok stays true,
// so the caller must tell "whole window" from "empty area" by itself.
Region AreaOf(const RECT* rect, HRGN rgn, bool& ok)
{
    ok = true;
    if (rgn) {
        if (GetObjectType(rgn) != OBJ_REGION)
            ok = false;
        return RegionOfHandle(rgn);
    }
    return rect ? RectRegion(*rect) : Region();
}

} // namespace

namespace Paint::Detail {

// Guards the DC table, the candidate list, the search cache and the window states. It is
// recursive, so a thread already holding it may enter code that locks again, such as ~Slot.
std::recursive_mutex& Mutex()
{
    static auto* m = new std::recursive_mutex();
    return *m;
}

bool Query(HWND hwnd, Geometry& g) { return hwnd && User::Internal::QueryWindow(hwnd, g); }

// Returns the window's state and creates it if needed; null for a null handle or one that takes no
// slot. The window owns the Slot, so the pointer must not be kept after Mutex() is released, when
// the window may go away.
WindowState* StateOf(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (auto* slot = static_cast<Slot*>(User::Internal::GetPaintSlot(hwnd)))
        return &slot->state;
    auto slot = std::make_unique<Slot>();
    slot->hwnd = hwnd;
    Slot* raw = slot.get();
    if (!User::Internal::SetPaintSlot(hwnd, std::move(slot)))
        return nullptr;
    return &raw->state;
}

} // namespace Paint::Detail

// ---- Win32 calls -------------------------------------------------------------------------------------

BOOL RedrawWindow(HWND hwnd, const RECT* rectUpdate, HRGN rgnUpdate, UINT flags)
{
    bool ok;
    Region area = AreaOf(rectUpdate, rgnUpdate, ok);
    if (!ok)
        return FALSE;
    // An empty region handle is not "whole": it redraws no area.
    const bool whole = !rectUpdate && !rgnUpdate;
    if (!hwnd) {
        // The desktop: every top-level window, the area given in screen coordinates.
        for (HWND top : User::Internal::ChildrenTopFirst(nullptr)) {
            Geometry g;
            if (!User::Internal::QueryWindow(top, g))
                continue;
            // A fresh copy for each window, as the offset differs: screen x 150 becomes 50 for a
            // client area starting at 100.
            Region local = area;
            local.Offset(-g.client.left, -g.client.top);
            Redraw(top, whole ? nullptr : &local, flags | RDW_ALLCHILDREN);
            if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
                UpdateNow(top, flags | RDW_ALLCHILDREN);
        }
        return TRUE;
    }
    if (!IsWindow(hwnd))
        return FALSE;
    Redraw(hwnd, whole ? nullptr : &area, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateNow(hwnd, flags);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // RDW_NOCHILDREN is not passed, so children are invalidated too unless the window has
    // WS_CLIPCHILDREN. A null hwnd reaches every top-level window.
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    // Refused here because RedrawWindow takes a null handle as the desktop and would validate all
    // top-level windows.
    if (!hwnd)
        return FALSE;
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    if (!hwnd)
        return FALSE;
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // RDW_ALLCHILDREN carries the update into the children of windows with WS_CLIPCHILDREN as
    // well.
    UpdateNow(hwnd, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    RECT box{0, 0, 0, 0};
    {
        std::lock_guard lock(Mutex());
        WindowState* s = StateOf(hwnd);
        if (!s)
            return FALSE;
        // The box is taken before the erase and returned as it was then. Reading it does not
        // validate anything.
        box = s->update.Box();
    }
    const bool any = box.right > box.left && box.bottom > box.top;
    if (erase && any)
        EraseNow(hwnd);
    if (rect)
        *rect = any ? box : RECT{0, 0, 0, 0};
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    if (GetObjectType(rgn) != OBJ_REGION)
        return ERROR;
    Region update;
    {
        std::lock_guard lock(Mutex());
        WindowState* s = StateOf(hwnd);
        if (!s)
            return ERROR;
        update = s->update;
    }
    // Done on a copied region with the lock released, because EraseNow sends messages.
    if (erase && !update.IsEmpty())
        EraseNow(hwnd);
    if (!SetHandleRegion(rgn, update))
        return ERROR;
    return update.Type();
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    HDC hdc = nullptr;
    Region update;
    bool erase = false, frame = false;
    {
        std::lock_guard lock(Mutex());
        Geometry g;
        WindowState* s = StateOf(hwnd);
        if (!s || !Query(hwnd, g))
            return nullptr;
        // The pending state is moved out and cleared before any message is sent. Whatever a
        // handler invalidates during the paint stays pending for the next WM_PAINT.
        update = s->update;
        erase = s->erase && !update.IsEmpty();
        frame = s->frameDirty;
        s->update = Region();
        s->erase = s->frameDirty = s->internalPaint = false;
        hdc = UsesOwnDC(g) ? OwnDC(hwnd, *s) : NewDC(hwnd, DCKind::Paint);
        if (!hdc)
            return nullptr;
        DCEntry& e = DCs().at(hdc);
        e.painting = true;
        // Drawing is limited to what was invalid. BeginPaint with an empty update region gives a
        // DC that shows no drawing.
        e.paintClip = update;
        RefreshDC(hdc, e);
    }
    if (frame)
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    const bool erased = erase && SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
    *paint = PAINTSTRUCT{};
    paint->hdc = hdc;
    // TRUE tells the painter that the background is still its job: an erase was due and
    // WM_ERASEBKGND returned 0.
    paint->fErase = erase && !erased ? TRUE : FALSE;
    paint->rcPaint = update.Box();
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    std::lock_guard lock(Mutex());
    auto it = DCs().find(paint->hdc);
    // The entry is looked up by the DC alone. A second EndPaint with the same structure finds it
    // gone or no longer painting and returns FALSE.
    if (it == DCs().end() || !it->second.painting)
        return FALSE;
    // The painted rectangles themselves: their bounding box may span far more than was drawn.
    const auto& painted = it->second.paintClip.Rects();
    // Two 10x10 rectangles in opposite corners of a 1000x1000 window are 200 pixels, while their
    // box is 1,000,000.
    if (painted.size() <= kMaxDamageRects) {
        for (const RECT& r : painted)
            User::Internal::NotifyDamage(it->second.hwnd, &r);
    } else {
        const RECT box = it->second.paintClip.Box();
        User::Internal::NotifyDamage(it->second.hwnd, &box);
    }
    // An own DC is kept: it loses the paint clip and gets the window's full visible region back.
    if (it->second.kind == DCKind::Own) {
        it->second.painting = false;
        it->second.paintClip = Region();
        RefreshDC(it->first, it->second);
        return TRUE;
    }
    GdiDeleteWindowDC(it->first);
    DCs().erase(it);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return GdiGetScreenDC();
    std::lock_guard lock(Mutex());
    Geometry g;
    WindowState* s = StateOf(hwnd);
    if (!s || !Query(hwnd, g))
        return nullptr;
    return UsesOwnDC(g) ? OwnDC(hwnd, *s) : NewDC(hwnd, DCKind::Client);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        return GdiGetScreenDC();
    std::lock_guard lock(Mutex());
    if (!StateOf(hwnd))
        return nullptr;
    // A new DC even for a window with its own DC, since that one draws on the client bitmap.
    return NewDC(hwnd, DCKind::Window);
}

int ReleaseDC(HWND, HDC hdc)
{
    // The screen DC is shared and not in the table, so it is answered before the lookup and
    // nothing is freed.
    if (hdc && hdc == GdiGetScreenDC())
        return 1;
    std::lock_guard lock(Mutex());
    auto it = DCs().find(hdc);
    // A DC from BeginPaint has to go back through EndPaint, which reports the damage and ends the
    // painting state.
    if (it == DCs().end() || it->second.kind == DCKind::Paint)
        return 0;
    // What was drawn through the DC is not recorded, so no rectangle can be given.
    User::Internal::NotifyDamage(it->second.hwnd, nullptr);
    if (it->second.kind == DCKind::Own)
        return 1;
    GdiDeleteWindowDC(it->first);
    DCs().erase(it);
    return 1;
}

// Works in three steps: pixels and update region move under the lock, children move with it
// released, then the uncovered area is invalidated under the lock again.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags)
{
    if (hrgnUpdate && GetObjectType(hrgnUpdate) != OBJ_REGION)
        return ERROR;
    std::vector<std::pair<HWND, RECT>> children;
    Region exposed, brought;
    {
        std::lock_guard lock(Mutex());
        Geometry g;
        WindowState* s = StateOf(hwnd);
        if (!s || !Query(hwnd, g))
            return ERROR;
        EnsureBackings(g, *s);
        const RECT client = ClientRectOf(g);
        const RECT scroll = prcScroll ? ZmGdi::IntersectRects(*prcScroll, client) : client;
        const Region scrollRegion = RectRegion(scroll);
        const Region clipRegion = RectRegion(prcClip ? ZmGdi::IntersectRects(*prcClip, client) : client);
        const Region area = Region::Combine(scrollRegion, clipRegion, RGN_AND);
        // Destination pixels that have a usable source: visible before, shifted, then cut to the
        // clip. For a 100x100 client scrolled by dy = -10 this is {0,0,100,90}, and exposed below
        // becomes {0,90,100,100}.
        Region moved = Region::Combine(area, VisibleRegion(g, true), RGN_AND);
        moved.Offset(dx, dy);
        moved = Region::Combine(moved, clipRegion, RGN_AND);
        // The part of the area that the scroll brings in from outside it, children and all.
        Region from = area;
        from.Offset(dx, dy);
        brought = Region::Combine(area, from, RGN_DIFF);
        if (s->client && !moved.IsEmpty()) {
            // Through a copy, since source and destination overlap.
            HBITMAP copy = CreateBacking(s->clientSize.cx, s->clientSize.cy, false);
            CopyPixels(s->client, 0, 0, copy, 0, 0, s->clientSize.cx, s->clientSize.cy, false);
            for (const RECT& r : moved.Rects())
                CopyPixels(copy, r.left - dx, r.top - dy, s->client, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           false);
            DeleteObject(copy);
        }
        // Invalid parts of the scrolled area move with it.
        ++g_paintVersion;
        // With dy = -10, a pending {0,95,100,100} becomes {0,85,100,90}. Without this, the stale
        // pixels just moved would count as valid.
        Region carried = Region::Combine(s->update, scrollRegion, RGN_AND);
        carried.Offset(dx, dy);
        s->update = Region::Combine(Region::Combine(s->update, scrollRegion, RGN_DIFF),
                                    Region::Combine(carried, clipRegion, RGN_AND), RGN_OR);
        // Includes places whose source was covered by another window, not just the strip at the
        // edge.
        exposed = Region::Combine(area, moved, RGN_DIFF);
        if (flags & SW_SCROLLCHILDREN) {
            for (HWND child : User::Internal::ChildrenTopFirst(hwnd)) {
                Geometry c;
                if (!Query(child, c))
                    continue;
                const RECT r = Shifted(c.window, -g.client.left, -g.client.top);
                // Without a scroll rectangle all children move, even those outside the client
                // area; with one, just those touching it.
                if (!prcScroll || !ZmGdi::IsRectEmpty(ZmGdi::IntersectRects(r, scroll)))
                    children.emplace_back(child, r);
            }
        }
    }
    // Children keep their own pixels where they were shown; moving them exposes nothing there.
    t_scrolling = true;
    // The lock is released because SetWindowPos can send messages and report the move to
    // WindowChanged. There t_scrolling keeps ExposeParentLocked from invalidating the parent.
    for (const auto& [child, r] : children)
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    t_scrolling = false;
    std::vector<DWORD> wake;
    {
        std::lock_guard lock(Mutex());
        Geometry g;
        // A handler may have destroyed the window during the moves.
        if (!Query(hwnd, g))
            return ERROR;
        // Clipped again, because the children now stand elsewhere and cover other parts.
        exposed = Region::Combine(exposed, VisibleRegion(g, true), RGN_AND);
        const UINT erase = (flags & SW_ERASE) ? RDW_ERASE : 0;
        if (flags & SW_INVALIDATE)
            RedrawLocked(hwnd, &exposed, RDW_INVALIDATE | erase | RDW_NOCHILDREN, wake);
        // What the children moved there was hidden before: never painted, or stale.
        if ((flags & SW_INVALIDATE) && !children.empty())
            RedrawLocked(hwnd, &brought, RDW_INVALIDATE | erase | RDW_ALLCHILDREN, wake);
        RefreshAllDCs();
    }
    WakeAll(wake);
    User::Internal::NotifyDamage(hwnd, nullptr);
    // The exposed area is reported even without SW_INVALIDATE, so a caller can repaint it by
    // itself.
    if (hrgnUpdate)
        SetHandleRegion(hrgnUpdate, exposed);
    if (prcUpdate)
        *prcUpdate = exposed.Box();
    return exposed.Type();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clipRect)
{
    // A scroll of a given rectangle leaves the children where they are; a scroll of the whole
    // client area takes them along.
    const UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, rect, clipRect, nullptr, nullptr, flags) != ERROR ? TRUE : FALSE;
}

std::size_t Paint::Testing::OutstandingDCCount()
{
    std::lock_guard lock(Mutex());
    // Own DCs stay in the table for as long as their window lives, so counting them would look
    // like DCs not given back.
    return static_cast<std::size_t>(
        std::count_if(DCs().begin(), DCs().end(), [](const auto& e) { return e.second.kind != DCKind::Own; }));
}
