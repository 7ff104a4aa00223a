/*
 * Exercises how plug-in configurations are shared: holders built with the same name and package
 * edition get one settings object, which lives until the last of them is destroyed. The fixture
 * points the XDG variables at a private folder before a test builds its holders, so global
 * settings files are read and written there. The tests compare object addresses and holder counts,
 * then check that Init takes effect once per configuration and that a new first holder reads the
 * file again. One test repeats this on several threads, and the last one covers the configuration
 * that is made once for the whole process.
 */
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
namespace fs = std::filesystem;

namespace {

using ZMTest::SystemPath;

// Stands in for a plug-in's parameter list. The descriptions are default-made, so what differs
// between two lists is their count.
struct Params : Containers::IConstVector<IConstParamInfo>
{
    std::vector<std::unique_ptr<CParamInfo>> items;
    explicit Params(int n)
    {
        for (int i = 0; i < n; ++i)
            items.push_back(std::make_unique<CParamInfo>());
    }
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    // The index is not checked, so callers must stay between 0 and GetCount() - 1.
    const IConstParamInfo* GetItem(int32_t i) const override { return items[i].get(); }
};

class StaticSettingsTest : public ::testing::Test
{
protected:
    // The variables are set here because test bodies build their holders after this constructor,
    // and the paths they expect lie under base.
    StaticSettingsTest()
    {
        base = ZMTest::MakePrivateFolder("zm-static");
        fs::create_directories(base / "bin");
        ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (base / "docs").c_str(), 1);
        exe = SystemPath(base / "bin" / "App");
    }
    ~StaticSettingsTest() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        fs::remove_all(base);
    }

    fs::path base;
    std::string exe;
};

} // namespace

TEST_F(StaticSettingsTest, HoldersOfOneNameAndEditionShareOneConfiguration)
{
    CPackageInfo mono("V", "Mixer", "Mono"), stereo("V", "Mixer", "Stereo"), plain("V", "Mixer", "");
    auto first = std::make_unique<CAudioPluginConfigHolder>("Synth", &mono, exe.c_str());
    CAudioPluginConfigHolder second("Synth", &mono, exe.c_str());
    CAudioPluginConfigHolder other("Synth", &stereo, exe.c_str());
    CAudioPluginConfigHolder noPackage("Synth", nullptr, exe.c_str());
    CAudioPluginConfigHolder emptyEdition("Synth", &plain, exe.c_str());
    EXPECT_EQ(first->GetStaticSettings(), second.GetStaticSettings());
    EXPECT_NE(first->GetStaticSettings(), other.GetStaticSettings());
    EXPECT_NE(first->GetStaticSettings(), noPackage.GetStaticSettings());
    EXPECT_EQ(noPackage.GetStaticSettings(), emptyEdition.GetStaticSettings()); // same key "Synth"
    // The key is the name followed by the edition, "Synth" + "Mono"; first and second are its two
    // holders.
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("SynthMono"), 2u);
    EXPECT_STREQ(first->GetStaticSettings()->GetDataPath().GetGlobalSettingsFilePath(),
                 SystemPath(base / "config" / "V" / "App" / "SynthMono-globalSettings.xml").c_str());

    Params two(2), none(0), three(3);
    first->GetStaticSettings()->Init(two, none);
    second.GetStaticSettings()->Init(three, none); // ignored: the first call's descriptions stay
    CMIDICCSettings list(5);
    CMIDICCSettings fresh(5);
    // Index 2 is the third entry. A list of two descriptions fills 0 and 1, so this entry would
    // differ from a fresh one only if the later call with three had counted.
    second.GetStaticSettings()->GetDefaultSettings().GetInputCCSettings(list);
    EXPECT_EQ(list[2].GetNumber(), fresh[2].GetNumber()); // only two entries were copied

    // The configuration must not go with the holder that created it while another one still uses
    // it.
    first.reset();
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("SynthMono"), 1u);
    EXPECT_NE(second.GetStaticSettings(), nullptr);
    EXPECT_EQ(second.GetStaticSettings()->GetDefaultSettings().GetDefaultOutputRefreshRate(), 50.0);
}

TEST_F(StaticSettingsTest, ANewFirstHolderLoadsTheGlobalSettingsAgain)
{
    const fs::path file = base / "config" / "Quillfen Audio" / "App" / "Synth-globalSettings.xml";
    Params none(0);
    {
        CAudioPluginConfigHolder holder("Synth", nullptr, exe.c_str());
        // The fixture creates only "bin" and an ofstream makes no folders, so the holder has to be
        // built before this file can be written.
        std::ofstream(file) << "<GlobalSettings version=\"4\" outputRefreshRate=\"20\" programChangeChannel=\"2\"/>";
        holder.GetStaticSettings()->Init(none, none);
        EXPECT_EQ(holder.GetStaticSettings()->GetDefaultSettings().GetOutputRefreshRate(), 20.0);
        // The file now says 30, but the configuration in use must keep the 20 it has read.
        std::ofstream(file) << "<GlobalSettings version=\"4\" outputRefreshRate=\"30\" programChangeChannel=\"2\"/>";
        holder.GetStaticSettings()->Init(none, none);
        EXPECT_EQ(holder.GetStaticSettings()->GetDefaultSettings().GetOutputRefreshRate(), 20.0);
    }
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Synth"), 0u);
    CAudioPluginConfigHolder again("Synth", nullptr, exe.c_str());
    again.GetStaticSettings()->Init(none, none);
    EXPECT_EQ(again.GetStaticSettings()->GetDefaultSettings().GetOutputRefreshRate(), 30.0);
}

TEST_F(StaticSettingsTest, HoldersComeAndGoOnManyThreads)
{
    Params none(0);
    // The anchor keeps "Synth" alive throughout, so its address must not change. "Other" has no
    // anchor, so the 4 x 50 passing holders create and drop its configuration over and over.
    CAudioPluginConfigHolder anchor("Synth", nullptr, exe.c_str());
    IStaticSettings* shared = anchor.GetStaticSettings();
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                CAudioPluginConfigHolder holder("Synth", nullptr, exe.c_str());
                holder.GetStaticSettings()->Init(none, none);
                if (holder.GetStaticSettings() != shared)
                    ++mismatches;
                CAudioPluginConfigHolder passing("Other", nullptr, exe.c_str());
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Synth"), 1u);
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Other"), 0u);
}

TEST_F(StaticSettingsTest, ModuleConfigurationIsMadeOnceForTheProcess)
{
    CPackageInfo package("V", "Mixer", "Mono");
    CAudioPluginDllConfig& config = GetModuleConfiguration(&package);
    // A later call gets the object of the first one, even with no package.
    EXPECT_EQ(&GetModuleConfiguration(nullptr), &config);
    EXPECT_NE(std::string(config.GetDataPath().GetModelFilePath()).find(" data\\Model\\model.model"),
              std::string::npos);
}
