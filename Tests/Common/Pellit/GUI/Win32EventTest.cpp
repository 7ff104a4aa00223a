#include "Common/Pellit/GUI/Win32Event.h"

#include <gtest/gtest.h>

#include "Common/Pellit/GUI/Win32/KeyMap.h"
#include "GUIFixture.h"
#include "Platform/User/UserTesting.h"

namespace {

using namespace Pellit;
using namespace Pellit::GUI;

LPARAM Words(WORD low, WORD high) { return MAKELPARAM(low, high); }

TEST(Win32NativeEvent, HoldsTheMessageAndACopyStartsWithResultZero)
{
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    CWin32NativeEvent event(window, WM_SIZE, 7, -5);
    event.SetResult(42);
    EXPECT_EQ(event.GetMessageId(), WM_SIZE);
    EXPECT_EQ(event.GetWParam(), 7u);
    EXPECT_EQ(event.GetLParam(), -5);
    EXPECT_EQ(event.GetWindowHandle(), window);
    EXPECT_EQ(event.GetResult(), 42);
    EXPECT_EQ(&event.GetNativeEvent(), &event);

    CWin32NativeEvent copy(static_cast<const INativeEvent&>(event));
    EXPECT_EQ(copy.GetMessageId(), WM_SIZE);
    EXPECT_EQ(copy.GetWParam(), 7u);
    EXPECT_EQ(copy.GetLParam(), -5);
    EXPECT_EQ(copy.GetWindowHandle(), window);
    EXPECT_EQ(copy.GetResult(), 0);
}

TEST(Win32Events, PositionsAndSizesAreSignExtendedWords)
{
    CWin32NativeEvent move(nullptr, WM_MOUSEMOVE, 0, Words(10, 65526));
    Core::C2DPoint p;
    EXPECT_EQ(CWin32MouseEvent(move).GetPosition(p), Core::C2DPoint(10, -10));
    EXPECT_EQ(&CWin32PositionEvent(move).GetPosition(p), &p);

    CWin32NativeEvent size(nullptr, WM_SIZE, 0, Words(65535, 300));
    Core::C2DSize s;
    EXPECT_EQ(CWin32SizeEvent(size).GetSize(s), Core::C2DSize(-1, 300));
    // Only the low 32 bits of the lParam carry the words.
    CWin32NativeEvent wide(nullptr, WM_MOVE, 0, int64_t{0x7FFF00000000} | Words(3, 4));
    EXPECT_EQ(CWin32PositionEvent(wide).GetPosition(p), Core::C2DPoint(3, 4));
}

TEST(Win32Events, WheelDeltaCountsWholeNotchesTowardZero)
{
    const struct
    {
        int16_t raw;
        int32_t notches;
    } cases[] = {{240, 2}, {120, 1}, {119, 0}, {-119, 0}, {-120, -1}, {-360, -3}, {0, 0}};
    for (const auto& c : cases) {
        CWin32NativeEvent wheel(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.raw)), 0);
        EXPECT_EQ(CWin32MouseWheelEvent(wheel).GetDelta(), c.notches) << c.raw;
    }
}

TEST(Win32Events, VirtualKeysMapToFrameworkKeyCodes)
{
    const struct
    {
        int virtualKey;
        EKey key;
    } cases[] = {{VK_RETURN, KeyReturn}, {VK_SPACE, KeySpace},    {VK_TAB, KeyTab},
                 {VK_ESCAPE, KeyEscape}, {VK_SHIFT, KeyShift},    {VK_MENU, KeyAlt},
                 {VK_UP, KeyUp},         {VK_DOWN, KeyDown},      {VK_LEFT, KeyLeft},
                 {VK_RIGHT, KeyRight},   {VK_PRIOR, KeyPageUp},   {VK_NEXT, KeyPageDown},
                 {VK_DELETE, KeyDelete}, {VK_BACK, KeyBackspace}, {VK_CONTROL, KeyOther},
                 {'A', KeyOther},        {VK_F1, KeyOther},       {0, KeyOther}};
    for (const auto& c : cases) {
        CWin32NativeEvent down(nullptr, WM_KEYDOWN, static_cast<WPARAM>(c.virtualKey), 1);
        CWin32KeyEvent key(down);
        EXPECT_EQ(key.GetKey(), c.key) << c.virtualKey;
        EXPECT_EQ(key.GetChar(), -1) << c.virtualKey;
        CWin32NativeEvent up(nullptr, WM_KEYUP, static_cast<WPARAM>(c.virtualKey), 1);
        EXPECT_EQ(CWin32KeyEvent(up).GetKey(), c.key) << c.virtualKey;
    }
}

TEST(Win32Events, CharacterMessagesCarryTheCharacterAndNoKey)
{
    CWin32NativeEvent letter(nullptr, WM_CHAR, 'a', Words(3, 0));
    CWin32KeyEvent key(letter);
    EXPECT_EQ(key.GetKey(), KeyNone);
    EXPECT_EQ(key.GetChar(), 97);
    EXPECT_EQ(key.GetRepeatCount(), 3u);
    // A character above 127 reads as a negative signed byte; only the low byte counts.
    CWin32NativeEvent high(nullptr, WM_CHAR, 0x1E9, 0);
    EXPECT_EQ(CWin32KeyEvent(high).GetChar(), static_cast<int8_t>(0xE9));
    // The virtual key of a character message is not looked up.
    CWin32NativeEvent carriageReturn(nullptr, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(CWin32KeyEvent(carriageReturn).GetKey(), KeyNone);
}

TEST(Win32Events, MouseButtonsComeFromTheKeyFlags)
{
    const struct
    {
        WPARAM flags;
        bool left, right, middle, extra, any;
    } cases[] = {
        {0, false, false, false, false, false},
        {MK_LBUTTON, true, false, false, false, true},
        {MK_RBUTTON, false, true, false, false, true},
        {MK_MBUTTON, false, false, true, false, true},
        {MK_XBUTTON1, false, false, false, true, true},
        {MK_XBUTTON2, false, false, false, true, true},
        // Shift and Control flags are no buttons.
        {MK_SHIFT | MK_CONTROL, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        CWin32NativeEvent native(nullptr, WM_MOUSEMOVE, c.flags, 0);
        CWin32MouseEvent mouse(native);
        EXPECT_EQ(mouse.IsButtonDown(MouseButtonLeft), c.left) << c.flags;
        EXPECT_EQ(mouse.IsButtonDown(MouseButtonRight), c.right) << c.flags;
        EXPECT_EQ(mouse.IsButtonDown(MouseButtonMiddle), c.middle) << c.flags;
        EXPECT_EQ(mouse.IsButtonDown(MouseButtonExtra), c.extra) << c.flags;
        EXPECT_EQ(mouse.IsAnyButtonDown(), c.any) << c.flags;
        EXPECT_FALSE(mouse.IsButtonDown(static_cast<EMouseButton>(4)));
        EXPECT_FALSE(mouse.IsButtonDown(static_cast<EMouseButton>(-1)));
    }
}

TEST(Win32Events, EnableCreateAndHotKeyEvents)
{
    CWin32NativeEvent enabled(nullptr, WM_ENABLE, 1, 0);
    EXPECT_TRUE(CWin32EnableEvent(enabled).IsEnabled());
    // Only the value 1 enables.
    CWin32NativeEvent other(nullptr, WM_ENABLE, 2, 0);
    EXPECT_FALSE(CWin32EnableEvent(other).IsEnabled());

    CREATESTRUCTA create{};
    create.x = 5;
    create.y = -6;
    create.cx = 70;
    create.cy = 80;
    CWin32NativeEvent open(nullptr, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    Core::C2DRectangle r;
    EXPECT_EQ(CWin32OpenEvent(open).GetRect(r), Core::C2DRectangle(5, -6, 70, 80));
    CWin32NativeEvent noCreateStruct(nullptr, WM_CREATE, 0, 0);
    EXPECT_EQ(CWin32OpenEvent(noCreateStruct).GetRect(r), Core::C2DRectangle());

    CWin32NativeEvent hotKey(nullptr, WM_HOTKEY, 0, Words(0x0006, 'K'));
    CWin32HotKeyEvent hot(hotKey);
    EXPECT_EQ(hot.GetVirtualKey(), static_cast<uint32_t>('K'));
    EXPECT_EQ(hot.GetModifiers(), 6u);
    EXPECT_EQ(&hot.GetNativeEvent(), &hotKey);
}

TEST(Win32Events, TranslatedMouseEventOffsetsOnlyThePosition)
{
    CWin32NativeEvent native(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, Words(10, 20));
    CWin32MouseEvent mouse(native);
    Private::CTranslatedMouseEvent translated(mouse);
    Core::C2DPoint p;
    EXPECT_EQ(translated.GetPosition(p), Core::C2DPoint(10, 20));
    translated.SetOffset(Core::C2DPoint(-4, 5));
    EXPECT_EQ(translated.GetPosition(p), Core::C2DPoint(6, 25));
    EXPECT_TRUE(translated.IsButtonDown(MouseButtonLeft));
    EXPECT_TRUE(translated.IsAnyButtonDown());
    EXPECT_EQ(&translated.GetNativeEvent(), &native);
}

class Win32ModifierTest : public GUITest::GUIFixture
{};

// Modifiers read the key state of the message being handled, as the thread last retrieved it.
TEST_F(Win32ModifierTest, ModifierIsDownWhileItsKeyIsHeld)
{
    HWND window = Top();
    SetFocus(window);
    CWin32NativeEvent native(window, WM_MOUSEMOVE, 0, 0);
    CWin32MouseEvent mouse(native);
    CWin32KeyEvent key(native);
    CWin32MouseWheelEvent wheel(native);

    User::Testing::KeyDown(VK_SHIFT);
    User::Testing::PumpUntilIdle();
    EXPECT_TRUE(mouse.IsModifierDown(ModifierShift));
    EXPECT_TRUE(key.IsModifierDown(ModifierShift));
    EXPECT_TRUE(wheel.IsModifierDown(ModifierShift));
    EXPECT_FALSE(mouse.IsModifierDown(ModifierControl));
    EXPECT_FALSE(mouse.IsModifierDown(ModifierAlt));
    EXPECT_FALSE(mouse.IsModifierDown(static_cast<EModifier>(3)));

    User::Testing::KeyDown(VK_CONTROL);
    User::Testing::KeyUp(VK_SHIFT);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(key.IsModifierDown(ModifierShift));
    EXPECT_TRUE(key.IsModifierDown(ModifierControl));
    User::Testing::KeyUp(VK_CONTROL);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(key.IsModifierDown(ModifierControl));
}

} // namespace
