/*
 * Runs a presets manager over a test host that carries four legacy presets and checks what naming
 * and loading them does to the host's parameters. The records are in the host before the manager
 * is built and set up, so the factory list the tests read already reflects them. Each test loads
 * entries through that list and reads the outcome back from host.params, where parameter 0 is the
 * bypass switch and the preset values start at parameter 1.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginLegacyPresets.h"

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/Plugin/PresetTestHost.h"
#include "Support/TestPaths.h"

using namespace Pellit::Audio;
using namespace Pellit::Audio::Plugin;

namespace {

class LegacyPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const double fixed[3] = {2.0, 3.0, 4.0};
        const double randomFlags[3] = {1.0, 0.0, 1.0};
        const double none[3] = {0.0, 0.0, 0.0};
        // The first argument selects the kind: 0 writes the three values as they stand, 1 reads
        // them as flags for which parameters get a random value, and 7 is a kind that sets no
        // filter parameter. The null name in the last record must come out as an empty string.
        DSP::CLegacyPreset records[4] = {
            DSP::CLegacyPreset(0, DSP::CParamsValues(3, fixed), "Fixed", nullptr),
            DSP::CLegacyPreset(1, DSP::CParamsValues(3, randomFlags), "Random", nullptr),
            DSP::CLegacyPreset(1, DSP::CParamsValues(3, none), "Bypass Off", nullptr),
            DSP::CLegacyPreset(7, DSP::CParamsValues(3, fixed), nullptr, nullptr),
        };
        host.legacy = std::make_unique<DSP::CLegacyPresets>(4, records);
        folder = ZMTest::MakePrivateFolder("zm-legacy");
        manager = std::make_unique<CPresetsManager>(host, ZMTest::SystemPath(folder).c_str(), "");
        manager->Setup();
    }

    // Declared ahead of the manager that is built on it; members are destroyed in reverse order,
    // so the manager goes first.
    ZMTest::CTestPresetsHost host;
    std::filesystem::path folder;
    std::unique_ptr<CPresetsManager> manager;
};

} // namespace

TEST_F(LegacyPresetsTest, ReplaceFactoryFilesAndNameTheirEntries)
{
    IPresets& presets = manager->GetFactoryPresets();
    ASSERT_EQ(presets.GetCount(), 4);
    EXPECT_STREQ(presets.GetItem(0)->GetName(), "Fixed");
    EXPECT_STREQ(presets.GetItem(3)->GetName(), "");
    EXPECT_EQ(manager->GetFactoryFolder().GetItemsCount(), 4);
    // Four records give the indexes 0 to 3, so 4 is one past the end: its name is empty and
    // loading it leaves the current index at -1, as does a default-constructed preset.
    EXPECT_STREQ(CAudioPluginLegacyPreset(manager.get(), 4).GetName(), "");
    CAudioPluginLegacyPreset(manager.get(), 4).Load();
    CAudioPluginLegacyPreset().Load();
    EXPECT_EQ(manager->GetCurrentPresetIndex(), -1);
}

TEST_F(LegacyPresetsTest, FixedKindSetsEveryFilterParameterAndBypassOff)
{
    host.params.Set(0, 1.0);
    manager->GetFactoryPresets().GetItem(0)->Load();
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 0);
    EXPECT_STREQ(manager->GetCurrentPresetName(), "Fixed");
    // Value i of the record goes to parameter i + 1: {2.0, 3.0, 4.0} puts 2.0 in parameter 1 and
    // 4.0 in parameter 3.
    EXPECT_EQ(host.params.Value(0), 0.0);
    EXPECT_EQ(host.params.Value(1), 2.0);
    EXPECT_EQ(host.params.Value(3), 4.0);
    // Loading must not leave the parameter captured.
    EXPECT_FALSE(host.params.params[1]->IsCaptured());
}

TEST_F(LegacyPresetsTest, RandomKindIsSeededByTheSecond)
{
    auto& preset = dynamic_cast<CAudioPluginLegacyPreset&>(*manager->GetFactoryPresets().GetItem(1));
    preset.LoadAt(1000);
    const double first = host.params.Value(1);
    const double third = host.params.Value(3);
    EXPECT_EQ(host.params.Value(2), 1.0); // flag 0.0: untouched
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 10.0);
    // Overwriting the result first proves that the second load writes it again instead of leaving
    // it alone.
    host.params.Set(1, 5.0);
    preset.LoadAt(1000);
    EXPECT_EQ(host.params.Value(1), first);
    EXPECT_EQ(host.params.Value(3), third);
}

TEST_F(LegacyPresetsTest, AllZeroRandomAndOtherKindsOnlySwitchBypassOff)
{
    for (int32_t index : {2, 3}) {
        host.params.Set(0, 1.0);
        manager->GetFactoryPresets().GetItem(index)->Load();
        EXPECT_EQ(host.params.Value(0), 0.0);
        // 1.0 is what the parameter held before any load.
        EXPECT_EQ(host.params.Value(1), 1.0);
    }
}

TEST_F(LegacyPresetsTest, WithoutHostParametersOnlyTheIndexChanges)
{
    host.attached = false;
    manager->GetFactoryPresets().GetItem(0)->Load();
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 0);
    EXPECT_EQ(host.params.Value(1), 1.0);
}
