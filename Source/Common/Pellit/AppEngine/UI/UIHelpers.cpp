/*
 * Turns the text of skin attributes into fonts, styles, flags and numbers. The functions share no
 * state and compare words exactly, case included. A missing or unknown word gives a default or,
 * for most font settings, leaves the current value. ReadFontAttributes changes the description it
 * is given, so relative sizes build on what that already holds.
 */
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"

#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace Pellit::AppEngine {

namespace {

// A missing attribute is null and equals no word, so callers need no check of their own.
bool Equals(const char* value, const char* word) { return value != nullptr && std::strcmp(value, word) == 0; }

bool Contains(const char* value, char c) { return value != nullptr && std::strchr(value, c) != nullptr; }

// The leading integer of the attribute; false when it has none (or is missing).
bool ReadInteger(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t& value)
{
    // Read twice with different fallbacks: "12" gives 12 both times, while a missing attribute
    // gives 0 and then 1, which tells it apart from a real 0.
    const int32_t low = GetInt(attributes, name, 0);
    if (low != GetInt(attributes, name, 1))
        return false;
    value = low;
    return true;
}

int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The product is formed in 64 bits, so it cannot overflow before it is limited. The division drops
// the fraction: 50 percent of 15 is 7.
int32_t Percent(int32_t current, int32_t n) { return Saturate(static_cast<int64_t>(current) * n / 100); }

int32_t Offset(int32_t current, int32_t n) { return Saturate(static_cast<int64_t>(current) + n); }

// font_height and font_width: a percentage of, an offset to, or a replacement of the current value.
int32_t Resize(const char* text, int32_t current, int32_t n)
{
    // The percent sign is tested first, so "+10%" means ten percent of the current value, not an
    // offset. From 12, "-2" gives 10, "150%" gives 18 and "14" gives 14; a plain negative number
    // is therefore always an offset.
    if (Contains(text, '%'))
        return Percent(current, n);
    if (Contains(text, '+') || Contains(text, '-'))
        return Offset(current, n);
    return n;
}

} // namespace

void ReadFontAttributes(Graphics::IFontDescription& font, const Containers::IConstNamedAttributes& attributes)
{
    if (const char* face = attributes.GetValue("font_face"))
        font.SetFaceName(face);

    int32_t n = 0;
    if (ReadInteger(attributes, "font_size", n)) {
        const char* text = attributes.GetValue("font_size");
        if (Contains(text, '%')) {
            // Worked out before the height is set, so both sizes scale from the values the font
            // came with.
            const int32_t width = Percent(font.GetWidth(), n);
            font.SetHeight(Percent(font.GetHeight(), n));
            font.SetWidth(width);
        } else if (Contains(text, '+') || Contains(text, '-')) {
            // An offset cannot take the height below zero: 5 with "-8" gives 0. The width is reset
            // here, while a percentage scales it along.
            font.SetHeight(std::max(0, Offset(font.GetHeight(), n)));
            font.SetWidth(0);
        } else {
            font.SetHeight(n);
            font.SetWidth(0);
        }
    }
    // Applied on top of font_size: "20" there and "50%" here give a height of 10.
    if (ReadInteger(attributes, "font_height", n))
        font.SetHeight(Resize(attributes.GetValue("font_height"), font.GetHeight(), n));
    if (ReadInteger(attributes, "font_width", n))
        font.SetWidth(Resize(attributes.GetValue("font_width"), font.GetWidth(), n));

    const char* weight = attributes.GetValue("font_weight");
    if (Equals(weight, "bold"))
        font.SetWeight(700);
    else if (Equals(weight, "normal"))
        font.SetWeight(400);

    const char* decoration = attributes.GetValue("text_decoration");
    if (Equals(decoration, "underline"))
        font.SetUnderline(true);
    else if (Equals(decoration, "none"))
        font.SetUnderline(false);

    const char* style = attributes.GetValue("font_style");
    if (Equals(style, "italic"))
        font.SetItalic(true);
    else if (Equals(style, "normal"))
        font.SetItalic(false);

    static const char* const qualities[] = {"default", "anti_alias", "cleartype", "no_anti_alias"};
    const char* quality = attributes.GetValue("font_quality");
    // The position in the table is the quality number passed on, so the order of the words
    // matters; an unknown word leaves the quality alone.
    for (int32_t i = 0; i < 4; ++i) {
        if (Equals(quality, qualities[i]))
            font.SetQuality(i);
    }

    // A non-finite angle would reach the rasteriser's trigonometry.
    const float escapement = GetFloat(attributes, "font_escapement", 0.0f);
    // Set even when the attribute is missing, unlike the settings above, so an angle already in
    // the description goes back to 0.
    font.SetEscapement(std::isfinite(escapement) ? escapement : 0.0f);
}

int32_t ReadLineStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    static const char* const styles[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    const char* value = attributes.GetValue(name);
    for (int32_t i = 0; i < 4; ++i) {
        // Counted from 1, as 0 stands for a missing or unknown style: "dot" gives 2.
        if (Equals(value, styles[i]))
            return i + 1;
    }
    return 0;
}

int32_t ReadDrawStyle(const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string name = std::string(prefix != nullptr ? prefix : "") + "draw_style";
    const char* value = attributes.GetValue(name.c_str());
    if (Equals(value, "points"))
        return 0;
    if (Equals(value, "wireframe"))
        return 1;
    // Anything other than the two words above, a missing attribute included, gives 2.
    return 2;
}

bool IsBargraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Equals(attributes.GetValue(name), "bargraph");
}

bool IsCurveStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Equals(attributes.GetValue(name), "curve");
}

GUI::EModifier ReadResetModifierKey(const Containers::IConstNamedAttributes& attributes)
{
    // Only "ctrl" selects Control; a missing or different word gives Alt.
    return Equals(attributes.GetValue("reset_modifier_key"), "ctrl") ? GUI::ModifierControl : GUI::ModifierAlt;
}

// Derives the attributes for a window's content from those of the window, working on a copy. An id
// "main" becomes "main.content", which keeps the two ids distinct; an empty id is left as it is.
Containers::CNamedAttributes MakeWindowContentAttributes(const Containers::IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes content(attributes);
    const char* id = attributes.GetValue("id");
    if (id != nullptr && *id != '\0')
        content.SetValue("id", (std::string(id) + ".content").c_str());
    // Removed so that they are not applied a second time to the content inside the window.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        content.Remove(name);
    content.SetValue("mouse_sensitive", "true");
    return content;
}

// The decorations of a WINDOW: a default-true option stays on unless it is exactly "false", a
// default-false one is on only when it is exactly "true".
uint32_t ReadWindowOptions(const Containers::IConstNamedAttributes& attributes)
{
    struct COption
    {
        const char* name;
        bool byDefault;
        uint32_t flag;
    };
    static constexpr COption kOptions[] = {
        {"enable_close", true, GUI::CGenericWindow::OptionClose},
        {"enable_minimize", true, GUI::CGenericWindow::OptionMinimize},
        {"enable_maximize", true, GUI::CGenericWindow::OptionMaximize},
        {"borderless", false, GUI::CGenericWindow::OptionBorderless},
        {"enable_sys_menu", true, GUI::CGenericWindow::OptionSystemMenu},
        {"enable_titlebar", true, GUI::CGenericWindow::OptionTitleBar},
        {"floating", false, GUI::CGenericWindow::OptionFloating},
        {"enable_resize", false, GUI::CGenericWindow::OptionResizable},
    };
    uint32_t options = 0;
    for (const COption& option : kOptions) {
        // Other words keep the default: "no" for enable_close leaves it on, and "yes" for
        // enable_resize leaves it off.
        const bool on =
            option.byDefault ? !GetBool(attributes, option.name, "false") : GetBool(attributes, option.name, "true");
        if (on)
            options |= option.flag;
    }
    return options;
}

uint32_t ReadSubSkinImportFlags(const Containers::IConstNamedAttributes* attributes)
{
    // The content bits of the parser's public state: paths 1, variables 2, templates 4, defines 8.
    uint32_t flags = 1;
    // Only an exact "false" leaves a part out. Null attributes import everything, 1 + 2 + 4 + 8 =
    // 15; import_templates="false" alone gives 11.
    auto imported = [attributes](const char* name) {
        return attributes == nullptr || !Equals(attributes->GetValue(name), "false");
    };
    if (imported("import_variables"))
        flags |= 2;
    if (imported("import_templates"))
        flags |= 4;
    if (imported("import_defines"))
        flags |= 8;
    return flags;
}

bool ReadOpacity(const Containers::IConstNamedAttributes& attributes, const char* name, float& value)
{
    const char* text = attributes.GetValue(name);
    // Absent or empty text leaves value untouched, so the caller's earlier opacity stands.
    if (text == nullptr || *text == '\0')
        return false;
    const bool percent = Contains(text, '%');
    // Full opacity in the unit of the text, so that after scaling both forms fall back to 1. "50%"
    // is read as 50 and becomes 0.5.
    const float fallback = percent ? 100.0f : 1.0f;
    float read = GetFloat(attributes, name, fallback);
    // Replaced before the clamp, whose comparisons are false for NaN and would let it through.
    if (std::isnan(read))
        read = fallback;
    if (percent)
        read *= 0.01f;
    value = std::clamp(read, 0.0f, 1.0f);
    return true;
}

int32_t FindSystemCursorKind(const char* name)
{
    static const char* const names[] = {"normal", "hand",    "cross",  "wait",         "up",
                                        "size",   "size_h",  "size_v", "size_up_left", "size_up_right",
                                        "no",     "working", "Ibeam",  "open_hand"};
    // The position in the table is the result, so the order must stay: "cross" gives 2. Null or an
    // unknown name gives -1.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(names)); ++i) {
        if (Equals(name, names[i]))
            return i;
    }
    return -1;
}

} // namespace Pellit::AppEngine
