// The standard cursors: one shared handle per kind, made on first use from a small drawn image.
#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"

namespace {

constexpr std::array<WORD, 14> kStandardIds = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                               32644, 32645, 32646, 32648, 32649, 32650, 32651};

struct SystemCursors
{
    std::mutex lock;
    std::array<HCURSOR, kStandardIds.size()> handles{};
};

SystemCursors& Cursors()
{
    static SystemCursors* cursors = new SystemCursors; // lives as long as the process, like the handles
    return *cursors;
}

// A 32 x 32 image: an opaque black arrow outline with a white body for the arrow kinds, a cross-hair
// for the others. Only its presence matters headless; the shape keeps saved screenshots readable.
HCURSOR MakeCursor(WORD id)
{
    constexpr int size = 32;
    const bool arrow = id == 32512 || id == 32650 || id == 32651;
    std::array<uint32_t, size * size> pixels{};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t pixel = 0;
            if (arrow) {
                if (x <= y && y < 20 && x < 14)
                    pixel = (x == 0 || x == y || y == 19) ? 0xFF000000u : 0xFFFFFFFFu;
            } else if (x == size / 2 || y == size / 2) {
                pixel = 0xFF000000u;
            }
            pixels[y * size + x] = pixel;
        }
    }
    return GdiCreateCursorFromPixels(size, size, POINT{arrow ? 0 : size / 2, arrow ? 0 : size / 2}, pixels.data());
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    const auto value = reinterpret_cast<ULONG_PTR>(lpCursorName);
    if (hInstance || value > 0xFFFF)
        return nullptr; // no cursor resources in modules here
    for (size_t i = 0; i < kStandardIds.size(); ++i) {
        if (kStandardIds[i] != value)
            continue;
        SystemCursors& cursors = Cursors();
        std::lock_guard guard(cursors.lock);
        if (!cursors.handles[i])
            cursors.handles[i] = MakeCursor(kStandardIds[i]);
        return cursors.handles[i];
    }
    return nullptr;
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    if (!hCursor)
        return FALSE;
    {
        SystemCursors& cursors = Cursors();
        std::lock_guard guard(cursors.lock);
        for (HCURSOR shared : cursors.handles)
            if (shared == hCursor)
                return FALSE;
    }
    return GdiDestroyCursor(hCursor);
}

HCURSOR GdiCreateCursorFromPixels(int width, int height, POINT hotSpot, const uint32_t* pixels)
{
    if (width <= 0 || height <= 0 || !pixels)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HCURSOR cursor = nullptr;
    if (color && mask && bits) {
        auto* rows = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y) // bottom-up rows
            std::copy_n(pixels + static_cast<size_t>(y) * width, width,
                        rows + static_cast<size_t>(height - 1 - y) * width);
        GdiCursorImage image{width, height, hotSpot, color, mask};
        cursor = GdiCreateCursor(image);
    }
    if (color)
        DeleteObject(color);
    if (mask)
        DeleteObject(mask);
    return cursor;
}
