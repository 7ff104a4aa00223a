/*
 * Carries out a surface's drawing calls on one GDI device context, which the surface owns from
 * Attach or construction until it is replaced, detached or destroyed. Lines and points go through
 * a pen made on first use, fills through one kept brush, and bitmaps through a short-lived memory
 * context. Text splits by target: a 32-bit bitmap goes to CAlphaTextRenderer, the rest straight to
 * GDI, with rotation read from the font currently selected. The stroke cache at the end decides
 * whether an antialiased stroke is traced, recorded or replayed.
 */
#include "Common/Pellit/Graphics/DrawSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Pellit/Graphics/AlphaTextRenderer.h"
#include "Common/Pellit/Graphics/Pen.h"
#include "Common/Pellit/Graphics/WindowContext.h"
#include "Platform/COM/Com.h"
#include "Platform/GDI/Wic.h"

namespace Pellit::Graphics {

// Alignments other than 1 and 2 add no bit, which GDI takes as left and top. GDI honours the
// vertical flags only together with DT_SINGLELINE. A SingleLine format with both alignments 1
// gives DT_SINGLELINE, DT_CENTER and DT_VCENTER.
UINT CTextFormat::ToDrawTextFlags() const noexcept
{
    UINT result = 0;
    if (flags & SingleLine)
        result |= DT_SINGLELINE;
    if (flags & WordBreak)
        result |= DT_WORDBREAK;
    if (horizontalAlignment == 1)
        result |= DT_CENTER;
    else if (horizontalAlignment == 2)
        result |= DT_RIGHT;
    if (verticalAlignment == 1)
        result |= DT_VCENTER;
    else if (verticalAlignment == 2)
        result |= DT_BOTTOM;
    return result;
}

namespace {

RECT ToRect(const Core::C2DRectangle& r)
{
    return RECT{r.x, r.y, static_cast<LONG>(r.Right()), static_cast<LONG>(r.Bottom())};
}

// Counts bytes, as the ANSI text calls expect. The text must not be null, so callers test it
// first.
int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// Memory context with a bitmap selected for the length of one blit.
class CSourceContext
{
public:
    CSourceContext(HDC reference, HBITMAP bitmap)
        : context(CreateCompatibleDC(reference)),
          previous(SelectObject(context, bitmap))
    {}
    ~CSourceContext()
    {
        // The bitmap is selected out before the context goes, since GDI lets a bitmap be selected
        // into only one memory context at a time and the next blit may need it.
        SelectObject(context, previous);
        DeleteDC(context);
    }
    // A copy would delete the same context twice.
    CSourceContext(const CSourceContext&) = delete;
    CSourceContext& operator=(const CSourceContext&) = delete;
    operator HDC() const noexcept { return context; }

private:
    // Must stay declared before previous: members are initialised in this order, and previous is
    // obtained by selecting into context.
    HDC context;
    HGDIOBJ previous;
};

template <class T>
void ReleaseCom(T*& p)
{
    // Null is accepted because a chain that stopped early leaves its later pointers unset.
    if (p)
        p->Release();
    p = nullptr;
}

// Scales the source rectangle into the whole of a 32-bit target's memory; false when any step fails.
bool StretchWithImaging(HBITMAP source, const Core::C2DRectangle& from, const Core::C2DSize& size, void* bits)
{
    // A negative origin would turn into a huge unsigned coordinate in the casts below.
    if (!bits || from.x < 0 || from.y < 0)
        return false;
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* bitmap = nullptr;
    IWICBitmap* clipped = nullptr;
    IWICBitmapScaler* scaler = nullptr;
    IWICBitmapFlipRotator* flipper = nullptr;
    const UINT width = static_cast<UINT>(size.width), height = static_cast<UINT>(size.height);
    // Each step needs the one before, and && stops at the first failure. COM must be initialised
    // on this thread, otherwise the first step already fails and the caller falls back to GDI.
    const bool done =
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateBitmapFromHBITMAP(source, nullptr, WICBitmapUsePremultipliedAlpha, &bitmap)) &&
        SUCCEEDED(factory->CreateBitmapFromSourceRect(bitmap, static_cast<UINT>(from.x), static_cast<UINT>(from.y),
                                                      static_cast<UINT>(from.width), static_cast<UINT>(from.height),
                                                      &clipped)) &&
        SUCCEEDED(factory->CreateBitmapScaler(&scaler)) &&
        SUCCEEDED(scaler->Initialize(clipped, width, height, WICBitmapInterpolationModeFant)) &&
        SUCCEEDED(factory->CreateBitmapFlipRotator(&flipper)) &&
        SUCCEEDED(flipper->Initialize(scaler, WICBitmapTransformFlipVertical)) && [&] {
            const WICRect all{0, 0, size.width, size.height};
            // CopyPixels pulls the pixels through clip, scaler and flip straight into the target.
            // Rows of four-byte pixels need no padding: a 10 by 5 target has a stride of 40 and
            // takes 200 bytes. The flip puts the bottom row first, as a bottom-up DIB stores it.
            return SUCCEEDED(flipper->CopyPixels(&all, width * 4, width * height * 4, static_cast<BYTE*>(bits)));
        }();
    // Reached on success and failure alike; objects are released in the reverse order of their
    // creation.
    ReleaseCom(flipper);
    ReleaseCom(scaler);
    ReleaseCom(clipped);
    ReleaseCom(bitmap);
    ReleaseCom(factory);
    return done;
}

} // namespace

// A context without a window is taken for a memory context. Attach uses this distinction to choose
// how to give the context up.
CDrawSurface::CDrawSurface(HDC context) : deviceContext(context), window(context ? WindowFromDC(context) : nullptr) {}

CDrawSurface::~CDrawSurface() { Attach(nullptr); }

// Takes ownership of the new context after giving up the old one. Null leaves the surface without
// a context, which is how the destructor cleans up.
void CDrawSurface::Attach(HDC context)
{
    // Brush and pen go before the context: the pen was built on it, and the next context gets its
    // own on demand.
    DeleteGDIObject(fillBrush);
    fillBrush = nullptr;
    pen.reset();
    if (deviceContext) {
        if (window)
            ReleaseWindowContext(window, deviceContext);
        else
            DeleteDC(deviceContext);
    }
    deviceContext = context;
    window = context ? WindowFromDC(context) : nullptr;
}

HDC CDrawSurface::Detach()
{
    HDC context = deviceContext;
    // Cleared first, so that Attach drops the brush and pen but does not free the context now
    // passing to the caller.
    deviceContext = nullptr;
    Attach(nullptr);
    return context;
}

// Builds the pen on the context held at the first call; Attach resets it, so a pen never stays
// bound to an earlier context.
CPen& CDrawSurface::Pen()
{
    if (!pen)
        pen = std::make_unique<CPen>(deviceContext);
    return *pen;
}

void CDrawSurface::SetColor(const CColor& color)
{
    Pen().SetColor(color);
    // Text has no colour of its own on this surface: it follows the line colour.
    SetTextColor(deviceContext, color.ToColorRef());
}

void CDrawSurface::SetPenStyle(int32_t style) { Pen().SetStyle(style); }

void CDrawSurface::DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to)
{
    Pen().DrawLineAntialiased(from, to);
}

void CDrawSurface::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) { Pen().DrawLine(from, to); }

void CDrawSurface::DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count)
{
    Pen().DrawLinesAntialiased(points, count);
}

void CDrawSurface::DrawStrokeAntialiased(const Core::C2DFloatPoint* points, int32_t count, CAntialiasedStroke& stroke)
{
    // The stroke's cache is not consulted here; the points are drawn afresh on each call.
    static_cast<void>(stroke);
    DrawLinesAntialiased(points, count);
}

void CDrawSurface::DrawSegmentsAntialiased(const Core::C2DFloatPoint* ends, int32_t count)
{
    if (!ends)
        return;
    // Segments are separate pairs, not a chain: a count of 2 reads four points and draws 0 to 1
    // and 2 to 3.
    for (int32_t i = 0; i < count; ++i)
        DrawLineAntialiased(ends[2 * i], ends[2 * i + 1]);
}

void CDrawSurface::DrawPolyline(const Core::C2DPoint* points, int32_t count) { Pen().DrawPolyline(points, count); }

void CDrawSurface::DrawPointAntialiased(const Core::C2DFloatPoint& point) { Pen().DrawPointAntialiased(point); }

void CDrawSurface::DrawPoint(const Core::C2DPoint& point) { Pen().DrawPoint(point); }

void CDrawSurface::DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count)
{
    Pen().DrawPointsAntialiased(points, count);
}

void CDrawSurface::DrawPoints(const Core::C2DPoint* points, int32_t count) { Pen().DrawPoints(points, count); }

void CDrawSurface::DrawRectangle(const Core::C2DRectangle& rect) { Pen().DrawRectangle(rect); }

void CDrawSurface::SetFillColor(const CColor& color)
{
    DeleteGDIObject(fillBrush);
    const LOGBRUSH brush{BS_SOLID, color.ToColorRef(), 0};
    fillBrush = CreateBrushIndirect(&brush);
    // The fill colour also becomes the background that GDI paints behind text in opaque mode.
    SetBkColor(deviceContext, color.ToColorRef());
}

void CDrawSurface::FillRectangle(const Core::C2DRectangle& rect)
{
    // Until SetFillColor has made a brush, nothing is filled.
    if (!fillBrush)
        return;
    const RECT r = ToRect(rect);
    FillRect(deviceContext, &r, fillBrush);
}

void CDrawSurface::Blit(HBITMAP bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                        const Core::C2DSize& size)
{
    if (!deviceContext)
        return;
    CSourceContext memory(deviceContext, bitmap);
    BitBlt(deviceContext, destination.x, destination.y, size.width, size.height, memory, source.x, source.y, SRCCOPY);
}

void CDrawSurface::BlitAlpha(HBITMAP bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                             const Core::C2DSize& size, uint8_t alpha)
{
    if (!deviceContext)
        return;
    CSourceContext memory(deviceContext, bitmap);
    // For 32-bit bitmaps the constant alpha multiplies each pixel's own, and GDI expects colours
    // already premultiplied. Other depths use the constant alone: 128 mixes source and destination
    // about half and half.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha,
                              static_cast<BYTE>(GetBitmapBitsPerPixel(bitmap) == 32 ? AC_SRC_ALPHA : 0)};
    AlphaBlend(deviceContext, destination.x, destination.y, size.width, size.height, memory, source.x, source.y,
               size.width, size.height, blend);
}

// Tries the imaging scaler first for 32-bit targets of matching size, then a GDI clear and blend;
// other targets get a plain halftone stretch without alpha.
void CDrawSurface::DrawStretched(HBITMAP source, const Core::C2DRectangle& from, const Core::C2DRectangle& to)
{
    if (from.width == 0 || from.height == 0 || to.width == 0 || to.height == 0)
        return;
    IBitmap* target = GetBitmap();
    if (target && target->GetBitsPerPixel() == 32) {
        // The scaler overwrites the target's memory directly and fills all of it, so it is tried
        // only when the sizes agree. A failure falls through to GDI.
        if (to.GetSize() == target->GetSize() && StretchWithImaging(source, from, to.GetSize(), target->GetBits()))
            return;
        // Clear the destination to transparent black, then blend the premultiplied source over it.
        {
            CDIBBitmap black(Core::C2DSize(1, 1), 24);
            if (void* bits = black.GetBits())
                std::memset(bits, 0, 3);
            // Declared after black, so it is destroyed first and the bitmap is deselected before
            // it goes away.
            CSourceContext memory(deviceContext, black.GetNativeHandle());
            const int previous = SetStretchBltMode(deviceContext, COLORONCOLOR);
            StretchBlt(deviceContext, to.x, to.y, to.width, to.height, memory, 0, 0, 1, 1, SRCCOPY);
            SetStretchBltMode(deviceContext, previous);
        }
        CSourceContext memory(deviceContext, source);
        const int previous = SetStretchBltMode(deviceContext, HALFTONE);
        // Over a cleared destination, source plus destination times (1 - alpha) leaves just the
        // source, so colours and alpha arrive unchanged.
        AlphaBlend(deviceContext, to.x, to.y, to.width, to.height, memory, from.x, from.y, from.width, from.height,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
        SetStretchBltMode(deviceContext, previous);
        return;
    }
    if (!deviceContext)
        return;
    CSourceContext memory(deviceContext, source);
    const int previous = SetStretchBltMode(deviceContext, HALFTONE);
    StretchBlt(deviceContext, to.x, to.y, to.width, to.height, memory, from.x, from.y, from.width, from.height,
               SRCCOPY);
    // The context outlives this call, so its previous stretch mode is put back for later drawing.
    SetStretchBltMode(deviceContext, previous);
}

void CDrawSurface::DrawBitmap(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                              const Core::C2DSize& size)
{
    Blit(image.GetNativeHandle(), source, destination, size);
}

void CDrawSurface::DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                                   const Core::C2DSize& size, uint8_t alpha)
{
    BlitAlpha(image.GetNativeHandle(), source, destination, size, alpha);
}

void CDrawSurface::DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& source,
                                       const Core::C2DRectangle& destination)
{
    DrawStretched(image.GetNativeHandle(), source, destination);
}

void CDrawSurface::DrawBitmap(const IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                              const Core::C2DSize& size)
{
    Blit(bitmap.GetNativeHandle(), source, destination, size);
}

void CDrawSurface::DrawBitmapAlpha(const IBitmap& bitmap, const Core::C2DPoint& source,
                                   const Core::C2DPoint& destination, const Core::C2DSize& size, uint8_t alpha)
{
    BlitAlpha(bitmap.GetNativeHandle(), source, destination, size, alpha);
}

void CDrawSurface::DrawBitmapStretched(const IBitmap& bitmap, const Core::C2DRectangle& source,
                                       const Core::C2DRectangle& destination)
{
    DrawStretched(bitmap.GetNativeHandle(), source, destination);
}

void CDrawSurface::DrawBitmap(const IImage& image, const Core::C2DPoint& destination)
{
    Blit(image.GetNativeHandle(), Core::C2DPoint(), destination, image.GetSize());
}

void CDrawSurface::DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& destination, uint8_t alpha)
{
    BlitAlpha(image.GetNativeHandle(), Core::C2DPoint(), destination, image.GetSize(), alpha);
}

void CDrawSurface::DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& destination)
{
    DrawStretched(image.GetNativeHandle(), Core::C2DRectangle(Core::C2DPoint(), image.GetSize()), destination);
}

void CDrawSurface::CopySurface(const IDrawSurface& source, const Core::C2DPoint& sourcePoint,
                               const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    if (!deviceContext)
        return;
    // The source is already a context, so no memory context is needed. Both points are logical
    // coordinates, each shifted by its own context's origin.
    BitBlt(deviceContext, destination.x, destination.y, size.width, size.height, source.GetNativeHandle(),
           sourcePoint.x, sourcePoint.y, SRCCOPY);
}

namespace {
// Chooses the text path: plain GDI text output does not maintain the alpha channel of a 32-bit
// bitmap.
bool DrawsIntoAlphaBitmap(const IDrawSurface& surface)
{
    const IBitmap* bitmap = surface.GetBitmap();
    return bitmap && bitmap->GetBitsPerPixel() == 32;
}
} // namespace

void CDrawSurface::DrawText(const char* text, const Core::C2DPoint& point)
{
    // An empty text draws nothing, and the alpha path would copy its whole area twice for it.
    if (!text || !*text)
        return;
    if (DrawsIntoAlphaBitmap(*this)) {
        CAlphaTextRenderer::DrawText(*this, text, point);
        return;
    }
    TextOutA(deviceContext, point.x, point.y, text, Length(text));
}

void CDrawSurface::DrawTextInRect(const char* text, const Core::C2DRectangle& rect, const CTextFormat& format)
{
    if (!text || !*text)
        return;
    if (DrawsIntoAlphaBitmap(*this)) {
        CAlphaTextRenderer::DrawTextInRect(*this, text, rect, format);
        return;
    }
    DrawTextInRectOn(deviceContext, text, rect, format, GetCurrentEscapement());
}

// Reads the font back from the context each time, because SelectFont changes only the context and
// leaves the mirror stale.
void CDrawSurface::RefreshFontMirror()
{
    CFontDescription current;
    ReadFontDescription(static_cast<HFONT>(GetCurrentObject(deviceContext, OBJ_FONT)), current);
    fontMirror.Assign(current);
}

CAlphaTextScratch& CDrawSurface::AlphaTextScratch()
{
    // A lent scratch takes precedence; otherwise the surface creates its own once and keeps it for
    // later text.
    if (lentAlphaTextScratch)
        return *lentAlphaTextScratch;
    if (!alphaTextScratch)
        alphaTextScratch = std::make_unique<CAlphaTextScratch>();
    return *alphaTextScratch;
}

float CDrawSurface::GetCurrentEscapement()
{
    RefreshFontMirror();
    return fontMirror.GetEscapement();
}

void CDrawSurface::DrawTextInRectOn(HDC context, const char* text, const Core::C2DRectangle& rect,
                                    const CTextFormat& format, float escapement)
{
    if (!text)
        return;
    // Only exactly zero counts as upright. DrawTextA does the alignment and wrapping here.
    if (escapement == 0.0f) {
        RECT r = ToRect(rect);
        DrawTextA(context, text, Length(text), &r, format.ToDrawTextFlags());
        return;
    }
    // Rotated text ignores the format: its bounding box starts at the rectangle's top-left corner.
    SIZE extent{};
    GetTextExtentPoint32A(context, text, Length(text), &extent);
    const float w = static_cast<float>(extent.cx), h = static_cast<float>(extent.cy);
    const float a = escapement * 3.14159265f / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    // TextOutA places the unrotated top-left corner, while the caller's point is the top-left of
    // the rotated box. With y downwards, the text runs along (c, -s) and its height along (s, c);
    // each branch shifts the start by how far the corners reach left of and above it. At 90
    // degrees, a text 100 wide at (10, 10) starts at (10, 110) and runs upwards.
    int px = rect.x, py = rect.y;
    if (s > 0.0f) {
        py = rect.y + static_cast<int>(w * s + 0.5f);
        // Between 90 and 180 degrees the text also reaches left of the reference point.
        if (c < 0.0f)
            px = rect.x + static_cast<int>(-c * w + 0.5f), py = rect.y + static_cast<int>(w * s - h * c + 0.5f);
    } else if (s < 0.0f && c > 0.0f) {
        // The lower edge now reaches left by h times sine: at 315 degrees a height of 20 moves the
        // start right by 14.
        px = rect.x + static_cast<int>(-s * h + 0.5f);
    } else if (s < 0.0f && c < 0.0f) {
        // Upside down, both extents point left and up. The sums are negative, so subtracting 0.5
        // rounds them before truncation: at 180 degrees a 100 by 20 text at (10, 10) starts at
        // (110, 30).
        px = rect.x - static_cast<int>(w * c + h * s - 0.5f);
        py = rect.y - static_cast<int>(h * c - 0.5f);
    }
    TextOutA(context, px, py, text, Length(text));
}

Core::C2DSize CDrawSurface::MeasureText(HDC context, const char* text, float escapement)
{
    if (!text)
        return Core::C2DSize();
    SIZE extent{};
    GetTextExtentPoint32A(context, text, Length(text), &extent);
    if (escapement == 0.0f)
        return Core::C2DSize(extent.cx, extent.cy);
    const float a = escapement * 3.14159265f / 180.0f;
    // Magnitudes suffice, since the box has the same size in every quadrant. A 100 by 20 text at
    // 30 degrees measures 97 by 67.
    const float s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    const float w = static_cast<float>(extent.cx), h = static_cast<float>(extent.cy);
    return Core::C2DSize(static_cast<int32_t>(h * s + w * c + 0.5f), static_cast<int32_t>(h * c + w * s + 0.5f));
}

// GDI does not take over the font, so it must stay alive while it is selected.
void CDrawSurface::SelectFont(const IFont& font) { SelectObject(deviceContext, font.GetNativeFont()); }

void CDrawSurface::SetTextBackgroundMode(bool transparent)
{
    SetBkMode(deviceContext, transparent ? TRANSPARENT : OPAQUE);
}

Core::C2DSize CDrawSurface::GetTextSize(const char* text)
{
    return MeasureText(deviceContext, text, GetCurrentEscapement());
}

Core::C2DSize CDrawSurface::GetTextSizeInRect(const char* text, const CTextFormat& format, int32_t width)
{
    if (!text)
        return Core::C2DSize();
    const float escapement = GetCurrentEscapement();
    // Neither single-line nor rotated text wraps, so the width is ignored for them.
    if ((format.flags & CTextFormat::SingleLine) || escapement != 0.0f)
        return MeasureText(deviceContext, text, escapement);
    // DT_CALCRECT draws nothing: it extends the bottom to fit the wrapped lines and widens the
    // rectangle when a single word exceeds the given width.
    RECT r{0, 0, width, 0};
    DrawTextA(deviceContext, text, Length(text), &r, format.ToDrawTextFlags() | DT_CALCRECT);
    return Core::C2DSize(r.right, r.bottom);
}

void CDrawSurface::OffsetOrigin(const Core::C2DVector& offset)
{
    // Offsets accumulate, and RestoreState brings back the origin that was saved.
    OffsetViewportOrgEx(deviceContext, offset.x, offset.y, nullptr);
}

Core::C2DPoint CDrawSurface::GetOrigin() const
{
    POINT p{};
    GetViewportOrgEx(deviceContext, &p);
    return Core::C2DPoint(p.x, p.y);
}

Core::C2DRectangle CDrawSurface::GetClipRectangle() const
{
    RECT r{};
    GetClipBox(deviceContext, &r);
    // GDI reports edges in logical coordinates: left 10 and right 50 become x 10, width 40.
    return Core::C2DRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CDrawSurface::IntersectClipRectangle(const Core::C2DRectangle& rect)
{
    // This can only shrink the clip; RestoreState is the way back to a larger one.
    IntersectClipRect(deviceContext, rect.x, rect.y, static_cast<int>(rect.Right()), static_cast<int>(rect.Bottom()));
}

void CDrawSurface::SaveState()
{
    if (pen)
        pen->SaveState();
    // SaveDC answers the new depth, so nested saves on a fresh context give 1, then 2.
    savedLevel = SaveDC(deviceContext);
}

void CDrawSurface::RestoreState()
{
    RestoreDC(deviceContext, savedLevel);
    if (pen)
        pen->RestoreState();
    // RestoreDC has removed that level, so the next restore aims one lower: after 2 comes 1, then
    // 0, and never below.
    savedLevel = savedLevel - 1 < 1 ? 0 : savedLevel - 1;
}

const IBitmap* CDrawSurface::GetBitmap() const { return const_cast<CDrawSurface*>(this)->GetBitmap(); }

// ---- antialiased stroke ----

bool CAntialiasedStroke::Holds(const Core::C2DFloatPoint* given, int32_t count, const Core::C2DFloatPoint& at,
                               const CFloatBounds& clip, int32_t style) const
{
    // Exact comparisons: a tracing follows the bits of its floats.
    if (count < 0 || style != penStyle || static_cast<size_t>(count) != points.size() || !(at.x == origin.x) ||
        !(at.y == origin.y) || !(clip.xmin == bounds.xmin) || !(clip.xmax == bounds.xmax) ||
        !(clip.ymin == bounds.ymin) || !(clip.ymax == bounds.ymax))
        return false;
    // An empty stroke skips memcmp, as its pointers may be null. Bytes are compared, so 0 and -0
    // differ among the points, though not in the origin or bounds above.
    return count == 0 || std::memcmp(given, points.data(), points.size() * sizeof(Core::C2DFloatPoint)) == 0;
}

// The first sight of a stroke only stores its key and traces, so a stroke drawn once costs no
// recording. An identical second call records, and later ones replay once valid is set. Any change
// of points, origin, clip or style starts over.
CAntialiasedStroke::EUse CAntialiasedStroke::Prepare(const Core::C2DFloatPoint* given, int32_t count,
                                                     const Core::C2DFloatPoint& at, const CFloatBounds& clip,
                                                     int32_t style)
{
    // Reset before any return, so that only the Record answer leaves it on.
    recording = false;
    if (Holds(given, count, at, clip, style)) {
        if (valid)
            return EUse::Replay;
        // Plots that overflowed once would do so again for the same key, so recording is not
        // retried until the key changes.
        if (overflowed)
            return EUse::Trace;
        // Drops whatever an unfinished recording left, so plots are not doubled.
        plots.clear();
        recording = true;
        return EUse::Record;
    }
    // Copied because the caller may reuse its array. A negative count is stored as empty, and
    // Holds rejects it each time, so it always traces.
    points.assign(given, given + std::max(count, 0));
    origin = at;
    penStyle = style;
    bounds = clip;
    plots.clear();
    valid = false;
    overflowed = false;
    return EUse::Trace;
}

} // namespace Pellit::Graphics
