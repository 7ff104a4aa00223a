/*
 * Checks which cursor a kind number yields: a system cursor for 0 to 12, a built-in open hand for
 * 13 and null for the others tried. The hand is loaded with TMPDIR pointing at an empty folder,
 * which must be empty again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"

namespace {

namespace W = Pellit::GUI::Win32;

TEST(StandardCursor, KindsZeroToTwelveAreTheSystemCursors)
{
    // The position is the kind, so the order matters: kind 1 must give 32649 and kind 12 must give
    // 32513.
    const int identifiers[] = {32512, 32649, 32515, 32514, 32516, 32646, 32644,
                               32645, 32642, 32643, 32648, 32650, 32513};
    for (int kind = 0; kind < 13; ++kind) {
        HCURSOR expected = LoadCursorA(nullptr, MAKEINTRESOURCEA(identifiers[kind]));
        ASSERT_NE(expected, nullptr) << kind;
        // System cursors are shared, so loading one twice gives the same handle and handles can be
        // compared.
        EXPECT_EQ(W::LoadStandardCursor(kind), expected) << kind;
    }
    // 13 is missing here because it is the built-in hand.
    for (int kind : {-1, 14, 15, 16})
        EXPECT_EQ(W::LoadStandardCursor(kind), nullptr) << kind;
}

// The built-in cursor goes through a temporary file: none may remain.
TEST(StandardCursor, BuiltInOpenHandIsMadeOnceAndLeavesNoFile)
{
    namespace fs = std::filesystem;
    const char* previous = std::getenv("TMPDIR");
    // Copied, because changing the variable may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("zm-gui-cursor-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);

    HCURSOR first = W::LoadStandardCursor(13);
    HCURSOR second = W::LoadStandardCursor(13);

    // Restored before the first check, so a fatal failure cannot leave the variable changed for
    // later tests.
    if (previous)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    GdiCursorImage image{};
    ASSERT_TRUE(GdiGetCursorImage(first, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotSpot.x, 15);
    EXPECT_EQ(image.hotSpot.y, 15);
    // Transparent around the hand, black outline and white fill inside it.
    HDC dc = CreateCompatibleDC(nullptr);
    // In a cursor mask white lets the screen through and black covers it, so (13, 4) belongs to
    // the hand and the corner does not.
    SelectObject(dc, image.mask);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 13, 4), RGB(0, 0, 0));
    SelectObject(dc, image.color);
    const COLORREF outline = GetPixel(dc, 13, 4);
    const COLORREF fill = GetPixel(dc, 14, 5);
    DeleteDC(dc);
    EXPECT_EQ(outline, RGB(0, 0, 0));
    EXPECT_EQ(fill, RGB(255, 255, 255));
}

} // namespace
