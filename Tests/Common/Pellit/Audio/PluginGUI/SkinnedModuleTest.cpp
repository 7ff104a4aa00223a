// The real mono module as a host uses it: its property page shows the skinned editor, loaded from the
// default skin of the module's data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/Pellit/System/Files.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "PluginsFilters/Product.h"
#include "Support/PropertyPage.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"

namespace {

constexpr const char* kHostClass = "SkinnedModuleTestHost";

// Gives each test a host window and a private copy of the module, so the skin it finds is the one
// written here.
class SkinnedModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        // With the manual clock, time moves on only when the test advances it.
        User::Testing::UseManualClock(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = kHostClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        host = CreateWindowExA(0, kHostClass, "Host", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host, nullptr);

        // A copy of the module with a data folder of its own beside it.
        folder = ZMTest::MakePrivateFolder("module");
        const std::filesystem::path source(ZM_DX_MONO_MODULE);
        modulePath = folder / source.filename();
        std::filesystem::copy_file(source, modulePath);
        // The returned array belongs to the caller, so it is copied and then freed.
        char* data = nullptr;
        Pellit::System::GetDataFolderOf(ZMTest::SystemPath(modulePath).c_str(), &data);
        std::string dataFolder = data;
        delete[] data;
        // On systems where a backslash is an ordinary character in a file name, std::filesystem
        // would not split the path at it.
        for (char& c : dataFolder)
            if (c == '\\')
                c = '/';
        // An output stream does not create folders, so this must come before the skin is written.
        std::filesystem::create_directories(std::filesystem::path(dataFolder) / "Skins");
        std::ofstream(std::filesystem::path(dataFolder) / "Skins" / "default.xml")
            << R"(<SKIN width="160" height="90" background_color="#208040"></SKIN>)";
    }

    void TearDown() override
    {
        User::Testing::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Constructed before SetUp runs and, as the first member, destroyed after the others.
    Pellit::Testing::ScopedRegistry registry{"SkinnedModule"};
    HWND host = nullptr;
    std::filesystem::path folder;
    std::filesystem::path modulePath;
};

TEST_F(SkinnedModuleTest, ThePropertyPageShowsTheSkinnedEditor)
{
    // Declared before the filter, so the module's code is still loaded when the filter is
    // destroyed.
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::GetFilterClassId(filterClass);
    DirectShowHost::CFilterHost filter;
    ASSERT_EQ(filter.CreateFilter(module, filterClass), S_OK);

    SIZE size{};
    IPropertyPage* page = ZMTest::OpenPropertyPage(module, filter, size);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(size.cx, 160);
    EXPECT_EQ(size.cy, 90);

    // The page's 160 by 90 placed at 10, 20, which gives 10 + 160 = 170 and 20 + 90 = 110.
    RECT bounds{10, 20, 170, 110};
    ASSERT_EQ(page->Activate(host, &bounds, FALSE), S_OK);
    User::Testing::PumpUntilIdle();

    // The editor is one visible child of the host at the page's place, showing the skin's background.
    HWND editor = nullptr;
    // A visible child counts only if it has a child window of its own.
    for (HWND child = GetWindow(host, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetWindow(child, GW_CHILD) != nullptr)
            editor = child;
    ASSERT_NE(editor, nullptr) << User::Testing::DumpWindowTree(host);
    RECT placed{};
    GetWindowRect(editor, &placed);
    // The rectangle is in screen coordinates, so the host's position of 100 is added to the page's
    // offset.
    EXPECT_EQ(placed.left, 100 + 10);
    EXPECT_EQ(placed.top, 100 + 20);
    EXPECT_EQ(placed.right - placed.left, 160);
    UpdateWindow(editor);
    // The middle of the 160 by 90 page, where #208040 from the skin file must show.
    EXPECT_EQ(Paint::Testing::GetComposedPixel(editor, 80, 45), RGB(0x20, 0x80, 0x40));

    EXPECT_EQ(page->Deactivate(), S_OK);
    // Makes the page let go of the filter before both go away.
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    page->Release();
}

} // namespace
