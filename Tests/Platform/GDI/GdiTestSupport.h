#pragma once
// Small helpers shared by the GDI tests: DIB sections of any depth selected into memory DCs.

#include "Platform/GDI/Gdi.h"

#include <cstring>
#include <string>
#include <vector>

namespace GdiTest {

inline HBITMAP MakeDib(int width, int height, int bpp, void** bits = nullptr, const std::vector<RGBQUAD>& palette = {})
{
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info->bmiHeader.biCompression = BI_RGB;
    if (!palette.empty()) {
        info->bmiHeader.biClrUsed = static_cast<DWORD>(palette.size());
        std::memcpy(block.data() + sizeof(BITMAPINFOHEADER), palette.data(), palette.size() * sizeof(RGBQUAD));
    } else if (bpp == 8) {
        auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < 256; ++i)
            colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    } else if (bpp == 1) {
        auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER));
        colors[1] = RGBQUAD{255, 255, 255, 0};
    }
    void* dummy = nullptr;
    return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, bits ? bits : &dummy, nullptr, 0);
}

// A memory DC with a DIB section of the given size and depth selected; everything is released at the end.
struct Canvas
{
    Canvas(int w, int h, int bpp = 32) : width(w), height(h)
    {
        bitmap = MakeDib(w, h, bpp, &bits);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        bitsPerPixel = bpp;
        stride = ((w * bpp + 31) / 32) * 4;
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // 32-bit pixel (x, y), y from the top, as stored (0xAARRGGBB).
    DWORD Argb(int x, int y) const
    {
        DWORD v;
        std::memcpy(&v, static_cast<const BYTE*>(bits) + static_cast<size_t>(height - 1 - y) * stride + 4 * x, 4);
        return v;
    }
    void SetArgb(int x, int y, DWORD v)
    {
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(height - 1 - y) * stride + 4 * x, &v, 4);
    }
    void Fill(DWORD v)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetArgb(x, y, v);
    }
    // Row of '#' (pixel differs from background) and '.' for quick shape checks.
    std::string Row(int y, DWORD background = 0) const
    {
        std::string s;
        for (int x = 0; x < width; ++x)
            s += Argb(x, y) == background ? '.' : '#';
        return s;
    }

    int width, height, bitsPerPixel;
    int stride;
    void* bits = nullptr;
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ previous;
};

} // namespace GdiTest
