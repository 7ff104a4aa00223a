// Bitmaps: pixel formats, DIB sections, compatible bitmaps, pixels, BMP and cursor files.

#include "Platform/GDI/GdiInternal.h"
#include "Platform/GDI/GdiObjects.h"
#include "Platform/Kernel/OSPath.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ZmGdi {

namespace {

// Largest pixel store one bitmap may have; sizes from files and callers are checked against it before
// anything is allocated.
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;
// With both sides at most 2^20 and 32 bits per pixel, the byte count reaches at most 2^42, so the
// 64-bit size sums in Allocate cannot overflow before they meet kMaxBitmapBytes.
constexpr int kMaxDimension = 1 << 20;

// std::countr_zero(0) would be 32, and shifting a DWORD by 32 is undefined, so an empty mask gets
// shift 0.
int MaskShift(DWORD mask) { return mask ? std::countr_zero(mask) : 0; }
// The count equals the field's width only if the mask's bits are contiguous, which Expand and Pack
// both rely on.
int MaskBits(DWORD mask) { return std::popcount(mask); }

// Widens a channel of `bits` bits to 8 by repeating its bit pattern, so that full scale maps to
// 255. The 5-bit value 0x10 becomes 0x80, then 0x80 | 0x04 = 0x84, and 0x1F becomes 0xFF. A field
// wider than 8 bits loses its low bits.
BYTE Expand(DWORD value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return static_cast<BYTE>(value >> (bits - 8));
    DWORD v = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
        v |= v >> bits; // replicate the high bits downwards
    return static_cast<BYTE>(v);
}

// Counterpart of Expand: keeps the top bits of the channel and moves them under the mask. With
// mask 0x03E0, 0xFF gives 0x1F and then 0x03E0. A zero mask gives 0, because c >> 8 is 0 for a
// byte.
DWORD Pack(BYTE c, DWORD mask)
{
    const int bits = MaskBits(mask);
    const DWORD v = bits >= 8 ? static_cast<DWORD>(c) << (bits - 8) : static_cast<DWORD>(c) >> (8 - bits);
    return (v << MaskShift(mask)) & mask;
}

} // namespace

// With a keeper set, the pixels are memory owned elsewhere, and dropping the keeper is what
// releases them; calling free on them would be an error.
BitmapObject::~BitmapObject()
{
    if (!keeper)
        std::free(bits);
}

// Gives the bitmap a zeroed pixel store. Every check and the allocation come before any member
// changes, so a failed call leaves the old pixels and format intact. Callers with their own
// channel masks must set `bitfields` and `masks` first.
bool BitmapObject::Allocate(int w, int h, int bitsPerPixel)
{
    if (w < 1 || h < 1 || w > kMaxDimension || h > kMaxDimension)
        return false;
    // Rows are padded to whole DWORDs: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 = 3
    // DWORDs, or 12 bytes.
    const uint64_t rowBytes = ((static_cast<uint64_t>(w) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32) * 4;
    const uint64_t total = rowBytes * static_cast<uint64_t>(h);
    if (total == 0 || total > kMaxBitmapBytes)
        return false;
    BYTE* p = static_cast<BYTE*>(std::calloc(static_cast<size_t>(total), 1));
    if (!p)
        return false;
    // The old store is released only if this object owned it. This must run before keeper.reset(),
    // which would erase that information.
    if (!keeper)
        std::free(bits);
    keeper.reset();
    bits = p;
    width = w;
    height = h;
    bpp = bitsPerPixel;
    stride = static_cast<size_t>(rowBytes);
    // Default layouts are 5-5-5 for 16 bits and 8-8-8 for 32 bits. With `bitfields` set, the masks
    // already stored are kept.
    if (bpp == 16 && !bitfields) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32 && !bitfields) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    return true;
}

// Reads one pixel as a COLORREF. There is no bounds check, so callers must keep x and y inside the
// bitmap; GetPixel does this through Raster::Visible.
COLORREF BitmapObject::GetColor(int x, int y) const
{
    const BYTE* row = Row(y);
    // An index past the end of the palette still gives a colour: 0 is black and others are white.
    // A bitmap without a palette therefore reads as black and white, matching the two colours
    // NearestIndex assumes.
    auto fromPalette = [this](unsigned index) -> COLORREF {
        if (index >= palette.size())
            return index ? RGB(255, 255, 255) : RGB(0, 0, 0);
        const RGBQUAD& q = palette[index];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (bpp) {
    case 1:
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit 5.
        return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
        // Two pixels share a byte, with the even x in the high nibble.
        return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8:
        return fromPalette(row[x]);
    case 16:
    case 32: {
        DWORD p;
        // The usual 32-bit layout is split with fixed shifts and skips the mask arithmetic below.
        if (bpp == 32 && !bitfields) {
            std::memcpy(&p, row + 4 * x, 4);
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
        if (bpp == 16) {
            WORD w;
            std::memcpy(&w, row + 2 * x, 2);
            p = w;
        } else {
            std::memcpy(&p, row + 4 * x, 4);
        }
        return RGB(Expand((p & masks[0]) >> MaskShift(masks[0]), MaskBits(masks[0])),
                   Expand((p & masks[1]) >> MaskShift(masks[1]), MaskBits(masks[1])),
                   Expand((p & masks[2]) >> MaskShift(masks[2]), MaskBits(masks[2])));
    }
    case 24:
        return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
        return 0;
    }
}

// Finds the palette entry with the smallest squared RGB distance. The strict comparison keeps the
// lowest index on a tie. Against black and white, RGB(128,128,128) is 49152 from black and 48387
// from white, so index 1 wins.
int BitmapObject::NearestIndex(COLORREF c) const
{
    // One-entry cache for runs of the same colour. It holds only while the palette is unchanged,
    // so code that edits the palette has to reset lastLookup, as SetDIBColorTable does.
    if (c == lastLookup)
        return lastIndex;
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    const size_t count = palette.empty() ? 2 : palette.size();
    for (size_t i = 0; i < count; ++i) {
        const RGBQUAD q = palette.empty() ? (i ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0}) : palette[i];
        const long dr = long(GetRValue(c)) - q.rgbRed, dg = long(GetGValue(c)) - q.rgbGreen,
                   db = long(GetBValue(c)) - q.rgbBlue;
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    lastLookup = c;
    lastIndex = best;
    return best;
}

// Stores the closest colour the format can hold, so a later GetColor may differ from `c`. Like
// GetColor, it does not check x and y.
void BitmapObject::SetColor(int x, int y, COLORREF c)
{
    BYTE* row = Row(y);
    switch (bpp) {
    case 1: {
        // Eight pixels share the byte, so only this pixel's bit is set or cleared.
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        if (NearestIndex(c))
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<BYTE>(~bit);
        break;
    }
    case 4: {
        const BYTE index = static_cast<BYTE>(NearestIndex(c));
        BYTE& b = row[x >> 1];
        // The other nibble belongs to the neighbouring pixel and is carried over.
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | index) : static_cast<BYTE>((b & 0x0F) | (index << 4));
        break;
    }
    case 8:
        row[x] = static_cast<BYTE>(NearestIndex(c));
        break;
    case 16: {
        const WORD w = static_cast<WORD>(Pack(GetRValue(c), masks[0]) | Pack(GetGValue(c), masks[1]) |
                                         Pack(GetBValue(c), masks[2]));
        std::memcpy(row + 2 * x, &w, 2);
        break;
    }
    case 24:
        row[3 * x] = GetBValue(c);
        row[3 * x + 1] = GetGValue(c);
        row[3 * x + 2] = GetRValue(c);
        break;
    case 32: {
        // GDI drawing leaves the alpha byte 0.
        if (!bitfields) {
            const DWORD p = PackStandard(c);
            std::memcpy(row + 4 * x, &p, 4);
            break;
        }
        const DWORD p = Pack(GetRValue(c), masks[0]) | Pack(GetGValue(c), masks[1]) | Pack(GetBValue(c), masks[2]);
        std::memcpy(row + 4 * x, &p, 4);
        break;
    }
    default:
        break;
    }
}

// Returns alpha only for 32-bit pixels in the usual layout; for other formats the top byte is 0,
// which means no alpha information rather than a transparent pixel.
DWORD BitmapObject::GetArgb(int x, int y) const
{
    if (bpp == 32 && !bitfields) {
        DWORD p;
        std::memcpy(&p, Row(y) + 4 * x, 4);
        return p;
    }
    const COLORREF c = GetColor(x, y);
    return (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
}

// Unlike SetColor, this stores the alpha byte as given when the bitmap is 32-bit in the usual
// layout. Other formats drop alpha and go through SetColor.
void BitmapObject::SetArgb(int x, int y, DWORD argb)
{
    if (bpp == 32 && !bitfields) {
        std::memcpy(Row(y) + 4 * x, &argb, 4);
        return;
    }
    SetColor(x, y, RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)));
}

} // namespace ZmGdi

using namespace ZmGdi;

namespace {

// Builds an unregistered DIB section from a header, shared by CreateDIBSection and ParseDib. It
// returns null for a format it does not handle. `masks` is read only for BI_BITFIELDS, and
// `colors` only for depths up to 8.
std::shared_ptr<BitmapObject> MakeDib(const BITMAPINFOHEADER& h, const RGBQUAD* colors, size_t colorCount,
                                      const DWORD* masks)
{
    const int bpp = h.biBitCount;
    if (h.biPlanes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return nullptr;
    // The minimum LONG has no positive counterpart, so negating it for a top-down height would
    // overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    auto b = std::make_shared<BitmapObject>();
    b->dibSection = true;
    b->topDown = h.biHeight < 0;
    if (h.biCompression == BI_BITFIELDS) {
        if (!masks[0] || !masks[1] || !masks[2])
            return nullptr;
        // Masks that spell out the usual 32-bit layout are treated as plain BI_RGB, which keeps
        // the direct paths in GetColor, SetColor and GetArgb available.
        const bool standard32 = bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
        b->bitfields = !standard32;
        std::memcpy(b->masks, masks, sizeof(b->masks));
    }
    if (!b->Allocate(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, bpp))
        return nullptr;
    if (bpp <= 8) {
        // The palette gets its full 2^bpp entries whatever the caller supplied, so each possible
        // pixel index has one. A 4-bit image with 3 colours ends up with 13 black entries.
        const size_t entries = size_t{1} << bpp;
        b->palette.assign(entries, RGBQUAD{0, 0, 0, 0});
        for (size_t i = 0; i < entries && i < colorCount; ++i)
            b->palette[i] = colors[i];
    }
    return b;
}

} // namespace

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    // Cleared before any check, so a failed call leaves a null pointer rather than a stale one.
    if (ppvBits)
        *ppvBits = nullptr;
    // File-mapping sections and palette-index colour tables are not supported.
    if (!pbmi || hSection || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    std::lock_guard lock(Lock());
    if (hdc && !FindDC(hdc))
        return nullptr;
    size_t colorCount = 0;
    if (h.biBitCount <= 8) {
        const size_t maximum = size_t{1} << h.biBitCount;
        // A biClrUsed of 0 means a full table. Larger counts are cut to what the depth can index,
        // such as 256 for 8 bits.
        colorCount = h.biClrUsed ? std::min<size_t>(h.biClrUsed, maximum) : maximum;
    }
    const BYTE* after = reinterpret_cast<const BYTE*>(pbmi) + h.biSize;
    DWORD masks[3] = {0, 0, 0};
    if (h.biCompression == BI_BITFIELDS)
        std::memcpy(masks, after, sizeof(masks));
    auto b = MakeDib(h, reinterpret_cast<const RGBQUAD*>(after), colorCount, masks);
    if (!b)
        return nullptr;
    // The caller gets the bitmap's own pixel store and not a copy, so the pointer is good only as
    // long as the bitmap object lives.
    if (ppvBits)
        *ppvBits = b->bits;
    return static_cast<HBITMAP>(Register(b));
}

// Wraps existing memory as a top-down 32-bit bitmap without copying. `bits` must hold width *
// height * 4 bytes with no gap between rows. `keeper` is required: it holds that memory alive and
// tells the destructor not to free it.
HBITMAP GdiCreateDIBSectionOver(int width, int height, void* bits, std::shared_ptr<void> keeper)
{
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension || !bits || !keeper ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > kMaxBitmapBytes)
        return nullptr;
    auto b = std::make_shared<BitmapObject>();
    b->dibSection = true;
    b->topDown = true;
    b->width = width;
    b->height = height;
    b->bpp = 32;
    b->stride = static_cast<size_t>(width) * 4;
    b->masks[0] = 0xFF0000;
    b->masks[1] = 0x00FF00;
    b->masks[2] = 0x0000FF;
    b->bits = static_cast<BYTE*>(bits);
    b->keeper = std::move(keeper);
    // The lock is needed only from here, because no other thread can reach the object before it is
    // registered.
    std::lock_guard lock(Lock());
    return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || cx < 0 || cy < 0)
        return nullptr;
    // The result is 32-bit unless a memory DC has a bitmap selected, in which case it follows that
    // bitmap's depth and, up to 8 bits, its palette.
    int bpp = 32;
    const BitmapObject* selected = dc->Target();
    if (dc->type == DCType::Memory && selected)
        bpp = selected->bpp;
    auto b = std::make_shared<BitmapObject>();
    if (selected && bpp <= 8 && dc->type == DCType::Memory)
        b->palette = selected->palette;
    if (selected && selected->bitfields) {
        // Must come before Allocate, which would otherwise fill in the default masks.
        b->bitfields = true;
        std::memcpy(b->masks, selected->masks, sizeof(b->masks));
    }
    // A zero size gives a 1 x 1 monochrome bitmap, as on Windows.
    if (cx == 0 || cy == 0) {
        bpp = 1;
        cx = cy = 1;
        // Drops any palette copied from the DC so that the black and white pair below is installed
        // instead.
        b->palette.clear();
    }
    if (bpp == 1 && b->palette.empty())
        b->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (!b->Allocate(cx, cy, bpp))
        return nullptr;
    return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32))
        return nullptr;
    std::lock_guard lock(Lock());
    auto b = std::make_shared<BitmapObject>();
    if (nBitCount == 1)
        b->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (!b->Allocate(nWidth, nHeight, static_cast<int>(nBitCount)))
        return nullptr;
    if (lpBits) {
        // Device bitmap rows are WORD-aligned and top-down.
        const size_t srcStride = ((static_cast<size_t>(nWidth) * nBitCount + 15) / 16) * 2;
        // The source stride never exceeds the destination's, as WORD padding is at most DWORD
        // padding. A 10-pixel monochrome row copies 2 bytes into a 4-byte row, and the rest stays
        // zero from Allocate.
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(b->Row(y), static_cast<const BYTE*>(lpBits) + y * srcStride, srcStride);
    }
    return static_cast<HBITMAP>(Register(b));
}

namespace {

// Returns the DC's bitmap if it is a DIB section with a colour table, otherwise null. The caller
// must hold the lock.
std::shared_ptr<BitmapObject> SelectedDib(HDC hdc)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    BitmapObject* b = dc->Target();
    if (!b || !b->dibSection || b->bpp > 8)
        return nullptr;
    return dc->type == DCType::Window ? dc->surface : dc->state.bitmap;
}

} // namespace

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    std::lock_guard lock(Lock());
    auto b = SelectedDib(hdc);
    if (!b || !prgbq || iStart >= b->palette.size())
        return 0;
    // Clamps to the entries left after iStart, which the check above keeps below the size: 16
    // entries, start 10 and a request for 20 give 6.
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(b->palette.size()) - iStart);
    std::memcpy(prgbq, b->palette.data() + iStart, n * sizeof(RGBQUAD));
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq)
{
    std::lock_guard lock(Lock());
    auto b = SelectedDib(hdc);
    if (!b || !prgbq || iStart >= b->palette.size())
        return 0;
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(b->palette.size()) - iStart);
    std::memcpy(b->palette.data() + iStart, prgbq, n * sizeof(RGBQUAD));
    // Without this, NearestIndex could return an index chosen from the old colours. SetPixel and
    // SetArgb pass 24-bit colours, so CLR_INVALID cannot match one of them.
    b->lastLookup = CLR_INVALID;
    return n;
}

BOOL GdiFlush() { return TRUE; }

COLORREF GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    Raster r(*dc);
    const LONG sx = Add(x, r.dx), sy = Add(y, r.dy);
    // This test must precede GetColor, which would read outside the pixel store for a point beyond
    // the bitmap.
    if (!r.Visible(sx, sy))
        return CLR_INVALID;
    return r.bitmap->GetColor(sx, sy);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    Raster r(*dc);
    const LONG sx = Add(x, r.dx), sy = Add(y, r.dy);
    if (!r.Visible(sx, sy))
        return CLR_INVALID;
    r.bitmap->SetColor(sx, sy, color & 0xFFFFFF);
    // Returns the colour as stored, not as requested. In a 5-5-5 bitmap a channel of 100 is kept
    // as 12 and reads back as 99.
    return r.bitmap->GetColor(sx, sy);
}

// ---- files --------------------------------------------------------------------------------------

namespace {

constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

// Reads a whole file into `data`. The size is checked against the limit before the buffer grows.
// An empty file succeeds with empty data, and callers then fail at their first ReadAt.
bool ReadFile(const char* path, std::vector<BYTE>& data)
{
    FILE* f = std::fopen(ZMPathToSystem(path).c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && static_cast<size_t>(size) <= kMaxImageFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = size == 0 || std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    return ok;
}

// Copies a T from any byte offset, aligned or not. Comparing the remaining size, instead of adding
// to `offset`, keeps a huge offset from wrapping round. T may be an array, as with the three
// masks.
template <class T>
bool ReadAt(const std::vector<BYTE>& data, size_t offset, T& out)
{
    if (offset > data.size() || data.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, data.data() + offset, sizeof(T));
    return true;
}

// Parses a device-independent bitmap (header, masks, palette, pixels) from data[start, start + length).
// `pixelOffset` is where the pixels start (0: right after the palette). `heightDivisor` is 2 for icon and
// cursor images, whose height covers the colour image and the AND mask.
std::shared_ptr<BitmapObject> ParseDib(const std::vector<BYTE>& data, size_t start, size_t length, size_t pixelOffset,
                                       int heightDivisor, size_t* maskOffset)
{
    if (start > data.size() || length > data.size() - start)
        return nullptr;
    // Working on a copy of just this range confines later reads to it, so an icon entry cannot
    // take pixels from its neighbours.
    const std::vector<BYTE> view(data.begin() + static_cast<std::ptrdiff_t>(start),
                                 data.begin() + static_cast<std::ptrdiff_t>(start + length));
    DWORD headerSize = 0;
    if (!ReadAt(view, 0, headerSize))
        return nullptr;
    BITMAPINFOHEADER h{};
    size_t paletteEntrySize = 4;
    DWORD masks[3] = {0, 0, 0};
    DWORD alphaMask = 0;
    // The 12-byte core header has 16-bit unsigned sizes, so such images are never top-down, and
    // its palette entries are 3 bytes with no padding byte.
    if (headerSize == 12) {
        WORD w, ht, planes, count;
        if (!ReadAt(view, 4, w) || !ReadAt(view, 6, ht) || !ReadAt(view, 8, planes) || !ReadAt(view, 10, count))
            return nullptr;
        h.biWidth = w;
        h.biHeight = ht;
        h.biPlanes = planes;
        h.biBitCount = count;
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (!ReadAt(view, 0, h))
            return nullptr;
        // Headers of 52 bytes or more carry the colour masks inside them at offset 40, and from 56
        // bytes an alpha mask at 52.
        if (headerSize >= 52) {
            if (!ReadAt(view, 40, masks))
                return nullptr;
            if (headerSize >= 56 && !ReadAt(view, 52, alphaMask))
                return nullptr;
        }
    } else {
        return nullptr;
    }
    if (h.biHeight == std::numeric_limits<LONG>::min() || h.biWidth <= 0)
        return nullptr;
    const bool topDown = h.biHeight < 0;
    const LONG fullHeight = topDown ? -h.biHeight : h.biHeight;
    const LONG height = fullHeight / heightDivisor;
    if (height < 1)
        return nullptr;
    size_t cursor = headerSize;
    // Only with the 40-byte header do the masks follow as a separate 12-byte block, which must be
    // skipped to reach the palette.
    if (h.biCompression == BI_BITFIELDS && headerSize == 40) {
        if (!ReadAt(view, cursor, masks))
            return nullptr;
        cursor += sizeof(masks);
    }
    std::vector<RGBQUAD> colors;
    if (h.biBitCount <= 8) {
        const size_t maximum = size_t{1} << h.biBitCount;
        const size_t count = h.biClrUsed ? std::min<size_t>(h.biClrUsed, maximum) : maximum;
        // Dividing the remaining bytes avoids an overflowing product and proves the whole table is
        // there before the loop reads it.
        if (cursor > view.size() || (view.size() - cursor) / paletteEntrySize < count)
            return nullptr;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* p = view.data() + cursor + i * paletteEntrySize;
            colors.push_back(RGBQUAD{p[0], p[1], p[2], 0});
        }
        cursor += count * paletteEntrySize;
    }
    BITMAPINFOHEADER made = h;
    made.biSize = sizeof(BITMAPINFOHEADER);
    made.biHeight = height; // stored bottom-up whatever the file's order
    const bool standard32 = h.biBitCount == 32 && (h.biCompression == BI_RGB ||
                                                   (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF));
    // The conversion loop below yields the usual layout, so MakeDib must not mark the bitmap as
    // having special masks; GetArgb would then drop its alpha.
    if (h.biBitCount == 32)
        made.biCompression = BI_RGB; // 32-bit pixels are converted to B, G, R, A
    if (pixelOffset && pixelOffset < start)
        return nullptr;
    // `pixelOffset` counts from the start of `data` but `first` from the start of `view`. For a
    // BMP with start 14 and pixel offset 54, `first` is 40.
    const size_t first = pixelOffset ? pixelOffset - start : cursor;
    // The file must hold every row before anything is allocated: a header alone must not reserve memory.
    const uint64_t fileStride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    if (fileStride == 0 || first > view.size() || (view.size() - first) / fileStride < static_cast<uint64_t>(height))
        return nullptr;
    auto b = MakeDib(made, colors.data(), colors.size(), masks);
    if (!b)
        return nullptr;
    const uint64_t needed = static_cast<uint64_t>(b->stride) * static_cast<uint64_t>(height);
    if (view.size() - first < needed)
        return nullptr;
    for (LONG y = 0; y < height; ++y) {
        // File row r is picture row (height - 1 - r) for bottom-up files.
        const BYTE* src = view.data() + first + static_cast<size_t>(y) * b->stride;
        const int pictureRow = topDown ? static_cast<int>(y) : static_cast<int>(height - 1 - y);
        BYTE* dst = b->Row(pictureRow);
        // These pixels are already in the form the bitmap stores, so the whole padded row is
        // copied.
        if (h.biBitCount != 32 || standard32) {
            std::memcpy(dst, src, b->stride);
            continue;
        }
        for (LONG x = 0; x < h.biWidth; ++x) {
            DWORD p;
            std::memcpy(&p, src + 4 * x, 4);
            DWORD out = 0;
            // k = 0, 1, 2 puts red, green and blue at bits 16, 8 and 0. Without an alpha mask the
            // top byte stays 0.
            for (int k = 0; k < 3; ++k)
                out |= DWORD{Expand((p & masks[k]) >> MaskShift(masks[k]), MaskBits(masks[k]))} << (16 - 8 * k);
            if (alphaMask)
                out |= DWORD{Expand((p & alphaMask) >> MaskShift(alphaMask), MaskBits(alphaMask))} << 24;
            std::memcpy(dst + 4 * x, &out, 4);
        }
    }
    // Position in `data`, not in `view`, just past the colour rows, which is where an icon's AND
    // mask begins. A 32 x 32 image of 32 bits at offset 22 gives 22 + 40 + 4096 = 4158.
    if (maskOffset)
        *maskOffset = start + first + static_cast<size_t>(needed);
    return b;
}

HBITMAP LoadBmp(const char* path)
{
    std::vector<BYTE> data;
    if (!ReadFile(path, data))
        return nullptr;
    BITMAPFILEHEADER fh{};
    if (!ReadAt(data, 0, fh) || fh.bfType != 0x4D42)
        return nullptr; // "BM"
    // An offset of 0 is let through, and ParseDib then takes the pixels from right after the
    // palette.
    if (fh.bfOffBits != 0 && (fh.bfOffBits < sizeof(BITMAPFILEHEADER) || fh.bfOffBits > data.size()))
        return nullptr;
    auto b = ParseDib(data, sizeof(BITMAPFILEHEADER), data.size() - sizeof(BITMAPFILEHEADER), fh.bfOffBits, 1, nullptr);
    return b ? static_cast<HBITMAP>(Register(b)) : nullptr;
}

// Makes a zeroed, unregistered bitmap, or null if Allocate refuses the size. In the 1-bit case
// index 0 is black and 1 is white, so writing white sets a mask bit.
std::shared_ptr<BitmapObject> NewBitmap(int w, int h, int bpp)
{
    auto b = std::make_shared<BitmapObject>();
    b->dibSection = true;
    if (bpp == 1)
        b->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return b->Allocate(w, h, bpp) ? b : nullptr;
}

// Ties the two bitmaps to a new cursor and registers all three. The caller must hold the lock and
// pass non-null bitmaps.
HCURSOR RegisterCursor(int w, int h, POINT hot, std::shared_ptr<BitmapObject> color, std::shared_ptr<BitmapObject> mask)
{
    auto c = std::make_shared<CursorObject>();
    c->width = w;
    c->height = h;
    c->hotSpot = hot;
    // The bitmaps belong to the cursor: their handles are readable but DeleteObject leaves them alone.
    color->stock = true;
    mask->stock = true;
    Register(color);
    Register(mask);
    c->color = std::move(color);
    c->mask = std::move(mask);
    return static_cast<HCURSOR>(Register(c));
}

// Loads one image from an icon or cursor file and turns it into a premultiplied 32-bit colour
// bitmap plus a 1-bit mask. The caller must hold the lock.
HCURSOR LoadCursorFile(const char* path, UINT fuLoad)
{
    std::vector<BYTE> data;
    if (!ReadFile(path, data))
        return nullptr;
    WORD reserved, type, count;
    if (!ReadAt(data, 0, reserved) || !ReadAt(data, 2, type) || !ReadAt(data, 4, count))
        return nullptr;
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        return nullptr;
    struct Entry
    {
        BYTE width, height, colors, reserved;
        WORD hotX, hotY;
        DWORD bytes, offset;
    };
    // Entries are copied straight from the file's bytes, so the struct must match the 16-byte
    // directory record without padding.
    static_assert(sizeof(Entry) == 16);
    // The default size is 32 x 32; otherwise the first entry.
    Entry chosen{};
    bool found = false;
    for (WORD i = 0; i < count; ++i) {
        Entry e;
        if (!ReadAt(data, 6 + size_t{i} * sizeof(Entry), e))
            return nullptr;
        const bool preferred = (fuLoad & LR_DEFAULTSIZE) && e.width == 32 && e.height == 32;
        // The first entry is kept as a fallback, and a 32 x 32 one replaces it and ends the
        // search.
        if (!found || preferred) {
            chosen = e;
            found = true;
            if (preferred)
                break;
        }
    }
    size_t maskOffset = 0;
    // An entry holding a PNG is refused here, since its first four bytes do not form an accepted
    // header size.
    auto image = ParseDib(data, chosen.offset, chosen.bytes, 0, 2, &maskOffset);
    if (!image)
        return nullptr;
    const int w = image->width, h = image->height;
    auto color = NewBitmap(w, h, 32);
    auto mask = NewBitmap(w, h, 1);
    if (!color || !mask)
        return nullptr;
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    const size_t end = static_cast<size_t>(chosen.offset) + chosen.bytes;
    // The mask counts only if all its rows lie within the entry. `end` cannot wrap, because
    // ParseDib has already checked this range against the file.
    const bool hasMask = maskOffset <= end && end - maskOffset >= maskStride * static_cast<size_t>(h);
    bool anyAlpha = false;
    // If every alpha byte is 0, the image is taken to have no alpha, and the mask decides; using
    // those zeros would make it wholly invisible.
    if (image->bpp == 32)
        for (int y = 0; y < h && !anyAlpha; ++y)
            for (int x = 0; x < w; ++x)
                if (image->GetArgb(x, y) >> 24) {
                    anyAlpha = true;
                    break;
                }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool transparent = false;
            if (hasMask) {
                // Mask rows are stored bottom-up: in a 32-row image, picture row 0 is mask row 31.
                // A set bit means transparent.
                const BYTE* row = data.data() + maskOffset + static_cast<size_t>(h - 1 - y) * maskStride;
                transparent = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
            mask->SetColor(x, y, transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
            DWORD argb = image->GetArgb(x, y);
            DWORD a = anyAlpha ? argb >> 24 : (transparent ? 0 : 255);
            // Colours are premultiplied by alpha: 200 at alpha 128 becomes 200 * 128 / 255 = 100,
            // and transparent pixels become 0.
            const DWORD r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255,
                        b = (argb & 0xFF) * a / 255;
            color->SetArgb(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    // Only cursor files (type 2) keep a hot spot in these two fields, so an icon uses its centre.
    POINT hot{type == 2 ? chosen.hotX : w / 2, type == 2 ? chosen.hotY : h / 2};
    return RegisterCursor(w, h, hot, color, mask);
}

} // namespace

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT fuLoad)
{
    // Only files are supported: the layer has no resource sections.
    if (!name || !*name || !(fuLoad & LR_LOADFROMFILE))
        return nullptr;
    // Taken once here for the helpers, which register handles without locking. The requested width
    // and height are ignored, so images keep the size in the file.
    std::lock_guard lock(Lock());
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBmp(name);
    case IMAGE_CURSOR:
    case IMAGE_ICON:
        return LoadCursorFile(name, fuLoad);
    default:
        return nullptr;
    }
}

// Builds a cursor from copies of the caller's bitmaps, which stay the caller's. The mask is
// optional. Both sources may be larger than the cursor, in which case the part from (0, 0) is
// used.
HCURSOR GdiCreateCursor(const GdiCursorImage& image)
{
    std::lock_guard lock(Lock());
    auto srcColor = FindBitmap(image.color);
    auto srcMask = FindBitmap(image.mask);
    if (!srcColor || image.width < 1 || image.height < 1 || image.width > srcColor->width ||
        image.height > srcColor->height)
        return nullptr;
    if (srcMask && (image.width > srcMask->width || image.height > srcMask->height))
        return nullptr;
    auto color = NewBitmap(image.width, image.height, 32);
    auto mask = NewBitmap(image.width, image.height, 1);
    if (!color || !mask)
        return nullptr;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Alpha and colour are taken as they are; unlike LoadCursorFile, this does not
            // premultiply.
            color->SetArgb(x, y, srcColor->GetArgb(x, y));
            mask->SetColor(x, y, srcMask ? srcMask->GetColor(x, y) : RGB(0, 0, 0));
        }
    return RegisterCursor(image.width, image.height, image.hotSpot, color, mask);
}

// Hands out the cursor's own bitmap handles, not copies, so they stop being valid once
// GdiDestroyCursor runs. On failure `*image` is left unchanged.
BOOL GdiGetCursorImage(HCURSOR cursor, GdiCursorImage* image)
{
    std::lock_guard lock(Lock());
    auto c = FindAs<CursorObject>(cursor, Kind::Cursor);
    if (!c || !image)
        return FALSE;
    *image = GdiCursorImage{c->width, c->height, c->hotSpot, static_cast<HBITMAP>(c->color->handle),
                            static_cast<HBITMAP>(c->mask->handle)};
    return TRUE;
}

BOOL GdiDestroyCursor(HCURSOR cursor)
{
    std::lock_guard lock(Lock());
    auto c = FindAs<CursorObject>(cursor, Kind::Cursor);
    if (!c)
        return FALSE;
    // RegisterCursor registered the bitmaps separately, so their handles need removing as well as
    // the cursor's. The local `c` keeps the object alive until all three are gone.
    Unregister(c->color->handle);
    Unregister(c->mask->handle);
    Unregister(cursor);
    return TRUE;
}
