/*
 * Turns axis positions and real-valued coordinates into bounded pixel numbers and prepares
 * off-screen surfaces to draw on. Round goes through Trunc, and RowOf and ColumnOf go through
 * Round, so a single clamp bounds every rounded value. MakePrivateSurface hands out a surface only
 * once the bitmap has the requested size and pixel memory.
 */
#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Core/SaturatingCast.h"

namespace Pellit::DataModel::GUIWidgets::GraphPixels {

int32_t Trunc(double x) noexcept
{
    const int64_t v = Core::SaturateToInt64(x);
    return static_cast<int32_t>(std::clamp<int64_t>(v, -CoordinateLimit, CoordinateLimit));
}

// Below zero the cut still goes toward zero, so -1.6 gives -1, not -2.
int32_t Round(double x) noexcept { return Trunc(x + 0.5); }

int32_t RowOf(double position, int32_t height) noexcept
{
    // With height 101, position 0 gives row 100, 0.25 gives 75 and 1 gives 0.
    return height - Round(position * static_cast<double>(height - 1)) - 1;
}

int32_t ColumnOf(double position, int32_t width) noexcept { return Round(position * static_cast<double>(width - 1)); }

float BoundFloat(double x) noexcept
{
    if (x != x)
        return static_cast<float>(x);
    return static_cast<float>(std::clamp<double>(x, -CoordinateLimit, CoordinateLimit));
}

bool HasPixelMemory(Graphics::IDrawSurface& surface)
{
    const Graphics::IBitmap* bitmap = surface.GetBitmap();
    return bitmap && bitmap->GetBits();
}

std::unique_ptr<Graphics::IDrawSurface> MakePrivateSurface(Graphics::CDIBBitmap& bitmap, const Core::C2DSize& size,
                                                           Graphics::IDrawSurface& compatible)
{
    if (bitmap.GetSize() != size)
        bitmap.SetSize(size);
    // A size the bitmap layer refused leaves no pixel memory: nothing may be drawn then.
    if (bitmap.GetSize() != size || !bitmap.GetBits())
        return nullptr;
    return std::unique_ptr<Graphics::IDrawSurface>(bitmap.CreateDrawSurface(&compatible));
}

} // namespace Pellit::DataModel::GUIWidgets::GraphPixels
