/*
 * Checks how the pictures of a widget's states are chosen from attributes, from sibling files with
 * a suffix, or from the base picture. A host element registered in SetUp runs the code under test
 * while a skin loads and leaves its results in two file-level variables, since its callbacks are
 * plain functions without access to the fixture. The catalog must therefore be set before a skin
 * opens.
 */
#include "SkinUIFixture.h"

#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pellit::Core::C2DSize;
using Pellit::Graphics::CDynamicImageCatalog;

// STATE_IMAGES, an element of these tests: reads the five state images of "image" into the catalog.
CDynamicImageCatalog* catalog = nullptr;
// Carries the result out of the callback; SetUp resets it so that no test sees an earlier one.
bool found = false;

bool OpenStateImages(Pellit::AppEngine::CSkinUIElementsHandler& handler,
                     const Pellit::Containers::IConstNamedAttributes& attributes)
{
    found = Pellit::AppEngine::SetStateImagesFromAttributes(handler, *catalog, attributes, "image");
    // Success is returned whatever was found, so a missing picture shows in "found" and not as a
    // failed load.
    return true;
}

bool CloseNothing(Pellit::AppEngine::CSkinUIElementsHandler&) { return true; }

class ImageSetsTest : public SkinUITest::SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        catalog = &images;
        found = false;
        widget->GetUIFactory().GetElementsHandler().RegisterHostElement("STATE_IMAGES", &OpenStateImages,
                                                                        &CloseNothing);
    }
    void TearDown() override
    {
        // The widget goes first, while the catalog its callback uses is still set and the base
        // fixture is still up.
        widget.reset();
        catalog = nullptr;
        SkinUIFixture::TearDown();
    }

    // A picture of one colour in the test's folder, with an alpha channel when alpha is below 255.
    void WriteImage(const char* name, int width, int height, uint8_t alpha = 255)
    {
        // Alpha is widened before the shift, as 128 << 24 does not fit a signed int. An alpha of
        // 128 gives 0x80FF0000, a half-transparent red.
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height),
                                     static_cast<uint32_t>(alpha) << 24 | 0x00FF0000u);
        HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), alpha < 255 ? TRUE : FALSE));
        DeleteObject(bitmap);
    }

    CDynamicImageCatalog images{Pellit::DataModel::GUIWidgets::PushableWidget::StatesCount};
};

TEST_F(ImageSetsTest, StateImagesComeFromTheirAttributesOrTheBaseFilesSuffixedSiblings)
{
    // Every file has its own size, so the size found for a state tells which file it came from.
    WriteImage("knob.png", 4, 3);
    WriteImage("knob_hover.png", 5, 2);
    WriteImage("knob_pushed.png", 6, 6, 128);
    WriteImage("other.png", 7, 1);
    ASSERT_TRUE(
        Open(R"(<SKIN width="10" height="10"><STATE_IMAGES image="knob.png" image_focus="other.png"/></SKIN>)"));
    EXPECT_TRUE(found);
    using namespace Pellit::DataModel::GUIWidgets::PushableWidget;
    EXPECT_EQ(images.GetImageSize(StateNormal), C2DSize(4, 3));
    EXPECT_EQ(images.GetImageSize(StateHover), C2DSize(5, 2));
    EXPECT_EQ(images.GetImageSize(StateFocus), C2DSize(7, 1));
    EXPECT_EQ(images.GetImageSize(StatePushed), C2DSize(6, 6));
    // No knob_disabled.png: the state falls back on the base picture.
    EXPECT_EQ(images.GetImageSize(StateDisabled), C2DSize(4, 3));
    EXPECT_FALSE(images.UsesAlpha(StateNormal));
    EXPECT_TRUE(images.UsesAlpha(StatePushed));
}

TEST_F(ImageSetsTest, WithoutTheBaseImageNothingIsFound)
{
    ASSERT_TRUE(Open(R"(<SKIN width="10" height="10"><STATE_IMAGES image="missing.png"/></SKIN>)"));
    EXPECT_FALSE(found);
    // Every slot must stay empty, not just the one of the normal state.
    for (int32_t i = 0; i < images.GetCount(); ++i)
        EXPECT_EQ(images.GetElement(i), nullptr) << i;
}

} // namespace
