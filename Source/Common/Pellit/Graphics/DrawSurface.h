#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Antialiasing.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

class CAlphaTextScratch;
class CPen;
class IFont;

// Text layout shared by the surfaces and the text drawer.
struct CTextFormat
{
    enum : int32_t
    {
        SingleLine = 1,
        WordBreak = 2
    };
    int32_t flags = SingleLine;
    // 0 top, 1 centre, 2 bottom.
    int32_t verticalAlignment = 1;
    // 0 left, 1 centre, 2 right.
    int32_t horizontalAlignment = 1;

    bool operator==(const CTextFormat& o) const noexcept
    {
        return flags == o.flags && verticalAlignment == o.verticalAlignment &&
               horizontalAlignment == o.horizontalAlignment;
    }
    UINT ToDrawTextFlags() const noexcept;
};

// The blends and writes that an antialiased polyline gave on a surface with pixel memory, kept by the
// drawer that draws it: drawn again with the same points, origin and clip box, the polyline repeats them
// in their order instead of being traced anew, which gives the pixels that tracing gives over any
// background and in any colour. Pixels are kept from the second draw of the same polyline on, so one
// that changes at every draw (a spectrum) costs no recording; a polyline of more than MaxPlots pixels is
// traced every time. GUI thread only.
class CAntialiasedStroke
{
public:
    static constexpr size_t MaxPlots = size_t{1} << 18;

    // One pixel: a blend of weight 1..255, or with weight 0 a write of the plain colour.
    struct CPlot
    {
        int32_t column;
        int32_t row;
        int32_t weight;
    };
    enum class EUse
    {
        Trace,
        Record,
        Replay
    };

    // What the surface does with this draw; a Record ends with Finish. The pen style is part of what is
    // compared: a dashed tracing is kept as a solid one is.
    EUse Prepare(const Core::C2DFloatPoint* points, int32_t count, const Core::C2DFloatPoint& origin,
                 const CFloatBounds& bounds, int32_t style = 0);
    void Add(int32_t column, int32_t row, int32_t weight)
    {
        if (!recording)
            return;
        if (plots.size() >= MaxPlots) {
            recording = false;
            overflowed = true;
            plots = std::vector<CPlot>();
            return;
        }
        plots.push_back(CPlot{column, row, weight});
    }
    void Finish() noexcept
    {
        valid = recording;
        recording = false;
    }
    const std::vector<CPlot>& Plots() const noexcept { return plots; }

private:
    bool Holds(const Core::C2DFloatPoint* points, int32_t count, const Core::C2DFloatPoint& origin,
               const CFloatBounds& bounds, int32_t style) const;

    std::vector<Core::C2DFloatPoint> points;
    Core::C2DFloatPoint origin;
    int32_t penStyle = 0;
    CFloatBounds bounds;
    std::vector<CPlot> plots;
    bool valid = false;
    bool recording = false;
    bool overflowed = false;
};

// Called on the thread that paints (the GUI thread for a window); one thread at a time.
class IDrawSurface
{
public:
    virtual HDC GetNativeHandle() const = 0;
    virtual void SetColor(const CColor& color) = 0;
    virtual void SetPenStyle(int32_t style) = 0;
    virtual void DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) = 0;
    virtual void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) = 0;
    virtual void DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count) = 0;
    // Separate lines, ends[2i] to ends[2i + 1], each as DrawLineAntialiased draws it, in order.
    virtual void DrawSegmentsAntialiased(const Core::C2DFloatPoint* ends, int32_t count) = 0;
    // DrawLinesAntialiased, replaying the stroke when it holds these points at this origin and clip.
    virtual void DrawStrokeAntialiased(const Core::C2DFloatPoint* points, int32_t count,
                                       CAntialiasedStroke& stroke) = 0;
    virtual void DrawPolyline(const Core::C2DPoint* points, int32_t count) = 0;
    virtual void DrawPointAntialiased(const Core::C2DFloatPoint& point) = 0;
    virtual void DrawPoint(const Core::C2DPoint& point) = 0;
    virtual void DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count) = 0;
    virtual void DrawPoints(const Core::C2DPoint* points, int32_t count) = 0;
    virtual void DrawRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void SetFillColor(const CColor& color) = 0;
    virtual void FillRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void DrawBitmap(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                            const Core::C2DSize& size) = 0;
    virtual void DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                                 const Core::C2DSize& size, uint8_t alpha) = 0;
    virtual void DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& source,
                                     const Core::C2DRectangle& destination) = 0;
    virtual void DrawBitmap(const IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                            const Core::C2DSize& size) = 0;
    virtual void DrawBitmapAlpha(const IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                                 const Core::C2DSize& size, uint8_t alpha) = 0;
    virtual void DrawBitmapStretched(const IBitmap& bitmap, const Core::C2DRectangle& source,
                                     const Core::C2DRectangle& destination) = 0;
    virtual void DrawBitmap(const IImage& image, const Core::C2DPoint& destination) = 0;
    virtual void DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& destination, uint8_t alpha) = 0;
    virtual void DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& destination) = 0;
    virtual void CopySurface(const IDrawSurface& source, const Core::C2DPoint& sourcePoint,
                             const Core::C2DPoint& destination, const Core::C2DSize& size) = 0;
    virtual void DrawText(const char* text, const Core::C2DPoint& point) = 0;
    virtual void DrawTextInRect(const char* text, const Core::C2DRectangle& rect, const CTextFormat& format) = 0;
    virtual void SelectFont(const IFont& font) = 0;
    virtual void SetTextBackgroundMode(bool transparent) = 0;
    virtual Core::C2DSize GetTextSize(const char* text) = 0;
    virtual Core::C2DSize GetTextSizeInRect(const char* text, const CTextFormat& format, int32_t width) = 0;
    virtual void OffsetOrigin(const Core::C2DVector& offset) = 0;
    virtual Core::C2DPoint GetOrigin() const = 0;
    virtual Core::C2DRectangle GetClipRectangle() const = 0;
    virtual void IntersectClipRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual const IBitmap* GetBitmap() const = 0;
    virtual IBitmap* GetBitmap() = 0;
    virtual ~IDrawSurface() = default;
};

// Called on the thread that paints, as every surface.
class IAdaptedDrawSurface : public virtual IDrawSurface
{
public:
    // Hands the context back; the surface keeps none.
    virtual HDC Detach() = 0;
};

// A surface over a device context, which it owns: memory contexts are deleted with it; window
// contexts stay with the window system.
class CDrawSurface : public virtual IAdaptedDrawSurface
{
public:
    explicit CDrawSurface(HDC context = nullptr);
    CDrawSurface(const CDrawSurface&) = delete;
    CDrawSurface& operator=(const CDrawSurface&) = delete;
    ~CDrawSurface() override;

    void Attach(HDC context);
    HDC Detach() override;

    HDC GetNativeHandle() const override { return deviceContext; }
    void SetColor(const CColor& color) override;
    void SetPenStyle(int32_t style) override;
    void DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) override;
    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
    void DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count) override;
    void DrawSegmentsAntialiased(const Core::C2DFloatPoint* ends, int32_t count) override;
    // Without pixel memory of its own the surface traces every time and leaves the stroke as it is.
    void DrawStrokeAntialiased(const Core::C2DFloatPoint* points, int32_t count, CAntialiasedStroke& stroke) override;
    void DrawPolyline(const Core::C2DPoint* points, int32_t count) override;
    void DrawPointAntialiased(const Core::C2DFloatPoint& point) override;
    void DrawPoint(const Core::C2DPoint& point) override;
    void DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count) override;
    void DrawPoints(const Core::C2DPoint* points, int32_t count) override;
    void DrawRectangle(const Core::C2DRectangle& rect) override;
    void SetFillColor(const CColor& color) override;
    void FillRectangle(const Core::C2DRectangle& rect) override;
    void DrawBitmap(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                    const Core::C2DSize& size) override;
    void DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DSize& size, uint8_t alpha) override;
    void DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination) override;
    void DrawBitmap(const IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                    const Core::C2DSize& size) override;
    void DrawBitmapAlpha(const IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DSize& size, uint8_t alpha) override;
    void DrawBitmapStretched(const IBitmap& bitmap, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination) override;
    void DrawBitmap(const IImage& image, const Core::C2DPoint& destination) override;
    void DrawBitmapAlpha(const IImage& image, const Core::C2DPoint& destination, uint8_t alpha) override;
    void DrawBitmapStretched(const IImage& image, const Core::C2DRectangle& destination) override;
    void CopySurface(const IDrawSurface& source, const Core::C2DPoint& sourcePoint, const Core::C2DPoint& destination,
                     const Core::C2DSize& size) override;
    void DrawText(const char* text, const Core::C2DPoint& point) override;
    void DrawTextInRect(const char* text, const Core::C2DRectangle& rect, const CTextFormat& format) override;
    void SelectFont(const IFont& font) override;
    void SetTextBackgroundMode(bool transparent) override;
    Core::C2DSize GetTextSize(const char* text) override;
    Core::C2DSize GetTextSizeInRect(const char* text, const CTextFormat& format, int32_t width) override;
    void OffsetOrigin(const Core::C2DVector& offset) override;
    Core::C2DPoint GetOrigin() const override;
    Core::C2DRectangle GetClipRectangle() const override;
    void IntersectClipRectangle(const Core::C2DRectangle& rect) override;
    void SaveState() override;
    void RestoreState() override;
    const IBitmap* GetBitmap() const override;
    IBitmap* GetBitmap() override { return nullptr; }

    // The escapement (degrees) of the font selected in the context.
    float GetCurrentEscapement();
    // Text placement on a context, as the alpha text renderer reuses it.
    static void DrawTextInRectOn(HDC context, const char* text, const Core::C2DRectangle& rect,
                                 const CTextFormat& format, float escapement);
    static Core::C2DSize MeasureText(HDC context, const char* text, float escapement);
    // The alpha text renderer's work bitmaps: those lent by the drawer that draws now, else the surface's
    // own, released with the surface. The drawing thread.
    CAlphaTextScratch& AlphaTextScratch();
    // Lends a drawer's work bitmaps for its drawings, which keep them across paints; null ends the loan
    // (the scratch must outlive it). The drawing thread.
    void LendAlphaTextScratch(CAlphaTextScratch* scratch) noexcept { lentAlphaTextScratch = scratch; }
    CAlphaTextScratch* GetLentAlphaTextScratch() const noexcept { return lentAlphaTextScratch; }

protected:
    CPen& Pen();
    bool HasPen() const noexcept { return pen != nullptr; }

private:
    void RefreshFontMirror();
    void DrawStretched(HBITMAP source, const Core::C2DRectangle& from, const Core::C2DRectangle& to);
    void Blit(HBITMAP bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
              const Core::C2DSize& size);
    void BlitAlpha(HBITMAP bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                   const Core::C2DSize& size, uint8_t alpha);

    HDC deviceContext = nullptr;
    CFontDescription fontMirror;
    HWND window = nullptr;
    HBRUSH fillBrush = nullptr;
    int32_t savedLevel = 0;
    std::unique_ptr<CPen> pen;
    std::unique_ptr<CAlphaTextScratch> alphaTextScratch;
    CAlphaTextScratch* lentAlphaTextScratch = nullptr;
};

} // namespace Pellit::Graphics
