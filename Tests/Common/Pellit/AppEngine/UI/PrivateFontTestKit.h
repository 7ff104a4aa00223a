#pragma once
// The font file the private-font tests install and how they see whether its faces are installed.

#include <string>

#include "Platform/GDI/Gdi.h"

namespace SkinUITest {

// A face of fonts-dejavu-core that the window system does not offer unless its file is installed.
constexpr const char* kPrivateFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
constexpr const char* kPrivateFontFamily = "DejaVu Math TeX Gyre";

// The face that a font of the family resolves to now: the family itself only while its file is installed.
inline std::string ResolvedFace()
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kPrivateFontFamily);
    HGDIOBJ old = SelectObject(dc, font);
    char face[64] = {};
    GetTextFaceA(dc, sizeof(face), face);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return face;
}

} // namespace SkinUITest
