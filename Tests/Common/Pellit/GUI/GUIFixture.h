#pragma once
// A clean window system per test (manual clock, no windows, no classes) and one plain window class whose
// procedure a test may hook.

#include <gtest/gtest.h>

#include <functional>

#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/ModalTimeLimit.h"

namespace GUITest {

class GUIFixture : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

public:
    // Answers true with a result to take the message, false to let default processing have it.
    using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

    static constexpr const char* PlainClass = "GUITestPlainWindow";

protected:
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = PlainClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        HookSlot() = nullptr;
    }

    void TearDown() override
    {
        HookSlot() = nullptr;
        User::Testing::Reset();
    }

    static HWND Top(int x = 100, int y = 100, int cx = 400, int cy = 300, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateWindowExA(0, PlainClass, "top", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    }

    static HWND Child(HWND parent, int x = 10, int y = 20, int cx = 100, int cy = 50,
                      DWORD style = WS_CHILD | WS_VISIBLE)
    {
        return CreateWindowExA(0, PlainClass, "child", style, x, y, cx, cy, parent, nullptr, nullptr, nullptr);
    }

    static void SetHook(Hook hook) { HookSlot() = std::move(hook); }

private:
    static Hook& HookSlot()
    {
        static Hook hook;
        return hook;
    }

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        if (HookSlot() && HookSlot()(hwnd, message, wParam, lParam, result))
            return result;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

} // namespace GUITest
