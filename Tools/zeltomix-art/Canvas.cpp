/*
 * Draws anti-aliased shapes and text into a float pixel buffer and writes it out as PNG. Each
 * shape method hands Shape a bounding box, a signed distance function and a colour function; Shape
 * turns the distance at a pixel centre into coverage and passes it to Blend. Text takes glyph
 * bitmaps from FreeType and goes through Blend as well, as does Draw, so clipping and alpha mixing
 * live in one place. Fill is the exception and overwrites pixels directly.
 */
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ZeltomixArt {

namespace {

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Coverage of a pixel whose centre lies at signed distance d from an edge (negative inside).
float Coverage(float d) { return Clamp01(0.5f - d); }

// Folds the point into one quadrant around the centre and measures from the centre of the corner
// circle. For a 10x10 box at the origin with r = 2, the point (12, 5) gives qx = 4, qy = -3 and
// the distance 4 - 2 = 2; the centre gives -3 - 2 = -5.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float r)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float qx = std::fabs(px - cx) - (w * 0.5f - r);
    const float qy = std::fabs(py - cy) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Clamping t to the end points gives lines round ends. A segment of zero length takes t = 0,
    // which avoids the division and measures to the point.
    const float t = len2 > 0.0f ? Clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0.0f;
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The code point at p, which moves past its UTF-8 bytes (a truncated sequence stops at the end).
uint32_t NextCodePoint(const unsigned char*& p)
{
    uint32_t code = *p++;
    if (code >= 0xC0) {
        const int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
        // Keeps the payload bits of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2
        // 97 80 gives 2, then 0x97, then 0x25C0.
        code &= 0x3Fu >> extra;
        // Stopping at the terminator leaves p on it, so the callers' loops still see the end of
        // the text.
        for (int i = 0; i < extra && *p != 0; ++i)
            code = (code << 6) | (*p++ & 0x3Fu);
    }
    return code;
}

} // namespace

CColor Hex(const char* rgb, float alpha)
{
    // Skips the leading '#', so the string needs that character and six digits after it: "#35C2B0"
    // gives red 0x35 = 53, stored as 53/255.
    const unsigned long v = std::strtoul(rgb + 1, nullptr, 16);
    return CColor{((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, alpha};
}

CColor Mix(const CColor& a, const CColor& b, float t)
{
    return CColor{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

CColor WithAlpha(CColor c, float alpha)
{
    c.a = alpha;
    return c;
}

CCanvas::CCanvas(int width, int height, CColor fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill)
{
}

void CCanvas::Blend(int x, int y, const CColor& color, float coverage)
{
    // Callers rely on this clipping: Text and Draw pass positions that may lie off the canvas.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const float a = Clamp01(color.a * coverage);
    if (a <= 0.0f)
        return;
    CColor& d = pixels[static_cast<size_t>(y) * width + x];
    const float out = a + d.a * (1.0f - a);
    if (out <= 0.0f)
        return;
    // The colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
    // d.a is an input to all three channels and must be updated last. On a fully transparent pixel
    // the result is the source colour itself.
    d.r = (color.r * a + d.r * d.a * (1.0f - a)) / out;
    d.g = (color.g * a + d.g * d.a * (1.0f - a)) / out;
    d.b = (color.b * a + d.b * d.a * (1.0f - a)) / out;
    d.a = out;
}

void CCanvas::Fill(const CColor& color) { std::fill(pixels.begin(), pixels.end(), color); }

template <class Distance, class Shade>
void CCanvas::Shape(float x0, float y0, float x1, float y1, Distance distance, Shade shade)
{
    // The extra pixel on each side leaves room for the soft edge, and the limits keep the loops on
    // the canvas.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Distances are taken at pixel centres, so edges on whole coordinates stay sharp: for
            // an edge at x = 10, pixel 9 lies at -0.5 and is fully covered, pixel 10 at +0.5 and
            // is untouched. An edge at 10.5 covers pixel 10 by half.
            const float px = x + 0.5f, py = y + 0.5f;
            const float c = Coverage(distance(px, py));
            if (c > 0.0f)
                Blend(x, y, shade(px, py), c);
        }
}

void CCanvas::RoundRect(float x, float y, float w, float h, float radius, const CColor& color)
{
    Shape(
        x, y, x + w, y + h, [&](float px, float py) { return RoundRectDistance(px, py, x, y, w, h, radius); },
        [&](float, float) { return color; });
}

void CCanvas::RoundRectGradient(float x, float y, float w, float h, float radius, const CColor& top,
                                const CColor& bottom)
{
    // The divisor is held at 1 or more, so a height of zero cannot divide by zero.
    Shape(
        x, y, x + w, y + h, [&](float px, float py) { return RoundRectDistance(px, py, x, y, w, h, radius); },
        [&](float, float py) { return Mix(top, bottom, Clamp01((py - y) / std::max(1.0f, h))); });
}

void CCanvas::RoundRectOutline(float x, float y, float w, float h, float radius, float lineWidth,
                               const CColor& color)
{
    // The line's centre runs half a width inside the rectangle, so the outline stays within x, y,
    // w, h: with x = 9 and a width of 1 the left side covers 9 to 10.
    const float half = lineWidth * 0.5f;
    Shape(
        x - half, y - half, x + w + half, y + h + half,
        [&](float px, float py) {
            return std::fabs(RoundRectDistance(px, py, x + half, y + half, w - lineWidth, h - lineWidth,
                                               std::max(0.0f, radius - half))) -
                   half;
        },
        [&](float, float) { return color; });
}

void CCanvas::Disc(float cx, float cy, float radius, const CColor& color)
{
    Shape(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [&](float px, float py) { return std::hypot(px - cx, py - cy) - radius; }, [&](float, float) { return color; });
}

void CCanvas::DiscGradient(float cx, float cy, float radius, const CColor& top, const CColor& bottom)
{
    Shape(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [&](float px, float py) { return std::hypot(px - cx, py - cy) - radius; },
        [&](float, float py) { return Mix(top, bottom, Clamp01((py - (cy - radius)) / (2.0f * radius))); });
}

void CCanvas::Arc(float cx, float cy, float radius, float lineWidth, float from, float to, const CColor& color)
{
    const float half = lineWidth * 0.5f;
    const float ax = cx + radius * std::sin(from), ay = cy - radius * std::cos(from);
    const float bx = cx + radius * std::sin(to), by = cy - radius * std::cos(to);
    Shape(
        cx - radius - half, cy - radius - half, cx + radius + half, cy + radius + half,
        [&](float px, float py) {
            // With the arguments in this order the angle is 0 at the top and grows clockwise, from
            // -pi to pi with the jump at the bottom. from and to must lie in that range with from
            // <= to, so one arc cannot cross the bottom.
            const float angle = std::atan2(px - cx, -(py - cy));
            if (angle >= from && angle <= to)
                return std::fabs(std::hypot(px - cx, py - cy) - radius) - half;
            return std::min(std::hypot(px - ax, py - ay), std::hypot(px - bx, py - by)) - half;
        },
        [&](float, float) { return color; });
}

void CCanvas::Line(float x0, float y0, float x1, float y1, float lineWidth, const CColor& color)
{
    // A 1-pixel horizontal line needs its y on a half coordinate to fill one row fully; on a whole
    // coordinate it spreads over two rows at half strength.
    const float half = lineWidth * 0.5f;
    Shape(
        std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
        [&](float px, float py) { return SegmentDistance(px, py, x0, y0, x1, y1) - half; },
        [&](float, float) { return color; });
}

void CCanvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const CColor& color)
{
    // Signed distance to a triangle: the largest of the three edge distances inside, the nearest edge outside.
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    // Makes the inside negative for either winding of the corners.
    const float sign = area < 0.0f ? -1.0f : 1.0f;
    auto edge = [&](float px, float py, float ax, float ay, float bx, float by) {
        const float ex = bx - ax, ey = by - ay;
        return -sign * (ex * (py - ay) - ey * (px - ax)) / std::hypot(ex, ey);
    };
    Shape(
        std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}),
        [&](float px, float py) {
            return std::max({edge(px, py, x0, y0, x1, y1), edge(px, py, x1, y1, x2, y2), edge(px, py, x2, y2, x0, y0)});
        },
        [&](float, float) { return color; });
}

float CCanvas::TextWidth(CFontFace& font, const char* text, int size)
{
    auto face = static_cast<FT_Face>(font.Face());
    // The face is shared between calls and keeps its last size, so the size is set again before
    // measuring.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    float w = 0.0f;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const uint32_t code = NextCodePoint(p);
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
            w += face->glyph->advance.x / 64.0f;
    }
    return w;
}

void CCanvas::Text(CFontFace& font, const char* text, float x, float baseline, int size, const CColor& color)
{
    auto face = static_cast<FT_Face>(font.Face());
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    float pen = x;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const uint32_t code = NextCodePoint(p);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        // Just the drawn position is rounded; pen keeps its fraction, so rounding errors do not
        // add up along the text. bitmap_top counts upwards from the baseline while canvas rows
        // count downwards, hence the subtraction for top.
        const int left = static_cast<int>(std::lround(pen)) + g->bitmap_left;
        const int top = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col)
                Blend(left + static_cast<int>(col), top + static_cast<int>(row), color,
                      g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f);
        // Advances are in 1/64 pixel. TextWidth adds up the same field and also skips characters
        // that fail to load.
        pen += g->advance.x / 64.0f;
    }
}

void CCanvas::TextCentered(CFontFace& face, const char* text, float cx, float cy, int size, const CColor& color)
{
    const float w = TextWidth(face, text, size);
    // Cap height of the DejaVu faces is about 0.73 em: centre the capitals on cy.
    Text(face, text, std::round(cx - w * 0.5f), std::round(cy + size * 0.365f), size, color);
}

void CCanvas::TextLeft(CFontFace& face, const char* text, float x, float cy, int size, const CColor& color)
{
    Text(face, text, x, std::round(cy + size * 0.365f), size, color);
}

void CCanvas::Draw(const CCanvas& other, int x, int y)
{
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i)
            Blend(x + i, y + j, other.pixels[static_cast<size_t>(j) * other.width + i], 1.0f);
}

bool CCanvas::SavePng(const std::string& path) const
{
    std::vector<png_byte> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[4 * i + 0] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].r) * 255.0f));
        rgba[4 * i + 1] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].g) * 255.0f));
        rgba[4 * i + 2] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].b) * 255.0f));
        rgba[4 * i + 3] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].a) * 255.0f));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The zero stride means tightly packed rows, and the null pointer means no colour map. libpng
    // returns 0 on failure.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

CFontFace::CFontFace(const std::string& path)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return;
    // Stored before the face is opened, so the destructor releases the library even if the font
    // fails to load; face then stays null and IsOpen reports it.
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) == 0)
        face = f;
}

CFontFace::~CFontFace()
{
    // The face goes first, because releasing the library also destroys the faces it still owns.
    if (face != nullptr)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

CCanvas Stack(const std::vector<CCanvas>& frames)
{
    // front() needs an element, so an empty list yields a single transparent pixel.
    if (frames.empty())
        return CCanvas(1, 1);
    // The first frame sets the size for the whole strip; frame i starts at row h * i.
    const int w = frames.front().Width(), h = frames.front().Height();
    CCanvas strip(w, h * static_cast<int>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i)
        strip.Draw(frames[i], 0, h * static_cast<int>(i));
    return strip;
}

} // namespace ZeltomixArt
