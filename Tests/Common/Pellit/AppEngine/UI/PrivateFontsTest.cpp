#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/GDI/Gdi.h"

using namespace Pellit::AppEngine;

namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
constexpr const char* FontFamily = "DejaVu Math TeX Gyre";

// The face that a font of the family resolves to now: the family itself only while its file is installed.
std::string ResolvedFace()
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, FontFamily);
    HGDIOBJ old = SelectObject(dc, font);
    char face[64] = {};
    GetTextFaceA(dc, sizeof(face), face);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return face;
}

} // namespace

TEST(PrivateFonts, AddAndRemoveInstallForTheProcess)
{
    ASSERT_TRUE(std::filesystem::exists(FontFile));
    ASSERT_NE(ResolvedFace(), FontFamily);

    EXPECT_TRUE(AddPrivateFontFile(FontFile));
    EXPECT_EQ(ResolvedFace(), FontFamily);
    RemovePrivateFontFile(FontFile);
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, SkinPathsWithBackslashesReachTheFile)
{
    std::string skinPath = FontFile;
    for (char& c : skinPath)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(AddPrivateFontFile(skinPath.c_str()));
    EXPECT_EQ(ResolvedFace(), FontFamily);
    RemovePrivateFontFile(skinPath.c_str());
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, FilesWithoutFontsAreRefusedAndRemovedHarmlessly)
{
    for (const char* path : {"", "/nonexistent/font.ttf", __FILE__}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(AddPrivateFontFile(path));
        RemovePrivateFontFile(path);
    }
    EXPECT_FALSE(AddPrivateFontFile(nullptr));
    RemovePrivateFontFile(nullptr);
    EXPECT_NE(ResolvedFace(), FontFamily);
}
