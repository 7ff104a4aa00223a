// What a user sees of a window holding the native controls, compared with a reference image.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/Widgets/DropDownList.h"
#include "Common/Pellit/GUI/Widgets/TabWidget.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Support/PngImage.h"

namespace {

using namespace Pellit;

class ControlsSnapshotTest : public GUITest::HostWindowFixture
{
protected:
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        HostWindowFixture::TearDown();
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-controls-" + std::to_string(::getpid()));
};

TEST_F(ControlsSnapshotTest, AWindowOfControlsLooksAsItsReference)
{
    GUI::CCustomWidget parent(false);
    parent.SetSize(Core::C2DSize(260, 170));
    ASSERT_TRUE(parent.CreateInWidget(*host));

    GUI::Widgets::CTextEditBox edit;
    edit.SetSize(Core::C2DSize(120, 23));
    edit.SetPosition(Core::C2DPoint(10, 10));
    edit.GetCaptureValue()->SetValue("Preset 1");
    ASSERT_TRUE(edit.CreateInWidget(parent));

    GUI::Widgets::CDropDownList list;
    list.SetSize(Core::C2DSize(110, 23));
    list.SetPosition(Core::C2DPoint(140, 10));
    ASSERT_TRUE(list.CreateInWidget(parent));
    list.SetVisible(true);
    list.AddItem("Left");
    list.AddItem("Stereo");
    list.SetSelectedIndex(1);

    GUI::Widgets::CTabWidget tabs;
    tabs.SetSize(Core::C2DSize(240, 115));
    tabs.SetPosition(Core::C2DPoint(10, 45));
    ASSERT_TRUE(tabs.CreateInWidget(parent));
    tabs.SetVisible(true);
    GUI::CCustomWidget page(false);
    page.SetSize(Core::C2DSize(0, 0));
    tabs.AddTab(&page, "General", false);
    tabs.AddTab(nullptr, "Control Input", false);
    User::Testing::PumpUntilIdle();
    for (HWND window : {edit.GetHandle(), list.GetHandle(), tabs.GetHandle()})
        UpdateWindow(window);

    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "Controls.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(parent.GetHandle(), shot.c_str()));
    const std::string reference = std::string(ZM_WIDGETS_REFERENCE_DIR) + "/Controls.png";
    ZMTest::ExpectSamePicture(shot, reference, "the window");
    tabs.RemoveAllTabs();
}

} // namespace
