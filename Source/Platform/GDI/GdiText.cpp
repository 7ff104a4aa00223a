// Fonts and text through FreeType. Every face name maps onto the DejaVu families (Debian's
// fonts-dejavu-core) or onto a font file added with AddFontResourceExA, so metrics are the same on every
// machine. Text is 8-bit Windows-1252.

#include "Platform/GDI/GdiObjects.h"
#include "Platform/Kernel/OSPath.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace ZmGdi {

namespace {

// Turns a LOGFONTA into a FreeType face with pixel metrics, then measures, lays out and draws
// 8-bit text with it. A font object stores just the request: Resolve picks a file through
// FaceFile, opens it through OpenFace and caches the result, so measuring and drawing share one
// table of advances. TextOutA and DrawTextA compute a Placement for a run and pass it to DrawRun,
// which blends the glyphs into the DC's bitmap. Open faces and private fonts live in Fonts(),
// resolved fonts in Resolved(), and the GDI functions take Lock() before touching either. A
// pointer from Resolve must not be kept past that lock.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr double kPi = 3.14159265358979323846;

// Windows-1252 bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F equal their Unicode code point, so only that block needs the table:
// 0x80 gives 0x20AC, while 0xE9 stays 0xE9.
char32_t ToUnicode(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c; }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct PrivateFace
{
    // Kept exactly as the caller passed it, because AddFontResourceExA and RemoveFontResourceExA
    // find a file's faces by comparing this string.
    std::string path;
    long index;
    std::string family; // lower case
    bool bold;
    bool italic;
};

struct FontSystem
{
    // Stays null when FreeType fails to start; OpenFace then returns null for every request.
    FT_Library library = nullptr;
    // Owns the open faces. RemoveFontResourceExA leaves them here, so adding the same path again
    // reuses the open face.
    std::map<std::string, FT_Face> faces; // "path#index"
    std::vector<PrivateFace> privateFaces;
    std::map<std::string, int> privateCounts; // path -> AddFontResourceExA count
};

FontSystem& Fonts()
{
    // Allocated once and not deleted, so no static destructor can pull the faces away from code
    // still running at exit.
    static FontSystem* system = [] {
        auto* s = new FontSystem();
        if (FT_Init_FreeType(&s->library))
            s->library = nullptr;
        return s;
    }();
    return *system;
}

// Returns a shared face that the caller must not free, or null. Failures are not remembered, so a
// file that could not be opened is tried again on the next request.
FT_Face OpenFace(const std::string& path, long index)
{
    FontSystem& fs = Fonts();
    if (!fs.library)
        return nullptr;
    const std::string key = path + "#" + std::to_string(index);
    auto it = fs.faces.find(key);
    if (it != fs.faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(fs.library, ZMPathToSystem(path.c_str()).c_str(), index, &face))
        return nullptr;
    // Bitmap-only fonts are refused because Resolve scales design units to arbitrary sizes, which
    // needs outlines.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    fs.faces.emplace(key, face);
    return face;
}

// The file for a face name and style: a private font of that family first, then the DejaVu families.
std::pair<std::string, long> FaceFile(const LOGFONTA& lf, std::string* familyOut)
{
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE); // a name filling all 32 bytes has no terminator
    const std::string family = Lower(name);
    // Weights from FW_SEMIBOLD (600) up count as bold, since the choice is just between a regular
    // and a bold file.
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    const bool italic = lf.lfItalic != 0;
    const PrivateFace* best = nullptr;
    int bestScore = -1;
    for (const PrivateFace& p : Fonts().privateFaces) {
        if (p.family != family)
            continue;
        // Weight counts more than slant: for a bold italic request a bold face scores 2 and an
        // italic one 1, so bold wins. Even a score of 0 beats the initial -1, so a private family
        // is used whatever its styles, and on a tie the face added first stays.
        const int score = (p.bold == bold ? 2 : 0) + (p.italic == italic ? 1 : 0);
        if (score > bestScore) {
            best = &p;
            bestScore = score;
        }
    }
    if (best) {
        if (familyOut)
            *familyOut = name;
        return {best->path, best->index};
    }
    std::string base = "DejaVuSans";
    std::string shown = "DejaVu Sans";
    std::string slant = "Oblique";
    // Matching is by substring of the lower-case name. "Courier New" gets the mono family, and "MS
    // Sans Serif" stays with DejaVu Sans because the serif branch excludes names containing
    // "sans".
    if (family.find("mono") != std::string::npos || family.find("courier") != std::string::npos) {
        base = "DejaVuSansMono";
        shown = "DejaVu Sans Mono";
    } else if (family.find("serif") != std::string::npos && family.find("sans") == std::string::npos) {
        base = "DejaVuSerif";
        shown = "DejaVu Serif";
        slant = "Italic";
    }
    std::string style;
    // The slant word differs by family, so bold italic gives DejaVuSansMono-BoldOblique.ttf but
    // DejaVuSerif-BoldItalic.ttf.
    if (bold && italic)
        style = "-Bold" + slant;
    else if (bold)
        style = "-Bold";
    else if (italic)
        style = "-" + slant;
    if (familyOut)
        *familyOut = shown;
    return {std::string(kFontFolder) + base + style + ".ttf", 0};
}

} // namespace

// A LOGFONTA resolved to a FreeType face and pixel metrics.
struct ResolvedFont
{
    // Borrowed from Fonts().faces and shared by all sizes of the same font, so the size must be
    // set again before glyphs are loaded.
    FT_Face face = nullptr;
    std::string family;
    double emX = 12, emY = 12;
    // Whole pixels. Height is the sum of the rounded ascent and descent, so the two parts fill the
    // cell exactly.
    LONG ascent = 0, descent = 0, height = 0, internalLeading = 0, aveWidth = 0, maxWidth = 0;
    // underlinePos is measured downwards from the baseline, strikePos upwards.
    LONG underlinePos = 0, underlineThickness = 1, strikePos = 0, strikeThickness = 1;
    double angle = 0; // radians, counter-clockwise
    bool mono = false;
    bool underline = false, strike = false;
    bool fixedPitch = false;
    LOGFONTA logFont{};
    // Indexed by text byte, in pixels. Measuring needs just this table and does not depend on the
    // size currently set on the shared face.
    LONG advance[256] = {};
    FT_UInt glyph[256] = {};
};

namespace {

std::map<std::string, std::unique_ptr<ResolvedFont>>& Resolved()
{
    static auto* cache = new std::map<std::string, std::unique_ptr<ResolvedFont>>();
    return *cache;
}

bool SetSize(const ResolvedFont& f)
{
    // FreeType takes sizes in 1/64 point, and at 72 dpi one point is one pixel, so an em of 20
    // pixels is passed as 1280.
    return FT_Set_Char_Size(f.face, std::lround(f.emX * 64), std::lround(f.emY * 64), 72, 72) == 0;
}

const ResolvedFont* Resolve(const LOGFONTA& lf)
{
    // The raw bytes of the whole structure form the key, so any differing field, even one that
    // does not affect the result, gets its own entry.
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof(lf));
    auto& cache = Resolved();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    // Entries are only used within one locked call, so the cache can simply start over when it is full.
    if (cache.size() >= 512)
        cache.clear();
    auto f = std::make_unique<ResolvedFont>();
    f->logFont = lf;
    auto [path, index] = FaceFile(lf, &f->family);
    f->face = OpenFace(path, index);
    if (!f->face) {
        // When the wanted file cannot be opened, a zeroed request asks for a regular upright face.
        // The family is overwritten too, so GetTextFaceA reports the face really in use. If this
        // also fails, null is returned and nothing is cached.
        LOGFONTA fallback{};
        auto [p2, i2] = FaceFile(fallback, &f->family);
        f->face = OpenFace(p2, i2);
    }
    if (!f->face)
        return nullptr;
    FT_Face face = f->face;
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 table's Windows ascent and descent define the cell. FreeType's own descender is
    // negative below the baseline, hence the sign change in the fallback.
    const double winAscent = os2 ? os2->usWinAscent : face->ascender;
    const double winDescent = os2 ? os2->usWinDescent : -face->descender;
    double em = 12;
    // A negative height gives the em size directly, a positive one the full cell height, and zero
    // keeps 12. With 2000 units per em, ascent 1900 and descent 500, a height of 24 gives an em of
    // 24 * 2000 / 2400 = 20, and the metrics below come out as ascent 19, descent 5 and internal
    // leading 4.
    if (lf.lfHeight < 0)
        em = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0)
        em = lf.lfHeight * upem / (winAscent + winDescent);
    em = std::clamp(em, 1.0, 2000.0);
    const double avgUnits = os2 && os2->xAvgCharWidth ? os2->xAvgCharWidth : upem / 2;
    const double naturalAverage = avgUnits * em / upem;
    f->emY = em;
    // lfWidth asks for an average character width, so the horizontal em is stretched by the ratio
    // to the natural one. With em 20 and a natural average of 10, a width of 5 gives emX 10. Zero
    // keeps the proportions.
    f->emX = lf.lfWidth ? std::clamp(em * std::abs(static_cast<double>(lf.lfWidth)) / naturalAverage, 1.0, 4000.0) : em;
    const double sx = f->emX / upem, sy = f->emY / upem;
    f->ascent = std::lround(winAscent * sy);
    f->descent = std::lround(winDescent * sy);
    f->height = f->ascent + f->descent;
    f->internalLeading = std::max<LONG>(0, f->height - std::lround(em));
    f->aveWidth = std::lround(avgUnits * sx);
    f->maxWidth = std::lround((face->bbox.xMax - face->bbox.xMin) * sx);
    // The font gives the position as negative below the baseline; it is flipped here and kept at
    // least one pixel below it.
    f->underlinePos = std::max<LONG>(1, std::lround(-face->underline_position * sy));
    f->underlineThickness = std::max<LONG>(1, std::lround(face->underline_thickness * sy));
    f->strikePos = os2 ? std::lround(os2->yStrikeoutPosition * sy) : f->ascent / 3;
    f->strikeThickness = std::max<LONG>(1, os2 ? std::lround(os2->yStrikeoutSize * sy) : f->underlineThickness);
    // lfEscapement is in tenths of a degree, so 900 is a quarter turn counter-clockwise.
    f->angle = lf.lfEscapement / 10.0 * kPi / 180.0;
    f->mono = lf.lfQuality == NONANTIALIASED_QUALITY;
    f->underline = lf.lfUnderline != 0;
    f->strike = lf.lfStrikeOut != 0;
    f->fixedPitch = FT_IS_FIXED_WIDTH(face);
    for (int c = 0; c < 256; ++c) {
        f->glyph[c] = FT_Get_Char_Index(face, ToUnicode(static_cast<unsigned char>(c)));
        // Advances are read in unscaled font units and each is rounded to whole pixels. Since
        // Width and DrawRun add up the same rounded values, a measured run is as wide as the drawn
        // one. A glyph without an advance counts as 0.
        FT_Fixed units = 0;
        if (FT_Get_Advance(face, f->glyph[c], FT_LOAD_NO_SCALE, &units))
            units = 0;
        f->advance[c] = std::lround(units * sx);
    }
    // The pointer is taken before the move; the object itself stays at the same heap address once
    // the map owns it.
    const ResolvedFont* result = f.get();
    cache.emplace(key, std::move(f));
    return result;
}

// Null means that no font is selected or that none could be opened; callers report failure in
// either case.
const ResolvedFont* FontOf(const DCObject& dc)
{
    if (!dc.state.font)
        return nullptr;
    return Resolve(dc.state.font->logFont);
}

LONG Width(const ResolvedFont& f, const char* text, size_t n)
{
    // Summed in 64 bits so that a very long string cannot overflow before Sat narrows the result.
    // Tabs get no special treatment here; LineWidth handles those.
    long long w = 0;
    for (size_t i = 0; i < n; ++i)
        w += f.advance[static_cast<unsigned char>(text[i])];
    return Sat(w);
}

// One run of text placed with its top-left cell corner at surface point (x, y) along the font's angle.
struct Placement
{
    double x, y; // cell's top-left corner, surface pixels
    // Two perpendicular unit vectors: one along the text, one from the top of the cell to its
    // bottom.
    double dirX, dirY, downX, downY;
};

Placement Place(const ResolvedFont& f, double x, double y)
{
    // Surface y grows downwards, so the sine is negated. At angle 0 the text runs along (1, 0)
    // with down at (0, 1); at 90 degrees it runs up the surface along (0, -1) and its down points
    // right, (1, 0).
    Placement p{x, y, std::cos(f.angle), -std::sin(f.angle), 0, 0};
    p.downX = -p.dirY;
    p.downY = p.dirX;
    return p;
}

// Fills the parallelogram [u0, u1) x [v0, v1) of the placement (u along the text, v downwards).
void FillBand(const Raster& r, const RECT* extra, const Placement& p, double u0, double u1, double v0, double v1,
              COLORREF c)
{
    if (u1 <= u0 || v1 <= v0)
        return;
    // The bounding box of the four rotated corners limits which pixels have to be tested.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (double u : {u0, u1})
        for (double v : {v0, v1}) {
            const double px = p.x + u * p.dirX + v * p.downX, py = p.y + u * p.dirY + v * p.downY;
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
    // Far-away text gives coordinates past LONG; the area is cut to the raster below anyway.
    auto toLong = [](double v) { return static_cast<LONG>(std::clamp(v, -1073741824.0, 1073741824.0)); };
    RECT area{toLong(std::floor(minX)), toLong(std::floor(minY)), toLong(std::ceil(maxX)) + 1,
              toLong(std::ceil(maxY)) + 1};
    area = IntersectRects(area, r.box);
    if (extra)
        area = IntersectRects(area, *extra);
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            // Turns a pixel centre back into text coordinates; dot products are enough because the
            // axes are perpendicular unit vectors. The half-open test keeps touching bands from
            // sharing a pixel: unrotated at p.x 5, u from 0 to 10 covers columns 5 to 14.
            const double cx = x + 0.5 - p.x, cy = y + 0.5 - p.y;
            const double u = cx * p.dirX + cy * p.dirY, v = cx * p.downX + cy * p.downY;
            if (u >= u0 && u < u1 && v >= v0 && v < v1)
                r.Put(x, y, c);
        }
}

BYTE Mix(BYTE d, BYTE s, unsigned coverage)
{
    // The added 127 rounds to nearest. Coverage 0 returns d and 255 returns s; d 200, s 100 and
    // coverage 64 give 44727 / 255 = 175.
    return static_cast<BYTE>((d * (255 - coverage) + s * coverage + 127) / 255);
}

// Draws one run; `extra` is an additional clip rectangle in surface pixels (DrawTextA's rectangle).
void DrawRun(const DCObject& dc, const Raster& r, const ResolvedFont& f, const Placement& p, const char* text, size_t n,
             const RECT* extra)
{
    if (!r.bitmap || n == 0)
        return;
    const LONG width = Width(f, text, n);
    // The background must be painted before the glyphs, because they are blended with whatever
    // colour is already in the bitmap.
    if (dc.state.bkMode == OPAQUE)
        FillBand(r, extra, p, 0, width, 0, f.height, dc.state.bkColor & 0xFFFFFF);
    FT_Face face = f.face;
    if (!SetSize(f))
        return;
    const COLORREF color = dc.state.textColor & 0xFFFFFF;
    // Rotation in 16.16 fixed point. FreeType's y axis points up, so the sine signs are the
    // reverse of those in Placement.
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(std::cos(f.angle) * 65536));
    m.xy = static_cast<FT_Fixed>(std::lround(-std::sin(f.angle) * 65536));
    m.yx = static_cast<FT_Fixed>(std::lround(std::sin(f.angle) * 65536));
    m.yy = m.xx;
    // Start of the baseline: the ascent, measured down from the top of the cell along the rotated
    // axis.
    const double baseX = p.x + f.ascent * p.downX, baseY = p.y + f.ascent * p.downY;
    RECT limit = r.box;
    if (extra)
        limit = IntersectRects(limit, *extra);
    long long pen = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        const double penX = baseX + pen * p.dirX, penY = baseY + pen * p.dirY;
        // Advanced before any of the skips below, so a space, a clipped glyph or one that fails to
        // load still takes up its width.
        pen += f.advance[ch];
        if (ch == ' ')
            continue;
        // Glyphs far outside the visible area are skipped (and their positions never reach integers).
        const double margin = 4.0 * (f.emX + f.emY);
        if (penX < limit.left - margin || penX > limit.right + margin || penY < limit.top - margin ||
            penY > limit.bottom + margin)
            continue;
        // The pen is split into a whole pixel, added back when blitting, and a fraction passed to
        // FreeType in 1/64 pixel with y pointing up. A pen at (10.25, 20.5) gives pixel (10, 20)
        // and delta (16, -32).
        const double fx = std::floor(penX), fy = std::floor(penY);
        FT_Vector delta{static_cast<FT_Pos>(std::lround((penX - fx) * 64)),
                        static_cast<FT_Pos>(-std::lround((penY - fy) * 64))};
        // FT_Load_Glyph applies this transform to the outline, so it has to be set before the
        // load.
        FT_Set_Transform(face, &m, &delta);
        FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
        if (FT_Load_Glyph(face, f.glyph[ch], flags))
            continue;
        if (FT_Render_Glyph(face->glyph, f.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL))
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const LONG left = static_cast<LONG>(fx) + face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline to the first row, hence the subtraction.
        const LONG top = static_cast<LONG>(fy) - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const LONG sy = top + static_cast<LONG>(row);
            if (sy < limit.top || sy >= limit.bottom)
                continue;
            // Rows are pitch bytes apart, which can be more than the width. The cast to long keeps
            // the product signed, since a pitch may be negative.
            const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const LONG sx = left + static_cast<LONG>(col);
                if (sx < limit.left || sx >= limit.right || !r.Visible(sx, sy))
                    continue;
                unsigned coverage;
                // Mono bitmaps pack eight pixels into a byte, leftmost in the highest bit: column
                // 10 is bit 5 of byte 1.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    coverage = (line[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
                else
                    coverage = line[col];
                if (!coverage)
                    continue;
                const COLORREF d = r.bitmap->GetColor(sx, sy);
                // SetColor clears the alpha byte of 32-bit pixels, as GDI text does.
                r.bitmap->SetColor(sx, sy,
                                   RGB(Mix(GetRValue(d), GetRValue(color), coverage),
                                       Mix(GetGValue(d), GetGValue(color), coverage),
                                       Mix(GetBValue(d), GetBValue(color), coverage)));
            }
        }
    }
    // The transform stays on the shared face until it is reset, and would otherwise turn the next
    // text drawn with it.
    FT_Set_Transform(face, nullptr, nullptr);
    if (f.underline)
        FillBand(r, extra, p, 0, width, f.ascent + f.underlinePos - f.underlineThickness / 2.0,
                 f.ascent + f.underlinePos + (f.underlineThickness + 1) / 2.0, color);
    if (f.strike)
        FillBand(r, extra, p, 0, width, f.ascent - f.strikePos, f.ascent - f.strikePos + f.strikeThickness, color);
}

} // namespace

// Destroys every ResolvedFont but leaves the FreeType faces open. It takes no lock itself, and
// pointers from Resolve are dead afterwards.
void ReleaseFontCache() { Resolved().clear(); }

} // namespace ZmGdi

using namespace ZmGdi;

HFONT CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (!lplf)
        return nullptr;
    std::lock_guard lock(Lock());
    // The face is looked up at use, not here, so a font object made before its private font was
    // added picks that font up later.
    auto f = std::make_shared<FontObject>();
    f->logFont = *lplf;
    f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0'; // a face name that fills all 32 bytes is cut to 31
    return static_cast<HFONT>(Register(f));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    // Zeroing the structure also supplies the name's terminator, as strncpy below writes at most
    // 31 bytes.
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = static_cast<BYTE>(bItalic);
    lf.lfUnderline = static_cast<BYTE>(bUnderline);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString))
        return FALSE;
    const ResolvedFont* f = FontOf(*dc);
    if (!f)
        return FALSE;
    // The width is measured along the text, so the font's angle plays no part, and an empty string
    // still reports the cell height.
    psizl->cx = c ? Width(*f, lpString, static_cast<size_t>(c)) : 0;
    psizl->cy = f->height;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || !lptm)
        return FALSE;
    const ResolvedFont* f = FontOf(*dc);
    if (!f)
        return FALSE;
    TEXTMETRICA tm{};
    tm.tmHeight = f->height;
    tm.tmAscent = f->ascent;
    tm.tmDescent = f->descent;
    tm.tmInternalLeading = f->internalLeading;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = f->aveWidth;
    tm.tmMaxCharWidth = f->maxWidth;
    // Weight and slant are reported as requested, not as found in the chosen file; a weight of 0
    // counts as FW_NORMAL.
    tm.tmWeight = f->logFont.lfWeight ? f->logFont.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f->logFont.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = f->underline ? 0xFF : 0;
    tm.tmStruckOut = f->strike ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means a variable-pitch font.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (f->fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                            (f->logFont.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    const ResolvedFont* f = FontOf(*dc);
    if (!f)
        return 0;
    // Lengths include the terminator. "DejaVu Sans" needs 12 bytes; a buffer of 5 receives "Deja"
    // and the result is 5, while a null buffer just asks for the size.
    const int length = static_cast<int>(f->family.size()) + 1;
    if (!lpName)
        return length;
    if (c <= 0)
        return 0;
    const int n = std::min(c - 1, length - 1);
    std::memcpy(lpName, f->family.data(), static_cast<size_t>(n));
    lpName[n] = '\0';
    return n + 1;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || c < 0 || (c > 0 && !lpString))
        return FALSE;
    const ResolvedFont* f = FontOf(*dc);
    if (!f)
        return FALSE;
    const size_t n = static_cast<size_t>(c);
    const UINT align = dc->state.textAlign;
    POINT ref{x, y};
    // With TA_UPDATECP the text starts at the DC's current position, and x and y are ignored.
    if (align & TA_UPDATECP)
        ref = dc->state.position;
    Raster r(*dc);
    const LONG width = n ? Width(*f, lpString, n) : 0;
    Placement p = Place(*f, 1.0 * ref.x + r.dx, 1.0 * ref.y + r.dy);
    double along = 0, down = 0;
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE contains TA_BOTTOM, so the wider value
    // must be compared in full before the single bit is tested.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -width / 2.0;
    else if (align & TA_RIGHT)
        along = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        down = -f->ascent;
    else if (align & TA_BOTTOM)
        down = -f->height;
    // The shift is applied along the rotated axes, which keeps the alignment right for text at an
    // angle.
    p.x += along * p.dirX + down * p.downX;
    p.y += along * p.dirY + down * p.downY;
    DrawRun(*dc, r, *f, p, lpString, n, nullptr);
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the current position forward by its width, right-aligned text
        // moves it back, and centred text leaves it.
        const LONG advance = (align & TA_CENTER) == TA_CENTER ? 0 : ((align & TA_RIGHT) ? -width : width);
        dc->state.position.x = Add(dc->state.position.x, std::llround(advance * std::cos(f->angle)));
        dc->state.position.y = Add(dc->state.position.y, -std::llround(advance * std::sin(f->angle)));
    }
    return TRUE;
}

namespace {

struct TextLine
{
    std::string text;
    // Has the same length as text, so an index into one is valid in the other; LayOut cuts both
    // together.
    std::string marks; // '1' under each character shown with a mnemonic underline
    LONG width;
};

// Width of a line whose tabs jump to the next multiple of eight average character widths.
LONG LineWidth(const ResolvedFont& f, const std::string& s, bool expandTabs, size_t count = std::string::npos)
{
    count = std::min(count, s.size());
    if (!expandTabs)
        return Width(f, s.data(), count);
    // At least 1, because it is used as a divisor below.
    const LONG stop = std::max<LONG>(1, 8 * f.aveWidth);
    long long x = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        // With a stop of 64, a tab at 70 jumps to 128, and a tab at exactly 64 also goes to 128,
        // so a tab moves forward every time.
        x = ch == '\t' ? (x / stop + 1) * stop : x + f.advance[ch];
    }
    return Sat(x);
}

std::vector<TextLine> LayOut(const ResolvedFont& f, const std::string& text, const std::string& marks, UINT format,
                             LONG width)
{
    const bool single = format & DT_SINGLELINE;
    const bool expandTabs = format & DT_EXPANDTABS;
    // Starting with one paragraph means text without breaks still gives a line; "a\n" gives "a"
    // and an empty line.
    std::vector<TextLine> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (single)
                continue; // a single line shows no line breaks
            paragraphs.emplace_back();
            // A carriage return followed by a line feed counts as one break.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        paragraphs.back().text += text[i];
        paragraphs.back().marks += marks[i];
    }
    std::vector<TextLine> lines;
    for (TextLine& para : paragraphs) {
        const std::string& s = para.text;
        if (!(format & DT_WORDBREAK) || single) {
            para.width = LineWidth(f, s, expandTabs);
            lines.push_back(std::move(para));
            continue;
        }
        // Greedy word wrap; a word wider than the rectangle stays whole on its own line.
        size_t start = 0;
        // Tries each space in turn and keeps the last word end that fits; lastFit is unset for the
        // first word, so that one is accepted at any width. With room for five equal characters,
        // "aa bb cc" accepts ends 2 and 5, rejects 8, and gives "aa bb" and "cc". An empty
        // paragraph gives one empty line.
        while (true) {
            size_t end = start, lastFit = std::string::npos;
            while (end <= s.size()) {
                const size_t next = s.find(' ', end);
                const size_t wordEnd = next == std::string::npos ? s.size() : next;
                if (LineWidth(f, s.substr(start, wordEnd - start), expandTabs) > width && lastFit != std::string::npos)
                    break;
                lastFit = wordEnd;
                if (next == std::string::npos)
                    break;
                end = next + 1;
            }
            if (lastFit == std::string::npos)
                lastFit = s.size();
            TextLine line{s.substr(start, lastFit - start), para.marks.substr(start, lastFit - start), 0};
            line.width = LineWidth(f, line.text, expandTabs);
            lines.push_back(std::move(line));
            start = lastFit;
            // Spaces at the break are dropped. This also guarantees progress: a line can be empty
            // in the middle of a paragraph only when it starts at a space, which is consumed here.
            while (start < s.size() && s[start] == ' ')
                ++start;
            if (start >= s.size())
                break;
        }
    }
    return lines;
}

} // namespace

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || !lpchText || !lprc)
        return 0;
    const ResolvedFont* f = FontOf(*dc);
    if (!f)
        return 0;
    const size_t n = cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText);
    std::string text, marks;
    text.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // "&x" shows x underlined; "&&" shows one ampersand.
        if (!(format & DT_NOPREFIX) && lpchText[i] == '&') {
            // The marks stay in step with the text: "&File && x" becomes "File & x" with marks
            // "10000000". An ampersand at the very end is dropped.
            if (i + 1 < n) {
                ++i;
                text += lpchText[i];
                marks += lpchText[i] == '&' ? '0' : '1';
            }
            continue;
        }
        text += lpchText[i];
        marks += '0';
    }
    if (text.empty()) {
        if (format & DT_CALCRECT) {
            lprc->right = lprc->left;
            lprc->bottom = lprc->top;
        }
        return 0;
    }
    const LONG rectWidth = Sat(1LL * lprc->right - lprc->left);
    const auto lines = LayOut(*f, text, marks, format, rectWidth);
    const LONG lineHeight = f->height;
    const LONG total = Sat(static_cast<long long>(lineHeight) * static_cast<long long>(lines.size()));
    LONG widest = 0;
    for (const TextLine& l : lines)
        widest = std::max(widest, l.width);
    // Measuring draws nothing and rewrites only right and bottom; the width passed in has already
    // served as the wrapping limit.
    if (format & DT_CALCRECT) {
        lprc->right = Add(lprc->left, widest);
        lprc->bottom = Add(lprc->top, total);
        return total;
    }
    LONG y = lprc->top;
    const bool single = format & DT_SINGLELINE;
    if (single && (format & DT_VCENTER))
        y = Sat(lprc->top + (1LL * lprc->bottom - lprc->top - lineHeight) / 2);
    else if (single && (format & DT_BOTTOM))
        y = Add(lprc->bottom, -lineHeight);
    Raster r(*dc);
    // DrawRun and FillBand clip in surface pixels, so the rectangle is shifted by the raster's
    // offset first.
    RECT clip{Add(lprc->left, r.dx), Add(lprc->top, r.dy), Add(lprc->right, r.dx), Add(lprc->bottom, r.dy)};
    const RECT* extra = (format & DT_NOCLIP) ? nullptr : &clip;
    const LONG tabStop = std::max<LONG>(1, 8 * f->aveWidth);
    for (size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        LONG x = lprc->left;
        // A line wider than the rectangle starts left of it, and the clip rectangle cuts both ends
        // unless DT_NOCLIP is set.
        if (format & DT_CENTER)
            x = Sat(lprc->left + (1LL * rectWidth - line.width) / 2);
        else if (format & DT_RIGHT)
            x = Add(lprc->right, -line.width);
        const LONG lineY = Sat(y + static_cast<long long>(k) * lineHeight);
        // Tabs split a line into runs drawn at their stops.
        LONG offset = 0;
        size_t start = 0;
        const std::string& s = line.text;
        while (start <= s.size()) {
            size_t tab = (format & DT_EXPANDTABS) ? s.find('\t', start) : std::string::npos;
            const size_t end = tab == std::string::npos ? s.size() : tab;
            Placement p = Place(*f, 1.0 * x + offset + r.dx, 1.0 * lineY + r.dy);
            DrawRun(*dc, r, *f, p, s.data() + start, end - start, extra);
            offset += Width(*f, s.data() + start, end - start);
            if (tab == std::string::npos)
                break;
            // Must follow the same tab rule as LineWidth, which supplied the line widths and
            // places the mnemonic underlines.
            offset = (offset / tabStop + 1) * tabStop;
            start = tab + 1;
        }
        for (size_t i = 0; i < line.marks.size(); ++i) {
            if (line.marks[i] != '1')
                continue;
            // Measures the characters before the marked one, tabs included, to find where its
            // underline starts.
            const LONG at = LineWidth(*f, s, format & DT_EXPANDTABS, i);
            const Placement p = Place(*f, 1.0 * x + r.dx, 1.0 * lineY + r.dy);
            const double top = f->ascent + f->underlinePos - f->underlineThickness / 2.0;
            FillBand(r, extra, p, at, at + f->advance[static_cast<unsigned char>(s[i])], top,
                     top + f->underlineThickness, dc->state.textColor & 0xFFFFFF);
        }
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return Sat(1LL * y - lprc->top + lineHeight);
    return total;
}

LONG GetDialogBaseUnits()
{
    std::lock_guard lock(Lock());
    auto font = std::static_pointer_cast<FontObject>(Stock(SYSTEM_FONT));
    const ResolvedFont* f = font ? Resolve(font->logFont) : nullptr;
    if (!f)
        return MAKELONG(8, 16);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const LONG width = Width(*f, kAlphabet, sizeof(kAlphabet) - 1);
    // Average width of the 52 letters, rounded: a total of 390 gives (15 + 1) / 2 = 8. The width
    // goes into the low word and the cell height into the high word.
    return MAKELONG(static_cast<WORD>((width / 26 + 1) / 2), static_cast<WORD>(f->height));
}

int AddFontResourceExA(LPCSTR name, DWORD fl, PVOID)
{
    if (!name || !*name || !(fl & FR_PRIVATE))
        return 0;
    std::lock_guard lock(Lock());
    FontSystem& fs = Fonts();
    FT_Face first = OpenFace(name, 0);
    if (!first)
        return 0;
    // One file can hold several faces; face 0 is opened first to check the file and learn how many
    // there are.
    const long count = std::max<long>(1, first->num_faces);
    int added = 0;
    // The first call for a path registers its faces; later calls only raise the count and report
    // the same number of faces.
    if (fs.privateCounts[name]++ == 0) {
        for (long i = 0; i < count; ++i) {
            FT_Face face = OpenFace(name, i);
            // A face without a family name is left out, since FaceFile finds private fonts by
            // family.
            if (!face || !face->family_name)
                continue;
            fs.privateFaces.push_back(PrivateFace{name, i, Lower(face->family_name),
                                                  (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                                  (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
            ++added;
        }
        // Fonts already resolved to a DejaVu file may now match a private one, so they have to be
        // looked up again.
        ReleaseFontCache();
    } else {
        for (const PrivateFace& p : fs.privateFaces)
            added += p.path == name;
    }
    // If no face was registered, the count is taken back, so a later call starts again as the
    // first.
    if (!added) {
        fs.privateCounts.erase(name);
        return 0;
    }
    return added;
}

BOOL RemoveFontResourceExA(LPCSTR name, DWORD fl, PVOID)
{
    if (!name || !(fl & FR_PRIVATE))
        return FALSE;
    std::lock_guard lock(Lock());
    FontSystem& fs = Fonts();
    auto it = fs.privateCounts.find(name);
    if (it == fs.privateCounts.end())
        return FALSE;
    // The faces go away only when every successful add has been matched by a removal; the cache is
    // then cleared so that no resolved font keeps using them.
    if (--it->second == 0) {
        fs.privateCounts.erase(it);
        std::erase_if(fs.privateFaces, [&](const PrivateFace& p) { return p.path == name; });
        ReleaseFontCache();
    }
    return TRUE;
}
