#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

namespace ZMTest {

// An RGB picture read from a PNG file, for comparing what a window shows with a reference picture.
struct CPngImage
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

// False when the file is missing or no PNG.
inline bool ReadPng(const std::string& path, CPngImage& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Writes an RGB picture, rows top-down; false when it could not be written.
inline bool WritePng(const std::string& path, png_uint_32 width, png_uint_32 height, const std::vector<png_byte>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

inline bool WritePng(const std::string& path, const CPngImage& picture)
{
    return WritePng(path, picture.width, picture.height, picture.rgb);
}

// The shot becomes the reference when ZM_UPDATE_REFERENCE_IMAGES is "1" (how our build makes its references).
inline void UpdateReferenceWhenAsked(const std::string& shot, const std::string& reference)
{
    if (const char* update = std::getenv("ZM_UPDATE_REFERENCE_IMAGES"); update && std::string(update) == "1")
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
}

// The shot has the reference's size and pixels; what names the shown thing in the failure.
inline void ExpectSamePicture(const std::string& shot, const std::string& reference, const char* what)
{
    UpdateReferenceWhenAsked(shot, reference);
    CPngImage seen, expected;
    ASSERT_TRUE(ReadPng(shot, seen));
    ASSERT_TRUE(ReadPng(reference, expected)) << reference;
    EXPECT_EQ(seen.width, expected.width);
    EXPECT_EQ(seen.height, expected.height);
    EXPECT_TRUE(seen.rgb == expected.rgb) << what << " differs from " << reference;
}

} // namespace ZMTest
