/*
 * Wraps GDI bitmaps in shared, counted records and offers drawing surfaces and pixel access on
 * them. Bitmaps and images that share pixels point to the same record, and the Release that brings
 * its count to zero deletes the handle if it is owned. Size, depth and pixel pointer are asked of
 * GDI at each call, so a missing handle reads as an empty size and null bits. Pixel access works
 * on DIB memory directly for the common depths and goes through a device context for the rest.
 */
#include "Common/Pellit/Graphics/Bitmap.h"

#include <cstring>
#include <new>
#include <vector>

#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::Graphics {

// ---- CSharedGDIObject ----

CSharedGDIObject* CSharedGDIObject::Create(HGDIOBJ handle) noexcept
{
    auto* record = new (std::nothrow) CSharedGDIObject();
    if (record)
        record->handle = handle;
    return record;
}

void CSharedGDIObject::Share()
{
    ++shareCount;
    events.Notify();
}

// Listeners hear of the new count, zero included, while the record still exists. The last release
// deletes the record itself, so it must come from new, as in Create, and must not be touched
// afterwards.
void CSharedGDIObject::Release()
{
    --shareCount;
    events.Notify();
    if (shareCount > 0)
        return;
    if (handle && owned)
        DeleteObject(handle);
    delete this;
}

// ---- utility functions ----

namespace {
// Zeroing first means a failed read leaves no stale fields. GDI fills bmBits only for DIB
// sections; other bitmaps read with null bits.
bool ReadBitmap(HBITMAP bitmap, BITMAP& bm)
{
    std::memset(&bm, 0, sizeof(bm));
    return bitmap && GetObjectA(bitmap, sizeof(BITMAP), &bm) != 0;
}
} // namespace

Core::C2DSize GetBitmapSize(HBITMAP bitmap)
{
    BITMAP bm;
    return ReadBitmap(bitmap, bm) ? Core::C2DSize(bm.bmWidth, bm.bmHeight) : Core::C2DSize();
}

uint32_t GetBitmapBitsPerPixel(HBITMAP bitmap)
{
    BITMAP bm;
    return ReadBitmap(bitmap, bm) ? bm.bmBitsPixel : 0u;
}

void* GetBitmapBits(HBITMAP bitmap)
{
    BITMAP bm;
    return ReadBitmap(bitmap, bm) ? bm.bmBits : nullptr;
}

// The positive height makes the DIB bottom-up, the row order Compose in the text renderer counts
// on. The caller owns the handle, which is null on failure.
HBITMAP CreateDIB(const Core::C2DSize& size, uint32_t bitsPerPixel)
{
    if (size.width < 1 || size.height < 1)
        return nullptr;
    // Room for a whole colour table at every depth up to 8 bits: GDI reads 2^depth entries, so a
    // 4-bit DIB without one would be read past its end (it gets a black table).
    const size_t blockSize = 44 + (bitsPerPixel <= 8 ? (size_t{4} << bitsPerPixel) : 0);
    // 44 bytes hold the 40-byte header and one colour entry; at 8 bits another 4 << 8 = 1024 make
    // 1068.
    std::vector<uint8_t> block(blockSize, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = size.width;
    info->bmiHeader.biHeight = size.height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info->bmiHeader.biCompression = BI_RGB;
    RGBQUAD* palette = info->bmiColors;
    if (bitsPerPixel == 1) {
        palette[1] = RGBQUAD{255, 255, 255, 0};
    } else if (bitsPerPixel == 8) {
        // With a grey ramp each 8-bit pixel value is its own brightness.
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<BYTE>(i);
            palette[i] = RGBQUAD{v, v, v, 0};
        }
    }
    void* bits = nullptr;
    return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Takes over a 24-bit bitmap: after a conversion the input is deleted and only the returned handle
// is valid. Otherwise the input itself comes back, so callers must go on with the return value.
// The input must not be selected elsewhere, since GDI allows a bitmap in one context at a time.
HBITMAP ConvertBitmapTo32Bits(HBITMAP bitmap)
{
    BITMAP bm;
    if (!ReadBitmap(bitmap, bm) || bm.bmBitsPixel != 24)
        return bitmap;
    if (bm.bmWidth < 1 || bm.bmHeight < 1)
        return bitmap;
    HBITMAP converted = CreateDIB(Core::C2DSize(bm.bmWidth, bm.bmHeight), 32);
    if (!converted)
        return bitmap;
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, converted);
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    // Both bitmaps must leave the contexts first: GDI does not delete a bitmap that is still
    // selected.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(bitmap);
    auto* words = static_cast<uint32_t*>(GetBitmapBits(converted));
    if (words) {
        // A 24-bit source has no alpha, so each pixel is made opaque: 0x00102030 becomes
        // 0xFF102030. Rows of 32-bit pixels have no padding, so one run covers them all.
        const size_t count = static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight);
        for (size_t i = 0; i < count; ++i)
            words[i] |= 0xFF000000u;
    }
    return converted;
}

// The handle stays selected in the context and is only lent to the caller. A bitmap without
// directly addressable pixels gives null.
HBITMAP GetSelectedDIB(HDC context)
{
    auto bitmap = static_cast<HBITMAP>(GetCurrentObject(context, OBJ_BITMAP));
    BITMAP bm;
    if (!ReadBitmap(bitmap, bm) || !bm.bmBits)
        return nullptr;
    return bitmap;
}

// A null region or a failed query counts as empty.
bool IsRegionEmpty(HRGN region)
{
    RECT box{};
    if (!region || GetRgnBox(region, &box) == ERROR)
        return true;
    return box.right - box.left == 0 || box.bottom - box.top == 0;
}

void DeleteGDIObject(HGDIOBJ object)
{
    if (object)
        DeleteObject(object);
}

// ---- CBitmap ----

CBitmap::CBitmap(HBITMAP handle) : record(static_cast<HGDIOBJ>(handle)) {}

CBitmap::CBitmap(CSharedGDIObject* shared) : record(shared) {}

CBitmap::~CBitmap() = default;

void CBitmap::Attach(HBITMAP handle) { record.Reset(handle); }

HBITMAP CBitmap::GetNativeHandle() const { return static_cast<HBITMAP>(record.Get()); }
Core::C2DSize CBitmap::GetSize() const { return GetBitmapSize(GetNativeHandle()); }
uint32_t CBitmap::GetBitsPerPixel() const { return GetBitmapBitsPerPixel(GetNativeHandle()); }
const void* CBitmap::GetBits() const { return GetBitmapBits(GetNativeHandle()); }
void* CBitmap::GetBits() { return GetBitmapBits(GetNativeHandle()); }

IDrawSurface* CBitmap::CreateDrawSurface(const IDrawSurface* compatible) const
{
    return CreateMemoryDrawSurface(*this, compatible);
}

IDrawSurface* CBitmap::CreateDrawSurface(const IDrawSurface* compatible)
{
    return CreateMemoryDrawSurface(*this, compatible);
}

// Zeroes whole rows, which leaves 32-bit pixels fully transparent. Bitmaps without bits, or of a
// depth not listed, such as 4, stay as they are.
void CBitmap::Clear()
{
    void* bits = GetBits();
    if (!bits)
        return;
    const Core::C2DSize size = GetSize();
    size_t rowBytes = 0;
    switch (GetBitsPerPixel()) {
    case 8:
        rowBytes = static_cast<size_t>(DIBRowStride8(size.width));
        break;
    case 16:
        // The doubling turns a stride in 16-bit units into bytes.
        rowBytes = static_cast<size_t>(DIBRowStride16(size.width)) * 2;
        break;
    case 24:
        rowBytes = static_cast<size_t>(DIBRowStride24(size.width));
        break;
    case 32:
        rowBytes = static_cast<size_t>(size.width) * 4;
        break;
    default:
        return;
    }
    std::memset(bits, 0, rowBytes * static_cast<size_t>(size.height));
}

ISharedImage* CBitmap::CreateSharedImage() const { return new CSharedImage(record.Record()); }

// The const cast reaches the overload below; the access it returns is the same as for a bitmap
// that is not const.
IRGBPixelAccess* CBitmap::CreatePixelAccess() const { return const_cast<CBitmap*>(this)->CreatePixelAccess(); }

// The caller owns the result. The DIB variants get the raw pixel pointer, so the bitmap must stay
// alive and keep its handle while they are used.
IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    void* bits = GetBits();
    if (!bits)
        return nullptr;
    const Core::C2DSize size = GetSize();
    switch (GetBitsPerPixel()) {
    case 8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(bits, size);
    case 16:
        return new TDIBPixelAccess<CDIB16BGRIterator>(bits, size);
    case 24:
        return new TDIBPixelAccess<CDIB24BGRIterator>(bits, size);
    case 32:
        return new TDIBPixelAccess<CDIB32BGRIterator>(bits, size);
    default:
        return new CSysBitmapPixelAccess(*this);
    }
}

// ---- CSharedBitmap, CDIBBitmap, CBitmapAdapter ----

ISharedBitmap* CSharedBitmap::Share() const
{
    // The cast picks the HBITMAP constructor, as a bare nullptr would fit the record constructor
    // too.
    return record.Record() ? new CSharedBitmap(record.Record()) : new CSharedBitmap(static_cast<HBITMAP>(nullptr));
}

// Going through const selects the other overload; a plain call would recurse into this one.
ISharedBitmap* CSharedBitmap::Share() { return static_cast<const CSharedBitmap*>(this)->Share(); }

int32_t CSharedBitmap::GetShareCount() const { return record.GetShareCount(); }

CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, uint32_t bits) : bitsPerPixel(bits) { Attach(CreateDIB(size, bits)); }

// An unchanged size keeps the bitmap and its old pixels, which is why Acquire in the text renderer
// clears a reused mask. A new size starts a new DIB without carrying pixels over.
void CDIBBitmap::SetSize(const Core::C2DSize& size)
{
    if (size == GetSize() && GetNativeHandle())
        return;
    if (size.width < 1 || size.height < 1) {
        Attach(nullptr);
        return;
    }
    Attach(CreateDIB(size, bitsPerPixel));
}

// The depth of the actual bitmap wins; the requested one answers while there is none, so it
// survives an empty size.
uint32_t CDIBBitmap::GetBitsPerPixel() const
{
    if (GetNativeHandle()) {
        const uint32_t actual = CBitmap::GetBitsPerPixel();
        if (actual)
            return actual;
    }
    return bitsPerPixel;
}

// Hands the handle to the caller, who must then delete it. Clearing it in the record leaves
// Release nothing to delete.
HBITMAP CBitmapAdapter::Detach()
{
    CSharedGDIObject* shared = record.Record();
    if (!shared)
        return nullptr;
    auto handle = static_cast<HBITMAP>(shared->handle);
    shared->handle = nullptr;
    return handle;
}

// ---- CImage, CSharedImage ----

CImage::CImage(HBITMAP handle) : record(static_cast<HGDIOBJ>(handle)) {}

CImage::CImage(CSharedGDIObject* shared) : record(shared) {}

CImage::~CImage() = default;

HBITMAP CImage::GetNativeHandle() const { return static_cast<HBITMAP>(record.Get()); }
HBITMAP CImage::GetNativeHandle() { return static_cast<HBITMAP>(record.Get()); }
Core::C2DSize CImage::GetSize() const { return GetBitmapSize(GetNativeHandle()); }
uint32_t CImage::GetBitsPerPixel() const { return GetBitmapBitsPerPixel(GetNativeHandle()); }

ISharedImage* CSharedImage::Share() const
{
    return record.Record() ? new CSharedImage(record.Record()) : new CSharedImage(static_cast<HBITMAP>(nullptr));
}

ISharedImage* CSharedImage::Share() { return static_cast<const CSharedImage*>(this)->Share(); }

int32_t CSharedImage::GetShareCount() const { return record.GetShareCount(); }

// ---- pixel access ----

CColor CPixelAccess::GetPixel(const Core::C2DPoint& p) const
{
    return CColor::FromColorRef(::GetPixel(deviceContext, p.x, p.y));
}

void CPixelAccess::SetPixel(const Core::C2DPoint& p, const CColor& color)
{
    ::SetPixel(deviceContext, p.x, p.y, color.ToColorRef());
}

} // namespace Pellit::Graphics

CSysBitmapPixelAccess::CSysBitmapPixelAccess(Pellit::Graphics::IBitmap& bitmap)
    : surface(bitmap.CreateDrawSurface(nullptr))
{
    // The context belongs to the surface, so it is valid only until the destructor deletes that
    // surface.
    deviceContext = surface ? surface->GetNativeHandle() : nullptr;
}

CSysBitmapPixelAccess::~CSysBitmapPixelAccess() { delete surface; }
