/*
 * Lays out small skins written as markup and checks where coloured boxes land in the pixels that
 * the widget shows. A test joins elements into a string, opens it through the fixture class,
 * searches the shown pixels for red, green or blue and compares distances between them, so the
 * place of the whole layout within the skin does not matter. Two tests read the load report for
 * refused markup instead, and the last one compares a whole picture with a stored reference. Tests
 * that loop over cases destroy the widget after a case, before the next skin is opened.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "ElementTestKit.h"

namespace {

using SkinUITest::CFound;
using SkinUITest::CShownPixels;
using SkinUITest::kBlue;
using SkinUITest::kGreen;
using SkinUITest::kRed;
using SkinUITest::SkinUIFixture;

// Without width and height a box takes 10 by 10 pixels; the offsets expected below rest on that
// size.
const char* const kRedBox = R"(<BOX color="#FF0000"/>)";
const char* const kBlueBox = R"(<BOX color="#0000FF"/>)";

class LayoutElementsTest : public SkinUIFixture
{
protected:
    // Opens the content in a white skin; false when the skin failed.
    bool OpenContent(const std::string& content)
    {
        return Open(R"(<SKIN width="200" height="120" background_color="#FFFFFF">)" + content + "</SKIN>");
    }
    // A square picture of one colour (0x00RRGGBB) in the test's folder.
    void WriteImage(const char* name, int side, uint32_t colour)
    {
        // The top byte is the alpha, so a colour of 0xFF0000 is stored as the opaque 0xFFFF0000.
        std::vector<uint32_t> pixels(static_cast<size_t>(side * side), 0xFF000000u | colour);
        HBITMAP bitmap = CreateBitmap(side, side, 1, 32, pixels.data());
        // A fatal assertion leaves just this helper, not the test that called it, and compiles
        // only in functions that return void.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }
    // Where the blue box lies from the red one.
    struct COffset
    {
        int dx;
        int dy;
    };
    // Both colours must be visible. The right edge is the last pixel's own column, so a find one
    // pixel wide has right equal to left and still passes. The checks are not fatal: an offset is
    // returned even when they fail.
    COffset BlueFromRed()
    {
        const CShownPixels shown(widget->GetHandle());
        const CFound red = shown.Find(kRed);
        const CFound blue = shown.Find(kBlue);
        EXPECT_GE(red.right, red.left);
        EXPECT_GE(blue.right, blue.left);
        return COffset{blue.left - red.left, blue.top - red.top};
    }
};

TEST_F(LayoutElementsTest, GroupCellsPlaceTheirChildrenByTheirLayoutType)
{
    struct Case
    {
        const char* open;
        const char* close;
        int dx;
        int dy;
    };
    // In a column the 10 wide blue box is centred under the 20 wide red one, (20 - 10) / 2 = 5,
    // and starts below its 10 rows plus the spacing, 10 + 3 = 13. In a row it starts at 20 + 5 =
    // 25. A plain CELL acts as a column, and so does "Row", since the layout type is matched by
    // case. The h_margin of 7 adds nothing between children, so dx stays 20.
    const Case cases[] = {
        {R"(<ROW spacing="5">)", "</ROW>", 25, 0},
        {R"(<COLUMN spacing="3">)", "</COLUMN>", 5, 13},
        {R"(<LAYER_STACK>)", "</LAYER_STACK>", 5, 0},
        {R"(<CELL>)", "</CELL>", 5, 10},
        {R"(<CELL layout_type="column">)", "</CELL>", 5, 10},
        {R"(<CELL layout_type="Row">)", "</CELL>", 5, 10},
        {R"(<CELL layout_type="row" h_margin="7">)", "</CELL>", 20, 0},
        {R"(<CELL layout_type="layer_stack">)", "</CELL>", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // The red box is wider, so that it shows beside a blue box stacked over it; narrower children are
        // centred across the layout.
        ASSERT_TRUE(OpenContent(std::string(c.open) + R"(<BOX color="#FF0000" width="20"/>)" + kBlueBox + c.close));
        const COffset offset = BlueFromRed();
        EXPECT_EQ(offset.dx, c.dx);
        EXPECT_EQ(offset.dy, c.dy);
        widget->Destroy();
    }
}

TEST_F(LayoutElementsTest, AFixedSideStopsFittingOnlyThatSide)
{
    struct Case
    {
        const char* outer;
        const char* outerClose;
        int dx;
        int dy;
    };
    // A COLUMN 50 wide holding two boxes (the red one centred in it), followed by the blue box: beside
    // it, the column's fixed width; under it, its height fitted to the two boxes.
    const Case cases[] = {{"<ROW>", "</ROW>", 30, 5}, {"<COLUMN>", "</COLUMN>", 0, 20}};
    // Red starts at (50 - 10) / 2 = 20 in the column. In the ROW blue starts at 50, so dx is 50 -
    // 20 = 30, and it is centred against the fitted height of two boxes, (20 - 10) / 2 = 5. In the
    // COLUMN blue is centred like red, so dx is 0, and it follows both boxes at 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outer);
        ASSERT_TRUE(OpenContent(std::string(c.outer) + R"(<COLUMN width="50">)" + kRedBox + R"(<BOX/></COLUMN>)" +
                                kBlueBox + c.outerClose));
        const COffset offset = BlueFromRed();
        EXPECT_EQ(offset.dx, c.dx);
        EXPECT_EQ(offset.dy, c.dy);
        widget->Destroy();
    }
}

TEST_F(LayoutElementsTest, TableSpacesColumnsAndRowsApart)
{
    // The expected steps are a box plus its gap: 10 + 4 = 14 to the next column and 10 + 2 = 12 to
    // the next row.
    ASSERT_TRUE(OpenContent(R"(<TABLE spacing="4" v_spacing="2"><TABLE_ROW/>)" + std::string(kRedBox) +
                            R"(<BOX color="#00FF00"/><TABLE_ROW/>)" + kBlueBox + "</TABLE>"));
    const CShownPixels shown(widget->GetHandle());
    const CFound red = shown.Find(kRed);
    const CFound green = shown.Find(kGreen);
    const CFound blue = shown.Find(kBlue);
    EXPECT_EQ(green.left - red.left, 14);
    EXPECT_EQ(green.top, red.top);
    EXPECT_EQ(blue.left, red.left);
    EXPECT_EQ(blue.top - red.top, 12);
}

TEST_F(LayoutElementsTest, RowHeightIsAShareOfTheTableWhenItEndsWithPercent)
{
    struct Case
    {
        const char* height;
        int dy;
    };
    // The red box is centred in its row: the blue one starts at the first row's height.
    const Case cases[] = {{"25%", 50 - 20}, {"25", 25 - 7}, {"", 10}, {"nan%", 10}};
    // A quarter of 200 is a row of 50 with red at (50 - 10) / 2 = 20, which leaves 30 down to
    // blue. A plain 25 means pixels: red sits at 15 / 2, cut to 7, which leaves 18. An empty
    // height and "nan%" both fall back to a row fitted to its 10 pixel box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(OpenContent(std::string(R"(<TABLE height="200"><TABLE_ROW height=")") + c.height + "\"/>" +
                                kRedBox + "<TABLE_ROW/>" + kBlueBox + "</TABLE>"));
        const COffset offset = BlueFromRed();
        EXPECT_EQ(offset.dx, 0);
        EXPECT_EQ(offset.dy, c.dy);
        widget->Destroy();
    }
}

// The second TABLE_ROW stands inside the COLUMN, yet it starts a new row of the enclosing table.
// Were it ignored, blue would share red's row and lie beside it instead of 10 pixels below.
TEST_F(LayoutElementsTest, ARowInsideANestedCellStillGoesToTheTable)
{
    ASSERT_TRUE(OpenContent(R"(<TABLE><TABLE_ROW/><COLUMN>)" + std::string(kRedBox) + R"(<TABLE_ROW/></COLUMN>)" +
                            kBlueBox + "</TABLE>"));
    const COffset offset = BlueFromRed();
    EXPECT_EQ(offset.dx, 0);
    EXPECT_EQ(offset.dy, 10);
}

TEST_F(LayoutElementsTest, ARowOutsideATableFailsTheSkinWithItsMessage)
{
    widget->SetShowReport(true);
    // One row stands in a COLUMN with no table around it, the other after a table that is already
    // closed, hence two messages. A closed table no longer takes rows.
    EXPECT_FALSE(OpenContent(R"(<COLUMN><TABLE_ROW/></COLUMN><TABLE></TABLE><TABLE_ROW/>)"));
    EXPECT_EQ(CountLines(LastReport(), "- error: Cannot TABLE_ROW element outside a TABLE element."), 2u);
}

TEST_F(LayoutElementsTest, DeepNestingIsRefusedOnceAndEveryCloseStaysBalanced)
{
    std::string content;
    for (int i = 0; i < 300; ++i)
        content += i % 2 == 0 ? "<TABLE><TABLE_ROW/>" : "<ROW>";
    // Closes in reverse order, so that the tag kinds pair up with the opening loop.
    for (int i = 299; i >= 0; --i)
        content += i % 2 == 0 ? "</TABLE>" : "</ROW>";
    widget->SetShowReport(true);
    EXPECT_FALSE(OpenContent(content + kRedBox));
    const SkinUIFixture::CReport report = LastReport();
    std::size_t refusals = 0;
    for (const std::string& line : report.lines)
        refusals += line.find("nested more than 256 levels deep") != std::string::npos ? 1 : 0;
    // Dozens of levels lie beyond the limit, but the refusal is reported once, and the rows within
    // refused tables add no errors of their own.
    EXPECT_EQ(refusals, 1u);
    EXPECT_EQ(CountLines(report, "- error: Cannot TABLE_ROW element outside a TABLE element."), 0u);
}

TEST_F(LayoutElementsTest, ImageGroupBoxDrawsItsPartsAroundTheCentreAtItsSize)
{
    // The image attribute names "frame.png", but just the files with a part suffix exist: the
    // parts are looked up from that name. Red and green mark opposite corners, blue the centre,
    // and grey keeps the other parts out of the colour searches.
    WriteImage("frame_top_left.png", 4, 0xFF0000);
    WriteImage("frame_bottom_right.png", 4, 0x00FF00);
    for (const char* part : {"frame_top.png", "frame_top_right.png", "frame_left.png", "frame_right.png",
                             "frame_bottom_left.png", "frame_bottom.png"})
        WriteImage(part, 4, 0x808080);
    WriteImage("frame_center.png", 2, 0x0000FF);
    struct Case
    {
        const char* box;
        int blueWidth;
    };
    // The centre fills the box between the corners, tiled or stretched.
    const Case cases[] = {{R"(<IMAGE_GROUP_BOX image="frame.png" width="20" height="12"/>)", 12},
                          {R"(<IMAGE_GROUP_BOX image="frame.png" width="20" height="12" stretch="true"/>)", 12}};
    // The corners take 4 pixels on either side, so the centre starts at 4 and measures 20 - 8 = 12
    // by 12 - 8 = 4, although its picture is 2 by 2. The far edges are 19 and 11 because right and
    // bottom name the last pixel inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(OpenContent(c.box));
        const CShownPixels shown(widget->GetHandle());
        const CFound red = shown.Find(kRed);
        const CFound green = shown.Find(kGreen);
        const CFound blue = shown.Find(kBlue);
        EXPECT_EQ(red.Width(), 4);
        EXPECT_EQ(green.right - red.left, 19);
        EXPECT_EQ(green.bottom - red.top, 11);
        EXPECT_EQ(blue.left - red.left, 4);
        EXPECT_EQ(blue.Width(), c.blueWidth);
        EXPECT_EQ(blue.Height(), 4);
        widget->Destroy();
    }
}

TEST_F(LayoutElementsTest, ASmallLayoutLooksAsBefore)
{
    WriteImage("frame_top_left.png", 4, 0xC0C0C0);
    WriteImage("frame_top_right.png", 4, 0xC0C0C0);
    WriteImage("frame_bottom_left.png", 4, 0xC0C0C0);
    WriteImage("frame_bottom_right.png", 4, 0xC0C0C0);
    WriteImage("frame_top.png", 4, 0x808080);
    WriteImage("frame_bottom.png", 4, 0x808080);
    WriteImage("frame_left.png", 4, 0x808080);
    WriteImage("frame_right.png", 4, 0x808080);
    WriteImage("frame_center.png", 4, 0x303848);
    // Nests the layouts tested singly above, so that spacing, margins, centring and row heights
    // are compared together in one picture.
    ASSERT_TRUE(Open(R"(<SKIN width="120" height="80" background_color="#101418">
        <ROW spacing="6" margin="4">
          <COLUMN spacing="2"><BOX color="#E04040"/><BOX color="#40E040" width="20"/><BOX color="#4040E0"/></COLUMN>
          <TABLE spacing="3" v_spacing="1">
            <TABLE_ROW/><BOX color="#E0E040"/><BOX color="#E040E0" width="16"/>
            <TABLE_ROW height="20"/><BOX color="#40E0E0"/><BOX color="#E0E0E0"/>
          </TABLE>
          <LAYER_STACK><IMAGE_GROUP_BOX image="frame.png" width="36" height="30" stretch="true"/>
            <BOX color="#F0A000"/></LAYER_STACK>
        </ROW></SKIN>)"));
    EXPECT_EQ(MatchReference("Layouts"), 0);
}

} // namespace
