// The mono module's skinned editor loading a plug-in into a band slot as a user does: a right click on
// the editor opens the slot's menu, "Load VST..." asks for the module, and the filter's stream then
// runs the plug-in.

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

#include "Common/Pellit/System/Files.h"
#include "HostedSlotState.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Common/Pellit/Audio/VST3Host/TestPlugins/TestVST3PluginLog.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"
#include "Support/TestPaths.h"

namespace {

constexpr const char* HostClass = "HostedSlotEditorTestHost";
// The test plug-in's latency: its output is its input that many frames later (at unit gain).
constexpr LONG PluginLatency = 100;

// A slot of the first band (0 and 1 before the band's gain, 2 and 3 after it), loaded from a right
// click anywhere on the editor.
std::string SkinFor(int slot)
{
    return R"(<SKIN width="160" height="90" right_click_action="slot">
  <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property)" +
           std::to_string(slot) + R"("/>
</SKIN>)";
}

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
        modulePath = ZMTest::CopyModuleWithData(ZM_DX_MONO_MODULE, folder, {{"Skins/default.xml", SkinFor(0)}});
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

    // Sets the filter's parameter of this label.
    static void SetParam(DirectShowHost::CFilterHost& filter, const char* label, float value)
    {
        const LONG index = filter.FindParam(label);
        ASSERT_GE(index, 0) << label;
        ASSERT_EQ(filter.MediaParams()->SetParam(static_cast<DWORD>(index), value), S_OK) << label;
    }

    // The media parameter position of a band count: positions run from 0 to 1 over the filter's 1 to 7
    // bands.
    static float BandsPosition(int bands) { return static_cast<float>(bands - 1) / 6.0f; }

    // Float noise for a mono stream.
    static std::vector<float> Noise(size_t frames)
    {
        std::mt19937 random(13);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> in(frames);
        for (float& x : in)
            x = noise(random);
        return in;
    }

    static void Start(DirectShowHost::CFilterHost& filter)
    {
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = 44100;
        f.channels = 1;
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        ASSERT_EQ(filter.Connect(f, 512), S_OK);
        ASSERT_EQ(filter.Run(), S_OK);
    }

    // Pushes the frames of a running filter and answers what came out for them.
    static std::vector<float> Push(DirectShowHost::CFilterHost& filter, const float* in, size_t frames)
    {
        filter.ClearOutput();
        EXPECT_EQ(filter.Push(in, static_cast<LONG>(frames)), S_OK);
        const std::vector<BYTE>& out = filter.Output();
        std::vector<float> samples(std::min(frames, out.size() / 4));
        if (!samples.empty())
            std::memcpy(samples.data(), out.data(), 4 * samples.size());
        return samples;
    }

    // The editor's property page, active in the host window.
    IPropertyPage* ActivatePage(DirectShowHost::CModule& module, DirectShowHost::CFilterHost& filter)
    {
        ISpecifyPropertyPages* pages = nullptr;
        EXPECT_EQ(filter.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
        if (pages == nullptr)
            return nullptr;
        CAUUID list{};
        EXPECT_EQ(pages->GetPages(&list), S_OK);
        pages->Release();
        EXPECT_EQ(list.cElems, 1u);
        if (list.cElems < 1)
            return nullptr;
        const CLSID pageClass = list.pElems[0];
        CoTaskMemFree(list.pElems);
        IPropertyPage* page = nullptr;
        EXPECT_EQ(module.CreateInstance(pageClass, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
        if (page == nullptr)
            return nullptr;
        IUnknown* objects[] = {filter.Filter()};
        EXPECT_EQ(page->SetObjects(1, objects), S_OK);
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

    // A right click on the editor, the slot menu's entry, and the file dialog's answer; the titles of the
    // file dialogs asked.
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
    SetParam(filter, "Bands", BandsPosition(1));

    IPropertyPage* page = ActivatePage(module, filter);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LoadThroughSlotMenu("Load VST...", installed.path.string()),
              std::vector<std::string>{"Open VST Plug-In (64-bit)"});

    // The same stream through a filter without the plug-in, 100 frames later.
    DirectShowHost::CFilterHost plain;
    ASSERT_EQ(plain.CreateFilter(module, filterClass), S_OK);
    SetParam(plain, "Bands", BandsPosition(1));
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
    ReleasePage(page);
}

// A plug-in put into a slot of the first band while the stream runs starts with the next block, in a
// slot before the band's gain or after it, and from that block on the filter delays every other band by
// the latency the plug-in announces; the plug-in's own band is delayed by what the plug-in does. The VST3
// test gain bundle announces 32 frames but delays nothing (at unit gain): the output is then the first
// band of the plug-in-free stream (that band soloed) plus the rest of it 32 frames later, with one band
// simply the stream, never the plug-in-free stream shifted by 32 frames. The VST 2 delay plug-in does what
// it announces: everything comes 100 frames later, its own band from silence (with two bands: with more,
// the jump in the first band's delay rings in the next crossover's phase compensation for a while).
TEST_F(HostedSlotEditorTest, APluginLoadedMidStreamDelaysTheOtherBandsByTheLatencyItAnnounces)
{
    constexpr size_t Block = 512;
    constexpr size_t Half = 8 * Block;
    char* data = nullptr;
    Pellit::System::GetDataFolderOf(ZMTest::SystemPath(modulePath).c_str(), &data);
    std::string dataFolder = data != nullptr ? data : "";
    delete[] data;
    std::replace(dataFolder.begin(), dataFolder.end(), '\\', '/');
    const std::filesystem::path skin = std::filesystem::path(dataFolder) / "Skins" / "default.xml";
    ASSERT_TRUE(std::filesystem::exists(skin));
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(modulePath.string(), &error)) << error;
    CLSID filterClass{};
    PluginsFilters::GetFilterClassId(filterClass);
    const std::vector<float> in = Noise(2 * Half);
    struct Case
    {
        bool vst3;
        int bands, slot;
        size_t announced, delayed;
    } const cases[] = {{true, 1, 0, 32, 0}, {true, 2, 0, 32, 0},     {true, 2, 2, 32, 0},    {true, 2, 3, 32, 0},
                       {true, 3, 0, 32, 0}, {false, 2, 1, 100, 100}, {false, 2, 3, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vst3 ? "VST3, " : "VST 2, ") << c.bands << " bands, slot " << c.slot + 1);
        ZMTest::CInstalledPlugin installed(c.vst3 ? ZM_TEST_VST3_GAIN : ZM_TEST_VST_DELAY, c.vst3 ? ".vst3" : ".vst");
        std::ofstream(skin, std::ios::binary | std::ios::trunc) << SkinFor(c.slot);
        DirectShowHost::CFilterHost filter, plain, soloed;
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed}) {
            ASSERT_EQ(f->CreateFilter(module, filterClass), S_OK);
            SetParam(*f, "Bands", BandsPosition(c.bands));
        }
        if (c.bands > 1)
            SetParam(soloed, "B1 Solo", 1.0f);
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed})
            Start(*f);
        const std::vector<float> reference = Push(plain, in.data(), in.size());
        const std::vector<float> first = c.bands > 1 ? Push(soloed, in.data(), in.size()) : reference;
        ASSERT_EQ(reference.size(), in.size());
        ASSERT_EQ(first.size(), in.size());

        std::vector<float> hosted = Push(filter, in.data(), Half);
        IPropertyPage* page = ActivatePage(module, filter);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(LoadThroughSlotMenu(c.vst3 ? "Load VST3..." : "Load VST...", installed.path.string()).size(), 1u);
        std::vector<BYTE> saved;
        ASSERT_EQ(filter.SaveState(saved, FALSE), S_OK);
        const std::string text = ZMTest::CStateText(saved).text;
        const std::string slot = "<obj" + std::to_string(c.slot) + " ";
        ASSERT_NE(text.find(c.vst3 ? "type=\"vst3\"" : "type=\"vst\"", text.find(slot)), std::string::npos);
        ASSERT_LT(text.find(c.vst3 ? "type=\"vst3\"" : "type=\"vst\""), text.find(slot) + 300)
            << "the plug-in is in the slot the skin names";
        // The VST3 copy the filter loaded, and what it saw.
        void* so = c.vst3 ? dlopen((installed.path / "Contents/x86_64-linux/ZMTestVST3Gain.so").c_str(),
                                   RTLD_NOW | RTLD_NOLOAD)
                          : nullptr;
        const ZMTestVST3Log* log =
            so != nullptr ? reinterpret_cast<ZMTestVST3GetLogProc>(dlsym(so, "ZMTestVST3GetLog"))() : nullptr;
        EXPECT_EQ(log != nullptr, c.vst3);
        const int calls = log != nullptr ? log->processCalls : 0;
        for (size_t at = Half; at < in.size(); at += Block) {
            const std::vector<float> out = Push(filter, in.data() + at, Block);
            hosted.insert(hosted.end(), out.begin(), out.end());
            if (at == Half && log != nullptr)
                EXPECT_EQ(log->processCalls, calls) << "the block that brought the plug-in";
        }
        if (log != nullptr)
            EXPECT_GT(log->processCalls, calls);
        if (so != nullptr)
            dlclose(so);
        ReleasePage(page);
        ASSERT_EQ(hosted.size(), in.size());

        const size_t start = Half + Block;
        size_t wrong = 0;
        for (size_t i = 0; i < hosted.size(); ++i) {
            float expected = reference[i];
            if (i >= start) {
                const float own = i - c.delayed >= start ? first[i - c.delayed] : 0.0f;
                expected = own + (reference[i - c.announced] - first[i - c.announced]);
            }
            if (std::abs(hosted[i] - expected) > 1e-5f && wrong++ < 5)
                ADD_FAILURE() << "frame " << i << ": " << hosted[i] << " for " << expected;
        }
        EXPECT_EQ(wrong, 0u);
        for (DirectShowHost::CFilterHost* f : {&filter, &plain, &soloed})
            EXPECT_EQ(f->Stop(), S_OK);
    }
}

} // namespace
