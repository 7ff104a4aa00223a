#include "SkinUIFixture.h"

namespace {

using SkinUITest::SkinUIFixture;

TEST_F(SkinUIFixture, MinimalSkinLoadsAndShowsItsBackground)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#FF0000" width="50" height="40"></SKIN>)"));
    EXPECT_TRUE(widget->IsLoaded());
    EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0));
}

} // namespace
