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

// The DirectX filter over a real frame that holds the gain test filter.
struct CFramePlug
{
    explicit CFramePlug(const AMOVIESETUP_FILTER& setup)
    {
        Pellit::Audio::Plugin::CAudioPluginDescription description;
        auto* filter = new ZMTest::CGainTestFilter();
        filter->logging = false;
        description.filter = filter;
        auto owned = std::make_unique<Pellit::Audio::Plugin::CAudioPluginInternalsBase>(description, config, &timers);
        frame = owned.get();
        unknown = CDXPlug::Create(nullptr, &result, &setup, CLSID_NULL, std::make_unique<CDXFrame>(std::move(owned)));
    }

    Pellit::Audio::Plugin::CAudioPluginSharedConfig config;
    ZMTest::ManualTimerProvider timers;
    Pellit::Audio::Plugin::CAudioPluginInternalsBase* frame = nullptr;
    HRESULT result = S_OK;
    CUnknown* unknown = nullptr;
};

// The filter over the real frame: host values, blocks and the state go through the frame.
TEST(DXFrameTest, StreamsAndKeepsStateThroughThePluginFrame)
{
    CFramePlug plug(kFrameSetup);
    CUnknown* unknown = plug.unknown;
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(plug.result, S_OK);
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

// Every host state read leaves an undo step in the real frame's history, failed reads included, and
// undo brings the previous state back.
TEST(DXFrameTest, EveryStateReadIsAnUndoStep)
{
    CFramePlug plug(kFrameSetup);
    Pellit::Serialization::CIncrementalHistoryManager& history = plug.frame->GetUndoHistory();
    EXPECT_EQ(history.GetMaxCount(), 128);
    CUnknown* unknown = plug.unknown;
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(plug.result, S_OK);
    IBaseFilter* base = nullptr;
    ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.AttachFilter(base), S_OK);
    base->Release();
    const LONG gain = host.FindParam("Gain");
    ASSERT_EQ(gain, 1);
    IMediaParams* params = host.MediaParams();

    ASSERT_EQ(params->SetParam(gain, 0.25f), S_OK);
    std::vector<BYTE> quarter, half;
    ASSERT_EQ(host.SaveState(quarter), S_OK);
    ASSERT_EQ(params->SetParam(gain, 0.75f), S_OK);
    ASSERT_EQ(host.SaveState(half), S_OK);
    EXPECT_EQ(history.GetCount(), 0u);

    ASSERT_EQ(host.LoadState(quarter), S_OK);
    EXPECT_EQ(history.GetCount(), 1u);
    ASSERT_EQ(host.LoadState(half), S_OK);
    EXPECT_EQ(history.GetCount(), 2u);
    float value = 0.0f;
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.75f);

    // A refused stream (L = 0) leaves the state and still stores it: unchanged, it adds no snapshot.
    std::vector<BYTE> empty(half.begin(), half.begin() + 24);
    empty.insert(empty.end(), {0, 0, 0, 0});
    EXPECT_EQ(host.LoadState(empty), E_FAIL);
    EXPECT_EQ(history.GetCount(), 2u);

    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.25f);
    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

} // namespace
