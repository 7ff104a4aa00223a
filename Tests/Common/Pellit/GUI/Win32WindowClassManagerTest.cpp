#include "Common/Pellit/GUI/Win32WindowClassManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"

namespace {

using namespace Pellit;
using Pellit::GUI::CWin32WindowClassManager;

class Win32WindowClassManagerTest : public GUITest::GUIFixture
{
protected:
    static WNDCLASSEXA Description(const char* name)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = GUI::Win32::GetModuleInstance();
        wc.lpszClassName = name;
        return wc;
    }

    static bool ClassExists(const char* name)
    {
        WNDCLASSEXA found{};
        return GetClassInfoExA(GUI::Win32::GetModuleInstance(), name, &found) != FALSE;
    }

    static HWND Create(const char* name)
    {
        return CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GUI::Win32::GetModuleInstance(),
                               nullptr);
    }
};

TEST_F(Win32WindowClassManagerTest, SecondRegistrationFailsQuietlyAndBothWindowsExist)
{
    CWin32WindowClassManager manager;
    const Core::CCharString name = GUI::Win32::MakeModuleName("::_Pellit_GUI_ChildWindowClass64_");
    const WNDCLASSEXA wc = Description(name.c_str());

    EXPECT_TRUE(manager.Register(wc));
    HWND first = Create(name.c_str());
    EXPECT_FALSE(manager.Register(wc));
    HWND second = Create(name.c_str());
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_TRUE(manager.IsRegistered(name.c_str()));
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(Win32WindowClassManagerTest, ClassesOfOthersAreNotRecorded)
{
    CWin32WindowClassManager manager;
    // Registered by someone else first: the manager must not unregister it later.
    EXPECT_FALSE(manager.Register(Description(PlainClass)));
    EXPECT_FALSE(manager.IsRegistered(PlainClass));
    // A description the window system refuses.
    WNDCLASSEXA broken = Description("Broken");
    broken.cbSize = 48;
    EXPECT_FALSE(manager.Register(broken));
    EXPECT_FALSE(manager.IsRegistered("Broken"));
    EXPECT_FALSE(manager.IsRegistered(nullptr));
}

TEST_F(Win32WindowClassManagerTest, DestructionUnregistersEveryRecordedClass)
{
    const Core::CCharString frame = GUI::Win32::MakeModuleName("::_Pellit_GUI_FrameWindowClass_");
    const Core::CCharString dialog = GUI::Win32::MakeModuleName("::_Pellit_GUI_DialogWindowClass64_");
    {
        auto manager = std::make_unique<CWin32WindowClassManager>();
        ASSERT_TRUE(manager->Register(Description(frame.c_str())));
        ASSERT_TRUE(manager->Register(Description(dialog.c_str())));
        EXPECT_TRUE(ClassExists(frame.c_str()));
        EXPECT_TRUE(ClassExists(dialog.c_str()));
    }
    EXPECT_FALSE(ClassExists(frame.c_str()));
    EXPECT_FALSE(ClassExists(dialog.c_str()));
    // The class of another registrant stays.
    EXPECT_TRUE(ClassExists(PlainClass));
}

TEST_F(Win32WindowClassManagerTest, ClassNamesStartWithTheModuleHandle)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%p", static_cast<void*>(GUI::Win32::GetModuleInstance()));
    const Core::CCharString name = GUI::Win32::MakeModuleName("::_Pellit_GUI_GenericWindowClass_");
    EXPECT_NE(GUI::Win32::GetModuleInstance(), nullptr);
    Core::CCharString expected(prefix);
    expected.Append("::_Pellit_GUI_GenericWindowClass_");
    EXPECT_EQ(expected, name);
    EXPECT_EQ(&CWin32WindowClassManager::Get(), &CWin32WindowClassManager::Get());
}

} // namespace
