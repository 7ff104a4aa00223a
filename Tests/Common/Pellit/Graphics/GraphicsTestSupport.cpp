/*
 * Prepares folders, PNG and BMP fixtures and raw pixel access for the graphics tests. WritePng
 * encodes a fixture with libpng, MakeBmp builds a BMP image in memory that WriteFile can store,
 * and Pixel32 and Fill32 work directly on the memory of 32-bit bitmaps. Folders lie under the root
 * named by an environment variable, or under the system's temporary folder when it is not set.
 */
#include "GraphicsTestSupport.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace GraphicsTest {

std::filesystem::path TestFolder(const std::string& name)
{
    const char* root = std::getenv("ZM_TEST_ROOT");
    std::filesystem::path folder =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "Graphics" / name;
    // Starts empty on each call, so asking twice for one name deletes what the first call's user
    // wrote. Tests need names of their own.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WritePng(const std::filesystem::path& path, const CPngFixture& fixture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this has to be in place before the calls that
    // write. The structures and the file are released before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("png write failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Takes whole red, green, blue triples and ignores a remainder: 7 bytes give two entries.
    for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
        palette.push_back(png_color{fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 key{};
    if (!fixture.transparency.empty()) {
        // Transparency has two forms in PNG: an alpha value per palette entry, or one key colour
        // for the other types. A single value is a grey key; three values also fill red, green and
        // blue.
        if (fixture.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, fixture.transparency.data(), static_cast<int>(fixture.transparency.size()),
                         nullptr);
        } else {
            key.gray = fixture.transparency[0];
            if (fixture.transparency.size() >= 3) {
                key.red = fixture.transparency[0];
                key.green = fixture.transparency[1];
                key.blue = fixture.transparency[2];
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // Asked of libpng because it depends on depth and channels: ten pixels of one bit take 2
    // bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(fixture.height);
    std::vector<uint8_t> pixels = fixture.pixels;
    // Brings the copy to exactly the size the row pointers cover. Short fixtures are filled up
    // with zeros and longer ones cut, so no row pointer reaches past the buffer.
    pixels.resize(rowBytes * fixture.height);
    for (uint32_t y = 0; y < fixture.height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    // Takes the whole image at once, which lets libpng make the passes of an interlaced file
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

namespace {
// Appends the value's bytes in the machine's own order, which matches BMP only on a little-endian
// machine. Callers name the type because it decides how many bytes are written.
template <class T>
void Put(std::vector<uint8_t>& out, T value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}
} // namespace

// The rows are taken as they are: the caller pads each to four bytes and orders them bottom-up for
// a positive height, top-down for a negative one.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bitCount, const std::vector<uint8_t>& rows,
                             const std::vector<uint8_t>& palette)
{
    std::vector<uint8_t> out;
    // The pixels follow the 14-byte file header, the 40-byte info header and the palette: 54
    // without a palette, 1078 with 256 entries of 4 bytes.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    // Stored low byte first, this gives the letters BM that open the file.
    Put<uint16_t>(out, 0x4D42);
    Put<uint32_t>(out, offset + static_cast<uint32_t>(rows.size()));
    Put<uint32_t>(out, 0);
    Put<uint32_t>(out, offset);
    Put<uint32_t>(out, 40);
    Put<int32_t>(out, width);
    Put<int32_t>(out, height);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, bitCount);
    Put<uint32_t>(out, 0);
    Put<uint32_t>(out, static_cast<uint32_t>(rows.size()));
    Put<int32_t>(out, 2835);
    Put<int32_t>(out, 2835);
    Put<uint32_t>(out, static_cast<uint32_t>(palette.size() / 4));
    Put<uint32_t>(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Expects a 32-bit DIB section with bottom-up rows and coordinates inside it; nothing is
// range-checked. In a 16 x 8 bitmap, 3, 0 is word 7 * 16 + 3 = 115.
uint32_t Pixel32(HBITMAP bitmap, int32_t x, int32_t y)
{
    BITMAP bm{};
    GetObjectA(bitmap, sizeof(bm), &bm);
    const auto* words = static_cast<const uint32_t*>(bm.bmBits);
    return words[static_cast<size_t>(bm.bmHeight - 1 - y) * static_cast<size_t>(bm.bmWidth) + static_cast<size_t>(x)];
}

// Meant for 32-bit bitmaps, whose rows have no padding, so the pixels can be filled as one run.
// Row order does not matter as the words are equal.
void Fill32(Pellit::Graphics::IBitmap& bitmap, uint32_t word)
{
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    const auto size = bitmap.GetSize();
    for (int32_t i = 0; i < size.width * size.height; ++i)
        words[i] = word;
}

void Save(HBITMAP bitmap, const std::string& name)
{
    const char* root = std::getenv("ZM_TEST_ROOT");
    const std::filesystem::path folder =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "Graphics" / "Pictures";
    // Unlike TestFolder, this keeps what is already there, so pictures from several tests can
    // collect in one folder.
    std::filesystem::create_directories(folder);
    GdiSaveBitmapAsPng(bitmap, (folder / (name + ".png")).c_str(), TRUE);
}

} // namespace GraphicsTest
