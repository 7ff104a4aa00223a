// The object table, stock objects, device contexts and their state, clipping.

#include "Platform/GDI/GdiInternal.h"
#include "Platform/GDI/GdiObjects.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZmGdi {

namespace {

// Open addressing by handle value, linear probing, removal by shifting back: nothing is allocated but when
// the table grows.
class HandleTable
{
public:
    // The pointer leads into the slot array, so it holds only until the next Insert or Erase,
    // which may move entries. The free function Find copies the shared_ptr out while it still has
    // the lock.
    std::shared_ptr<Object>* Find(UINT_PTR key)
    {
        const std::size_t i = IndexOf(key);
        return i == kNone ? nullptr : &m_slots[i].object;
    }

    // `key` is not in the table and is not 0.
    void Insert(UINT_PTR key, std::shared_ptr<Object> object)
    {
        // Keeps at least half the slots free, so each probe reaches a free slot and ends. With 64
        // slots the 33rd entry makes (32 + 1) * 2 = 66 and the table grows first; an empty table
        // has 0 slots, so the first insert grows it too.
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        Place(key, std::move(object));
        ++m_count;
    }

    // Null when `key` is not in the table.
    std::shared_ptr<Object> Erase(UINT_PTR key)
    {
        std::size_t hole = IndexOf(key);
        if (hole == kNone)
            return nullptr;
        // The object is moved out and handed to the caller, so its destructor cannot run while the
        // run of slots is being repaired.
        std::shared_ptr<Object> kept = std::move(m_slots[hole].object);
        m_slots[hole].key = 0;
        --m_count;
        // Moves back every later entry of the run that may sit in the hole, so no search stops early.
        for (std::size_t j = (hole + 1) & m_mask; m_slots[j].key != 0; j = (j + 1) & m_mask) {
            const std::size_t home = Home(m_slots[j].key);
            // Both sides are distances back from j, wrapping round the table: to the entry's home
            // and to the hole. The entry may move only if its home is not after the hole. With A
            // (home 10) in slot 10, B (home 10) in 11 and C (home 12) in 12, erasing A moves B to
            // 10 since 1 >= 1; C stays since 0 < 1, and slot 11 ends up free.
            if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
                m_slots[hole] = std::move(m_slots[j]);
                m_slots[j].key = 0;
                hole = j;
            }
        }
        return kept;
    }

private:
    struct Slot
    {
        UINT_PTR key = 0; // 0: free
        std::shared_ptr<Object> object;
    };
    // Not a possible slot index, so IndexOf can return it for "not found" beside index 0.
    static constexpr std::size_t kNone = ~std::size_t{0};

    // Multiplicative: handle values follow each other, and a run of live ones must not form one long cluster
    // that later values wrapping round the table run into.
    std::size_t Home(UINT_PTR key) const
    {
        // Handles step by 4, so the two low bits carry nothing and are dropped. The top bits of
        // the product are the index: with 64 slots the shift is 58, which leaves 6 bits, 0 to 63.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key >> 2) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    std::size_t IndexOf(UINT_PTR key) const
    {
        // The empty check must come before Home: until the first Grow, m_shift is 64, and shifting
        // a 64-bit value by 64 is undefined.
        if (key == 0 || m_slots.empty())
            return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return i;
            // A free slot ends the search because entries are placed in the first free slot from
            // their home, and Erase closes the gaps it makes.
            if (m_slots[i].key == 0)
                return kNone;
        }
    }

    // Needs a free slot and a key that is not present; it neither checks for duplicates nor
    // counts, so Grow can use it to put the old entries back.
    void Place(UINT_PTR key, std::shared_ptr<Object> object)
    {
        std::size_t i = Home(key);
        while (m_slots[i].key != 0)
            i = (i + 1) & m_mask;
        m_slots[i].key = key;
        m_slots[i].object = std::move(object);
    }

    void Grow()
    {
        // The size stays a power of two (64, 128, 256 and so on), which both `& m_mask` and the
        // bit count behind m_shift depend on.
        const std::size_t size = std::max<std::size_t>(64, m_slots.size() * 2);
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        m_mask = size - 1;
        // Mask and shift must match the new size before the loop below, since homes change with
        // the size and every entry is placed afresh.
        m_shift = 64 - std::countr_zero(size);
        for (Slot& s : old)
            if (s.key != 0)
                Place(s.key, std::move(s.object));
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 64;
    // Used slots. Grow leaves it alone, since it only moves entries; Insert and Erase keep it up
    // to date.
    std::size_t m_count = 0;
};

// The process-wide handle table; Register, Find and Unregister use it with Lock() held.
struct Table
{
    HandleTable objects;
    // Handle values are never reused, so a stale handle never reaches a newer object. They start high so
    // that the small values FillRect reads as system colours never collide.
    UINT_PTR next = 0x10000;
    // Registered objects that are not stock, as reported by GdiGetLiveObjectCount.
    DWORD live = 0;
};

Table& Objects()
{
    static Table* table = new Table(); // outlives every static that might delete objects at exit
    return *table;
}

// Process-wide screen figures. The setters below ignore values out of range, so the sizes stay
// above 0 and the DPI within 48 to 480.
int g_screenDpi = 96;
int g_screenWidth = 1920;
int g_screenHeight = 1080;

// Builds one stock object without registering it; null for an index that has no object here, which
// Stocks skips and GetStockObject then reports as null.
std::shared_ptr<Object> MakeStock(int index)
{
    auto brush = [](COLORREF c, UINT style) {
        auto b = std::make_shared<BrushObject>();
        b->logBrush = LOGBRUSH{style, c, 0};
        return std::static_pointer_cast<Object>(b);
    };
    auto pen = [](COLORREF c, UINT style) {
        auto p = std::make_shared<PenObject>();
        // LOGPEN keeps its width in the x of a POINT; y is not used.
        p->logPen = LOGPEN{style, POINT{1, 0}, c};
        return std::static_pointer_cast<Object>(p);
    };
    auto font = [](LONG height, LONG weight, const char* face) {
        auto f = std::make_shared<FontObject>();
        // A negative height asks for a character height rather than a cell height, as in Win32.
        f->logFont.lfHeight = height;
        f->logFont.lfWeight = weight;
        f->logFont.lfCharSet = ANSI_CHARSET;
        f->logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        // Copies at most LF_FACESIZE - 1 characters, so a longer name cannot overwrite the last
        // byte of the array.
        std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
        return std::static_pointer_cast<Object>(f);
    };
    switch (index) {
    case WHITE_BRUSH:
        return brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH:
        return brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH:
        return brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH:
        return brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH:
        return brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH:
        return brush(0, BS_NULL);
    case WHITE_PEN:
        return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN:
        return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN:
        return pen(0, PS_NULL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return font(-12, FW_NORMAL, "DejaVu Sans Mono");
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return font(-12, FW_NORMAL, "DejaVu Sans");
    case DEFAULT_GUI_FONT:
        return font(-11, FW_NORMAL, "DejaVu Sans");
    case DEFAULT_PALETTE:
        return std::make_shared<PaletteObject>();
    default:
        return nullptr;
    }
}

// Keeps its own reference to each stock object, indexed by the Win32 stock number. DefaultBitmap
// has no such number, so it has a field of its own.
struct StockSet
{
    std::shared_ptr<Object> objects[DEFAULT_GUI_FONT + 1];
    std::shared_ptr<BitmapObject> bitmap;
};

StockSet& Stocks()
{
    static StockSet* set = [] {
        auto* s = new StockSet();
        for (int i = 0; i <= DEFAULT_GUI_FONT; ++i) {
            s->objects[i] = MakeStock(i);
            if (!s->objects[i])
                continue;
            // Set before Register, which leaves stock objects out of the live count by this flag.
            s->objects[i]->stock = true;
            Register(s->objects[i]);
        }
        // The 1 x 1 monochrome bitmap every new memory DC holds.
        s->bitmap = std::make_shared<BitmapObject>();
        s->bitmap->Allocate(1, 1, 1);
        // Entry 0 is black and entry 1 is white, the two colours of a 1-bit pixel.
        s->bitmap->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        s->bitmap->stock = true;
        Register(s->bitmap);
        return s;
    }();
    return *set;
}

// The cast is unchecked: the index must name a stock object of kind T, as the fixed indices in
// ResetState do.
template <class T>
std::shared_ptr<T> StockAs(int index)
{
    return std::static_pointer_cast<T>(Stock(index));
}

} // namespace

// Guards the table and the state of the objects. It is recursive because callers nest:
// DeleteObject holds it while it calls Find and Unregister, which lock again. It is never
// destroyed, so objects deleted during exit can still lock it.
std::recursive_mutex& Lock()
{
    static std::recursive_mutex* m = new std::recursive_mutex();
    return *m;
}

// Gives the object its handle and puts the table's reference to it in place. Type and stock flag
// should be set before the call, as the object can be found by handle once it returns.
HGDIOBJ Register(std::shared_ptr<Object> object)
{
    std::lock_guard lock(Lock());
    Table& t = Objects();
    const UINT_PTR value = t.next;
    // Handles run 0x10000, 0x10004, 0x10008 and so on, in step with the two bits that
    // HandleTable::Home drops.
    t.next += 4;
    object->handle = reinterpret_cast<HGDIOBJ>(value);
    if (!object->stock)
        ++t.live;
    t.objects.Insert(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// Returns a shared reference, so the object stays alive for the caller even if another thread
// deletes the handle meanwhile. Null for a null or unknown handle.
std::shared_ptr<Object> Find(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard lock(Lock());
    Table& t = Objects();
    std::shared_ptr<Object>* found = t.objects.Find(reinterpret_cast<UINT_PTR>(handle));
    return found ? *found : nullptr;
}

void Unregister(HGDIOBJ handle)
{
    // Declared before `kept`, so it is released after it: if the table held the last reference,
    // the object's destructor runs under the lock. An unknown handle changes nothing.
    std::lock_guard lock(Lock());
    Table& t = Objects();
    // Destroyed after the table is consistent.
    std::shared_ptr<Object> kept = t.objects.Erase(reinterpret_cast<UINT_PTR>(handle));
    if (kept && !kept->stock)
        --t.live;
}

std::shared_ptr<Object> Stock(int index)
{
    // Numbers above DEFAULT_GUI_FONT, such as DC_BRUSH and DC_PEN, give null, and so do gaps in
    // the range.
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    return Stocks().objects[index];
}

std::shared_ptr<BitmapObject> DefaultBitmap() { return Stocks().bitmap; }

int ScreenWidth() { return g_screenWidth; }
int ScreenHeight() { return g_screenHeight; }

// selectedIn is a plain pointer back to the DC, so it must be cleared before the DC goes, or the
// bitmap would point at freed memory and could not be selected elsewhere. The comparison leaves a
// bitmap alone that another DC holds.
DCObject::~DCObject()
{
    if (state.bitmap && state.bitmap->selectedIn == this)
        state.bitmap->selectedIn = nullptr;
}

// `type` must be set first, since it decides whether the DC gets a bitmap. Surface, origin and
// visible region are not part of DCState and stay as they are, so a window DC keeps its geometry
// through a reset.
void DCObject::ResetState()
{
    // Must happen before the state is replaced, which drops the reference to the bitmap.
    if (state.bitmap && state.bitmap->selectedIn == this)
        state.bitmap->selectedIn = nullptr;
    saved.clear();
    state = DCState();
    state.pen = StockAs<PenObject>(BLACK_PEN);
    state.brush = StockAs<BrushObject>(WHITE_BRUSH);
    state.font = StockAs<FontObject>(SYSTEM_FONT);
    state.palette = StockAs<PaletteObject>(DEFAULT_PALETTE);
    // Window and display DCs keep a null state.bitmap: a window DC draws into its surface instead,
    // and SelectObject refuses bitmaps for both.
    if (type == DCType::Memory)
        state.bitmap = DefaultBitmap();
}

// The drawable area in device coordinates. For a window DC with origin (10, 20) on a 100 x 80
// surface it is -10, -20, 90, 60: the surface's top-left pixel lies at device (-10, -20). Without
// a target it is empty.
RECT DCObject::DeviceBounds() const
{
    if (type == DCType::Display)
        return RECT{0, 0, g_screenWidth, g_screenHeight};
    const BitmapObject* b = Target();
    if (!b)
        return RECT{0, 0, 0, 0};
    return RECT{-origin.x, -origin.y, b->width - origin.x, b->height - origin.y};
}

// Intersects bounds, system clip and application clip, and gives the result in surface
// coordinates. The reference is to the DC's cache, which a later call may overwrite, so code that
// keeps the region copies it, as Raster does.
const Region& DCObject::EffectiveClip() const
{
    // Holds everything the result depends on. Regions are compared by Id, not by content, and the
    // bounds are worked out anew each time, so a new surface or screen size makes the cached clip
    // stale without any explicit reset.
    const ClipKey key{DeviceBounds(), origin, hasVisible, visible.Id(), state.hasClip, state.clip.Id()};
    if (m_clipKnown && key == m_clipKey)
        return m_clip;
    Region r = Region::FromRect(key.bounds.left, key.bounds.top, key.bounds.right, key.bounds.bottom);
    if (hasVisible)
        r = Region::Combine(r, visible, RGN_AND);
    if (state.hasClip)
        r = Region::Combine(r, state.clip, RGN_AND);
    // The parts are combined in device coordinates and shifted once at the end. With origin (10,
    // 20) on a 100 x 80 surface, the bounds -10, -20, 90, 60 become 0, 0, 100, 80.
    r.Offset(origin.x, origin.y);
    m_clip = std::move(r);
    m_clipKey = key;
    m_clipKnown = true;
    return m_clip;
}

// Gathers what drawing needs from a DC: target, clip and offsets. A null `bitmap` afterwards means
// there is nothing to draw on, and the clip and offsets are then not taken from the DC.
Raster::Raster(const DCObject& dc)
{
    bitmap = dc.Target();
    if (!bitmap || !bitmap->bits) {
        bitmap = nullptr;
        return;
    }
    clip = dc.EffectiveClip();
    // With at most one rectangle in the clip, `box` alone describes it.
    single = clip.Rects().size() <= 1;
    box = clip.Box();
    dx = dc.OffsetX();
    dy = dc.OffsetY();
}

namespace {
// Four pixels a store: the loop is not vectorised at this optimisation level.
void FillRow(DWORD* row, LONG count, DWORD p)
{
    LONG x = 0;
#if defined(__SSE2__)
    // The stores are unaligned because a run may start at any pixel. For a count of 10, two stores
    // cover 8 pixels and the loop below writes the last 2; without SSE2 that loop writes them all.
    const __m128i v = _mm_set1_epi32(static_cast<int>(p));
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
#endif
    for (; x < count; ++x)
        row[x] = p;
}
} // namespace

// `r` is in surface coordinates. The callbacks check no bounds themselves: they rely on ForEachRun
// to pass only runs that lie inside the bitmap.
void Raster::FillSurfaceRect(RECT r, COLORREF c) const
{
    if (!bitmap)
        return;
    if (bitmap->IsArgb32()) {
        // The colour is packed once for the whole fill; other formats convert it pixel by pixel
        // through SetColor.
        const DWORD p = PackStandard(c);
        ForEachRun(r, [&](LONG y, LONG left, LONG right) { FillRow(bitmap->Row32(y) + left, right - left, p); });
        return;
    }
    ForEachRun(r, [&](LONG y, LONG left, LONG right) {
        for (LONG x = left; x < right; ++x)
            bitmap->SetColor(x, y, c);
    });
}

} // namespace ZmGdi

using namespace ZmGdi;

namespace {

HDC NewDC(DCType type)
{
    auto dc = std::make_shared<DCObject>();
    // Set before ResetState, which gives a memory DC its default bitmap according to the type.
    dc->type = type;
    dc->ResetState();
    return static_cast<HDC>(Register(dc));
}

int ClipType(const DCObject& dc) { return dc.EffectiveClip().Type(); }

// Stops at device coordinates and leaves the surface origin out, because state.clip is kept in
// them and EffectiveClip adds the origin later. With viewport origin x 10 and window origin x 3,
// logical 5 becomes 5 + 7 = 12. The sums are 64-bit, so the difference of two extreme origins
// cannot overflow.
RECT LogicalToDevice(const DCObject& dc, int l, int t, int r, int b)
{
    const long long dx = 1LL * dc.state.viewportOrg.x - dc.state.windowOrg.x;
    const long long dy = 1LL * dc.state.viewportOrg.y - dc.state.windowOrg.y;
    return Normalized(Add(l, dx), Add(t, dy), Add(r, dx), Add(b, dy));
}

} // namespace

// ---- objects ------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int i)
{
    auto o = Stock(i);
    return o ? o->handle : nullptr;
}

// Counts handles, not memory: an object deleted while still selected is no longer counted,
// although the DC keeps it alive.
DWORD GdiGetLiveObjectCount()
{
    std::lock_guard lock(Lock());
    Stocks();
    return Objects().live;
}

BOOL DeleteObject(HGDIOBJ ho)
{
    std::lock_guard lock(Lock());
    auto o = Find(ho);
    // DCs and cursors have delete functions of their own, so their handles are refused here.
    if (!o || o->kind == Kind::DC || o->kind == Kind::Cursor)
        return FALSE;
    // Reports success but keeps the object, so deleting a stock object is harmless.
    if (o->stock)
        return TRUE;
    // An object still selected somewhere stays alive (shared ownership) until it is deselected; its
    // handle is gone at once, so nothing can reach it through the table again.
    Unregister(ho);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    auto o = Find(h);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::DC:
        // Window and display DCs both answer OBJ_DC.
        return static_cast<const DCObject&>(*o).type == DCType::Memory ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}

// Returns the handle of the object replaced, or null on failure. A region is the exception: it
// becomes the clip, and the result is the clip's type rather than a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    auto o = Find(h);
    if (!dc || !o)
        return nullptr;
    DCState& s = dc->state;
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        previous = s.pen->handle;
        s.pen = std::static_pointer_cast<PenObject>(o);
        return previous;
    case Kind::Brush:
        previous = s.brush->handle;
        s.brush = std::static_pointer_cast<BrushObject>(o);
        return previous;
    case Kind::Font:
        previous = s.font->handle;
        s.font = std::static_pointer_cast<FontObject>(o);
        return previous;
    case Kind::Bitmap: {
        auto b = std::static_pointer_cast<BitmapObject>(o);
        if (dc->type != DCType::Memory)
            return nullptr;
        // Stock bitmaps are exempt: every new memory DC holds the same default bitmap, so it has
        // no single owner.
        if (b->selectedIn && b->selectedIn != dc.get() && !b->stock)
            return nullptr; // one DC at a time
        previous = s.bitmap->handle;
        // The old bitmap is let go before the new one is marked. Selecting the same bitmap again
        // clears its mark and then sets it anew; the other order would leave it unmarked.
        if (s.bitmap->selectedIn == dc.get())
            s.bitmap->selectedIn = nullptr;
        s.bitmap = b;
        if (!b->stock)
            b->selectedIn = dc.get();
        return previous;
    }
    case Kind::Region: {
        auto r = std::static_pointer_cast<RegionObject>(o);
        s.hasClip = true;
        // The DC takes the region's value and keeps no reference to the region object.
        s.clip = r->region;
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(ClipType(*dc)));
    }
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen->handle;
    case OBJ_BRUSH:
        return dc->state.brush->handle;
    case OBJ_FONT:
        return dc->state.font->handle;
    case OBJ_PAL:
        return dc->state.palette->handle;
    case OBJ_BITMAP:
        // A window DC has no selected bitmap, so its backing surface is reported; a display DC
        // ends in the line below with null.
        if (dc->type == DCType::Window)
            return dc->surface ? dc->surface->handle : nullptr;
        return dc->state.bitmap ? dc->state.bitmap->handle : nullptr;
    default:
        return nullptr;
    }
}

namespace {

// The GetObject convention: a null buffer asks for the size, and a short one gets the first c
// bytes. For a WORD, null returns 2 and c = 1 copies one byte.
template <class T>
int CopyOut(const T& value, int c, LPVOID pv)
{
    if (!pv)
        return sizeof(T);
    if (c <= 0)
        return 0;
    const int n = std::min<int>(c, sizeof(T));
    std::memcpy(pv, &value, n);
    return n;
}

BITMAP BitmapInfo(const BitmapObject& b)
{
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b.width;
    bm.bmHeight = b.height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b.bpp);
    if (b.dibSection) {
        bm.bmWidthBytes = static_cast<LONG>(b.stride);
        bm.bmBits = b.bits;
    } else {
        // A 10-pixel row at 1 bit gives (10 + 15) / 16 = 1 word, so 2 bytes; 3 pixels at 24 bits
        // give (72 + 15) / 16 = 5 words, so 10 bytes. bmBits stays null for these bitmaps.
        bm.bmWidthBytes = ((b.width * b.bpp + 15) / 16) * 2; // device bitmaps report WORD-aligned rows
    }
    return bm;
}

} // namespace

int GetObjectA(HANDLE h, int c, LPVOID pv)
{
    std::lock_guard lock(Lock());
    auto o = Find(h);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen:
        return CopyOut(static_cast<const PenObject&>(*o).logPen, c, pv);
    case Kind::Brush:
        return CopyOut(static_cast<const BrushObject&>(*o).logBrush, c, pv);
    case Kind::Font:
        return CopyOut(static_cast<const FontObject&>(*o).logFont, c, pv);
    case Kind::Palette:
        // Palettes answer with a WORD entry count, here fixed at 1.
        return CopyOut(static_cast<WORD>(1), c, pv);
    case Kind::Bitmap: {
        const auto& b = static_cast<const BitmapObject&>(*o);
        // The full DIBSECTION needs a buffer large enough for it. A smaller or null buffer gets
        // the BITMAP answer, so a size query on a DIB section returns sizeof(BITMAP).
        if (b.dibSection && pv && c >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = BitmapInfo(b);
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = b.width;
            // A negative height marks top-down rows, as in a BITMAPINFOHEADER.
            ds.dsBmih.biHeight = b.topDown ? -b.height : b.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(b.bpp);
            ds.dsBmih.biCompression = b.bitfields ? BI_BITFIELDS : BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b.stride * b.height);
            ds.dsBmih.biClrUsed = static_cast<DWORD>(b.palette.size());
            std::memcpy(ds.dsBitfields, b.masks, sizeof(ds.dsBitfields));
            return CopyOut(ds, c, pv);
        }
        return CopyOut(BitmapInfo(b), c, pv);
    }
    default:
        return 0;
    }
}

// ---- device contexts ----------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    // A given DC is only checked to exist; nothing is taken from it. Null is accepted.
    if (hdc && !FindDC(hdc))
        return nullptr;
    return NewDC(DCType::Memory);
}

HDC CreateDCA(LPCSTR pwszDriver, LPCSTR, LPCSTR, const void*)
{
    if (!pwszDriver)
        return nullptr;
    std::string driver(pwszDriver);
    // The driver name is matched without regard to case. The unsigned char parameter keeps toupper
    // from getting a negative value.
    std::transform(driver.begin(), driver.end(), driver.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (driver != "DISPLAY")
        return nullptr;
    std::lock_guard lock(Lock());
    // A separate display DC with its own state, which DeleteDC accepts, unlike the shared one from
    // GdiGetScreenDC.
    return NewDC(DCType::Display);
}

BOOL DeleteDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || dc->type == DCType::Window || hdc == GdiGetScreenDC())
        return FALSE;
    // The destructor does the same, but runs only when the last reference goes. Doing it here
    // frees the bitmap for other DCs at once.
    if (dc->state.bitmap && dc->state.bitmap->selectedIn == dc.get())
        dc->state.bitmap->selectedIn = nullptr;
    Unregister(hdc);
    return TRUE;
}

HWND WindowFromDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    return dc ? dc->hwnd : nullptr;
}

int SaveDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    // The copy shares ownership of the selected objects, so they outlive DeleteObject until the
    // level is dropped. The level returned counts from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Negative numbers count back from the newest level. With 3 saved, -1 gives 3 + 1 - 1 = 3, the
    // newest, and -3 gives 1. With nothing saved, -1 gives 0 and fails below.
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth)
        return FALSE;
    DCState restored = dc->saved[level - 1];
    // Drops the restored level and all above it: restoring level 1 of 3 empties the stack.
    dc->saved.resize(level - 1);
    if (restored.bitmap != dc->state.bitmap && dc->type == DCType::Memory) {
        // The saved bitmap comes back only when no other DC took it meanwhile.
        if (restored.bitmap && restored.bitmap->selectedIn && restored.bitmap->selectedIn != dc.get() &&
            !restored.bitmap->stock)
            restored.bitmap = dc->state.bitmap;
        // If the saved bitmap was taken by another DC, `restored` now holds the current one, which
        // must keep its mark; hence the last comparison.
        if (dc->state.bitmap && dc->state.bitmap->selectedIn == dc.get() && restored.bitmap != dc->state.bitmap)
            dc->state.bitmap->selectedIn = nullptr;
        if (restored.bitmap && !restored.bitmap->stock)
            restored.bitmap->selectedIn = dc.get();
    }
    dc->state = std::move(restored);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    // For window and memory DCs the size and depth are those of the bitmap drawn into, or 0
    // without one; only display DCs report the screen.
    const BitmapObject* b = dc->Target();
    switch (index) {
    case HORZRES:
        return dc->type == DCType::Display ? ScreenWidth() : (b ? b->width : 0);
    case VERTRES:
        return dc->type == DCType::Display ? ScreenHeight() : (b ? b->height : 0);
    case BITSPIXEL:
        return dc->type == DCType::Display ? 32 : (b ? b->bpp : 0);
    case PLANES:
        return 1;
    case NUMCOLORS:
        // -1 is the Win32 answer for a device with more than 8 bits per pixel.
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return g_screenDpi;
    default:
        return 0;
    }
}

// Opens a function whose DC parameter is named hdc: returns `value` if there is no such DC, else
// leaves `dc` and `s` declared. It is a plain list of declarations, so the lock is held to the end
// of the function.
#define ZM_DC_OR(value)                                                                                                \
    std::lock_guard lock(Lock());                                                                                      \
    auto dc = FindDC(hdc);                                                                                             \
    if (!dc)                                                                                                           \
        return value;                                                                                                  \
    DCState& s = dc->state;                                                                                            \
    (void)s

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    ZM_DC_OR(FALSE);
    // The old origin is handed out before it is overwritten.
    if (lppt)
        *lppt = s.viewportOrg;
    s.viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    ZM_DC_OR(FALSE);
    if (lppt)
        *lppt = s.viewportOrg;
    s.viewportOrg.x = Add(s.viewportOrg.x, x);
    s.viewportOrg.y = Add(s.viewportOrg.y, y);
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
{
    ZM_DC_OR(FALSE);
    if (!lppoint)
        return FALSE;
    *lppoint = s.viewportOrg;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    ZM_DC_OR(FALSE);
    if (lppt)
        *lppt = s.windowOrg;
    s.windowOrg = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint)
{
    ZM_DC_OR(FALSE);
    if (!lppoint)
        return FALSE;
    *lppoint = s.windowOrg;
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    ZM_DC_OR(FALSE);
    // A null array or a count of 0 or less converts nothing and still returns TRUE.
    for (int i = 0; lppt && i < c; ++i) {
        lppt[i].x = Add(lppt[i].x, 1LL * s.viewportOrg.x - s.windowOrg.x);
        lppt[i].y = Add(lppt[i].y, 1LL * s.viewportOrg.y - s.windowOrg.y);
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    ZM_DC_OR(FALSE);
    for (int i = 0; lppt && i < c; ++i) {
        // The exact opposite of the shift in LPtoDP, so both must change together.
        lppt[i].x = Add(lppt[i].x, -(1LL * s.viewportOrg.x - s.windowOrg.x));
        lppt[i].y = Add(lppt[i].y, -(1LL * s.viewportOrg.y - s.windowOrg.y));
    }
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    ZM_DC_OR(CLR_INVALID);
    // After the swap `color` holds the former colour, which is the return value. The setters below
    // work the same way.
    std::swap(s.textColor, color);
    return color;
}

COLORREF GetTextColor(HDC hdc)
{
    ZM_DC_OR(CLR_INVALID);
    return s.textColor;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    ZM_DC_OR(CLR_INVALID);
    std::swap(s.bkColor, color);
    return color;
}

COLORREF GetBkColor(HDC hdc)
{
    ZM_DC_OR(CLR_INVALID);
    return s.bkColor;
}

int SetBkMode(HDC hdc, int mode)
{
    ZM_DC_OR(0);
    // An unknown mode changes nothing and returns 0, which is not a valid mode and so cannot be
    // mistaken for the previous one.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    std::swap(s.bkMode, mode);
    return mode;
}

int GetBkMode(HDC hdc)
{
    ZM_DC_OR(0);
    return s.bkMode;
}

int SetStretchBltMode(HDC hdc, int mode)
{
    ZM_DC_OR(0);
    // The modes are consecutive numbers, so a range check covers them all.
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    std::swap(s.stretchMode, mode);
    return mode;
}

int GetStretchBltMode(HDC hdc)
{
    ZM_DC_OR(0);
    return s.stretchMode;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    ZM_DC_OR(GDI_ERROR);
    std::swap(s.textAlign, align);
    return align;
}

UINT GetTextAlign(HDC hdc)
{
    ZM_DC_OR(GDI_ERROR);
    return s.textAlign;
}

// ---- clipping -----------------------------------------------------------------------------------

int GetClipBox(HDC hdc, LPRECT lprect)
{
    ZM_DC_OR(ERROR);
    if (!lprect)
        return ERROR;
    Region clip = dc->EffectiveClip();
    RECT box = clip.Box();
    if (!clip.IsEmpty()) {
        // The clip is in surface coordinates; taking off the DC's offsets gives logical ones. An
        // empty clip's box is passed on unshifted.
        const LONG dx = dc->OffsetX(), dy = dc->OffsetY();
        box = RECT{Add(box.left, -dx), Add(box.top, -dy), Add(box.right, -dx), Add(box.bottom, -dy)};
    }
    *lprect = box;
    return clip.Type();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    ZM_DC_OR(ERROR);
    RECT r = LogicalToDevice(*dc, left, top, right, bottom);
    Region rect = Region::FromRect(r.left, r.top, r.right, r.bottom);
    // Without an application clip the rectangle becomes the clip as it is: EffectiveClip
    // intersects it with the bounds and the system clip anyway.
    s.clip = s.hasClip ? Region::Combine(s.clip, rect, RGN_AND) : rect;
    s.hasClip = true;
    return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    ZM_DC_OR(ERROR);
    RECT r = LogicalToDevice(*dc, left, top, right, bottom);
    RECT b = dc->DeviceBounds();
    // A difference needs something to cut from, so without an application clip it starts from the
    // whole device area. The system clip is left out because EffectiveClip applies it later.
    Region base = s.hasClip ? s.clip : Region::FromRect(b.left, b.top, b.right, b.bottom);
    s.clip = Region::Combine(base, Region::FromRect(r.left, r.top, r.right, r.bottom), RGN_DIFF);
    s.hasClip = true;
    return ClipType(*dc);
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    ZM_DC_OR(ERROR);
    if (!hrgn) {
        // A null region removes the application clip, which makes sense only for RGN_COPY; with
        // any other mode it is an error and the clip stays.
        if (mode != RGN_COPY)
            return ERROR;
        s.hasClip = false;
        s.clip = Region();
        return ClipType(*dc);
    }
    auto r = FindRegion(hrgn);
    // The combine modes run from RGN_AND to RGN_COPY without gaps.
    if (!r || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        s.clip = r->region;
    } else {
        RECT b = dc->DeviceBounds();
        Region base = s.hasClip ? s.clip : Region::FromRect(b.left, b.top, b.right, b.bottom);
        s.clip = Region::Combine(base, r->region, mode);
    }
    s.hasClip = true;
    return ClipType(*dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

// Returns 1 with the application clip copied into hrgn, 0 when there is none, leaving hrgn
// unchanged, and -1 for a bad DC or region.
int GetClipRgn(HDC hdc, HRGN hrgn)
{
    ZM_DC_OR(-1);
    auto r = FindRegion(hrgn);
    if (!r)
        return -1;
    if (!s.hasClip)
        return 0;
    r->region = s.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    ZM_DC_OR(-1);
    // The point is shifted into surface coordinates, where the effective clip lives. A bad DC
    // gives -1, not FALSE.
    return dc->EffectiveClip().Contains(Add(x, dc->OffsetX()), Add(y, dc->OffsetY())) ? TRUE : FALSE;
}

// ---- window system support ----------------------------------------------------------------------

namespace {

// Replaces the whole geometry; nothing of the old one remains. If no visible region is found,
// hasVisible stays false and only the surface bounds limit the drawing.
void SetGeometry(DCObject& dc, std::shared_ptr<BitmapObject> surface, POINT origin, HRGN visible)
{
    dc.surface = std::move(surface);
    dc.origin = origin;
    dc.hasVisible = false;
    dc.visible = Region();
    if (auto v = FindRegion(visible)) {
        dc.hasVisible = true;
        dc.visible = v->region;
    }
}

} // namespace

HDC GdiCreateWindowDC(HWND hwnd, HBITMAP surface, POINT origin, HRGN visible)
{
    std::lock_guard lock(Lock());
    auto b = FindBitmap(surface);
    // A null surface is accepted and leaves the DC with nothing to draw on; a handle that is not a
    // bitmap is refused.
    if (surface && !b)
        return nullptr;
    auto dc = std::make_shared<DCObject>();
    dc->type = DCType::Window;
    dc->hwnd = hwnd;
    dc->ResetState();
    SetGeometry(*dc, b, origin, visible);
    return static_cast<HDC>(Register(dc));
}

BOOL GdiSetWindowDCGeometry(HDC hdc, HBITMAP surface, POINT origin, HRGN visible)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    auto b = FindBitmap(surface);
    // Everything is checked before the first change, so a failed call leaves the old geometry in
    // place.
    if (!dc || dc->type != DCType::Window || (surface && !b))
        return FALSE;
    // Selected objects, colours and saved levels are untouched, so they last across resizes.
    SetGeometry(*dc, b, origin, visible);
    return TRUE;
}

BOOL GdiResetDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    dc->ResetState();
    return TRUE;
}

BOOL GdiDeleteWindowDC(HDC hdc)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || dc->type != DCType::Window)
        return FALSE;
    // No selectedIn mark needs clearing here as in DeleteDC: a window DC's surface is never marked
    // as selected.
    Unregister(hdc);
    return TRUE;
}

HDC GdiGetScreenDC()
{
    static HDC screen = [] {
        std::lock_guard lock(Lock());
        auto dc = std::make_shared<DCObject>();
        dc->type = DCType::Display;
        dc->ResetState();
        dc->stock = true; // not counted as a leak, never deleted
        return static_cast<HDC>(Register(dc));
    }();
    return screen;
}

// Out-of-range values keep the last setting. GetDeviceCaps reads it on each call, so existing DCs
// report the change too.
void GdiSetScreenDpi(int dpi)
{
    std::lock_guard lock(Lock());
    if (dpi >= 48 && dpi <= 480)
        g_screenDpi = dpi;
}

void GdiSetScreenSize(int width, int height)
{
    std::lock_guard lock(Lock());
    // Both sizes must be positive, or neither changes. Display DCs pick the new size up through
    // DeviceBounds, which also renews their cached clips.
    if (width > 0 && height > 0) {
        g_screenWidth = width;
        g_screenHeight = height;
    }
}

// The indices are the Win32 COLOR_ numbers themselves, without the + 1 that a brush handle
// carries. A number not listed, such as 3, gives the light grey at the end.
COLORREF GdiGetDefaultSysColor(int index)
{
    switch (index) {
    case 0:
        return RGB(200, 200, 200); // COLOR_SCROLLBAR
    case 1:
        return RGB(0, 0, 0); // COLOR_BACKGROUND
    case 2:
        return RGB(153, 180, 209); // COLOR_ACTIVECAPTION
    case 4:
        return RGB(240, 240, 240); // COLOR_MENU
    case 5:
        return RGB(255, 255, 255); // COLOR_WINDOW
    case 6:
        return RGB(100, 100, 100); // COLOR_WINDOWFRAME
    case 7:
        return RGB(0, 0, 0); // COLOR_MENUTEXT
    case 8:
        return RGB(0, 0, 0); // COLOR_WINDOWTEXT
    case 13:
        return RGB(0, 120, 215); // COLOR_HIGHLIGHT
    case 14:
        return RGB(255, 255, 255); // COLOR_HIGHLIGHTTEXT
    case 15:
        return RGB(240, 240, 240); // COLOR_BTNFACE
    case 16:
        return RGB(160, 160, 160); // COLOR_BTNSHADOW
    case 17:
        return RGB(109, 109, 109); // COLOR_GRAYTEXT
    case 18:
        return RGB(0, 0, 0); // COLOR_BTNTEXT
    case 20:
        return RGB(255, 255, 255); // COLOR_BTNHIGHLIGHT
    case 23:
        return RGB(0, 0, 0); // COLOR_INFOTEXT
    case 24:
        return RGB(255, 255, 225); // COLOR_INFOBK
    default:
        return RGB(192, 192, 192);
    }
}
