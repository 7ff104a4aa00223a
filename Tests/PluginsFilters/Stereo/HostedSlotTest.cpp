// The stereo module with a third-party plug-in from Debian in a band slot, reached as a host reaches it:
// through its saved state and its stream.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/PellitExt/DXPlugin/HostedSlotState.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/AllocationCounter.h"
#include "Support/ScopedRegistry.h"

namespace {

// Stereo in and out, from one of the plug-in folders the module loads stored paths from.
const char* const RoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

// Four slots a band; the default layout has four bands.
constexpr int TopBandFirstSlot = 3 * 4;

class StereoHostedSlotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(RoomReverb)) << RoomReverb << " is missing: run Tools/setup.sh";
        // Mapped for the whole run: what the module keeps in its statics stays its own, not a leak of
        // unloaded code.
        static void* const pinned = dlopen(RoomReverb, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(pinned, nullptr);
        std::string error;
        // A host with both servers, the mono one used first.
        ASSERT_TRUE(mono.Load(ZM_DX_MONO_MODULE, &error)) << error;
        ASSERT_TRUE(module.Load(ZM_DX_STEREO_MODULE, &error)) << error;
        PluginsFilters::Stereo::GetFilterClassId(clsid);
    }

    // The default state with the value in the slot.
    std::vector<BYTE> StateWithSlot(int slot, const Pellit::Serialization::ITypeSerializable& value)
    {
        std::vector<BYTE> defaults;
        DirectShowHost::CFilterHost host;
        EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
        EXPECT_EQ(host.SaveState(defaults), S_OK);
        ZMTest::CStateText text(defaults);
        text.SetCustomProperty(slot, value);
        return text.Bytes();
    }

    // Stereo float noise streamed through a new filter with the state (none: defaults), tail drained.
    std::vector<BYTE> Streamed(const std::vector<BYTE>* state)
    {
        return ZMTest::StreamedNoise(module, clsid, state, 48000, 2, 512, 24000, 5);
    }

    Pellit::Testing::ScopedRegistry registry{"DXStereoHosted"};
    DirectShowHost::CModule mono;
    DirectShowHost::CModule module;
    CLSID clsid{};
};

// A state whose top band's first slot holds the reverb (the default layout's fourth band, above 2 kHz,
// carries most of the noise) loads it from its folder: the stream stays
// finite and differs from the unhosted one by more than rounding, and saving gives the same bytes back.
TEST_F(StereoHostedSlotTest, AStoredDebianPluginChangesTheStreamAndSavesBackUnchanged)
{
    std::vector<BYTE> state;
    {
        Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(RoomReverb, 0)) << value.GetLoadError();
        state = StateWithSlot(TopBandFirstSlot, value);
    }
    {
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.LoadState(state), S_OK);
        std::vector<BYTE> saved;
        ASSERT_EQ(host.SaveState(saved), S_OK);
        EXPECT_EQ(saved, state);
    }

    const std::vector<BYTE> hosted = Streamed(&state);
    const std::vector<BYTE> plain = Streamed(nullptr);
    ASSERT_TRUE(ZMTest::AllFinite(hosted));
    ASSERT_FALSE(plain.empty());
    std::vector<BYTE> difference(std::min(hosted.size(), plain.size()));
    for (size_t i = 0; i + 4 <= difference.size(); i += 4) {
        float a, b;
        std::memcpy(&a, &hosted[i], 4);
        std::memcpy(&b, &plain[i], 4);
        const float d = a - b;
        std::memcpy(&difference[i], &d, 4);
    }
    EXPECT_GT(ZMTest::FloatEnergy(difference), 1e-2 * ZMTest::FloatEnergy(plain));
}

// Blocks through a band whose slot runs a stereo plug-in allocate nothing on the audio thread, once
// the first blocks have set the stream up.
TEST_F(StereoHostedSlotTest, StreamingThroughAHostedPluginAllocatesNothing)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_STEREO_GAIN, ".vst");
    std::vector<BYTE> state;
    {
        Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(installed.path.c_str(), 0)) << value.GetLoadError();
        // Factor 0.5 on the band that carries most of the noise.
        value.GetAdapter()->GetProcessor()->SetParamValue(0, 0.25);
        state = StateWithSlot(TopBandFirstSlot, value);
    }
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
    ASSERT_EQ(host.LoadState(state), S_OK);
    constexpr LONG Block = 512;
    ASSERT_EQ(host.Connect(ZMTest::Pcm16Format(2), Block), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    const LONG frames = 16 * Block;
    const std::vector<int16_t> noise = ZMTest::Int16Noise(2 * static_cast<size_t>(frames));
    // Blocks first: what the host keeps of the output is then large enough.
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
    host.ClearOutput();
    ZMTest::CAllocationCounter counter;
    ASSERT_EQ(host.Push(noise.data(), frames), S_OK);
    EXPECT_EQ(counter.GetCount(), 0);
    ASSERT_EQ(host.Stop(), S_OK);
    // The plug-in ran: the output lost much of the input's energy.
    const std::vector<BYTE>& out = host.Output();
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int16_t x : noise)
        inEnergy += static_cast<double>(x) * x;
    for (size_t i = 0; i + 2 <= out.size(); i += 2) {
        int16_t y;
        std::memcpy(&y, &out[i], 2);
        outEnergy += static_cast<double>(y) * y;
    }
    EXPECT_LT(outEnergy, 0.5 * inEnergy);
    EXPECT_GT(outEnergy, 0.1 * inEnergy);
}

// At the end of the stream the filter drains until a hosted plug-in's latency (2^20 frames, far past the
// 10 s bound on tails) has played out: the delayed band comes out whole.
TEST_F(StereoHostedSlotTest, TheDrainPlaysOutAHostedLatencyPastTheTailBound)
{
    ZMTest::CInstalledPlugin installed(ZM_TEST_VST_STEREO_LONGEST_DELAY, ".vst");
    std::vector<BYTE> state;
    {
        Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(installed.path.c_str(), 0)) << value.GetLoadError();
        state = StateWithSlot(TopBandFirstSlot, value);
    }
    constexpr size_t latency = 1 << 20;
    constexpr LONG frames = 4800;
    const std::vector<BYTE> out = ZMTest::StreamedNoise(module, clsid, &state, 48000, 2, 512, frames, 3);
    const size_t frameBytes = 2 * sizeof(float);
    ASSERT_GE(out.size(), (latency + frames) * frameBytes);
    EXPECT_TRUE(ZMTest::AllFinite(out));
    const std::vector<BYTE> delayed(out.begin() + static_cast<std::ptrdiff_t>(latency * frameBytes),
                                    out.begin() + static_cast<std::ptrdiff_t>((latency + frames) * frameBytes));
    EXPECT_GT(ZMTest::FloatEnergy(delayed), 0.0);
}

} // namespace
