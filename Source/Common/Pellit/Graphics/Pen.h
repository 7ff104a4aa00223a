#pragma once

#include <cstdint>
#include <deque>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Antialiasing.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

// The line engine of a device-context surface: owns the GDI pens it makes, mirrors SaveDC/RestoreDC
// for them, and draws antialiased primitives pixel by pixel through GetPixel/SetPixel.
class CPen
{
public:
    explicit CPen(HDC context);
    CPen(const CPen&) = delete;
    CPen& operator=(const CPen&) = delete;
    virtual ~CPen();

    virtual void DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to);
    virtual void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to);
    virtual void DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count);
    virtual void DrawPolyline(const Core::C2DPoint* points, int32_t count);
    virtual void DrawPointAntialiased(const Core::C2DFloatPoint& point);
    virtual void DrawPoint(const Core::C2DPoint& point);
    virtual void DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count);
    virtual void DrawPoints(const Core::C2DPoint* points, int32_t count);
    virtual void DrawRectangle(const Core::C2DRectangle& rect);

    void SetColor(const CColor& color);
    void SetStyle(int32_t style);
    // What the context's selected pen has (not the stored fields).
    CColor GetColor() const;
    int32_t GetStyle() const;
    void SaveState();
    void RestoreState();

private:
    void ApplyPen();
    CFloatBounds GetClipBounds() const;

    HPEN currentPen = nullptr;
    HDC deviceContext;
    CColor colour;
    int32_t style = 0;
    std::deque<HPEN> savedPens;
};

} // namespace Pellit::Graphics
