/*
 * Computes rectangle results from 64-bit edges and narrows them only when it stores them.
 * Intersection and Union turn a negative size into 0 before storing it, Subtract after its cut.
 * Normalize is the one that accepts negative sizes and turns them round.
 */
#include "Common/Pellit/Core/2DGeometry.h"

#include <algorithm>

namespace Pellit::Core {

using Detail::Narrow;

C2DRectangle& C2DRectangle::Normalize() noexcept
{
    // The origin moves first, while width still holds the negative size: x 10 with width -4
    // becomes x 6 with width 4.
    if (width < 0) {
        x = Narrow(int64_t{x} + width);
        width = Narrow(-int64_t{width});
    }
    if (height < 0) {
        y = Narrow(int64_t{y} + height);
        height = Narrow(-int64_t{height});
    }
    return *this;
}

C2DRectangle C2DRectangle::Intersection(const C2DRectangle& a, const C2DRectangle& b) noexcept
{
    const int64_t left = std::max(a.x, b.x);
    const int64_t top = std::max(a.y, b.y);
    const int64_t right = std::min(a.Right(), b.Right());
    const int64_t bottom = std::min(a.Bottom(), b.Bottom());
    return C2DRectangle(Narrow(left), Narrow(top), Narrow(std::max<int64_t>(right - left, 0)),
                        Narrow(std::max<int64_t>(bottom - top, 0)));
}

C2DRectangle& C2DRectangle::Union(const C2DRectangle& other) noexcept
{
    const int64_t left = std::min(x, other.x);
    const int64_t top = std::min(y, other.y);
    const int64_t right = std::max(Right(), other.Right());
    const int64_t bottom = std::max(Bottom(), other.Bottom());
    x = Narrow(left);
    y = Narrow(top);
    width = Narrow(std::max<int64_t>(right - left, 0));
    height = Narrow(std::max<int64_t>(bottom - top, 0));
    return *this;
}

C2DRectangle& C2DRectangle::Subtract(const C2DRectangle& b) noexcept
{
    // b spans the full width, so a strip at the top or bottom can go. With y 0 and height 10, a b
    // from -2 to 4 leaves y 4 and height 6. A b from 3 to 7 would leave two pieces, so nothing
    // changes.
    if (b.x <= x && b.Right() >= Right()) {
        if (b.y <= y) {
            const int64_t cut = b.Bottom() - y;
            if (cut > 0) {
                y = Narrow(y + cut);
                height = Narrow(height - cut);
            }
        } else if (b.Bottom() >= Bottom()) {
            const int64_t cut = Bottom() - b.y;
            if (cut > 0)
                height = Narrow(height - cut);
        }
    } else if (b.y <= y && b.Bottom() >= Bottom()) {
        if (b.x <= x) {
            const int64_t cut = b.Right() - x;
            if (cut > 0) {
                x = Narrow(x + cut);
                width = Narrow(width - cut);
            }
        } else if (b.Right() >= Right()) {
            const int64_t cut = Right() - b.x;
            if (cut > 0)
                width = Narrow(width - cut);
        }
    }
    // A b that covers the whole rectangle cuts more than there was and leaves a negative size
    // here.
    width = std::max(width, 0);
    height = std::max(height, 0);
    return *this;
}

} // namespace Pellit::Core
