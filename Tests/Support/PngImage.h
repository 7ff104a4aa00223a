#pragma once

#include <png.h>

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

} // namespace ZMTest
