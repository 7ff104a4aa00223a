/*
 * Tests that scripts reach files only inside the folders an engine was given, both by calling
 * ResolveConfinedPath directly and by running scripts that open files. The fixture builds two
 * allowed folders and one outside them, with symbolic links that cross the border or lead to
 * nothing. Refused attempts are checked twice: by the exception in the log and by the absence of
 * new files on disk.
 */
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AngelScriptEngine/ConfinedFile.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::IASScript;
using Pellit::AngelScriptEngine::ResolveConfinedPath;
using ZMTest::TextLog;

namespace {

class ConfinedFileTest : public ::testing::Test
{
protected:
    // The links must exist before any test runs, since most of the refused paths go through them.
    void SetUp() override
    {
        root = ZMTest::MakePrivateFolder("confined");
        skin = root / "skin";
        data = root / "data";
        outside = root / "outside";
        for (const fs::path& folder : {skin, data, outside})
            fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // script reads it.
        std::ofstream(outside / "secret.txt") << "secret";
        std::ofstream(skin / "notes.txt") << "notes";
        fs::create_symlink(outside, skin / "link");
        // Links that lead nowhere yet: opening one for writing would create its target.
        fs::create_symlink(outside / "dangling.txt", skin / "dangling.txt");
        fs::create_symlink(outside / "dangling-folder", skin / "dangling-folder");
        fs::create_symlink(skin / "made.txt", skin / "inner-link.txt");
        ASSERT_TRUE(engine.Initialize(nullptr));
        // Two folders are allowed; the relative paths in the tests start from the skin folder, the
        // first in the list.
        engine.SetFileFolders({skin.string(), data.string()});
    }
    void TearDown() override { fs::remove_all(root); }

    bool Run(const std::string& code)
    {
        std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), &log));
        return script && script->Execute(&log);
    }

    fs::path root, skin, data, outside;
    CASEngine engine;
    TextLog log;
};

TEST_F(ConfinedFileTest, PathsResolveInsideTheFoldersOnly)
{
    struct Case
    {
        std::string path;
        bool allowed;
    };
    // A path need not exist to be allowed, as new/file.txt shows. The backslash case must count as
    // a way up, not as an odd file name. The case that appends x to the skin folder's name shares
    // its leading text without lying inside it, so a plain prefix comparison would wrongly accept
    // it.
    const Case cases[] = {
        {"notes.txt", true},
        {"sub/../notes.txt", true},
        {"new/file.txt", true},
        {(data / "state.txt").string(), true},
        {"..\\outside\\secret.txt", false},
        {"../outside/secret.txt", false},
        {"link/secret.txt", false},
        {"dangling.txt", false},
        {"dangling-folder/file.txt", false},
        {(outside / "secret.txt").string(), false},
        {(skin.string() + "x/file.txt"), false},
        {"nothing/../../outside/secret.txt", false},
        {"/etc/passwd", false},
        {"", false},
    };
    const std::vector<std::string> folders{skin.string(), data.string()};
    for (const Case& c : cases) {
        std::string resolved;
        EXPECT_EQ(ResolveConfinedPath(c.path, folders, resolved), c.allowed) << c.path;
    }
    std::string resolved;
    // With no folders at all, even a plain file name is refused.
    EXPECT_FALSE(ResolveConfinedPath("notes.txt", {}, resolved));
}

TEST_F(ConfinedFileTest, ScriptsReadAndWriteInsideTheFolders)
{
    // Reads from one folder by relative path and writes to the other by absolute path; the added
    // exclamation mark shows that the text passed through the script.
    ASSERT_TRUE(Run("file f; f.open(\"notes.txt\", \"r\"); string s = f.readString(5); f.close();"
                    "file g; g.open(\"" +
                    (data / "out.txt").string() + "\", \"w\"); g.writeString(s + \"!\"); g.close();"))
        << log.All();
    std::ifstream written(data / "out.txt");
    std::string text;
    std::getline(written, text);
    EXPECT_EQ(text, "notes!");
}

TEST_F(ConfinedFileTest, ScriptsOpeningFilesElsewhereGetAnException)
{
    // The modes w and a matter because opening through a dangling link would create its target.
    // inner-link.txt is refused too, although its missing target lies inside the skin folder.
    const std::string attempts[] = {
        "file f; f.open(\"../outside/secret.txt\", \"r\");",
        "file f; f.open(\"link/secret.txt\", \"r\");",
        "file f; f.open(\"" + (outside / "written.txt").string() + "\", \"w\"); f.writeString(\"x\");",
        "file f; f.open(\"link/written.txt\", \"a\"); f.writeString(\"x\");",
        "file f; f.open(\"dangling.txt\", \"w\"); f.writeString(\"x\");",
        "file f; f.open(\"dangling.txt\", \"a\"); f.writeString(\"x\");",
        "file f; f.open(\"dangling-folder/written.txt\", \"w\"); f.writeString(\"x\");",
        "file f; f.open(\"inner-link.txt\", \"w\"); f.writeString(\"x\");",
    };
    for (const std::string& code : attempts) {
        // Cleared for each attempt, so that the message of an earlier one cannot satisfy the
        // check.
        log.entries.clear();
        EXPECT_FALSE(Run(code)) << code;
        EXPECT_TRUE(log.Contains("Exception: File access outside the allowed folders")) << code << log.All();
    }
    // An exception alone would not show that nothing was created first, so the targets of the
    // writing attempts are looked up as well.
    EXPECT_FALSE(fs::exists(outside / "written.txt"));
    EXPECT_FALSE(fs::exists(outside / "dangling.txt"));
    EXPECT_FALSE(fs::exists(outside / "dangling-folder"));
    EXPECT_FALSE(fs::exists(skin / "made.txt"));
}

TEST_F(ConfinedFileTest, OnlyRegularFilesOpenAndLinksInsideTheFoldersStillLead)
{
    // Opening a FIFO that has no other end normally blocks, so a plain open would hang the test
    // here.
    ASSERT_EQ(::mkfifo((skin / "fifo").c_str(), 0600), 0);
    fs::create_directories(skin / "sub");
    // A FIFO or a folder opens as nothing, at once, for reading and writing.
    for (const char* code : {"file f; if (f.open(\"fifo\", \"r\") >= 0) { int z = 0; z /= z; }",
                             "file f; if (f.open(\"fifo\", \"w\") >= 0) { int z = 0; z /= z; }",
                             "file f; if (f.open(\"sub\", \"r\") >= 0) { int z = 0; z /= z; }"})
        EXPECT_TRUE(Run(code)) << code << log.All();
    // A write that opens through a link inside the folders reaches its resolved target.
    fs::create_symlink(data, skin / "link-to-data");
    // Scripts report an unexpected result by dividing zero by zero, which raises an exception and
    // makes Run false. Here that happens if the open fails; in the loop above, if it succeeds.
    ASSERT_TRUE(Run("file f; if (f.open(\"link-to-data/x.txt\", \"w\") < 0) { int z = 0; z /= z; }"
                    "f.writeString(\"y\"); f.close();"))
        << log.All();
    EXPECT_TRUE(fs::exists(data / "x.txt"));
}

TEST_F(ConfinedFileTest, IncludesOutsideTheFoldersAreRefused)
{
    // The included file does exist, so the refusal comes from its place and not from a missing
    // file. It is raised when the script file is added, before any build.
    std::ofstream(skin / "main.as") << "#include \"../outside/evil.as\"\nint main = 1;\n";
    std::ofstream(outside / "evil.as") << "int evil = 1;\n";
    std::ofstream(skin / "good.as") << "#include \"common.as\"\nint good = common;\n";
    std::ofstream(skin / "common.as") << "int common = 2;\n";
    EXPECT_FALSE(engine.AddScriptFile((skin / "main.as").string().c_str(), &log));
    EXPECT_TRUE(log.Contains("Include outside the allowed folders")) << log.All();

    // Starts over without the refused script, and the folders are given again before the next file
    // is added.
    ASSERT_TRUE(engine.Initialize(nullptr));
    engine.SetFileFolders({skin.string()});
    EXPECT_TRUE(engine.AddScriptFile((skin / "good.as").string().c_str(), &log)) << log.All();
    // good.as uses a variable defined in common.as, so the build succeeds only if the include was
    // followed.
    EXPECT_TRUE(engine.BuildModule(&log)) << log.All();
}

} // namespace
