#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"
#include "Common/PellitExt/DXPlugin/DXFrame.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Platform/DirectShow/TestHost.h"
#include "Support/ManualTimerProvider.h"
#include "TestFrame.h"

using namespace PellitExt::DXPlugin;

namespace {

// {7B1C4D93-2E6F-4A05-8C3D-1F2E3D4C5B61}
const CLSID kFrameFilter = {0x7B1C4D93, 0x2E6F, 0x4A05, {0x8C, 0x3D, 0x1F, 0x2E, 0x3D, 0x4C, 0x5B, 0x61}};
const AMOVIESETUP_FILTER kFrameSetup = {&kFrameFilter, u"Frame plug", 0x200000, 0, nullptr};

// The filter over the real frame: host values, blocks and the state go through the frame.
TEST(DXFrameTest, StreamsAndKeepsStateThroughThePluginFrame)
{
    Pellit::Audio::Plugin::CAudioPluginSharedConfig config;
    ZMTest::ManualTimerProvider timers;
    Pellit::Audio::Plugin::CAudioPluginDescription description;
    auto* filter = new ZMTest::CGainTestFilter();
    filter->logging = false;
    description.filter = filter;
    auto frame = std::make_unique<Pellit::Audio::Plugin::CAudioPluginInternalsBase>(description, config, &timers);
    HRESULT hr = S_OK;
    CUnknown* unknown = CDXPlug::Create(nullptr, &hr, &kFrameSetup, CLSID_NULL,
                                        std::make_unique<CDXFrame>(std::move(frame)));
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(hr, S_OK);
    IBaseFilter* base = nullptr;
    ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
    {
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.AttachFilter(base), S_OK);
        base->Release();
        EXPECT_EQ(host.FindParam("Gain"), 1);
        DirectShowHost::CAudioFormat format;
        format.channels = 2;
        ASSERT_EQ(host.Connect(format, 300), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        std::vector<float> in(2 * 1000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        ASSERT_EQ(host.Push(in.data(), 1000), S_OK);
        ASSERT_EQ(host.Output().size(), in.size() * sizeof(float));
        EXPECT_EQ(std::memcmp(host.Output().data(), in.data(), in.size() * sizeof(float)), 0);

        std::vector<BYTE> state;
        ASSERT_EQ(host.SaveState(state), S_OK);
        ASSERT_GT(state.size(), 28u);
        const std::string text(reinterpret_cast<const char*>(&state[28]));
        EXPECT_NE(text.find("<Preset"), std::string::npos);
        EXPECT_EQ(host.LoadState(state), S_OK);
        ASSERT_EQ(host.Stop(), S_OK);
        ASSERT_EQ(host.Disconnect(), S_OK);
    }
}

} // namespace
