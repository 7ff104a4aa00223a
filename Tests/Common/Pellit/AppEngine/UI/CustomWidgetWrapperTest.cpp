/*
 * Checks how a wrapper splits calls between a host program's widget and the light widget's own
 * handling. CHosted joins one wrapper to a widget double and to two recording targets, and all of
 * them write into one shared log. A test calls the wrapper's handlers directly, then compares the
 * joined log with an expected string, so both the receiver and the order of the calls count. The
 * later tests check the drawing side in the same way: sizes, hit tests, redraw requests and the
 * disconnect.
 */
#include "Common/Pellit/AppEngine/UI/CustomWidgetWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Win32Event.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// A host program's widget whose handlers record what reaches them and take the events they are told to.
class CWidgetDouble : public ICustomWidget,
                      public ICustomWidgetGraphicsHandler,
                      public ICustomWidgetMouseHandler,
                      public ICustomWidgetKeyboardHandler
{
public:
    // The three flags fix which handlers the double offers; a false one makes its getter return
    // null, which is how a host widget without that ability looks to the wrapper. The log is kept
    // by reference and must outlive the double.
    CWidgetDouble(bool graphics, bool mouse, bool keyboard, std::vector<std::string>& log)
        : hasGraphics(graphics),
          hasMouse(mouse),
          hasKeyboard(keyboard),
          log(log)
    {}
    // Writes to the log while the double is being destroyed, so the log has to be alive at that
    // moment; CHosted declares it first for this.
    ~CWidgetDouble() override { log.push_back("deleted"); }

    Core::IMessageLog* SetMessageLog(Core::IMessageLog*) override { return nullptr; }
    bool Connect(IAppGuiConnect&) override { return true; }
    void Disconnect() override { log.push_back("disconnect"); }
    ICustomWidgetGraphicsHandler* GetGraphicsHandler() override { return hasGraphics ? this : nullptr; }
    ICustomWidgetKeyboardHandler* GetKeyboardHandler() override { return hasKeyboard ? this : nullptr; }
    ICustomWidgetMouseHandler* GetMouseHandler() override { return hasMouse ? this : nullptr; }

    uint32_t GetWidth() override { return width; }
    uint32_t GetHeight() override { return height; }
    void SetWidth(uint32_t w) override { width = w; }
    void SetHeight(uint32_t h) override { height = h; }
    void Draw(HDC) override { log.push_back("draw"); }
    bool IsTransparent() override { return false; }
    // Only the upper bounds are tested: (1, 1) is a hit and (8, 1) is not, because 8 is not below
    // 5.
    bool HitTest(int32_t x, int32_t y) override { return x < 5 && y < 5; }

    // Logs before it answers, so an event the widget refuses still shows in the log. The answer is
    // the same for each kind of event and comes from takes.
    bool Take(const char* what)
    {
        log.push_back(std::string("widget ") + what);
        return takes;
    }
    bool OnLeftDown(const GUI::IMouseEvent&) override { return Take("left down"); }
    bool OnLeftUp(const GUI::IMouseEvent&) override { return Take("left up"); }
    bool OnLeftClick(const GUI::IMouseEvent&) override { return Take("left click"); }
    bool OnLeftDoubleClick(const GUI::IMouseEvent&) override { return Take("left double"); }
    bool OnRightDown(const GUI::IMouseEvent&) override { return Take("right down"); }
    bool OnRightUp(const GUI::IMouseEvent&) override { return Take("right up"); }
    bool OnRightClick(const GUI::IMouseEvent&) override { return Take("right click"); }
    bool OnRightDoubleClick(const GUI::IMouseEvent&) override { return Take("right double"); }
    bool OnEnter(const GUI::IMouseEvent&) override { return Take("enter"); }
    bool OnMouseMove(const GUI::IMouseEvent&) override { return Take("move"); }
    bool OnHover(const GUI::IMouseEvent&) override { return Take("hover"); }
    bool OnLeave(const GUI::IEvent&) override { return Take("leave"); }
    bool OnDrag(const GUI::IMouseEvent&) override { return Take("drag"); }
    bool OnWheel(const GUI::IMouseWheelEvent&) override { return Take("wheel"); }
    // The answer follows takes too, so a test can tell the widget's answer from that of
    // CRecordingKeyboard, which accepts each key.
    bool AcceptsKey(const GUI::IKeyEvent&) override { return Take("accepts"); }
    bool OnKeyDown(const GUI::IKeyEvent&) override { return Take("key down"); }
    bool OnKeyUp(const GUI::IKeyEvent&) override { return Take("key up"); }
    // The focus handlers return nothing, so the result of Take is dropped and the widget has no
    // way to hold these events back.
    void OnSetFocus(const GUI::IEvent&) override { Take("focus"); }
    void OnKillFocus(const GUI::IEvent&) override { Take("unfocus"); }

    bool hasGraphics, hasMouse, hasKeyboard;
    // Tests set this after construction and before they send events.
    bool takes = false;
    // Stored just as the wrapper passes them, with no clamping here, so the size test sees the
    // wrapper's own conversion.
    uint32_t width = NoNaturalSize;
    uint32_t height = NoNaturalSize;
    std::vector<std::string>& log;
};

// The light widget's own handling, as the events reach it.
class CRecordingMouse : public GUI::IMouseTarget
{
public:
    explicit CRecordingMouse(std::vector<std::string>& log) : log(log) {}
    // The prefix "own " sets these entries apart from the "widget " entries in the shared log.
    void Own(const char* what) { log.push_back(std::string("own ") + what); }
    void OnLeftDown(const GUI::IMouseEvent&) override { Own("left down"); }
    void OnLeftUp(const GUI::IMouseEvent&) override { Own("left up"); }
    void OnLeftClick(const GUI::IMouseEvent&) override { Own("left click"); }
    void OnLeftDoubleClick(const GUI::IMouseEvent&) override { Own("left double"); }
    void OnRightDown(const GUI::IMouseEvent&) override { Own("right down"); }
    void OnRightUp(const GUI::IMouseEvent&) override { Own("right up"); }
    void OnRightClick(const GUI::IMouseEvent&) override { Own("right click"); }
    void OnRightDoubleClick(const GUI::IMouseEvent&) override { Own("right double"); }
    void OnEnter(const GUI::IMouseEvent&) override { Own("enter"); }
    void OnMouseMove(const GUI::IMouseEvent&) override { Own("move"); }
    void OnHover(const GUI::IMouseEvent&) override { Own("hover"); }
    void OnLeave(const GUI::IEvent&) override { Own("leave"); }
    void OnDrag(const GUI::IMouseEvent&) override { Own("drag"); }
    void OnWheel(const GUI::IMouseWheelEvent&) override { Own("wheel"); }
    std::vector<std::string>& log;
};

class CRecordingKeyboard : public GUI::IKeyboardTarget
{
public:
    explicit CRecordingKeyboard(std::vector<std::string>& log) : log(log) {}
    void OnKeyDown(const GUI::IKeyEvent&) override { log.push_back("own key down"); }
    void OnKeyUp(const GUI::IKeyEvent&) override { log.push_back("own key up"); }
    void OnHotKey(const GUI::IHotKeyEvent&) override { log.push_back("own hot key"); }
    // Accepts each key, so a false answer from the wrapper can only have come from the widget.
    bool AcceptsKey(const GUI::IKeyEvent&) override
    {
        log.push_back("own accepts");
        return true;
    }
    void OnSetFocus(const GUI::IEvent&) override { log.push_back("own focus"); }
    void OnKillFocus(const GUI::IEvent&) override { log.push_back("own unfocus"); }
    std::vector<std::string>& log;
};

// The order of the members matters. The log is built first because the recorders and the widget
// keep references to it, and the wrapper comes last because it takes the widget. Destruction runs
// the other way, so the wrapper goes while the log and both recorders still exist.
struct CHosted
{
    CHosted(bool graphics, bool mouse, bool keyboard)
        : widget(new CWidgetDouble(graphics, mouse, keyboard, log)),
          wrapper(widget)
    {
        // The qualified call skips the wrapper's override and reaches the base class's own target,
        // which is where the recorder has to sit. A cast to a reference throws std::bad_cast when
        // the target has another type, so such a change fails the tests loudly.
        dynamic_cast<GUI::CMouseTarget&>(wrapper.GUI::CLightWidget::GetMouseHandler()).SetWrapped(&ownMouse);
        dynamic_cast<GUI::CKeyboardTarget&>(wrapper.GUI::CLightWidget::GetKeyboardHandler()).SetWrapped(&ownKeys);
    }
    std::vector<std::string> log;
    CRecordingMouse ownMouse{log};
    CRecordingKeyboard ownKeys{log};
    CWidgetDouble* widget;
    CCustomWidgetWrapper wrapper;
};

TEST(CustomWidgetWrapper, MouseEventsReachTheOwnHandlingUnlessTheWidgetTakesThem)
{
    struct Case
    {
        bool hasMouse;
        bool takes;
        const char* expected;
    };
    // A refused event appears twice, first for the widget and then for the own handling; a taken
    // one appears once. Without a mouse handler only the own entries are left.
    for (const Case& c :
         {Case{false, false, "own left down|own wheel|own leave"},
          Case{true, false, "widget left down|own left down|widget wheel|own wheel|widget leave|own leave"},
          Case{true, true, "widget left down|widget wheel|widget leave"}}) {
        // A fresh host for each case starts with an empty log, so nothing carries over from the
        // case before.
        CHosted hosted(true, c.hasMouse, false);
        hosted.widget->takes = c.takes;
        // One native message backs both events. The handlers are called directly below, so the
        // kind of message does not choose which of them runs.
        GUI::CWin32NativeEvent native(nullptr, WM_LBUTTONDOWN, 0, 0);
        GUI::CWin32MouseEvent mouse(native);
        GUI::CWin32MouseWheelEvent wheel(native);
        GUI::IMouseTarget& target = hosted.wrapper.GetMouseHandler();
        target.OnLeftDown(mouse);
        target.OnWheel(wheel);
        target.OnLeave(mouse);
        std::string seen;
        // Joins the entries with "|" and puts none in front of the first, so that a single
        // comparison covers content, order and count.
        for (const std::string& line : hosted.log)
            seen += (seen.empty() ? "" : "|") + line;
        // The flags are printed on failure to name the case: "10" is a widget with a mouse handler
        // that takes nothing.
        EXPECT_EQ(seen, c.expected) << c.hasMouse << c.takes;
    }
}

TEST(CustomWidgetWrapper, KeysGoToTheWidgetFirstAndFocusAlwaysGoesOn)
{
    struct Case
    {
        bool hasKeyboard;
        bool takes;
        bool accepts;
        const char* expected;
    };
    // In the second case the widget's refusal in AcceptsKey is final: no "own accepts" follows,
    // although the own target would have said true. The key press itself does go on after a
    // refusal. Focus reaches both sides even when takes is true.
    for (const Case& c :
         {Case{false, false, true, "own accepts|own key down|own focus|own hot key"},
          Case{true, false, false, "widget accepts|widget key down|own key down|widget focus|own focus|own hot key"},
          Case{true, true, true, "widget accepts|widget key down|widget focus|own focus|own hot key"}}) {
        CHosted hosted(false, false, c.hasKeyboard);
        hosted.widget->takes = c.takes;
        GUI::CWin32NativeEvent native(nullptr, WM_KEYDOWN, VK_DELETE, 1);
        GUI::CWin32KeyEvent key(native);
        GUI::CWin32HotKeyEvent hot(native);
        GUI::IKeyboardTarget& target = hosted.wrapper.GetKeyboardHandler();
        EXPECT_EQ(target.AcceptsKey(key), c.accepts);
        target.OnKeyDown(key);
        target.OnSetFocus(key);
        // The widget double has no hot key handler, so this event is expected from the own target
        // alone in all three cases.
        target.OnHotKey(hot);
        std::string seen;
        for (const std::string& line : hosted.log)
            seen += (seen.empty() ? "" : "|") + line;
        EXPECT_EQ(seen, c.expected) << c.hasKeyboard << c.takes;
    }
}

TEST(CustomWidgetWrapper, SizesBelowOneReachTheGraphicsHandlerAsZero)
{
    struct Case
    {
        Core::C2DSize given;
        uint32_t width, height;
    };
    // Each axis is clamped by itself: {-1, 12} becomes 0 by 12. Casting -5 straight to uint32_t
    // would give 4294967291, a huge width or height.
    for (const Case& c : {Case{{40, 30}, 40, 30}, Case{{0, -5}, 0, 0}, Case{{-1, 12}, 0, 12}}) {
        CHosted hosted(true, false, false);
        hosted.wrapper.GetGraphics().SetSize(c.given);
        EXPECT_EQ(hosted.widget->width, c.width);
        EXPECT_EQ(hosted.widget->height, c.height);
        // The size read back has to be the clamped one, not the one that was given.
        EXPECT_EQ(hosted.wrapper.GetGraphics().GetSize(),
                  Core::C2DSize(static_cast<int32_t>(c.width), static_cast<int32_t>(c.height)));
    }
}

TEST(CustomWidgetWrapper, WithoutGraphicsHandlerNothingIsHitAndTheWidgetIsTransparent)
{
    for (bool graphics : {false, true}) {
        CHosted hosted(graphics, false, false);
        Graphics::I2DGraphics& drawer = hosted.wrapper.GetGraphics();
        // The point lies inside the double's hit area, so the result depends only on whether there
        // is a graphics handler.
        EXPECT_EQ(drawer.HitTest(Core::C2DPoint(1, 1)), graphics);
        EXPECT_FALSE(drawer.HitTest(Core::C2DPoint(8, 1)));
        // The double reports itself as not transparent, so true can only be the wrapper's answer
        // when it has no graphics handler to ask.
        EXPECT_EQ(drawer.IsTransparent(), !graphics);
    }
}

// Keeps the rectangles a drawer asks to redraw.
class CRedrawLog : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    // Stores a copy, so the test can look at the rectangle after the call has ended.
    void Execute(const Core::C2DRectangle& rectangle) override { rectangles.push_back(rectangle); }
    std::vector<Core::C2DRectangle> rectangles;
};

TEST(CustomWidgetWrapper, InvalidateRedrawsTheRectangleAndDisconnectReachesTheWidget)
{
    CHosted hosted(true, false, false);
    CRedrawLog redrawn;
    hosted.wrapper.GetGraphics().GetRedrawEvents().AddNotify(&redrawn);
    hosted.wrapper.Invalidate(2, 3, 10, 20);
    // Stops the test here if nothing was reported, because the next line reads the first element.
    ASSERT_EQ(redrawn.rectangles.size(), 1u);
    // The four arguments of Invalidate are left, top, width and height: 10 and 20 are a size, not
    // the opposite corner.
    EXPECT_EQ(redrawn.rectangles[0], Core::C2DRectangle(Core::C2DPoint(2, 3), Core::C2DSize(10, 20)));
    // The command is declared after the host and is destroyed before it, so it is taken off the
    // list while both still exist.
    hosted.wrapper.GetGraphics().GetRedrawEvents().RemoveNotify(&redrawn);
    hosted.wrapper.Disconnect();
    EXPECT_EQ(hosted.log.back(), "disconnect");
}

} // namespace
