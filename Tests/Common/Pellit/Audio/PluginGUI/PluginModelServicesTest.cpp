/*
 * Loads plug-in model files through CPluginModelServices and checks what reaches the target model.
 * Each test gets its own folder, writes XML there, and passes the path with a model, a memory log
 * and an optional shared model. Results are read back as the error count in the log and as objects
 * looked up by id. The models are given pointers to parameters that are locals of the test, so
 * each test that adds some clears its models before those locals end.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginModelServices.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace fs = std::filesystem;

namespace {

class PluginModelServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { folder = ZMTest::MakePrivateFolder("zm-plugin-model"); }
    void TearDown() override { fs::remove_all(folder); }
    std::string Write(const char* name, const char* text)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader.
        std::ofstream(folder / name) << text;
        return ZMTest::SystemPath(folder / name);
    }

    fs::path folder;
    CPluginModelServices services;
    // The loader takes its two listeners as objects rather than pointers, so null is no option and
    // an empty command fills both places.
    struct CNothing : Core::ICommand
    {
        void Execute() override {}
    } nothing;
};

TEST_F(PluginModelServicesTest, TheModuleInstallsItsServicesIntoTheFrame)
{
    EXPECT_EQ(&GetPluginModelServicesInstance(), GetPluginModelServices());
}

TEST_F(PluginModelServicesTest, APluginModelFileIsParsedWithTheSharedModelsObjectsItNames)
{
    AppEngine::CSkinModel shared(nullptr, nullptr);
    DataModel::Objects::CCaptureParam sharedParam;
    ASSERT_TRUE(shared.AddCaptureParam("volume", &sharedParam, nullptr, 0));
    ASSERT_TRUE(shared.AddExposedObject("volume", nullptr));
    const std::string path =
        Write("model.model", "<MODEL id='plugin'><PARAM id='copy'/><PARAM_LINK from='volume' to='copy'/></MODEL>");

    CoreUtilities::CMemMessageLog log;
    std::unique_ptr<AppEngine::ISkinModel> model(new AppEngine::CSkinModel(nullptr, nullptr));
    services.LoadPluginModelFile(path.c_str(), *model, log, nullptr, nothing, nothing, &shared, nullptr);
    EXPECT_EQ(0u, log.CountLevel(Core::IMessageLog::Error));
    EXPECT_STREQ("plugin", model->GetName());
    EXPECT_TRUE(model->IsEnabled());
    // Equal pointers show that the model holds the shared object itself and not a copy of it.
    EXPECT_EQ(shared.GetObjects().Find("volume"), model->GetObjects().Find("volume"));
    // The loaded model refers to an object of shared, so it goes first. sharedParam is a later
    // local than shared and is destroyed before it, hence the explicit Clear.
    model.reset();
    shared.Clear();
}

TEST_F(PluginModelServicesTest, ABrokenOrMissingFileAndATakenIdAreErrorsInTheLog)
{
    struct Case
    {
        const char* text; // null: no file
        bool withShared;
    };
    // The cases are a mismatched closing tag, a path with no file, and a link from 'p' where the
    // target model already has its own 'p' while the shared model exposes another.
    for (const Case& c : {Case{"<MODEL><oops></MODEL>", false}, Case{nullptr, false},
                          Case{"<MODEL><PARAM id='q'/><PARAM_LINK from='p' to='q'/></MODEL>", true}}) {
        const std::string path =
            c.text != nullptr ? Write("broken.model", c.text) : std::string("/nonexistent/zm.model");
        AppEngine::CSkinModel shared(nullptr, nullptr);
        DataModel::Objects::CCaptureParam param;
        shared.AddCaptureParam("p", &param, nullptr, 0);
        shared.AddExposedObject("p", nullptr);
        AppEngine::CSkinModel model(nullptr, nullptr);
        DataModel::Objects::CCaptureParam own;
        model.AddCaptureParam("p", &own, nullptr, 0);
        CoreUtilities::CMemMessageLog log;
        services.LoadPluginModelFile(path.c_str(), model, log, nullptr, nothing, nothing,
                                     c.withShared ? &shared : nullptr, nullptr);
        EXPECT_GE(log.CountLevel(Core::IMessageLog::Error), 1u) << (c.text ? c.text : "missing");
        EXPECT_EQ(nullptr, model.GetObjects().GetMessageLog()); // the log is detached again
        model.Clear();
        shared.Clear();
    }
}

} // namespace
