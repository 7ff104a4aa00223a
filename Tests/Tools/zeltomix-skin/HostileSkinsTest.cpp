// Model documents written as a hostile skin author would, each checked by the tool under a memory and a
// time bound: every one ends in time with a clear message, and nothing is written outside the folders.
#include "Support/HostileModelDocuments.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace SkinToolTest;

namespace {

using ZMTest::HostileCase;
using ZMTest::kSanitized;

std::vector<HostileCase> Cases() { return ZMTest::HostileModelCases(); }

class HostileSkinsTest : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileSkinsTest, EndsInTimeWithAClearMessage)
{
    const HostileCase& c = GetParam();
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string model = folder.Write("model.xml", c.model);
    for (const auto& [name, content] : c.files)
        folder.Write(name, content);
    if (c.setup)
        c.setup(folder.path);
    std::vector<std::string> args{"check", model};
    for (std::string extra : c.extra) {
        if (!extra.empty() && extra[0] == '@')
            extra = folder.path + extra.substr(1);
        args.push_back(extra);
    }
    ToolLimits limits;
    limits.seconds = 60;
    // The sanitizers reserve more address space than any bound that would still mean something.
    limits.memoryBytes = kSanitized ? 0 : rlim_t(2) << 30;
    limits.fileBytes = std::string(c.name) == "FullDisk" ? 4096 : 0;
    const std::string before = ReadFile(folder.path + "/out.xml");
    const ToolRun run = RunTool(args, limits);
    EXPECT_EQ(run.code, c.code) << run.out.substr(0, 4000);
    for (const std::string& text : c.expected)
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out.substr(0, 4000);
    EXPECT_FALSE(std::filesystem::exists(folder.path + "-outside.txt"));
    EXPECT_EQ(ReadFile(folder.path + "/out.xml"), before);
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileSkinsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
