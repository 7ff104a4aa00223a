// The skin widget's parser lives as long as the widget; each load sees the files as they are then.
#include <filesystem>
#include <fstream>

#include "SkinUIFixture.h"

using SkinUITest::SkinUIFixture;

using SkinWidgetFileCacheTest = SkinUIFixture;

TEST_F(SkinWidgetFileCacheTest, EachLoadSeesFilesCreatedOrRemovedSinceTheLastOne)
{
    const std::string skin = WriteSkin(R"(<SKIN width="20" height="20"><INCLUDE file="part.xml"/></SKIN>)");
    // Missing at the first load.
    EXPECT_FALSE(widget->OpenSkin(*host, skin.c_str(), true));

    WriteSkin("<TEXT value='a'/>", "part.xml");
    EXPECT_TRUE(widget->OpenSkin(*host, skin.c_str(), true));
    widget->Destroy();

    std::filesystem::remove(folder / "part.xml");
    EXPECT_EQ(widget->PreParseSkin(skin.c_str()), nullptr);
    WriteSkin("<TEXT value='a'/>", "part.xml");
    EXPECT_NE(widget->PreParseSkin(skin.c_str()), nullptr);
    EXPECT_TRUE(widget->OpenSkin(*host, skin.c_str(), true));
}
