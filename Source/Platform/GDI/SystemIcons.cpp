// The standard icons: one shared handle per kind, made on first use from a small drawn image (a disc or
// triangle with a glyph), so that a message box shows which kind it is.
#include <array>
#include <cstdint>
#include <mutex>

#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"

namespace {

constexpr std::array<WORD, 5> kIconIds = {32512, 32513, 32514, 32515, 32516};

struct SystemIcons
{
    std::mutex lock;
    std::array<HICON, kIconIds.size()> handles{};
};

SystemIcons& Icons()
{
    static SystemIcons* icons = new SystemIcons; // lives as long as the process, like the handles
    return *icons;
}

// 5 x 7 glyphs, one row per byte, bit 4 the leftmost column.
constexpr uint8_t kCross[7] = {0x11, 0x0A, 0x04, 0x04, 0x0A, 0x11, 0x00};
constexpr uint8_t kQuestion[7] = {0x0E, 0x11, 0x01, 0x06, 0x04, 0x00, 0x04};
constexpr uint8_t kBang[7] = {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04};
constexpr uint8_t kInfo[7] = {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E};

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b; }

HICON MakeIcon(WORD id)
{
    constexpr int size = 32;
    uint32_t body = Argb(0, 84, 166), glyphColor = Argb(255, 255, 255);
    const uint8_t* glyph = kInfo;
    bool triangle = false, window = false;
    switch (id) {
    case 32513:
        body = Argb(200, 30, 30);
        glyph = kCross;
        break;
    case 32514:
        glyph = kQuestion;
        break;
    case 32515:
        body = Argb(250, 200, 20);
        glyphColor = Argb(0, 0, 0);
        glyph = kBang;
        triangle = true;
        break;
    case 32516:
        break;
    default:
        window = true;
        break;
    }
    std::array<uint32_t, size * size> pixels{};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t pixel = 0;
            if (window) {
                if (x >= 2 && x < 30 && y >= 4 && y < 28)
                    pixel = (y < 9) ? Argb(0, 84, 166) : Argb(255, 255, 255);
                if ((x == 2 || x == 29 || y == 4 || y == 27) && x >= 2 && x < 30 && y >= 4 && y < 28)
                    pixel = Argb(0, 0, 0);
            } else if (triangle) {
                const int half = (y - 2) / 2; // apex at the top, base at row 29
                if (y >= 2 && y < 30 && x >= 15 - half && x <= 16 + half)
                    pixel = body;
            } else {
                const int dx = 2 * x - 31, dy = 2 * y - 31;
                if (dx * dx + dy * dy <= 29 * 29)
                    pixel = body;
            }
            if (!window) {
                // The glyph, three pixels a dot, centred (a little lower in the triangle).
                const int gx = (x - 9) / 3, gy = (y - (triangle ? 9 : 6)) / 3;
                if (x >= 9 && y >= (triangle ? 9 : 6) && gx < 5 && gy < 7 && (glyph[gy] >> (4 - gx) & 1))
                    pixel = glyphColor;
            }
            pixels[y * size + x] = pixel; // alpha is 0 or 255, so premultiplied
        }
    }
    return GdiCreateCursorFromPixels(size, size, POINT{size / 2, size / 2}, pixels.data());
}

} // namespace

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    const auto value = reinterpret_cast<ULONG_PTR>(lpIconName);
    if (hInstance || value > 0xFFFF)
        return nullptr; // no icon resources in modules here
    for (size_t i = 0; i < kIconIds.size(); ++i) {
        if (kIconIds[i] != value)
            continue;
        SystemIcons& icons = Icons();
        std::lock_guard guard(icons.lock);
        if (!icons.handles[i])
            icons.handles[i] = MakeIcon(kIconIds[i]);
        return icons.handles[i];
    }
    return nullptr;
}

BOOL DestroyIcon(HICON hIcon)
{
    if (!hIcon)
        return FALSE;
    {
        SystemIcons& icons = Icons();
        std::lock_guard guard(icons.lock);
        for (HICON shared : icons.handles)
            if (shared == hIcon)
                return FALSE;
    }
    return DestroyCursor(hIcon);
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon)
{
    GdiCursorImage image{};
    if (!hdc || !GdiGetCursorImage(hIcon, &image) || !image.color)
        return FALSE;
    HDC source = CreateCompatibleDC(hdc);
    if (!source)
        return FALSE;
    HGDIOBJ previous = SelectObject(source, image.color);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL drawn = AlphaBlend(hdc, x, y, image.width, image.height, source, 0, 0, image.width, image.height, blend);
    SelectObject(source, previous);
    DeleteDC(source);
    return drawn;
}
