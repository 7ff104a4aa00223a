/*
 * Tests CPresetsManager on real files in a private folder with a Factory and a User branch. A test
 * writes small preset files, Make() scans them, and the test then looks at the lists, banks,
 * current preset and the values that reached the host double. Files added after the scan are seen
 * only once RefreshPresets or Setup runs again, while saving or deleting through the manager
 * brings its lists up to date. The host's counters tell whether a call got as far as the frame.
 */
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/Plugin/AudioPluginLegacyPresets.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/Audio/Plugin/PresetTestHost.h"
#include "Support/TestPaths.h"
#include "Support/CountingNotify.h"

using namespace Pellit::Audio::Plugin;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders, so a test can name sub-folders freely. The stream is a temporary
// and closes at the end of the statement, so the text is on disk when the manager scans.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps line ends as they are, which the byte comparisons rely on. A file that cannot
// be opened reads as an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of p1 marks a preset, so a test can tell from the host's parameter 1 which file was
// loaded. The keys p2 and p3 are left out, and the host then uses their defaults.
std::string PresetXml(double p1)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Preset version=\"4\" p0=\"0\" p1=\"" + std::to_string(p1) +
           "\"/>";
}

// GoogleTest creates a new fixture for each test, so the host's switches and counters start
// afresh.
class PresetsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = ZMTest::MakePrivateFolder("zm-presets");
        factory = root / "Factory";
        user = root / "User";
        fs::create_directories(factory);
        fs::create_directories(user);
    }

    // Setup does the first scan, so files must be written before this call to be listed. The
    // manager uses the fixture's host, which outlives a manager held by the test body.
    std::unique_ptr<CPresetsManager> Make()
    {
        auto manager = std::make_unique<CPresetsManager>(host, ZMTest::SystemPath(factory).c_str(),
                                                         ZMTest::SystemPath(user).c_str());
        manager->Setup();
        return manager;
    }

    fs::path root, factory, user;
    ZMTest::CTestPresetsHost host;
};

// Lists the names in the manager's own order, because that order decides the indices used by
// program changes.
std::vector<std::string> Names(IPresets& presets)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < presets.GetCount(); ++i)
        names.emplace_back(presets.GetItem(i)->GetName());
    return names;
}

} // namespace

TEST_F(PresetsManagerTest, ScanPutsSubFoldersFirstByNameAndFormsUserBanks)
{
    WriteText(factory / "F1.preset", PresetXml(1));
    WriteText(user / "B" / "b1.preset", PresetXml(2));
    WriteText(user / "A" / "a2.preset", PresetXml(2));
    WriteText(user / "A" / "a1.preset", PresetXml(2));
    WriteText(user / "loose.preset", PresetXml(3));
    // This file and the next one are not listed: one has another extension, and the extension is
    // matched with its letter case.
    WriteText(user / "notes.txt", "x");
    WriteText(user / "upper.PRESET", PresetXml(3));
    auto manager = Make();

    EXPECT_EQ(Names(manager->GetFactoryPresets()), std::vector<std::string>{"F1"});
    EXPECT_EQ(Names(manager->GetUserPresets()), (std::vector<std::string>{"a1", "a2", "b1", "loose"}));
    const IPresetFolder& folder = manager->GetUserFolder();
    EXPECT_STREQ(folder.GetName(), "User Presets");
    ASSERT_EQ(folder.GetSubFoldersCount(), 2);
    EXPECT_STREQ(folder.GetSubFolder(0).GetName(), "A");
    EXPECT_STREQ(folder.GetSubFolder(1).GetName(), "B");
    ASSERT_EQ(folder.GetItemsCount(), 1);
    // A folder holds positions in the user list and not the presets themselves: "loose" comes
    // after a1, a2 and b1, so it is number 3.
    EXPECT_EQ(folder.GetItem(0), 3);
    // Global indices follow the one factory preset.
    EXPECT_EQ(manager->GetUserBankStarts(), (std::vector<int32_t>{1, 3, 4}));
    // Position 3 in the user list plus one factory preset gives 4. In the same way bank A starts
    // at 1, B at 3 after A's two presets, and the loose files at 4.
    EXPECT_EQ(dynamic_cast<CXMLPresetFile*>(manager->GetUserPresets().GetItem(3))->GetIndex(), 4);
}

// Program changes count presets in the listed order: it is the names' order, whatever order the files were
// made in, letter case aside.
TEST_F(PresetsManagerTest, PresetsAreListedByNameWhateverTheFileSystemsOrder)
{
    // The names are neither written in sorted order nor in one letter case; a plain byte
    // comparison would put "bass" after "Vocal".
    for (const char* name : {"Vocal", "bass", "Air", "Default", "Three", "Low"})
        WriteText(factory / (std::string(name) + ".preset"), PresetXml(1));
    auto manager = Make();
    EXPECT_EQ(Names(manager->GetFactoryPresets()),
              (std::vector<std::string>{"Air", "bass", "Default", "Low", "Three", "Vocal"}));
}

TEST_F(PresetsManagerTest, DefaultIsTopLevelUserBeforeFactory)
{
    WriteText(factory / "Default.preset", PresetXml(1));
    WriteText(user / "Sub" / "Default.preset", PresetXml(2));
    auto manager = Make();
    ASSERT_NE(manager->GetDefaultPreset(), nullptr);
    // The user's "Default" lies in a sub-folder and does not count, so the factory one is chosen.
    EXPECT_EQ(manager->GetDefaultPreset(), manager->GetFactoryPresets().GetItem(0));

    WriteText(user / "Default.preset", PresetXml(3));
    manager->RefreshPresets();
    // Sub-folders are listed first, so item 0 is the one in "Sub" and item 1 the new top-level
    // file.
    EXPECT_EQ(manager->GetDefaultPreset(), manager->GetUserPresets().GetItem(1));
    manager->LoadDefaultPreset();
    EXPECT_DOUBLE_EQ(host.params.Value(1), 3.0);
    // A default preset was found and loaded, so the frame is not asked to reset.
    EXPECT_EQ(host.resets, 0);
}

// The modules install their factory presets in a "Factory" sub-folder: its "Default" is the default, and
// one at the top of the factory folder comes first.
TEST_F(PresetsManagerTest, AFactoryDefaultInASubFolderIsTheDefault)
{
    WriteText(factory / "Factory" / "Bass.preset", PresetXml(1));
    WriteText(factory / "Factory" / "Default.preset", PresetXml(2));
    auto manager = Make();
    ASSERT_NE(manager->GetDefaultPreset(), nullptr);
    // "Bass" sorts before "Default", hence item 1.
    EXPECT_EQ(manager->GetDefaultPreset(), manager->GetFactoryPresets().GetItem(1));
    manager->LoadDefaultPreset();
    EXPECT_DOUBLE_EQ(host.params.Value(1), 2.0);

    WriteText(factory / "Default.preset", PresetXml(3));
    manager->Setup();
    EXPECT_STREQ(manager->GetDefaultPreset()->GetName(), "Default");
    // The top-level file is listed last, after the two in the sub-folder, yet it wins: its place
    // in the list does not decide.
    EXPECT_EQ(manager->GetDefaultPreset(), manager->GetFactoryPresets().GetItem(2));
}

TEST_F(PresetsManagerTest, LoadDefaultWithoutDefaultResets)
{
    auto manager = Make();
    // Having no default preset is not a failure; the frame is reset instead and the call returns
    // true.
    EXPECT_TRUE(manager->LoadDefaultPreset());
    EXPECT_EQ(host.resets, 1);
}

TEST_F(PresetsManagerTest, NextAndPreviousWrapOverBothLists)
{
    WriteText(factory / "F1.preset", PresetXml(1));
    WriteText(factory / "F2.preset", PresetXml(2));
    WriteText(user / "U1.preset", PresetXml(5));
    auto manager = Make();
    ZMTest::CCountingNotify counter;
    manager->GetPresetsEventProvider().AddNotify(&counter);

    // The shared numbering is F1 = 0, F2 = 1, U1 = 2, and with no current preset the step back
    // goes to the end.
    manager->PreviousPreset(); // from -1: the last one
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 2);
    EXPECT_STREQ(manager->GetCurrentPresetName(), "U1");
    EXPECT_EQ(manager->CurrentBank(), 1);
    EXPECT_DOUBLE_EQ(host.params.Value(1), 5.0);
    // From index 2, the last, the next one is 0, which is back in the factory bank.
    manager->NextPreset();
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 0);
    EXPECT_EQ(manager->CurrentBank(), 0);
    EXPECT_GT(counter.count, 0);
    // The counter is destroyed before the manager at the end of the test, so it has to be removed
    // here.
    manager->GetPresetsEventProvider().RemoveNotify(&counter);
}

TEST_F(PresetsManagerTest, NextWithNoPresetsDoesNothing)
{
    auto manager = Make();
    manager->NextPreset();
    manager->PreviousPreset();
    // With empty lists there is nothing to wrap to, and the frame is never asked to read.
    EXPECT_EQ(host.reads, 0);
    EXPECT_STREQ(manager->GetCurrentPresetName(), "Default Settings");
}

TEST_F(PresetsManagerTest, SelectPresetByBankAndProgram)
{
    for (const char* name : {"F0", "F1", "F2", "F3", "F4", "F5"})
        WriteText(factory / (std::string(name) + ".preset"), PresetXml(1));
    WriteText(user / "Only" / "x.preset", PresetXml(7));
    auto manager = Make();
    // Bank 0 is the factory list, so program 5 is global index 5. Bank 1 is the user's first
    // folder and begins at 6, right after the six factory presets.
    manager->SelectPreset(0, 5);
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 5);
    manager->SelectPreset(1, 0);
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 6);
    EXPECT_DOUBLE_EQ(host.params.Value(1), 7.0);
    manager->SelectPreset(1, 1); // program beyond the bank
    manager->SelectPreset(2, 0); // no such bank
    manager->SelectPreset(-1, 0);
    // The three requests above are out of range; each is ignored and the current preset stays.
    EXPECT_EQ(manager->GetCurrentPresetIndex(), 6);
}

TEST_F(PresetsManagerTest, SaveThenLoadRoundTripsByteForByte)
{
    auto manager = Make();
    host.params.Set(1, 2.5);
    host.params.Set(2, 1.0 / 3.0);
    const fs::path first = user / "Warm Pad.preset";
    ASSERT_TRUE(manager->SavePreset(ZMTest::SystemPath(first).c_str()));
    EXPECT_STREQ(manager->GetCurrentPresetName(), "Warm Pad");
    // Saving into the user folder lists the new file without a separate refresh.
    ASSERT_EQ(Names(manager->GetUserPresets()), std::vector<std::string>{"Warm Pad"});

    // Moves both values away from the saved ones, so that only a real load can bring them back.
    host.params.Set(1, 9.0);
    host.params.Set(2, 9.0);
    ASSERT_TRUE(manager->LoadPreset(ZMTest::SystemPath(first).c_str()));
    EXPECT_DOUBLE_EQ(host.params.Value(1), 2.5);
    EXPECT_EQ(host.params.Value(2), 1.0 / 3.0);
    // Lies outside both preset folders: saving works there too, and the file count in the user
    // folder below is not affected.
    const fs::path second = root / "again.preset";
    // A path with forward slashes names the preset after its file as well.
    ASSERT_TRUE(manager->SavePreset(second.string().c_str()));
    EXPECT_STREQ(manager->GetCurrentPresetName(), "again");
    EXPECT_EQ(ReadText(first), ReadText(second));
    // No temporary file stays behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(user))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(PresetsManagerTest, LoadRefusesOtherDocumentsAndKeepsState)
{
    auto manager = Make();
    host.params.Set(1, 4.0);
    // Well formed, but with another root element; the next file breaks off inside its tag, and the
    // third one does not exist.
    WriteText(root / "global.xml", "<?xml version=\"1.0\"?><GlobalSettings version=\"4\"/>");
    WriteText(root / "broken.preset", "<Preset p1=\"2\"");
    for (const char* name : {"global.xml", "broken.preset", "missing.preset"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(manager->LoadPreset(ZMTest::SystemPath(root / name).c_str()));
        // The document is checked before the frame gets it, so no read reaches the host.
        EXPECT_EQ(host.reads, 0);
        EXPECT_DOUBLE_EQ(host.params.Value(1), 4.0);
        EXPECT_STREQ(manager->GetCurrentPresetPath(), "");
    }
}

TEST_F(PresetsManagerTest, APresetTheFrameRefusesFailsToLoadAndIsNotCurrent)
{
    auto manager = Make();
    const fs::path file = user / "Other Build.preset";
    ASSERT_TRUE(manager->SavePreset(ZMTest::SystemPath(file).c_str()));
    const fs::path second = user / "Second.preset";
    // The second save makes this preset the current one, so a refused load of the first file would
    // show if it changed the current path.
    ASSERT_TRUE(manager->SavePreset(ZMTest::SystemPath(second).c_str()));
    host.refuseRead = true;
    EXPECT_FALSE(manager->LoadPreset(ZMTest::SystemPath(file).c_str()));
    // Here the document itself is fine and reaches the frame, whose refusal has to come back as
    // the result of LoadPreset.
    EXPECT_EQ(host.reads, 1);
    EXPECT_STREQ(manager->GetCurrentPresetPath(), ZMTest::SystemPath(second).c_str());
}

TEST_F(PresetsManagerTest, FailedSaveKeepsTheOldFile)
{
    auto manager = Make();
    const fs::path file = user / "Keep.preset";
    host.params.Set(1, 6.0);
    ASSERT_TRUE(manager->SavePreset(ZMTest::SystemPath(file).c_str()));
    const std::string before = ReadText(file);

    host.failWrite = true;
    host.params.Set(1, 8.0);
    EXPECT_FALSE(manager->SavePreset(ZMTest::SystemPath(file).c_str()));
    // The write failed part-way through the save, and the file still holds the earlier state with
    // 6.0 and not 8.0.
    EXPECT_EQ(ReadText(file), before);

    host.failWrite = false;
    // Writing works again, but the target folder is missing: a save does not create folders and
    // reports failure.
    EXPECT_FALSE(manager->SavePreset(ZMTest::SystemPath(root / "no-such-folder" / "x.preset").c_str()));
}

TEST_F(PresetsManagerTest, SaveWithoutStateWritesAnEmptyPreset)
{
    auto manager = Make();
    host.saveState = false;
    const fs::path file = user / "Empty.preset";
    ASSERT_TRUE(manager->SavePreset(ZMTest::SystemPath(file).c_str()));
    // With saving of the state turned off, the frame is not asked for it.
    EXPECT_EQ(host.writes, 0);
    Pellit::Serialization::CXmlDataObject document("Preset");
    // The file is still a valid document with the "Preset" root, so the loader accepts it.
    EXPECT_TRUE(LoadPresetDocument(document, ZMTest::SystemPath(file).c_str()));
}

TEST_F(PresetsManagerTest, DefaultPresetFileSaveAndDelete)
{
    auto manager = Make();
    ASSERT_TRUE(manager->SaveDefaultPreset());
    EXPECT_TRUE(fs::exists(user / "Default.preset"));
    // The save rescans, so the new default is found at once; the deletion below drops it from the
    // lists as well. A pointer from GetDefaultPreset should not be kept across either call.
    EXPECT_NE(manager->GetDefaultPreset(), nullptr);
    manager->DeleteDefaultPreset();
    EXPECT_FALSE(fs::exists(user / "Default.preset"));
    EXPECT_EQ(manager->GetDefaultPreset(), nullptr);
    manager->DeleteDefaultPreset(); // a failed deletion is ignored
}

TEST_F(PresetsManagerTest, MissingFoldersGiveEmptyLists)
{
    // The factory path names a folder that was never created; Setup takes this as an empty list
    // and not as an error.
    CPresetsManager manager(host, ZMTest::SystemPath(root / "none").c_str(), "");
    manager.Setup();
    EXPECT_EQ(manager.GetFactoryPresets().GetCount(), 0);
    EXPECT_EQ(manager.GetUserPresets().GetCount(), 0);
}

TEST(XMLPresetFileTest, NameIsTheFileTitle)
{
    CXMLPresetFile file;
    // Both kinds of separator end the folder part, and the extension is cut off, so "Warm Pad"
    // remains with its space.
    file.SetFile(3, "C:\\Presets\\Warm Pad.preset");
    EXPECT_STREQ(file.GetName(), "Warm Pad");
    EXPECT_EQ(file.GetIndex(), 3);
    file.Load(); // no frame: nothing happens
    // A second SetFile replaces the index, path and name together; GetPath returns the path as it
    // was given.
    file.SetFile(4, "/x/My Sound.preset");
    EXPECT_STREQ(file.GetName(), "My Sound");
    EXPECT_STREQ(file.GetPath(), "/x/My Sound.preset");
}
