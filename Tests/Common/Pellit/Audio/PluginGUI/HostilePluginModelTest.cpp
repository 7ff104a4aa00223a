// The hostile model documents loaded as the plug-in loads its model file, each in a child process under a
// memory and a time bound: every one ends in time with a clear message in the log.
#include "Common/Pellit/Audio/PluginGUI/PluginModelServices.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Support/HostileModelDocuments.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using ZMTest::HostileCase;
namespace fs = std::filesystem;

namespace {

// The cases the plug-in meets too: those of the tool's state options stay with the tool.
std::vector<HostileCase> ModelFileCases()
{
    std::vector<HostileCase> cases;
    for (HostileCase& c : ZMTest::HostileModelCases())
        if (c.extra.empty())
            cases.push_back(std::move(c));
    return cases;
}

class HostilePluginModelTest : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostilePluginModelTest, EndsInTimeWithAClearMessageInTheLog)
{
    const HostileCase& c = GetParam();
    const fs::path folder = ZMTest::MakePrivateFolder("hostile-model");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the child process starts.
    std::ofstream(folder / "model.xml") << c.model;
    for (const auto& [name, content] : c.files)
        std::ofstream(folder / name) << content;
    if (c.setup)
        c.setup(folder);
    // Lies beside the folder, not in it, which keeps it apart from the document's files: a folder
    // "x" gives "x-log.txt".
    const fs::path messages = folder.parent_path() / (folder.filename().string() + "-log.txt");
    // Loading in a child confines a crash, a hang or exhausted memory to that process; the parent
    // reads the outcome from the wait status and goes on with the next case.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        // The limit is 2 GiB of address space. The cast comes before the shift because 2 << 30
        // does not fit a 32-bit int. Sanitizers reserve far more address space than that, so their
        // builds run without it.
        if (!ZMTest::kSanitized) {
            const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        CPluginModelServices services;
        struct CNothing : Core::ICommand
        {
            void Execute() override {}
        } nothing;
        // Outlives the model, so that clearing and destroying the model also happen before the log
        // is written out.
        CoreUtilities::CMemMessageLog log;
        {
            AppEngine::CSkinModel model(nullptr, nullptr);
            services.LoadPluginModelFile(ZMTest::SystemPath(folder / "model.xml").c_str(), model, log, nullptr, nothing,
                                         nothing, nullptr, nullptr);
            model.Clear();
        }
        std::ofstream out(messages);
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            out << log.GetRecord(i).text.c_str() << "\n";
        // Closing flushes the text, and a failed write turns into exit code 3. _exit then ends the
        // child without running the test framework's remaining code a second time.
        out.close();
        ::_exit(out ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The alarm kills the child by a signal, so a load of over 60 seconds fails here through
    // WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by signal or failed: " << status;
    std::ifstream in(messages);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& expected : c.expected) {
        // The tool prefixes levels; the log holds the texts.
        const std::string bare = expected.rfind("info: ", 0) == 0 ? expected.substr(6)
                                 : expected.rfind("error: ", 0) == 0 ? expected.substr(7)
                                                                      : expected;
        EXPECT_NE(text.find(bare), std::string::npos) << bare << "\n" << text.substr(0, 4000);
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / (folder.filename().string() + "-outside.txt")));
    fs::remove(messages);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Documents, HostilePluginModelTest, ::testing::ValuesIn(ModelFileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
