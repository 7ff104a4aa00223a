/*
 * Checks what the file and folder dialogs ask of the system dialogs and how they return the
 * answer. A script set in advance stands in for the user: it gets the request and returns a path,
 * or nothing for Cancel. The recorded request is then compared with what the setters should have
 * produced. A successful Run hands the caller an array to delete[], and a refused or cancelled one
 * leaves null.
 */
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/User/UserTesting.h"

namespace Pellit::GUI::Dialogs {
namespace {

using Controls::Testing::FileDialogCall;
using Controls::Testing::FolderDialogCall;
using std::string_literals::operator""s;

class FileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        Controls::Testing::ResetCommonDialogs();
    }
    void TearDown() override
    {
        Controls::Testing::ResetCommonDialogs();
        User::Testing::Reset();
    }

    // Returns a default record when no dialog was opened, because back() on an empty list is
    // undefined.
    static FileDialogCall LastFileCall()
    {
        const auto calls = Controls::Testing::FileDialogCalls();
        return calls.empty() ? FileDialogCall{} : calls.back();
    }

    // Runs the dialog with the script answering `answer` (nothing: Cancel).
    static std::unique_ptr<char[]> RunWith(CFileDialog& dialog, std::optional<std::string> answer, bool& ok)
    {
        Controls::Testing::SetFileDialogScript([answer](const FileDialogCall&) { return answer; });
        // A value Run has to overwrite: the null expected after Cancel must come from Run and not
        // from the starting value.
        char* path = reinterpret_cast<char*>(1);
        ok = dialog.Run(static_cast<HWND>(nullptr), &path);
        // Takes ownership, so tests that ignore the path still free it.
        return std::unique_ptr<char[]>(path);
    }
};

TEST_F(FileDialogsTest, AnOpenDialogAsksWithThe520CharacterBuffersAndReturnsTheChoice)
{
    CFileOpenDialog dialog;
    bool ok = false;
    auto path = RunWith(dialog, "C:\\Presets\\My.preset"s, ok);
    EXPECT_TRUE(ok);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path.get(), "C:\\Presets\\My.preset");
    const FileDialogCall call = LastFileCall();
    EXPECT_FALSE(call.save);
    EXPECT_EQ(call.structSize, 136u);
    EXPECT_EQ(call.maxFile, 520u);
    EXPECT_EQ(call.maxFileTitle, 520u);
    // Filter indexes count from 1 in the Win32 request.
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.flags, DWORD(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    EXPECT_TRUE(call.filter.empty()) << "no filters: all files";
    EXPECT_FALSE(call.hasTitle);
    EXPECT_FALSE(call.hasInitialDir);
    EXPECT_FALSE(call.hasDefaultExtension);
}

TEST_F(FileDialogsTest, CancelLeavesThePathNull)
{
    CFileOpenDialog dialog;
    bool ok = true;
    auto path = RunWith(dialog, std::nullopt, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, nullptr);
}

TEST_F(FileDialogsTest, SettersShapeTheRequest)
{
    CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset");
    // Keeps OFN_FILEMUSTEXIST out of the flags, so a new file name can be entered.
    dialog.SetFileMustExist(false);
    dialog.SetDefaultExtension("preset");
    // The forward slashes become backslashes and both trailing backslashes go: the request reads
    // C:\Presets\Old.
    dialog.SetInitialDirectory("C:/Presets/Old\\\\");
    dialog.AddFilter("Presets Files (*.preset)", "*.preset");
    dialog.AddFilter("All (*.*)", "*.*");
    bool ok = false;
    RunWith(dialog, "C:\\x.preset"s, ok);
    const FileDialogCall call = LastFileCall();
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.flags, DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT)) << "the save dialog confirms overwrites";
    EXPECT_EQ(call.title, "Save Preset");
    EXPECT_EQ(call.defaultExtension, "preset");
    EXPECT_EQ(call.initialDir, "C:\\Presets\\Old");
    // Pairs of label and pattern, each ended by a null, with one more null closing the list. The s
    // suffix keeps the embedded nulls, at which a plain C string would end.
    EXPECT_EQ(call.filter, "Presets Files (*.preset)\0*.preset\0All (*.*)\0*.*\0\0"s);

    // Null withdraws a text set earlier.
    dialog.SetTitle(nullptr);
    dialog.SetInitialDirectory(nullptr);
    RunWith(dialog, "C:\\x.preset"s, ok);
    EXPECT_FALSE(LastFileCall().hasTitle);
    EXPECT_FALSE(LastFileCall().hasInitialDir);
}

TEST_F(FileDialogsTest, TheFileNamesFolderOverridesTheInitialDirectory)
{
    struct Case
    {
        const char* fileName;
        const char* proposed;
        const char* initialDir;
    };
    // A file name with a folder wins over D:\Start: C:/Presets/My.preset opens in C:\Presets\. A
    // name that is a folder alone proposes "." inside it. With no folder, or a lone leading
    // backslash, the initial directory stays.
    for (const Case& c :
         {Case{"C:/Presets/My.preset", "C:\\Presets\\My.preset", "C:\\Presets\\"},
          Case{"C:\\Presets\\Sub\\", "C:\\Presets\\Sub\\.", "C:\\Presets\\Sub\\"},
          Case{"My.preset", "My.preset", "D:\\Start"}, Case{"\\My.preset", "\\My.preset", "D:\\Start"}}) {
        SCOPED_TRACE(c.fileName);
        CFileOpenDialog dialog;
        dialog.SetInitialDirectory("D:\\Start");
        dialog.SetFileName(c.fileName);
        bool ok = false;
        RunWith(dialog, std::nullopt, ok);
        const FileDialogCall call = LastFileCall();
        EXPECT_EQ(call.file, c.proposed);
        EXPECT_EQ(call.initialDir, c.initialDir);
    }
}

TEST_F(FileDialogsTest, AFileNameAsLongAsTheBufferIsCutAndTerminated)
{
    CFileOpenDialog dialog;
    // 603 characters against a buffer of 520: one place goes to the terminator, so 519 remain.
    const std::string longName = "C:\\" + std::string(600, 'n');
    dialog.SetFileName(longName.c_str());
    bool ok = false;
    RunWith(dialog, std::nullopt, ok);
    const FileDialogCall call = LastFileCall();
    EXPECT_EQ(call.file.size(), 519u);
    EXPECT_EQ(call.file, longName.substr(0, 519));
}

TEST_F(FileDialogsTest, TheFolderBrowserOpensOnTheInitialFolderAndReturnsTheChoice)
{
    CFolderSelectDialog dialog;
    dialog.SetInitialFolder("C:/Skins/Dark");
    Controls::Testing::SetFolderDialogScript([](const FolderDialogCall&) { return "C:\\Skins\\Light"s; });
    char* path = nullptr;
    ASSERT_TRUE(dialog.Run(static_cast<HWND>(nullptr), &path));
    std::unique_ptr<char[]> owned(path);
    EXPECT_STREQ(path, "C:\\Skins\\Light");
    auto calls = Controls::Testing::FolderDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, UINT(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE));
    EXPECT_TRUE(calls[0].hasSelection);
    EXPECT_EQ(calls[0].selection, "C:\\Skins\\Dark");

    // Without an initial folder nothing is selected; Cancel gives no path; a path too long for the
    // shell's buffer is refused.
    CFolderSelectDialog plain;
    Controls::Testing::SetFolderDialogScript([](const FolderDialogCall&) { return std::nullopt; });
    // path still holds the first choice's address here, so the null below shows that Run cleared
    // it; owned keeps the buffer itself.
    EXPECT_FALSE(plain.Run(static_cast<HWND>(nullptr), &path));
    EXPECT_EQ(path, nullptr);
    EXPECT_FALSE(Controls::Testing::FolderDialogCalls().back().hasSelection);
    // 300 characters exceed MAX_PATH, which is 260.
    Controls::Testing::SetFolderDialogScript([](const FolderDialogCall&) { return std::string(300, 'x'); });
    EXPECT_FALSE(plain.Run(static_cast<HWND>(nullptr), &path));
    EXPECT_EQ(path, nullptr);
}

} // namespace
} // namespace Pellit::GUI::Dialogs
