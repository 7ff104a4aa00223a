#include "ElementTestKit.h"
#include "GallerySkin.h"
#include "PrivateFontTestKit.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/User/MenuTesting.h"

namespace {

using namespace SkinUITest;

// The gallery in a top window large enough for it, with its pictures and its private font beside it.
class GalleryTest : public SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetWindowPos(top, nullptr, 0, 0, 640, 520, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(WriteGalleryPictures(folder));
        std::filesystem::copy_file(kPrivateFontFile, folder / "title.ttf");
        widget->SetShowReport(true);
        ASSERT_TRUE(Open(kGallerySkin)) << Report();
    }

    void TearDown() override
    {
        User::Testing::ResetMenus();
        SkinUIFixture::TearDown();
    }

    // The centre of the pixels of a control's own colour, in screen coordinates.
    POINT CentreOf(uint32_t colour)
    {
        const CShownPixels shown(widget->GetHandle());
        const CFound found = shown.Find(RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
        EXPECT_GE(found.right, found.left) << "no pixel of colour " << std::hex << colour;
        POINT point{(found.left + found.right) / 2, (found.top + found.bottom) / 2};
        ClientToScreen(widget->GetHandle(), &point);
        return point;
    }
    // Whether any pixel shows the colour.
    bool Shows(uint32_t colour)
    {
        const CShownPixels shown(widget->GetHandle());
        const CFound found = shown.Find(RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
        return found.right >= found.left;
    }

    // A drag with the left button, as a hand makes it: press, two moves, release.
    static void DragBy(POINT from, int dx, int dy)
    {
        User::Testing::MouseMove(from.x, from.y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseMove(from.x + dx / 2, from.y + dy / 2);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseMove(from.x + dx, from.y + dy);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
    }
    static void ClickAt(POINT at)
    {
        User::Testing::MouseMove(at.x, at.y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::AdvanceAndPump(1000);
    }

    // The native controls of the skin's content of a window class, in z-order.
    std::vector<HWND> Natives(const char* className)
    {
        std::vector<HWND> found;
        HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
        for (HWND child = content != nullptr ? GetWindow(content, GW_CHILD) : nullptr; child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            if (strcasecmp(name, className) == 0)
                found.push_back(child);
        }
        return found;
    }
    static std::string TextOf(HWND window)
    {
        char text[128] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    // The texts that the skin's tooltips show for its content, sorted.
    std::vector<std::string> TipTexts()
    {
        const std::vector<HWND> tips = SkinUITest::TipWindows();
        HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
        std::vector<std::string> texts;
        for (HWND tip : tips) {
            char text[80] = {};
            TOOLINFOA info{};
            info.cbSize = sizeof info;
            info.hwnd = content;
            info.uId = reinterpret_cast<UINT_PTR>(content);
            info.lpszText = text;
            SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
            texts.emplace_back(text);
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    double Value(const char* id)
    {
        Pellit::DataModel::Objects::ICaptureParam* param = Param(id);
        EXPECT_NE(param, nullptr) << id;
        return param != nullptr ? param->GetValue() : -1.0;
    }

    static std::string Report()
    {
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }
};

TEST_F(GalleryTest, EveryElementShowsItsModelAsTheReference)
{
    EXPECT_EQ(MatchReference("Gallery"), 0);
    EXPECT_EQ(ResolvedFace(), kPrivateFontFamily) << "the skin's font is installed while it is loaded";
}

// What a hand does to a control, where the control shows its own colour.
enum class EGesture
{
    Drag,  // by (dx, dy)
    Wheel, // dx notches, the pointer over the control
    Keys,  // a click to focus it, then dx presses of the key dy
    Click,
    Hold, // pressed, read while still held
    Pick, // a click that opens a menu, whose entry of the text is picked
};

struct CGestureCase
{
    const char* name;
    uint32_t colour;
    EGesture gesture;
    int dx;
    int dy;
    const char* pick;
    const char* param;
    double expected;
    double tolerance;
};

// Each case starts from the gallery as loaded. A pointer at the centre of a 64-pixel pad stands on its
// pixel 31; a pad maps pixel p of w to p / (w - 1).
TEST_F(GalleryTest, DragsWheelKeysAndClicksMoveEachControlsParameter)
{
    using namespace GalleryColours;
    const CGestureCase cases[] = {
        // 50 of its 100 pixels: half of -24..24.
        {"knob dragged up", Knob, EGesture::Drag, 0, -50, nullptr, "gain", 24.0, 0.0},
        // Its 31 frames are its positions: a notch or a key is one step of 48 / 30.
        {"knob wheeled", Knob, EGesture::Wheel, 2, 0, nullptr, "gain", 3.2, 1e-9},
        {"knob keyed up", Knob, EGesture::Keys, 3, VK_UP, nullptr, "gain", 4.8, 1e-9},
        {"knob keyed down", Knob, EGesture::Keys, 1, VK_DOWN, nullptr, "gain", -1.6, 1e-9},
        // The thumb dragged by half its pixel range of 48.
        {"slider thumb dragged up", SliderThumb, EGesture::Drag, 0, -24, nullptr, "mix", 90.0, 0.0},
        {"toggle held", Toggle, EGesture::Hold, 0, 0, nullptr, "hold", 1.0, 0.0},
        {"toggle released", Toggle, EGesture::Click, 0, 0, nullptr, "hold", 0.0, 0.0},
        {"button clicked", Button0, EGesture::Click, 0, 0, nullptr, "mode", 1.0, 0.0},
        {"menu button picked", Menu, EGesture::Pick, 0, 0, "Noise", "shape", 3.0, 0.0},
        {"invisible toggle held", InvisibleToggle, EGesture::Hold, 0, 0, nullptr, "solo", 1.0, 0.0},
        {"invisible button clicked", InvisibleButton, EGesture::Click, 0, 0, nullptr, "phase", 1.0, 0.0},
        {"invisible menu picked", InvisibleMenu, EGesture::Pick, 0, 0, "5", "band", 5.0, 0.0},
        // Half of its 64 and 40 pixel ranges from 0.25 and 0.75, the latter held at the top.
        {"scratch pad dragged right", ScratchPad, EGesture::Drag, 32, 0, nullptr, "sx", 0.75, 1e-9},
        {"scratch pad dragged up", ScratchPad, EGesture::Drag, 0, -20, nullptr, "sy", 1.0, 0.0},
        // The pad follows the pointer to pixel 31 + 16 of 64.
        {"xy pad dragged", XYPad, EGesture::Drag, 16, 10, nullptr, "px", 47.0 / 63.0, 1e-9},
        // A band 16 pixels wide, both ends included, of the 64: the view zooms by 64 / 17.
        {"zoom pad band", ZoomPad, EGesture::Drag, 16, 0, nullptr, "zoom", 64.0 / 17.0, 1e-9},
        // The thumb moves with the pointer: 10 of 64 pixels from the middle.
        {"joystick dragged", JoystickThumb, EGesture::Drag, 10, 0, nullptr, "jx", 0.5 + 10.0 / 64.0, 1e-9},
        // Half of its 100-pixel range of 0..200 from 100.
        {"text control dragged up", TextControl, EGesture::Drag, 0, -50, nullptr, "spread", 200.0, 0.0},
    };
    for (const CGestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(kGallerySkin)) << Report();
        const POINT at = CentreOf(c.colour);
        switch (c.gesture) {
        case EGesture::Drag:
            DragBy(at, c.dx, c.dy);
            break;
        case EGesture::Wheel:
            User::Testing::MouseMove(at.x, at.y);
            User::Testing::PumpUntilIdle();
            for (int i = 0; i < c.dx; ++i)
                User::Testing::MouseWheel(WHEEL_DELTA);
            User::Testing::PumpUntilIdle();
            break;
        case EGesture::Keys:
            ClickAt(at);
            for (int i = 0; i < c.dx; ++i)
                User::Testing::PressKey(c.dy);
            User::Testing::PumpUntilIdle();
            break;
        case EGesture::Click:
            ClickAt(at);
            break;
        case EGesture::Hold:
            User::Testing::MouseMove(at.x, at.y);
            User::Testing::MouseDown(User::Testing::Button::Left);
            User::Testing::PumpUntilIdle();
            break;
        case EGesture::Pick: {
            std::vector<std::string> entries;
            const char* pick = c.pick;
            User::Testing::SetPopupMenuScript([&entries, pick](const User::Testing::PopupMenuCall& call) {
                for (const auto& item : User::Testing::MenuItems(call.menu))
                    entries.push_back(item.text);
                User::Testing::MenuChoice choice;
                User::Testing::FindMenuItem(call.menu, pick, choice);
                return choice;
            });
            ClickAt(at);
            EXPECT_FALSE(entries.empty());
            break;
        }
        }
        EXPECT_NEAR(Value(c.param), c.expected, c.tolerance);
        if (c.gesture == EGesture::Hold) {
            User::Testing::MouseUp(User::Testing::Button::Left);
            User::Testing::PumpUntilIdle();
        }
        EXPECT_FALSE(Param(c.param)->IsCaptured()) << "every gesture ends";
    }
}

// The native controls edit their parameters and strings as a hand does: a click on the check box and the
// action button, a pick in the list, typing into the edit boxes.
TEST_F(GalleryTest, TheSystemControlsAndEditBoxesWriteTheirObjects)
{
    const std::vector<HWND> buttons = Natives("Button");
    ASSERT_EQ(buttons.size(), 2u);
    HWND checkBox = (GetWindowLongA(buttons[0], GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX ? buttons[0] : buttons[1];
    HWND actionButton = checkBox == buttons[0] ? buttons[1] : buttons[0];
    EXPECT_EQ(SendMessageA(checkBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    RECT r{};
    GetWindowRect(checkBox, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_DOUBLE_EQ(Value("link"), 0.0);
    EXPECT_EQ(TextOf(actionButton), "Reset");
    GetWindowRect(actionButton, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(actionRuns, 1);

    const std::vector<HWND> lists = Natives("ComboBox");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(SendMessageA(lists[0], CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(lists[0], CB_GETCURSEL, 0, 0), 1);
    SendMessageA(lists[0], CB_SETCURSEL, 3, 0);
    SendMessageA(GetParent(lists[0]), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(lists[0]), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(lists[0]));
    User::Testing::PumpUntilIdle();
    EXPECT_DOUBLE_EQ(Value("slope"), 3.0);

    const std::vector<HWND> edits = Natives("Edit");
    ASSERT_EQ(edits.size(), 2u);
    HWND delay = TextOf(edits[0]) == "warm" ? edits[1] : edits[0];
    HWND note = delay == edits[0] ? edits[1] : edits[0];
    EXPECT_EQ(TextOf(note), "warm");
    SetFocus(delay);
    SendMessageA(delay, EM_SETSEL, 0, -1);
    for (const char c : std::string("250\r"))
        User::Testing::TypeChar(c);
    User::Testing::PumpUntilIdle();
    EXPECT_DOUBLE_EQ(Value("delay"), 250.0);
    SetFocus(note);
    SendMessageA(note, EM_SETSEL, 0, -1);
    for (const char c : std::string("dark"))
        User::Testing::TypeChar(c);
    User::Testing::PumpUntilIdle();
    SetFocus(nullptr);
    auto* string = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find("note"));
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->GetValue(), "dark");
}

// A double click on the editable text opens its dialog, whose typing writes the string at every key.
TEST_F(GalleryTest, TheEditableTextWritesItsStringThroughItsDialog)
{
    auto* name = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find("name"));
    ASSERT_NE(name, nullptr);
    const POINT at = CentreOf(GalleryColours::TextField);
    User::Testing::MouseMove(at.x, at.y);
    for (int i = 0; i < 2; ++i) {
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::MouseUp(User::Testing::Button::Left);
    }
    User::Testing::PumpUntilIdle();
    HWND edit = GetFocus();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TextOf(edit), "Lead synth");
    for (const char c : std::string("Bass"))
        User::Testing::TypeChar(c);
    User::Testing::PumpUntilIdle();
    EXPECT_STREQ(name->GetValue(), "Bass");
    User::Testing::TypeChar('\r');
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(name->IsCaptured());
}

// The popup button opens the menu of its POPUP_MENU; a pick runs the entry's action.
TEST_F(GalleryTest, ThePopupButtonOpensItsMenuAndAPickRunsTheAction)
{
    std::vector<std::string> entries;
    User::Testing::SetPopupMenuScript([&entries](const User::Testing::PopupMenuCall& call) {
        entries.clear();
        for (const auto& item : User::Testing::MenuItems(call.menu))
            entries.push_back((item.type & MFT_SEPARATOR) != 0 ? "-" : item.text);
        User::Testing::MenuChoice choice;
        User::Testing::FindMenuItem(call.menu, "Bright", choice);
        return choice;
    });
    ClickAt(CentreOf(GalleryColours::PopupButton));
    EXPECT_EQ(entries, (std::vector<std::string>{"Load", "-", "Bright"}));
    EXPECT_EQ(actionRuns, 1);
}

// A change of every object of the model moves what shows it, as the second reference shows.
TEST_F(GalleryTest, AModelChangeMovesEveryBoundWidget)
{
    using namespace GalleryColours;
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{"40 %", "Factory default", "Gain"}));
    const POINT thumbBefore = CentreOf(SliderThumb);
    const POINT stickBefore = CentreOf(JoystickThumb);
    EXPECT_TRUE(Shows(Button0));
    const struct
    {
        const char* id;
        double value;
    } changes[] = {{"gain", 12},   {"mix", 90},  {"out", 0.25},  {"hold", 1},   {"mode", 2},    {"shape", 3},
                   {"solo", 1},    {"phase", 1}, {"band", 4},    {"sx", 0.9},   {"sy", 0.1},    {"px", 0.2},
                   {"py", 0.8},    {"zoom", 4},  {"offset", 0.5}, {"jx", 0.9},  {"jy", 0.1},    {"link", 0},
                   {"slope", 3},   {"delay", 400}, {"spread", 25}};
    for (const auto& change : changes)
        Param(change.id)->SetValue(change.value);
    const struct
    {
        const char* id;
        const char* text;
    } texts[] = {{"preset", "User bank 3"}, {"name", "Pad"}, {"note", "airy"}};
    for (const auto& text : texts) {
        auto* string = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find(text.id));
        ASSERT_NE(string, nullptr) << text.id;
        string->SetValue(text.text);
    }
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{"90 %", "Gain", "User bank 3"}));
    const std::vector<HWND> edits = Natives("Edit");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(TextOf(edits[0]) + "," + TextOf(edits[1]), "airy,400 ms");
    const POINT thumbAfter = CentreOf(SliderThumb);
    const POINT stickAfter = CentreOf(JoystickThumb);
    EXPECT_LT(thumbAfter.y, thumbBefore.y) << "the slider's thumb rises";
    EXPECT_GT(stickAfter.x, stickBefore.x) << "the joystick's thumb goes right";
    EXPECT_GT(stickAfter.y, stickBefore.y) << "and down";
    EXPECT_FALSE(Shows(Button0));
    EXPECT_TRUE(Shows(Button2));
    const std::vector<HWND> lists = Natives("ComboBox");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(SendMessageA(lists[0], CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(MatchReference("GalleryChanged"), 0);
}

} // namespace
