/*
 * Checks the file and folder names that the path objects hand out in two layouts:
 * CAudioPluginDllFilePaths derives them from the module's own path, and BuildSharedDataPaths fills
 * a CAudioPluginDummyFilePaths from the executable's path. The fixture first points the two XDG
 * variables into a private folder, and each test then builds its path object and compares the
 * getters' text. Expected strings use the system form with backslashes, while checks for existence
 * go through std::filesystem on the real folders. Several tests also check which folders have or
 * have not been created on disk.
 */
#include "Common/Pellit/Audio/Plugin/DataPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Support/TestPaths.h"

using namespace Pellit::Audio::Plugin;
namespace fs = std::filesystem;

namespace {

// The system's form of a path (backslashes).
using ZMTest::SystemPath;

// A private home: the user's application data and documents folders live under it.
class DataPathTest : public ::testing::Test
{
protected:
    // The environment belongs to the whole process, so it has to be set before a test builds its
    // path object, and tests of this fixture cannot run side by side in one process.
    DataPathTest()
    {
        base = ZMTest::MakePrivateFolder("zm-datapath");
        // Only the module's folder is made. T.so itself never exists, so the expected names follow
        // from the text of the path alone.
        fs::create_directories(base / "F");
        ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (base / "docs").c_str(), 1);
    }
    // Unsetting both variables keeps a later test in the same process from resolving its folders
    // into the tree that is removed here.
    ~DataPathTest() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        fs::remove_all(base);
    }

    fs::path base;
};

} // namespace

TEST_F(DataPathTest, ModuleLayoutWithoutPackage)
{
    // With a null package the module's file name without its extension, T, names both the data
    // folder beside it and the level below the vendor.
    CAudioPluginDllFilePaths paths(nullptr, SystemPath(base / "F" / "T.so").c_str());
    const std::string data = SystemPath(base / "F" / "T data");
    EXPECT_EQ(std::string(paths.GetModelFilePath()), data + "\\Model\\model.model");
    EXPECT_EQ(std::string(paths.GetSharedModelFilePath()), data + "\\Model\\shared.model");
    EXPECT_EQ(std::string(paths.GetGlobalModelFilePath()), data + "\\Model\\global.model");
    EXPECT_EQ(std::string(paths.GetManualFilePath()), data + "\\manual.pdf");
    EXPECT_EQ(std::string(paths.GetAboutSkinFilePath()), data + "\\About\\about.xml");
    EXPECT_EQ(std::string(paths.GetFactorySkinsFolder()), data + "\\Skins\\");
    EXPECT_EQ(std::string(paths.GetDefaultSkinFilePath()), data + "\\Skins\\default.xml");
    EXPECT_EQ(std::string(paths.GetFactoryPresetsFolder()), data + "\\Presets\\");
    EXPECT_EQ(std::string(paths.GetLegalFolder()), data + "\\Legal\\");
    // The default vendor, Quillfen Audio, is the first level under both the settings and the
    // documents folder.
    const std::string app = SystemPath(base / "config" / "Quillfen Audio" / "T");
    EXPECT_EQ(std::string(paths.GetGlobalSettingsFilePath()), app + "\\global.pref");
    EXPECT_EQ(std::string(paths.GetGlobalDataFolder()), app + "\\");
    const std::string user = SystemPath(base / "docs" / "Quillfen Audio" / "T");
    EXPECT_EQ(std::string(paths.GetUserDataFolder()), user + "\\");
    EXPECT_EQ(std::string(paths.GetUserSkinsFolder()), user + "\\Skins\\");
    EXPECT_EQ(std::string(paths.GetUserPresetsFolder()), user + "\\Presets\\");
    // The fixture made neither docs nor config, so these folders come from building the paths or
    // from the getters called above.
    EXPECT_TRUE(fs::is_directory(base / "docs" / "Quillfen Audio" / "T" / "Presets"));
    EXPECT_TRUE(fs::is_directory(base / "config" / "Quillfen Audio" / "T"));
    EXPECT_FALSE(fs::exists(base / "F" / "T data")); // factory folders are not created
}

TEST_F(DataPathTest, ModuleLayoutWithPackageSeparatesPackageAndEdition)
{
    CPackageInfo package("", "Mixer 2", "Mono"); // an empty vendor falls back to the default one
    CAudioPluginDllFilePaths paths(&package, SystemPath(base / "F" / "T.so").c_str());
    // The package name and the edition become two levels here, Mixer 2 and then Mono, while the
    // settings file below still goes by the module name T.
    EXPECT_EQ(std::string(paths.GetUserDataFolder()),
              SystemPath(base / "docs" / "Quillfen Audio" / "Mixer 2" / "Mono") + "\\");
    EXPECT_EQ(std::string(paths.GetGlobalSettingsFilePath()),
              SystemPath(base / "config" / "Quillfen Audio" / "T" / "global.pref"));
}

TEST_F(DataPathTest, WithoutShellFoldersNothingIsCreatedInTheWorkingFolder)
{
    // Folders that cannot be created: their parent is a file.
    std::FILE* file = std::fopen((base / "blocked").c_str(), "w");
    // A regular file cannot have children, so creating blocked/config or blocked/docs fails for
    // every user, which a block by permissions would not ensure for root.
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ::setenv("XDG_CONFIG_HOME", (base / "blocked" / "config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (base / "blocked" / "docs").c_str(), 1);
    CAudioPluginDllFilePaths paths(nullptr, SystemPath(base / "F" / "T.so").c_str());
    // A folder that cannot be made must give an empty string. A partial name such as one starting
    // at the vendor level would be relative and land in the working folder.
    EXPECT_STREQ(paths.GetGlobalSettingsFilePath(), "");
    EXPECT_STREQ(paths.GetUserDataFolder(), "");
    // This path is relative on purpose, so it looks into the working folder of the test run. That
    // folder must not already hold an entry of this name.
    EXPECT_FALSE(fs::exists("Quillfen Audio"));
}

TEST_F(DataPathTest, SharedLayoutFollowsTheExecutable)
{
    // exe at base/a/b/c/d/e/f/g/bin/App: eight steps up from "App data" lead to base/a.
    const fs::path bin = base / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "bin";
    // Counting up from bin/App data, step one is bin, two is g, and so on to b at seven and a at
    // eight. Adding or removing a level in bin moves the expected root.
    const fs::path root = base / "a";
    fs::create_directories(bin);
    fs::create_directories(root / "Plugins" / "Skins" / "Mixer 2"); // only the package name has skins
    fs::create_directories(root / "Plugins" / "Models" / "Synth");
    // Of the three model files only this one is created, and only under Synth, so one call meets
    // both the found and the not found case.
    std::FILE* shared = std::fopen((root / "Plugins" / "Models" / "Synth" / "shared.model").c_str(), "w");
    ASSERT_NE(shared, nullptr);
    std::fclose(shared);

    // The empty vendor behaves differently in this layout: the module layout replaces it with the
    // default vendor, while here the level disappears.
    CPackageInfo package("", "Mixer 2", "Stereo");
    CAudioPluginDummyFilePaths paths;
    BuildSharedDataPaths(paths, "Synth", &package, SystemPath(bin / "App").c_str());
    const std::string plugins = SystemPath(root / "Plugins");
    EXPECT_EQ(std::string(paths.GetModelFilePath()), plugins + "\\Models\\Mixer 2\\model.model"); // no file yet
    // Each model file falls back to the package name on its own.
    EXPECT_EQ(std::string(paths.GetSharedModelFilePath()), plugins + "\\Models\\Synth\\shared.model");
    EXPECT_EQ(std::string(paths.GetGlobalModelFilePath()), plugins + "\\Models\\Mixer 2\\global.model");
    // No Presets or Doc folder exists in the tree, and the two expected names differ: presets go
    // by the package name, the manual by the name passed in.
    EXPECT_EQ(std::string(paths.GetFactoryPresetsFolder()), plugins + "\\Presets\\Mixer 2\\");
    EXPECT_EQ(std::string(paths.GetManualFilePath()), plugins + "\\Doc\\Synth\\manual.pdf");
    EXPECT_EQ(std::string(paths.GetAboutSkinFilePath()), plugins + "\\Skins\\Generic\\About\\about.xml");
    EXPECT_EQ(std::string(paths.GetFactorySkinsFolder()), plugins + "\\Skins\\Mixer 2\\"); // no "Default" folder
    EXPECT_EQ(std::string(paths.GetDefaultSkinFilePath()), plugins + "\\Skins\\Mixer 2\\default.xml");
    EXPECT_EQ(std::string(paths.GetLegalFolder()), plugins + "\\Install\\CommonFiles\\ThirdPartyLicenses\\");
    // The empty vendor level is left out.
    const std::string app = SystemPath(base / "config" / "App");
    // Name and edition are joined without a separator, Synth plus Stereo, to prefix the settings
    // file and data folder. The user folders below keep Mixer 2 and Stereo as separate levels.
    EXPECT_EQ(std::string(paths.GetGlobalSettingsFilePath()), app + "\\SynthStereo-globalSettings.xml");
    EXPECT_EQ(std::string(paths.GetGlobalDataFolder()), app + "\\SynthStereo-global-data\\");
    EXPECT_EQ(std::string(paths.GetUserDataFolder()), SystemPath(base / "docs" / "App" / "Mixer 2" / "Stereo") + "\\");
    EXPECT_EQ(std::string(paths.GetUserSkinsFolder()),
              SystemPath(base / "docs" / "App" / "Mixer 2" / "Stereo" / "Skins") + "\\");
    EXPECT_EQ(std::string(paths.GetUserPresetsFolder()),
              SystemPath(base / "docs" / "App" / "Mixer 2" / "Stereo" / "Presets") + "\\");
    EXPECT_TRUE(fs::is_directory(base / "docs" / "App" / "Mixer 2" / "Stereo" / "Presets"));
    EXPECT_TRUE(fs::is_directory(base / "docs" / "App" / "Mixer 2" / "Stereo" / "Skins"));

    fs::create_directories(root / "Plugins" / "Skins" / "Mixer 2" / "Default");
    CAudioPluginDummyFilePaths again;
    // Without a package there is no second name to choose from, so the skins folder is Synth
    // although the test never creates Skins/Synth.
    BuildSharedDataPaths(again, "Synth", nullptr, SystemPath(bin / "App").c_str());
    EXPECT_EQ(std::string(again.GetFactorySkinsFolder()), plugins + "\\Skins\\Synth\\");
    // A null package brings the default vendor level back, unlike a package whose vendor is empty.
    // There is no edition either, so Synth alone prefixes the settings file.
    EXPECT_EQ(std::string(again.GetUserDataFolder()),
              SystemPath(base / "docs" / "Quillfen Audio" / "App" / "Synth") + "\\");
    EXPECT_EQ(std::string(again.GetGlobalSettingsFilePath()),
              SystemPath(base / "config" / "Quillfen Audio" / "App" / "Synth-globalSettings.xml"));
}
