/*
 * Loads test bundles through the VST3 host code and checks how they are resolved, listed, opened
 * and closed, and also covers the folder rule, sub-category mapping and UTF conversion. A test
 * that loads a bundle first creates a CHeldVST3Module, whose log counts the calls made inside the
 * plug-in. It then goes through Open or ListVST3Classes and compares the counters. Where teardown
 * matters, the adapter lives in an inner scope, because the terminate, disconnect and exit counts
 * are final once it has been destroyed.
 */
#include "Common/Pellit/Audio/VST3Host/VST3Module.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"
#include "TestVST3Fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace Pellit::Audio;
using namespace Pellit::Audio::VST3Host;
using ZMTest::CHeldVST3Module;
using ZMTest::TestVST3Bundle;

using ZMTest::kVST3GainClass;
const Steinberg::FUID kSelfClass(0x5A4D3301, 0x11111111, 0x22222222, 0x33333334);

// Takes ownership of the raw adapter pointer. A failed load gives an empty pointer, which the
// callers compare with nullptr.
std::unique_ptr<CVST3PluginAdapter> Open(const char* name, const Steinberg::FUID& id)
{
    return std::unique_ptr<CVST3PluginAdapter>(CreateVST3PluginAdapter(TestVST3Bundle(name).c_str(), id));
}

TEST(VST3Module, BundleResolvesToItsSharedObjectAndListsOnlyAudioClasses)
{
    // The trailing slash must not change the result, since folder paths are often written with
    // one.
    EXPECT_EQ(ResolveVST3ModuleFile(TestVST3Bundle("ZMTestVST3Gain") + "/"), ZMTest::TestVST3Binary("ZMTestVST3Gain"));
    // A bundle that does not exist comes back as the path that was passed in, not as an empty
    // string.
    EXPECT_EQ(ResolveVST3ModuleFile("/nowhere/X.vst3"), "/nowhere/X.vst3");
    CHeldVST3Module held("ZMTestVST3Gain");
    const std::vector<VST3ClassEntry> classes = ListVST3Classes(TestVST3Bundle("ZMTestVST3Gain").c_str());
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_TRUE(classes[0].classId == kVST3GainClass);
    EXPECT_STREQ(classes[0].name.c_str(), "ZM Test VST3");
    // Listing never keeps the module started.
    EXPECT_EQ(held.log->moduleEntries, 1);
    EXPECT_EQ(held.log->moduleExits, 1);
}

TEST(VST3Module, RefusedEntryOrMissingModuleGivesNothing)
{
    CHeldVST3Module held("ZMTestVST3Refuses");
    EXPECT_TRUE(ListVST3Classes(TestVST3Bundle("ZMTestVST3Refuses").c_str()).empty());
    EXPECT_EQ(Open("ZMTestVST3Refuses", kVST3GainClass), nullptr);
    EXPECT_STRNE(GetLastVST3LoadError(), "");
    // Unloading always ends with the exit call, also after a refused entry.
    EXPECT_EQ(held.log->moduleEntries, 2);
    // Two attempts were made, one by ListVST3Classes and one by Open, so each counter stands at 2.
    EXPECT_EQ(held.log->moduleExits, 2);
    EXPECT_EQ(Open("ZMTestVST3Missing", kVST3GainClass), nullptr);
    EXPECT_TRUE(ListVST3Classes(nullptr).empty());
    // A class the module does not have.
    CHeldVST3Module gain("ZMTestVST3Gain");
    // Here the module entry succeeds and the class lookup fails, so the failed open has to undo
    // the entry and leave no object alive.
    EXPECT_EQ(Open("ZMTestVST3Gain", Steinberg::FUID(1, 2, 3, 4)), nullptr);
    EXPECT_EQ(gain.log->moduleExits, 1);
    EXPECT_EQ(gain.log->liveObjects, 0);
}

TEST(VST3Module, StoredPathsLoadOnlyFromInsideTheConfiguredFolders)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zm-vst3-folders-" + std::to_string(getpid()));
    fs::create_directories(root / "vst3" / "A.vst3");
    fs::create_directories(root / "elsewhere");
    // The link lies inside the allowed folder but leads out of it, so a check on the path text
    // alone would accept it.
    fs::create_symlink(root / "elsewhere", root / "vst3" / "link");
    const std::vector<std::string> folders = {(root / "vst3").string()};
    EXPECT_TRUE(IsInsideFolders((root / "vst3" / "A.vst3").string(), folders));
    EXPECT_FALSE(IsInsideFolders((root / "vst3" / ".." / "elsewhere").string(), folders));
    EXPECT_FALSE(IsInsideFolders((root / "vst3" / "link").string(), folders));
    // The configured folder itself does not count as being inside.
    EXPECT_FALSE(IsInsideFolders((root / "vst3").string(), folders));
    // This name starts with the same characters as the folder, so comparing string prefixes
    // without a separator would let it pass.
    EXPECT_FALSE(IsInsideFolders((root / "vst3x").string(), folders));
    EXPECT_FALSE(IsInsideFolders((root / "vst3" / "missing.vst3").string(), folders));
    fs::remove_all(root);

    const char* oldHome = std::getenv("HOME");
    // The value is copied before setenv runs, because setenv may invalidate the pointer that
    // getenv returned.
    const std::string saved = oldHome ? oldHome : "";
    setenv("HOME", "/tmp/zm-vst3-home", 1);
    const std::vector<std::string> defaults = DefaultVST3Folders();
    // An assertion that stops the test, because the next lines read entries 0 and 1. The user's
    // folder comes before the system one.
    ASSERT_GE(defaults.size(), 2u);
    EXPECT_EQ(defaults[0], "/tmp/zm-vst3-home/.vst3");
    EXPECT_EQ(defaults[1], "/usr/lib/vst3");
    setenv("HOME", saved.c_str(), 1);
}

TEST(VST3Adapter, SeparateControllerIsFoundConnectedAndTornDownBeforeTheModuleExits)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    {
        auto adapter = Open("ZMTestVST3Gain", kVST3GainClass);
        ASSERT_NE(adapter, nullptr);
        const DSP::IConstFilterProductInfo& info = adapter->GetProductInfo();
        EXPECT_STREQ(info.GetName(), "ZM Test VST3");
        EXPECT_STREQ(info.GetMaker(), "ZM Class Vendor");
        EXPECT_STREQ(info.GetVersion(), "1.2.3");
        EXPECT_EQ(info.GetCategory(), 1);
        ASSERT_NE(adapter->GetController(), nullptr);
        EXPECT_EQ(held.log->componentInits, 1);
        EXPECT_EQ(held.log->controllerInits, 1);
        EXPECT_EQ(held.log->connects, 2);
        EXPECT_EQ(held.log->setComponentStates, 1);
        EXPECT_EQ(held.log->knobMode, Steinberg::Vst::kLinearMode);
        EXPECT_EQ(adapter->GetProcessor()->GetLatency(), 32);
    }
    // The adapter is destroyed at this point, so both connections must be undone and each side
    // terminated once.
    EXPECT_EQ(held.log->disconnects, 2);
    EXPECT_EQ(held.log->componentTerms, 1);
    EXPECT_EQ(held.log->controllerTerms, 1);
    EXPECT_EQ(held.log->moduleExits, 1);
    EXPECT_EQ(held.log->exitAfterRelease, 1);
}

TEST(VST3Adapter, ComponentThatIsItsOwnControllerIsInitialisedAndTerminatedOnce)
{
    CHeldVST3Module held("ZMTestVST3Self");
    {
        auto adapter = Open("ZMTestVST3Self", kSelfClass);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetProductInfo().GetCategory(), 10);
        // The controller is the component's own object.
        void* asComponent = nullptr;
        ASSERT_EQ(adapter->GetController()->queryInterface(Steinberg::Vst::IComponent::iid, &asComponent),
                  Steinberg::kResultOk);
        EXPECT_EQ(asComponent, static_cast<void*>(adapter->GetComponent()));
        // queryInterface added a reference. Keeping it would hold the component alive past the
        // adapter and upset the exit order checked below.
        static_cast<Steinberg::Vst::IComponent*>(asComponent)->release();
        EXPECT_EQ(held.log->componentInits, 1);
        EXPECT_EQ(held.log->controllerInits, 0);
        // Both connections are made even though component and controller are the same object.
        EXPECT_EQ(held.log->connects, 2);
        EXPECT_EQ(adapter->GetVST3Processor().GetParams()->GetCount(), 1);
    }
    EXPECT_EQ(held.log->componentTerms, 1);
    EXPECT_EQ(held.log->controllerTerms, 0);
    EXPECT_EQ(held.log->exitAfterRelease, 1);
}

TEST(VST3Adapter, SubCategoriesMapToProductCategories)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"Fx|Analyzer", 0},   {"Fx|Dynamics|Mastering", 1},
        {"Fx|Filter", 4},     {"Fx|Distortion", 5},
        {"Fx|Delay", 6},      {"Fx|Reverb", 7},
        {"Fx|Modulation", 8}, {"Instrument|Synth", 10},
        {"Fx|Generator", 11}, {"Fx|EQ", 2},
        {"Spatial", 14},      {"", 14},
    };
    for (const auto& [text, category] : cases)
        EXPECT_EQ(MapVST3SubCategories(text), category) << text;
    // A null pointer gives the same category as "Spatial", so a class without sub-category text
    // can still be placed.
    EXPECT_EQ(MapVST3SubCategories(nullptr), 14);
}

TEST(VST3Strings, ConvertBetweenUtf8AndUtf16)
{
    Steinberg::char16 wide[8];
    // The four-byte sequence becomes a surrogate pair, so the text takes four units and a
    // terminator, which fit in the eight available.
    ToUtf16("a\xC3\xA9\xF0\x9F\x8E\xB5", wide, 8);
    EXPECT_EQ(ToUtf8(wide), "a\xC3\xA9\xF0\x9F\x8E\xB5");
    // The capacity includes the terminator, so a size of 4 leaves room for three characters and
    // the rest is cut off.
    ToUtf16("abcdefghij", wide, 4);
    EXPECT_EQ(ToUtf8(wide), "abc");
    // A high surrogate without its partner turns into the replacement character U+FFFD, and
    // conversion goes on with the x.
    const Steinberg::char16 lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(ToUtf8(lone), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(nullptr), "");
}

} // namespace
