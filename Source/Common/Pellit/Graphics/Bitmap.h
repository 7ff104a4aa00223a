#pragma once

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

class IDrawSurface;
class ISharedImage;
class IRGBPixelAccess;

// One GDI handle shared by several wrapper objects; the last release deletes it when owned.
struct CSharedGDIObject
{
    bool owned = true;
    Core::CEventProvider events;
    HGDIOBJ handle = nullptr;
    int32_t shareCount = 1;

    // A new owned record with share count 1; null when no memory is left.
    static CSharedGDIObject* Create(HGDIOBJ handle) noexcept;
    void Share();
    // Drops one share; the record frees itself (and its handle when owned) at 0.
    void Release();
};

// One holder's share of a record: a new record for a handle, or a further share of an existing one.
class CSharedGDIHandle
{
public:
    explicit CSharedGDIHandle(HGDIOBJ handle) noexcept : record(CSharedGDIObject::Create(handle)) {}
    explicit CSharedGDIHandle(CSharedGDIObject* shared) : record(shared)
    {
        if (record)
            record->Share();
    }
    CSharedGDIHandle(const CSharedGDIHandle&) = delete;
    CSharedGDIHandle& operator=(const CSharedGDIHandle&) = delete;
    ~CSharedGDIHandle()
    {
        if (record)
            record->Release();
    }

    // Leaves the current record and holds a new one for the handle.
    void Reset(HGDIOBJ handle)
    {
        if (record)
            record->Release();
        record = CSharedGDIObject::Create(handle);
    }
    HGDIOBJ Get() const noexcept { return record ? record->handle : nullptr; }
    CSharedGDIObject* Record() const noexcept { return record; }
    int32_t GetShareCount() const noexcept { return record ? record->shareCount : 0; }

private:
    CSharedGDIObject* record;
};

// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class IBitmap
{
public:
    virtual HBITMAP GetNativeHandle() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual uint32_t GetBitsPerPixel() const = 0;
    virtual const void* GetBits() const = 0;
    virtual void* GetBits() = 0;
    virtual IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) const = 0;
    virtual IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) = 0;
    virtual void Clear() = 0;
    virtual ISharedImage* CreateSharedImage() const = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual ~IBitmap() = default;
};

// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class ISharedBitmap : public virtual IBitmap
{
public:
    virtual ISharedBitmap* Share() const = 0;
    virtual ISharedBitmap* Share() = 0;
    virtual int32_t GetShareCount() const = 0;
};

// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class IImage
{
public:
    virtual HBITMAP GetNativeHandle() const = 0;
    virtual HBITMAP GetNativeHandle() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual uint32_t GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};

// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class ISharedImage : public virtual IImage
{
public:
    virtual ISharedImage* Share() const = 0;
    virtual ISharedImage* Share() = 0;
    virtual int32_t GetShareCount() const = 0;
};

// Not synchronised: the thread that owns the pixels.
class IRGBPixelAccess
{
public:
    virtual CColor GetPixel(const Core::C2DPoint& point) const = 0;
    virtual void SetPixel(const Core::C2DPoint& point, const CColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};

// ---- utility functions on bare handles ----
Core::C2DSize GetBitmapSize(HBITMAP bitmap);
uint32_t GetBitmapBitsPerPixel(HBITMAP bitmap);
void* GetBitmapBits(HBITMAP bitmap);
HBITMAP CreateDIB(const Core::C2DSize& size, uint32_t bitsPerPixel);
HBITMAP ConvertBitmapTo32Bits(HBITMAP bitmap);
HBITMAP GetSelectedDIB(HDC context);
bool IsRegionEmpty(HRGN region);
void DeleteGDIObject(HGDIOBJ object);

// Row strides of the DIB depths, in the element unit of each depth.
inline int32_t DIBRowStride8(int32_t width) noexcept { return ((width * 8 + 31) >> 3) & ~3; }
inline int32_t DIBRowStride16(int32_t width) noexcept { return width + (width & 1); }
inline int32_t DIBRowStride24(int32_t width) noexcept { return ((width * 24 + 31) >> 3) & ~3; }

// ---- DIB pixel iterators: addressing, packing and blending per depth (rows bottom-up) ----
struct CDIB8MonoIterator
{
    using Element = uint8_t;
    static constexpr uint32_t BitsPerPixel = 8;
    static int32_t RowStride(int32_t width) noexcept { return DIBRowStride8(width); }
    static uint32_t Pack(const CColor& c) noexcept { return (uint32_t{c.red} + 2u * c.green + c.blue) >> 2; }
    static CColor Unpack(const uint8_t* p) noexcept { return CColor(*p, *p, *p); }
    static uint8_t* Address(void* bits, int32_t stride, int32_t height, int32_t x, int32_t y) noexcept
    {
        return static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(height - 1 - y) * stride + x;
    }
    static void Write(uint8_t* p, uint32_t packed) noexcept { *p = static_cast<uint8_t>(packed); }
    static void Blend(uint8_t* p, uint32_t packed, int32_t w) noexcept
    {
        const int32_t v = *p;
        *p = static_cast<uint8_t>(v + (((static_cast<int32_t>(packed) - v) * w) >> 8));
    }
};

struct CDIB16BGRIterator
{
    using Element = uint16_t;
    static constexpr uint32_t BitsPerPixel = 16;
    static int32_t RowStride(int32_t width) noexcept { return DIBRowStride16(width); }
    static uint32_t Pack(const CColor& c) noexcept
    {
        return (uint32_t{c.red} >> 3) << 10 | (uint32_t{c.green} >> 3) << 5 | (uint32_t{c.blue} >> 3);
    }
    // The fields come back unscaled (0..31), as the pixel readers always did.
    static CColor Unpack(const uint16_t* p) noexcept
    {
        return CColor(static_cast<uint8_t>((*p >> 10) & 31), static_cast<uint8_t>((*p >> 5) & 31),
                      static_cast<uint8_t>(*p & 31));
    }
    static uint16_t* Address(void* bits, int32_t stride, int32_t height, int32_t x, int32_t y) noexcept
    {
        return static_cast<uint16_t*>(bits) + static_cast<ptrdiff_t>(height - 1 - y) * stride + x;
    }
    static void Write(uint16_t* p, uint32_t packed) noexcept { *p = static_cast<uint16_t>(packed); }
    static void Blend(uint16_t* p, uint32_t packed, int32_t w) noexcept
    {
        uint32_t out = 0;
        for (int shift = 0; shift <= 10; shift += 5) {
            const int32_t f = (*p >> shift) & 31;
            const int32_t F = (packed >> shift) & 31;
            out |= static_cast<uint32_t>((f + (((F - f) * w) >> 8)) & 31) << shift;
        }
        *p = static_cast<uint16_t>(out);
    }
};

struct CDIB24BGRIterator
{
    using Element = uint8_t;
    static constexpr uint32_t BitsPerPixel = 24;
    static int32_t RowStride(int32_t width) noexcept { return DIBRowStride24(width); }
    static uint32_t Pack(const CColor& c) noexcept { return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }
    static CColor Unpack(const uint8_t* p) noexcept { return CColor(p[2], p[1], p[0]); }
    static uint8_t* Address(void* bits, int32_t stride, int32_t height, int32_t x, int32_t y) noexcept
    {
        return static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(height - 1 - y) * stride + 3 * x;
    }
    static void Write(uint8_t* p, uint32_t packed) noexcept
    {
        p[0] = static_cast<uint8_t>(packed);
        p[1] = static_cast<uint8_t>(packed >> 8);
        p[2] = static_cast<uint8_t>(packed >> 16);
    }
    static void Blend(uint8_t* p, uint32_t packed, int32_t w) noexcept
    {
        for (int i = 0; i < 3; ++i) {
            const int32_t b = p[i];
            const int32_t C = (packed >> (8 * i)) & 0xFF;
            p[i] = static_cast<uint8_t>(b + (((C - b) * w) >> 8));
        }
    }
};

struct CDIB32BGRIterator
{
    using Element = uint32_t;
    static constexpr uint32_t BitsPerPixel = 32;
    static int32_t RowStride(int32_t width) noexcept { return width; }
    static uint32_t Pack(const CColor& c) noexcept
    {
        return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
    }
    static CColor Unpack(const uint32_t* p) noexcept
    {
        return CColor(static_cast<uint8_t>(*p >> 16), static_cast<uint8_t>(*p >> 8), static_cast<uint8_t>(*p));
    }
    static uint32_t* Address(void* bits, int32_t stride, int32_t height, int32_t x, int32_t y) noexcept
    {
        return static_cast<uint32_t*>(bits) + static_cast<ptrdiff_t>(height - 1 - y) * stride + x;
    }
    static void Write(uint32_t* p, uint32_t packed) noexcept { *p = packed; }
    // Colour towards the packed value; alpha' = floor(A (255 - w) / 256) + w. Each channel is
    // b + floor((C - b) w / 256) = floor((b (256 - w) + C w) / 256), at most 255 * 256: red and blue share
    // one multiply, their lanes 16 bits apart never carry into each other.
    static void Blend(uint32_t* p, uint32_t packed, int32_t w) noexcept
    {
        const uint32_t old = *p;
        const auto weight = static_cast<uint32_t>(w), rest = 256u - weight;
        const uint32_t redBlue = (((old & 0xFF00FFu) * rest + (packed & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
        const uint32_t green = (((old & 0xFF00u) * rest + (packed & 0xFF00u) * weight) >> 8) & 0xFF00u;
        const int32_t a = static_cast<int32_t>(old >> 24);
        *p = redBlue | green | static_cast<uint32_t>(((a * (255 - w)) >> 8) + w) << 24;
    }
};

// ---- bitmap classes ----
class CBitmap : public virtual IBitmap
{
public:
    explicit CBitmap(HBITMAP handle = nullptr);
    explicit CBitmap(CSharedGDIObject* shared);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap() override;

    virtual void Attach(HBITMAP handle);

    HBITMAP GetNativeHandle() const override;
    Core::C2DSize GetSize() const override;
    uint32_t GetBitsPerPixel() const override;
    const void* GetBits() const override;
    void* GetBits() override;
    IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) const override;
    IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) override;
    void Clear() override;
    ISharedImage* CreateSharedImage() const override;
    IRGBPixelAccess* CreatePixelAccess() const override;
    IRGBPixelAccess* CreatePixelAccess() override;

protected:
    CSharedGDIHandle record;
};

class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
{
public:
    explicit CSharedBitmap(HBITMAP handle = nullptr) : CBitmap(handle) {}
    explicit CSharedBitmap(CSharedGDIObject* shared) : CBitmap(shared) {}

    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    int32_t GetShareCount() const override;
};

class CDIBBitmap : public CSharedBitmap
{
public:
    CDIBBitmap(const Core::C2DSize& size, uint32_t bitsPerPixel);

    void SetSize(const Core::C2DSize& size);
    uint32_t GetBitsPerPixel() const override;

private:
    uint32_t bitsPerPixel;
};

class CBitmapAdapter : public CBitmap
{
public:
    explicit CBitmapAdapter(HBITMAP handle) : CBitmap(handle) {}
    virtual HBITMAP Detach();
};

class CImage : public virtual IImage
{
public:
    explicit CImage(HBITMAP handle = nullptr);
    explicit CImage(CSharedGDIObject* shared);
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    ~CImage() override;

    HBITMAP GetNativeHandle() const override;
    HBITMAP GetNativeHandle() override;
    Core::C2DSize GetSize() const override;
    uint32_t GetBitsPerPixel() const override;

protected:
    CSharedGDIHandle record;
};

class CSharedImage : public CImage, public virtual ISharedImage
{
public:
    explicit CSharedImage(HBITMAP handle = nullptr) : CImage(handle) {}
    explicit CSharedImage(CSharedGDIObject* shared) : CImage(shared) {}

    ISharedImage* Share() const override;
    ISharedImage* Share() override;
    int32_t GetShareCount() const override;
};

// GDI GetPixel/SetPixel on a device context.
class CPixelAccess : public virtual IRGBPixelAccess
{
public:
    explicit CPixelAccess(HDC context = nullptr) : deviceContext(context) {}
    CColor GetPixel(const Core::C2DPoint& point) const override;
    void SetPixel(const Core::C2DPoint& point, const CColor& color) override;

protected:
    HDC deviceContext;
};

// Direct access to DIB memory; the bitmap must outlive it and points must lie inside it.
template <class Iterator>
class TDIBPixelAccess : public virtual IRGBPixelAccess
{
public:
    TDIBPixelAccess(void* bits_, const Core::C2DSize& size)
        : bits(bits_),
          width(size.width),
          height(size.height),
          rowStride(Iterator::RowStride(size.width))
    {}
    CColor GetPixel(const Core::C2DPoint& p) const override
    {
        return Iterator::Unpack(Iterator::Address(bits, rowStride, height, p.x, p.y));
    }
    void SetPixel(const Core::C2DPoint& p, const CColor& color) override
    {
        Iterator::Write(Iterator::Address(bits, rowStride, height, p.x, p.y), Iterator::Pack(color));
    }

private:
    void* bits;
    int32_t width;
    int32_t height;
    int32_t rowStride;
};

} // namespace Pellit::Graphics

// GDI pixel access through a surface made on the bitmap (bitmaps of unusual depths).
class CSysBitmapPixelAccess : public Pellit::Graphics::CPixelAccess
{
public:
    explicit CSysBitmapPixelAccess(Pellit::Graphics::IBitmap& bitmap);
    CSysBitmapPixelAccess(const CSysBitmapPixelAccess&) = delete;
    CSysBitmapPixelAccess& operator=(const CSysBitmapPixelAccess&) = delete;
    ~CSysBitmapPixelAccess() override;

private:
    Pellit::Graphics::IDrawSurface* surface = nullptr;
};
