/*
 * Opens message boxes in the real modal UI, answers them by mouse, keys, script, quit message or
 * time limit, and checks the button ID that comes back. The call that shows a box blocks until it
 * is answered, so a test queues its steps first, then makes the call, then checks. Steps may
 * capture locals by reference because they run inside that blocking call. Owner checks go with
 * this: the frame is disabled while a box is open and enabled again once it closes.
 */
#include "ModalUiFixture.h"

#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserInput.h"
#include "Platform/User/WinDialog.h"

#include <gtest/gtest-spi.h>

#include <chrono>
#include <vector>

namespace ControlsTest {
namespace {

class MessageBoxes : public ModalUiFixture
{
protected:
    void TearDown() override
    {
        User::Testing::ResetDialogs();
        ModalUiFixture::TearDown();
    }
    // Unless a script or headless mode answers, the steps must be queued before this call: with
    // none left, the time limit has to end the box. The owner is the fixture's frame, so tests
    // that need another owner or a shorter limit call MessageBoxA themselves.
    int Show(UINT type, const char* text = "Save the changes to the preset?", const char* caption = "ZeltoMix")
    {
        ZMTest::CModalTimeLimit limit("the message box");
        return MessageBoxA(m_owner, text, caption, type);
    }
};

TEST_F(MessageBoxes, TheBoxShowsItsTextIconAndButtonsAndAClickAnswers)
{
    Then([&](HWND box) {
        EXPECT_FALSE(IsWindowEnabled(m_owner)) << "the owner is disabled while the box is open";
        EXPECT_EQ(GetWindow(box, GW_OWNER), m_owner);
        ExpectPicture(box, "MessageBoxYesNoCancel.png");
        ClickAt(Centre(GetDlgItem(box, IDNO)));
    });
    EXPECT_EQ(Show(MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    Then([&](HWND box) {
        ExpectPicture(box, "MessageBoxError.png");
        ClickAt(Centre(GetDlgItem(box, IDOK)));
    });
    EXPECT_EQ(
        Show(MB_OK | MB_ICONERROR, "The skin could not be loaded:\nline 12: unknown element \"SLIDR\".", "Skin Error"),
        IDOK);
}

TEST_F(MessageBoxes, TheKeyboardAnswers)
{
    struct Case
    {
        const char* name;
        UINT type;
        std::vector<int> keys; // a negative entry types that character
        int answer;
    };
    const Case cases[] = {
        {"enter presses OK", MB_OK, {VK_RETURN}, IDOK},
        {"escape on OK alone answers OK", MB_OK | MB_ICONINFORMATION, {VK_ESCAPE}, IDOK},
        {"escape answers Cancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"tab moves to No, enter presses it", MB_YESNO, {VK_TAB, VK_RETURN}, IDNO},
        {"shift-tab wraps to Cancel", MB_YESNOCANCEL, {VK_SHIFT, VK_TAB, VK_RETURN}, IDCANCEL},
        {"the second default button", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {"escape does nothing without Cancel, a mnemonic presses its button", MB_YESNO, {VK_ESCAPE, -'n'}, IDNO},
        {"space presses the focused button", MB_RETRYCANCEL | MB_ICONWARNING, {VK_SPACE}, IDRETRY},
        {"right moves to the next button", MB_YESNOCANCEL, {VK_RIGHT, VK_RETURN}, IDNO},
        {"up wraps past the text to the last button", MB_YESNOCANCEL, {VK_UP, VK_RETURN}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key is a step of its own, so the box handles one before the next arrives.
        // Virtual-key codes are positive, so the sign marks a character: -'n' is negated back to
        // 'n'. Shift goes down without a release, which makes the Tab after it a shift-tab.
        for (int key : c.keys) {
            if (key == VK_SHIFT)
                Then([](HWND) { User::Testing::KeyDown(VK_SHIFT); });
            else if (key < 0)
                ThenChar(static_cast<char>(-key));
            else
                ThenKey(key);
        }
        EXPECT_EQ(Show(c.type), c.answer);
        // Shift may still be held here, and a box that closed early leaves keys unplayed. Either
        // would spill into the next case's box.
        User::Testing::KeyUp(VK_SHIFT);
        m_steps.clear();
    }
}

// A box given a child window as its owner disables that window's frame: the window manager focusing the
// frame while the box is open leaves the keys with the box.
TEST_F(MessageBoxes, AChildOwnersFrameIsDisabledAndItsActivationLeavesTheKeysWithTheBox)
{
    HWND child = OwnerChild();
    HWND active = nullptr;
    Then([&](HWND) {
        EXPECT_FALSE(IsWindowEnabled(m_owner)) << "the frame is disabled while the box is open";
        User::Input::Activate(m_owner); // as the presenter does on the frame's X FocusIn
        active = GetActiveWindow();
        // Sent in the same step as the activation. If the frame had taken the keys, this Escape
        // would miss the box, the next step would click Yes, and the answer would be IDYES instead
        // of IDCANCEL.
        User::Testing::PressKey(VK_ESCAPE);
    });
    Then([&](HWND box) { ClickAt(Centre(GetDlgItem(box, IDYES))); }); // only when the keys went astray
    int answer = 0;
    {
        ZMTest::CModalTimeLimit limit("the message box");
        answer = MessageBoxA(child, "Save the changes to the preset?", "ZeltoMix", MB_YESNOCANCEL);
    }
    EXPECT_EQ(answer, IDCANCEL) << "the escape did not reach the box";
    EXPECT_NE(active, m_owner);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_TRUE(IsWindowEnabled(child));
}

// A text of more lines than the screen holds (a skin's list of errors) shows what fits: the box and its
// button stay on the screen, where the pointer answers it.
TEST_F(MessageBoxes, ABoxWithATextTallerThanTheScreenKeepsItsButtonsOnTheScreen)
{
    User::Testing::SetScreenSize(800, 600);
    // One heading and 200 error lines make 201 lines; even at four pixels each they would need 804
    // pixels, more than the screen's 600.
    std::string text = "There were errors while loading skin.xml:";
    for (int line = 1; line <= 200; ++line)
        text += "\n- error: line " + std::to_string(line) + ": unknown element";
    RECT box{}, ok{};
    Then([&](HWND shown) {
        // Both rectangles are read while the box is open, since its windows are gone once the call
        // returns.
        GetWindowRect(shown, &box);
        GetWindowRect(GetDlgItem(shown, IDOK), &ok);
        ClickAt(Centre(GetDlgItem(shown, IDOK)));
    });
    EXPECT_EQ(Show(MB_OK | MB_ICONERROR, text.c_str(), "PSML Loading Error"), IDOK);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, 600);
    EXPECT_LE(ok.bottom, box.bottom);
    EXPECT_GT(box.bottom - box.top, 300) << "the text still takes the room there is";
}

TEST_F(MessageBoxes, AScriptStillAnswersAndHeadlessTheDefaultButtonAnswersWithoutABox)
{
    // The script wins although the real modal UI is on: no step is queued, yet the call returns.
    // The headless call below has no script, so MB_DEFBUTTON2 decides, and the second of Yes and
    // No is IDNO. Both calls are recorded.
    User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return IDNO; });
    EXPECT_EQ(Show(MB_YESNO), IDNO);
    User::Testing::SetMessageBoxScript(nullptr);
    User::Testing::UseRealModalUi(false);
    EXPECT_EQ(Show(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(User::Testing::MessageBoxCalls().size(), 2u);
}

TEST_F(MessageBoxes, AQuitEndsTheBoxAndReachesTheOuterLoop)
{
    Then([](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(Show(MB_YESNO | MB_DEFBUTTON2), IDNO); // ended without a button: the default button's answer
    MSG m;
    // The box's own loop sees the quit first and has to pass it on. The test stands in for the
    // outer loop: it finds the message with its exit code 3 and removes it, so that it does not
    // linger in the queue.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(MessageBoxes, ABoxNobodyAnswersFailsTheTestWhenItsTimeLimitRunsOut)
{
    HWND owner = m_owner;
    int answer = -1;
    // The macro accepts the expected failure from whichever thread reports it. The limit is one
    // second, so the seconds named in the message equal the slowdown factor itself.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            ZMTest::CModalTimeLimit limit("the unanswered box", std::chrono::seconds(1));
            answer = MessageBoxA(owner, "Nobody answers.", "ZeltoMix", MB_OKCANCEL);
        },
        "still waiting on the unanswered box after " + std::to_string(ZMTest::kModalLimitSlowdown) + " s");
    EXPECT_EQ(answer, IDCANCEL) << "the guard closes the box";
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    MSG m;
    // Takes a WM_QUIT off the queue if one is there, so that it cannot end a later test's modal
    // loop; finding none is fine, so the result is not checked.
    PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

} // namespace
} // namespace ControlsTest
