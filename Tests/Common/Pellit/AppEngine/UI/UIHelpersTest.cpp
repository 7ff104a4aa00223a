/*
 * Passes small sets of attributes to the helpers that turn skin text into fonts, styles, import
 * flags, opacity and cursor kinds, and compares the exact results. Tables of cases hold most of
 * the rules, above all what happens to unknown, empty and extreme values. The font cases start
 * from one inherited font, so a value that keeps its inherited setting shows that the attribute
 * changed nothing there. The tests share no state.
 */
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace {

using Pellit::AppEngine::CSkinParser;
using Pellit::Containers::CNamedAttributes;
using Pellit::Graphics::CFontDescription;

// Builds an attribute set from pairs so that a case can be written inline; an empty list stands
// for an element without attributes.
CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetValue(name, value);
    return attributes;
}

// The inherited font of the cases: 10 wide, 20 high, normal, not underlined, not italic, quality 1.
CFontDescription Inherited()
{
    // Only the face and the two sizes are set. The other values that the cases expect, such as
    // weight 400 and quality 1, are those of a newly constructed description.
    CFontDescription font;
    font.SetFaceName("DejaVu Sans");
    font.SetWidth(10);
    font.SetHeight(20);
    return font;
}

// One attribute with its text, and the width and height expected after it is applied to the
// inherited 10 x 20 font.
struct SizeCase
{
    const char* name;
    const char* value;
    int32_t width;
    int32_t height;
};

class FontSizeTest : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(FontSizeTest, ChangesWidthAndHeightFromTheInheritedFont)
{
    const SizeCase& c = GetParam();
    CFontDescription font = Inherited();
    // A percentage scales the inherited value and drops the fraction: 33% of 10 and 20 gives 3 and
    // 6. A sign makes the number relative: "-2" turns height 20 into 18. A bare number replaces
    // the value. With font_size, a relative or absolute number also sets the width to 0, while a
    // percentage scales both.
    Pellit::AppEngine::ReadFontAttributes(font, Attributes({{c.name, c.value}}));
    EXPECT_EQ(font.GetWidth(), c.width) << c.name << "=" << c.value;
    EXPECT_EQ(font.GetHeight(), c.height) << c.name << "=" << c.value;
}

// The limits differ per attribute: font_size "-50" stops at height 0, but font_height "-25" goes
// on to -5. Text that is no number, or empty, leaves the font alone. 2147483647% of 10 is
// 214748364 after truncation, which needs more than 32 bits on the way, and 20 + 2147483647 stops
// at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(FontAttributes, FontSizeTest,
                         ::testing::Values(SizeCase{"font_size", "120%", 12, 24}, SizeCase{"font_size", "33%", 3, 6},
                                           SizeCase{"font_size", "-2", 0, 18}, SizeCase{"font_size", "-50", 0, 0},
                                           SizeCase{"font_size", "+4", 0, 24}, SizeCase{"font_size", "14", 0, 14},
                                           SizeCase{"font_size", "big", 10, 20}, SizeCase{"font_height", "50%", 10, 10},
                                           SizeCase{"font_height", "-25", 10, -5},
                                           SizeCase{"font_height", "30", 10, 30},
                                           SizeCase{"font_width", "200%", 20, 20}, SizeCase{"font_width", "+3", 13, 20},
                                           SizeCase{"font_width", "7", 7, 20}, SizeCase{"font_width", "", 10, 20},
                                           // Hostile sizes neither overflow nor wrap.
                                           SizeCase{"font_size", "2147483647%", 214748364, 429496729},
                                           SizeCase{"font_height", "+2147483647", 10, INT32_MAX}));

// Words match only in their exact spelling. "Bold", "600" and "best" are not among them and leave
// the inherited weight or quality in place.
TEST(FontAttributes, WordsSetOnlyTheirExactValues)
{
    struct Case
    {
        const char* name;
        const char* value;
        int32_t weight;
        bool underline;
        bool italic;
        int32_t quality;
    };
    const Case cases[] = {
        {"font_weight", "bold", 700, false, false, 1},       {"font_weight", "600", 400, false, false, 1},
        {"font_weight", "Bold", 400, false, false, 1},       {"text_decoration", "underline", 400, true, false, 1},
        {"font_style", "italic", 400, false, true, 1},       {"font_quality", "default", 400, false, false, 0},
        {"font_quality", "cleartype", 400, false, false, 2}, {"font_quality", "no_anti_alias", 400, false, false, 3},
        {"font_quality", "best", 400, false, false, 1},
    };
    for (const Case& c : cases) {
        // The helper changes the font passed to it, so each case needs a new one.
        CFontDescription font = Inherited();
        Pellit::AppEngine::ReadFontAttributes(font, Attributes({{c.name, c.value}}));
        EXPECT_EQ(font.GetWeight(), c.weight) << c.name << "=" << c.value;
        EXPECT_EQ(font.GetUnderline(), c.underline) << c.name << "=" << c.value;
        EXPECT_EQ(font.GetItalic(), c.italic) << c.name << "=" << c.value;
        EXPECT_EQ(font.GetQuality(), c.quality) << c.name << "=" << c.value;
    }
}

TEST(FontAttributes, NormalAndNoneTurnInheritedStylesOffAndTheFaceIsReplaced)
{
    CFontDescription font = Inherited();
    // The styles are switched on first; otherwise "normal" and "none" would have nothing to undo.
    font.SetWeight(700);
    font.SetUnderline(true);
    font.SetItalic(true);
    Pellit::AppEngine::ReadFontAttributes(font, Attributes({{"font_face", "Mono"},
                                                            {"font_weight", "normal"},
                                                            {"text_decoration", "none"},
                                                            {"font_style", "normal"},
                                                            {"font_escapement", "45.5"}}));
    EXPECT_STREQ(font.GetFaceName(), "Mono");
    EXPECT_EQ(font.GetWeight(), 400);
    EXPECT_FALSE(font.GetUnderline());
    EXPECT_FALSE(font.GetItalic());
    EXPECT_FLOAT_EQ(font.GetEscapement(), 45.5f);

    // The font still has the escapement 45.5 from above, so the 0 shows that "nan" is replaced by
    // zero and not ignored.
    Pellit::AppEngine::ReadFontAttributes(font, Attributes({{"font_escapement", "nan"}}));
    EXPECT_EQ(font.GetEscapement(), 0.0f);
}

TEST(AttributeWords, LineAndDrawStylesAndValueTests)
{
    using namespace Pellit::AppEngine;
    // An unknown word, a wrong case ("Dot") and a missing attribute give the same 0 as "solid".
    const std::pair<const char*, int32_t> lines[] = {{"dash", 1},         {"dot", 2}, {"dash_dot", 3},
                                                     {"dash_dot_dot", 4}, {"Dot", 0}, {"solid", 0}};
    for (const auto& [word, style] : lines)
        EXPECT_EQ(ReadLineStyle(Attributes({{"pen", word}}), "pen"), style) << word;
    EXPECT_EQ(ReadLineStyle(Attributes({}), "pen"), 0);

    // The second argument is put before "draw_style" to form the attribute name, and nullptr means
    // no prefix. With the prefix "surface_" a plain "draw_style" is therefore not seen, and the
    // default 2 comes back.
    EXPECT_EQ(ReadDrawStyle(Attributes({{"surface_draw_style", "points"}}), "surface_"), 0);
    EXPECT_EQ(ReadDrawStyle(Attributes({{"draw_style", "wireframe"}}), nullptr), 1);
    EXPECT_EQ(ReadDrawStyle(Attributes({{"draw_style", "wireframe"}}), "surface_"), 2);

    EXPECT_TRUE(IsBargraphStyle(Attributes({{"style", "bargraph"}}), "style"));
    EXPECT_FALSE(IsBargraphStyle(Attributes({{"style", "curve"}}), "style"));
    EXPECT_TRUE(IsCurveStyle(Attributes({{"style", "curve"}}), "style"));
    EXPECT_EQ(ReadResetModifierKey(Attributes({{"reset_modifier_key", "ctrl"}})), Pellit::GUI::ModifierControl);
    // The word "shift" does not select a Shift modifier; it ends in the same fallback, Alt.
    EXPECT_EQ(ReadResetModifierKey(Attributes({{"reset_modifier_key", "shift"}})), Pellit::GUI::ModifierAlt);
}

TEST(WindowContentAttributes, ContentGetsTheIdSuffixAndLosesTheWindowsOwnAttributes)
{
    // The values differ from what the content should get, so that an attribute copied by mistake
    // shows up. The mouse_sensitive "false", for one, must turn into "true".
    const CNamedAttributes window = Attributes({{"id", "main"},
                                                {"display", "true"},
                                                {"visible", "false"},
                                                {"opacity", "50%"},
                                                {"h_position", "10"},
                                                {"v_position", "20"},
                                                {"width", "300"},
                                                {"mouse_sensitive", "false"}});
    const CNamedAttributes content = Pellit::AppEngine::MakeWindowContentAttributes(window);
    EXPECT_STREQ(content.GetValue("id"), "main.content");
    // These belong to the window itself, so the content must not have them at all, not even empty.
    // The width is handed on unchanged.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        EXPECT_EQ(content.GetValue(name), nullptr) << name;
    EXPECT_STREQ(content.GetValue("width"), "300");
    EXPECT_STREQ(content.GetValue("mouse_sensitive"), "true");

    // An empty id stays empty and does not become ".content", which several windows without an id
    // would share.
    const CNamedAttributes anonymous = Pellit::AppEngine::MakeWindowContentAttributes(Attributes({{"id", ""}}));
    EXPECT_STREQ(anonymous.GetValue("id"), "");
}

TEST(SubSkinImportFlags, OnlyFalseTurnsAPartOff)
{
    using Pellit::AppEngine::ReadSubSkinImportFlags;
    // No attribute set at all means the same as an empty one: import everything.
    EXPECT_EQ(ReadSubSkinImportFlags(nullptr), CSkinParser::kAll);
    const CNamedAttributes none = Attributes({});
    EXPECT_EQ(ReadSubSkinImportFlags(&none), CSkinParser::kAll);
    // Only the word "false" switches a part off, so "no" still imports.
    const CNamedAttributes no = Attributes({{"import_defines", "no"}});
    EXPECT_EQ(ReadSubSkinImportFlags(&no), CSkinParser::kAll);
    const CNamedAttributes offs = Attributes({{"import_defines", "false"}, {"import_variables", "false"}});
    // Each switch clears its own bit: without defines and variables, the file paths and templates
    // are what remains of kAll.
    EXPECT_EQ(ReadSubSkinImportFlags(&offs), CSkinParser::kFilePaths | CSkinParser::kTemplates);
    const CNamedAttributes templates = Attributes({{"import_templates", "false"}});
    EXPECT_EQ(ReadSubSkinImportFlags(&templates), CSkinParser::kAll & ~CSkinParser::kTemplates);
}

TEST(Opacity, PercentagesAndFractionsAreClampedAndEmptyLeavesTheValue)
{
    // A percentage is divided by 100 and the result clamped to 0 to 1: "150%" gives 1.5 and then
    // 1, "-3" gives 0. Text without a usable number, including "%" alone and "nan", counts as
    // fully opaque.
    const std::pair<const char*, float> cases[] = {{"50%", 0.5f}, {"0.25", 0.25f}, {"150%", 1.0f},
                                                   {"2", 1.0f},   {"-3", 0.0f},    {"%", 1.0f},
                                                   {"abc", 1.0f}, {"nan", 1.0f},   {"nan%", 1.0f}};
    for (const auto& [text, expected] : cases) {
        // The start value lies outside 0 to 1, so an opacity that was not written cannot pass for
        // a result.
        float value = -7.0f;
        EXPECT_TRUE(Pellit::AppEngine::ReadOpacity(Attributes({{"opacity", text}}), "opacity", value)) << text;
        EXPECT_FLOAT_EQ(value, expected) << text;
    }
    float value = -7.0f;
    // False means that the attribute is empty or missing, and the caller's value is then left as
    // it was.
    EXPECT_FALSE(Pellit::AppEngine::ReadOpacity(Attributes({{"opacity", ""}}), "opacity", value));
    EXPECT_FALSE(Pellit::AppEngine::ReadOpacity(Attributes({}), "opacity", value));
    EXPECT_EQ(value, -7.0f);
}

TEST(SystemCursorNames, AreCaseSensitive)
{
    using Pellit::AppEngine::FindSystemCursorKind;
    // Kind 0 is a valid cursor, so a caller must test for -1 and not for zero to notice an unknown
    // name.
    EXPECT_EQ(FindSystemCursorKind("normal"), 0);
    EXPECT_EQ(FindSystemCursorKind("size_up_right"), 9);
    // The known spelling has a capital I; "ibeam" below is not found.
    EXPECT_EQ(FindSystemCursorKind("Ibeam"), 12);
    EXPECT_EQ(FindSystemCursorKind("open_hand"), 13);
    EXPECT_EQ(FindSystemCursorKind("ibeam"), -1);
    EXPECT_EQ(FindSystemCursorKind(""), -1);
}

} // namespace
