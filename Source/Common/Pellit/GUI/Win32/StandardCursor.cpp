/*
 * Answers cursor handles by kind: 0 to 12 come from the system, 13 is drawn here as rows of text.
 * That drawing is encoded into the bytes of a cursor file, written to a temporary file and loaded
 * back through LoadImageA. The result is kept in a function-local static, so this work runs at
 * most once, on the first request for it.
 */
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::GUI::Win32 {

namespace {

// The open hand: '#' outline (black), '.' fill (white), anything else transparent.
constexpr const char* OpenHand[32] = {
    "                                ", "                                ", "                                ",
    "                                ", "             ##                 ", "         ## #..###              ",
    "        #..##..#..#             ", "        #..##..#..# #           ", "         #..#..#..##.#          ",
    "         #..#..#..#..#          ", "      ##  #.......#..#          ", "     #..# #..........#          ",
    "     #...##.........#           ", "      #...#.........#           ", "       #............#           ",
    "        #...........#           ", "        #..........#            ", "         #.........#            ",
    "          #.......#             ", "           #......#             ", "           #......#             ",
    "           ########             ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ", "                                ",
    "                                ", "                                ",
};

// Checked at compile time because CursorFile reads columns 0 to 31 of each row without a bounds
// test.
constexpr bool EveryRowHas32Pixels()
{
    for (const char* row : OpenHand)
        if (std::char_traits<char>::length(row) != 32)
            return false;
    return true;
}
static_assert(EveryRowHas32Pixels());

// The image follows a 6-byte header and one 16-byte entry, 22 bytes in all. It holds a 40-byte
// bitmap header, 8 bytes for two colours and two masks of 32 * 4 = 128 bytes: 40 + 8 + 256 = 304.
// It ends at 22 + 304 = 326.
constexpr size_t FileSize = 328;
constexpr size_t ImageOffset = 22;
constexpr size_t ImageSize = 304;
constexpr size_t MaskStride = 4;

// Low byte first: 304, or 0x0130, is stored as 0x30, 0x01.
void Put16(std::array<unsigned char, FileSize>& file, size_t at, uint16_t value)
{
    file[at] = static_cast<unsigned char>(value & 0xFF);
    file[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Put32(std::array<unsigned char, FileSize>& file, size_t at, uint32_t value)
{
    Put16(file, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(file, at + 2, static_cast<uint16_t>(value >> 16));
}

// One 32 x 32 monochrome image with hot spot (15, 15): the colour mask, then the transparency mask, both
// bottom-up; the two bytes after the image pad the file.
std::array<unsigned char, FileSize> CursorFile()
{
    std::array<unsigned char, FileSize> file{};
    Put16(file, 2, 2); // a cursor file
    Put16(file, 4, 1); // one image
    file[6] = 32;
    file[7] = 32;
    Put16(file, 10, 15);
    Put16(file, 12, 15);
    Put32(file, 14, ImageSize);
    Put32(file, 18, ImageOffset);
    size_t at = ImageOffset;
    Put32(file, at, 40);
    Put32(file, at + 4, 32);
    Put32(file, at + 8, 64); // the two masks
    Put16(file, at + 12, 1);
    Put16(file, at + 14, 1);
    at += 40;
    // Black, then white.
    file[at + 4] = file[at + 5] = file[at + 6] = 0xFF;
    at += 8;
    // Here at is 22 + 40 + 8 = 70, so the transparency mask starts at 198.
    const size_t colourMask = at;
    const size_t transparencyMask = at + 32 * MaskStride;
    for (int row = 0; row < 32; ++row) {
        const size_t line = static_cast<size_t>(31 - row) * MaskStride;
        for (int column = 0; column < 32; ++column) {
            const char pixel = OpenHand[row][column];
            const auto bit = static_cast<unsigned char>(0x80u >> (column & 7));
            const size_t byte = line + static_cast<size_t>(column >> 3);
            // Outline pixels set no bit in either mask: colour 0 is black, and a clear
            // transparency bit lets it be drawn.
            if (pixel == '.')
                file[colourMask + byte] |= bit;
            else if (pixel != '#')
                file[transparencyMask + byte] |= bit;
        }
    }
    return file;
}

// Loaded through a private temporary file that is gone again before the loader answers.
HCURSOR LoadBuiltInCursor()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return nullptr;
    std::string path = (folder / "CURXXXXXX").string();
    // Fills in the X characters in place, so path afterwards names the created file.
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0)
        return nullptr;
    const auto file = CursorFile();
    // A short write counts as failure, and the file is still removed below.
    const bool written = ::write(descriptor, file.data(), file.size()) == static_cast<ssize_t>(file.size());
    ::close(descriptor);
    HCURSOR cursor = written ? static_cast<HCURSOR>(::LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0,
                                                                 LR_LOADFROMFILE | LR_DEFAULTSIZE))
                             : nullptr;
    std::filesystem::remove(path, error);
    return cursor;
}

// Made on the first request; a failure is not retried. Destroyed when the module unloads.
class CBuiltInCursor
{
public:
    CBuiltInCursor() : handle(LoadBuiltInCursor()) {}
    // A copy would destroy the same handle a second time.
    CBuiltInCursor(const CBuiltInCursor&) = delete;
    CBuiltInCursor& operator=(const CBuiltInCursor&) = delete;
    ~CBuiltInCursor()
    {
        if (handle)
            ::DestroyCursor(handle);
    }

    HCURSOR handle;
};

} // namespace

// Kinds 0 to 12 index the table, 13 is the built-in hand, anything else gives null. Callers must
// not destroy the answer: system cursors are shared, and the hand belongs to the static object.
HCURSOR LoadStandardCursor(int32_t kind)
{
    static const uint16_t identifiers[] = {32512, 32649, 32515, 32514, 32516, 32646, 32644,
                                           32645, 32642, 32643, 32648, 32650, 32513};
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(identifiers)))
        return ::LoadCursorA(nullptr, MAKEINTRESOURCEA(identifiers[kind]));
    if (kind == 13) {
        static const CBuiltInCursor builtIn;
        return builtIn.handle;
    }
    return nullptr;
}

} // namespace Pellit::GUI::Win32
