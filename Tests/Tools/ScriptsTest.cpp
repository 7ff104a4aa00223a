// What a user runs from a clone besides the tool itself: Tools/run.sh, which configures and builds as
// Tools/test.sh does and streams a file, `cmake --install`, which puts the tools beside the modules, and
// the shell examples of README.md.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostToolFixture.h"

namespace {

using namespace ZMHostToolTest;

const fs::path kSource = ZM_SOURCE_DIR;
const fs::path kBuild = ZM_BUILD_DIR;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

void WriteScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Bash command lines, each ended after `seconds`.
class ShellTest : public HostToolTest
{
protected:
    ToolRun Shell(const std::string& command, unsigned seconds = 300)
    {
        return Run("timeout " + std::to_string(seconds) + " bash -c " + Quote(command));
    }
};

class ScriptsTest : public ShellTest
{
protected:
    // A clone's Tools folder with the real run.sh and test.sh; setup, configure and the build commands
    // only log their arguments, so the scripts drive the build folder this test runs from as it stands.
    void SetUp() override
    {
        ShellTest::SetUp();
        m_root = m_dir / "clone";
        m_log = m_dir / "commands.log";
        fs::create_directories(m_root / "Tools");
        fs::create_directories(m_dir / "bin");
        for (const char* script : {"run.sh", "test.sh"})
            fs::copy_file(kSource / "Tools" / script, m_root / "Tools" / script);
        const std::string log = "echo \"$(basename \"$0\") $*\" >>" + Quote(m_log.string()) + "\n";
        WriteScript(m_root / "Tools/setup.sh", "exit 0\n");
        WriteScript(m_root / "Tools/fuzz.sh", "exit 0\n");
        WriteScript(m_root / "Tools/configure.sh", log);
        WriteScript(m_dir / "bin/cmake", log);
        WriteScript(m_dir / "bin/ctest", log);
    }

    ToolRun Script(const std::string& script, const std::vector<std::string>& args)
    {
        std::string command =
            "export PATH=" + Quote((m_dir / "bin").string()) + ":\"$PATH\" ZM_JOBS=3 ZM_TEST_FUZZ=0" +
            " ZM_RUN_BUILD_DIR=" + Quote(kBuild.string()) + " ZM_BUILD_DIR=" + Quote((m_dir / "sanitize").string()) +
            " ZM_OUT_DIR=" + Quote((m_dir / "out").string()) + "; bash " + Quote((m_root / "Tools" / script).string());
        for (const auto& a : args)
            command += " " + Quote(a);
        fs::remove(m_log);
        return Shell(command);
    }

    std::vector<std::string> Logged(const std::string& command) const
    {
        std::vector<std::string> found;
        for (const auto& l : Lines(ReadFile(m_log)))
            if (l.rfind(command + " ", 0) == 0)
                found.push_back(l.substr(command.size() + 1));
        return found;
    }

    fs::path m_root, m_log;
};

TEST_F(ScriptsTest, RunConfiguresAndBuildsAsTestDoesWithTheDataFoldersAndTheJobCount)
{
    ToolRun r = Script("test.sh", {});
    ASSERT_EQ(0, r.code) << r.out << r.err;
    const auto tested = Logged("configure.sh");
    ASSERT_EQ(2u, tested.size()) << ReadFile(m_log);
    EXPECT_HAS(Logged("cmake").at(0), "-j 3");

    const std::string in = Path("song.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(2000, 1, 0.5f));
    r = Script("run.sh", {in});
    ASSERT_EQ(0, r.code) << r.out << r.err;
    // The same configure line as the Release build of test.sh: the same objects and cache entries.
    EXPECT_EQ(std::vector<std::string>{tested.at(0)}, Logged("configure.sh"));
    const auto built = Logged("cmake");
    ASSERT_EQ(1u, built.size());
    for (const char* part : {"--build ", "-j 3", " ZeltoMixDXMono ", "ZeltoMixDXMono_data", "ZeltoMixDXStereo_data"})
        EXPECT_HAS(built[0], part);
    EXPECT_TRUE(fs::exists(m_dir / "out/song-out.wav"));
}

TEST_F(ScriptsTest, RunTakesTheInputAfterOptionsAndTheirValuesAndTypeNamesTheExtension)
{
    fs::create_directories(m_dir / "home/.vst");
    fs::copy_file(ZM_TEST_VST_DELAY, m_dir / "home/.vst/ZMTestDelay.so");
    const std::string in = Path("song.wav");
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(2000, 1, 0.5f));
    const struct
    {
        std::vector<std::string> args;
        std::string output, note;
        int type;
    } cases[] = {
        {{"--slot", "B1:1=ZMTestDelay", in}, "song-out.wav", "slot B1:1 ZM Test Delay", SF_FORMAT_WAV},
        {{"--set", "B1 Gain=+6dB", "--align", in, "--format", "int24"}, "song-out.wav", "", SF_FORMAT_WAV},
        {{"--type", "flac", in}, "song-out.flac", "", SF_FORMAT_FLAC},
        {{"--type=caf", in}, "song-out.caf", "", SF_FORMAT_CAF},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_dir / "out");
        const ToolRun r = Script("run.sh", c.args);
        ASSERT_EQ(0, r.code) << c.args[0] << "\n" << r.out << r.err;
        EXPECT_HAS(r.out, "run: output " + (m_dir / "out" / c.output).string());
        EXPECT_HAS(r.err, c.note);
        SF_INFO info;
        EXPECT_FALSE(ReadWav(m_dir / "out" / c.output, info).empty()) << c.output;
        EXPECT_EQ(c.type, info.format & SF_FORMAT_TYPEMASK) << c.output;
    }
}

TEST_F(ShellTest, InstallPutsBothToolsBesideTheModulesWithARelativeRunPath)
{
    const fs::path prefix = m_dir / "prefix";
    ToolRun r = Shell(Quote(ZM_CMAKE) + " --install " + Quote(kBuild.string()) + " --prefix " + Quote(prefix.string()));
    ASSERT_EQ(0, r.code) << r.out << r.err;
    const bool release = ReadFile(kBuild / "CMakeCache.txt").find("ZM_SANITIZE:BOOL=ON") == std::string::npos;
    const fs::path lib = prefix / "lib/zeltomix";
    for (const char* tool : {"zeltomix-host", "zeltomix-skin"}) {
        const fs::path installed = prefix / "bin" / tool;
        ASSERT_TRUE(fs::exists(installed)) << tool;
        r = Shell("readelf -d " + Quote(installed.string()));
        EXPECT_HAS(r.out, "(RUNPATH)            Library runpath: [$ORIGIN/../lib/zeltomix]");
        r = Shell("readelf -S " + Quote(installed.string()));
        EXPECT_EQ(release, r.out.find(".symtab") == std::string::npos) << tool << " stripped in Release only";
        // Every library of ours resolves inside the installed tree, none in the build folder.
        r = Shell("ldd " + Quote(installed.string()));
        EXPECT_EQ(std::string::npos, r.out.find("not found")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find(kBuild.string())) << r.out;
        EXPECT_HAS(r.out, (prefix / "bin/../lib/zeltomix/libZMPlatformCOM.so").string());
    }
    r = Shell(Quote((prefix / "bin/zeltomix-host").string()) + " info " + Quote((lib / "ZeltoMixDXMono.so").string()));
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_HAS(r.out, "\t+0.0\t-60.0\t+60.0\tdB\t");
    r = Shell("cd " + Quote(lib.string()) +
              " && ../../bin/zeltomix-skin check 'ZeltoMixDXMono data/Skins/default.xml'" +
              " --module ZeltoMixDXMono.so");
    EXPECT_EQ(0, r.code) << r.out << r.err;
}

// The README's shell examples: its indented blocks (after a blank line, also inside a list), their
// common indent taken off. A block right after a line "<!-- example not run by the README test: WHY -->"
// is left out.
struct CExample
{
    int line = 0;
    std::string script;
};

std::vector<CExample> ReadmeExamples()
{
    const auto lines = Lines(ReadFile(kSource / "README.md"));
    const auto indent = [](const std::string& l) {
        const size_t n = l.find_first_not_of(' ');
        return n == std::string::npos ? std::string::npos : n;
    };
    std::vector<CExample> examples;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t depth = indent(lines[i]);
        const std::string& before = lines[i - 1];
        const bool marked = before.rfind("<!-- example not run by the README test:", 0) == 0;
        if (depth == std::string::npos || depth < 4 || (indent(before) != std::string::npos && !marked))
            continue;
        CExample e;
        e.line = static_cast<int>(i + 1);
        for (; i < lines.size() && indent(lines[i]) != std::string::npos && indent(lines[i]) >= depth; ++i)
            e.script += lines[i].substr(depth) + "\n";
        if (!marked)
            examples.push_back(e);
    }
    return examples;
}

TEST_F(ShellTest, EveryShellExampleOfTheReadmeRunsAsWritten)
{
    // A clone's root as the examples expect it: the scripts, this build as build/release, the user's song.
    const fs::path root = m_dir / "clone";
    fs::create_directories(root / "build");
    fs::create_directory_symlink(kBuild, root / "build/release");
    fs::create_directory_symlink(kSource / "Tools", root / "Tools");
    WriteWav(root / "song.wav", 1, SF_FORMAT_FLOAT, Sine(3 * 44100, 1, 0.5f));
    const auto examples = ReadmeExamples();
    ASSERT_FALSE(examples.empty());
    // An example hosts an lsp compressor.
    const CDebianPluginLeaksIgnored theirs;
    for (const auto& e : examples) {
        const ToolRun r = Shell("cd " + Quote(root.string()) + " && set -e\n" + e.script, 180);
        EXPECT_EQ(0, r.code) << "README.md:" << e.line << "\n" << e.script << r.out << r.err;
    }
}

} // namespace
