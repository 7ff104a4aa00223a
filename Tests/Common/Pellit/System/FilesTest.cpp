#include "Common/Pellit/System/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Common/Pellit/System/Path.h"
#include "Platform/Shell/ShellExecute.h"

using namespace Pellit::System;
namespace fs = std::filesystem;

namespace {

std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

// The system's form of an OS path.
std::string Sys(const fs::path& p)
{
    std::string s = p.string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("ZM_TEST_ROOT");
        base = fs::path(root != nullptr ? root : fs::temp_directory_path().string()) /
               ("files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    static void Write(const fs::path& p, const char* text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    fs::path base;
};

struct LaunchRecorder
{
    std::string last;
    int count = 0;
    static bool Launch(const char* target, void* context)
    {
        auto* self = static_cast<LaunchRecorder*>(context);
        self->last = target;
        ++self->count;
        return true;
    }
};

} // namespace

TEST_F(FilesTest, CreateCopyAndDeleteTrees)
{
    const std::string tree = Sys(base / "a" / "b" / "c");
    EXPECT_TRUE(CreateFolderTree(tree.c_str()));
    EXPECT_TRUE(IsFolder(tree.c_str()));
    EXPECT_TRUE(CreateFolder(tree.c_str()));  // existing folder
    Write(base / "a" / "x.txt", "one");
    Write(base / "a" / "b" / "y.txt", "two");
    EXPECT_TRUE(FileExists(Sys(base / "a" / "x.txt").c_str()));
    EXPECT_FALSE(IsFolder(Sys(base / "a" / "x.txt").c_str()));
    EXPECT_FALSE(CreateFolder(Sys(base / "a" / "x.txt").c_str()));  // a file stands there

    const std::string copy = Sys(base / "copy");
    EXPECT_TRUE(CopyFolderTree(Sys(base / "a").c_str(), copy.c_str()));
    EXPECT_TRUE(FileExists(Sys(base / "copy" / "b" / "y.txt").c_str()));
    EXPECT_TRUE(IsFolder(Sys(base / "copy" / "b" / "c").c_str()));
    Write(base / "a" / "x.txt", "changed");
    EXPECT_TRUE(CopyFileTo(Sys(base / "a" / "x.txt").c_str(), Sys(base / "copy" / "x.txt").c_str()));
    std::ifstream in(base / "copy" / "x.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "changed");

    EXPECT_FALSE(DeleteFolder(copy.c_str()));  // not empty
    DeleteFolderTree(copy.c_str());
    EXPECT_FALSE(FileExists(copy.c_str()));
    EXPECT_TRUE(DeleteFileAt(Sys(base / "a" / "x.txt").c_str()));
    EXPECT_FALSE(DeleteFileAt(Sys(base / "a" / "x.txt").c_str()));
}

TEST_F(FilesTest, CopyIntoAnUncreatableDestinationFails)
{
    Write(base / "src" / "f.txt", "x");
    Write(base / "blocker", "a file");
    EXPECT_FALSE(CopyFolderTree(Sys(base / "src").c_str(), Sys(base / "blocker" / "dst").c_str()));
    EXPECT_FALSE(CopyFolderTree(nullptr, Sys(base / "dst").c_str()));
    EXPECT_FALSE(CopyFolderTree(Sys(base / "missing").c_str(), Sys(base / "dst").c_str()));
    EXPECT_FALSE(FileExists(Sys(base / "dst").c_str()));
}

TEST_F(FilesTest, DeleteFolderTreeDoesNotFollowLinks)
{
    Write(base / "outside" / "keep.txt", "keep");
    fs::create_directories(base / "tree");
    fs::create_directory_symlink(base / "outside", base / "tree" / "link");
    DeleteFolderTree(Sys(base / "tree").c_str());
    EXPECT_FALSE(fs::exists(base / "tree"));
    EXPECT_TRUE(fs::exists(base / "outside" / "keep.txt"));
}

TEST_F(FilesTest, CreateFolderTreeStopsWhereNoParentExists)
{
    Write(base / "file", "x");
    EXPECT_FALSE(CreateFolderTree(Sys(base / "file" / "sub" / "deeper").c_str()));
    EXPECT_FALSE(CreateFolderTree(""));
    EXPECT_FALSE(CreateFolderTree(nullptr));
}

TEST_F(FilesTest, DirectoryWalkerReportsDotsThenEntries)
{
    CDirectoryWalker missing(Sys(base / "nope").c_str());
    missing.First();
    EXPECT_TRUE(missing.IsDone());

    fs::create_directories(base / "d" / "sub");
    Write(base / "d" / "f.txt", "x");
    CDirectoryWalker walker(Sys(base / "d").c_str());
    EXPECT_TRUE(walker.IsDone());
    std::set<std::string> folders, files;
    std::vector<std::string> order;
    for (walker.First(); !walker.IsDone(); walker.Next()) {
        order.push_back(walker.GetValue());
        (walker.IsFolderEntry() ? folders : files).insert(walker.GetValue());
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], ".");
    EXPECT_EQ(order[1], "..");
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(files, (std::set<std::string>{"f.txt"}));
    CDirectoryWalker copy(walker);
    EXPECT_TRUE(copy.IsDone());

    fs::create_directories(base / "empty");
    CDirectoryWalker empty(Sys(base / "empty").c_str());
    int n = 0;
    for (empty.First(); !empty.IsDone(); empty.Next())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST_F(FilesTest, TempFilesAreCreatedWithASafePrefix)
{
    char* folder = nullptr;
    ASSERT_TRUE(GetTempFolder(&folder));
    const std::string tempFolder = Take(folder);
    EXPECT_EQ(tempFolder.back(), '\\');
    char* path = nullptr;
    ASSERT_TRUE(MakeTempFileName("../zmx", &path));
    CPath made(path);
    delete[] path;
    EXPECT_EQ(Take(made.GetFolder()), tempFolder);
    EXPECT_EQ(Take(made.GetFileName()).rfind("zmx", 0), 0u);
    EXPECT_TRUE(FileExists(made.c_str()));
    EXPECT_TRUE(DeleteFileAt(made.c_str()));
}

TEST_F(FilesTest, ShellFoldersFollowTheXdgFolders)
{
    const std::string config = Sys(base / "config");
    ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (base / "docs").c_str(), 1);
    char* path = nullptr;
    EXPECT_TRUE(GetUserAppDataFolder(&path));
    EXPECT_EQ(Take(path), config);
    EXPECT_TRUE(IsFolder(config.c_str()));  // created on demand
    EXPECT_TRUE(GetDocumentsFolderNamed("Quillfen", "Mixer", &path));
    EXPECT_EQ(Take(path), Sys(base / "docs" / "Quillfen" / "Mixer"));
    EXPECT_TRUE(IsFolder(Sys(base / "docs" / "Quillfen" / "Mixer").c_str()));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(FilesTest, DataFoldersAreNamedAfterTheModule)
{
    char* path = nullptr;
    GetDataFolderOf("C:\\Plug\\Mixer.dll", &path);
    EXPECT_EQ(Take(path), "C:\\Plug\\Mixer data");
    GetContentsDataFolderOf("C:\\Plug\\Mixer.vst3", &path);
    EXPECT_EQ(Take(path), "C:\\Plug\\Mixer.vst3\\Contents\\Resources\\Mixer data");

    CModulePath host;
    const std::string exe = host.GetPath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '\\');  // the system's form of an absolute path
    EXPECT_EQ(std::string(host.GetFileName()), "SystemTests");
    GetHostDataFolder(&path);
    EXPECT_EQ(Take(path), Take(CPath(exe.c_str()).GetFolder()) + "SystemTests data");
    // This code is linked into the test program, so "this module" is the executable here too.
    CModulePath self = CModulePath::FromAddress(nullptr);
    EXPECT_EQ(std::string(self.GetPath()), exe);
    CModulePath copy(self);
    EXPECT_EQ(copy.GetHandle(), self.GetHandle());
    copy.FreePath();
    EXPECT_STREQ(copy.GetPath(), "");
    EXPECT_TRUE(IsWindows7OrLater());
}

TEST_F(FilesTest, RevealOpensOnlyFoldersAndWebPagesWithoutAShell)
{
    EXPECT_EQ(Take(MakeRevealParameters("C:\\p\\a.preset", "explorer.exe")), "/select,\"C:\\p\\a.preset\"");
    EXPECT_EQ(Take(MakeRevealParameters("\"C:\\p\\a.preset\"", "explorer.exe")), "/select,\"C:\\p\\a.preset\"");
    EXPECT_EQ(Take(MakeRevealParameters("x", "Explorer.exe")), "\"x\"");
    EXPECT_EQ(Take(MakeRevealParameters("", "explorer.exe")), "");

    LaunchRecorder recorder;
    ZMSetShellLauncher(&LaunchRecorder::Launch, &recorder);
    Write(base / "presets" / "a.preset", "x");
    EXPECT_FALSE(RevealInExplorer(Sys(base / "presets" / "a.preset").c_str(), "explorer.exe"));
    EXPECT_EQ(recorder.last, (base / "presets").string());
    RevealInExplorer(Sys(base / "presets").c_str(), nullptr);
    EXPECT_EQ(recorder.count, 2);
    RevealInExplorer("https://example.com/Skins/?plugin=x", nullptr);
    EXPECT_EQ(recorder.last, "https://example.com/Skins/?plugin=x");
    EXPECT_EQ(recorder.count, 3);
    // Programs, documents, other schemes and odd URLs are refused.
    RevealInExplorer(Sys(base / "presets" / "a.preset").c_str(), nullptr);
    RevealInExplorer("calc.exe", nullptr);
    RevealInExplorer("file:///etc/passwd", nullptr);
    RevealInExplorer("http://host/a b", nullptr);
    RevealInExplorer("x", "/bin/sh");
    EXPECT_EQ(recorder.count, 3);
    ZMSetShellLauncher(nullptr, nullptr);
}
