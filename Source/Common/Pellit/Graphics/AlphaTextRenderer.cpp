/*
 * Draws GDI text onto a bitmap with alpha by way of two work bitmaps. A static draw call builds a
 * renderer, Prepare copies the backdrop and text settings into the work contexts, the text is
 * drawn in colour and as a white-on-black mask, and Compose merges both into the target. The work
 * bitmaps belong to the surface's scratch and outlive the renderer, while small masks are kept per
 * thread under a key of their inputs. If Prepare leaves the renderer not ready, nothing is drawn.
 */
#include "Common/Pellit/Graphics/AlphaTextRenderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Graphics::CDrawSurface;
using Pellit::Graphics::CTextFormat;

namespace Pellit::Graphics {

namespace {

// Bytes in a 24-bit row, rounded up to the four-byte boundary of DIB rows: width 5 needs 15 bytes
// and gives (120 + 31) >> 3 = 18, masked to 16.
size_t MaskStride(int32_t width) { return static_cast<size_t>(((width * 24 + 31) >> 3) & ~3); }

} // namespace

// Reuses a pair of exactly this size, or makes one and drops the pair unused for longest. The
// returned pointer survives reordering, because the list holds pointers, but dies once its pair
// falls off the end.
CAlphaTextScratch::SWork* CAlphaTextScratch::Acquire(const C2DSize& size)
{
    for (size_t i = 0; i < works.size(); ++i) {
        if (works[i]->colour.GetSize() != size)
            continue;
        // Brings entry i to the front and keeps the order of the rest: a hit on C in A, B, C gives
        // C, A, B.
        std::rotate(works.begin(), works.begin() + static_cast<std::ptrdiff_t>(i),
                    works.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        SWork* reused = works.front().get();
        // The colour copy is written whole by each drawing; the mask starts black.
        if (void* bits = reused->mask.GetBits())
            std::memset(bits, 0, MaskStride(size.width) * static_cast<size_t>(size.height));
        return reused;
    }
    auto made = std::make_unique<SWork>();
    made->colour.SetSize(size);
    made->mask.SetSize(size);
    if (!made->colour.GetBits() || !made->mask.GetBits())
        return nullptr;
    if (works.size() >= MaxSizes)
        works.pop_back();
    works.insert(works.begin(), std::move(made));
    return works.front().get();
}

} // namespace Pellit::Graphics

CAlphaTextRenderer::CAlphaTextRenderer(Pellit::Graphics::IDrawSurface& surface_,
                                       Pellit::Graphics::CAlphaTextScratch& scratch_)
    : surface(surface_),
      scratch(scratch_),
      target(surface_.GetBitmap()),
      targetSize(target ? target->GetSize() : C2DSize())
{}

CAlphaTextRenderer::~CAlphaTextRenderer() { ReleaseWork(); }

HDC CAlphaTextRenderer::GetColourContext() const { return colourSurface ? colourSurface->GetNativeHandle() : nullptr; }
HDC CAlphaTextRenderer::GetMaskContext() const { return maskSurface ? maskSurface->GetNativeHandle() : nullptr; }

// Cuts the area at the target's right and bottom edges only: at x 80 in a target 100 wide, a width
// of 50 becomes 20. An area starting at -10 keeps its left part, so the text still begins at 0,0
// of the work bitmaps.
void CAlphaTextRenderer::Prepare(const C2DRectangle& area)
{
    const C2DPoint origin = surface.GetOrigin();
    areaOrigin = C2DPoint(area.x + origin.x, area.y + origin.y);
    areaSize.width = std::min(std::max(targetSize.width - areaOrigin.x, 0), area.width);
    areaSize.height = std::min(std::max(targetSize.height - areaOrigin.y, 0), area.height);
    if (areaSize.width < 1 || areaSize.height < 1 || !target)
        return;
    work = scratch.Acquire(areaSize);
    if (!work)
        return;
    colourSurface = work->colour.CreateDrawSurface(&surface);
    maskSurface = work->mask.CreateDrawSurface(&surface);
    if (!IsReady()) {
        ReleaseWork();
        return;
    }
    HDC context = surface.GetNativeHandle();
    HDC colour = colourSurface->GetNativeHandle(), mask = maskSurface->GetNativeHandle();
    HGDIOBJ font = GetCurrentObject(context, OBJ_FONT);

    // GetClipRgn fills an existing region and returns 1 only if a clip is set. That region is in
    // device coordinates, so it is shifted to fit the work bitmap. The mask gets no clip: pixels
    // clipped from the colour copy keep alpha 255, and Compose passes over them.
    clipRegion = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(context, clipRegion) == 1) {
        OffsetRgn(clipRegion, -areaOrigin.x, -areaOrigin.y);
        SelectClipRgn(colour, clipRegion);
    }
    BitBlt(colour, 0, 0, areaSize.width, areaSize.height, context, area.x, area.y, SRCCOPY);
    // Alpha 255 marks the pixels the text leaves alone: GDI text clears the alpha of what it touches.
    auto* words = static_cast<uint32_t*>(work->colour.GetBits());
    const size_t count = static_cast<size_t>(areaSize.width) * static_cast<size_t>(areaSize.height);
    for (size_t i = 0; i < count; ++i)
        words[i] |= 0xFF000000u;

    SetTextColor(colour, GetTextColor(context));
    SetBkColor(colour, GetBkColor(context));
    colourPreviousFont = SelectObject(colour, font);
    SetBkMode(colour, GetBkMode(context));
    // White on black turns the mask bytes into coverage, whatever the real text colour is.
    SetTextColor(mask, 0xFFFFFF);
    maskPreviousFont = SelectObject(mask, font);
    SetBkMode(mask, GetBkMode(context));
}

// Called by Prepare on failure, by Compose and by the destructor; the nulled fields make a
// repeated call harmless. The fonts are put back before their contexts go. work stays set, since
// the scratch owns it and Compose still reads its pixels.
void CAlphaTextRenderer::ReleaseWork()
{
    if (colourSurface && colourPreviousFont)
        SelectObject(colourSurface->GetNativeHandle(), colourPreviousFont);
    if (maskSurface && maskPreviousFont)
        SelectObject(maskSurface->GetNativeHandle(), maskPreviousFont);
    colourPreviousFont = maskPreviousFont = nullptr;
    delete colourSurface;
    delete maskSurface;
    colourSurface = maskSurface = nullptr;
    Pellit::Graphics::DeleteGDIObject(clipRegion);
    clipRegion = nullptr;
}

void CAlphaTextRenderer::Compose()
{
    if (areaSize.width < 1 || areaSize.height < 1 || !IsReady())
        return;
    ReleaseWork();
    auto* targetWords = static_cast<uint32_t*>(target->GetBits());
    const auto* colourWords = static_cast<const uint32_t*>(work->colour.GetBits());
    const auto* maskBytes = static_cast<const uint8_t*>(work->mask.GetBits());
    if (!targetWords || !colourWords || !maskBytes)
        return;
    const size_t maskStride = Pellit::Graphics::MaskStride(areaSize.width);
    // Skips the part left of the target: an origin of -10 gives 10, so writing starts at target
    // column 0.
    const int32_t firstX = std::max(areaOrigin.x, 0) - areaOrigin.x;
    // Row by row: the bitmaps are bottom-up, each row contiguous.
    for (int32_t ly = std::max(areaOrigin.y, 0) - areaOrigin.y; ly < areaSize.height; ++ly) {
        const int32_t ty = areaOrigin.y + ly;
        const size_t workRow = static_cast<size_t>(areaSize.height - 1 - ly);
        const uint32_t* colourRow = colourWords + workRow * static_cast<size_t>(areaSize.width);
        const uint8_t* maskRow = maskBytes + workRow * maskStride;
        uint32_t* targetRow =
            targetWords + static_cast<size_t>(targetSize.height - 1 - ty) * static_cast<size_t>(targetSize.width);
        for (int32_t lx = firstX; lx < areaSize.width; ++lx) {
            const uint32_t p = colourRow[lx];
            if ((p >> 24) == 255)
                continue;
            const uint8_t* m = maskRow + 3 * static_cast<size_t>(lx);
            // Averages the channels, which subpixel smoothing can make differ, with green counted
            // twice: bytes 0, 128, 255 give (255 + 256 + 0) >> 2 = 127.
            const uint32_t coverage = (uint32_t{m[2]} + 2u * m[1] + m[0]) >> 2;
            uint32_t& t = targetRow[areaOrigin.x + lx];
            const uint32_t a = t >> 24;
            // Coverage 127 over alpha 128 gives (127 * 127 + 128 * 255) / 255 = 191.
            uint32_t alpha = (coverage * (255 - a) + a * 255) / 255;
            // A premultiplied channel may not exceed its alpha, so alpha is raised to the largest
            // channel where the averaged coverage falls short.
            alpha = std::max({alpha, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            t = (p & 0x00FFFFFFu) | alpha << 24;
        }
    }
}

namespace {

// The coverage masks of recent texts on this thread, most recent first. A mask is the text drawn white
// on black without a clip, so it depends on what the key holds alone and not on the pixels beneath: a
// readout that shows the same text again copies its mask instead of drawing the glyphs twice.
struct SKeptMask
{
    std::string key;
    std::vector<uint8_t> bytes;
};
constexpr size_t MaxKeptMasks = 64;
// Larger masks are drawn every time, which holds the kept pixels to 64 * 64 KiB = 4 MiB a thread.
constexpr size_t MaxKeptMaskBytes = 64 * 1024;
thread_local std::vector<SKeptMask> keptMasks;

template <class T>
void Put(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Everything the mask's pixels depend on, or an empty key when the font cannot be read.
std::string MaskKey(HDC context, char kind, const char* text, const C2DSize& layout, const C2DSize& area,
                    const CTextFormat& format, float escapement)
{
    LOGFONTA font;
    std::memset(&font, 0, sizeof(font));
    if (GetObjectA(GetCurrentObject(context, OBJ_FONT), sizeof(font), &font) != sizeof(font))
        return std::string();
    std::string key;
    key.reserve(sizeof(font) + 48 + std::strlen(text));
    key.push_back(kind);
    Put(key, font);
    Put(key, format.flags);
    Put(key, format.verticalAlignment);
    Put(key, format.horizontalAlignment);
    Put(key, escapement);
    // Both sizes count: the layout decides wrapping and alignment, the area the dimensions of the
    // bitmap. The same layout cut at a target edge needs its own mask.
    Put(key, layout.width);
    Put(key, layout.height);
    Put(key, area.width);
    Put(key, area.height);
    Put(key, GetBkMode(context));
    // The text goes last as the only part of variable length, so different inputs cannot run
    // together into one key.
    key.append(text);
    return key;
}

} // namespace

// The mask must be black on entry, because draw only adds to it. An area of 100 by 20 takes 300 *
// 20 = 6000 bytes and is kept; 400 by 60 takes 72000, over the limit, and is drawn each time.
void CAlphaTextRenderer::DrawMask(const std::string& key, const std::function<void(HDC)>& draw)
{
    const size_t bytes = Pellit::Graphics::MaskStride(areaSize.width) * static_cast<size_t>(areaSize.height);
    auto* bits = static_cast<uint8_t*>(work->mask.GetBits());
    if (key.empty() || bytes > MaxKeptMaskBytes) {
        draw(GetMaskContext());
        return;
    }
    const auto kept =
        std::find_if(keptMasks.begin(), keptMasks.end(), [&key](const SKeptMask& entry) { return entry.key == key; });
    if (kept != keptMasks.end() && kept->bytes.size() == bytes) {
        std::memcpy(bits, kept->bytes.data(), bytes);
        std::rotate(keptMasks.begin(), kept, kept + 1);
        return;
    }
    draw(GetMaskContext());
    // Erasing the entry being replaced before the count is tested keeps another one from being
    // pushed out for it.
    if (kept != keptMasks.end())
        keptMasks.erase(kept);
    if (keptMasks.size() >= MaxKeptMasks)
        keptMasks.pop_back();
    keptMasks.insert(keptMasks.begin(), SKeptMask{key, std::vector<uint8_t>(bits, bits + bytes)});
}

void CAlphaTextRenderer::DrawTextInRect(CDrawSurface& surface, const char* text, const C2DRectangle& rect,
                                        const CTextFormat& format)
{
    CAlphaTextRenderer renderer(surface, surface.AlphaTextScratch());
    renderer.Prepare(rect);
    if (!renderer.IsReady())
        return;
    const float escapement = surface.GetCurrentEscapement();
    // The layout uses the full rectangle, not the cut area, so text reaching over an edge wraps
    // and aligns as it would inside.
    const C2DRectangle local(0, 0, rect.width, rect.height);
    CDrawSurface::DrawTextInRectOn(renderer.GetColourContext(), text, local, format, escapement);
    renderer.DrawMask(
        MaskKey(surface.GetNativeHandle(), 'r', text, rect.GetSize(), renderer.areaSize, format, escapement),
        [&](HDC mask) { CDrawSurface::DrawTextInRectOn(mask, text, local, format, escapement); });
    renderer.Compose();
}

// Measures first, since Prepare needs a box; text without width or height leaves the renderer not
// ready.
void CAlphaTextRenderer::DrawText(CDrawSurface& surface, const char* text, const C2DPoint& point)
{
    const float escapement = surface.GetCurrentEscapement();
    const C2DSize size = CDrawSurface::MeasureText(surface.GetNativeHandle(), text, escapement);
    CAlphaTextRenderer renderer(surface, surface.AlphaTextScratch());
    renderer.Prepare(C2DRectangle(point, size));
    if (!renderer.IsReady())
        return;
    const int length = static_cast<int>(std::strlen(text));
    TextOutA(renderer.GetColourContext(), 0, 0, text, length);
    renderer.DrawMask(MaskKey(surface.GetNativeHandle(), 'p', text, size, renderer.areaSize, CTextFormat(), escapement),
                      [&](HDC mask) { TextOutA(mask, 0, 0, text, length); });
    renderer.Compose();
}
