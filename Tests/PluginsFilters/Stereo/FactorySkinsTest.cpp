// The factory skins as a host shows them: each module's property page opened over the data folder the
// build lays beside the module, at a few band counts, with no message from the skin and the picture
// compared with a reference made by our build (ZM_UPDATE_REFERENCE_IMAGES=1 rewrites the references;
// ZM_SKIN_SHOTS=FOLDER keeps the pictures there).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "ProductEditor.h"
#include "Support/ModalTimeLimit.h"
#include "Support/PngImage.h"
#include "Support/PropertyPage.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"

namespace {

constexpr const char* HostClass = "FactorySkinsTestHost";

struct CShown
{
    const char* module;
    void (*classId)(CLSID&);
    const char* name;
    int bands;
    int channels;
    // A skin of the data folder shown in place of Skins/default.xml; null for the default skin.
    const char* skin = nullptr;
};

// A copy of the module beside a copy of its data folder, whose default skin is the given one of the
// folder (its paths made relative to Skins/, as the default skin's are).
std::filesystem::path CopyWithSkin(const std::filesystem::path& module, const std::filesystem::path& folder,
                                   const char* skin)
{
    const std::filesystem::path copy = folder / module.filename();
    std::filesystem::copy_file(module, copy);
    const std::string data = module.stem().string() + " data";
    std::filesystem::copy(module.parent_path() / data, folder / data, std::filesystem::copy_options::recursive);
    std::ifstream in(folder / data / "Skins" / skin);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = text.find("\"../"); at != std::string::npos; at = text.find("\"../", at))
        text.erase(at + 1, 3);
    std::ofstream(folder / data / "Skins" / "default.xml", std::ios::trunc) << text;
    return copy;
}

class CFactorySkinsFixture : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1600, 1200);
        User::Testing::ResetDialogs();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = HostClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        host = CreateWindowExA(0, HostClass, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        folder = ZMTest::MakePrivateFolder("factory-skins");
    }

    void Open(const CShown& shown);

    void TearDown() override
    {
        if (page != nullptr) {
            EXPECT_EQ(page->Deactivate(), S_OK);
            EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
            page->Release();
        }
        User::Testing::ResetMenus();
        User::Testing::ResetDialogs();
        if (host != nullptr)
            DestroyWindow(host);
        UnregisterClassA(HostClass, nullptr);
        User::Testing::Reset();
    }

    Pellit::Testing::ScopedRegistry registry{"FactorySkins"};
    HWND host = nullptr;
    std::filesystem::path folder;
    DirectShowHost::CFilterHost filter;
    IPropertyPage* page = nullptr;
};

// The one visible child of the host that holds windows: the editor.
HWND FindEditor(HWND host)
{
    HWND editor = nullptr;
    for (HWND child = GetWindow(host, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetWindow(child, GW_CHILD) != nullptr)
            editor = child;
    return editor;
}

class FactorySkinsTest : public CFactorySkinsFixture, public ::testing::WithParamInterface<CShown>
{};

class FactorySkinsInputTest : public CFactorySkinsFixture
{};

// The editor of the module's filter as a host opens it, at that band count, after half a second of
// streaming; its page stays open until the test ends.
void CFactorySkinsFixture::Open(const CShown& shown)
{
    const std::filesystem::path path =
        shown.skin == nullptr ? std::filesystem::path(shown.module) : CopyWithSkin(shown.module, folder, shown.skin);
    DirectShowHost::CModule* loaded = ProductEditorTesting::KeptModule(path.string());
    ASSERT_NE(loaded, nullptr);
    DirectShowHost::CModule& module = *loaded;
    CLSID filterClass{};
    shown.classId(filterClass);
    ASSERT_EQ(filter.CreateFilter(module, filterClass), S_OK);
    const LONG bands = filter.FindParam("Bands");
    ASSERT_GE(bands, 0);
    ASSERT_EQ(filter.MediaParams()->SetParam(static_cast<DWORD>(bands), static_cast<float>(shown.bands - 1) / 6.0f),
              S_OK);

    // The spectrum is computed away from the stream, at times of its own: off, so that the pictures are
    // the same on every run.
    const LONG analysis = filter.FindParam("Analysis");
    ASSERT_GE(analysis, 0);
    ASSERT_EQ(filter.MediaParams()->SetParam(static_cast<DWORD>(analysis), 0.0f), S_OK);

    // A host opens the editor of a filter in its graph: connected and running.
    DirectShowHost::CAudioFormat format;
    format.tag = WAVE_FORMAT_IEEE_FLOAT;
    format.bits = 32;
    format.rate = 44100;
    format.channels = static_cast<WORD>(shown.channels);
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    ASSERT_EQ(filter.Connect(format, 512), S_OK);
    ASSERT_EQ(filter.Run(), S_OK);
    // Half a second of three tones (100 Hz, 1 kHz, 6 kHz), so that the meters show levels.
    std::vector<float> tones(static_cast<size_t>(22050 * shown.channels));
    for (size_t i = 0; i < tones.size(); ++i) {
        const double t = static_cast<double>(i / static_cast<size_t>(shown.channels)) / 44100.0;
        tones[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 100.0 * t) + 0.12 * std::sin(2.0 * M_PI * 1000.0 * t) +
                                      0.05 * std::sin(2.0 * M_PI * 6000.0 * t));
    }
    for (size_t at = 0; at < tones.size(); at += 512 * static_cast<size_t>(shown.channels))
        ASSERT_EQ(filter.Push(&tones[at], static_cast<LONG>(std::min<size_t>(512, (tones.size() - at) / shown.channels))),
                  S_OK);

    SIZE size{};
    page = ZMTest::OpenPropertyPage(module, filter, size);
    ASSERT_NE(page, nullptr);
    RECT bounds{0, 0, size.cx, size.cy};
    ASSERT_EQ(page->Activate(host, &bounds, FALSE), S_OK);
    for (int i = 0; i < 10; ++i)
        User::Testing::AdvanceAndPump(100);

}

TEST_P(FactorySkinsTest, TheDefaultSkinShowsWithoutMessages)
{
    const CShown& shown = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(shown));
    std::string messages;
    for (const auto& box : User::Testing::MessageBoxCalls())
        messages += box.caption + ": " + box.text + "\n";
    EXPECT_EQ(messages, "");
    HWND editor = FindEditor(host);
    ASSERT_NE(editor, nullptr) << User::Testing::DumpWindowTree(host);
    UpdateWindow(editor);
    const std::string name = std::string(shown.name) + "-" + std::to_string(shown.bands) + ".png";
    std::filesystem::path shot = folder / name;
    if (const char* keep = std::getenv("ZM_SKIN_SHOTS"); keep != nullptr && *keep != '\0')
        shot = std::filesystem::path(keep) / name;
    ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(editor, shot.string().c_str()));
    ZMTest::ExpectSamePicture(shot.string(), std::string(ZM_FACTORY_SKINS_REFERENCE_DIR) + "/" + name, name.c_str());

}

// A right click on a slot's name opens the slot menu; in MIDI map mode a click on a control opens its MIDI
// learn and automation popup, and a click elsewhere than on a control opens nothing.
TEST_F(FactorySkinsInputTest, ASlotNameOpensTheSlotMenuAndTheMIDIMapAControlsPopup)
{
    ASSERT_NO_FATAL_FAILURE(Open(CShown{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, "Mono", 2, 1}));
    std::vector<std::vector<std::string>> menus;
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
        std::vector<std::string> texts;
        for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(call.menu))
            texts.push_back(item.text);
        menus.push_back(texts);
        return User::Testing::MenuChoice{};
    });
    const auto click = [&](User::Testing::Button button, int x, int y) {
        User::Testing::Click(button, x, y);
        User::Testing::PumpUntilIdle();
        User::Testing::AdvanceAndPump(200);
    };
    // Band 1: its first slot's name, its fader; the header's MIDI switch.
    click(User::Testing::Button::Right, 55, 387);
    ASSERT_EQ(menus.size(), 1u) << "the slot menu";
    click(User::Testing::Button::Left, 46, 540);
    EXPECT_EQ(menus.size(), 1u) << "a fader outside MIDI map mode opens no menu";
    click(User::Testing::Button::Left, 848, 28);
    click(User::Testing::Button::Left, 46, 540);
    ASSERT_EQ(menus.size(), 2u) << "the fader's MIDI and automation popup";
    EXPECT_NE(menus[1], menus[0]);
    click(User::Testing::Button::Left, 848, 28);
    click(User::Testing::Button::Left, 46, 540);
    EXPECT_EQ(menus.size(), 2u) << "MIDI map mode is off again";
    User::Testing::SetPopupMenuScript(nullptr);
}

// Two right clicks on one spot within the double-click time are two clicks to a user: each opens the
// slot menu.
TEST_F(FactorySkinsInputTest, TwoQuickRightClicksOnASlotNameOpenTheSlotMenuTwice)
{
    ASSERT_NO_FATAL_FAILURE(Open(CShown{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, "Mono", 2, 1}));
    int menus = 0;
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall&) {
        ++menus;
        return User::Testing::MenuChoice{};
    });
    for (int n = 0; n < 2; ++n) {
        User::Testing::Click(User::Testing::Button::Right, 55, 387);
        User::Testing::PumpUntilIdle();
        User::Testing::AdvanceAndPump(100);
    }
    EXPECT_EQ(menus, 2);
    User::Testing::SetPopupMenuScript(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modules, FactorySkinsTest,
                         ::testing::Values(CShown{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, "Mono", 2, 1},
                                           CShown{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, "Mono", 7, 1},
                                           CShown{ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId,
                                                  "Stereo", 2, 2},
                                           CShown{ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId,
                                                  "Stereo", 7, 2},
                                           CShown{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, "MonoCompact",
                                                  3, 1, "compact.xml"},
                                           CShown{ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId,
                                                  "StereoCompact", 7, 2, "compact.xml"}),
                         [](const auto& info) {
                             return std::string(info.param.name) + std::to_string(info.param.bands);
                         });

} // namespace
