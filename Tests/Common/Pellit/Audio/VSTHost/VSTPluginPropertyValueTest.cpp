#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"

#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/IncrementalReadView.h"
#include "Support/TestPaths.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Pellit::Audio;
using VSTHost::CVSTPluginPropertyValue;
using ZMTest::TestPluginFolder;
using ZMTest::TestPluginLog;
using ZMTest::TestPluginPath;

// The application's named objects as far as the value asks for them.
// The application's named objects as far as the value asks for them; alive counts the texts it made that
// are not yet destroyed.
class CPreferences : public Pellit::Runtime::INamedObjectsFactory
{
public:
    CPreferences(std::string name, std::string folder, int* alive = nullptr)
        : name(std::move(name)),
          folder(std::move(folder)),
          alive(alive)
    {}
    void* CreateObject(const char* asked, const char* id) override
    {
        if (asked != name || std::string(id) != Pellit::Runtime::InterfaceIds::IConstCaptureString)
            return nullptr;
        return static_cast<Pellit::DataModel::Objects::IConstCaptureString*>(new CCountedText(folder.c_str(), alive));
    }
    std::string name;
    std::string folder;
    int* alive;

private:
    class CCountedText : public Pellit::DataModel::Objects::CConstCaptureString
    {
    public:
        CCountedText(const char* text, int* alive) : CConstCaptureString(text), alive(alive)
        {
            if (alive != nullptr)
                ++*alive;
        }
        ~CCountedText() override
        {
            if (alive != nullptr)
                --*alive;
        }

    private:
        int* alive;
    };
};

class VSTPluginPropertyValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = ZMTest::MakePrivateFolder("zm-vst-home");
        const char* old = std::getenv("HOME");
        oldHome = old ? old : "";
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("HOME", oldHome.c_str(), 1);
        std::filesystem::remove_all(home);
    }

    static void Connect(CVSTPluginPropertyValue& value, const std::string& folder,
                        const char* name = CVSTPluginPropertyValue::PreferenceName, int* alive = nullptr)
    {
        CPreferences preferences(name, folder, alive);
        Link(value).Connect(preferences);
    }
    static Plugin::IPreferencesConnect& Link(CVSTPluginPropertyValue& value)
    {
        return *static_cast<Plugin::IPreferencesConnect*>(value.GetObject(Plugin::IPreferencesConnect::InterfaceId));
    }

    static std::string Xml(const CVSTPluginPropertyValue& value)
    {
        Pellit::Serialization::CXmlDataObject xml("Slot");
        value.Serialize(xml);
        char* text = nullptr;
        EXPECT_TRUE(xml.PrintToString(&text));
        std::string s = text ? text : "";
        delete[] text;
        return s;
    }

    static bool Read(CVSTPluginPropertyValue& value, const std::string& text)
    {
        Pellit::Serialization::CXmlDataObject xml("Slot");
        EXPECT_TRUE(xml.Parse(text.c_str(), text.size()));
        return value.DeSerialize(xml);
    }

    std::filesystem::path home;
    std::string oldHome;
};

TEST(VSTModulePaths, StoredFormsAreRelativeToTheFolderWithoutExtension)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* stored;
    };
    const Case cases[] = {
        {"/usr/lib/vst/Acme/Delay.so", "/usr/lib/vst", "Acme/Delay"},
        {"/USR/lib/VST/Delay.so", "/usr/lib/vst/", "Delay"},
        {"/opt/plugins/Delay.so", "/usr/lib/vst", "/opt/plugins/Delay"},
        {"/usr/lib/vst/../lxvst/./Room.so", "/usr/lib/vst", "/usr/lib/lxvst/Room"},
        {"\\usr\\lib\\vst\\x\\y.so", "/usr/lib/vst", "x/y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VSTHost::StoredModulePath(c.path, c.folder), c.stored) << c.path;
    EXPECT_EQ(VSTHost::AbsoluteModulePath("Acme/Delay", "/usr/lib/vst"), "/usr/lib/vst/Acme/Delay.so");
    EXPECT_EQ(VSTHost::AbsoluteModulePath("/opt/p/Delay", "/usr/lib/vst"), "/opt/p/Delay.so");
    EXPECT_EQ(VSTHost::AbsoluteModulePath("../../../etc/evil", "/usr/lib/vst"), "/etc/evil.so");
    EXPECT_EQ(VSTHost::NormalizeModulePath("/a/../../b//c/."), "/b/c");
}

TEST_F(VSTPluginPropertyValueTest, FactoryMakesTheValueUnderBothInterfaces)
{
    for (const char* id : {PluginHost::IAudioPluginPropertyValue::InterfaceId,
                           Pellit::DataModel::Objects::IDynamicPropertyValue::InterfaceId}) {
        void* made = Pellit::Runtime::CreateRuntimeObject(CVSTPluginPropertyValue::ClassId, id);
        ASSERT_NE(made, nullptr) << id;
        if (std::string(id) == PluginHost::IAudioPluginPropertyValue::InterfaceId)
            delete static_cast<PluginHost::IAudioPluginPropertyValue*>(made);
        else
            delete static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(made);
    }
}

TEST_F(VSTPluginPropertyValueTest, PreferenceFolderIsTakenOnceAndItsVariantServesWhenAbsent)
{
    CVSTPluginPropertyValue value;
    EXPECT_EQ(value.GetPluginsFolder(), "/usr/lib/vst");
    Connect(value, "/x64/folder/", "vst_plugins_path_x64");
    EXPECT_EQ(value.GetPluginsFolder(), "/x64/folder");
    Connect(value, "/other");
    EXPECT_EQ(value.GetPluginsFolder(), "/x64/folder");
    Link(value).Disconnect();
    EXPECT_EQ(value.GetPluginsFolder(), "/usr/lib/vst");
}

// The preference is a mirror of the frame's global model, which goes once the frame detaches while copies
// of the value may still be held: disconnecting any copy ends the mirror for every copy.
TEST_F(VSTPluginPropertyValueTest, DisconnectingOneCopyEndsThePreferenceMirrorOfAllCopies)
{
    int alive = 0;
    CVSTPluginPropertyValue value;
    Connect(value, "/shared", CVSTPluginPropertyValue::PreferenceName, &alive);
    std::unique_ptr<Pellit::DataModel::Objects::IDynamicPropertyValue> copy(value.Clone());
    auto& copied = dynamic_cast<CVSTPluginPropertyValue&>(*copy);
    EXPECT_EQ(copied.GetPluginsFolder(), "/shared");
    EXPECT_EQ(alive, 1);
    Link(copied).Disconnect();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(value.GetPluginsFolder(), "/usr/lib/vst");
    // The value connects again to a mirror of its own; the copy stays disconnected.
    Connect(value, "/again", CVSTPluginPropertyValue::PreferenceName, &alive);
    EXPECT_EQ(value.GetPluginsFolder(), "/again");
    EXPECT_EQ(copied.GetPluginsFolder(), "/usr/lib/vst");
    copy.reset();
    EXPECT_EQ(alive, 1);
    Link(value).Disconnect();
    EXPECT_EQ(alive, 0);
}

TEST_F(VSTPluginPropertyValueTest, LoadedPluginSavesAndRestoresByteExact)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    ASSERT_TRUE(value.LoadPlugin(TestPluginPath("ZMTestGain").c_str(), 0));
    value.GetAdapter()->GetProcessor()->SetParamValue(0, 0.375);
    const std::string saved = Xml(value);
    // Every key, the path relative to the folder, the state under "plugin" and the decimal ID.
    const char* keys[] = {
        "<ioMap ",          "type=\"vst\"",       "path=\"ZMTestGain\"",        "pluginID=\"1515025511\"",
        "savedState=\"1\"", "<plugin1515025511 ", "pluginName=\"ZM Test Gain\""};
    for (const char* key : keys)
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
    CVSTPluginPropertyValue restored;
    Connect(restored, TestPluginFolder());
    ASSERT_TRUE(Read(restored, saved));
    ASSERT_NE(restored.GetAdapter(), nullptr);
    EXPECT_EQ(restored.GetAdapter()->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.375);
    EXPECT_EQ(Xml(restored), saved);
    Pellit::Core::CCharString name;
    EXPECT_STREQ(restored.GetPluginName(name).c_str(), "ZM Test Gain");
}

TEST_F(VSTPluginPropertyValueTest, ShellSubPluginIsStoredByItsIDAndReadBackAsIt)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    ASSERT_TRUE(value.LoadPlugin(TestPluginPath("ZMTestShell").c_str(), 0x200));
    EXPECT_EQ(value.GetPluginID(), 0x200);
    const std::string saved = Xml(value);
    EXPECT_NE(saved.find("<plugin512 "), std::string::npos) << saved;
    CVSTPluginPropertyValue restored;
    Connect(restored, TestPluginFolder());
    ASSERT_TRUE(Read(restored, saved));
    ASSERT_NE(restored.GetAdapter(), nullptr);
    EXPECT_EQ(restored.GetAdapter()->GetUniqueID(), 0x200);
}

TEST_F(VSTPluginPropertyValueTest, MissingModuleKeepsItsStateThroughSavesAndAReload)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    ASSERT_TRUE(value.LoadPlugin(TestPluginPath("ZMTestDelay").c_str(), 0));
    value.GetAdapter()->GetProcessor()->SetParamValue(0, 0.875);
    std::string saved = Xml(value);
    const std::string stored = "path=\"ZMTestDelay\"";
    ASSERT_NE(saved.find(stored), std::string::npos) << saved;
    saved.replace(saved.find(stored), stored.size(), "path=\"Gone/ZMTestDelay\"");
    CVSTPluginPropertyValue missing;
    Connect(missing, TestPluginFolder());
    EXPECT_TRUE(Read(missing, saved));
    EXPECT_EQ(missing.GetPlugin(), nullptr);
    EXPECT_TRUE(missing.HasKeptState());
    EXPECT_EQ(Xml(missing), saved);
    Pellit::Core::CCharString name;
    EXPECT_STREQ(missing.GetPluginName(name).c_str(), "ZM Test Delay");
    // A module of another plug-in is refused; the right one takes the kept state.
    EXPECT_FALSE(missing.ReloadPlugin(TestPluginPath("ZMTestGain").c_str()));
    EXPECT_TRUE(missing.HasKeptState());
    ASSERT_TRUE(missing.ReloadPlugin(TestPluginPath("ZMTestDelay").c_str()));
    EXPECT_FALSE(missing.HasKeptState());
    EXPECT_EQ(missing.GetAdapter()->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.875);
}

TEST_F(VSTPluginPropertyValueTest, AMissingPluginWithoutStateIsReadBackThroughAnyNumberOfSaves)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    EXPECT_FALSE(value.LoadPlugin((TestPluginFolder() + "/Gone/ZMTestDelay.so").c_str(), 0));
    std::string saved = Xml(value);
    EXPECT_NE(saved.find("savedState=\"0\""), std::string::npos) << saved;
    for (int round = 0; round < 2; ++round) {
        CVSTPluginPropertyValue copy;
        Connect(copy, TestPluginFolder());
        EXPECT_TRUE(Read(copy, saved)) << round;
        EXPECT_EQ(Xml(copy), saved);
        saved = Xml(copy);
    }
}

TEST_F(VSTPluginPropertyValueTest, StoredPathsOutsideThePluginFoldersNeverLoad)
{
    // A plug-in folder of the test's own, with a link to a module that lies elsewhere.
    const std::filesystem::path folder = home / "plugins";
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_symlink(TestPluginPath("ZMTestGain"), folder / "Linked.so");
    std::filesystem::copy_file(TestPluginPath("ZMTestGain"), folder / "sub" / "Copied.so");
    CVSTPluginPropertyValue source;
    Connect(source, TestPluginFolder());
    ASSERT_TRUE(source.LoadPlugin(TestPluginPath("ZMTestGain").c_str(), 0));
    const std::string saved = Xml(source);
    source.LoadPlugin("", 0);
    auto withPath = [&](const std::string& stored) {
        std::string text = saved;
        const std::string key = "path=\"ZMTestGain\"";
        return text.replace(text.find(key), key.size(), "path=\"" + stored + "\"");
    };
    const std::string outside = TestPluginFolder() + "/ZMTestGain";
    const std::string cases[] = {outside, "../../" + outside, "Linked", "sub/../../" + outside};
    for (const std::string& stored : cases) {
        CVSTPluginPropertyValue value;
        Connect(value, folder.string());
        Read(value, withPath(stored));
        EXPECT_EQ(value.GetPlugin(), nullptr) << stored;
        EXPECT_EQ(TestPluginLog("ZMTestGain"), nullptr) << stored;
        EXPECT_TRUE(value.HasKeptState()) << stored;
        EXPECT_NE(value.GetLoadError().find("outside"), std::string::npos) << stored;
    }
    // Inside the folder, also after "..", a module loads.
    CVSTPluginPropertyValue inside;
    Connect(inside, folder.string());
    Read(inside, withPath("sub/../sub/Copied"));
    EXPECT_NE(inside.GetPlugin(), nullptr);
    // ~/.vst is a plug-in folder too.
    std::filesystem::create_directories(home / ".vst");
    std::filesystem::copy_file(TestPluginPath("ZMTestGain"), home / ".vst" / "Home.so");
    CVSTPluginPropertyValue fromHome;
    Read(fromHome, withPath((home / ".vst" / "Home").string()));
    EXPECT_NE(fromHome.GetPlugin(), nullptr);
}

TEST_F(VSTPluginPropertyValueTest, PartialStreamChangesOnlyWhatItHolds)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    ASSERT_TRUE(value.LoadPlugin(TestPluginPath("ZMTestGain").c_str(), 0));
    value.GetAdapter()->GetProcessor()->SetParamValue(0, 0.125);
    // An undo step that changed the parameter only.
    struct CChangedParameter : Pellit::Serialization::ISerialize
    {
        bool Serialize(Pellit::Serialization::IWriteDataStream& s) const override { return s.WriteDouble("p0", 0.625); }
    } state;
    Pellit::Serialization::CMemDataObject step;
    step.WriteObject("plugin1515025511", &state);
    ZMTest::CIncrementalReadView view(step);
    EXPECT_TRUE(value.DeSerialize(view));
    EXPECT_EQ(value.GetAdapter()->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 0.625);
    EXPECT_EQ(TestPluginLog("ZMTestGain")->opens, 1);
    Pellit::Core::CCharString name;
    EXPECT_STREQ(value.GetPluginName(name).c_str(), "ZM Test Gain");
    // A full stream without "pluginName" clears the stored name: the path's title then stands in.
    Pellit::Serialization::CMemDataObject full;
    value.Serialize(full);
    full.RemoveKey("pluginName");
    CVSTPluginPropertyValue missing;
    full.WriteString("path", "Gone/Nothing");
    missing.DeSerialize(full);
    EXPECT_STREQ(missing.GetPluginName(name).c_str(), "Nothing");
}

TEST_F(VSTPluginPropertyValueTest, MapChangeAloneReinitialisesAndACopySharesThePlugin)
{
    CVSTPluginPropertyValue value;
    Connect(value, TestPluginFolder());
    ASSERT_TRUE(value.LoadPlugin(TestPluginPath("ZMTestGain").c_str(), 0));
    value.Init(DSP::CAudioInitInfo{48000.0, 128, 1, 1, 1, 1});
    ZMTestVSTLog* log = TestPluginLog("ZMTestGain");
    EXPECT_EQ(log->blockSize, 128);
    EXPECT_EQ(log->mainsOn, 1);
    std::unique_ptr<Pellit::DataModel::Objects::IDynamicPropertyValue> copy(value.Clone());
    Pellit::Serialization::CMemDataObject data;
    value.Serialize(data);
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(1);
    Pellit::Serialization::CMemDataObject mapData;
    map.Serialize(mapData);
    data.WriteObject("ioMap", &map);
    ASSERT_TRUE(value.DeSerialize(data));
    EXPECT_EQ(log->opens, 1);
    EXPECT_EQ(log->mainsOn, 2);
    EXPECT_EQ(value.GetIOMap().GetOutputsCount(), 1);
    EXPECT_FALSE(value.IsEqual(*copy));
    EXPECT_EQ(copy->GetObject(DSP::HostedPluginObjectId), value.GetObject(DSP::HostedPluginObjectId));
}

} // namespace
