/*
 * Draws lines, points and outlines on a device context and manages the pens this takes. Plain
 * primitives go to GDI and use the pen selected in the context, while antialiased ones blend pixel
 * by pixel in the stored colour. A change of colour or style builds a new pen from both values.
 * Saved pens form a stack that has to move in step with the context's own SaveDC and RestoreDC.
 */
#include "Common/Pellit/Graphics/Pen.h"

#include <algorithm>

namespace Pellit::Graphics {

namespace {

// Blends single pixels of a device context through GetPixel/SetPixel.
struct CGdiPixelTarget
{
    HDC context;
    COLORREF colour;

    // Moves each 8-bit channel towards the pen colour by w/256. A channel of 100 with a pen value
    // of 200 and w 128 becomes 100 + ((100 * 128) >> 8) = 150. GetPixel yields CLR_INVALID for a
    // pixel outside the clip, and that pixel is skipped.
    void Blend(int32_t c, int32_t r, int32_t w) const
    {
        const COLORREF p = GetPixel(context, c, r);
        if (p == CLR_INVALID)
            return;
        COLORREF out = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t k = (p >> (8 * i)) & 0xFF;
            const int32_t C = (colour >> (8 * i)) & 0xFF;
            out |= static_cast<COLORREF>((k + (((C - k) * w) >> 8)) & 0xFF) << (8 * i);
        }
        SetPixel(context, c, r, out);
    }
    void Put(int32_t c, int32_t r) const { SetPixel(context, c, r, colour); }
};

// The inverse of GdiFromStyle for 0 to 4. GDI styles without a number here, such as PS_NULL, read
// as 0, the solid style.
int32_t StyleFromGdi(UINT gdiStyle)
{
    switch (gdiStyle) {
    case PS_DASH:
        return 1;
    case PS_DOT:
        return 2;
    case PS_DASHDOT:
        return 3;
    case PS_DASHDOTDOT:
        return 4;
    default:
        return 0;
    }
}

UINT GdiFromStyle(int32_t style)
{
    switch (style) {
    case 1:
        return PS_DASH;
    case 2:
        return PS_DOT;
    case 3:
        return PS_DASHDOT;
    case 4:
        return PS_DASHDOTDOT;
    default:
        return PS_SOLID;
    }
}

bool ReadSelectedPen(HDC context, LOGPEN& pen)
{
    HGDIOBJ selected = GetCurrentObject(context, OBJ_PEN);
    return selected && GetObjectA(selected, sizeof(LOGPEN), &pen) == sizeof(LOGPEN);
}

} // namespace

// Takes over the look of the pen already selected but makes none: currentPen stays null until the
// first real change, so a foreign pen is not deleted here.
CPen::CPen(HDC context) : deviceContext(context)
{
    colour = GetColor();
    style = GetStyle();
}

CPen::~CPen()
{
    // Saves without a change between them hold the same handle, so a pen is deleted only where it
    // differs from the entry below. With A, A saved and B current, B goes first and A once, after
    // the loop.
    while (!savedPens.empty()) {
        HPEN entry = savedPens.back();
        savedPens.pop_back();
        if (currentPen != entry && currentPen)
            DeleteObject(currentPen);
        currentPen = entry;
    }
    if (currentPen)
        DeleteObject(currentPen);
}

CColor CPen::GetColor() const
{
    LOGPEN pen{};
    return ReadSelectedPen(deviceContext, pen) ? CColor::FromColorRef(pen.lopnColor) : CColor();
}

int32_t CPen::GetStyle() const
{
    LOGPEN pen{};
    return ReadSelectedPen(deviceContext, pen) ? StyleFromGdi(pen.lopnStyle) : 0;
}

void CPen::SetColor(const CColor& color)
{
    if (color == GetColor())
        return;
    colour = color;
    ApplyPen();
}

void CPen::SetStyle(int32_t value)
{
    if (value == GetStyle())
        return;
    style = value;
    ApplyPen();
}

// The new pen is selected before the old one is deleted, because GDI does not delete a pen that is
// still selected. Looking at the top of the stack is enough: a new handle enters the stack only
// from currentPen, so a saved copy of the current pen sits on top.
void CPen::ApplyPen()
{
    HPEN toDelete = currentPen;
    if (!savedPens.empty() && savedPens.back() == currentPen)
        toDelete = nullptr; // a pending restore still needs it
    LOGPEN lp{};
    lp.lopnStyle = GdiFromStyle(style);
    // Width 1 matters for the styles: GDI draws wider pens of this kind solid.
    lp.lopnWidth = POINT{1, 1};
    lp.lopnColor = colour.ToColorRef();
    currentPen = CreatePenIndirect(&lp);
    SelectObject(deviceContext, currentPen);
    if (toDelete)
        DeleteObject(toDelete);
}

void CPen::SaveState() { savedPens.push_back(currentPen); }

// Selects nothing itself. The context must already have its earlier pen back, or deleting the
// newer one fails. Without a matching save the current pen is dropped.
void CPen::RestoreState()
{
    if (savedPens.empty()) {
        if (currentPen)
            DeleteObject(currentPen);
        currentPen = nullptr;
        return;
    }
    HPEN entry = savedPens.back();
    savedPens.pop_back();
    if (entry != currentPen && currentPen)
        DeleteObject(currentPen);
    currentPen = entry;
}

// The clip box excludes its right and bottom edges, the result includes them: a box from 0 to 100
// gives 0 to 99. An empty box at 0 gives 0 to 0, not a reversed range.
CFloatBounds CPen::GetClipBounds() const
{
    RECT r{};
    GetClipBox(deviceContext, &r);
    CFloatBounds b;
    b.xmin = static_cast<float>(r.left);
    b.xmax = static_cast<float>(std::max<LONG>(r.right - 1, 0));
    b.ymin = static_cast<float>(r.top);
    b.ymax = static_cast<float>(std::max<LONG>(r.bottom - 1, 0));
    return b;
}

void CPen::DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to)
{
    CGdiPixelTarget target{deviceContext, colour.ToColorRef()};
    const CFloatBounds bounds = GetClipBounds();
    // Cut well beyond the clip, as the memory surfaces cut at their bitmap: the pixels inside the clip
    // weigh as those of the whole line.
    const CFloatBounds reach{bounds.xmin - 4096.0f, bounds.xmax + 4096.0f, bounds.ymin - 4096.0f,
                             bounds.ymax + 4096.0f};
    DrawAntialiasedLine(target, from.x, from.y, to.x, to.y, bounds, 255, &reach);
}

void CPen::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    // LineTo leaves out the end pixel: from x 0 to x 5 on one row, pixels 0 to 4 are drawn.
    MoveToEx(deviceContext, from.x, from.y, nullptr);
    LineTo(deviceContext, to.x, to.y);
}

void CPen::DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count)
{
    if (!points || count < 2)
        return;
    for (int32_t i = 1; i < count; ++i)
        DrawLineAntialiased(points[i - 1], points[i]);
}

void CPen::DrawPolyline(const Core::C2DPoint* points, int32_t count)
{
    if (!points || count <= 0)
        return;
    static_assert(sizeof(Core::C2DPoint) == sizeof(POINT));
    Polyline(deviceContext, reinterpret_cast<const POINT*>(points), count);
}

void CPen::DrawPointAntialiased(const Core::C2DFloatPoint& point)
{
    CGdiPixelTarget target{deviceContext, colour.ToColorRef()};
    DrawAntialiasedPoint(target, point.x, point.y, GetClipBounds(), 255);
}

void CPen::DrawPoint(const Core::C2DPoint& point)
{
    // A line to the next row paints just this pixel, as its end is left out. A line of no length
    // would paint nothing.
    MoveToEx(deviceContext, point.x, point.y, nullptr);
    LineTo(deviceContext, point.x, point.y + 1);
}

void CPen::DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count)
{
    if (!points)
        return;
    for (int32_t i = 0; i < count; ++i)
        DrawPointAntialiased(points[i]);
}

void CPen::DrawPoints(const Core::C2DPoint* points, int32_t count)
{
    if (!points)
        return;
    for (int32_t i = 0; i < count; ++i)
        DrawPoint(points[i]);
}

void CPen::DrawRectangle(const Core::C2DRectangle& rect)
{
    // The null brush keeps the interior as it is. Rectangle excludes the right and bottom edges,
    // so x 10 with width 5 has its outline in columns 10 to 14.
    HGDIOBJ previous = SelectObject(deviceContext, GetStockObject(NULL_BRUSH));
    Rectangle(deviceContext, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    SelectObject(deviceContext, previous);
}

} // namespace Pellit::Graphics
