#pragma once

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::Graphics {

// A bitmap that widgets paint into before copying the result to the screen. GUI thread only.
class IOffscreen
{
public:
    virtual HBITMAP GetNativeHandle() const = 0;
    virtual HBITMAP GetNativeHandle() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    // A new surface drawing into the bitmap (the caller deletes it; the offscreen must outlive it),
    // or null without a bitmap.
    virtual IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) const = 0;
    virtual IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) = 0;
    virtual ~IOffscreen() = default;
};

class COffscreen : public virtual IOffscreen
{
public:
    explicit COffscreen(HBITMAP bitmap = nullptr);
    explicit COffscreen(CSharedGDIObject* shared);
    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;
    ~COffscreen() override;

    void SetBitmap(HBITMAP bitmap);

    HBITMAP GetNativeHandle() const override;
    HBITMAP GetNativeHandle() override;
    Core::C2DSize GetSize() const override;
    IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) const override;
    IDrawSurface* CreateDrawSurface(const IDrawSurface* compatible) override;

private:
    CSharedGDIHandle record;
};

// A device-dependent bitmap compatible with a surface (or the screen): GDI paths only.
class CDDBOffscreen : public COffscreen
{
public:
    CDDBOffscreen(const Core::C2DSize& size, const IDrawSurface* compatible);
};

} // namespace Pellit::Graphics

// Draws into an offscreen's bitmap through its own memory context; the bitmap stays the offscreen's.
class COffscreenSurface : public Pellit::Graphics::CDrawSurface
{
public:
    COffscreenSurface(HBITMAP bitmap, HDC reference);
    ~COffscreenSurface() override;

private:
    HGDIOBJ previousBitmap = nullptr;
};
