/*
 * Checks that a skin's font file is usable while the skin is loaded and gone afterwards, and that
 * a font that cannot be loaded makes the whole skin fail. ResolvedFace is the probe: it equals the
 * private family only while the font is installed.
 */
#include <filesystem>
#include <string>

#include "PrivateFontTestKit.h"
#include "SkinUIFixture.h"

namespace {

using SkinUITest::SkinUIFixture;

constexpr const char* kFamily = SkinUITest::kPrivateFontFamily;
using SkinUITest::ResolvedFace;

class FontElementsTest : public SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        std::filesystem::copy_file(SkinUITest::kPrivateFontFile, folder / "skin font.ttf");
    }
};

TEST_F(FontElementsTest, ASkinsFontIsInstalledOnceWhileTheSkinIsLoaded)
{
    // The family must be unknown beforehand, or the check after loading would prove nothing.
    ASSERT_NE(ResolvedFace(), kFamily);
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20"><LOAD_FONT file="skin font.ttf"/>)"
                     R"(<LOAD_FONT file="skin font.ttf"/></SKIN>)"));
    EXPECT_EQ(ResolvedFace(), kFamily);
    // The skin names the file twice, yet one Destroy has to remove the font completely.
    widget->Destroy();
    EXPECT_NE(ResolvedFace(), kFamily);
}

TEST_F(FontElementsTest, AFontThatCannotBeLoadedFailsTheSkin)
{
    struct Case
    {
        const char* element;
        std::string error; // the start of the report's error line
    };
    const Case cases[] = {
        {R"(<LOAD_FONT/>)", "- error: Cannot load font. \"file\" attribute missing."},
        {R"(<LOAD_FONT file="missing.ttf"/>)", "- error: Could not load font "},
    };
    widget->SetShowReport(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        User::Testing::ResetDialogs();
        EXPECT_FALSE(Open(std::string(R"(<SKIN width="20" height="20">)") + c.element + "</SKIN>"));
        EXPECT_EQ(widget->GetHandle(), nullptr);
        const CReport report = LastReport();
        std::size_t found = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // counts prefixes.
        for (const std::string& line : report.lines)
            found += line.rfind(c.error, 0) == 0 ? 1 : 0;
        EXPECT_EQ(found, 1u);
    }
    EXPECT_NE(ResolvedFace(), kFamily);
}

} // namespace
