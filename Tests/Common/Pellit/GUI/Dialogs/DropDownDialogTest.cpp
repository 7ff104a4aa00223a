/*
 * Runs the drop-down dialog with scripted keys and checks its answer and the index it hands back.
 * Enter accepts, Escape refuses, and -1 stands for no index in both a refusal and an accepted
 * empty list.
 */
#include "Common/Pellit/GUI/Dialogs/DropDownDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Controls/WinControls.h"
#include "Platform/User/UserTesting.h"
#include "Support/ModalTimeLimit.h"

namespace Pellit::GUI::Dialogs {
namespace {

class DropDownDialogTest : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
    }
    void TearDown() override { User::Testing::Reset(); }

    // Creates the dialog with the choices, queues the user's keys and runs it.
    static bool Run(CDropDownDialog& dialog, std::initializer_list<const char*> choices,
                    std::initializer_list<int> keys, int32_t& index)
    {
        dialog.SetTitle("VST Plug-In Shell - Select");
        dialog.SetMessage("Please select the plug-in to insert:");
        for (const char* choice : choices)
            dialog.AddItem(choice);
        if (!dialog.Create(nullptr))
            return false;
        // The keys are queued after Create, when there is a window to take them, and before
        // RunModal, which blocks until the dialog ends.
        for (int key : keys)
            User::Testing::PressKey(key);
        // Neither a valid choice nor -1, so the tests can tell that RunModal wrote the index.
        index = 99;
        return dialog.RunModal(index);
    }
};

TEST_F(DropDownDialogTest, EnterAcceptsTheChoiceMadeInTheListWhichStartsOnTheFirst)
{
    CDropDownDialog dialog;
    int32_t index = 0;
    // The list starts at index 0, and two Down keys lead to 2.
    EXPECT_TRUE(Run(dialog, {"Alpha", "Beta", "Gamma"}, {VK_DOWN, VK_DOWN, VK_RETURN}, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(DropDownDialogTest, EscapeRefusesWithNoIndexEvenAfterAChange)
{
    CDropDownDialog dialog;
    int32_t index = 0;
    EXPECT_FALSE(Run(dialog, {"Alpha", "Beta"}, {VK_DOWN, VK_ESCAPE}, index));
    EXPECT_EQ(index, -1);
}

TEST_F(DropDownDialogTest, WithoutChoicesOkAnswersTrueWithNoIndex)
{
    CDropDownDialog dialog;
    int32_t index = 0;
    // True alone does not promise a usable index.
    EXPECT_TRUE(Run(dialog, {}, {VK_RETURN}, index));
    EXPECT_EQ(index, -1);
}

} // namespace
} // namespace Pellit::GUI::Dialogs
