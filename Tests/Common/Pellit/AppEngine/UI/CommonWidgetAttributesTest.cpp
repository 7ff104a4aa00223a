/*
 * Binds skin attributes to native widgets, light widgets, windows and tooltips, and checks the
 * resulting widget state and the parameters published for it. The first tests call the binder
 * functions directly, using a context, a parameter model and widgets held by the fixture. The
 * later ones mostly open a small skin from XML and look at its parameters, pixels and window
 * handles. In both styles a property gets a parameter when its id was referenced beforehand,
 * through Refer or through EXPOSED_OBJECTS. The WIN element hands its window back to the tests
 * through namespace variables, which the window fixture resets in SetUp.
 */
#include "BinderTestKit.h"
#include "SkinUIFixture.h"

#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/GUI/Widgets/Tooltip.h"
#include "Platform/Controls/WinControls.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/Graphics/Font.h"
#include "GUIFixture.h"
#include "LightWidgetDoubles.h"

#include "Support/CountingNotify.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Pellit::GUI::IWidgetBase;
using ZMTest::Attributes;
namespace Binders = Pellit::AppEngine::Binders;

// A native widget that keeps what the binder asks of it; never created.
class CRecordingWidget : public Pellit::GUI::CWidget
{
public:
    bool CreateInWidget(Pellit::GUI::IWidget&) override { return false; }
    // Keeps the last value and still forwards it, so the base class behaves as usual.
    void SetAutoUpdate(bool on) override
    {
        autoUpdate = on;
        CWidget::SetAutoUpdate(on);
    }

    // Starts false, so a false reading does not tell "switched off" from "never asked".
    bool autoUpdate = false;
};

class CommonWidgetAttributesTest : public ZMTest::BinderFixture
{
public:
    // Relative cursor files are looked up under this folder, which is why it shows up in the
    // expected cursor warning.
    CommonWidgetAttributesTest() { context.skinFolder = "\\skins\\dark"; }
    // The destructor body runs before widget and light are destroyed, while model belongs to the
    // base and outlives them. Clearing it here drops the published parameters while the widgets
    // behind them still exist.
    ~CommonWidgetAttributesTest() override { model.Clear(); }

    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
    }
    void TearDown() override { User::Testing::Reset(); }

    CRecordingWidget widget;
    GUITest::CTestLight light;
};

// A buffered or anti_flicker value other than "true" switches buffering off whatever the type
// says: "card" with anti_flicker "yes" gives OffscreenNone. Otherwise offscreen_type decides,
// case-sensitively, and a missing or unknown name such as "Card" falls back to memory.
TEST_F(CommonWidgetAttributesTest, NativeBufferingComesFromOffscreenTypeUnlessSwitchedOff)
{
    struct Case
    {
        // In these three fields nullptr leaves the attribute out, while "" sets it to an empty
        // text; the last row depends on that difference.
        const char* type;
        const char* antiFlicker;
        const char* buffered;
        IWidgetBase::EOffscreenType mode;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, IWidgetBase::OffscreenMemory},
        {"card", nullptr, nullptr, IWidgetBase::OffscreenCard},
        {"none", nullptr, nullptr, IWidgetBase::OffscreenNone},
        {"Card", nullptr, nullptr, IWidgetBase::OffscreenMemory},
        {"card", nullptr, "false", IWidgetBase::OffscreenNone},
        {"card", "yes", nullptr, IWidgetBase::OffscreenNone},
        {"card", "true", "true", IWidgetBase::OffscreenCard},
        {nullptr, nullptr, "", IWidgetBase::OffscreenNone},
    };
    // One widget serves all rows, so a row also proves that the mode of the row before is
    // replaced: "Card" must give memory right after "none" gave OffscreenNone.
    for (const Case& c : cases) {
        Pellit::Containers::CNamedAttributes attributes;
        if (c.type != nullptr)
            attributes.SetValue("offscreen_type", c.type);
        if (c.antiFlicker != nullptr)
            attributes.SetValue("anti_flicker", c.antiFlicker);
        if (c.buffered != nullptr)
            attributes.SetValue("buffered", c.buffered);
        EXPECT_TRUE(Binders::BindWidgetAttributes(context, widget, attributes));
        EXPECT_EQ(widget.GetOffscreenType(), c.mode)
            << (c.type ? c.type : "-") << " " << (c.antiFlicker ? c.antiFlicker : "-") << " "
            << (c.buffered ? c.buffered : "-");
    }
}

// When both attributes are present buffered wins: anti_flicker "true" with buffered "false" leaves
// the light uncached. anti_flicker counts when buffered is absent, and without either there is no
// cache.
TEST_F(CommonWidgetAttributesTest, LightBufferingTakesBufferedBeforeAntiFlicker)
{
    struct Case
    {
        const char* antiFlicker;
        const char* buffered;
        bool cached;
    };
    const Case cases[] = {{"true", nullptr, true},
                          {"true", "false", false},
                          {nullptr, "true", true},
                          {"yes", nullptr, false},
                          {nullptr, nullptr, false}};
    for (const Case& c : cases) {
        // A new light per row keeps a cache switched on by an earlier row out of the rows that
        // expect none.
        GUITest::CTestLight fresh;
        Pellit::Containers::CNamedAttributes attributes;
        if (c.antiFlicker != nullptr)
            attributes.SetValue("anti_flicker", c.antiFlicker);
        if (c.buffered != nullptr)
            attributes.SetValue("buffered", c.buffered);
        EXPECT_TRUE(Binders::BindLightWidgetAttributes(context, fresh, attributes));
        EXPECT_EQ(fresh.IsCached(), c.cached)
            << (c.antiFlicker ? c.antiFlicker : "-") << " " << (c.buffered ? c.buffered : "-");
    }
}

// These flags read the opposite way to the buffering ones: just the exact text "false" clears
// them, so "no", "x" and "False" leave them true.
TEST_F(CommonWidgetAttributesTest, VisibilityFocusEnabledAndOpacityFollowTheReadingRules)
{
    EXPECT_TRUE(Binders::BindLightWidgetAttributes(
        context, light,
        Attributes({{"visible", "no"}, {"auto_focus", "x"}, {"enabled", "False"}, {"opacity", "50%"}})));
    EXPECT_TRUE(light.IsVisible());
    EXPECT_TRUE(light.IsAutoFocus());
    EXPECT_TRUE(light.IsEnabled());
    EXPECT_FLOAT_EQ(light.GetOpacity(), 0.5f);

    // Binds the same light again on purpose: the empty opacity must leave the 0.5 set by the first
    // call, so the two calls cannot be swapped.
    EXPECT_TRUE(Binders::BindLightWidgetAttributes(
        context, light,
        Attributes({{"visible", "false"}, {"auto_focus", "false"}, {"enabled", "false"}, {"opacity", ""}})));
    EXPECT_FALSE(light.IsVisible());
    EXPECT_FALSE(light.IsAutoFocus());
    EXPECT_FALSE(light.IsEnabled());
    EXPECT_FLOAT_EQ(light.GetOpacity(), 0.5f);
}

// Priority 1 is still normal and 2 is the first value seen to switch auto update on. The lower one
// is tried first because the widget remembers the flag, and a true left by 2 could hide the result
// for 1.
TEST_F(CommonWidgetAttributesTest, HighRefreshPriorityMakesNativeWidgetsRepaintPromptly)
{
    context.refreshPriority = 1;
    EXPECT_TRUE(Binders::BindWidgetAttributes(context, widget, Attributes({})));
    EXPECT_FALSE(widget.autoUpdate);
    context.refreshPriority = 2;
    EXPECT_TRUE(Binders::BindWidgetAttributes(context, widget, Attributes({})));
    EXPECT_TRUE(widget.autoUpdate);
}

TEST_F(CommonWidgetAttributesTest, PublishesOnlyTheReferencedWidgetProperties)
{
    Refer({"k.focus", "k.opacity", "k.enabled"});
    EXPECT_TRUE(Binders::BindLightWidgetAttributes(context, light, Attributes({{"id", "k"}, {"opacity", "0.25"}})));
    // The names are expected in alphabetical order, not in the order given to Refer.
    EXPECT_EQ(Published("k."), (std::vector<std::string>{"k.enabled", "k.focus", "k.opacity"}));

    ICaptureParam* opacity = Writable("k.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_STREQ(opacity->GetInfo().GetName(), "k.opacity");
    EXPECT_EQ(opacity->GetInfo().GetType(), Pellit::DataModel::Objects::ParamTypeReal);
    // The default is the value bound from the attribute, 0.25, not full opacity.
    EXPECT_DOUBLE_EQ(opacity->GetInfo().GetDefault(), 0.25);
    ZMTest::CCountingNotify changed;
    opacity->GetValueChangedEventProvider().AddNotify(&changed);
    // Changing the widget itself must notify the parameter's listeners, not just a write through
    // the parameter. 0.25 and 0.75 are exact in a float, so the comparison as doubles holds.
    light.SetOpacity(0.75f);
    EXPECT_EQ(changed.Take(), 1);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.75);
    // Values above the range are clamped on the way to the widget: 7.0 arrives as 1.0.
    opacity->SetValue(7.0);
    EXPECT_FLOAT_EQ(light.GetOpacity(), 1.0f);
    // The listener is a local, while the parameter stays in the model until the fixture is
    // destroyed, so it has to be detached before it goes out of scope.
    opacity->GetValueChangedEventProvider().RemoveNotify(&changed);

    Writable("k.enabled")->SetValue(0.0);
    EXPECT_FALSE(light.IsEnabled());
}

TEST_F(CommonWidgetAttributesTest, MouseOverIsReadOnly)
{
    Refer({"w.mouse_over"});
    EXPECT_TRUE(Binders::BindWidgetAttributes(context, widget, Attributes({{"id", "w"}})));
    // Writable gives null although the parameter exists; the Readable check after it tells
    // read-only apart from not published.
    EXPECT_EQ(Writable("w.mouse_over"), nullptr);
    ASSERT_NE(Readable("w.mouse_over"), nullptr);
    EXPECT_EQ(Readable("w.mouse_over")->GetValue(), 0.0);
}

// The binder stops at the first refused id: mouse_over, registered before focus, stays in the
// model, and opacity, which comes after it, is never added.
TEST_F(CommonWidgetAttributesTest, FailedRegistrationEndsTheBinderWithFalse)
{
    Refer({"w.mouse_over", "w.focus", "w.opacity"});
    // Takes the id in advance, so the binder's own registration of w.focus is refused.
    ASSERT_TRUE(model.AddCaptureParam("w.focus", new Pellit::DataModel::Objects::CCaptureParam(), nullptr, 1));
    EXPECT_FALSE(Binders::BindWidgetAttributes(context, widget, Attributes({{"id", "w"}})));
    EXPECT_NE(Readable("w.mouse_over"), nullptr);
    EXPECT_FALSE(Has("w.opacity"));

    // A refused "<id>.enabled" still lets the element's own settings through.
    Refer({"l.enabled", "l.focus"});
    ASSERT_TRUE(model.AddCaptureParam("l.enabled", new Pellit::DataModel::Objects::CCaptureParam(), nullptr, 1));
    EXPECT_FALSE(Binders::BindLightWidgetAttributes(
        context, light, Attributes({{"id", "l"}, {"anti_flicker", "true"}, {"opacity", "0.5"}})));
    EXPECT_TRUE(light.IsCached());
    EXPECT_FLOAT_EQ(light.GetOpacity(), 0.5f);
    // Publishing ends at the refused l.enabled, so the later l.focus is missing even though the
    // cache and opacity settings were applied.
    EXPECT_FALSE(Has("l.focus"));
}

// A "system::" prefix selects a system cursor by its exact name; other text is a file name joined
// to the skin folder. A null result means the default cursor, and the caller owns a cursor that is
// returned.
TEST_F(CommonWidgetAttributesTest, CursorNamesSystemCursorsCaseSensitivelyAndWarnsOtherwise)
{
    std::unique_ptr<Pellit::GUI::CCursor> beam{
        Binders::ReadCursorAttribute(context, Attributes({{"cursor", "system::Ibeam"}}))};
    ASSERT_NE(beam, nullptr);
    std::unique_ptr<Pellit::GUI::CCursor> reference{Pellit::GUI::CreateStandardCursor(12)};
    ASSERT_NE(reference, nullptr);
    // The two CCursor objects are separate, so the handles are compared to show that both stand
    // for the same system cursor.
    EXPECT_EQ(beam->GetHandle(), reference->GetHandle());

    EXPECT_EQ(Binders::ReadCursorAttribute(context, Attributes({{"cursor", "system::ibeam"}})), nullptr);
    EXPECT_EQ(Binders::ReadCursorAttribute(context, Attributes({{"cursor", "missing.cur"}})), nullptr);
    EXPECT_EQ(Binders::ReadCursorAttribute(context, Attributes({{"cursor", ""}})), nullptr);
    EXPECT_EQ(Binders::ReadCursorAttribute(context, Attributes({})), nullptr);
    // Two warnings for four null results: an empty or absent attribute is a normal way to ask for
    // the default and stays silent.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "'ibeam': unknown system cursor. Using default cursor instead.",
                              "'\\skins\\dark\\missing.cur': could not load cursor. Using default cursor instead."}));

    EXPECT_TRUE(Binders::BindLightWidgetAttributes(context, light, Attributes({{"cursor", "system::open_hand"}})));
    ASSERT_NE(light.GetCursor(), nullptr);
}

TEST_F(CommonWidgetAttributesTest, PushedStateIsPublishedReadOnlyAndFollowsTheWidget)
{
    Pellit::DataModel::GUIWidgets::CPushableWidgetState state(light);
    EXPECT_TRUE(Binders::PublishPushedState(context, state, Attributes({{"id", "b"}})));
    // Without a reference the call succeeds and publishes nothing, so true does not mean that the
    // parameter exists.
    EXPECT_FALSE(Has("b.pushed"));

    Refer({"b.pushed"});
    EXPECT_TRUE(Binders::PublishPushedState(context, state, Attributes({{"id", "b"}})));
    EXPECT_EQ(Writable("b.pushed"), nullptr);
    IConstCaptureParam* pushed = Readable("b.pushed");
    ASSERT_NE(pushed, nullptr);
    // The parameter's name is the fixed text "Pushed", unlike k.opacity, whose name equals its id.
    EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
    ZMTest::CCountingNotify changed;
    pushed->GetValueChangedEventProvider().AddNotify(&changed);
    state.SetPushed(true);
    EXPECT_EQ(changed.Take(), 1);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    pushed->GetValueChangedEventProvider().RemoveNotify(&changed);
    // state is a local and dies before the fixture's destructor clears the model, so the parameter
    // that reads from it has to go now.
    model.Clear();
}

TEST_F(CommonWidgetAttributesTest, TooltipFontIsTheSystemFontChangedByTheElement)
{
    std::unique_ptr<Pellit::Graphics::IFont> system{Binders::CreateSystemTooltipFont()};
    ASSERT_NE(system, nullptr);
    // A fixed height makes the result independent of the desktop settings: "+3" is relative, so 11
    // becomes 14. The system font must still be 11 afterwards, because the tooltip gets a changed
    // font of its own.
    system->SetHeight(11);
    Pellit::GUI::Widgets::CTooltip tooltip(0);
    Binders::BindTooltipAttributes(tooltip, *system,
                                   Attributes({{"font_size", "+3"}, {"font_weight", "bold"}, {"delay_ms", "-5"}}));
    ASSERT_NE(tooltip.GetFont(), nullptr);
    EXPECT_EQ(tooltip.GetFont()->GetHeight(), 14);
    EXPECT_EQ(tooltip.GetFont()->GetWeight(), 700);
    EXPECT_EQ(system->GetHeight(), 11);
}

// The probe window that the system font is read from stays hidden: shown, it would take the activation
// (and the keyboard focus) from the user's window at every skin load.
TEST_F(CommonWidgetAttributesTest, TooltipFontIsReadWithoutShowingAWindow)
{
    // Static because the window procedure is a lambda without captures, the only kind that
    // converts to a plain function pointer. It is set to zero separately since a static keeps its
    // count when the test is repeated in one process.
    static int deactivations = 0;
    deactivations = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            ++deactivations;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "TooltipFontUser";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND user = CreateWindowExA(0, wc.lpszClassName, "user", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(user, nullptr);
    // The test means something only if this window is active first; otherwise there would be no
    // activation to lose.
    ASSERT_EQ(GetActiveWindow(), user);
    const size_t windows = User::Testing::WindowCount();
    std::unique_ptr<Pellit::Graphics::IFont> system{Binders::CreateSystemTooltipFont()};
    // Lets pending messages arrive before the counts are read, so a late deactivation would still
    // be seen.
    User::Testing::PumpUntilIdle();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(deactivations, 0);
    EXPECT_EQ(GetActiveWindow(), user);
    // An equal count shows that the probe window has also been destroyed, not just kept hidden.
    EXPECT_EQ(User::Testing::WindowCount(), windows);
    DestroyWindow(user);
}

} // namespace

namespace {

using SkinUITest::SkinUIFixture;

TEST_F(SkinUIFixture, APublishedOpacityShowsTheBoxHalfAndThenFullyOverTheBackground)
{
    ASSERT_TRUE(Open(R"(<SKIN width="40" height="20" background_color="#000000">
  <EXPOSED_OBJECTS object_ids="k.opacity"/>
  <BOX id="k" color="#FF0000" width="40" height="20" opacity="50%"/>
</SKIN>)"));
    Pellit::DataModel::Objects::ICaptureParam* opacity = Param("k.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.5);
    const COLORREF half = Pixel(20, 10);
    // Half of 255 over black is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(GetRValue(half), 128, 1);
    EXPECT_EQ(GetGValue(half), 0);

    opacity->SetValue(1.0);
    EXPECT_EQ(Pixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(Find("k.focus"), nullptr);
}

} // namespace

namespace {

// WIN, an element of these tests: a framed window placed like a WINDOW element, which the skin owns.
Pellit::GUI::CFrameWindow* lastWindow = nullptr;
// Written by OpenWin: true when AddWindow went exactly one cell level deeper and left no current
// cell there.
bool windowLevelEmpty = false;

bool OpenWin(Pellit::AppEngine::CSkinUIElementsHandler& handler,
             const Pellit::Containers::IConstNamedAttributes& attributes)
{
    handler.PushInheritedStyle(attributes, true);
    lastWindow = new Pellit::GUI::CFrameWindow();
    lastWindow->SetSize(Pellit::Core::C2DSize(60, 40));
    // Read before AddWindow, which adds the level that the comparison looks for.
    const std::size_t depth = handler.GetCellDepth();
    const bool added = handler.AddWindow(lastWindow, attributes);
    // A window takes no cell: its content starts a tree of its own.
    windowLevelEmpty = handler.GetCellDepth() == depth + 1 && handler.GetCurrentCell() == nullptr;
    return added;
}

bool CloseWin(Pellit::AppEngine::CSkinUIElementsHandler& handler) { return handler.CloseWindow(); }

class WindowAttributesTest : public SkinUITest::SkinUIFixture
{
protected:
    void SetUp() override
    {
        // The base part comes first because the registration goes through widget. WIN must be
        // known before a skin containing it is opened.
        SkinUIFixture::SetUp();
        lastWindow = nullptr;
        windowLevelEmpty = false;
        widget->GetUIFactory().GetElementsHandler().RegisterHostElement("WIN", &OpenWin, &CloseWin);
    }

    // objects is a list of ids separated by semicolons; window is pasted into the tag as it
    // stands, so it must bring its own quotes.
    bool OpenWindowSkin(const std::string& objects, const std::string& window)
    {
        return Open("<SKIN width=\"20\" height=\"20\"><EXPOSED_OBJECTS object_ids=\"" + objects + "\"/><WIN " + window +
                    "/></SKIN>");
    }
};

// modal overrides visible="true" at load: the window stays hidden and its parameter reads 0.
// Writing 1 shows it and disables top, and writing 0 enables top again.
TEST_F(WindowAttributesTest, AModalWindowStartsHiddenAndDisablesItsOwnerOnlyWhileShown)
{
    ASSERT_TRUE(OpenWindowSkin("w.visible;w.modal", R"(id="w" visible="true" modal="true")"));
    ASSERT_NE(lastWindow, nullptr);
    EXPECT_TRUE(windowLevelEmpty);
    EXPECT_FALSE(lastWindow->IsVisible());
    EXPECT_TRUE(IsWindowEnabled(top));

    Pellit::DataModel::Objects::ICaptureParam* visible = Param("w.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 0.0);
    EXPECT_EQ(Param("w.modal")->GetValue(), 1.0);
    visible->SetValue(1.0);
    EXPECT_TRUE(lastWindow->IsVisible());
    ASSERT_NE(lastWindow->GetHandle(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(top));
    visible->SetValue(0.0);
    EXPECT_TRUE(IsWindowEnabled(top));
}

TEST_F(WindowAttributesTest, AVisibleWindowOpensAfterTheBuildWithItsTitleAndPosition)
{
    ASSERT_TRUE(OpenWindowSkin("w.title;w.h_position;w.v_position",
                               R"(id="w" visible="true" title="Mixer" h_position="40" v_position="x")"));
    ASSERT_NE(lastWindow, nullptr);
    EXPECT_TRUE(lastWindow->IsVisible());
    ASSERT_NE(lastWindow->GetHandle(), nullptr);
    EXPECT_STREQ(lastWindow->GetTitle(), "Mixer");
    Pellit::Core::C2DPoint position;
    lastWindow->GetPosition(position);
    EXPECT_EQ(position.x, 40);
    // A position that is present but not a number reads as 0; it is not treated as absent, which
    // would centre the window.
    EXPECT_EQ(position.y, 0);

    // The title is a string parameter, so it is fetched with Find and converted instead of going
    // through Param.
    auto* title = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find("w.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetValue(), "Mixer");
    title->SetValue("Other");
    EXPECT_STREQ(lastWindow->GetTitle(), "Other");
    ASSERT_NE(Param("w.h_position"), nullptr);
    EXPECT_STREQ(Param("w.h_position")->GetInfo().GetName(), "H Position");
    Param("w.h_position")->SetValue(70.0);
    lastWindow->GetPosition(position);
    EXPECT_EQ(position.x, 70);
}

TEST_F(WindowAttributesTest, OnlyTheReferencedWindowPropertiesArePublished)
{
    ASSERT_TRUE(OpenWindowSkin("w.opacity", R"(id="w" opacity="0.5")"));
    ASSERT_NE(Param("w.opacity"), nullptr);
    // Compared with the window's own value rather than 0.5, since the parameter reports what the
    // window holds.
    EXPECT_DOUBLE_EQ(Param("w.opacity")->GetValue(), lastWindow->GetOpacity());
    for (const char* id : {"w.focus", "w.visible", "w.modal", "w.title", "w.h_position", "w.v_position"})
        EXPECT_EQ(Find(id), nullptr) << id;
}

} // namespace

namespace {

TEST_F(WindowAttributesTest, AWindowWithOnlyAnHorizontalPositionIsCentredVertically)
{
    ASSERT_TRUE(OpenWindowSkin("w.v_position", R"(id="w" visible="true" h_position="40")"));
    ASSERT_NE(lastWindow, nullptr);
    Pellit::Core::C2DPoint position;
    lastWindow->GetPosition(position);
    EXPECT_EQ(position.x, 40);
    EXPECT_GT(position.y, 0);
    // The parameter reports the computed position, although the skin gave no v_position.
    EXPECT_EQ(Param("w.v_position")->GetValue(), static_cast<double>(position.y));
}

} // namespace

namespace {

TEST_F(SkinUIFixture, TooltipAttributesReachTheTipControlAndTheSystemFontIsMadeOnce)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20"/>)"));
    Pellit::AppEngine::CSkinUIElementsHandler& handler = widget->GetUIFactory().GetElementsHandler();
    const Pellit::Graphics::IFont& font = handler.GetSystemTooltipFont();
    // Equal addresses show that the second call returns the font made by the first.
    EXPECT_EQ(&handler.GetSystemTooltipFont(), &font);

    Pellit::GUI::Widgets::CTooltip tooltip(0);
    // The tip control has to exist here, because the checks below ask it directly by message.
    ASSERT_TRUE(tooltip.CreateInWidget(*host));
    handler.BindTooltipAttributes(&tooltip, Attributes({{"background_color", "#102030"}, {"delay_ms", "250"}}));
    const HWND tip = tooltip.GetHandle();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 250);

    // Without a time the control keeps its own.
    const LRESULT shown = SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0);
    handler.BindTooltipAttributes(&tooltip, Attributes({{"show_time_ms", "-1"}}));
    EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), shown);
    // The second bind names no background, so the colour goes back to the system one instead of
    // keeping #102030.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), GetSysColor(COLOR_INFOBK));
    tooltip.Destroy();
}

} // namespace
