#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Font.h"

namespace Pellit::Graphics {

// The text of a text value in one font and colour, optionally on a filled background, sized to the
// text and fitted to its width. GUI thread only.
class CTextDrawer : public C2DGraphicsBase
{
public:
    enum : int32_t
    {
        FitNone = 0,
        FitTruncate = 1,
        FitEllipsis = 2,
        FitAbbreviate = 3
    };

    // The text value is borrowed and must outlive the drawer.
    explicit CTextDrawer(Core::TIConstValue<const char*>& text);
    ~CTextDrawer() override;

    // Keeps a clone of the font.
    void SetFont(const IFont& font);
    const IFont& GetFont() const noexcept { return *font; }
    // Always redraws, even for the current format.
    void SetTextFormat(const CTextFormat& format);
    const CTextFormat& GetTextFormat() const noexcept { return format; }
    void SetTextColor(const CColor& color);
    CColor GetTextColor() const noexcept { return textColour; }
    void SetBackgroundColor(const CColor& color);
    CColor GetBackgroundColor() const noexcept { return backgroundColour; }
    void SetTransparent(bool value);
    void SetAutoSize(bool value) { SetAutoSize(value, value); }
    void SetAutoSize(bool width, bool height);
    void SetFitMode(int32_t mode);
    int32_t GetFitMode() const noexcept { return fitMode; }

    // The size of the current text laid out in the width (0: unbounded), measured on the surface or a
    // scratch bitmap.
    Core::C2DSize MeasureText(int32_t width, IDrawSurface* surface = nullptr) const;

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return transparent; }

private:
    void OnTextChanged();
    void UpdateSize();
    std::string FitText(IDrawSurface& surface, const std::string& text) const;

    Core::TIConstValue<const char*>& text;
    std::unique_ptr<IFont> font;
    // The work bitmaps of its text on premultiplied targets, of the drawer's size from paint to paint.
    std::unique_ptr<CAlphaTextScratch> alphaTextScratch;
    CTextFormat format;
    CColor textColour;
    CColor backgroundColour;
    bool transparent = false;
    bool autoSizeWidth = true;
    bool autoSizeHeight = true;
    int32_t fitMode = FitNone;
    Core::TCommand<CTextDrawer> listener{this, &CTextDrawer::OnTextChanged};
};

// Shortens a label to the length, letter by letter: spaces nearest the end first, then punctuation,
// vowels, doubled letters and inner letters, from the last word to the first.
std::string Abbreviate(const std::string& text, size_t length);

} // namespace Pellit::Graphics
