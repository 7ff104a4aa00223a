#include <gtest/gtest.h>

#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ToolRun
{
    std::string out;
    int code = -1;
};

// Runs the tool with args, stdout captured and stderr discarded; no shell, so formulas pass as written.
ToolRun RunTool(const std::vector<std::string>& args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(ZM_SKIN_TOOL)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ToolRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct EvalCase
{
    std::vector<std::string> args;
    std::string out;
    int code;
};

} // namespace

TEST(SkinToolEval, PrintsValuesAndFailuresWithTheirExitCodes)
{
    const EvalCase cases[] = {
        {{"eval", "2^3^2"}, "64\n", 0},
        {{"eval", "-2^2"}, "4\n", 0},
        {{"eval", "-7%3"}, "-1\n", 0},
        {{"eval", "round(-2.5)"}, "-3\n", 0},
        {{"eval", "sqrt(-4)"}, "0\n", 0},
        {{"eval", "1/0"}, "inf\n", 0},
        {{"eval", "-1/0"}, "-inf\n", 0},
        {{"eval", "0.1+0.2"}, "0.30000000000000004\n", 0},
        {{"eval", "pi"}, "3.1415926535897931\n", 0},
        {{"eval", "1 ?+ 2"}, "3\n", 0},
        {{"eval", "-1"}, "-1\n", 0},
        {{"eval", "--vars"}, "error: '--vars' is an invalid formula.\n", 1},
        {{"eval", "x+1"}, "error: 'x+1' is an invalid formula.\n", 1},
        {{"eval", "if(1,2,3)"}, "error: 'if(1,2,3)' is an invalid formula.\n", 1},
        {{"eval", "x*y+z", "--vars", "x=1.5,y=2"}, "3\n", 0},
        {{"eval", "dsp.input1 > 0.5", "--vars", "dsp.input1=0.75"}, "1\n", 0},
        {{"eval", "gain(3) + mix(1, 3)", "--vars", ""}, "5\n", 0},
        {{"eval", "x b", "--vars", "x=1"}, "error: 'x b' is an invalid formula.\n", 1},
        {{"eval", "x", "--vars", "x=abc"}, "", 2},
        {{"eval", "x", "--vars", "=1"}, "", 2},
        {{"eval", "1", "--other"}, "", 2},
        {{"eval"}, "", 2},
        {{"frobnicate"}, "", 2},
        {{}, "", 2},
    };
    for (const EvalCase& c : cases) {
        const ToolRun run = RunTool(c.args);
        std::string line;
        for (const std::string& a : c.args)
            line += " [" + a + "]";
        EXPECT_EQ(run.out, c.out) << "args:" << line;
        EXPECT_EQ(run.code, c.code) << "args:" << line;
    }
}

namespace {

// A temporary folder for the documents of one test, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zeltomix-skin-test-XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string file = path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

    std::string path;
};

} // namespace

TEST(SkinToolCheck, PrintsTheMessageLogAndFailsOnErrors)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());

    const ToolRun plain = RunTool({"check", folder.Write("plain.xml", "<SKIN>\n<X a='1'/>\n</SKIN>")});
    EXPECT_EQ(plain.out, "info: Skipping 'SKIN': unknown tag\ninfo: Skipping 'X': unknown tag\n");
    EXPECT_EQ(plain.code, 0);

    const ToolRun bad = RunTool({"check", folder.Write("bad.xml", "<A>\n</B>")});
    EXPECT_EQ(bad.out.rfind("info: Skipping 'A': unknown tag\nerror: Fatal error line 2: ", 0), 0u) << bad.out;
    EXPECT_EQ(bad.out.substr(bad.out.size() - 11), " (bad.xml)\n") << bad.out;
    EXPECT_EQ(bad.code, 1);

    const ToolRun entity =
        RunTool({"check", folder.Write("entity.xml", "<!DOCTYPE A [<!ENTITY e SYSTEM '/etc/hostname'>]>\n<A>&e;</A>")});
    EXPECT_EQ(
        entity.out.rfind(
            "info: Skipping 'A': unknown tag\nerror: line 2: external entity '/etc/hostname' refused (entity.xml)\n",
            0),
        0u)
        << entity.out;
    EXPECT_EQ(entity.code, 1);

    // The preprocessor runs: includes next to the root file, REPEAT formulas with their line.
    folder.Write("part.xml", "<X/>");
    const ToolRun preprocessed = RunTool(
        {"check", folder.Write("pre.xml", "<SKIN>\n<INCLUDE file='part.xml'/>\n<REPEAT count='x+'/>\n</SKIN>")});
    EXPECT_EQ(preprocessed.out, "info: Skipping 'SKIN': unknown tag\ninfo: Skipping 'X': unknown tag\n"
                                "error: Line 3:'x+' is an invalid formula.\n");
    EXPECT_EQ(preprocessed.code, 1);

    const std::string missing = folder.path + "/missing.xml";
    const ToolRun none = RunTool({"check", missing});
    EXPECT_EQ(none.out, "error: " + missing + ": file does not exist\n");
    EXPECT_EQ(none.code, 1);

    EXPECT_EQ(RunTool({"check"}).code, 2);
}
