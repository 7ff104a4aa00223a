/*
 * Checks the readers that turn element attributes into numbers, flags, colours, id lists, paths
 * and keyword codes, mostly with tables of text and expected result. Most reads use a container
 * holding at most the single attribute "v", so a missing value can be tested apart from an empty
 * one. The last fixture writes small files to disk and runs its lookups from inside a parse, since
 * the parser knows its root folder only then.
 */
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Keywords.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// Null leaves the container empty, which stands for a missing attribute; an empty text still sets
// "v".
Containers::CNamedAttributes One(const char* value)
{
    Containers::CNamedAttributes a;
    if (value != nullptr)
        a.SetValue("v", value);
    return a;
}

// The returned array belongs to the caller, so the unique_ptr frees it. A null result becomes
// "(null)" and stays distinct from an empty path.
std::string Path(const char* value, const char* base)
{
    std::unique_ptr<char[]> path(GetFilePath(One(value), "v", base));
    return path != nullptr ? path.get() : "(null)";
}

} // namespace

// Reading stops at the first character that does not fit, so the integer and the real value can
// differ: "1e3" is 1 and 1000, "0x10" is 0 and 16. Integers out of range are clamped to the limits
// of int32_t.
TEST(AttributeReadersTest, NumbersReadALeadingNumberElseTheDefault)
{
    const struct
    {
        const char* text;
        int32_t integer;
        double real;
    } cases[] = {
        {"12px", 12, 12.0},
        {"px12", -1, -1.0},
        {"", -1, -1.0},
        {nullptr, -1, -1.0},
        {"1e3", 1, 1000.0},
        {" -7.5", -7, -7.5},
        {"0x10", 0, 16.0},
        {"99999999999", INT32_MAX, 99999999999.0},
        {"-99999999999", INT32_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetInt(One(c.text), "v", -1), c.integer) << (c.text ? c.text : "null");
        EXPECT_EQ(GetDouble(One(c.text), "v", -1.0), c.real) << (c.text ? c.text : "null");
        // The expected value is narrowed too, because 99999999999 has no exact float.
        EXPECT_EQ(GetFloat(One(c.text), "v", -1.0f), static_cast<float>(c.real)) << (c.text ? c.text : "null");
    }
}

TEST(AttributeReadersTest, FloatsBeyondTheFloatRangeSaturate)
{
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(GetFloat(One("1e300"), "v", -1.0f), largest);
    EXPECT_EQ(GetFloat(One("-1e300"), "v", -1.0f), -largest);
    // Just below the largest float, about 3.4028e38, so it must come through unchanged.
    EXPECT_EQ(GetFloat(One("3.4e38"), "v", -1.0f), 3.4e38f);
}

// The third argument is the word that counts as true. Everything else is false, including a
// different case or a missing attribute.
TEST(AttributeReadersTest, FlagsMatchTheWordExactly)
{
    EXPECT_TRUE(GetBool(One("true"), "v", "true"));
    EXPECT_FALSE(GetBool(One("True"), "v", "true"));
    EXPECT_FALSE(GetBool(One(nullptr), "v", "true"));
}

TEST(AttributeReadersTest, ColoursAreTheHexDigitsAfterTheHash)
{
    // No valid row expects this colour, so a fallback cannot pass for a parsed value.
    const Graphics::CColor fallback(1, 2, 3);
    const struct
    {
        const char* value;
        Graphics::CColor expected;
    } cases[] = {
        {"#FF8000", Graphics::CColor(255, 128, 0)},
        {"#ff8000", Graphics::CColor(255, 128, 0)},
        {"#FFF", Graphics::CColor(0, 15, 255)},
        {" #FF0000", Graphics::CColor(255, 0, 0)},   // a leading blank
        {"#00FF00  ", Graphics::CColor(0, 255, 0)},  // trailing blanks end the digits
        {"x#12", Graphics::CColor(0, 0, 0x12)},      // wherever the '#' stands
        {"#0000FFzz", Graphics::CColor(0, 0, 255)},  // the digits end at the first other character
        {"#1FF8000", Graphics::CColor(255, 128, 0)}, // only the low 24 bits count
        {"FF8000", fallback},
        {"#", fallback},
        {"#GG0000", fallback},
        {"# FF0000", fallback},
        {"#-1", fallback},
        {"", fallback},
        {nullptr, fallback},
    };
    // The digits form one number whose low 24 bits are the colour. "#FFF" is therefore 0x000FFF,
    // or (0, 15, 255), and not white; "#1FF8000" loses its leading 1. Without a hex digit right
    // after the '#', the fallback is returned.
    for (const auto& c : cases)
        EXPECT_EQ(GetColor(One(c.value), "v", fallback), c.expected) << (c.value ? c.value : "(missing)");
}

// A list with n separators gives n + 1 fields, so ";" gives two empty ones. Null and empty text
// are the exception and give none. Dots and brackets do not split.
TEST(AttributeReadersTest, IdListsKeepEmptyFieldsButAnEmptyListHasNone)
{
    using Fields = std::vector<std::string>;
    EXPECT_EQ(Fields{}, SplitIdList(nullptr));
    EXPECT_EQ(Fields{}, SplitIdList(""));
    EXPECT_EQ((Fields{"a"}), SplitIdList("a"));
    EXPECT_EQ((Fields{"a", "", "b"}), SplitIdList("a;;b"));
    EXPECT_EQ((Fields{"", ""}), SplitIdList(";"));
    EXPECT_EQ((Fields{"a.b", "c[2]", ""}), SplitIdList("a.b;c[2];"));
}

TEST(AttributeReadersTest, FilePathsAreNormalisedAndJoinedToTheBaseUnlessAbsolute)
{
    EXPECT_EQ(Path("sub/./a/../b.png", "\\skins\\dark\\"), "\\skins\\dark\\sub\\b.png");
    // The path is normalised after joining, so ".." can climb into the base: it removes "dark".
    // The base works with or without a trailing separator.
    EXPECT_EQ(Path("../x.png", "\\skins\\dark"), "\\skins\\x.png");
    EXPECT_EQ(Path("/abs//x.png", "\\skins"), "\\abs\\x.png");
    // A ".." that would climb above the drive's root is dropped.
    EXPECT_EQ(Path("C:/a/../../x.png", "\\skins"), "C:\\x.png");
    EXPECT_EQ(Path("a.png", ""), "a.png");
    EXPECT_EQ(Path(nullptr, "\\skins"), "(null)");
}

TEST(AttributeReadersTest, KeywordsGiveTheirCodesAndEverythingElseTheDefault)
{
    const struct
    {
        const char* text;
        int32_t curve;
        int32_t type;
    } cases[] = {
        {"log3", 0, 2},    {"log2", 1, 2},        {"log1", 2, 2},  {"square_root", 4, 2}, {"log", 5, 2},
        {"exp", 7, 2},     {"square", 8, 2},      {"exp1", 10, 2}, {"exp2", 11, 2},       {"exp3", 12, 2},
        {"Log", 6, 2},     {" exp", 6, 2},        {"", 6, 2},      {nullptr, 6, 2},       {"boolean", 6, 0},
        {"integer", 6, 1}, {"enumeration", 6, 1}, {"bool", 6, 2},
    };
    // Every text goes through both readers, so a word known to one also shows the default of the
    // other: 6 for the curve, 2 for the type. Case and leading blanks matter, and "integer" and
    // "enumeration" share code 1.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseResponseCurveKeyword(One(c.text), "v"), c.curve) << (c.text ? c.text : "null");
        EXPECT_EQ(ParseParamTypeKeyword(One(c.text), "v"), c.type) << (c.text ? c.text : "null");
    }
}

TEST(AttributeReadersTest, TheOperationFactoriesAnswerOnlyTheirExactIds)
{
    const char* function = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    // static_cast checks nothing at run time, so the interface id passed here has to match the
    // type it is cast to.
    std::unique_ptr<Math::IFunction> sum(static_cast<Math::IFunction*>(
        Runtime::CreateRuntimeObject("{B8280134-87FF-44ae-809E-1B645160B214}", function)));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Evaluate(3.0), 0.0);
    // The same interface id in lower case is refused: ids are compared as exact text.
    EXPECT_EQ(Runtime::CreateRuntimeObject("{B8280134-87FF-44ae-809E-1B645160B214}",
                                           "{ec7456ee-aa8c-421c-b49e-3e5ca6519665}"),
              nullptr);
}

namespace {

class FileAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("skin-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (const char* name : {"image.png", "image_hover.png", "knob_mask.png"})
            std::ofstream(dir / name) << "x";
        // The root folder is the root file's; the attributes are read while that file is parsed.
        std::ofstream(dir / "root.xml") << "<R/>";
        parser.RegisterOpenHandler(
            "R", new Core::TArgReturnCommand<FileAttributesTest, bool, const Containers::IConstNamedAttributes&>(
                     this, &FileAttributesTest::OnRoot));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs during the parse and stores its results in a fixed order, which the test compares one
    // by one.
    bool OnRoot(const Containers::IConstNamedAttributes&)
    {
        Containers::CNamedAttributes a;
        a.SetValue("image", "image.png");
        a.SetValue("knob", "knob.png");
        a.SetValue("font", "f.ttf");
        // Takes ownership of the array it is given and frees it once copied.
        const auto text = [](char* p) {
            std::unique_ptr<char[]> owned(p);
            return owned != nullptr ? std::string(owned.get()) : std::string("(null)");
        };
        found.push_back(text(parser.FindFileAttribute(a, {"image", "_hover"})));
        // There is no image_pressed.png, so the lookup falls back to image.png.
        found.push_back(text(parser.FindFileAttribute(a, {"image", "_pressed"})));
        found.push_back(text(parser.FindFileAttribute(a, {"none", "_hover"})));
        // knob.png itself was never written; the variant knob_mask.png is found all the same.
        found.push_back(text(parser.FindFileAttributeWithSuffixes(a, {"knob"}, {"_mask"})));
        // Neither f.ttf nor image_big.png exists, so unlike the lookups above, these two calls
        // return a path without needing the file.
        found.push_back(text(parser.ResolveFilePath(a, "font", nullptr, nullptr)));
        found.push_back(text(parser.ResolveFilePath(a, "image", "_x", "_big")));
        return true;
    }

    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    std::filesystem::path dir;
    std::vector<std::string> found;
};

} // namespace

TEST_F(FileAttributesTest, LookupsPreferTheMostSpecificExistingFile)
{
    ASSERT_TRUE(parser.ParseFile((dir / "root.xml").c_str()));
    // The parser returns paths with backslashes, so the expected root is converted to match.
    std::string root = dir.string();
    for (char& c : root)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(found, (std::vector<std::string>{root + "\\image_hover.png", root + "\\image.png", "(null)",
                                               root + "\\knob_mask.png", root + "\\f.ttf", root + "\\image_big.png"}));
}
