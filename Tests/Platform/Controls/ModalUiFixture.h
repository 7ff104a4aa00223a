#pragma once
// Modal UI drawn by the layer, driven as a user would: the fixture turns the real modal UI on, gives it
// an active owner window, and runs a list of steps, one each time the modal loop has nothing left to do
// (input, a picture, a check), under a time limit.

#include "Platform/Controls/WinControls.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/ModalTimeLimit.h"
#include "Support/PngImage.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace ControlsTest {

class ModalUiFixture : public ::testing::Test
{
protected:
    using Step = std::function<void(HWND modal)>;

    void SetUp() override
    {
        InitCommonControls(); // the library that draws the modal UI is loaded as a program loads it
        User::Testing::Reset();
        m_folder = ZMTest::MakePrivateFolder("modal");
        User::Testing::UseRealModalUi(true);
        User::Testing::SetModalStepHook([this](HWND modal) {
            if (m_steps.empty())
                return false;
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(modal);
            return true;
        });
        m_owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        SetActiveWindow(m_owner);
        SetFocus(m_owner);
    }
    void TearDown() override
    {
        m_steps.clear();
        User::Testing::Reset();
    }

    // A child of the owner, as an editor inside its host's frame is the owner a modal window is given.
    HWND OwnerChild() const
    {
        return CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, m_owner, nullptr, nullptr,
                               nullptr);
    }

    void Then(Step step) { m_steps.push_back(std::move(step)); }
    void ThenKey(int key)
    {
        Then([key](HWND) { User::Testing::PressKey(key); });
    }
    void ThenChar(char c)
    {
        Then([c](HWND) { User::Testing::TypeChar(c); });
    }
    static void ClickAt(POINT p, User::Testing::Button button = User::Testing::Button::Left)
    {
        User::Testing::MouseMove(p.x, p.y);
        User::Testing::Click(button, p.x, p.y);
    }
    static POINT Centre(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The window's picture saved in the test's folder and compared with the reference of that name.
    void ExpectPicture(HWND h, const std::string& name) const
    {
        const std::string shot = (m_folder / name).string();
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(h, shot.c_str()));
        ZMTest::ExpectSamePicture(shot, std::string(ZM_CONTROLS_REFERENCES) + "/" + name, name.c_str());
    }

    std::filesystem::path m_folder;
    HWND m_owner = nullptr;
    std::deque<Step> m_steps;
};

} // namespace ControlsTest
