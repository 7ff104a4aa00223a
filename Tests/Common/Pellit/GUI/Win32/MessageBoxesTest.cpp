/*
 * Runs three message-box helpers against a scripted message box and compares the recorded calls
 * with the arguments passed in. Script and records are reset before and after a test, so none of
 * them carries over.
 */
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"

#include <gtest/gtest.h>

#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"

namespace Pellit::GUI::Win32 {
namespace {

class SystemMessageBoxes : public ::testing::Test
{
protected:
    void SetUp() override { User::Testing::ResetDialogs(); }
    void TearDown() override
    {
        User::Testing::ResetDialogs();
        User::Testing::Reset();
    }
};

TEST_F(SystemMessageBoxes, EachShowsItsIconAndAnswersWhatTheBoxAnswers)
{
    struct Case
    {
        int32_t (*show)(HWND, const char*, const char*);
        UINT type;
    };
    const Case cases[] = {{&ShowInfoMessage, 0x40}, {&ShowWarningMessage, 0x30}, {&ShowErrorMessage, 0x10}};
    // Answers 1 to every box, so a helper returning 1 has passed the box's answer through.
    User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return 1; });
    for (const Case& c : cases)
        EXPECT_EQ(c.show(nullptr, "text", "caption"), 1);
    const auto calls = User::Testing::MessageBoxCalls();
    // Fatal on failure, because the loop below indexes three calls.
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].type, cases[i].type);
        EXPECT_EQ(calls[i].owner, nullptr);
        EXPECT_EQ(calls[i].text, "text");
        EXPECT_EQ(calls[i].caption, "caption");
    }
    // No box for an owner that is not a window: 0, as MessageBoxA answers.
    EXPECT_EQ(ShowErrorMessage(reinterpret_cast<HWND>(0x4242), "t", "c"), 0);
}

} // namespace
} // namespace Pellit::GUI::Win32
