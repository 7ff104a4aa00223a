// The about box of the data folder the build lays beside the mono module, as the editor opens it: the
// product's texts and the skin's name in the about skin, closed by its button.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "PluginsFilters/Product.h"
#include "Support/PngImage.h"
#include "Support/TestPaths.h"

namespace {

using namespace Pellit;

class FactoryAboutTest : public GUITest::GUIFixture
{
};

TEST_F(FactoryAboutTest, TheAboutSkinShowsTheProductAndClosesByItsButton)
{
    const std::filesystem::path module(ZM_DX_MONO_MODULE);
    const std::string skin = (module.parent_path() / (module.stem().string() + " data") / "About" / "about.xml").string();
    ASSERT_TRUE(std::filesystem::exists(skin)) << skin;
    User::Testing::ResetDialogs();
    HWND top = Top(100, 100, 300, 200);
    AppEngine::CGUISkinAboutDialog dialog(skin.c_str());
    dialog.SetProductInfo(PluginsFilters::GetProductInfo());
    dialog.SetSkinDefine("SKIN_NAME", "Console");
    dialog.SetSkinDefine("SKIN_AUTHOR", "ZeltoMix");
    dialog.SetSkinDefine("SKIN_ENGINE_VERSION", "2.0");
    ASSERT_TRUE(dialog.Create(top));
    // Warnings would show in a message box: the about skin loads without any.
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
    EXPECT_EQ(dialog.GetSkinWidget().GetSize(), Core::C2DSize(420, 260));
    dialog.SetVisible(true);
    User::Testing::PumpUntilIdle();

    const std::string shot = (ZMTest::MakePrivateFolder("factory-about") / "About.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(dialog.GetSkinWidget().GetHandle(), shot.c_str()));
    ZMTest::ExpectSamePicture(shot, std::string(ZM_PLUGINGUI_REFERENCE_DIR) + "/FactoryAbout.png", "the about box");

    auto* close = Runtime::GetDynamicInterface<DataModel::Objects::IAction>(
        dialog.GetSkinWidget().GetSkinUI().GetModel().GetObjects().Find("CloseWindow"));
    ASSERT_NE(close, nullptr);
    close->Execute();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(dialog.GetHandle(), nullptr);
}

} // namespace
