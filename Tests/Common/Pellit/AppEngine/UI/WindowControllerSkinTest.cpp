/*
 * Opens skins from markup and checks how a window element's visibility and modality parameters act
 * on real native windows. The fixture registers two host elements whose opening callbacks create
 * the widgets and keep pointers to them. A test then opens a skin, fetches parameters such as
 * win.visible by id, sets them and reads the outcome back through Win32 calls. A widget exists
 * once the markup is open, but its native window has to wait until the element's window is shown.
 */
#include "SkinUIFixture.h"

#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"

namespace {

using Pellit::AppEngine::CSkinUIElementsHandler;
using Pellit::Containers::IConstNamedAttributes;

// WINDOW and TEXT_EDIT_BOX as these tests build them: a framed 200 x 100 window added with the handler's
// window operation, and an edit box with its binder, whose openings wait in the window's controller.
class WindowControllerSkin : public SkinUITest::SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        // Registration needs the widget that the base set-up provides, and has to come before Open
        // meets markup naming these elements.
        CSkinUIElementsHandler& handler = widget->GetUIFactory().GetElementsHandler();
        handler.RegisterHostElement(
            "WINDOW",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                h.PushInheritedStyle(attributes, true);
                window = new Pellit::GUI::CFrameWindow();
                window->SetSize(Pellit::Core::C2DSize(200, 100));
                return h.AddWindow(window, attributes);
            },
            [](CSkinUIElementsHandler& h) { return h.CloseWindow(); });
        handler.RegisterHostElement(
            "TEXT_EDIT_BOX",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                h.PushInheritedStyle(attributes, false);
                box = new Pellit::GUI::Widgets::CTextEditBox();
                return h.BindEditBoxAttributes(box, attributes);
            },
            [](CSkinUIElementsHandler& h) { return h.CloseElement(); });
    }

    // Screen rectangle of the whole window, frame included. The native window must already exist,
    // so call it after the first show.
    RECT Where()
    {
        RECT r{};
        GetWindowRect(window->GetHandle(), &r);
        return r;
    }

    // Owned by the skin.
    Pellit::GUI::CFrameWindow* window = nullptr;
    Pellit::GUI::Widgets::CTextEditBox* box = nullptr;
};

TEST_F(WindowControllerSkin, AHiddenWindowCreatesItsContentWhenShownCentredOnTheAxesWithoutPosition)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20">
        <WINDOW id="win" visible="false" v_position="40">
            <TEXT_EDIT_BOX background_color="#F0E0A0" width="50" height="20"/>
        </WINDOW>
        <MODEL>
            <PARAM id="show" min="0" max="1" default="0"/>
            <PARAM_LINK from="show" to="win.visible"/>
        </MODEL>
    </SKIN>)"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(box, nullptr);
    // Both widget objects are there but neither has a native window, because the show parameter
    // defaults to 0 and the openings are still queued.
    EXPECT_FALSE(window->IsCreated());
    EXPECT_FALSE(box->IsCreated());
    auto* visible = Param("win.visible");
    ASSERT_NE(visible, nullptr);

    visible->SetValue(1.0);
    ASSERT_TRUE(window->IsCreated());
    ASSERT_TRUE(box->IsCreated());
    // The queued opening of the box ran after that of the window, so it found a parent handle to
    // be created under.
    EXPECT_EQ(GetParent(box->GetHandle()), window->GetHandle());
    EXPECT_TRUE(window->IsVisible());
    // Centred on the skin's top window (100, 100, 400 x 300) across, kept at its position down.
    RECT r = Where();
    // The width is read back rather than assumed. At 200 wide the left edge is 100 + (400 - 200) /
    // 2 = 200.
    EXPECT_EQ(r.left, 100 + (400 - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, 40);

    // Hidden, moved and shown again: not centred again.
    visible->SetValue(0.0);
    EXPECT_FALSE(window->IsVisible());
    // Moves the native window directly, behind the controller's back, as a user's drag would.
    MoveWindow(window->GetHandle(), 7, 9, r.right - r.left, r.bottom - r.top, TRUE);
    visible->SetValue(1.0);
    r = Where();
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 9);
}

TEST_F(WindowControllerSkin, AModalWindowShownThroughItsVisibilityDisablesItsOwnerOnlyWhileShown)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20">
        <WINDOW id="win" modal="true"/>
        <MODEL>
            <PARAM id="show" min="0" max="1" default="0"/>
            <PARAM_LINK from="win.visible" to="show"/>
            <PARAM_LINK from="win.modal" to="show"/>
        </MODEL>
    </SKIN>)"));
    auto* visible = Param("win.visible");
    auto* modal = Param("win.modal");
    ASSERT_NE(visible, nullptr);
    ASSERT_NE(modal, nullptr);
    // The modal attribute can be read through its parameter before the window has ever been shown.
    EXPECT_EQ(modal->GetValue(), 1.0);
    visible->SetValue(1.0);
    ASSERT_TRUE(window->IsCreated());
    EXPECT_FALSE(IsWindowEnabled(top));
    visible->SetValue(0.0);
    EXPECT_TRUE(IsWindowEnabled(top));
    visible->SetValue(1.0);
    EXPECT_FALSE(IsWindowEnabled(top));
    // Clearing modality while the window is still visible gives the owner back at once, without a
    // hide in between.
    modal->SetValue(0.0);
    EXPECT_TRUE(IsWindowEnabled(top));
}

} // namespace
