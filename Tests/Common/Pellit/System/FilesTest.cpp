/*
 * Checks the file layer: folder trees, copying and deleting, directory listing, temporary files,
 * user and data folders, module paths, revealing in the shell and replacing files. Paths below the
 * test folder go to the layer in the form that ZMTest::SystemPath gives, while std::filesystem
 * looks at the same files with native paths and so confirms the results independently. Each
 * fixture test works in a fresh folder that is removed afterwards. Functions that return text as a
 * char pointer leave the array to the caller, and Take copies and frees it.
 */
#include "Common/Pellit/System/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Common/Pellit/System/Path.h"
#include "Platform/Shell/ShellExecute.h"
#include "Support/TestPaths.h"

using namespace Pellit::System;
namespace fs = std::filesystem;

namespace {

// Takes over an array allocated with new[] and frees it after copying. A null pointer becomes the
// text "<null>", so it shows up as a plain mismatch in a comparison.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("ZM_TEST_ROOT");
        // The process id and the test name keep apart runs that go on at the same time. The
        // environment variable, when set, replaces the system's temporary folder as the parent.
        base = fs::path(root != nullptr ? root : fs::temp_directory_path().string()) /
               ("files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    // Creates the parent folders first. The stream is a temporary and closes within its statement,
    // so the content is written when this returns.
    static void Write(const fs::path& p, const char* text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    fs::path base;
};

// Takes the place of the real launcher and notes what would have been opened. The callback is
// static, so the object comes in through the context pointer.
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
    const std::string tree = ZMTest::SystemPath(base / "a" / "b" / "c");
    EXPECT_TRUE(CreateFolderTree(tree.c_str()));
    EXPECT_TRUE(IsFolder(tree.c_str()));
    EXPECT_TRUE(CreateFolder(tree.c_str())); // existing folder
    Write(base / "a" / "x.txt", "one");
    Write(base / "a" / "b" / "y.txt", "two");
    EXPECT_TRUE(FileExists(ZMTest::SystemPath(base / "a" / "x.txt").c_str()));
    EXPECT_FALSE(IsFolder(ZMTest::SystemPath(base / "a" / "x.txt").c_str()));
    EXPECT_FALSE(CreateFolder(ZMTest::SystemPath(base / "a" / "x.txt").c_str())); // a file stands there

    const std::string copy = ZMTest::SystemPath(base / "copy");
    EXPECT_TRUE(CopyFolderTree(ZMTest::SystemPath(base / "a").c_str(), copy.c_str()));
    EXPECT_TRUE(FileExists(ZMTest::SystemPath(base / "copy" / "b" / "y.txt").c_str()));
    // This folder is empty, so it shows that folders are copied for themselves and not just as
    // parents of files.
    EXPECT_TRUE(IsFolder(ZMTest::SystemPath(base / "copy" / "b" / "c").c_str()));
    Write(base / "a" / "x.txt", "changed");
    // The target already exists with the text "one" and is overwritten.
    EXPECT_TRUE(CopyFileTo(ZMTest::SystemPath(base / "a" / "x.txt").c_str(),
                           ZMTest::SystemPath(base / "copy" / "x.txt").c_str()));
    std::ifstream in(base / "copy" / "x.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "changed");

    // Refuses a folder with content; DeleteFolderTree is the call that removes the content too.
    EXPECT_FALSE(DeleteFolder(copy.c_str())); // not empty
    DeleteFolderTree(copy.c_str());
    EXPECT_FALSE(FileExists(copy.c_str()));
    EXPECT_TRUE(DeleteFileAt(ZMTest::SystemPath(base / "a" / "x.txt").c_str()));
    // The file is gone by now, so a second deletion reports failure.
    EXPECT_FALSE(DeleteFileAt(ZMTest::SystemPath(base / "a" / "x.txt").c_str()));
}

TEST_F(FilesTest, CopyIntoAnUncreatableDestinationFails)
{
    Write(base / "src" / "f.txt", "x");
    Write(base / "blocker", "a file");
    // A regular file stands where the parent folder of the destination would have to be.
    EXPECT_FALSE(
        CopyFolderTree(ZMTest::SystemPath(base / "src").c_str(), ZMTest::SystemPath(base / "blocker" / "dst").c_str()));
    EXPECT_FALSE(CopyFolderTree(nullptr, ZMTest::SystemPath(base / "dst").c_str()));
    EXPECT_FALSE(
        CopyFolderTree(ZMTest::SystemPath(base / "missing").c_str(), ZMTest::SystemPath(base / "dst").c_str()));
    // Neither a null nor a missing source may leave an empty destination behind.
    EXPECT_FALSE(FileExists(ZMTest::SystemPath(base / "dst").c_str()));
}

TEST_F(FilesTest, DeleteFolderTreeDoesNotFollowLinks)
{
    Write(base / "outside" / "keep.txt", "keep");
    fs::create_directories(base / "tree");
    // The link leads out of the tree. Deleting the tree has to remove the link itself and leave
    // the file behind it alone.
    fs::create_directory_symlink(base / "outside", base / "tree" / "link");
    DeleteFolderTree(ZMTest::SystemPath(base / "tree").c_str());
    EXPECT_FALSE(fs::exists(base / "tree"));
    EXPECT_TRUE(fs::exists(base / "outside" / "keep.txt"));
}

TEST_F(FilesTest, CreateFolderTreeStopsWhereNoParentExists)
{
    Write(base / "file", "x");
    // The first part of the path is a regular file, so no folder can be made below it.
    EXPECT_FALSE(CreateFolderTree(ZMTest::SystemPath(base / "file" / "sub" / "deeper").c_str()));
    EXPECT_FALSE(CreateFolderTree(""));
    EXPECT_FALSE(CreateFolderTree(nullptr));
}

TEST_F(FilesTest, DirectoryWalkerReportsDotsThenEntries)
{
    CDirectoryWalker missing(ZMTest::SystemPath(base / "nope").c_str());
    missing.First();
    // A folder that doesn't exist is simply done right after First, without an entry.
    EXPECT_TRUE(missing.IsDone());

    fs::create_directories(base / "d" / "sub");
    Write(base / "d" / "f.txt", "x");
    CDirectoryWalker walker(ZMTest::SystemPath(base / "d").c_str());
    // A walker has no current entry before First is called.
    EXPECT_TRUE(walker.IsDone());
    // The two dot entries have a fixed place at the front and are checked by index. The rest is
    // compared as sets, so the test doesn't depend on the order in which the system lists them.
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
    // A copy starts out done as well and needs its own First.
    EXPECT_TRUE(copy.IsDone());

    fs::create_directories(base / "empty");
    CDirectoryWalker empty(ZMTest::SystemPath(base / "empty").c_str());
    int n = 0;
    for (empty.First(); !empty.IsDone(); empty.Next())
        ++n;
    // Even an empty folder reports the two dot entries.
    EXPECT_EQ(n, 2);
}

TEST_F(FilesTest, TempFilesAreCreatedWithASafePrefix)
{
    char* folder = nullptr;
    ASSERT_TRUE(GetTempFolder(&folder));
    const std::string tempFolder = Take(folder);
    EXPECT_EQ(tempFolder.back(), '\\');
    char* path = nullptr;
    // The part of the prefix that leads to another folder is dropped: the file lands in the
    // temporary folder and its name starts with "zmx".
    ASSERT_TRUE(MakeTempFileName("../zmx", &path));
    CPath made(path);
    delete[] path;
    EXPECT_EQ(Take(made.GetFolder()), tempFolder);
    EXPECT_EQ(Take(made.GetFileName()).rfind("zmx", 0), 0u);
    // The call creates the file and doesn't just pick a name, so the test has to delete it.
    EXPECT_TRUE(FileExists(made.c_str()));
    EXPECT_TRUE(DeleteFileAt(made.c_str()));
}

TEST_F(FilesTest, ShellFoldersFollowTheXdgFolders)
{
    // The two variables set below lead the user folders into the test folder. They are unset at
    // the end because the environment is shared by the whole process.
    const std::string config = ZMTest::SystemPath(base / "config");
    ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (base / "docs").c_str(), 1);
    char* path = nullptr;
    EXPECT_TRUE(GetUserAppDataFolder(&path));
    EXPECT_EQ(Take(path), config);
    EXPECT_TRUE(IsFolder(config.c_str())); // created on demand
    EXPECT_TRUE(GetDocumentsFolderNamed("Quillfen", "Mixer", &path));
    EXPECT_EQ(Take(path), ZMTest::SystemPath(base / "docs" / "Quillfen" / "Mixer"));
    // The call creates the nested folders as well as returning their path.
    EXPECT_TRUE(IsFolder(ZMTest::SystemPath(base / "docs" / "Quillfen" / "Mixer").c_str()));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(FilesTest, DataFoldersAreNamedAfterTheModule)
{
    char* path = nullptr;
    GetDataFolderOf("C:\\Plug\\Mixer.dll", &path);
    // The extension is dropped and " data" is added, next to the module.
    EXPECT_EQ(Take(path), "C:\\Plug\\Mixer data");
    // This variant treats the module path as a bundle folder, so it keeps the extension and goes
    // on inside it.
    GetContentsDataFolderOf("C:\\Plug\\Mixer.vst3", &path);
    EXPECT_EQ(Take(path), "C:\\Plug\\Mixer.vst3\\Contents\\Resources\\Mixer data");

    CModulePath host;
    const std::string exe = host.GetPath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '\\'); // the system's form of an absolute path
    EXPECT_EQ(std::string(host.GetFileName()), "SystemTests");
    GetHostDataFolder(&path);
    // The folder part already ends with a separator, so the name can follow directly.
    EXPECT_EQ(Take(path), Take(CPath(exe.c_str()).GetFolder()) + "SystemTests data");
    // This code is linked into the test program, so "this module" is the executable here too.
    CModulePath self = CModulePath::FromAddress(nullptr);
    EXPECT_EQ(std::string(self.GetPath()), exe);
    CModulePath copy(self);
    EXPECT_EQ(copy.GetHandle(), self.GetHandle());
    copy.FreePath();
    // After freeing, the path reads as an empty string and not as null.
    EXPECT_STREQ(copy.GetPath(), "");
    EXPECT_TRUE(IsWindows7OrLater());
}

TEST_F(FilesTest, RevealOpensOnlyFoldersAndWebPagesWithoutAShell)
{
    EXPECT_EQ(Take(MakeRevealParameters("C:\\p\\a.preset", "explorer.exe")), "/select,\"C:\\p\\a.preset\"");
    // A path that already has its quotes doesn't get a second pair.
    EXPECT_EQ(Take(MakeRevealParameters("\"C:\\p\\a.preset\"", "explorer.exe")), "/select,\"C:\\p\\a.preset\"");
    // The program name is compared case-sensitively. "Explorer.exe" isn't recognised, so the path
    // is quoted without the select switch.
    EXPECT_EQ(Take(MakeRevealParameters("x", "Explorer.exe")), "\"x\"");
    EXPECT_EQ(Take(MakeRevealParameters("", "explorer.exe")), "");

    LaunchRecorder recorder;
    ZMSetShellLauncher(&LaunchRecorder::Launch, &recorder);
    Write(base / "presets" / "a.preset", "x");
    // The launcher is given the folder that holds the file, not the file itself. The result is
    // false even though the launcher ran.
    EXPECT_FALSE(RevealInExplorer(ZMTest::SystemPath(base / "presets" / "a.preset").c_str(), "explorer.exe"));
    EXPECT_EQ(recorder.last, (base / "presets").string());
    RevealInExplorer(ZMTest::SystemPath(base / "presets").c_str(), nullptr);
    EXPECT_EQ(recorder.count, 2);
    RevealInExplorer("https://example.com/Skins/?plugin=x", nullptr);
    // The address reaches the launcher unchanged, query included.
    EXPECT_EQ(recorder.last, "https://example.com/Skins/?plugin=x");
    EXPECT_EQ(recorder.count, 3);
    // Programs, documents, other schemes and odd URLs are refused.
    RevealInExplorer(ZMTest::SystemPath(base / "presets" / "a.preset").c_str(), nullptr);
    RevealInExplorer("calc.exe", nullptr);
    RevealInExplorer("file:///etc/passwd", nullptr);
    RevealInExplorer("http://host/a b", nullptr);
    RevealInExplorer("x", "/bin/sh");
    // None of the five calls above reached the launcher, so the count stays at 3.
    EXPECT_EQ(recorder.count, 3);
    // The launcher holds the address of the local recorder and has to be removed before that goes
    // out of scope.
    ZMSetShellLauncher(nullptr, nullptr);
}

TEST_F(FilesTest, WriteFileReplacingSwapsInCompleteFilesOnly)
{
    const std::string file = ZMTest::SystemPath(base / "f.xml");
    ASSERT_TRUE(WriteFileReplacing(file.c_str(), "old", 3));
    // Sets permissions that the replacement must carry over; a newly created file would not be
    // expected to have exactly these.
    fs::permissions(base / "f.xml", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileReplacing(file.c_str(), "newer", 5));
    EXPECT_EQ(fs::file_size(base / "f.xml"), 5u);
    EXPECT_EQ(fs::status(base / "f.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Something in the way: the call fails and leaves nothing behind.
    fs::create_directories(base / "busy" / "inner");
    // The target is a folder with content, which a file can't replace.
    EXPECT_FALSE(WriteFileReplacing(ZMTest::SystemPath(base / "busy").c_str(), "x", 1));
    EXPECT_FALSE(WriteFileReplacing(ZMTest::SystemPath(base / "missing" / "f").c_str(), "x", 1));
    EXPECT_FALSE(WriteFileReplacing(nullptr, "x", 1));
    // What remains is "f.xml" and "busy", so the failed calls left no temporary file.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(base), {}).size(), 2u);
}

// The layer's paths are in the code page; on disk names are UTF-8, and names the code page lacks come
// back as the system gave them, so that they still reach their files.
TEST_F(FilesTest, PathsAreInTheCodePageAndNamesOnDiskInUtf8)
{
    // On disk the accented letter is the two bytes C3 A9; in the paths given to the layer it is
    // the single byte E9.
    Write(base / "caf\xC3\xA9" / "\xC3\xA9t\xC3\xA9.txt", "x");
    Write(base / "caf\xC3\xA9" / "\xE6\x97\xA5.txt", "y");
    // The last part is appended by hand in the code page form, since that conversion is what the
    // test is about.
    const std::string folder = ZMTest::SystemPath(base) + "\\caf\xE9";
    EXPECT_TRUE(IsFolder(folder.c_str()));
    EXPECT_TRUE(FileExists((folder + "\\\xE9t\xE9.txt").c_str()));
    std::string text;
    EXPECT_EQ(ReadRegularFile((folder + "\\\xE9t\xE9.txt").c_str(), 16, text), EReadFile::Read);
    EXPECT_EQ(text, "x");

    std::set<std::string> names;
    CDirectoryWalker walker(folder.c_str());
    for (walker.First(); !walker.IsDone(); walker.Next())
        names.insert(walker.GetValue());
    // The first file name comes back converted to the code page. The second has a character
    // without a place there, so its three UTF-8 bytes are returned unchanged.
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "\xE9t\xE9.txt", "\xE6\x97\xA5.txt"}));
    // The unconverted name can be put straight back into a path and still finds its file.
    EXPECT_TRUE(FileExists((folder + "\\\xE6\x97\xA5.txt").c_str()));

    const std::string copy = ZMTest::SystemPath(base) + "\\copie \xE9";
    EXPECT_TRUE(CopyFolderTree(folder.c_str(), copy.c_str()));
    // The new folder name was given in the code page and appears on disk in UTF-8, and both files
    // keep the names they had on disk.
    EXPECT_TRUE(fs::exists(base / "copie \xC3\xA9" / "\xC3\xA9t\xC3\xA9.txt"));
    EXPECT_TRUE(fs::exists(base / "copie \xC3\xA9" / "\xE6\x97\xA5.txt"));
}
