// What a user sees of a window holding the native controls, compared with a reference image.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/DropDownList.h"
#include "Common/Pellit/GUI/Widgets/TabWidget.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Support/PngImage.h"

namespace {

using namespace Pellit;

// A concrete check box for pictures only: it has no handler, so clicks would reach nothing but its
// event provider.
class CPlainCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    GUI::IButtonEventsHandler* GetEventsHandler() override { return nullptr; }
};

class ControlsSnapshotTest : public GUITest::HostWindowFixture
{
protected:
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that was never created,
        // because an assertion failed early, does not disturb the teardown.
        std::filesystem::remove_all(folder, ignored);
        HostWindowFixture::TearDown();
    }

    // The process id in the name, as in "zm-controls-1234", keeps test processes that run at the
    // same time from deleting each other's pictures.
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
    // Items go in after CreateInWidget, since the list does not keep any that are given before it
    // has a window.
    list.AddItem("Left");
    list.AddItem("Stereo");
    // Index 1 is "Stereo", so that is the text the closed field shows in the picture.
    list.SetSelectedIndex(1);

    GUI::Widgets::CTabWidget tabs;
    tabs.SetSize(Core::C2DSize(240, 115));
    tabs.SetPosition(Core::C2DPoint(10, 45));
    ASSERT_TRUE(tabs.CreateInWidget(parent));
    tabs.SetVisible(true);
    GUI::CCustomWidget page(false);
    page.SetSize(Core::C2DSize(0, 0));
    tabs.AddTab(&page, "General", false);
    // A tab may come without a page; here only its caption matters to the picture.
    tabs.AddTab(nullptr, "Control Input", false);
    User::Testing::PumpUntilIdle();
    // Whatever is still waiting to be painted is painted now, so the shot does not catch a
    // half-drawn control.
    for (HWND window : {edit.GetHandle(), list.GetHandle(), tabs.GetHandle()})
        UpdateWindow(window);

    // The folder has to exist before the picture is saved into it.
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "Controls.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(parent.GetHandle(), shot.c_str()));
    const std::string reference = std::string(ZM_WIDGETS_REFERENCE_DIR) + "/Controls.png";
    ZMTest::ExpectSamePicture(shot, reference, "the window");
    // The page is declared after the tabs and so is destroyed before them. Removing the tabs here
    // means that none still refers to it by then.
    tabs.RemoveAllTabs();
}

TEST_F(ControlsSnapshotTest, ButtonsAndCheckBoxesShowTheirFaceCaptionAndState)
{
    GUI::CCustomWidget parent(false);
    parent.SetSize(Core::C2DSize(300, 90));
    ASSERT_TRUE(parent.CreateInWidget(*host));

    GUI::Widgets::CButton buttons[3];
    const struct
    {
        const char* caption;
        bool isDefault;
        bool enabled;
    } pushButtons[] = {{"Ok", true, true}, {"Cancel", false, true}, {"Browse...", false, false}};
    for (int i = 0; i < 3; ++i) {
        // The left edges are 10, 92 and 174. With the default width of 75 this leaves 7 pixels
        // between neighbours.
        buttons[i].SetPosition(Core::C2DPoint(10 + 82 * i, 10));
        ASSERT_TRUE(buttons[i].CreateInWidget(parent));
        buttons[i].SetText(pushButtons[i].caption);
        buttons[i].SetDefault(pushButtons[i].isDefault);
        buttons[i].SetVisible(true);
        EnableWindow(buttons[i].GetHandle(), pushButtons[i].enabled);
    }
    CPlainCheckBox boxes[4];
    const struct
    {
        const char* caption;
        bool checked;
        bool pushLike;
        bool enabled;
    } checkBoxes[] = {{"Autom.", false, false, true},
                      {"MIDI", true, false, true},
                      {"Learn", true, true, true},
                      {"Off", true, false, false}};
    for (int i = 0; i < 4; ++i) {
        // The third box, "Learn", is the push-like one and gets the 23 pixels of a button; the
        // others are 17 high. With a step of 72 and a width of 64 the last one ends at 10 + 216 +
        // 64 = 290, inside the parent's 300.
        boxes[i].SetSize(Core::C2DSize(64, i == 2 ? 23 : 17));
        boxes[i].SetPosition(Core::C2DPoint(10 + 72 * i, 50));
        boxes[i].SetPushLike(checkBoxes[i].pushLike);
        ASSERT_TRUE(boxes[i].CreateInWidget(parent));
        // Caption and checked state follow the creation because a check box without a window does
        // not carry them over, whereas the push-like flag set above is kept.
        boxes[i].SetText(checkBoxes[i].caption);
        boxes[i].SetChecked(checkBoxes[i].checked);
        boxes[i].SetVisible(true);
        EnableWindow(boxes[i].GetHandle(), checkBoxes[i].enabled);
    }
    User::Testing::PumpUntilIdle();

    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "Buttons.png").string();
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(parent.GetHandle(), shot.c_str()));
    ZMTest::ExpectSamePicture(shot, std::string(ZM_WIDGETS_REFERENCE_DIR) + "/Buttons.png", "the buttons");

    // A change of state shows at once: the tick appears in the box that was empty.
    const COLORREF empty = Paint::Testing::GetComposedPixel(boxes[0].GetHandle(), 4, 8);
    // The first box starts unchecked, so this point must show the plain window colour. That makes
    // the later change of the same pixel proof of the tick.
    EXPECT_EQ(empty, GetSysColor(COLOR_WINDOW));
    // This comes after the comparison with the reference, so the saved picture still shows the box
    // empty.
    boxes[0].SetChecked(true);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Paint::Testing::GetComposedPixel(boxes[0].GetHandle(), 4, 8), GetSysColor(COLOR_WINDOWTEXT));
}

} // namespace
