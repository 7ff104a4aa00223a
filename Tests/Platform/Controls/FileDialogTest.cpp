#include "ModalUiFixture.h"

#include "Platform/COM/Com.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Controls/WinCommonDialogs.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserInput.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ControlsTest {
namespace {

namespace fs = std::filesystem;

constexpr int kRow = 18; // the entry list's row height, below a one-pixel frame

// A folder of two sub-folders (one holding a preset), two presets, a text file and a hidden file.
class FileDialogs : public ModalUiFixture
{
protected:
    void SetUp() override
    {
        ModalUiFixture::SetUp();
        m_root = m_folder / "presets";
        fs::create_directories(m_root / "alpha");
        fs::create_directories(m_root / "Beta");
        for (const char* name : {"b.preset", "A.preset", "notes.txt", ".hidden", "alpha/inner.preset"})
            std::ofstream(m_root / name) << "x";
    }
    void TearDown() override
    {
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetDialogs();
        ModalUiFixture::TearDown();
    }

    // The answer of an open or save dialog over the folder (given as Windows callers give it), or nothing;
    // the dialog proposes the name given.
    std::optional<std::string> Run(bool save, DWORD flags, const char* defaultExtension = nullptr,
                                   DWORD filterIndex = 1, const char* proposed = "")
    {
        char file[520] = {};
        std::strncpy(file, proposed, sizeof file - 1);
        std::string folder = m_root.string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        OPENFILENAMEA ofn{};
        ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        ofn.hwndOwner = m_dialogOwner ? m_dialogOwner : m_owner;
        ofn.lpstrFilter = "Presets Files (*.preset)\0*.preset\0All Files\0*.*\0";
        ofn.nFilterIndex = filterIndex;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = folder.c_str();
        ofn.Flags = OFN_HIDEREADONLY | flags;
        ofn.lpstrDefExt = defaultExtension;
        ZMTest::CModalTimeLimit limit("the file dialog");
        const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        m_filterIndex = ofn.nFilterIndex;
        if (!ok)
            return std::nullopt;
        return std::string(file);
    }
    static HWND Control(HWND dialog, const char* cls)
    {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char name[64] = {};
            GetClassNameA(c, name, sizeof name);
            if (std::string(name) == cls)
                return c;
        }
        return nullptr;
    }
    // The centre of the list's row.
    static POINT Row(HWND dialog, int row)
    {
        RECT r;
        GetWindowRect(Control(dialog, "ZMFileDialogList"), &r);
        return POINT{r.left + 60, r.top + 1 + row * kRow + kRow / 2};
    }
    void ThenType(const std::string& text)
    {
        Then([text](HWND) {
            for (char c : text)
                User::Testing::TypeChar(c);
        });
    }
    void ThenClickRow(int row, bool twice = false)
    {
        Then([row, twice](HWND dialog) {
            ClickAt(Row(dialog, row));
            if (twice)
                User::Testing::Click(User::Testing::Button::Left, Row(dialog, row).x, Row(dialog, row).y);
        });
    }

    fs::path m_root;
    DWORD m_filterIndex = 0;
    HWND m_dialogOwner = nullptr; // the owner the dialog is given, when not the fixture's
};

TEST_F(FileDialogs, TheDialogListsFoldersFirstAndTheFilteredFilesAndAClickAndEnterOpenAFile)
{
    Then([&](HWND dialog) {
        // The folder's path is the one thing that differs between runs: a fixed text for the picture.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[1024] = {};
            GetWindowTextA(c, text, sizeof text);
            if (fs::path(text) == fs::weakly_canonical(m_root))
                SetWindowTextA(c, "/home/user/presets");
        }
    });
    Then([&](HWND dialog) { ExpectPicture(dialog, "FileOpenDialog.png"); });
    ThenClickRow(3); // "..", alpha, Beta, A.preset
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), (fs::weakly_canonical(m_root) / "A.preset").string());
}

TEST_F(FileDialogs, AFolderTooWideForTheDialogShowsItsEndOnOneLine)
{
    Then([&](HWND dialog) {
        HWND label = nullptr;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[1024] = {};
            GetWindowTextA(c, text, sizeof text);
            if (fs::path(text) == fs::weakly_canonical(m_root))
                label = c;
        }
        ASSERT_NE(label, nullptr) << "the label holds the whole path";
        SetWindowTextA(label, "/home/user/Documents/Quillfen Audio/Quillfen's Zelto Mixer 2/Mono/Presets/Live/2026");
    });
    Then([&](HWND dialog) { ExpectPicture(dialog, "FileDialogLongFolder.png"); });
    ThenKey(VK_ESCAPE);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), std::nullopt);
}

TEST_F(FileDialogs, FoldersOpenWithADoubleClickAndGoUpWithBackspaceAndDotDot)
{
    ThenClickRow(1, true); // into alpha
    ThenClickRow(0, true); // ".." back up
    ThenClickRow(1, true); // alpha again
    ThenKey(VK_BACK);      // up
    ThenClickRow(1, true); // alpha
    ThenClickRow(1);       // inner.preset
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), (fs::weakly_canonical(m_root) / "alpha" / "inner.preset").string());
}

TEST_F(FileDialogs, TheCallersOptionsHold)
{
    const std::string root = fs::weakly_canonical(m_root).string();
    // A file that must exist: the box says so, Enter closes it, the dialog stays; Escape cancels.
    ThenType("missing.preset");
    ThenKey(VK_RETURN);
    Then([](HWND box) {
        EXPECT_EQ(GetDlgItem(box, IDOK) != nullptr, true);
        User::Testing::PressKey(VK_RETURN);
    });
    ThenKey(VK_ESCAPE);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), std::nullopt);
    ASSERT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(User::Testing::MessageBoxCalls()[0].text,
              "missing.preset\nFile not found.\nCheck the file name and try again.");

    // Saving over a file asks first; No keeps the dialog, Yes replaces. The default extension is added.
    ThenType("b");
    ThenKey(VK_RETURN);
    Then([](HWND) { User::Testing::TypeChar('n'); });
    ThenKey(VK_RETURN);
    Then([](HWND) { User::Testing::TypeChar('y'); });
    EXPECT_EQ(Run(true, OFN_OVERWRITEPROMPT, "preset"), root + "/b.preset");
    ASSERT_EQ(User::Testing::MessageBoxCalls().size(), 3u);
    EXPECT_EQ(User::Testing::MessageBoxCalls()[1].text, "b.preset already exists.\nDo you want to replace it?");

    // A new name gets the extension and no question; a typed folder opens, and the name is taken there.
    ThenType("new");
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(true, OFN_OVERWRITEPROMPT, "preset"), root + "/new.preset");
    ThenType("Beta");
    ThenKey(VK_RETURN);
    ThenType("x.preset");
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(true, OFN_OVERWRITEPROMPT), root + "/Beta/x.preset");
    EXPECT_EQ(User::Testing::MessageBoxCalls().size(), 3u);

    // The second filter lists every file; the chosen filter comes back.
    ThenClickRow(5); // "..", alpha, Beta, A.preset, b.preset, notes.txt
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST, nullptr, 2), root + "/notes.txt");
    EXPECT_EQ(m_filterIndex, 2u);
}

// Alt and the underlined letter of a label goes to its control, of a button presses it.
TEST_F(FileDialogs, AltAndAnUnderlinedLetterGoToTheLabelsControlOrPressTheButton)
{
    const auto alt = [this](char letter) {
        Then([letter](HWND) {
            User::Testing::KeyDown(VK_MENU);
            User::Testing::PressKey(letter);
            User::Testing::KeyUp(VK_MENU);
        });
    };
    char focused[32] = {};
    alt('T'); // "Files of &type:"
    Then([&](HWND) { GetClassNameA(GetFocus(), focused, sizeof focused); });
    alt('N'); // "File &name:", its proposed name selected
    ThenType("new");
    alt('S');                                                                 // "&Save"
    Then([](HWND dialog) { ClickAt(Centre(GetDlgItem(dialog, IDCANCEL))); }); // only when the letters did nothing
    EXPECT_EQ(Run(true, 0, "preset", 1, "Default"), (fs::weakly_canonical(m_root) / "new.preset").string());
    EXPECT_STREQ(focused, "ComboBox");
}

// A name typed with wildcards is a filter: the list shows the files it matches, the name stays in the box,
// and nothing is answered until a file is chosen.
TEST_F(FileDialogs, ANameWithWildcardsListsTheFilesItMatchesInsteadOfBeingAnswered)
{
    const std::string root = fs::weakly_canonical(m_root).string();
    const auto name = [](HWND dialog) {
        char text[64] = {};
        GetDlgItemTextA(dialog, 1152, text, sizeof text);
        return std::string(text);
    };
    ThenType("*.TXT;b.*");
    ThenKey(VK_RETURN);
    Then([&](HWND dialog) { EXPECT_EQ(name(dialog), "*.TXT;b.*"); });
    ThenClickRow(4); // "..", alpha, Beta, b.preset, notes.txt
    Then([&](HWND dialog) { EXPECT_EQ(name(dialog), "notes.txt"); });
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(true, 0, "preset"), root + "/notes.txt");

    // In a sub-folder typed with it, and in the open dialog, whose file must exist.
    ThenType("alpha/*");
    ThenKey(VK_RETURN);
    ThenClickRow(1); // "..", inner.preset
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), root + "/alpha/inner.preset");
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
}

// A folder of more files than the list shows: the bar beside the list scrolls it (its thumb dragged, its
// track paging), and the wheel scrolls the list under the pointer while the focus is in the name box.
TEST_F(FileDialogs, AFolderOfManyFilesScrollsWithTheBarAndWithTheWheelOverTheList)
{
    const auto fileName = [](int i) { return "f" + std::to_string(10 + i) + ".preset"; };
    for (int i = 0; i < 40; ++i)
        std::ofstream(m_root / fileName(i)) << "x";
    // "..", alpha, Beta, A.preset, b.preset, then the 40 files.
    const auto entry = [&](int index) { return index == 3 ? std::string("A.preset") : fileName(index - 5); };
    const auto name = [](HWND dialog) {
        char text[64] = {};
        GetDlgItemTextA(dialog, 1152, text, sizeof text);
        return std::string(text);
    };
    RECT list{};
    int rows = 0;
    std::vector<std::string> firstShown;
    const auto thenFirstShown = [&] {
        ThenClickRow(0);
        Then([&](HWND dialog) { firstShown.push_back(name(dialog)); });
    };
    Then([&](HWND dialog) {
        HWND h = Control(dialog, "ZMFileDialogList");
        GetWindowRect(h, &list);
        RECT client;
        GetClientRect(h, &client);
        rows = static_cast<int>(client.bottom - 2) / kRow;
        ASSERT_EQ(GetFocus(), GetDlgItem(dialog, 1152));
        User::Testing::MouseMove((list.left + list.right) / 2, (list.top + list.bottom) / 2);
        User::Testing::MouseWheel(-WHEEL_DELTA); // three rows down
    });
    thenFirstShown();
    ThenKey(VK_HOME);
    Then([&](HWND) {
        User::Testing::MouseMove(list.right - 8, list.top + 4); // the thumb, at the top
        User::Testing::MouseDown(User::Testing::Button::Left);
    });
    Then([&](HWND) { User::Testing::MouseMove(list.right - 8, (list.top + list.bottom) / 2); });
    Then([&](HWND) { User::Testing::MouseMove(list.right - 8, list.bottom + 40); }); // past the end
    Then([&](HWND) { User::Testing::MouseUp(User::Testing::Button::Left); });
    thenFirstShown();
    Then([&](HWND dialog) { ExpectPicture(Control(dialog, "ZMFileDialogList"), "FileDialogListScrolled.png"); });
    Then([&](HWND) { ClickAt(POINT{list.right - 8, list.top + 4}); }); // the track above the thumb
    thenFirstShown();
    ThenKey(VK_ESCAPE);
    EXPECT_EQ(Run(false, OFN_FILEMUSTEXIST), std::nullopt);
    ASSERT_GT(rows, 0);
    const int last = 45 - rows;
    EXPECT_EQ(firstShown, (std::vector<std::string>{entry(3), entry(last), entry(last - rows)}));
}

// As the message box: a dialog owned by a child window disables its frame, and the frame's activation by
// the window manager leaves the keys with the dialog.
TEST_F(FileDialogs, AChildOwnersFrameIsDisabledAndItsActivationLeavesTheKeysWithTheDialog)
{
    m_dialogOwner = OwnerChild();
    HWND active = nullptr;
    Then([&](HWND) {
        EXPECT_FALSE(IsWindowEnabled(m_owner)) << "the frame is disabled while the dialog is open";
        User::Input::Activate(m_owner); // as the presenter does on the frame's X FocusIn
        active = GetActiveWindow();
    });
    ThenType("new");
    ThenKey(VK_RETURN);
    Then([](HWND dialog) { ClickAt(Centre(GetDlgItem(dialog, IDCANCEL))); }); // only when the keys went astray
    EXPECT_EQ(Run(true, 0, "preset"), (fs::weakly_canonical(m_root) / "new.preset").string());
    EXPECT_NE(active, m_owner);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

// The proposed name comes selected, and so does the name box's text when Tab comes back to it: a name
// typed replaces it.
TEST_F(FileDialogs, ANameTypedReplacesTheProposedOneAndTheOneTabbedBackTo)
{
    const std::string root = fs::weakly_canonical(m_root).string();
    ThenType("new");
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(true, 0, "preset", 1, "Default"), root + "/new.preset");
    ThenType("mix");
    Then([](HWND) {
        User::Testing::KeyDown(VK_SHIFT);
        User::Testing::PressKey(VK_TAB); // back to the list
        User::Testing::KeyUp(VK_SHIFT);
    });
    ThenKey(VK_TAB);
    ThenType("bus");
    ThenKey(VK_RETURN);
    EXPECT_EQ(Run(true, 0, "preset", 1, "Default"), root + "/bus.preset");
}

TEST_F(FileDialogs, AScriptStillAnswersAndHeadlessWithoutOneTheDialogIsCancelled)
{
    Controls::Testing::SetFileDialogScript(
        [](const Controls::Testing::FileDialogCall&) { return std::optional<std::string>("/x/y.preset"); });
    EXPECT_EQ(Run(false, 0), "/x/y.preset");
    Controls::Testing::SetFileDialogScript(nullptr);
    User::Testing::UseRealModalUi(false);
    EXPECT_EQ(Run(false, 0), std::nullopt);
}

int SelectInitialFolder(HWND browser, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

TEST_F(FileDialogs, TheFolderDialogOpensOnTheCallersFolderAndAnswersTheSelectedOne)
{
    const std::string root = fs::weakly_canonical(m_root).string();
    const auto browse = [&]() -> std::optional<std::string> {
        char name[MAX_PATH] = {};
        BROWSEINFOA info{};
        info.hwndOwner = m_owner;
        info.pszDisplayName = name;
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        info.lpfn = &SelectInitialFolder;
        info.lParam = reinterpret_cast<LPARAM>(root.c_str());
        ZMTest::CModalTimeLimit limit("the folder dialog");
        PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
        if (!list)
            return std::nullopt;
        char path[MAX_PATH] = {};
        EXPECT_TRUE(SHGetPathFromIDListA(list, path));
        CoTaskMemFree(list);
        return std::string(path);
    };
    Then([&](HWND dialog) {
        ExpectPicture(Control(dialog, "ZMFileDialogList"), "FolderDialogList.png");
        ClickAt(Row(dialog, 2)); // "..", alpha, Beta: the files are not listed
    });
    Then([](HWND dialog) { ClickAt(Centre(GetDlgItem(dialog, IDOK))); });
    EXPECT_EQ(browse(), root + "/Beta");
    ThenKey(VK_ESCAPE);
    EXPECT_EQ(browse(), std::nullopt);
}

} // namespace
} // namespace ControlsTest
