// Hosted plug-ins' own editors on a private X server: Debian's plug-ins draw into the X window they are
// given and take real input there, and our X11 test view runs on the GUI thread's run loop. The X
// window stands in for the display's window at the editor window's client rectangle.

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "Common/Pellit/Audio/VST3Host/TestVST3Fixture.h"
#include "Common/Pellit/Audio/VST3Host/VST3EditorAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTEditorAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "TestPluginFixture.h"
#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Support/CountingNotify.h"
#include "LiveParents.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pellit;
using Audio::PluginHost::CPluginEditorWindow;

const char* const ThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
const char* const HallReverb = "/usr/lib/lxvst/DragonflyHallReverb-vst.so";
const char* const LspCompressor = "/usr/lib/vst/lsp-plugins/compressor-mono.so";

class LiveEditorsTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        User::Testing::UseManualClock(false);
        live = std::make_unique<ZMTest::CLiveParents>();
        ASSERT_TRUE(live->Ready()) << "Xvfb did not start: run Tools/setup.sh";
        client = live->client.get();
        parentWindow = live->window;
    }
    void TearDown() override
    {
        live.reset();
        GUIFixture::TearDown();
    }

    // The GUI thread's messages on the real clock, for ms or until done answers true.
    static bool PumpFor(int ms, const std::function<bool()>& done = {})
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (done && done())
                return true;
            usleep(2000);
        }
        return done ? done() : true;
    }

    static std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> LoadVST(const char* path)
    {
        EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing: run Tools/setup.sh";
        ZMTest::PinDebianEditorModule(path);
        return std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter>(Audio::VSTHost::CreateVSTPluginAdapter(path, 0));
    }

    std::unique_ptr<ZMTest::CLiveParents> live;
    ZMTest::CXTestClient* client = nullptr;
    xcb_window_t parentWindow = 0;
};

TEST_F(LiveEditorsTest, DebiansEditorsDrawTheirOwnPictureIntoTheirXWindow)
{
    for (const char* path : {ThreeBandEQ, HallReverb, LspCompressor}) {
        auto plugin = LoadVST(path);
        ASSERT_NE(plugin, nullptr) << path;
        ASSERT_NE(plugin->GetEditor(), nullptr) << path;
        const ZMTest::CXTestClient::SPicture before = client->Picture(parentWindow);
        {
            CPluginEditorWindow window;
            ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetProductInfo(), nullptr)) << path;
            EXPECT_EQ(plugin->GetVSTEditor()->GetNativeParent(), parentWindow) << path;
            // The window asked for is the child that fills the editor window's client area.
            HWND asked = ZMTest::CLiveParents::lastAsked;
            EXPECT_NE(GetWindowLongA(asked, GWL_STYLE) & WS_CHILD, 0) << path;
            EXPECT_EQ(GetAncestor(asked, GA_ROOT), window.GetHandle()) << path;
            EXPECT_EQ(window.GetIdlePeriod(), CPluginEditorWindow::NativeIdlePeriodMs);
            // The editor's picture: more than a few colours where the window was one grey.
            ZMTest::CXTestClient::SPicture shot;
            PumpFor(5000, [&] {
                shot = client->Picture(parentWindow);
                return shot.Colours() > 16;
            });
            EXPECT_EQ(before.Colours(), 1u) << path;
            EXPECT_GT(shot.Colours(), 16u) << path;
            if (const char* folder = std::getenv("ZM_LIVE_EDITOR_SHOTS"))
                shot.Save(std::string(folder) + "/" + std::filesystem::path(path).stem().string() + ".png");
            const Core::C2DSize size = plugin->GetVSTEditor()->GetSize();
            EXPECT_GT(size.width, 100) << path;
            EXPECT_GT(size.height, 100) << path;
            RECT client{};
            GetClientRect(window.GetHandle(), &client);
            EXPECT_EQ(client.right, size.width) << path;
            EXPECT_EQ(client.bottom, size.height) << path;
        }
        // Closing the window closed the editor, before its X window went.
        EXPECT_FALSE(plugin->GetVSTEditor()->IsOpen()) << path;
        EXPECT_EQ(ZMTest::CLiveParents::acquired, ZMTest::CLiveParents::released) << path;
    }
}

// The level in dB of a 50 Hz tone at -12 dB full scale through the plug-in's processor, over its last half
// second.
double ToneLevel(Audio::Plugin::IAudioProcessor& processor)
{
    constexpr int32_t Frames = 512;
    constexpr double Rate = 48000.0;
    Audio::DSP::CFilterInitSettings settings;
    settings.maxBlockSize = Frames;
    processor.SetProcessingConfig(Rate, settings);
    std::vector<float> in[2] = {std::vector<float>(Frames), std::vector<float>(Frames)};
    std::vector<float> out[2] = {std::vector<float>(Frames), std::vector<float>(Frames)};
    float* ins[] = {in[0].data(), in[1].data()};
    float* outs[] = {out[0].data(), out[1].data()};
    Audio::DSP::CAudioStreams inStreams{2}, outStreams{2};
    inStreams.SetBuffers(ins, Frames);
    outStreams.SetBuffers(outs, Frames);
    Audio::DSP::CProcessContext context;
    context.inputs = &inStreams;
    context.outputs = &outStreams;
    context.framesCount = Frames;
    double energy = 0.0;
    int64_t counted = 0;
    const int blocks = static_cast<int>(Rate) / Frames;
    for (int block = 0; block < blocks; ++block) {
        for (int32_t i = 0; i < Frames; ++i) {
            const double t = (block * Frames + i) / Rate;
            in[0][i] = in[1][i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 50.0 * t));
        }
        processor.Process(context);
        if (block >= blocks / 2)
            for (int32_t i = 0; i < Frames; ++i, ++counted)
                energy += double(out[0][i]) * out[0][i];
    }
    return 10.0 * std::log10(energy / double(counted) + 1e-20);
}

// The 3 Band EQ's Low fader: its knob at rest, and the bottom of its track, in the editor's coordinates.
constexpr int LowFaderX = 82;
constexpr int LowKnobY = 138;
constexpr int LowTrackBottomY = 214;

TEST_F(LiveEditorsTest, ADragOnTheEqualisersLowFaderMovesItsParameterAndTheBandsLevel)
{
    auto plugin = LoadVST(ThreeBandEQ);
    ASSERT_NE(plugin, nullptr);
    Audio::Plugin::IAudioProcessor& processor = *plugin->GetProcessor();
    Audio::Plugin::IProcessorParam& low = *processor.GetParams()->GetItem(0);
    ASSERT_STREQ(low.GetInfo().GetName(), "Low");
    const double plain = ToneLevel(processor);
    ZMTest::CCountingNotify begun, changed, ended;
    low.GetCaptureEventProvider().AddNotify(&begun);
    low.GetValueChangedEventProvider().AddNotify(&changed);
    low.GetReleaseEventProvider().AddNotify(&ended);
    {
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetProductInfo(), nullptr));
        ASSERT_TRUE(PumpFor(5000, [&] { return client->Picture(parentWindow).Colours() > 16; }));
        const auto [x, y] = client->Origin(parentWindow);
        client->MoveTo(x + LowFaderX, y + LowKnobY);
        PumpFor(50);
        client->Button(true);
        PumpFor(50);
        for (int step = 1; step <= 10; ++step) {
            client->MoveTo(x + LowFaderX, y + LowKnobY + (LowTrackBottomY + 20 - LowKnobY) * step / 10);
            PumpFor(30);
        }
        client->Button(false);
        PumpFor(100);
    }
    low.GetCaptureEventProvider().RemoveNotify(&begun);
    low.GetValueChangedEventProvider().RemoveNotify(&changed);
    low.GetReleaseEventProvider().RemoveNotify(&ended);
    // Dragged to the bottom: -24 dB.
    EXPECT_LT(low.GetValue(), 0.05);
    EXPECT_EQ(begun.Take(), 1);
    EXPECT_GT(changed.Take(), 0);
    EXPECT_EQ(ended.Take(), 1);
    EXPECT_LT(ToneLevel(processor), plain - 12.0);
}

TEST_F(LiveEditorsTest, TheX11TestViewGetsAClickAndItsTimerAndDescriptorRunOnTheGUIThread)
{
    ZMTest::CHeldVST3Module held("ZMTestVST3X11Editor");
    ASSERT_NE(held.log, nullptr);
    const Steinberg::FUID gain(0x5A4D3301, 0x11111111, 0x22222222, 0x33333333);
    for (const bool forgets : {false, true}) {
        held.log->forgetRunLoop = forgets ? 1 : 0;
        std::unique_ptr<Audio::VST3Host::CVST3PluginAdapter> plugin(
            Audio::VST3Host::CreateVST3PluginAdapter(ZMTest::TestVST3Bundle("ZMTestVST3X11Editor").c_str(), gain));
        ASSERT_NE(plugin, nullptr);
        Audio::VST3Host::CVST3EditorAdapter* editor = plugin->GetVST3Editor();
        ASSERT_NE(editor, nullptr);
        const int pressesBefore = held.log->viewButtonPresses;
        const int timersBefore = held.log->viewTimerCalls;
        {
            CPluginEditorWindow window;
            ASSERT_TRUE(window.SetEditor(editor, nullptr, nullptr));
            EXPECT_STREQ(held.log->lastPlatformType, "X11EmbedWindowID");
            EXPECT_EQ(held.log->lastViewParent, reinterpret_cast<void*>(std::uintptr_t{parentWindow}));
            EXPECT_EQ(held.log->viewHasRunLoop, 1);
            EXPECT_EQ(editor->GetRunLoopRegistrations(), 2u);
            EXPECT_TRUE(PumpFor(3000, [&] { return held.log->viewTimerCalls >= timersBefore + 3; }));
            const auto [x, y] = client->Origin(parentWindow);
            client->MoveTo(x + 40, y + 30);
            client->Button(true);
            client->Button(false);
            EXPECT_TRUE(PumpFor(3000, [&] { return held.log->viewButtonPresses == pressesBefore + 1; }));
            EXPECT_GT(held.log->viewFDCalls, 0);
            EXPECT_EQ(held.log->viewCallsOffThread, 0);
        }
        // Removed, the view's handlers are let go, also those it left registered.
        EXPECT_EQ(editor->GetRunLoopRegistrations(), 0u) << forgets;
        EXPECT_EQ(held.log->viewHandlerRefs, 0) << forgets;
        const int timersAfter = held.log->viewTimerCalls;
        PumpFor(100);
        EXPECT_EQ(held.log->viewTimerCalls, timersAfter) << forgets;
    }
}

// The window system keeps a frame's client area within the screen, and the frame above its smallest size.
TEST_F(LiveEditorsTest, AnEditorAskingForNoSizeOrAHugeOneGetsAWindowWithinTheScreen)
{
    const std::string path = ZMTest::TestPluginPath("ZMTestX11Editor");
    std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> plugin(Audio::VSTHost::CreateVSTPluginAdapter(path.c_str(), 0));
    ASSERT_NE(plugin, nullptr);
    auto resize = ZMTest::TestPluginExport<int32_t (*)(int32_t, int32_t)>("ZMTestX11Editor", "ZMTestVSTResizeEditor");
    ASSERT_NE(resize, nullptr);
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetProductInfo(), nullptr));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        int32_t width, height;
        LONG minWidth, maxWidth, minHeight, maxHeight;
    };
    for (const Case& c : {Case{100000, 100000, 1, screenWidth, 1, screenHeight}, Case{0, 0, 0, 200, 0, 200},
                          Case{640, 480, 640, 640, 480, 480}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(resize(c.width, c.height), 1);
        PumpFor(50);
        ASSERT_TRUE(IsWindow(window.GetHandle()));
        RECT client{};
        GetClientRect(window.GetHandle(), &client);
        EXPECT_GE(client.right, c.minWidth);
        EXPECT_LE(client.right, c.maxWidth);
        EXPECT_GE(client.bottom, c.minHeight);
        EXPECT_LE(client.bottom, c.maxHeight);
        // The child the X window lives at fills the client area, never below one pixel.
        RECT host{};
        GetClientRect(ZMTest::CLiveParents::lastAsked, &host);
        EXPECT_EQ(host.right, std::max<LONG>(client.right, 1));
        EXPECT_EQ(host.bottom, std::max<LONG>(client.bottom, 1));
    }
}

} // namespace

// Debian's editors keep allocations of their own (and of the X, font and GL libraries they use) past
// closing; they are theirs, not the host's. The off-screen GL renderer of the other tests keeps its
// framebuffers for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:3BandEQ-vst.so\nleak:DragonflyHallReverb-vst.so\nleak:lsp-plugins\nleak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\nleak:libX11.so\nleak:libxcb.so\nleak:libfreetype.so\nleak:libfontconfig.so\n"
           "leak:libcairo.so\nleak:libOSMesa.so\nleak:libLLVM\n";
}
