/*
 * Checks how CAudioPluginDefaultSettings builds its factory controller mappings, saves its values
 * as XML and loads them again. The fixture owns a private folder and a Paths object that names the
 * settings file inside it, and Make returns a settings object already given parameter lists of the
 * wanted sizes. Tests then either change values and call Save, or write a file by hand and call
 * Load, and compare what the getters return. Counting listeners show when change events fire.
 */
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/TestPaths.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
namespace fs = std::filesystem;

namespace {

using ZMTest::SystemPath;

// Takes over a string handed out through an out parameter and releases it with delete[] after
// copying it. Null also gives an empty string, so the result does not tell null from empty.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// Parameter i ranges from -i to i, so a maximum read back from a mapping tells which parameter it
// came from.
struct Params : Containers::IConstVector<IConstParamInfo>
{
    std::vector<std::unique_ptr<CParamInfo>> items;
    explicit Params(int n)
    {
        for (int i = 0; i < n; ++i)
            items.push_back(std::make_unique<CParamInfo>(DataModel::Objects::ParamTypeReal, -1.0 * i, 1.0 * i, 0.0));
    }
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    // The pointer stays owned by items and is valid only while this list lives. The index is not
    // checked.
    const IConstParamInfo* GetItem(int32_t i) const override { return items[i].get(); }
};

using Counter = ZMTest::CCountingNotify;

// Data paths that point into a private folder.
class Paths : public CAudioPluginFilePathsBase
{
public:
    explicit Paths(const fs::path& base)
    {
        SetPath(DefaultSkinFile, SystemPath(base / "T data" / "Skins" / "default.xml").c_str());
        SetPath(GlobalSettingsFile, SystemPath(base / "app" / "global.pref").c_str());
    }
};

class DefaultSettingsTest : public ::testing::Test
{
protected:
    // Only app is created, because the settings file is written there. T data never exists on
    // disk, so skin paths are compared purely as text.
    DefaultSettingsTest() { fs::create_directories(base / "app"); }
    ~DefaultSettingsTest() override { fs::remove_all(base); }

    // Both parameter lists are destroyed on return, so the tests rely on SetParamInfos taking all
    // it needs during the call. The paths object belongs to the fixture and outlives the result.
    std::unique_ptr<CAudioPluginDefaultSettings> Make(int inputs, int outputs)
    {
        auto settings = std::make_unique<CAudioPluginDefaultSettings>(&paths, SystemPath(base / "T data").c_str());
        Params in(inputs), out(outputs);
        settings->SetParamInfos(in, out);
        return settings;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Load. Earlier content is replaced.
    void WriteFile(const std::string& text) { std::ofstream(base / "app" / "global.pref") << text; }
    // A missing file gives an empty string, which makes the searches in the tests fail rather than
    // crash.
    std::string ReadFile()
    {
        std::ifstream in(base / "app" / "global.pref");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The folder must be declared before paths, whose initializer already uses it.
    fs::path base = ZMTest::MakePrivateFolder("zm-defaults");
    Paths paths{base};
};

} // namespace

TEST_F(DefaultSettingsTest, FactoryCCDefaultsOfInputsAndOutputs)
{
    struct Case
    {
        // The first two numbers are the list size and the entry looked at, the last two the
        // channel and controller number expected there.
        int count, index, channel, number;
    } inputs[] = {{128, 0, 0, 0},     {128, 127, 0, 127}, {129, 0, 1, 0},
                  {129, 127, 1, 127}, {129, 128, 2, 0},   {16 * 128 + 1, 16 * 128, 1, 0}};
    // Up to 128 inputs all sit on channel 0 with their index as number. From 129 on, the channel
    // is 1 plus index / 128 and the number index % 128, so index 128 gives channel 2, number 0.
    // After 16 channels it wraps: index 2048 is back at channel 1, number 0.
    for (const Case& c : inputs) {
        auto settings = Make(c.count, 0);
        CMIDICCSettings list(c.count);
        settings->GetInputCCSettings(list);
        EXPECT_EQ(list[c.index].GetChannel(), c.channel) << c.count << "/" << c.index;
        EXPECT_EQ(list[c.index].GetNumber(), c.number) << c.count << "/" << c.index;
        EXPECT_TRUE(list[c.index].IsAutomationEnabled());
        EXPECT_FALSE(list[c.index].IsMIDIEnabled());
        // Params gives parameter i the maximum i, so this shows that the mapping took its range
        // from the matching parameter.
        EXPECT_EQ(list[c.index].GetMax(), 1.0 * c.index);
    }
    // Outputs start at channel 1, number 1, one place later than the inputs: index 126 gets number
    // 127, and index 127 already moves on to channel 2, number 0. Their automation is off by
    // default.
    Case outputs[] = {{3, 0, 1, 1}, {128, 126, 1, 127}, {128, 127, 2, 0}};
    for (const Case& c : outputs) {
        auto settings = Make(0, c.count);
        CMIDICCSettings list(c.count);
        settings->GetOutputCCSettings(list);
        EXPECT_EQ(list[c.index].GetChannel(), c.channel) << c.count << "/" << c.index;
        EXPECT_EQ(list[c.index].GetNumber(), c.number) << c.count << "/" << c.index;
        EXPECT_FALSE(list[c.index].IsAutomationEnabled());
    }
}

TEST_F(DefaultSettingsTest, SaveAndLoadRoundTripWithARelativeSkin)
{
    auto settings = Make(3, 2);
    settings->SetSkinFile(SystemPath(base / "T data" / "Skins" / "Dark" / "dark.xml").c_str());
    CMIDICCSettings edited(3);
    // The current list is read first, so that writing it back changes the number of entry 1 and
    // nothing else.
    settings->GetInputCCSettings(edited);
    edited[1].SetNumber(42);
    Counter inputsChanged;
    settings->GetInputCCSettingsChangedEvent().AddNotify(&inputsChanged);
    settings->SetInputCCSettings(edited);
    // Replacing the whole list counts as one change, not one for each entry.
    EXPECT_EQ(inputsChanged.count, 1);
    settings->SetOutputRefreshRate(25.0);
    settings->SetProgramChangeChannel(5);
    settings->Save();
    const std::string file = ReadFile();
    // The skin lies below the data folder, so only the part after T data is stored. This is what
    // lets the skin follow a moved module.
    EXPECT_NE(file.find("<GlobalSettings version=\"4\" skinFile=\"Skins\\Dark\\dark.xml\""), std::string::npos) << file;
    // Indented like the other XML files, one element a line.
    EXPECT_NE(file.find("\"?>\n<GlobalSettings "), std::string::npos) << file;
    EXPECT_NE(file.find(">\n    <inputCCSettings itemCount=\"3\">\n        <item0 "), std::string::npos) << file;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(base / "app"), {}).size(), 1u); // no temporary left

    // The module folder moved: the skin follows it.
    fs::path moved = base / "elsewhere";
    // The same Paths object names the same settings file, so only the data folder differs between
    // the writing and the reading object.
    auto reread = std::make_unique<CAudioPluginDefaultSettings>(&paths, SystemPath(moved / "T data").c_str());
    Params in(3), out(2);
    reread->SetParamInfos(in, out);
    reread->Load();
    char* skin = nullptr;
    reread->GetSkinFile(&skin);
    EXPECT_EQ(Take(skin), SystemPath(moved / "T data" / "Skins" / "Dark" / "dark.xml"));
    CMIDICCSettings read(3);
    reread->GetInputCCSettings(read);
    EXPECT_EQ(read[1].GetNumber(), 42);
    EXPECT_EQ(reread->GetOutputRefreshRate(), 25.0);
    EXPECT_EQ(reread->GetProgramChangeChannel(), 5);
    // The counter is declared after settings and so destroyed before it. It has to be taken off
    // the event while both still exist.
    settings->GetInputCCSettingsChangedEvent().RemoveNotify(&inputsChanged);
}

TEST_F(DefaultSettingsTest, AnEmptySkinFileSavesAndLoadsEmptyNotAsTheDataFolder)
{
    auto settings = Make(1, 1);
    // Joining an empty name to the data folder would give T data itself, so empty has to stay
    // empty both when saving and when loading.
    settings->SetSkinFile("");
    settings->Save();
    EXPECT_NE(ReadFile().find("skinFile=\"\""), std::string::npos) << ReadFile();
    auto reread = Make(1, 1);
    reread->Load();
    char* skin = nullptr;
    reread->GetSkinFile(&skin);
    EXPECT_EQ(Take(skin), "");
}

TEST_F(DefaultSettingsTest, VersionRulesAndBadValues)
{
    struct Case
    {
        const char* text;
        double rate;
        int32_t channel;
    } cases[] = {
        {"<GlobalSettings version=\"2\" outputRefreshRate=\"25\" programChangeChannel=\"3\"/>", 50.0, -1},
        {"<GlobalSettings version=\"3\" outputRefreshRate=\"25\" programChangeChannel=\"3\"/>", 25.0, -1},
        {"<GlobalSettings version=\"4\" outputRefreshRate=\"25\" programChangeChannel=\"3\"/>", 25.0, 3},
        {"<GlobalSettings outputRefreshRate=\"25\" programChangeChannel=\"3\"/>", 50.0, -1},
        {"<Anything version=\"4\" outputRefreshRate=\"0\" programChangeChannel=\"99\"/>", 50.0, -1},
        {"<GlobalSettings version=\"4\" outputRefreshRate=\"-3\" programChangeChannel=\"0\"/>", 50.0, 0},
        {"not xml", 50.0, 7},
    };
    for (const Case& c : cases) {
        auto settings = Make(2, 1);
        // Neither 10 nor 7 is a default, so the results show whether Load reset a value or left it
        // alone.
        settings->SetOutputRefreshRate(10.0);
        settings->SetProgramChangeChannel(7);
        WriteFile(c.text);
        settings->Load();
        EXPECT_EQ(settings->GetOutputRefreshRate(), c.rate) << c.text;
        EXPECT_EQ(settings->GetProgramChangeChannel(), c.channel) << c.text;
    }
}

TEST_F(DefaultSettingsTest, ShorterListsKeepFactoryDefaultsAndRateEventsFireOnChange)
{
    auto settings = Make(3, 0);
    // The file holds one entry for three parameters and has no skinFile attribute, so both the
    // short list and the missing skin are covered by one load.
    WriteFile("<GlobalSettings version=\"4\"><inputCCSettings itemCount=\"1\"><item0 channel=\"9\" version=\"3\" "
              "number=\"5\" midiEnabled=\"1\" automationEnabled=\"0\" curve=\"Exp\" min=\"0\" max=\"1\" type=\"CC\"/>"
              "</inputCCSettings></GlobalSettings>");
    settings->Load();
    CMIDICCSettings list(3);
    settings->GetInputCCSettings(list);
    EXPECT_EQ(list[0].GetChannel(), 9);
    EXPECT_EQ(list[0].GetCurve(), 7);
    EXPECT_EQ(list[2].GetNumber(), 2); // factory default
    char* skin = nullptr;
    settings->GetSkinFile(&skin);
    // Without the attribute the skin is the default skin file named by Paths, not an empty string
    // as when the attribute is present but empty.
    EXPECT_EQ(Take(skin), paths.GetDefaultSkinFilePath());

    Counter rate;
    settings->GetOutputRefreshRateChangedEvent().AddNotify(&rate);
    // Setting the value it already has must not fire the event. Only the real change to 20 below
    // does.
    settings->SetOutputRefreshRate(settings->GetOutputRefreshRate());
    EXPECT_EQ(rate.count, 0);
    settings->SetOutputRefreshRate(20.0);
    EXPECT_EQ(rate.count, 1);
    settings->GetOutputRefreshRateChangedEvent().RemoveNotify(&rate);

    CMIDICCSettings longer(5);
    longer[3].SetNumber(77);
    settings->SetInputCCSettings(longer); // only the stored count is copied
    // The settings object stores three entries, so reading into five fills indexes 0 to 2. Entry 3
    // keeps the number it was constructed with, and the 77 is gone.
    CMIDICCSettings back(5);
    settings->GetInputCCSettings(back);
    EXPECT_EQ(back[3].GetNumber(), 0);
}
