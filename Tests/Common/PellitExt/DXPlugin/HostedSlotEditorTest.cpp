// The mono module's skinned editor loading a plug-in into a band slot as a user does: a right click on
// the editor opens the slot's menu, "Load VST..." asks for the module, and the filter's stream then
// runs the plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Common/Pellit/System/Files.h"
#include "HostedSlotState.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"

namespace {

constexpr const char* HostClass = "HostedSlotEditorTestHost";
// The test plug-in's latency: its output is its input that many frames later (at unit gain).
constexpr LONG PluginLatency = 100;

// The first band's first slot, loaded from a right click anywhere on the editor.
constexpr const char* Skin = R"(<SKIN width="160" height="90" right_click_action="slot">
  <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property0"/>
</SKIN>)";

class HostedSlotEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = HostClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        host = CreateWindowExA(0, HostClass, "Host", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host, nullptr);

        // A copy of the module with a data folder of its own beside it, holding the skin.
        folder = ZMTest::MakePrivateFolder("hosted-editor");
        modulePath = ZMTest::CopyModuleWithData(ZM_DX_MONO_MODULE, folder, {{"Skins/default.xml", Skin}});
    }

    void TearDown() override
    {
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetMenus();
        User::Testing::ResetDialogs();
        if (host != nullptr)
            DestroyWindow(host);
        UnregisterClassA(HostClass, nullptr);
        User::Testing::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Float noise through the filter, as the filter's first stream.
    static std::vector<float> Streamed(DirectShowHost::CFilterHost& filter)
    {
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = 44100;
        f.channels = 1;
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        EXPECT_EQ(filter.Connect(f, 512), S_OK);
        EXPECT_EQ(filter.Run(), S_OK);
        std::mt19937 random(13);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> in(4096);
        for (float& x : in)
            x = noise(random);
        EXPECT_EQ(filter.Push(in.data(), static_cast<LONG>(in.size())), S_OK);
        const std::vector<BYTE> out = filter.Output();
        EXPECT_EQ(filter.Stop(), S_OK);
        std::vector<float> samples(std::min(in.size(), out.size() / 4));
        if (!samples.empty())
            std::memcpy(samples.data(), out.data(), 4 * samples.size());
        return samples;
    }

    Pellit::Testing::ScopedRegistry registry{"HostedSlotEditor"};
    HWND host = nullptr;
    std::filesystem::path folder;
    std::filesystem::path modulePath;
};

TEST_F(HostedSlotEditorTest, APluginLoadedThroughTheEditorsSlotMenuRunsInTheStream)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_DELAY, ".vst");
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::GetFilterClassId(filterClass);
    DirectShowHost::CFilterHost filter;
    ASSERT_EQ(filter.CreateFilter(module, filterClass), S_OK);
    // One band: the output is the first band's slots applied to the input.
    const LONG bands = filter.FindParam("Bands");
    ASSERT_GE(bands, 0);
    ASSERT_EQ(filter.MediaParams()->SetParam(static_cast<DWORD>(bands), 1.0f), S_OK);

    ISpecifyPropertyPages* pages = nullptr;
    ASSERT_EQ(filter.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.cElems, 1u);
    const CLSID pageClass = list.pElems[0];
    CoTaskMemFree(list.pElems);
    pages->Release();
    IPropertyPage* page = nullptr;
    ASSERT_EQ(module.CreateInstance(pageClass, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
    IUnknown* objects[] = {filter.Filter()};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    RECT bounds{10, 20, 170, 110};
    ASSERT_EQ(page->Activate(host, &bounds, FALSE), S_OK);
    User::Testing::PumpUntilIdle();

    std::vector<std::string> menus;
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
        User::Testing::MenuChoice choice;
        menus.push_back("shown");
        EXPECT_TRUE(User::Testing::FindMenuItem(call.menu, "Load VST...", choice));
        return choice;
    });
    std::vector<std::string> asked;
    const std::string chosen = installed.path.string();
    Controls::Testing::SetFileDialogScript(
        [&](const Controls::Testing::FileDialogCall& call) -> std::optional<std::string> {
            asked.push_back(call.title);
            return chosen;
        });
    User::Testing::Click(User::Testing::Button::Right, 100 + 10 + 80, 100 + 20 + 45);
    User::Testing::PumpUntilIdle();
    User::Testing::AdvanceAndPump(1000);
    User::Testing::SetPopupMenuScript(nullptr);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(asked, std::vector<std::string>{"Open VST Plug-In (64-bit)"});
    for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
        ADD_FAILURE() << call.caption << ": " << call.text;

    // The same stream through a filter without the plug-in, 100 frames later.
    DirectShowHost::CFilterHost plain;
    ASSERT_EQ(plain.CreateFilter(module, filterClass), S_OK);
    ASSERT_EQ(plain.MediaParams()->SetParam(static_cast<DWORD>(bands), 1.0f), S_OK);
    const std::vector<float> reference = Streamed(plain);
    const std::vector<float> hosted = Streamed(filter);
    ASSERT_EQ(hosted.size(), reference.size());
    size_t wrong = 0;
    for (size_t i = 0; i < hosted.size(); ++i) {
        const float expected = i < PluginLatency ? 0.0f : reference[i - PluginLatency];
        if (std::abs(hosted[i] - expected) > 1e-6f && wrong++ < 5)
            ADD_FAILURE() << "frame " << i << ": " << hosted[i] << " for " << expected;
    }
    EXPECT_EQ(wrong, 0u);

    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    page->Release();
}

} // namespace
