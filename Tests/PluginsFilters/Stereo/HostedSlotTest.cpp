// The stereo module with a third-party plug-in from Debian in a band slot, reached as a host reaches it:
// through its saved state and its stream.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/PellitExt/DXPlugin/HostedSlotState.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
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

    // Stereo float noise streamed through a new filter with the state (none: defaults), tail drained.
    std::vector<BYTE> Streamed(const std::vector<BYTE>* state)
    {
        DirectShowHost::CFilterHost host;
        EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
        if (state != nullptr) {
            EXPECT_EQ(host.LoadState(*state), S_OK);
        }
        DirectShowHost::CAudioFormat f;
        f.tag = WAVE_FORMAT_IEEE_FLOAT;
        f.bits = 32;
        f.rate = 48000;
        f.channels = 2;
        f.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        EXPECT_EQ(host.Connect(f, 512), S_OK);
        EXPECT_EQ(host.Run(), S_OK);
        constexpr LONG Frames = 24000;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> in(2 * static_cast<size_t>(Frames));
        for (float& x : in)
            x = noise(random);
        EXPECT_EQ(host.Push(in.data(), Frames), S_OK);
        EXPECT_EQ(host.EndOfStream(), S_OK);
        std::vector<BYTE> out = host.Output();
        EXPECT_EQ(host.Stop(), S_OK);
        return out;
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
    std::vector<BYTE> defaults;
    {
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.SaveState(defaults), S_OK);
    }
    ZMTest::CStateText text(defaults);
    {
        Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(RoomReverb, 0)) << value.GetLoadError();
        ASSERT_NO_FATAL_FAILURE(text.SetCustomProperty(TopBandFirstSlot, value));
    }
    const std::vector<BYTE> state = text.Bytes();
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

} // namespace
