/*
 * Checks the size, font, colour and content of text and image elements by looking at the pixels a
 * skin shows. Sizes are taken indirectly: BoxDistance puts the element between a red and a blue
 * box, opens the skin, measures how far apart the boxes are and closes it again. WriteImage
 * supplies tiny pictures whose exact colours can be found in the output. The last two tests
 * compare a whole skin with a stored reference.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "ElementTestKit.h"

#include "Common/Pellit/DataModel/Objects/CaptureString.h"

namespace {

using SkinUITest::CFound;
using SkinUITest::CShownPixels;
using SkinUITest::kBlue;
using SkinUITest::kGreen;
using SkinUITest::kRed;
using SkinUITest::SkinUIFixture;

class TextImageElementsTest : public SkinUIFixture
{
protected:
    bool OpenContent(const std::string& content, const std::string& model = "")
    {
        return Open(R"(<SKIN width="200" height="120" background_color="#FFFFFF">)" + model + content + "</SKIN>");
    }
    // The blue box's offset from the red one after the content between them, in a ROW or a COLUMN.
    int BoxDistance(const char* group, const std::string& between)
    {
        const std::string row = group;
        EXPECT_TRUE(OpenContent("<" + row + R"(><BOX color="#FF0000"/>)" + between + R"(<BOX color="#0000FF"/></)" +
                                row + ">"));
        const CShownPixels shown(widget->GetHandle());
        const CFound red = shown.Find(kRed);
        const CFound blue = shown.Find(kBlue);
        widget->Destroy();
        // Measured from left to left or top to top, so the red box's own 10 pixels are included.
        // Content 6 pixels wide gives 16, and content that takes no room gives 10.
        return row == "ROW" ? blue.left - red.left : blue.top - red.top;
    }
    // A picture of the pixels (0x00RRGGBB, left to right), one row high.
    void WriteImage(const char* name, const std::vector<uint32_t>& colours)
    {
        std::vector<uint32_t> pixels;
        // The alpha byte is set to 255, so that the pixels are opaque and appear in the skin in
        // exactly their own colours.
        for (uint32_t colour : colours)
            pixels.push_back(0xFF000000u | colour);
        HBITMAP bitmap = CreateBitmap(static_cast<int>(pixels.size()), 1, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }
};

TEST_F(TextImageElementsTest, TextTakesItsSetSidesAndTheMeasuredRest)
{
    // The height of one line depends on the font, so it is measured once and the cases build on
    // it. The 10 is the red box.
    const int lineHeight = BoxDistance("COLUMN", R"(<TEXT value="aaa"/>)") - 10;
    ASSERT_GT(lineHeight, 4);
    struct Case
    {
        const char* group;
        const char* text;
        int distance;
    };
    const Case cases[] = {
        {"COLUMN", R"(<TEXT value="aaa" height="30"/>)", 40},
        {"ROW", R"(<TEXT value="aaa" width="40"/>)", 50},
        // No width: nothing to break at.
        {"COLUMN", R"(<TEXT value="aaa bbb ccc ddd" multiline="true" word_break="true"/>)", 10 + lineHeight},
        {"COLUMN", R"(<TEXT string_id="" value="aaa"/>)", 10 + lineHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BoxDistance(c.group, c.text), c.distance);
    }
    // A width of 30 gives the text something to break at. How many lines result depends on the
    // font, so only two or more are asked for.
    EXPECT_GE(BoxDistance("COLUMN", R"(<TEXT value="aaa bbb ccc ddd" multiline="true" word_break="true" width="30"/>)"),
              10 + 2 * lineHeight);
}

TEST_F(TextImageElementsTest, TextMeasuresInTheFontItsOwnAndItsGroupsAttributesGive)
{
    // The line height in pixels of a text of the default font, of its own font_size and of its group's.
    const int plain = BoxDistance("COLUMN", R"(<TEXT value="aaa"/>)") - 10;
    const int own = BoxDistance("COLUMN", R"(<TEXT value="aaa" font_size="40"/>)") - 10;
    const int inherited = BoxDistance("COLUMN", R"(<COLUMN font_size="40"><TEXT value="aaa"/></COLUMN>)") - 10;
    // 50% refers to the group's size: half of 40 is 20, hence the lower limit of 20 below, and
    // less than the line at size 40.
    const int relative =
        BoxDistance("COLUMN", R"(<COLUMN font_size="40"><TEXT value="aaa" font_size="50%"/></COLUMN>)") - 10;
    EXPECT_LT(plain, 30);
    EXPECT_GE(own, 40);
    EXPECT_EQ(inherited, own);
    EXPECT_LT(relative, own);
    EXPECT_GE(relative, 20);
    // A group's font stays with its content.
    EXPECT_EQ(BoxDistance("COLUMN", R"(<COLUMN font_size="40"/><TEXT value="aaa"/>)") - 10, plain);
}

TEST_F(TextImageElementsTest, TextShowsItsValueOrItsStringInTheTextColour)
{
    const std::string model = R"(<MODEL><STRING id="s" default="Hello"/></MODEL>)";
    struct Case
    {
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {R"(<TEXT value="Hello" text_color="#FF0000"/>)", true},
        {R"(<TEXT text_color="#FF0000"/>)", false},
        {R"(<TEXT string_id="s" text_color="#FF0000"/>)", true},
        {R"(<TEXT_FIELD string_id="s" text_color="#FF0000"/>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(OpenContent(c.text, model));
        const CShownPixels shown(widget->GetHandle());
        // Glyph edges are blended with the white background, so a range of reds is accepted
        // instead of the exact colour.
        const CFound red = shown.FindIf(
            [](COLORREF pixel) { return GetRValue(pixel) > 160 && GetGValue(pixel) < 96 && GetBValue(pixel) < 96; });
        // A search without a hit leaves right smaller than left, so this comparison means "some
        // red was found".
        EXPECT_EQ(red.right >= red.left, c.red);
        widget->Destroy();
    }
}

// The wrong id makes the opening of the whole skin fail; the element isn't just left out or shown
// empty.
TEST_F(TextImageElementsTest, AStringIdThatNamesNoStringFailsTheSkin)
{
    for (const char* text :
         {R"(<TEXT string_id="none"/>)", R"(<TEXT_FIELD string_id="none"/>)", R"(<TEXT_EDIT_BOX string_id="none"/>)"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OpenContent(text));
    }
}

TEST_F(TextImageElementsTest, AnEditableTextShowsItsStringAsItChanges)
{
    ASSERT_TRUE(OpenContent(R"(<TEXT_FIELD string_id="s" text_color="#FF0000" width="80" height="20"/>)",
                            R"(<MODEL><STRING id="s" default=""/></MODEL>)"));
    auto* string = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find("s"));
    ASSERT_NE(string, nullptr);
    const auto reddish = [](COLORREF pixel) {
        return GetRValue(pixel) > 160 && GetGValue(pixel) < 96 && GetBValue(pixel) < 96;
    };
    CFound red = CShownPixels(widget->GetHandle()).FindIf(reddish);
    // The string is still empty, so there must be no red yet. Without this check, red from another
    // source would pass for the text.
    EXPECT_LT(red.right, red.left);
    string->SetValue("Hello");
    // The pixels are taken again after the change; the skin isn't reopened, so the element itself
    // has to follow the string.
    red = CShownPixels(widget->GetHandle()).FindIf(reddish);
    EXPECT_GE(red.right, red.left);
}

TEST_F(TextImageElementsTest, ImageSizeIsThePictureWithTheSetSidesReplaced)
{
    WriteImage("green.png", {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00});
    struct Case
    {
        const char* image;
        int distance; // from the red box before it to the blue one after it
    };
    // The picture is 6 pixels wide, so 6 + 10 = 16, and a set width of 20 replaces the 6 to give
    // 30. A file that can't be found still takes its set 12, which makes 22, and an element
    // without an image takes nothing.
    const Case cases[] = {
        {R"(<IMAGE image="green.png"/>)", 16},
        {R"(<IMAGE image="green.png" width="20"/>)", 30},
        {R"(<IMAGE image="green.png" repeat="True"/>)", 16},
        {R"(<IMAGE image="missing.png" width="12" height="5"/>)", 22},
        {R"(<IMAGE/>)", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(BoxDistance("ROW", c.image), c.distance);
    }
}

// The skin's UTF-8 name reaches the layer in the code page and the file system in UTF-8 again.
TEST_F(TextImageElementsTest, AnImageFileWithANonAsciiNameIsFound)
{
    WriteImage("green.png", {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00});
    std::filesystem::rename(folder / "green.png", folder / "vert \xC3\xA9t\xC3\xA9.png");
    // 16 is the picture's 6 pixels plus the box's 10, so the file was found and its size read.
    EXPECT_EQ(BoxDistance("ROW", "<IMAGE image=\"vert \xC3\xA9t\xC3\xA9.png\"/>"), 16);
}

TEST_F(TextImageElementsTest, ATiledImageWithoutWidthTakesTheWidthItsCellGivesIt)
{
    WriteImage("green.png", {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00});
    // flex="1" hands the only cell the full 50 pixels of the row. The picture is just 6 wide, so a
    // green run of 50 shows that the tiles fill the cell.
    ASSERT_TRUE(OpenContent(R"(<ROW width="50"><IMAGE image="green.png" repeat="true" flex="1" height="1"/></ROW>)"));
    const CShownPixels shown(widget->GetHandle());
    EXPECT_EQ(shown.Find(kGreen).Width(), 50);
}

TEST_F(TextImageElementsTest, StretchWinsOverRepeat)
{
    WriteImage("two.png", {0xFF0000, 0x00FF00});
    struct Case
    {
        const char* image;
        COLORREF second; // the second pixel of the widened picture
    };
    // Widened from 2 to 8 pixels, the tiled picture alternates red, green, red, green, so its
    // second pixel is green. Stretched, each source pixel covers 4, so the second is still red.
    // With both attributes set, the result is that of stretching.
    const Case cases[] = {{R"(<IMAGE image="two.png" width="8" height="1" repeat="true"/>)", kGreen},
                          {R"(<IMAGE image="two.png" width="8" height="1" repeat="true" stretch="true"/>)", kRed},
                          {R"(<IMAGE image="two.png" width="8" height="1" stretch="true"/>)", kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        ASSERT_TRUE(OpenContent(c.image));
        const CShownPixels shown(widget->GetHandle());
        const CFound red = shown.Find(kRed);
        // Makes sure red was found at all before its left edge is used as the picture's start.
        ASSERT_GE(red.right, red.left);
        EXPECT_EQ(shown.At(red.left + 1, red.top), c.second);
        widget->Destroy();
    }
}

// The literal with "12 dB" is split after \xB1 because a hex escape takes in every hex digit that
// follows, and the 1 and 2 would become part of it.
TEST_F(TextImageElementsTest, NonAsciiTextsShowTheirOwnCharacters)
{
    // UTF-8 in the file: each character drawn once, a snowman (outside the code page) as "?".
    ASSERT_TRUE(Open("<SKIN width=\"120\" height=\"40\" background_color=\"#202830\" text_color=\"#E0E0E0\">"
                     "<MODEL><STRING id=\"s\" default=\"\xC2\xB1\xC3\xA9\xC2\xB5\xE2\x98\x83\"/></MODEL>"
                     "<TEXT value=\"\xC2\xB1"
                     "12 dB \xC3\xA9 \xC2\xB5s \xE2\x98\x83\"/><TEXT string_id=\"s\"/></SKIN>"));
    auto* text = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstCaptureString>(Find("s"));
    ASSERT_NE(text, nullptr);
    // The model holds one byte per character: the nine UTF-8 bytes of the default (2 + 2 + 2 + 3)
    // become four, the last of them the "?" for the snowman.
    EXPECT_STREQ(text->GetValue(), "\xB1\xE9\xB5?");
    EXPECT_EQ(MatchReference("NonAsciiText"), 0);
}

TEST_F(TextImageElementsTest, ASmallSkinOfTextsAndImagesLooksAsBefore)
{
    // The same two pixels are used twice side by side: stretched they form two broad bands, tiled
    // they form stripes one pixel wide. A mix-up of the two modes would therefore show in the
    // comparison.
    WriteImage("two.png", {0xFF0000, 0x00FF00});
    ASSERT_TRUE(Open(R"(<SKIN width="120" height="60" background_color="#202830" text_color="#E0E0E0">
        <MODEL><STRING id="s" default="String"/></MODEL>
        <ROW spacing="4">
          <COLUMN spacing="2">
            <TEXT value="Label"/>
            <TEXT string_id="s" text_color="#FFC040"/>
            <TEXT_FIELD string_id="s" width="50" text_h_align="left"/>
          </COLUMN>
          <IMAGE image="two.png" width="16" height="40" stretch="true"/>
          <IMAGE image="two.png" width="16" height="40" repeat="true"/>
        </ROW></SKIN>)"));
    EXPECT_EQ(MatchReference("TextsAndImages"), 0);
}

} // namespace
