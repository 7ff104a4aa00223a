#pragma once

#include <cstdint>

#include "Platform/Win32/WinTypes.h"

namespace Pellit::Graphics {

// A colour as the framework passes it: three bytes red, green, blue.
struct CColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr CColor() noexcept = default;
    constexpr CColor(uint8_t r, uint8_t g, uint8_t b) noexcept : red(r), green(g), blue(b) {}

    constexpr bool operator==(const CColor& o) const noexcept
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
    constexpr bool operator!=(const CColor& o) const noexcept { return !(*this == o); }

    // GDI takes red in the low byte.
    constexpr COLORREF ToColorRef() const noexcept
    {
        return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
    }
    static constexpr CColor FromColorRef(COLORREF c) noexcept
    {
        return CColor(static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                      static_cast<uint8_t>((c >> 16) & 0xFF));
    }
};

} // namespace Pellit::Graphics
