/*
 * Checks that the program folders follow ZM_PROGRAM_FILES and that ShellExecuteA hands only
 * certain targets to the launcher. The first test names a folder that does not exist yet and asks
 * for it without and then with the create flag. The second installs a recording launcher, so
 * nothing is really opened, and compares its count with the accepted calls. The variable and the
 * launcher both outlast a test body, so each test resets what it set.
 */
#include "Platform/Shell/ShellFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Shell/ShellExecute.h"

TEST(ShellFoldersTest, ProgramFoldersFollowTheirOverrides)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zm-pf-" + std::to_string(::getpid()));
    ::setenv("ZM_PROGRAM_FILES", dir.c_str(), 1);
    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path), E_FAIL); // missing, not created
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    // The call returns backslashes, so the expected path is converted before comparing.
    std::string expected = dir.string();
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(std::string(path), expected);
    // No create flag is needed here, because the call above already made the folder both ids
    // share.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), expected);
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
    ::unsetenv("ZM_PROGRAM_FILES");
    fs::remove_all(dir);
}

TEST(ShellExecuteTest, RefusesEverythingButWebPagesMailFormsFoldersAndDocuments)
{
    struct Recorder
    {
        int count = 0;
        // A static function has no object, so the recorder arrives through the context pointer.
        // Returning true reports a successful launch.
        static bool Launch(const char*, void* c)
        {
            ++static_cast<Recorder*>(c)->count;
            return true;
        }
    } recorder;
    ZMSetShellLauncher(&Recorder::Launch, &recorder);
    // ShellExecuteA returns a number dressed as a handle: values above 32 mean success, the rest
    // are error codes.
    auto code = [](const char* verb, const char* file, const char* params) {
        return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file, params, nullptr, SW_SHOWNORMAL));
    };
    EXPECT_GT(code("open", "HTTPS://example.com", nullptr), 32);
    const std::string folder = std::filesystem::temp_directory_path().string(); // an existing folder
    EXPECT_GT(code(nullptr, folder.c_str(), nullptr), 32);
    EXPECT_EQ(code("open", "http://", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", "http://x\ny", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", "-help", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", folder.c_str(), "--extra"), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("print", "https://example.com", nullptr), SE_ERR_NOASSOC);
    EXPECT_EQ(code("open", nullptr, nullptr), SE_ERR_FNF);
    EXPECT_GT(code("open", "mailto:someone@example.com", nullptr), 32);
    EXPECT_EQ(code("open", "mailto:", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", "mailto:-x", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", "mailto:a@b.c --x", nullptr), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(code("open", "file:///etc/passwd", nullptr), SE_ERR_ACCESSDENIED);
    namespace fs = std::filesystem;
    const fs::path documents = fs::temp_directory_path() / "zm-shell-documents";
    // A folder with a document's extension, to show that being a folder is enough.
    fs::create_directories(documents / "folder.pdf");
    for (const char* name : {"Manual.PDF", "run.sh", "run"})
        std::ofstream(documents / name) << "x";
    EXPECT_GT(code("open", (documents / "Manual.PDF").c_str(), nullptr), 32);
    EXPECT_EQ(code("open", (documents / "Manual.PDF").c_str(), "-x"), SE_ERR_ACCESSDENIED);
    for (const char* name : {"run.sh", "run", "missing.pdf"})
        EXPECT_EQ(code("open", (documents / name).c_str(), nullptr), SE_ERR_ACCESSDENIED) << name;
    EXPECT_GT(code("open", (documents / "folder.pdf").c_str(), nullptr), 32); // a folder, whatever its name
    fs::remove_all(documents);
    // The five accepted calls are the web page, the temporary folder, the mail form, Manual.PDF
    // and folder.pdf; a refused call must not reach the launcher.
    EXPECT_EQ(recorder.count, 5);
    // recorder is a local, so the launcher must not keep a pointer to it after the test.
    ZMSetShellLauncher(nullptr, nullptr);
}
