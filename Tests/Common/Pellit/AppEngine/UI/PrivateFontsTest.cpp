#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Platform/GDI/Gdi.h"
#include "PrivateFontTestKit.h"

using namespace Pellit::AppEngine;

namespace {

constexpr const char* FontFile = SkinUITest::kPrivateFontFile;
constexpr const char* FontFamily = SkinUITest::kPrivateFontFamily;
using SkinUITest::ResolvedFace;

} // namespace

TEST(PrivateFonts, AddAndRemoveInstallForTheProcess)
{
    ASSERT_TRUE(std::filesystem::exists(FontFile));
    ASSERT_NE(ResolvedFace(), FontFamily);

    EXPECT_TRUE(AddPrivateFontFile(FontFile));
    EXPECT_EQ(ResolvedFace(), FontFamily);
    RemovePrivateFontFile(FontFile);
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, SkinPathsWithBackslashesReachTheFile)
{
    std::string skinPath = FontFile;
    for (char& c : skinPath)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(AddPrivateFontFile(skinPath.c_str()));
    EXPECT_EQ(ResolvedFace(), FontFamily);
    RemovePrivateFontFile(skinPath.c_str());
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, FilesWithoutFontsAreRefusedAndRemovedHarmlessly)
{
    for (const char* path : {"", "/nonexistent/font.ttf", __FILE__}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(AddPrivateFontFile(path));
        RemovePrivateFontFile(path);
    }
    EXPECT_FALSE(AddPrivateFontFile(nullptr));
    RemovePrivateFontFile(nullptr);
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, ASkinLoadingAFontTwiceInstallsItOnceAndClearingRemovesIt)
{
    Pellit::CoreUtilities::CMemMessageLog log;
    CGUISkinData skin(nullptr, nullptr, &log);

    EXPECT_TRUE(LoadPrivateFont(FontFile, skin, &log));
    EXPECT_TRUE(LoadPrivateFont(FontFile, skin, &log));
    EXPECT_EQ(ResolvedFace(), FontFamily);
    EXPECT_EQ(log.GetRecordCount(), 0);

    // One removal per registration: a second installation would survive the first.
    skin.Clear();
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, AFontThatCannotBeInstalledIsLoggedAndNotRegistered)
{
    Pellit::CoreUtilities::CMemMessageLog log;
    CGUISkinData skin(nullptr, nullptr, &log);
    const std::string path = "/nonexistent/skin/font.ttf";

    EXPECT_FALSE(LoadPrivateFont(path.c_str(), skin, &log));
    EXPECT_FALSE(LoadPrivateFont(path.c_str(), skin, nullptr));

    ASSERT_EQ(log.GetRecordCount(), 1);
    EXPECT_EQ(log.GetRecord(0).level, Pellit::Core::IMessageLog::Error);
    EXPECT_STREQ(log.GetRecord(0).text.c_str(), ("Could not load font " + path).c_str());
    skin.Clear();
    EXPECT_NE(ResolvedFace(), FontFamily);
}

TEST(PrivateFonts, ClearingOneSkinKeepsTheFacesAnotherSkinLoaded)
{
    Pellit::CoreUtilities::CMemMessageLog log;
    CGUISkinData first(nullptr, nullptr, &log);
    CGUISkinData second(nullptr, nullptr, &log);
    ASSERT_TRUE(LoadPrivateFont(FontFile, first, &log));
    ASSERT_TRUE(LoadPrivateFont(FontFile, second, &log));
    second.Clear();
    EXPECT_EQ(ResolvedFace(), FontFamily);
    first.Clear();
    EXPECT_NE(ResolvedFace(), FontFamily);
}
