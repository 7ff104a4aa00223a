#pragma once
// Small fixtures for the graphics tests: image files written on the fly, pixel reads and GDI leak checks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Platform/GDI/Gdi.h"

namespace GraphicsTest {

// A fresh folder for one test's files.
std::filesystem::path TestFolder(const std::string& name);

// Writes a PNG; rows are top-down, samples as libpng takes them for the colour type and depth.
// With palette (RGB triples) and transparency (one alpha per palette entry, or the grey/RGB key).
struct CPngFixture
{
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colourType = 6; // RGBA
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
    bool interlaced = false;
};
void WritePng(const std::filesystem::path& path, const CPngFixture& fixture);

// A BMP file with a 40-byte header; pixel rows bottom-up as they appear in the file.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bitCount, const std::vector<uint8_t>& rows,
                             const std::vector<uint8_t>& palette = {});
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// The 32-bit word of pixel (x, y), y from the top, of a bottom-up 32-bit DIB.
uint32_t Pixel32(HBITMAP bitmap, int32_t x, int32_t y);
inline uint32_t Pixel32(const Pellit::Graphics::IBitmap& b, int32_t x, int32_t y)
{
    return Pixel32(b.GetNativeHandle(), x, y);
}
void Fill32(Pellit::Graphics::IBitmap& bitmap, uint32_t word);

// Saves a bitmap as PNG under the test folder so that a person can look at it.
void Save(HBITMAP bitmap, const std::string& name);

} // namespace GraphicsTest
