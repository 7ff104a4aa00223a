// The common file dialogs and the folder browser: answered by the test script when one is set, else by
// the user in dialogs drawn by this library where a user can answer, else cancelled.

#include "Platform/COM/Com.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Controls/ModalWindows.h"
#include "Platform/User/ModalUi.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// One record shared by the whole process: the answers a test has scripted and the calls made so
// far. The mutex guards the four other members, and the code below copies a script out and runs it
// unlocked, so a script may itself read the records or set another script.
struct Scripts
{
    std::mutex mutex;
    std::function<std::optional<std::string>(const Controls::Testing::FileDialogCall&)> file;
    std::function<std::optional<std::string>(const Controls::Testing::FolderDialogCall&)> folder;
    std::vector<Controls::Testing::FileDialogCall> fileCalls;
    std::vector<Controls::Testing::FolderDialogCall> folderCalls;
};

Scripts& SharedState()
{
    static Scripts s;
    return s;
}

// Kept per thread, so a failure on one thread does not show in CommDlgExtendedError on another.
// The folder browser leaves it alone.
thread_local DWORD t_lastError = 0;

std::string FilterBytes(LPCSTR filter)
{
    if (!filter)
        return {};
    const char* end = filter;
    // For "A\0*.a\0\0" the loop stops at index 5, the first of the two terminators, and the result
    // has 5 + 2 = 7 bytes. A list without the double terminator would be read past its end.
    while (end[0] || end[1])
        ++end; // the list ends with two terminators in a row
    return std::string(filter, static_cast<std::size_t>(end - filter) + 2);
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    // Cleared first, so that after FALSE a zero error means Cancel and any other value a refused
    // call.
    t_lastError = 0;
    // The older, shorter structure is accepted too; the fields read and written below lie within
    // both sizes.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    Controls::Testing::FileDialogCall call;
    call.save = save;
    call.structSize = ofn->lStructSize;
    call.owner = ofn->hwndOwner;
    call.filter = FilterBytes(ofn->lpstrFilter);
    call.filterIndex = ofn->nFilterIndex;
    // The buffer is both input and output: it holds the proposed name now and the chosen path
    // later. Its length is bounded by nMaxFile in case it has no terminator.
    call.file.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    call.maxFile = ofn->nMaxFile;
    call.maxFileTitle = ofn->nMaxFileTitle;
    call.hasInitialDir = ofn->lpstrInitialDir != nullptr;
    if (call.hasInitialDir)
        call.initialDir = ofn->lpstrInitialDir;
    call.hasTitle = ofn->lpstrTitle != nullptr;
    if (call.hasTitle)
        call.title = ofn->lpstrTitle;
    call.flags = ofn->Flags;
    call.hasDefaultExtension = ofn->lpstrDefExt != nullptr;
    if (call.hasDefaultExtension)
        call.defaultExtension = ofn->lpstrDefExt;
    std::function<std::optional<std::string>(const Controls::Testing::FileDialogCall&)> script;
    {
        std::lock_guard lock(SharedState().mutex);
        // Recorded before the answer is known, so cancelled calls are in the record as well; calls
        // refused by the checks above are not.
        SharedState().fileCalls.push_back(call);
        script = SharedState().file;
    }
    std::optional<std::string> answer;
    if (script)
        answer = script(call);
    else if (User::Internal::RealModalUi())
        answer = Controls::Internal::RunFileDialogWindow(call, ofn->nFilterIndex);
    if (!answer)
        return FALSE;
    // The terminator needs room too: a path of 10 characters needs nMaxFile of at least 11.
    // Nothing has been written to the caller's buffers at this point.
    if (answer->size() + 1 > ofn->nMaxFile) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, answer->c_str(), answer->size() + 1);
    const std::size_t name = answer->find_last_of("\\/") == std::string::npos ? 0 : answer->find_last_of("\\/") + 1;
    const std::size_t dot = answer->find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(name);
    // For "C:\a\b.txt" the name starts at 5 and the extension at 7. A dot counts only within the
    // name: "C:\a.b\c" has its dot at 4 but its name at 7, so the extension offset is 8, the
    // terminator.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= name ? dot + 1 : answer->size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // A title that does not fit is cut, not refused: "b.txt" with nMaxFileTitle 4 becomes
        // "b.t".
        const std::size_t n = std::min<std::size_t>(answer->size() - name, ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, answer->c_str() + name, n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return TRUE;
}

// ---- folder browser --------------------------------------------------------------------------------

constexpr char kBrowserClass[] = "ZMHeadlessFolderBrowser";
constexpr char kListTag[4] = {'Z', 'M', 'I', 'L'};

// The call being recorded while its callback runs, null at other times. BrowserProc runs on the
// thread that created the window, so a thread-local pointer reaches it without a lock.
thread_local Controls::Testing::FolderDialogCall* t_browsing = nullptr;

LRESULT BrowserProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == BFFM_SETSELECTIONA && t_browsing && l) {
        // TRUE: a path; FALSE: an item list of ours.
        const char* path = reinterpret_cast<const char*>(l);
        if (!w) {
            char buffer[MAX_PATH];
            if (!SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(l), buffer))
                return FALSE;
            path = buffer;
            // Copied here, while buffer is still in scope.
            t_browsing->selection = path;
        } else {
            t_browsing->selection = path;
        }
        t_browsing->hasSelection = true;
        return TRUE;
    }
    return DefWindowProcA(h, msg, w, l);
}

// The window has no size and is not visible; it exists so that the callback has a handle to send
// BFFM_SETSELECTIONA to.
HWND CreateBrowserWindow(HWND owner)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &BrowserProc;
    wc.lpszClassName = kBrowserClass;
    RegisterClassExA(&wc); // fails harmlessly when the class exists
    return CreateWindowExA(0, kBrowserClass, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
}

} // namespace

// The item list of a chosen folder, its name in the display name buffer; null for none.
static PIDLIST_ABSOLUTE ItemList(const std::optional<std::string>& answer, LPBROWSEINFOA info);

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return t_lastError; }

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    Controls::Testing::FolderDialogCall call;
    call.owner = info->hwndOwner;
    call.flags = info->ulFlags;
    std::function<std::optional<std::string>(const Controls::Testing::FolderDialogCall&)> script;
    {
        std::lock_guard lock(SharedState().mutex);
        script = SharedState().folder;
    }
    if (!script && User::Internal::RealModalUi()) {
        {
            std::lock_guard lock(SharedState().mutex);
            // The lock is released before the dialog opens, since the dialog waits for the user.
            // This record holds the owner and flags but no selection.
            SharedState().folderCalls.push_back(call);
        }
        return ItemList(
            Controls::Internal::RunFolderDialogWindow(info->hwndOwner, info->lpszTitle, info->lpfn, info->lParam),
            info);
    }
    // The callback runs even when no script is set, so its choice of a starting folder is recorded
    // either way. BrowserProc writes that choice into call, which is why call is stored only
    // afterwards.
    if (info->lpfn) {
        HWND browser = CreateBrowserWindow(info->hwndOwner);
        t_browsing = &call;
        info->lpfn(browser, BFFM_INITIALIZED, 0, info->lParam);
        t_browsing = nullptr;
        if (browser)
            DestroyWindow(browser);
    }
    {
        std::lock_guard lock(SharedState().mutex);
        SharedState().folderCalls.push_back(call);
        script = SharedState().folder; // as it is now that the callback ran
    }
    return ItemList(script ? script(call) : std::nullopt, info);
}

static PIDLIST_ABSOLUTE ItemList(const std::optional<std::string>& answer, LPBROWSEINFOA info)
{
    if (!answer)
        return nullptr;
    // The list is the four tag bytes, the path and its terminator: "C:\a" takes 4 + 4 + 1 = 9
    // bytes. It belongs to the caller, who frees it with CoTaskMemFree.
    auto* list = static_cast<char*>(CoTaskMemAlloc(sizeof kListTag + answer->size() + 1));
    if (!list)
        return nullptr;
    std::memcpy(list, kListTag, sizeof kListTag);
    std::memcpy(list + sizeof kListTag, answer->c_str(), answer->size() + 1);
    if (info->pszDisplayName) {
        const std::size_t slash = answer->find_last_of("\\/");
        const std::string name = slash == std::string::npos ? *answer : answer->substr(slash + 1);
        // The display name buffer has no size field; it is taken to hold MAX_PATH characters, and
        // a longer name is cut.
        const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(info->pszDisplayName, name.c_str(), n);
        info->pszDisplayName[n] = '\0';
    }
    return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path)
{
    if (!path)
        return FALSE;
    // Emptied first, so a failure leaves an empty string in the caller's buffer.
    path[0] = '\0';
    const auto* bytes = reinterpret_cast<const char*>(list);
    // The tag tells lists made by ItemList from others, whose bytes are not a path.
    if (!bytes || std::memcmp(bytes, kListTag, sizeof kListTag) != 0)
        return FALSE;
    const char* text = bytes + sizeof kListTag;
    const std::size_t n = strnlen(text, MAX_PATH);
    // The longest path accepted has MAX_PATH - 1 = 259 characters, which with its terminator just
    // fills the caller's buffer.
    if (n >= MAX_PATH)
        return FALSE;
    std::memcpy(path, text, n + 1);
    return TRUE;
}

namespace Controls::Testing {

// An empty function takes the script away again. A dialog call already under way keeps the copy it
// took.
void SetFileDialogScript(std::function<std::optional<std::string>(const FileDialogCall&)> script)
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().file = std::move(script);
}

void SetFolderDialogScript(std::function<std::optional<std::string>(const FolderDialogCall&)> script)
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().folder = std::move(script);
}

std::vector<FileDialogCall> FileDialogCalls()
{
    std::lock_guard lock(SharedState().mutex);
    return SharedState().fileCalls;
}

std::vector<FolderDialogCall> FolderDialogCalls()
{
    std::lock_guard lock(SharedState().mutex);
    return SharedState().folderCalls;
}

void ResetCommonDialogs()
{
    std::lock_guard lock(SharedState().mutex);
    SharedState().file = nullptr;
    SharedState().folder = nullptr;
    SharedState().fileCalls.clear();
    SharedState().folderCalls.clear();
}

} // namespace Controls::Testing
