// The standard cursors: one shared handle per kind, made on first use from a small drawn image.
#include <array>
#include <cstdint>
#include <mutex>

#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"

namespace {

constexpr std::array<WORD, 14> kStandardIds = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                               32644, 32645, 32646, 32648, 32649, 32650, 32651};

struct SystemCursors {
    std::mutex lock;
    std::array<HCURSOR, kStandardIds.size()> handles{};
};

SystemCursors& Cursors() {
    static SystemCursors* cursors = new SystemCursors;  // lives as long as the process, like the handles
    return *cursors;
}

// A 32 x 32 image: an opaque black arrow outline with a white body for the arrow kinds, a cross-hair
// for the others. Only its presence matters headless; the shape keeps saved screenshots readable.
HCURSOR MakeCursor(WORD id) {
    constexpr int size = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    if (!color || !mask || !bits) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    const bool arrow = id == 32512 || id == 32650 || id == 32651;
    POINT hotSpot{arrow ? 0 : size / 2, arrow ? 0 : size / 2};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t pixel = 0;
            if (arrow) {
                if (x <= y && y < 20 && x < 14) pixel = (x == 0 || x == y || y == 19) ? 0xFF000000u : 0xFFFFFFFFu;
            } else if (x == size / 2 || y == size / 2) {
                pixel = 0xFF000000u;
            }
            pixels[(size - 1 - y) * size + x] = pixel;  // bottom-up rows
        }
    }
    GdiCursorImage image{size, size, hotSpot, color, mask};
    HCURSOR cursor = GdiCreateCursor(image);
    DeleteObject(color);
    DeleteObject(mask);
    return cursor;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    const auto value = reinterpret_cast<ULONG_PTR>(lpCursorName);
    if (hInstance || value > 0xFFFF) return nullptr;  // no cursor resources in modules here
    for (size_t i = 0; i < kStandardIds.size(); ++i) {
        if (kStandardIds[i] != value) continue;
        SystemCursors& cursors = Cursors();
        std::lock_guard guard(cursors.lock);
        if (!cursors.handles[i]) cursors.handles[i] = MakeCursor(kStandardIds[i]);
        return cursors.handles[i];
    }
    return nullptr;
}

BOOL DestroyCursor(HCURSOR hCursor) {
    if (!hCursor) return FALSE;
    {
        SystemCursors& cursors = Cursors();
        std::lock_guard guard(cursors.lock);
        for (HCURSOR shared : cursors.handles)
            if (shared == hCursor) return FALSE;
    }
    return GdiDestroyCursor(hCursor);
}
