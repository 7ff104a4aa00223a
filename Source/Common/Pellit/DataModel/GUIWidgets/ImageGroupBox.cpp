/*
 * Draws a resizable box from nine images, numbered row by row from the top left: corners keep
 * their image size, while edges and centre take the space between. SetSize works out a rectangle
 * for each part from the image sizes at that moment, and Draw, HitTest and GetPartRectangle read
 * the stored rectangles. Images therefore have to be set before the SetSize that lays them out.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageGroupBox.h"

#include <algorithm>
#include <memory>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace {

// Free space between two parts, never negative; skin sizes are not bounded, so it is worked in 64 bits.
int32_t Between(int32_t extent, int32_t a, int32_t b)
{
    // A box narrower than its two corners leaves no space: 15 - 10 - 12 gives 0, not -7.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{extent} - a - b, 0, INT32_MAX));
}

int32_t Minus(int32_t extent, int32_t a)
{
    // A position, unlike a size, may be negative: a part 12 wide in a box 5 wide starts at -7, so
    // its right side still meets the border.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{extent} - a, INT32_MIN));
}

} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics() { SetDrawMode(1); }

void CImageGroupBoxGraphics::SetNormalImage(int32_t part, const Graphics::ISharedImage& image,
                                            const Graphics::ISharedBitmap* mask)
{
    if (part < 0 || part >= PartsCount)
        return;
    parts[static_cast<size_t>(part)].SetImage(image, mask);
    Invalidate();
}

void CImageGroupBoxGraphics::SetAlphaImage(int32_t part, const Graphics::ISharedImage& image,
                                           const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    if (part < 0 || part >= PartsCount)
        return;
    parts[static_cast<size_t>(part)].SetImage(image, mask, alpha);
    Invalidate();
}

void CImageGroupBoxGraphics::SetDrawMode(int32_t mode)
{
    const bool changed = mode != drawMode;
    drawMode = mode;
    // The corners 0, 2, 6 and 8 are left out, since they are laid out at their image size. The
    // mode is passed on even when unchanged; only the redraw depends on a change.
    for (size_t i : {1, 7, 3, 5, 4})
        parts[i].SetDrawMode(mode);
    if (changed)
        Invalidate();
}

C2DRectangle CImageGroupBoxGraphics::GetPartRectangle(int32_t part) const
{
    if (part < 0 || part >= PartsCount)
        return C2DRectangle();
    return C2DRectangle(positions[static_cast<size_t>(part)], sizes[static_cast<size_t>(part)]);
}

void CImageGroupBoxGraphics::SetSize(const C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    const int32_t W = GetSize().width;
    const int32_t H = GetSize().height;
    std::array<int32_t, PartsCount> w{};
    std::array<int32_t, PartsCount> h{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const C2DSize natural = parts[i].GetImageSize();
        w[i] = natural.width;
        h[i] = natural.height;
        parts[i].SetSize(natural);
    }
    // With W = 100 and top corners 10 and 12 wide, the top edge starts at 10, is 78 wide, and the
    // right corner starts at 88.
    positions = {C2DPoint(0, 0),
                 C2DPoint(w[0], 0),
                 C2DPoint(Minus(W, w[2]), 0),
                 C2DPoint(0, h[0]),
                 C2DPoint(w[3], h[1]),
                 C2DPoint(Minus(W, w[5]), h[2]),
                 C2DPoint(0, Minus(H, h[6])),
                 C2DPoint(w[6], Minus(H, h[7])),
                 C2DPoint(Minus(W, w[8]), Minus(H, h[8]))};
    // An edge takes its thickness from its own image and its length from the corners beside it;
    // the centre is bounded by the four edges.
    sizes = {C2DSize(w[0], h[0]),
             C2DSize(Between(W, w[0], w[2]), h[1]),
             C2DSize(w[2], h[2]),
             C2DSize(w[3], Between(H, h[0], h[6])),
             C2DSize(Between(W, w[3], w[5]), Between(H, h[1], h[7])),
             C2DSize(w[5], Between(H, h[2], h[8])),
             C2DSize(w[6], h[6]),
             C2DSize(Between(W, w[6], w[8]), h[7]),
             C2DSize(w[8], h[8])};
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].SetSize(sizes[i]);
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    // Without a region the whole box is drawn.
    std::unique_ptr<Graphics::ISimple2DRegion> work(
        region ? region->Clone() : new Graphics::CSimple2DRegion(C2DRectangle(C2DPoint(), GetSize())));
    for (size_t i = 0; i < parts.size(); ++i) {
        const C2DPoint p = positions[i];
        surface.OffsetOrigin(Core::C2DVector(p.x, p.y));
        std::unique_ptr<Graphics::ISimple2DRegion> clip(work->Clone());
        // The rectangles are in box coordinates, so the intersection must come before the shift
        // into the part's own coordinates. For a part at x = 88, a region over 80..100 becomes
        // 88..100, then 0..12.
        clip->IntersectRectangle(C2DRectangle(p, sizes[i]));
        if (!clip->IsEmpty()) {
            clip->Offset(Core::C2DVector(-p.x, -p.y));
            parts[i].Draw(surface, clip.get());
        }
        // Undone even when the part was skipped, or the offsets would add up from part to part.
        surface.OffsetOrigin(Core::C2DVector(-p.x, -p.y));
    }
}

bool CImageGroupBoxGraphics::HitTest(const C2DPoint& point)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        // A tiled part would otherwise answer for points anywhere by wrapping them into its image.
        if (!C2DRectangle(positions[i], sizes[i]).Contains(point))
            continue;
        if (parts[i].HitTest(C2DPoint(point.x - positions[i].x, point.y - positions[i].y)))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::IsTransparent() const
{
    for (const Graphics::CImageGraphics& part : parts)
        if (part.IsTransparent())
            return true;
    std::array<bool, PartsCount> present{};
    int32_t missing = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const C2DSize natural = parts[i].GetImageSize();
        present[i] = natural.width != 0 && natural.height != 0;
        missing += present[i] ? 0 : 1;
    }
    if (missing == PartsCount)
        return true;
    // The centre alone can cover the box, because neighbours of zero size leave it all the space.
    if (missing == PartsCount - 1 && present[4])
        return false;
    // A row or column with only some of its images leaves a gap. Passing all three rounds with at
    // least one image present means that all nine are there.
    for (size_t k = 0; k < 3; ++k) {
        const bool row = present[3 * k] != present[3 * k + 1] || present[3 * k + 1] != present[3 * k + 2];
        const bool column = present[k] != present[k + 3] || present[k + 3] != present[k + 6];
        if (row || column)
            return true;
    }
    return false;
}

CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

// Disconnects in the destructor's body, which runs before the members are destroyed.
CGUIImageGroupBox::~CGUIImageGroupBox() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
