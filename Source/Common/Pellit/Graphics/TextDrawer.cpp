/*
 * Draws the string of a borrowed text value and keeps the drawer as large as that string needs. A
 * change of the value, font or format invalidates and measures again; colours, transparency and
 * fit mode only invalidate, because they do not enter the measurement. UpdateSize measures the
 * unshortened string, and shortening happens only at paint time, when Draw selects the font and
 * passes the string through FitText. Abbreviate and its helpers know nothing of widths, so FitText
 * measures each result it gets from them.
 */
#include "Common/Pellit/Graphics/TextDrawer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Common/Pellit/Graphics/AlphaTextRenderer.h"
#include "Common/Pellit/Graphics/BitmapSurface.h"

namespace Pellit::Graphics {

namespace {

// Parentheses do not count, so they survive the shortening passes. The parameter is unsigned
// because ispunct is undefined for negative character values.
bool IsPunctuation(unsigned char c) { return std::ispunct(c) && c != '(' && c != ')'; }
bool IsVowel(unsigned char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }
bool IsAbbreviationRemovable(unsigned char c) { return std::islower(c) || IsPunctuation(c); }

// Numbers without the zeros that end their fraction ("16000.000000 Hz" is "16000 Hz", "0.500" is "0.5").
std::string WithoutTrailingFractionZeros(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const bool digitBefore = i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
        if (text[i] != '.' || !digitBefore || i + 1 >= text.size() ||
            !std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            result.push_back(text[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // kept moves back over the zeros, at most to the first digit. For "0.500" it goes from 5
        // to 3 and ".5" is appended; for "16000.000000" nothing is left, so the point goes too.
        size_t kept = end;
        while (kept > i + 1 && text[kept - 1] == '0')
            --kept;
        if (kept > i + 1)
            result.append(text, i, kept - i);
        i = end;
    }
    return result;
}

std::vector<std::string> Split(const std::string& text)
{
    // One word exists from the start, so back() is valid even for an empty text. Two spaces in a
    // row give an empty word, which lets RemoveSpaces restore each space it keeps.
    std::vector<std::string> words(1);
    for (const char c : text) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back().push_back(c);
    }
    return words;
}

// Rebuilds the text from its last word and leaves out as many spaces as excess says: "Low Pass
// Filter" with 1 becomes "Low PassFilter".
std::string RemoveSpaces(const std::string& text, size_t excess)
{
    const std::vector<std::string> words = Split(text);
    std::string result = words.back();
    for (size_t i = words.size() - 1; i-- > 0;) {
        if (excess > 0)
            --excess;
        else
            result.insert(result.begin(), ' ');
        result.insert(0, words[i]);
    }
    return result;
}

// One shortening pass over the words from the last to the first; each word is scanned from its end.
template <class Pass>
void RunPass(std::vector<std::string>& words, size_t& remaining, Pass pass)
{
    for (size_t w = words.size(); w-- > 0 && remaining > 0;)
        pass(words[w], remaining);
}

void RemovePunctuation(std::string& word, size_t& remaining)
{
    for (size_t i = word.size(); i-- > 0 && remaining > 0;)
        if (IsPunctuation(static_cast<unsigned char>(word[i]))) {
            word.erase(i, 1);
            --remaining;
        }
}

void RemoveVowels(std::string& word, size_t& remaining)
{
    // The index stops at 1, so a word keeps its first letter even if that is a vowel.
    for (size_t i = word.size(); i-- > 1 && remaining > 0;)
        if (IsVowel(static_cast<unsigned char>(word[i]))) {
            word.erase(i, 1);
            --remaining;
        }
}

void RemoveDoubledLetters(std::string& word, size_t& remaining)
{
    const std::string before = word;
    // Only characters behind i have been erased so far, so an index into before still fits word. A
    // run of three equal letters loses two.
    for (size_t i = before.size(); i-- > 1 && remaining > 0;)
        if (before[i] == before[i - 1] && IsAbbreviationRemovable(static_cast<unsigned char>(before[i]))) {
            word.erase(i, 1);
            --remaining;
        }
}

void RemoveInnerLetters(std::string& word, size_t& remaining)
{
    // Covers size - 2 down to 1 and spares both ends; the last letter goes only if that was not
    // enough.
    for (size_t i = word.size() < 2 ? 0 : word.size() - 1; i-- > 1 && remaining > 0;)
        if (IsAbbreviationRemovable(static_cast<unsigned char>(word[i]))) {
            word.erase(i, 1);
            --remaining;
        }
    if (remaining > 0 && word.size() >= 2 && IsAbbreviationRemovable(static_cast<unsigned char>(word.back()))) {
        word.pop_back();
        --remaining;
    }
}

} // namespace

// A longer text comes back with exactly length characters. "Filter Cutoff" at 8 has an excess of
// 5: dropping the space leaves 4 to remove, and losing the vowels o, u, e and i gives "FltrCtff".
// What no pass could remove, such as digits and capitals, is cut from the end.
std::string Abbreviate(const std::string& text, size_t length)
{
    if (text.size() <= length)
        return text;
    const size_t excess = text.size() - length;
    const size_t spaces = static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
    if (spaces >= excess)
        return RemoveSpaces(text, excess);
    size_t remaining = excess - spaces;
    std::vector<std::string> words;
    for (std::string& word : Split(text))
        if (!word.empty())
            words.push_back(std::move(word));
    RunPass(words, remaining, RemovePunctuation);
    RunPass(words, remaining, RemoveVowels);
    RunPass(words, remaining, RemoveDoubledLetters);
    RunPass(words, remaining, RemoveInnerLetters);
    std::string result;
    for (const std::string& word : words)
        result += word;
    result.resize(result.size() - std::min(remaining, result.size()));
    return result;
}

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>& text_) : text(text_), font(GetDefaultFont().Clone())
{
    // The destructor must undo this, or the value would go on calling a dead listener. The first
    // size is measured here because the text already present sends no change event.
    text.GetValueChangedEventProvider().AddNotify(&listener);
    UpdateSize();
}

CTextDrawer::~CTextDrawer() { text.GetValueChangedEventProvider().RemoveNotify(&listener); }

void CTextDrawer::SetFont(const IFont& newFont)
{
    // The clone is made before reset deletes the old font, so passing this drawer's own GetFont()
    // works.
    font.reset(newFont.Clone());
    Invalidate();
    UpdateSize();
}

void CTextDrawer::SetTextFormat(const CTextFormat& newFormat)
{
    format = newFormat;
    Invalidate();
    UpdateSize();
}

void CTextDrawer::SetTextColor(const CColor& color)
{
    if (color == textColour)
        return;
    textColour = color;
    Invalidate();
}

void CTextDrawer::SetBackgroundColor(const CColor& color)
{
    if (color == backgroundColour)
        return;
    backgroundColour = color;
    Invalidate();
}

void CTextDrawer::SetTransparent(bool value)
{
    if (value == transparent)
        return;
    transparent = value;
    Invalidate();
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    if (width == autoSizeWidth && height == autoSizeHeight)
        return;
    autoSizeWidth = width;
    autoSizeHeight = height;
    UpdateSize();
}

void CTextDrawer::SetFitMode(int32_t mode)
{
    if (mode == fitMode)
        return;
    fitMode = mode;
    Invalidate();
}

Core::C2DSize CTextDrawer::MeasureText(int32_t width, IDrawSurface* surface) const
{
    // Wide enough for any label: a width of 0 lays the text out without breaking it.
    const int32_t layoutWidth = width == 0 ? 0x3FFFFFFF : width;
    return MeasureTextSizeInRect(text.GetValue(), format, layoutWidth, font.get(), surface);
}

void CTextDrawer::OnTextChanged()
{
    Invalidate();
    UpdateSize();
}

void CTextDrawer::UpdateSize()
{
    if (!autoSizeWidth && !autoSizeHeight)
        return;
    const Core::C2DSize current = GetSize();
    // With only the height automatic, the text is laid out in the current width; a current width
    // of 0 again means unbounded.
    const Core::C2DSize measured = MeasureText(autoSizeWidth ? 0 : current.width);
    SetSize(Core::C2DSize(autoSizeWidth ? measured.width : current.width,
                          autoSizeHeight ? measured.height : current.height));
}

std::string CTextDrawer::FitText(IDrawSurface& surface, const std::string& s) const
{
    auto widthOf = [&](const std::string& t) { return surface.GetTextSize(t.c_str()).width; };
    const int32_t available = GetSize().width;
    if (fitMode == FitNone || widthOf(s) <= available)
        return s;
    // Zeros that end a number's fraction go before anything is cut, so a value keeps its digits.
    const std::string full = WithoutTrailingFractionZeros(s);
    if (widthOf(full) <= available)
        return full;
    std::string c = full;
    // Each round makes the candidate one character shorter, so the loop ends at the latest with an
    // empty string. Abbreviate starts again from full each time, because its order of removal
    // covers the whole label. In ellipsis mode the dots count towards the width, and "..." alone
    // is returned if nothing else fits.
    while (!c.empty()) {
        int32_t w = 0;
        if (fitMode == FitAbbreviate) {
            c = Abbreviate(full, c.size() - 1);
            w = widthOf(c);
        } else {
            c.pop_back();
            w = widthOf(fitMode == FitEllipsis ? c + "..." : c);
        }
        if (w <= available)
            break;
    }
    if (c == full)
        return full;
    return fitMode == FitEllipsis ? c + "..." : c;
}

void CTextDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    const char* value = text.GetValue();
    // An empty text on no background of its own draws nothing, so the surface is not touched.
    if (transparent && (!value || !*value))
        return;
    const Core::C2DRectangle area(Core::C2DPoint(), GetSize());
    surface.SaveState();
    surface.SetColor(textColour);
    surface.SetTextBackgroundMode(transparent);
    // Must come before FitText, which measures with the font selected on the surface.
    surface.SelectFont(*font);
    if (!transparent) {
        surface.SetFillColor(backgroundColour);
        surface.FillRectangle(area);
    }
    const std::string fitted = FitText(surface, value ? value : "");
    // Only a CDrawSurface can borrow the work bitmaps. They are lent just for DrawTextInRect, and
    // the scratch lent before is then put back, so an outer lender keeps its own.
    auto* drawing = dynamic_cast<CDrawSurface*>(&surface);
    CAlphaTextScratch* const earlier = drawing ? drawing->GetLentAlphaTextScratch() : nullptr;
    if (drawing) {
        if (!alphaTextScratch)
            alphaTextScratch = std::make_unique<CAlphaTextScratch>();
        drawing->LendAlphaTextScratch(alphaTextScratch.get());
    }
    surface.DrawTextInRect(fitted.c_str(), area, format);
    if (drawing)
        drawing->LendAlphaTextScratch(earlier);
    surface.RestoreState();
}

} // namespace Pellit::Graphics
