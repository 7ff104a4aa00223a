/*
 * Pins down the text rules of CPath by comparing whole result strings. Queries that return a raw
 * character array go through TakePath, which frees it, while Normalized and Parent build a fresh
 * path, apply one in-place operation and copy the text out before that path dies. The last two
 * tests edit path objects step by step, so an expectation there depends on the calls above it.
 */
#include "Common/Pellit/System/Path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Pellit::System::CPath;

namespace {

// Takes ownership of the text, which must come from new[]. Null turns into "<null>", so a failed
// comparison tells it apart from an empty string.
std::string TakePath(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

std::string Normalized(const char* p)
{
    CPath path(p);
    path.Normalize();
    return path.c_str();
}

std::string Parent(const char* p)
{
    CPath path(p);
    path.GoToParent();
    return path.c_str();
}

} // namespace

TEST(PathTest, NormalizeCollapsesSeparatorsAndKeepsDots)
{
    EXPECT_EQ(Normalized("C:/a//b\\\\\\c/"), "C:\\a\\b\\c\\");
    EXPECT_EQ(Normalized("\\\\srv\\\\share"), "\\\\srv\\share");
    EXPECT_EQ(Normalized("\\a\\\\b"), "\\a\\b");
    EXPECT_EQ(Normalized("a"), "a");
    EXPECT_EQ(Normalized(""), "");
    EXPECT_EQ(Normalized("a/./../b"), "a\\.\\..\\b");
    // Four leading separators shrink to two, not one: a leading pair marks a server path, whereas
    // a run further on collapses to a single backslash.
    EXPECT_EQ(Normalized("////x"), "\\\\x");
}

TEST(PathTest, AbsolutePaths)
{
    // A bare drive root counts as not absolute: "C:\\" is expected false, while "C:\\x" is true.
    struct Case
    {
        const char* path;
        bool absolute;
    } cases[] = {{"C:\\x", true}, {"\\\\srv\\x", true}, {"C:\\", false},   {"C:x", false},
                 {"x\\y", false}, {"\\home\\x", true},  {"/home/x", true}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CPath(c.path).IsAbsolute(), c.absolute) << c.path;
}

TEST(PathTest, GoToParent)
{
    EXPECT_EQ(Parent("C:\\a\\b"), "C:\\a");
    // A trailing separator survives the step up: b goes, the backslash after a stays.
    EXPECT_EQ(Parent("C:\\a\\b\\"), "C:\\a\\");
    // With no parent left in the text, ".." is appended instead of stripping the name.
    EXPECT_EQ(Parent("a"), "a\\..");
    EXPECT_EQ(Parent("..\\.."), "..\\..\\..");
    // The final "." stands for b itself, so both go.
    EXPECT_EQ(Parent("C:\\a\\b\\."), "C:\\a");
    EXPECT_EQ(Parent("\\a"), "\\a\\..");
    EXPECT_EQ(Parent("."), "..");
}

TEST(PathTest, ComponentQueries)
{
    EXPECT_EQ(TakePath(CPath("C:\\a\\b\\").GetFileName()), "b");
    EXPECT_EQ(TakePath(CPath("C:\\a\\b").GetFileName()), "b");
    EXPECT_EQ(TakePath(CPath("b").GetFileName()), "b");
    EXPECT_EQ(TakePath(CPath("\\").GetFileName()), "");
    EXPECT_EQ(TakePath(CPath("C:\\a\\file.xml").GetExtension()), ".xml");
    EXPECT_EQ(TakePath(CPath("C:\\a\\file.xml").GetTitle()), "file");
    EXPECT_EQ(TakePath(CPath("C:\\a\\file.xml").GetFolder()), "C:\\a\\");
    EXPECT_EQ(TakePath(CPath("file").GetFolder()), "");
    EXPECT_EQ(TakePath(CPath("C:\\my.dir\\file").GetPathWithoutExtension()), "C:\\my");
    EXPECT_EQ(TakePath(CPath("C:\\my.dir\\file").GetExtension()), ".dir\\file"); // searched in the whole path
    EXPECT_EQ(TakePath(CPath("C:\\a\\b").GetExtension()), "");
    EXPECT_EQ(TakePath(CPath("\\home\\u\\x.so").ToOSPath()), "/home/u/x.so");
}

TEST(PathTest, AppendAndSeparators)
{
    CPath p;
    p.Append("a");
    EXPECT_STREQ(p.c_str(), "a");
    p.Append("b");
    EXPECT_STREQ(p.c_str(), "a\\b");
    p.EnsureTrailingSeparator();
    // The second call must add nothing, since the path already ends in a separator.
    p.EnsureTrailingSeparator();
    EXPECT_STREQ(p.c_str(), "a\\b\\");
    p = "x\\\\\\";
    p.RemoveTrailingSeparators();
    EXPECT_STREQ(p.c_str(), "x");
    p = "a\\b.txt";
    p.InsertBeforeExtension("_1");
    EXPECT_STREQ(p.c_str(), "a\\b_1.txt");
    p = "noext";
    p.InsertBeforeExtension("_1");
    // No dot means no extension to insert before, so the text stays as it was.
    EXPECT_STREQ(p.c_str(), "noext");
    p = "a\\b";
    p.ToForwardSlashes();
    EXPECT_STREQ(p.c_str(), "a/b");
}

TEST(PathTest, MakeRelativeIgnoresCaseAndMakeAbsoluteKeepsAbsolutePaths)
{
    CPath p("C:\\Data\\Presets\\A.preset");
    EXPECT_TRUE(p.MakeRelative("c:\\data"));
    EXPECT_STREQ(p.c_str(), "Presets\\A.preset");
    CPath other("D:/x//y");
    EXPECT_FALSE(other.MakeRelative("C:\\data"));
    // Even a failed MakeRelative leaves the path normalised.
    EXPECT_STREQ(other.c_str(), "D:\\x\\y");

    CPath rel("Presets\\A.preset");
    EXPECT_TRUE(rel.MakeAbsolute("C:/Data//"));
    // The base is normalised too: "C:/Data//" joins with one backslash.
    EXPECT_STREQ(rel.c_str(), "C:\\Data\\Presets\\A.preset");
    CPath abs("\\home\\x");
    EXPECT_FALSE(abs.MakeAbsolute("C:\\Data"));
    EXPECT_STREQ(abs.c_str(), "\\home\\x");
}
