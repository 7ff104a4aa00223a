#pragma once
// A module's skinned editor loading plug-ins into band slots as a user does: a copy of the module whose
// skin opens the slot menu of one slot of the first band on a right click, a host window for its property
// page, float noise streamed through its filters, and the check of a plug-in loaded while the stream runs.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/VST3Host/TestPlugins/TestVST3PluginLog.h"
#include "Common/Pellit/System/Files.h"
#include "Common/PellitExt/DXPlugin/HostedSlotState.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/PropertyPage.h"
#include "Support/TestPaths.h"
#include "Support/ModalTimeLimit.h"

namespace ZMTest {

// A skin whose right click anywhere opens the slot menu of one slot of the first band (0 and 1 before
// the band's gain, 2 and 3 after it).
inline std::string SlotSkin(int slot)
{
    return R"(<SKIN width="160" height="90" right_click_action="slot">
  <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property)" +
           std::to_string(slot) + R"("/>
</SKIN>)";
}

class CHostedSlotEditorFixture : public testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    static constexpr const char* HostClass = "HostedSlotEditorTestHost";
    static constexpr size_t Block = 512;

    // A plug-in loaded through the slot menu while the stream runs. The plug-in announces a latency and
    // delays its output by its own amount; vst3Binary names the module inside a VST3 bundle, whose log
    // shows when the plug-in first runs.
    struct CMidStreamCase
    {
        const char* entry;
        const char* source;
        const char* folder;
        const char* vst3Binary;
        int bands, slot;
        size_t announced, delayed;
    };

    // The module copy with the first slot's skin, for a stream of this many channels.
    void Prepare(const char* moduleSource, int streamChannels)
    {
        channels = streamChannels;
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
        folder = MakePrivateFolder("hosted-editor");
        modulePath = CopyModuleWithData(moduleSource, folder, {{"Skins/default.xml", SlotSkin(0)}});
        char* data = nullptr;
        Pellit::System::GetDataFolderOf(SystemPath(modulePath).c_str(), &data);
        std::string dataFolder = data != nullptr ? data : "";
        delete[] data;
        std::replace(dataFolder.begin(), dataFolder.end(), '\\', '/');
        skinPath = std::filesystem::path(dataFolder) / "Skins" / "default.xml";
        ASSERT_TRUE(std::filesystem::exists(skinPath));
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

    // The editors opened from now on load into this slot of the first band.
    void UseSlot(int slot) const { std::ofstream(skinPath, std::ios::binary | std::ios::trunc) << SlotSkin(slot); }

    // Sets the filter's parameter of this label (a media parameter position, 0 to 1).
    static void SetParam(DirectShowHost::CFilterHost& filter, const char* label, float position)
    {
        const LONG index = filter.FindParam(label);
        ASSERT_GE(index, 0) << label;
        ASSERT_EQ(filter.MediaParams()->SetParam(static_cast<DWORD>(index), position), S_OK) << label;
    }

    // The media parameter position of a band count: positions run from 0 to 1 over the filter's 1 to 7
    // bands.
    static float BandsPosition(int bands) { return static_cast<float>(bands - 1) / 6.0f; }

    // Interleaved float noise of the stream's channels.
    std::vector<float> Noise(size_t frames) const
    {
        std::mt19937 random(13);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> in(frames * static_cast<size_t>(channels));
        for (float& x : in)
            x = noise(random);
        return in;
    }

    void Start(DirectShowHost::CFilterHost& filter) const
    {
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = 44100;
        f.channels = static_cast<WORD>(channels);
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        ASSERT_EQ(filter.Connect(f, static_cast<LONG>(Block)), S_OK);
        ASSERT_EQ(filter.Run(), S_OK);
    }

    // Pushes frames (interleaved) into a running filter and answers the samples that came out for them.
    std::vector<float> Push(DirectShowHost::CFilterHost& filter, const float* in, size_t frames) const
    {
        filter.ClearOutput();
        EXPECT_EQ(filter.Push(in, static_cast<LONG>(frames)), S_OK);
        const std::vector<BYTE>& out = filter.Output();
        std::vector<float> samples(std::min(frames * static_cast<size_t>(channels), out.size() / 4));
        if (!samples.empty())
            std::memcpy(samples.data(), out.data(), 4 * samples.size());
        return samples;
    }

    // The editor's property page, active in the host window.
    IPropertyPage* ActivatePage(DirectShowHost::CModule& module, DirectShowHost::CFilterHost& filter) const
    {
        SIZE size{};
        IPropertyPage* page = OpenPropertyPage(module, filter, size);
        if (page == nullptr)
            return nullptr;
        RECT bounds{10, 20, 170, 110};
        EXPECT_EQ(page->Activate(host, &bounds, FALSE), S_OK);
        User::Testing::PumpUntilIdle();
        return page;
    }

    static void ReleasePage(IPropertyPage* page)
    {
        EXPECT_EQ(page->Deactivate(), S_OK);
        EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
        page->Release();
    }

    // A right click on the editor, the slot menu's entry, and the file dialog's answer; no message box may
    // come. The titles of the file dialogs asked.
    static std::vector<std::string> LoadThroughSlotMenu(const char* entry, const std::string& chosen)
    {
        int menus = 0;
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            User::Testing::MenuChoice choice;
            ++menus;
            EXPECT_TRUE(User::Testing::FindMenuItem(call.menu, entry, choice));
            return choice;
        });
        std::vector<std::string> asked;
        Controls::Testing::SetFileDialogScript(
            [&](const Controls::Testing::FileDialogCall& call) -> std::optional<std::string> {
                asked.push_back(call.title);
                return chosen;
            });
        User::Testing::Click(User::Testing::Button::Right, 100 + 10 + 80, 100 + 20 + 45);
        User::Testing::PumpUntilIdle();
        User::Testing::AdvanceAndPump(1000);
        User::Testing::SetPopupMenuScript(nullptr);
        Controls::Testing::SetFileDialogScript(nullptr);
        EXPECT_EQ(menus, 1);
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            ADD_FAILURE() << call.caption << ": " << call.text;
        return asked;
    }

    // Streams noise through a filter, loads the case's plug-in through the slot menu half-way and streams
    // on. The plug-in starts with the block after the one that brought it; from then on every other band
    // comes the announced latency later, and the plug-in's own band as the plug-in delays it (from
    // silence). The bands are read from the plug-in-free stream and from its first band soloed.
    void ExpectMidStreamLoad(DirectShowHost::CModule& module, REFCLSID filterClass, const CMidStreamCase& c) const
    {
        constexpr size_t Half = 8 * Block;
        const size_t n = static_cast<size_t>(channels);
        CInstalledPlugin installed(c.source, c.folder);
        UseSlot(c.slot);
        const std::vector<float> in = Noise(2 * Half);
        DirectShowHost::CFilterHost filter, plain, soloed;
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed}) {
            ASSERT_EQ(f->CreateFilter(module, filterClass), S_OK);
            SetParam(*f, "Bands", BandsPosition(c.bands));
        }
        if (c.bands > 1)
            SetParam(soloed, "B1 Solo", 1.0f);
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed})
            Start(*f);
        const std::vector<float> reference = Push(plain, in.data(), 2 * Half);
        const std::vector<float> first = c.bands > 1 ? Push(soloed, in.data(), 2 * Half) : reference;
        ASSERT_EQ(reference.size(), in.size());
        ASSERT_EQ(first.size(), in.size());

        std::vector<float> hosted = Push(filter, in.data(), Half);
        IPropertyPage* page = ActivatePage(module, filter);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(LoadThroughSlotMenu(c.entry, installed.path.string()).size(), 1u);
        // The plug-in is in the slot the skin names.
        std::vector<BYTE> saved;
        ASSERT_EQ(filter.SaveState(saved, FALSE), S_OK);
        const std::string text = CStateText(saved).text;
        const std::string slot = "<obj" + std::to_string(c.slot) + " ";
        const size_t slotAt = text.find(slot);
        ASSERT_NE(slotAt, std::string::npos);
        EXPECT_NE(text.substr(slotAt, text.find('>', text.find('>', slotAt) + 1) - slotAt).find("path="),
                  std::string::npos)
            << text.substr(slotAt, 300);
        // The copy the filter loaded, and what it saw.
        void* so = c.vst3Binary != nullptr ? dlopen((installed.path / "Contents/x86_64-linux" / c.vst3Binary).c_str(),
                                                    RTLD_NOW | RTLD_NOLOAD)
                                           : nullptr;
        const ZMTestVST3Log* log =
            so != nullptr ? reinterpret_cast<ZMTestVST3GetLogProc>(dlsym(so, "ZMTestVST3GetLog"))() : nullptr;
        EXPECT_EQ(log != nullptr, c.vst3Binary != nullptr);
        const int calls = log != nullptr ? log->processCalls : 0;
        for (size_t at = Half; at < 2 * Half; at += Block) {
            const std::vector<float> out = Push(filter, in.data() + at * n, Block);
            hosted.insert(hosted.end(), out.begin(), out.end());
            if (at == Half && log != nullptr) {
                EXPECT_EQ(log->processCalls, calls) << "the block that brought the plug-in";
            }
        }
        if (log != nullptr) {
            EXPECT_GT(log->processCalls, calls);
        }
        if (so != nullptr)
            dlclose(so);
        ReleasePage(page);
        ASSERT_EQ(hosted.size(), in.size());

        const size_t start = (Half + Block) * n;
        const size_t announced = c.announced * n;
        const size_t delayed = c.delayed * n;
        size_t wrong = 0;
        for (size_t i = 0; i < hosted.size(); ++i) {
            float expected = reference[i];
            if (i >= start) {
                const float own = i - delayed >= start ? first[i - delayed] : 0.0f;
                expected = own + (reference[i - announced] - first[i - announced]);
            }
            if (std::abs(hosted[i] - expected) > 1e-5f && wrong++ < 5)
                ADD_FAILURE() << "frame " << i / n << ", channel " << i % n << ": " << hosted[i] << " for " << expected;
        }
        EXPECT_EQ(wrong, 0u);
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed})
            EXPECT_EQ(f->Stop(), S_OK);
    }

    HWND host = nullptr;
    int channels = 1;
    std::filesystem::path folder;
    std::filesystem::path modulePath;
    std::filesystem::path skinPath;
};

} // namespace ZMTest
