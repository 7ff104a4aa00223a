/*
 * Drives real push buttons and check boxes by mouse, keyboard, window messages and direct calls,
 * then compares styles, texts and the order of notifications. The fixture puts a recording parent
 * into the host window, and the tests create their controls inside that parent. Overridden hooks
 * and registered listeners write into one shared log, so a comparison of the whole log checks
 * order and count together. Input is followed by a pump of the message queue, so that results can
 * be read straight afterwards.
 */
#include "Common/Pellit/GUI/Widgets/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "../WidgetTesting.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinDialog.h"

namespace {

using namespace Pellit;
using Core::C2DSize;
using GUI::Widgets::CButton;
using GUI::Widgets::CCheckBoxBase;

using Log = std::vector<std::string>;

// Holds the log by reference, so the log must outlive the listener; the fixture's log does, as the
// listeners are locals of the test bodies.
struct CLogListener : Core::INotify
{
    CLogListener(Log& log, std::string entry) : log(log), entry(std::move(entry)) {}
    void Notify() override { log.push_back(entry); }
    Log& log;
    std::string entry;
};

class CLoggingButton : public CButton
{
public:
    explicit CLoggingButton(Log& log) : log(log) {}
    void OnClicked() override { log.push_back("OnClicked"); }
    Log& log;
};

class CLoggingCheckBox : public CCheckBoxBase, public GUI::IButtonEventsHandler
{
public:
    explicit CLoggingCheckBox(Log& log) : log(log) {}
    // The flag is read on each call, so a test can take the handler away after construction.
    GUI::IButtonEventsHandler* GetEventsHandler() override { return withHandler ? this : nullptr; }
    // The handler runs after the control toggled its state.
    void OnClick() override { log.push_back(IsChecked() ? "OnClick checked" : "OnClick unchecked"); }
    Log& log;
    bool withHandler = true;
};

// Records the paint-on-erase switches the controls ask of it.
class CRecordingParent : public GUI::CCustomWidget
{
public:
    CRecordingParent() : CCustomWidget(false) {}
    // The switch is recorded and then passed on, so the parent still behaves as a real one while
    // the test watches the order of the calls.
    void SetPaintOnErase(bool paintOnErase) override
    {
        switches.push_back(paintOnErase);
        CCustomWidget::SetPaintOnErase(paintOnErase);
    }
    std::vector<bool> switches;
};

class ButtonTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // code would go on and dereference host even though its setup had failed.
        if (HasFatalFailure())
            return;
        parent.SetSize(C2DSize(300, 200));
        ASSERT_TRUE(parent.CreateInWidget(*host));
    }

    static DWORD Style(const GUI::IWidget& widget)
    {
        return static_cast<DWORD>(GetWindowLongA(const_cast<GUI::IWidget&>(widget).GetHandle(), GWL_STYLE));
    }

    // Screen point in the middle of the widget's window.
    static void ClickMiddle(GUI::IWidget& widget)
    {
        RECT r;
        GetWindowRect(widget.GetHandle(), &r);
        // GetWindowRect answers in screen coordinates, so the middle needs no conversion before
        // the click.
        User::Testing::Click(User::Testing::Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        User::Testing::PumpUntilIdle();
    }

    static void PressReturnOn(GUI::IWidget& widget)
    {
        // Key presses go to the window with the focus, so it has to be set before the key.
        SetFocus(widget.GetHandle());
        User::Testing::PressKey(VK_RETURN);
        User::Testing::PumpUntilIdle();
    }

    CRecordingParent parent;
    Log log;
};

TEST_F(ButtonTest, PushButtonIsAFocusablePushControlWithTheGuiFontAndItsCaption)
{
    CButton button;
    EXPECT_EQ(button.GetSize(), C2DSize(75, 23));
    button.SetText("Ok");
    ASSERT_TRUE(button.CreateInWidget(parent));
    char name[64] = {};
    GetClassNameA(button.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "Button");
    EXPECT_EQ(GetParent(button.GetHandle()), parent.GetHandle());
    // BS_PUSHBUTTON is 0, so it is the type mask that gives this check its force: any other button
    // type would leave a bit set and fail the comparison.
    EXPECT_EQ(Style(button) & (WS_CHILD | WS_TABSTOP | BS_TYPEMASK), DWORD(WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(button.GetHandle(), WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_STREQ(button.GetText(), "Ok");

    // The text is changed past the widget, so GetText must ask the window and not answer with the
    // "Ok" it was given. A null text then counts as an empty one.
    SetWindowTextA(button.GetHandle(), "Changed by the window");
    EXPECT_STREQ(button.GetText(), "Changed by the window");
    button.SetText(nullptr);
    EXPECT_STREQ(button.GetText(), "");
}

TEST_F(ButtonTest, EveryWayOfClickingRunsTheHookThenTheClickEventsOnce)
{
    const std::vector<std::pair<const char*, std::function<void(CButton&)>>> ways = {
        {"mouse", [](CButton& b) { ClickMiddle(b); }},
        {"Return", [](CButton& b) { PressReturnOn(b); }},
        {"Space",
         [](CButton& b) {
             SetFocus(b.GetHandle());
             User::Testing::PressKey(VK_SPACE);
             User::Testing::PumpUntilIdle();
         }},
        {"Click", [](CButton& b) { b.Click(); }},
    };
    for (const auto& [way, click] : ways) {
        SCOPED_TRACE(way);
        // Each way starts with an empty log and a new button, so entries of the mouse click cannot
        // pass for those of the Return key.
        log.clear();
        CLoggingButton button(log);
        CLogListener listener(log, "events");
        button.GetClickEventProvider().AddNotify(&listener);
        ASSERT_TRUE(button.CreateInWidget(parent));
        click(button);
        // The whole log is compared: a click reported twice would give four entries, and a
        // listener called before the hook would swap the two.
        EXPECT_EQ(log, (Log{"OnClicked", "events"}));
        // The listener is declared after the button and is destroyed first, so it is removed here
        // before the provider is left with a dangling pointer.
        button.GetClickEventProvider().RemoveNotify(&listener);
    }
}

TEST_F(ButtonTest, ADoubleClickNotifiesNothingBeyondItsFirstClick)
{
    CLoggingButton button(log);
    ASSERT_TRUE(button.CreateInWidget(parent));
    HWND window = button.GetHandle();
    // The messages are sent straight to the window, which fixes the sequence as down, up, double
    // click and does not depend on the system's double-click timing.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    // What a notifying button would send for the second click.
    SendMessageA(parent.GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 5), reinterpret_cast<LPARAM>(window));
    User::Testing::PumpUntilIdle();
    // The single entry belongs to the first press and release; neither the double click nor the
    // command sent to the parent may add a second one.
    EXPECT_EQ(log, (Log{"OnClicked"}));
}

TEST_F(ButtonTest, FocusMakesTheButtonTheDefaultUntilItLeaves)
{
    CButton first;
    CButton second;
    ASSERT_TRUE(first.CreateInWidget(parent));
    ASSERT_TRUE(second.CreateInWidget(parent));
    SetFocus(first.GetHandle());
    // The default state is checked in three places that have to agree: the window style, the
    // widget's own answer and the dialog code that the window reports.
    EXPECT_TRUE(Style(first) & BS_DEFPUSHBUTTON);
    EXPECT_TRUE(first.IsDefault());
    EXPECT_EQ(SendMessageA(first.GetHandle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    SetFocus(second.GetHandle());
    EXPECT_FALSE(Style(first) & BS_DEFPUSHBUTTON);
    EXPECT_FALSE(first.IsDefault());
    EXPECT_TRUE(Style(second) & BS_DEFPUSHBUTTON);

    // The focus is still on the second button, so this also shows that the default state can be
    // taken away without moving the focus.
    second.SetDefault(false);
    EXPECT_EQ(Style(second) & BS_TYPEMASK, DWORD(BS_PUSHBUTTON)) << "only the default bit changes";
}

TEST_F(ButtonTest, WithoutAWindowFlagsAreKeptAndAppliedAtCreation)
{
    CLoggingButton button(log);
    button.SetDefault(true);
    // A click without a window is dropped and not saved up: the log is still empty at the end of
    // the test, after the button got its window.
    button.Click();
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(button.CreateInWidget(parent));
    EXPECT_TRUE(Style(button) & BS_DEFPUSHBUTTON);

    CLoggingCheckBox box(log);
    box.SetPushLike(true);
    // Unlike the push-like flag, the checked state is not kept for later. It reads as false right
    // away and is still false once the window exists.
    box.SetChecked(true);
    EXPECT_FALSE(box.IsChecked());
    box.SetText("Loop");
    ASSERT_TRUE(box.CreateInWidget(parent));
    EXPECT_TRUE(Style(box) & 0x1000);
    EXPECT_FALSE(box.IsChecked());
    // The first byte is non-zero, so the buffer equals an empty string only if GetWindowTextA
    // really wrote a terminator into it.
    char text[16] = {1};
    GetWindowTextA(box.GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "") << "the caption is set after creation by the callers";
    // With a live window the flag acts at once: bit 0x1000, set at creation, is gone after this
    // call.
    box.SetPushLike(false);
    EXPECT_FALSE(Style(box) & 0x1000);
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, FailedCreationAppliesNothing)
{
    CButton button;
    button.SetText("Never");
    GUI::CCustomWidget noWindow(false);
    // The count is taken before the attempt, so a window created and then left behind would show
    // as a difference.
    const size_t before = User::Testing::WindowCount();
    EXPECT_FALSE(button.CreateInWidget(noWindow)) << "a child control needs a parent window";
    EXPECT_FALSE(button.IsCreated());
    EXPECT_EQ(User::Testing::WindowCount(), before);
    // The caption given beforehand survives the failed attempt and can still be read without a
    // window.
    EXPECT_STREQ(button.GetText(), "Never");
}

TEST_F(ButtonTest, CheckBoxIsAnAutomaticBoxWhoseClicksToggleThenNotify)
{
    CLoggingCheckBox box(log);
    EXPECT_EQ(box.GetSize(), C2DSize(13, 13));
    CLogListener listener(log, "events");
    box.GetClickEventProvider().AddNotify(&listener);
    ASSERT_TRUE(box.CreateInWidget(parent));
    // The mask also holds 0x1000, which is missing on the right, so a box that started out
    // push-like would fail here.
    EXPECT_EQ(Style(box) & (WS_CHILD | WS_TABSTOP | BS_TYPEMASK | 0x1000),
              DWORD(WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(box.GetHandle(), WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));

    ClickMiddle(box);
    EXPECT_EQ(log, (Log{"OnClick checked", "events"}));
    EXPECT_TRUE(box.IsChecked());
    log.clear();
    // Return acts as a click on a check box too, and turns the state that the mouse click had set
    // back to unchecked.
    PressReturnOn(box);
    EXPECT_EQ(log, (Log{"OnClick unchecked", "events"}));
    EXPECT_FALSE(box.IsChecked());

    log.clear();
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
    box.SetChecked(false);
    EXPECT_FALSE(box.IsChecked());
    // Pumping before the check gives a late notification the chance to reach the log, so an empty
    // log means more than "not yet".
    User::Testing::PumpUntilIdle();
    EXPECT_TRUE(log.empty()) << "setting the state notifies nobody";
    box.GetClickEventProvider().RemoveNotify(&listener);
}

TEST_F(ButtonTest, CheckBoxWithoutAHandlerStillNotifiesItsClickEvents)
{
    CLoggingCheckBox box(log);
    box.withHandler = false;
    CLogListener listener(log, "events");
    box.GetClickEventProvider().AddNotify(&listener);
    ASSERT_TRUE(box.CreateInWidget(parent));
    ClickMiddle(box);
    // Without a handler only the listener's entry remains, while the box toggles all the same.
    EXPECT_EQ(log, (Log{"events"}));
    EXPECT_TRUE(box.IsChecked());
    box.GetClickEventProvider().RemoveNotify(&listener);
}

TEST_F(ButtonTest, PaintingLetsTheParentPaintOnEraseMeanwhile)
{
    CButton button;
    CLoggingCheckBox box(log);
    ASSERT_TRUE(button.CreateInWidget(parent));
    ASSERT_TRUE(box.CreateInWidget(parent));
    // Paints still pending from the creation are finished first; otherwise their switches would
    // mix with those recorded below.
    User::Testing::PumpUntilIdle();
    for (GUI::IWidget* control : {static_cast<GUI::IWidget*>(&button), static_cast<GUI::IWidget*>(&box)}) {
        parent.switches.clear();
        InvalidateRect(control->GetHandle(), nullptr, TRUE);
        // UpdateWindow sends the paint message directly, so the switches are complete when it
        // returns and no pump is needed.
        UpdateWindow(control->GetHandle());
        // One paint has to give exactly one pair, on before and off after; a parent left switched
        // on would lack the closing false.
        EXPECT_EQ(parent.switches, (std::vector<bool>{true, false}));
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(control->GetHandle(), &update, FALSE)) << "the control's paint validated it";
    }
}

} // namespace
