#pragma once
// Private to the GDI library (and the window painting library built on it): the object table, regions,
// bitmaps and DC state behind the handles.

#include "Platform/GDI/Gdi.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace ZmGdi {

// Coordinates from callers are clamped rather than allowed to overflow when offsets are added.
inline LONG Sat(long long v)
{
    constexpr long long lo = std::numeric_limits<LONG>::min() / 2, hi = std::numeric_limits<LONG>::max() / 2;
    return static_cast<LONG>(v < lo ? lo : (v > hi ? hi : v));
}
inline LONG Add(long long a, long long b) { return Sat(a + b); }

// One lock for all of GDI: the object table, DC state and FreeType share it.
std::recursive_mutex& Lock();

// A set of pixels kept as y-x banded, non-overlapping rectangles (the canonical form GetRegionData reports).
class Region
{
public:
    Region() = default;
    Region(const Region&) = default;
    Region& operator=(const Region&) = default;
    // What is left behind is empty, with an id of its own.
    Region(Region&& other) noexcept : m_rects(std::move(other.m_rects)), m_id(other.m_id)
    {
        other.m_rects.clear();
        other.m_id = NextId();
    }
    Region& operator=(Region&& other) noexcept
    {
        if (this != &other) {
            m_rects = std::move(other.m_rects);
            m_id = other.m_id;
            other.m_rects.clear();
            other.m_id = NextId();
        }
        return *this;
    }
    static Region FromRect(LONG left, LONG top, LONG right, LONG bottom);
    static Region Combine(const Region& a, const Region& b, int mode);

    bool IsEmpty() const { return m_rects.empty(); }
    RECT Box() const;
    int Type() const;
    void Offset(LONG dx, LONG dy);
    bool Contains(LONG x, LONG y) const;
    Region Intersect(const RECT& r) const;
    const std::vector<RECT>& Rects() const { return m_rects; }
    bool operator==(const Region& other) const;
    // Copies keep the id of what they copy and every change makes a new one, so equal ids mean equal
    // regions (not the other way round).
    std::uint64_t Id() const { return m_id; }

private:
    static std::uint64_t NextId();

    std::vector<RECT> m_rects;
    std::uint64_t m_id = NextId();
};

enum class Kind
{
    Pen,
    Brush,
    Font,
    Bitmap,
    Region,
    Palette,
    DC,
    Cursor
};

struct Object
{
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    HGDIOBJ handle = nullptr;
    bool stock = false;
};

// A colour as the pixel of a 32-bit bitmap with the standard masks (alpha 0, as GDI drawing leaves it).
inline DWORD PackStandard(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

struct PenObject : Object
{
    PenObject() : Object(Kind::Pen) {}
    LOGPEN logPen{};
};

struct BrushObject : Object
{
    BrushObject() : Object(Kind::Brush) {}
    LOGBRUSH logBrush{};
};

struct FontObject : Object
{
    FontObject() : Object(Kind::Font) {}
    LOGFONTA logFont{};
};

struct PaletteObject : Object
{
    PaletteObject() : Object(Kind::Palette) {}
};

struct RegionObject : Object
{
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

struct BitmapObject : Object
{
    BitmapObject() : Object(Kind::Bitmap) {}
    ~BitmapObject() override;

    // Allocates zeroed pixel memory; false when the size is out of range or memory is short.
    bool Allocate(int w, int h, int bitsPerPixel);

    BYTE* Row(int y) const { return bits + static_cast<size_t>(topDown ? y : height - 1 - y) * stride; }
    COLORREF GetColor(int x, int y) const;
    void SetColor(int x, int y, COLORREF c);
    // Pixel as 0xAARRGGBB; formats without alpha give alpha 0.
    DWORD GetArgb(int x, int y) const;
    void SetArgb(int x, int y, DWORD argb);
    int NearestIndex(COLORREF c) const;
    // 32 bits a pixel in 0xAARRGGBB order: rows can be read and written as DWORDs.
    bool IsArgb32() const { return bpp == 32 && !bitfields; }
    DWORD* Row32(int y) const { return reinterpret_cast<DWORD*>(Row(y)); }

    int width = 0;
    int height = 0;
    int bpp = 0;
    bool topDown = false;
    bool dibSection = false; // GetObjectA reports bmBits only for DIB sections
    size_t stride = 0;
    BYTE* bits = nullptr;
    // Holds pixel memory that is not the bitmap's own (GdiCreateDIBSectionOver); empty when `bits` is.
    std::shared_ptr<void> keeper;
    std::vector<RGBQUAD> palette;
    bool bitfields = false;
    DWORD masks[3] = {0, 0, 0};
    const void* selectedIn = nullptr; // the memory DC that has it selected
    mutable COLORREF lastLookup = CLR_INVALID;
    mutable int lastIndex = 0;
};

struct CursorObject : Object
{
    CursorObject() : Object(Kind::Cursor) {}
    int width = 0;
    int height = 0;
    POINT hotSpot{};
    std::shared_ptr<BitmapObject> color;
    std::shared_ptr<BitmapObject> mask;
};

struct DCState
{
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<PaletteObject> palette;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT position{0, 0};
    bool hasClip = false;
    Region clip; // device coordinates
};

enum class DCType
{
    Memory,
    Display,
    Window
};

struct DCObject : Object
{
    DCObject() : Object(Kind::DC) {}
    ~DCObject() override;

    DCType type = DCType::Memory;
    HWND hwnd = nullptr;
    std::shared_ptr<BitmapObject> surface; // window DCs
    POINT origin{0, 0};                    // device (0, 0) in the surface
    bool hasVisible = false;
    Region visible; // device coordinates
    DCState state;
    std::vector<DCState> saved;

    BitmapObject* Target() const { return type == DCType::Window ? surface.get() : state.bitmap.get(); }
    // Logical to surface pixel offset.
    LONG OffsetX() const { return Sat(1LL * state.viewportOrg.x - state.windowOrg.x + origin.x); }
    LONG OffsetY() const { return Sat(1LL * state.viewportOrg.y - state.windowOrg.y + origin.y); }
    // The whole drawable area in device coordinates (the bitmap, or the screen).
    RECT DeviceBounds() const;
    // Where drawing may land, in surface pixels. Kept until what it is made of changes.
    const Region& EffectiveClip() const;
    void ResetState();

private:
    struct ClipKey
    {
        RECT bounds{0, 0, 0, 0};
        POINT origin{0, 0};
        bool hasVisible = false;
        std::uint64_t visibleId = 0;
        bool hasClip = false;
        std::uint64_t clipId = 0;
        bool operator==(const ClipKey& o) const
        {
            return bounds.left == o.bounds.left && bounds.top == o.bounds.top && bounds.right == o.bounds.right &&
                   bounds.bottom == o.bounds.bottom && origin.x == o.origin.x && origin.y == o.origin.y &&
                   hasVisible == o.hasVisible && visibleId == o.visibleId && hasClip == o.hasClip && clipId == o.clipId;
        }
    };
    mutable bool m_clipKnown = false;
    mutable ClipKey m_clipKey;
    mutable Region m_clip;
};

// Handle table.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, Kind kind)
{
    auto o = Find(handle);
    if (!o || o->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(std::move(o));
}
inline std::shared_ptr<DCObject> FindDC(HDC hdc) { return FindAs<DCObject>(hdc, Kind::DC); }
inline std::shared_ptr<BitmapObject> FindBitmap(HGDIOBJ h) { return FindAs<BitmapObject>(h, Kind::Bitmap); }
inline std::shared_ptr<RegionObject> FindRegion(HGDIOBJ h) { return FindAs<RegionObject>(h, Kind::Region); }
void Unregister(HGDIOBJ handle);

std::shared_ptr<Object> Stock(int index);
std::shared_ptr<BitmapObject> DefaultBitmap();
int ScreenWidth();
int ScreenHeight();

RECT Normalized(LONG l, LONG t, LONG r, LONG b);
RECT IntersectRects(const RECT& a, const RECT& b);
bool IsRectEmpty(const RECT& r);

// A DC's drawing target prepared for one operation: pixels go to bitmap when inside clip.
struct Raster
{
    explicit Raster(const DCObject& dc);
    bool Visible(LONG sx, LONG sy) const
    {
        if (!bitmap)
            return false;
        if (single)
            return sx >= box.left && sx < box.right && sy >= box.top && sy < box.bottom;
        return clip.Contains(sx, sy);
    }
    void Put(LONG sx, LONG sy, COLORREF c) const
    {
        if (Visible(sx, sy))
            bitmap->SetColor(sx, sy, c);
    }
    // Fills a surface rectangle inside the clip with one colour.
    void FillSurfaceRect(RECT r, COLORREF c) const;
    // Calls f(y, left, right) for each row run of the surface rectangle r that lies inside the clip.
    template <class F>
    void ForEachRun(const RECT& r, F&& f) const
    {
        if (!bitmap)
            return;
        for (const RECT& part : clip.Rects()) {
            if (part.top >= r.bottom)
                break; // bands run top to bottom
            const RECT i = IntersectRects(part, r);
            if (i.left >= i.right)
                continue;
            for (LONG y = i.top; y < i.bottom; ++y)
                f(y, i.left, i.right);
        }
    }

    BitmapObject* bitmap = nullptr;
    Region clip;
    RECT box{0, 0, 0, 0};
    bool single = false;
    LONG dx = 0;
    LONG dy = 0;
};

// Area-averaging resampler on 0xAARRGGBB pixels (HALFTONE and the high-quality scaler share it).
// Maps the source rectangle (sx, sy, sw, sh) onto dw x dh destination pixels; widths and heights > 0.
// With `part` (inside 0, 0, dw, dh) only those destination pixels are made, and `out` holds just them.
void BoxResample(const BitmapObject& src, double sx, double sy, double sw, double sh, int dw, int dh,
                 std::vector<DWORD>& out, const RECT* part = nullptr);

// Text rendering (GdiText.cpp) for other parts of the library.
void ReleaseFontCache();

} // namespace ZmGdi
