#pragma once
// Pixel arithmetic and private render targets shared by the graph drawers. GUI thread only.

#include <cstdint>
#include <memory>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets::GraphPixels {

// Pixel coordinates are kept this far inside the int32 range, so that sums and differences of two of
// them cannot overflow; anything beyond lies outside every drawer anyway.
constexpr int32_t CoordinateLimit = 1 << 29;

// trunc toward zero, bounded as above; NaN gives 0.
int32_t Trunc(double x) noexcept;
// trunc(x + 0.5), bounded as above.
int32_t Round(double x) noexcept;
// A position mapped to a row counted from the bottom: h - trunc(p x (h - 1) + 0.5) - 1.
int32_t RowOf(double position, int32_t height) noexcept;
// A position mapped to a column: trunc(p x (w - 1) + 0.5).
int32_t ColumnOf(double position, int32_t width) noexcept;
// The same as floats, bounded so that the anti-aliased surface operations get finite ends.
float BoundFloat(double x) noexcept;

// The surface has pixel memory that the anti-aliased and point operations can write.
bool HasPixelMemory(Graphics::IDrawSurface& surface);

// The bitmap sized to the drawer (re-created only when its size differs) and a drawing surface on it,
// owned by the caller; null when the bitmap could not be made that large.
std::unique_ptr<Graphics::IDrawSurface> MakePrivateSurface(Graphics::CDIBBitmap& bitmap, const Core::C2DSize& size,
                                                           Graphics::IDrawSurface& compatible);

// A 32-bit DIB's pixel at (column, image row counted from the top): rows are stored bottom-up.
inline uint32_t* PixelAt(void* bits, const Core::C2DSize& size, int32_t x, int32_t y) noexcept
{
    return static_cast<uint32_t*>(bits) + static_cast<ptrdiff_t>(size.height - 1 - y) * size.width + x;
}

} // namespace Pellit::DataModel::GUIWidgets::GraphPixels
