#pragma once
// A small RGBA canvas for the art generator: anti-aliased shapes from signed distances, text through
// FreeType, PNG output through libpng. Colours are straight (not premultiplied) 0..1 floats.

#include <cstdint>
#include <string>
#include <vector>

namespace ZeltomixArt {

struct CColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// "#RRGGBB" with an optional alpha 0..1.
CColor Hex(const char* rgb, float alpha = 1.0f);
CColor Mix(const CColor& a, const CColor& b, float t);
CColor WithAlpha(CColor c, float alpha);

class CFontFace;

class CCanvas
{
public:
    CCanvas(int width, int height, CColor fill = CColor{0, 0, 0, 0});

    int Width() const noexcept { return width; }
    int Height() const noexcept { return height; }

    // Blends the colour over pixel (x, y) with the given coverage 0..1.
    void Blend(int x, int y, const CColor& color, float coverage);
    void Fill(const CColor& color);
    // Axis-aligned rectangle with rounded corners; the edge is anti-aliased over one pixel.
    void RoundRect(float x, float y, float w, float h, float radius, const CColor& color);
    // The same, filled from top to bottom with a vertical gradient.
    void RoundRectGradient(float x, float y, float w, float h, float radius, const CColor& top,
                           const CColor& bottom);
    // A rounded rectangle's outline of the given line width.
    void RoundRectOutline(float x, float y, float w, float h, float radius, float lineWidth, const CColor& color);
    void Disc(float cx, float cy, float radius, const CColor& color);
    void DiscGradient(float cx, float cy, float radius, const CColor& top, const CColor& bottom);
    // Arc of a ring between two angles (radians, 0 up, clockwise), with round ends.
    void Arc(float cx, float cy, float radius, float lineWidth, float from, float to, const CColor& color);
    void Line(float x0, float y0, float x1, float y1, float lineWidth, const CColor& color);
    // Filled triangle.
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const CColor& color);
    // Text centred on (cx, cy) at the pixel size; UTF-8.
    void TextCentered(CFontFace& face, const char* text, float cx, float cy, int size, const CColor& color);
    void TextLeft(CFontFace& face, const char* text, float x, float cy, int size, const CColor& color);
    // Copies another canvas at (x, y), blended.
    void Draw(const CCanvas& other, int x, int y);

    bool SavePng(const std::string& path) const;

private:
    template <class Distance, class Shade>
    void Shape(float x0, float y0, float x1, float y1, Distance distance, Shade shade);
    float TextWidth(CFontFace& face, const char* text, int size);
    void Text(CFontFace& face, const char* text, float x, float baseline, int size, const CColor& color);

    int width;
    int height;
    std::vector<CColor> pixels;
};

// A FreeType face; the generator needs a handful, opened once.
class CFontFace
{
public:
    explicit CFontFace(const std::string& path);
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    bool IsOpen() const noexcept { return face != nullptr; }
    void* Face() const noexcept { return face; }

private:
    void* library = nullptr;
    void* face = nullptr;
};

// Film strips: frames of one size stacked top to bottom.
CCanvas Stack(const std::vector<CCanvas>& frames);

} // namespace ZeltomixArt
