// Draws the pictures of the sample skin into a folder: the knob's film strip (one frame per position),
// the meter's film strip and the title bar, as RGBA PNG files. Run by the build.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Picture
{
    int width;
    int height;
    std::vector<uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    void Set(int x, int y, uint32_t rgb, uint8_t alpha = 255)
    {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
        p[3] = alpha;
    }

    bool Save(const std::string& path) const
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    }
};

constexpr double kPi = 3.14159265358979323846;

// Frames stacked from top to bottom: a dark disc with a ring and a light mark that turns from -135 to +135
// degrees; outside the disc the strip is transparent.
Picture Knob(int side, int frames)
{
    Picture strip(side, side * frames);
    const double centre = (side - 1) / 2.0;
    const double radius = side / 2.0 - 1.0;
    for (int f = 0; f < frames; ++f) {
        const double angle = (-135.0 + 270.0 * f / (frames - 1)) * kPi / 180.0;
        const double markX = centre + std::sin(angle) * radius * 0.65;
        const double markY = centre - std::cos(angle) * radius * 0.65;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double d = std::hypot(x - centre, y - centre);
                if (d > radius)
                    continue;
                uint32_t colour = d > radius - 2.0 ? 0x8090A0 : 0x303A44;
                if (std::hypot(x - markX, y - markY) <= radius * 0.16)
                    colour = 0xF0B040;
                strip.Set(x, f * side + y, colour);
            }
    }
    return strip;
}

// Frames of a bar that fills from the bottom, green then amber at the top.
Picture Meter(int width, int height, int frames)
{
    Picture strip(width, height * frames);
    for (int f = 0; f < frames; ++f) {
        const int lit = height * f / (frames - 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool on = height - y <= lit;
                const uint32_t colour = !on ? 0x202830 : y < height / 4 ? 0xE0A030 : 0x40C060;
                strip.Set(x, f * height + y, colour);
            }
    }
    return strip;
}

// A band that runs from blue to teal, for the title.
Picture Band(int width, int height)
{
    Picture band(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int t = 255 * x / std::max(1, width - 1);
            band.Set(x, y, static_cast<uint32_t>(0x20 << 16 | (0x50 + t / 3) << 8 | (0xC0 - t / 4)));
        }
    return band;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Knob(40, 31).Save(folder + "/knob.png") && Meter(10, 30, 9).Save(folder + "/meter.png") &&
                    Band(200, 6).Save(folder + "/band.png");
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the sample pictures\n", folder.c_str());
    return ok ? 0 : 1;
}
