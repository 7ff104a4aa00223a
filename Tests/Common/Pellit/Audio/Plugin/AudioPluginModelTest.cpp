/*
 * Checks how a plug-in model loads, shares, saves and drops its three skin models: the plug-in's
 * own, the shared one and the global one. SetConnections drives it all: given paths it loads the
 * models through the services object, and given null it lets them go. The test services build a
 * small model that holds one number and record what they were handed, while small text files in a
 * private folder decide which models exist and whether a load fails. A live-instance counter shows
 * when a model is really destroyed.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/GUIConnections.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/System/Thread.h"
#include "Support/TestPaths.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace fs = std::filesystem;

namespace {

// Counts instances across all tests, so each test takes a baseline first and compares against
// that. It is atomic because models are created on another thread than the one that reads the
// count.
std::atomic<int> liveModels{0};

// A skin model holding one number; its file's text is its name ("error" fails the load).
class CTestSkinModel : public AppEngine::CSkinModel
{
public:
    CTestSkinModel() : CSkinModel(nullptr, nullptr) { ++liveModels; }
    ~CTestSkinModel() override { --liveModels; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteInt32("value", value); }
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        // A full load treats a missing key as 0, while an incremental stream leaves the current
        // value alone.
        if (!stream.ReadInt32("value", &value) && !stream.IsIncremental())
            value = 0;
        return true;
    }
    void Change(int32_t newValue)
    {
        // The value has to be stored before the notification: a listener may serialize the model
        // inside the call, and would otherwise save the old number.
        value = newValue;
        dynamic_cast<Core::INotify&>(GetPersistentValueEvents()).Notify();
    }

    int32_t value = 0;
    // Id of the thread that created the model, compared later with the test's own thread.
    uint32_t thread = 0;
};

class CTestModelServices : public virtual IPluginModelServices
{
public:
    AppEngine::ISkinModel* CreateSkinModel(System::IThreadInvoker& invoker, System::ITimerProvider&) override
    {
        // Checks on every creation that the call arrives on the thread the invoker belongs to.
        EXPECT_TRUE(invoker.IsInvokerThread());
        auto* model = new CTestSkinModel;
        model->thread = System::CThread::GetCurrentId();
        return model;
    }
    void LoadSkinModelFile(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log) override
    {
        ++sharedLoads;
        Read(path, model, log);
    }
    void LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log,
                             const IPluginGUIConnections* connections, Core::ICommand&, Core::ICommand&,
                             AppEngine::ISkinModel* shared, AppEngine::ISkinModel* global) override
    {
        lastConnections = connections;
        lastShared = shared;
        lastGlobal = global;
        Read(path, model, log);
    }

    static void Read(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log)
    {
        // The paths come with backslashes as separators, which are turned into slashes so that the
        // stream can open the file on the host system.
        std::string os(path);
        for (char& c : os)
            if (c == '\\')
                c = '/';
        std::ifstream in(os);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A message in the log is how a load reports failure; the model itself has already been
        // created by then and has to be discarded by the caller. An empty file is no error and
        // gives a model with an empty name.
        if (text == "error")
            log.AddMessage(0, "bad model", 0);
        else
            model.SetName(text.c_str());
    }

    int sharedLoads = 0;
    AppEngine::ISkinModel* lastShared = nullptr;
    AppEngine::ISkinModel* lastGlobal = nullptr;
    const IPluginGUIConnections* lastConnections = nullptr;
};

class AudioPluginModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ZMTest::MakePrivateFolder("zm-model");
        paths.SetPath(CAudioPluginFilePathsBase::ModelFile, Path("model.model").c_str());
        paths.SetPath(CAudioPluginFilePathsBase::SharedModelFile, Path("shared.model").c_str());
        paths.SetPath(CAudioPluginFilePathsBase::GlobalModelFile, Path("global.model").c_str());
        // The folder is passed with a trailing separator; the state file is expected directly
        // inside it.
        paths.SetPath(CAudioPluginFilePathsBase::GlobalDataFolder,
                      (ZMTest::SystemPath(folder / "global") + "\\").c_str());
    }

    std::string Path(const char* name) { return ZMTest::SystemPath(folder / name); }
    void Write(const char* name, const char* text) { std::ofstream(folder / name) << text; }
    // A dynamic_cast of a null pointer gives null, so tests can pass a model that may be absent
    // and check the result.
    static CTestSkinModel* Test(AppEngine::ISkinModel* model) { return dynamic_cast<CTestSkinModel*>(model); }

    fs::path folder;
    CAudioPluginDummyFilePaths paths;
    CTestModelServices services;
};

} // namespace

TEST_F(AudioPluginModelTest, MissingFilesOrPathsGiveNoModels)
{
    CAudioPluginModel model(&services);
    model.SetConnections(&paths);
    // The paths are set but none of the files has been written yet, so each getter gives null and
    // the saved state stays without keys.
    EXPECT_EQ(model.GetModel(), nullptr);
    EXPECT_EQ(model.GetSharedModel(), nullptr);
    EXPECT_EQ(model.GetGlobalModel(), nullptr);
    EXPECT_TRUE(model.IsEnabled());
    Serialization::CMemDataObject state;
    EXPECT_TRUE(model.Serialize(state));
    EXPECT_EQ(state.GetCount(), 0);

    CAudioPluginModel withoutServices;
    Write("model.model", "m");
    withoutServices.SetConnections(&paths);
    // The file now exists, so the missing services object is the only reason left for having no
    // model.
    EXPECT_EQ(withoutServices.GetModel(), nullptr);
}

TEST_F(AudioPluginModelTest, PluginModelRunsOnTheModelThreadAndForwardsChanges)
{
    Write("model.model", "");
    Write("shared.model", "S");
    CAudioPluginModel model(&services);
    model.SetConnections(&paths);
    CTestSkinModel* plugin = Test(model.GetModel());
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin->thread, System::CThread::GetCurrentId());
    // The plug-in model's load was given the shared model, so the shared one must already exist
    // when the plug-in file is read.
    EXPECT_EQ(services.lastShared, model.GetSharedModel());
    EXPECT_EQ(services.lastConnections, nullptr);

    ZMTest::CCountingNotify counter;
    model.GetModelChangedEvent().AddNotify(&counter);
    plugin->Change(3);
    Test(model.GetSharedModel())->Change(1);
    // One notification comes from the plug-in model and one from the shared model, both through
    // the same event.
    EXPECT_EQ(counter.count, 2);
    model.GetModelChangedEvent().RemoveNotify(&counter);

    // Without a name the state goes under "model"; an absent key resets it.
    Serialization::CMemDataObject state;
    model.Serialize(state);
    EXPECT_TRUE(state.HasKey("model"));
    plugin->Change(9);
    model.DeSerialize(state);
    EXPECT_EQ(plugin->value, 3);
    Serialization::CMemDataObject empty;
    model.DeSerialize(empty);
    EXPECT_EQ(plugin->value, 0);

    model.SetEnabled(false);
    EXPECT_FALSE(model.IsEnabled());
    model.SetConnections(nullptr);
    EXPECT_EQ(model.GetModel(), nullptr);
}

TEST_F(AudioPluginModelTest, SharedModelIsSharedPerPathUntilTheLastDetach)
{
    Write("shared.model", "S");
    const int before = liveModels.load();
    CAudioPluginModel first(&services);
    CAudioPluginModel second(&services);
    first.SetConnections(&paths);
    second.SetConnections(&paths);
    ASSERT_NE(first.GetSharedModel(), nullptr);
    EXPECT_EQ(first.GetSharedModel(), second.GetSharedModel());
    // The second attach found the model loaded for that path and reused it, so the file was read
    // once.
    EXPECT_EQ(services.sharedLoads, 1);
    EXPECT_EQ(CAudioPluginModel::CountSharedModelUsers(Path("shared.model").c_str()), 2);

    second.SetConnections(&paths); // a second attach does not count again
    EXPECT_EQ(CAudioPluginModel::CountSharedModelUsers(Path("shared.model").c_str()), 2);
    first.SetConnections(nullptr);
    // One user is left after the first detach, so the model must still be alive; the next detach
    // brings the count back to the baseline.
    EXPECT_EQ(liveModels.load(), before + 1);
    second.SetConnections(nullptr);
    EXPECT_EQ(liveModels.load(), before);
    EXPECT_EQ(CAudioPluginModel::CountSharedModelUsers(Path("shared.model").c_str()), 0);
}

TEST_F(AudioPluginModelTest, FailedLoadDiscardsOnlyThatModel)
{
    Write("model.model", "error");
    Write("shared.model", "S");
    const int before = liveModels.load();
    CAudioPluginModel model(&services);
    model.SetConnections(&paths);
    EXPECT_EQ(model.GetModel(), nullptr);
    EXPECT_NE(model.GetSharedModel(), nullptr);
    // The failed plug-in model is gone and the shared one remains, hence exactly one more than
    // before.
    EXPECT_EQ(liveModels.load(), before + 1);
}

TEST_F(AudioPluginModelTest, GlobalModelStateIsSavedOnEveryChange)
{
    Write("global.model", "Glob");
    {
        CAudioPluginModel model(&services);
        model.SetConnections(&paths);
        CTestSkinModel* global = Test(model.GetGlobalModel());
        ASSERT_NE(global, nullptr);
        global->Change(42);
        // Read while the model is still attached, which shows that the change itself wrote the
        // file and not the detach. The model's name gives both the file name and the element name.
        std::ifstream in(folder / "global" / "Glob.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<Global"), std::string::npos);
        EXPECT_NE(text.find("<Glob value=\"42\""), std::string::npos) << text;
    }
    CAudioPluginModel again(&services);
    again.SetConnections(&paths);
    ASSERT_NE(again.GetGlobalModel(), nullptr);
    EXPECT_EQ(Test(again.GetGlobalModel())->value, 42);
}

TEST_F(AudioPluginModelTest, ThePluginModelFileSeesTheObjectsGivenWithThePaths)
{
    Write("model.model", "m");
    // Declared before the model so that it outlives it; the services must receive this very
    // object, as the pointer comparison below shows.
    const CGUIConnections objects;
    CAudioPluginModel model(&services);
    model.SetConnections(&paths, &objects);
    ASSERT_NE(model.GetModel(), nullptr);
    EXPECT_EQ(services.lastConnections, &objects);
    model.SetConnections(nullptr);
    EXPECT_EQ(model.GetModel(), nullptr);
}
