#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/AppEngine/UI/SubSkinLightWidget.h"
#include "SkinUIFixture.h"

using namespace Pellit;
using namespace SkinUITest;

namespace {

class SubSkinElementsTest : public SkinUIFixture
{
protected:
    // The text of the last loading report, one line after another.
    static std::string ReportText()
    {
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }
    static bool Near(COLORREF colour, int r, int g, int b)
    {
        return GetRValue(colour) == r && GetGValue(colour) == g && GetBValue(colour) == b;
    }
};

// A blue sub-skin of 60 x 40 with a green box of 20 x 20 at its top left.
constexpr const char* kBlueSubSkin =
    R"(<SKIN background_color="#0000FF" width="60" height="40"><BOX color="#00FF00" width="20" height="20"/></SKIN>)";

TEST_F(SubSkinElementsTest, AFileSubSkinIsShownWhereTheElementStands)
{
    WriteSkin(kBlueSubSkin, "sub.xml");
    ASSERT_TRUE(Open(R"(<SKIN background_color="#FFFFFF" width="200" height="100">
        <ROW><BOX color="#FF0000" width="30" height="30"/><PSML_WIDGET id="w" src="sub.xml"/></ROW>
        <MODEL><PARAM_LINK from="w.loaded" to="seen"/><PARAM id="seen"/></MODEL>
    </SKIN>)"));
    // The row of 90 x 40 stands in the middle, the green box in the middle of the sub-skin.
    EXPECT_TRUE(Near(Pixel(70, 50), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(115, 50), 0, 255, 0));
    EXPECT_TRUE(Near(Pixel(90, 35), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(20, 20), 255, 255, 255));
    EXPECT_EQ(MatchReference("SubSkin"), 0);
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty()) << ReportText();
}

} // namespace
