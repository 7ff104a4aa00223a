/*
 * Checks how mouse, keyboard and widget event targets pass on what they receive. The native
 * targets hand an event back to a window procedure, here a recorder that notes each message and
 * answers the dialog-code query; the forwarding targets pass calls to another target or, without
 * one, give a default answer. Events are built directly on native records with a made-up window
 * handle, so no window is created. Most checks count the calls that arrive, so a change to the
 * number of operations also changes the expected numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Win32Event.h"
#include "Platform/User/WinUser.h"

namespace {

using namespace Pellit;
using namespace Pellit::GUI;

// An arbitrary value that is only compared, to show that the handle travels through unchanged.
HWND const Window = reinterpret_cast<HWND>(0x1234);

// Records what reaches default processing and answers WM_GETDLGCODE with a set code.
class CRecordingProc : public IWindowProc
{
public:
    // Notes the message, its wParam and its window at the moment of the call. Only the dialog-code
    // query gets a result; other events keep theirs.
    void CallDefaultWindowProc(INativeEvent& event) override
    {
        messages.push_back(event.GetMessageId());
        wParams.push_back(event.GetWParam());
        windows.push_back(event.GetWindowHandle());
        if (event.GetMessageId() == WM_GETDLGCODE)
            event.SetResult(dialogCode);
    }

    // The three lists grow together, so the same index in each describes the same event.
    std::vector<uint32_t> messages;
    std::vector<uint64_t> wParams;
    std::vector<HWND> windows;
    // Has to be set before the query is made.
    int64_t dialogCode = 0;
};

// Counts each operation it receives.
class CCountingMouse : public IMouseTarget
{
public:
    void OnLeftDown(const IMouseEvent&) override { ++calls; }
    void OnLeftUp(const IMouseEvent&) override { ++calls; }
    void OnLeftClick(const IMouseEvent&) override { ++calls; }
    void OnLeftDoubleClick(const IMouseEvent&) override { ++calls; }
    void OnRightDown(const IMouseEvent&) override { ++calls; }
    void OnRightUp(const IMouseEvent&) override { ++calls; }
    void OnRightClick(const IMouseEvent&) override { ++calls; }
    void OnRightDoubleClick(const IMouseEvent&) override { ++calls; }
    void OnEnter(const IMouseEvent&) override { ++calls; }
    void OnMouseMove(const IMouseEvent&) override { ++calls; }
    void OnHover(const IMouseEvent&) override { ++calls; }
    void OnLeave(const IEvent&) override { ++calls; }
    void OnDrag(const IMouseEvent&) override { ++calls; }
    void OnWheel(const IMouseWheelEvent&) override { ++calls; }
    // A total over all operations: it shows that calls arrived, not which ones.
    int calls = 0;
};

// Calls each of the fourteen operations once. An operation added to the interface belongs here
// too, and then the totals of 14 and 10 in the tests have to follow.
void DriveAllMouse(IMouseTarget& target, const IMouseEvent& mouse, const IMouseWheelEvent& wheel)
{
    target.OnLeftDown(mouse);
    target.OnLeftUp(mouse);
    target.OnLeftClick(mouse);
    target.OnLeftDoubleClick(mouse);
    target.OnRightDown(mouse);
    target.OnRightUp(mouse);
    target.OnRightClick(mouse);
    target.OnRightDoubleClick(mouse);
    target.OnEnter(mouse);
    target.OnMouseMove(mouse);
    target.OnHover(mouse);
    target.OnLeave(mouse);
    target.OnDrag(mouse);
    target.OnWheel(wheel);
}

TEST(NativeInputTargets, MouseGivesBackRealMessagesAndIgnoresSynthesizedOnes)
{
    CRecordingProc proc;
    CNativeMouseTarget target(&proc);
    // All events of this test wrap this one record, so what counts is how many arrive, not their
    // message ids.
    CWin32NativeEvent native(Window, WM_LBUTTONDOWN, 0, 0);
    CWin32MouseEvent mouse(native);
    CWin32MouseWheelEvent wheel(native);

    // These four are the synthesized ones: no window message stands behind them, so nothing may
    // reach the procedure.
    target.OnLeftClick(mouse);
    target.OnRightClick(mouse);
    target.OnEnter(mouse);
    target.OnDrag(mouse);
    EXPECT_TRUE(proc.messages.empty());

    // Calls the four silent operations again along with the rest. The list was empty until here,
    // so the count below is 14 - 4 = 10.
    DriveAllMouse(target, mouse, wheel);
    // Fourteen operations, four of them synthesized.
    EXPECT_EQ(proc.messages.size(), 10u);
    for (HWND w : proc.windows)
        EXPECT_EQ(w, Window);
}

TEST(NativeInputTargets, KeyboardAndEventsHandlerGiveEverythingBack)
{
    CRecordingProc proc;
    CNativeKeyboardTarget keyboard(&proc);
    CNativeWidgetEventsHandler handler(&proc);
    // The same key record sits behind the size, move, enable and creation events as well; the
    // handler is judged by the number of messages alone.
    CWin32NativeEvent native(Window, WM_KEYDOWN, VK_DELETE, 1);
    CWin32KeyEvent key(native);
    CWin32HotKeyEvent hot(native);
    Private::CEvent plain(native);
    CWin32SizeEvent size(native);
    CWin32PositionEvent move(native);
    CWin32EnableEvent enable(native);
    CWin32OpenEvent open(native);

    keyboard.OnKeyDown(key);
    keyboard.OnKeyUp(key);
    keyboard.OnHotKey(hot);
    keyboard.OnSetFocus(plain);
    keyboard.OnKillFocus(plain);
    EXPECT_EQ(proc.messages.size(), 5u);

    // Creation is accepted without asking the procedure, and OnOtherWidgetEvent is dropped, so the
    // count stays at the keyboard's five.
    EXPECT_TRUE(handler.OnCreate(open));
    handler.OnOtherWidgetEvent(plain);
    EXPECT_EQ(proc.messages.size(), 5u);
    handler.OnDestroy(plain);
    handler.OnSize(size);
    handler.OnMove(move);
    handler.OnEnable(enable);
    handler.OnOtherEvent(plain);
    // The five calls since the last check each add one message: 5 + 5 = 10.
    EXPECT_EQ(proc.messages.size(), 10u);
}

// The dialog-code query carries the key's window and virtual key.
TEST(NativeInputTargets, AcceptsKeyAsksTheWindowWithTheVirtualKey)
{
    CRecordingProc proc;
    proc.dialogCode = DLGC_WANTARROWS | 0x10000; // High bits are not part of the code.
    CNativeKeyboardTarget keyboard(&proc);
    CWin32NativeEvent native(Window, WM_KEYDOWN, VK_LEFT, 1);
    CWin32KeyEvent key(native);

    EXPECT_TRUE(keyboard.AcceptsKey(key));
    ASSERT_EQ(proc.messages.size(), 1u);
    // The key came in as WM_KEYDOWN, but the procedure sees only the query: asking about a key
    // does not deliver it.
    EXPECT_EQ(proc.messages[0], WM_GETDLGCODE);
    EXPECT_EQ(proc.wParams[0], uint64_t{VK_LEFT});
    EXPECT_EQ(proc.windows[0], Window);
    // The key's own record keeps its result.
    EXPECT_EQ(native.GetResult(), 0);
}

// Checks the decision by itself: the static function takes a key and a dialog code and needs
// neither a window nor a procedure.
TEST(NativeInputTargets, AcceptsKeyFollowsTheDialogCode)
{
    // An edit control's kind of answer: it wants characters and arrows, but not Tab, Return or
    // Escape.
    const uint32_t edit = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    const uint32_t pushButton = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    struct Case
    {
        uint32_t code;
        EKey key;
        bool accepted;
    };
    // Pairs of rows isolate the flag that decides. Tab is refused for the edit code until
    // DLGC_WANTTAB joins it; Return is taken with DLGC_DEFPUSHBUTTON but not by the plain push
    // button, though both kinds of button take Space; Delete is taken with the edit code but not
    // with DLGC_WANTARROWS alone. KeyNone follows DLGC_WANTCHARS, and DLGC_WANTALLKEYS admits even
    // Escape and KeyOther.
    const Case cases[] = {
        {edit, KeyNone, true},
        {edit, KeyLeft, true},
        {edit, KeyDelete, true},
        {edit, KeyReturn, false},
        {edit, KeyEscape, false},
        {edit, KeyTab, false},
        {edit | DLGC_WANTTAB, KeyTab, true},
        {pushButton, KeySpace, true},
        {pushButton, KeyReturn, false},
        {DLGC_DEFPUSHBUTTON, KeyReturn, true},
        {DLGC_RADIOBUTTON, KeySpace, true},
        {DLGC_WANTCHARS, KeyNone, true},
        {0, KeyNone, false},
        {DLGC_WANTTAB, KeyTab, true},
        {DLGC_WANTARROWS, KeyDown, true},
        {DLGC_WANTARROWS, KeyDelete, false},
        {0, KeyEscape, false},
        {DLGC_WANTALLKEYS, KeyEscape, true},
        {DLGC_WANTALLKEYS, KeyOther, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNativeKeyboardTarget::AcceptsKeyCode(c.key, c.code), c.accepted)
            << "code " << c.code << " key " << c.key;
}

TEST(ForwardingTargets, ForwardEveryOperationAndIgnoreAMissingTarget)
{
    CWin32NativeEvent native(Window, WM_MOUSEMOVE, 0, 0);
    CWin32MouseEvent mouse(native);
    CWin32MouseWheelEvent wheel(native);
    CWin32KeyEvent key(native);
    CWin32HotKeyEvent hot(native);

    // Built without a target, so each call has to return without passing anything on.
    CMouseTarget none;
    DriveAllMouse(none, mouse, wheel);
    CKeyboardTarget noKeys;
    noKeys.OnKeyDown(key);
    noKeys.OnHotKey(hot);
    // With nobody to ask, no key is accepted.
    EXPECT_FALSE(noKeys.AcceptsKey(key));

    CCountingMouse counter;
    CMouseTarget forwarding(&counter);
    DriveAllMouse(forwarding, mouse, wheel);
    // Every operation arrives once, including the four that a native mouse target would hold back.
    EXPECT_EQ(counter.calls, 14);

    CRecordingProc proc;
    // The key event wraps a WM_MOUSEMOVE record, so a code that accepts every key keeps the answer
    // independent of the key it yields.
    proc.dialogCode = DLGC_WANTALLKEYS;
    CNativeKeyboardTarget nativeKeys(&proc);
    CKeyboardTarget keys(&nativeKeys);
    EXPECT_TRUE(keys.AcceptsKey(key));
    keys.OnKeyUp(key);
    // One message is the dialog-code query from AcceptsKey, the other the key-up that passed
    // through both targets.
    EXPECT_EQ(proc.messages.size(), 2u);
}

TEST(ForwardingTargets, EventsTargetPassesTheCreationAnswerOn)
{
    class CRefusing : public CNativeWidgetEventsHandler
    {
    public:
        using CNativeWidgetEventsHandler::CNativeWidgetEventsHandler;
        // The base class accepts creation, so a false seen by the caller can only have come
        // through from here.
        bool OnCreate(const IWindowCreateEvent&) override { return false; }
    };
    CRecordingProc proc;
    CRefusing refusing(&proc);
    CWidgetEventsTarget forwarding(refusing);
    CWin32NativeEvent native(Window, WM_CREATE, 0, 0);
    CWin32OpenEvent open(native);
    Private::CEvent plain(native);
    CWin32SizeEvent size(native);

    EXPECT_FALSE(forwarding.OnCreate(open));
    forwarding.OnDestroy(plain);
    forwarding.OnSize(size);
    forwarding.OnOtherEvent(plain);
    // Destroy, size and other event each reach the procedure once; the refused creation left no
    // message.
    EXPECT_EQ(proc.messages.size(), 3u);

    // The cast gives the null pointer a type, which selects the constructor taking a pointer
    // rather than a reference.
    CWidgetEventsTarget none(static_cast<IWidgetEventsTarget*>(nullptr));
    // Without a target creation is allowed to go on, whereas a keyboard target without one refuses
    // keys.
    EXPECT_TRUE(none.OnCreate(open));
    none.OnDestroy(plain);
}

} // namespace
