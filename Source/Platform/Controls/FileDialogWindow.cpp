// The file and folder dialogs a user answers: the folder's path on top, a list of its entries (".." to go
// up, then the folders, then the files the chosen filter lets through, each group sorted without regard
// to case; when they are more than it shows, a scroll bar beside them and the wheel over the list scroll
// it), a file name box and the filters below, OK and Cancel. A click selects an entry (a file's name goes
// to the name box), a double click or Enter opens a folder, Backspace goes up; OK takes the name box (a
// name, a path, a folder to open, or a pattern such as "*.wav" that lists the files it matches in place of
// the filter's) with the caller's options: the default extension, a file that must exist, a prompt before
// replacing a file. The folder dialog lists folders only and answers the selected folder, or the open one
// when none is selected. Alt and an underlined letter go to its label's control or press its button.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/ModalWindows.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Controls/WinCommonDialogs.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/OSPath.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kListClass[] = "ZMFileDialogList";
constexpr WORD kPathId = 1090;
constexpr WORD kListId = 1120;
constexpr WORD kNameId = 1152;
constexpr WORD kFilterId = 1136;
constexpr int kRowHeight = 18;

struct Entry
{
    std::string name;
    bool folder = false;
};

struct Filter
{
    std::string description;
    std::vector<std::string> patterns; // "*.preset", "*.*", ...
};

struct DialogState
{
    bool folders = false; // the folder dialog
    bool save = false;
    DWORD flags = 0;
    std::string defaultExtension;
    std::vector<Filter> filters;
    std::size_t filter = 0;
    std::vector<std::string> typed; // the patterns of a name typed with wildcards, in place of the filter's
    fs::path folder;
    std::string initialName;
    std::vector<Entry> entries;
    int selected = -1;
    int top = 0;   // the first row shown
    int grip = -1; // while the scroll bar's thumb is dragged: where in the thumb it was taken
    HWND dialog = nullptr;
    BFFCALLBACK callback = nullptr;
    LPARAM callbackData = 0;
    bool done = false;
    std::string answer;
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Windows-style separators and the code page of the callers' paths become the file system's.
fs::path FromCaller(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return fs::path(ZMPathToSystem(text.c_str()));
}

// A path of the file system as the callers and the dialog's texts read it.
std::string ToCaller(const fs::path& path) { return ZMPathFromSystem(path.string().c_str()); }

// "*" and "?" wildcards, without regard to case; "*.*" matches every name.
bool Matches(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    const std::string p = Lower(pattern), n = Lower(name);
    std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// "*.preset;*.bak" as its patterns.
std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t semi = std::min(text.find(';', from), text.size());
        if (semi > from)
            out.push_back(text.substr(from, semi - from));
        from = semi + 1;
    }
    return out;
}

std::vector<Filter> ParseFilters(const std::string& bytes)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos || end == at)
            break;
        parts.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    std::vector<Filter> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        out.push_back(Filter{parts[i], SplitPatterns(parts[i + 1])});
    return out;
}

void Load(DialogState& s)
{
    s.entries.clear();
    s.selected = -1;
    s.top = 0;
    if (s.folder.has_parent_path() && s.folder != s.folder.root_path())
        s.entries.push_back(Entry{"..", true});
    std::vector<Entry> folders, files;
    std::error_code error;
    for (fs::directory_iterator it(s.folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = ToCaller(it->path().filename());
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind;
        if (it->is_directory(kind)) {
            folders.push_back(Entry{name, true});
        } else if (!s.folders) {
            const Filter* f = s.filter < s.filters.size() ? &s.filters[s.filter] : nullptr;
            const std::vector<std::string>* patterns = !s.typed.empty() ? &s.typed : f ? &f->patterns : nullptr;
            if (!patterns ||
                std::any_of(patterns->begin(), patterns->end(), [&](const std::string& p) { return Matches(p, name); }))
                files.push_back(Entry{name, false});
        }
    }
    const auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = Lower(a.name), lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    s.entries.insert(s.entries.end(), folders.begin(), folders.end());
    s.entries.insert(s.entries.end(), files.begin(), files.end());
    if (s.dialog) {
        SetDlgItemTextA(s.dialog, kPathId, ToCaller(s.folder).c_str());
        InvalidateRect(GetDlgItem(s.dialog, kListId), nullptr, TRUE);
    }
}

void Open(DialogState& s, const fs::path& folder)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(folder, error);
    s.folder = error ? folder.lexically_normal() : canonical;
    Load(s);
}

int VisibleRows(HWND list)
{
    RECT r;
    GetClientRect(list, &r);
    return std::max(1, static_cast<int>(r.bottom - r.top - 2) / kRowHeight);
}

// The scroll bar along the list's right edge, shown while there are more entries than rows: its track and
// the thumb that stands for the rows shown.
struct ListBar
{
    bool shown = false;
    RECT track{};
    RECT thumb{};
};

ListBar BarOf(HWND list, const DialogState& s)
{
    ListBar bar;
    const int rows = VisibleRows(list);
    const int count = static_cast<int>(s.entries.size());
    if (count <= rows)
        return bar;
    RECT r;
    GetClientRect(list, &r);
    bar.shown = true;
    bar.track = RECT{r.right - 1 - GetSystemMetrics(SM_CXVSCROLL), 1, r.right - 1, r.bottom - 1};
    const int height = static_cast<int>(bar.track.bottom - bar.track.top);
    const int length = std::max(std::min(height, 12), height * rows / count);
    const int offset = (height - length) * s.top / (count - rows);
    bar.thumb = RECT{bar.track.left, bar.track.top + offset, bar.track.right, bar.track.top + offset + length};
    return bar;
}

// Scrolls the list so that the row given is the first shown, as far as the entries go.
void ScrollTo(DialogState& s, HWND list, int top)
{
    const int most = std::max(0, static_cast<int>(s.entries.size()) - VisibleRows(list));
    top = std::max(0, std::min(most, top));
    if (top == s.top)
        return;
    s.top = top;
    InvalidateRect(list, nullptr, TRUE);
}

// A press on the scroll bar: the thumb is taken to be dragged, the track either side of it pages.
void PressBar(DialogState& s, HWND list, const ListBar& bar, int y)
{
    if (y >= bar.thumb.top && y < bar.thumb.bottom) {
        s.grip = y - static_cast<int>(bar.thumb.top);
        SetCapture(list);
        return;
    }
    const int rows = VisibleRows(list);
    ScrollTo(s, list, s.top + (y < bar.thumb.top ? -rows : rows));
}

// The thumb dragged to where the pointer is, the grip kept under it.
void DragBar(DialogState& s, HWND list, const ListBar& bar, int y)
{
    const int travel = static_cast<int>((bar.track.bottom - bar.track.top) - (bar.thumb.bottom - bar.thumb.top));
    const int most = static_cast<int>(s.entries.size()) - VisibleRows(list);
    if (travel <= 0 || most <= 0)
        return;
    const int at = y - s.grip - static_cast<int>(bar.track.top);
    ScrollTo(s, list, (at * most + travel / 2) / travel);
}

void Select(DialogState& s, int index)
{
    if (s.entries.empty())
        return;
    index = std::max(0, std::min(index, static_cast<int>(s.entries.size()) - 1));
    s.selected = index;
    HWND list = GetDlgItem(s.dialog, kListId);
    const int rows = VisibleRows(list);
    if (index < s.top)
        s.top = index;
    else if (index >= s.top + rows)
        s.top = index - rows + 1;
    if (!s.entries[static_cast<std::size_t>(index)].folder)
        SetDlgItemTextA(s.dialog, kNameId, s.entries[static_cast<std::size_t>(index)].name.c_str());
    InvalidateRect(list, nullptr, TRUE);
}

// Opens the selected folder, or answers the selected file as OK does.
void Activate(DialogState& s);

void PaintList(HWND h, const DialogState& s)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        const int saved = SaveDC(dc);
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        const ListBar bar = BarOf(h, s);
        if (bar.shown) {
            FillRect(dc, &bar.track, GetSysColorBrush(COLOR_SCROLLBAR));
            FillRect(dc, &bar.thumb, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        const LONG right = bar.shown ? bar.track.left : r.right - 1;
        IntersectClipRect(dc, 1, 1, right, r.bottom - 1);
        const bool focused = GetFocus() == h;
        for (int i = s.top, y = 1; i < static_cast<int>(s.entries.size()) && y < r.bottom; ++i, y += kRowHeight) {
            const Entry& e = s.entries[static_cast<std::size_t>(i)];
            RECT row{1, y, right, y + kRowHeight};
            const bool selected = i == s.selected;
            if (selected)
                FillRect(dc, &row, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            if (e.folder) {
                // A folder: a small tab-topped shape before its name.
                const int fy = y + 5;
                RECT tab{row.left + 4, fy, row.left + 9, fy + 2};
                RECT body{row.left + 4, fy + 2, row.left + 16, fy + 10};
                HBRUSH brush = CreateSolidBrush(RGB(222, 184, 92));
                FillRect(dc, &tab, brush);
                FillRect(dc, &body, brush);
                DeleteObject(brush);
            }
            SetTextColor(dc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            RECT text{row.left + 20, row.top, row.right - 2, row.bottom};
            DrawTextA(dc, e.name.c_str(), static_cast<int>(e.name.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        RestoreDC(dc, saved);
    });
}

LRESULT ListProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    auto* s = reinterpret_cast<DialogState*>(GetWindowLongPtrA(GetParent(h), DWLP_USER));
    if (!s)
        return DefWindowProcA(h, msg, w, l);
    switch (msg) {
    case WM_PAINT:
        PaintList(h, *s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (const ListBar bar = BarOf(h, *s); bar.shown && GET_X_LPARAM(l) >= bar.track.left) {
            PressBar(*s, h, bar, GET_Y_LPARAM(l));
            return 0;
        }
        SetFocus(h);
        const int row = s->top + (GET_Y_LPARAM(l) - 1) / kRowHeight;
        if (row >= 0 && row < static_cast<int>(s->entries.size())) {
            Select(*s, row);
            if (msg == WM_LBUTTONDBLCLK)
                Activate(*s);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->grip >= 0 && GetCapture() == h)
            DragBar(*s, h, BarOf(h, *s), GET_Y_LPARAM(l));
        return 0;
    case WM_LBUTTONUP:
        if (s->grip >= 0 && GetCapture() == h)
            ReleaseCapture();
        s->grip = -1;
        return 0;
    case WM_CAPTURECHANGED:
        s->grip = -1;
        return 0;
    case WM_MOUSEWHEEL:
        ScrollTo(*s, h, s->top - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN:
        switch (w) {
        case VK_UP:
            Select(*s, s->selected - 1);
            return 0;
        case VK_DOWN:
            Select(*s, s->selected + 1);
            return 0;
        case VK_PRIOR:
        case VK_NEXT:
            Select(*s, s->selected + (w == VK_NEXT ? 1 : -1) * VisibleRows(h));
            return 0;
        case VK_HOME:
            Select(*s, 0);
            return 0;
        case VK_END:
            Select(*s, static_cast<int>(s->entries.size()) - 1);
            return 0;
        case VK_BACK:
            Open(*s, s->folder.parent_path());
            return 0;
        default:
            return 0;
        }
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

void RegisterList()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &ListProc;
    wc.lpszClassName = kListClass;
    RegisterClassExA(&wc); // fails harmlessly when the class exists
}

std::string WindowText(HWND h)
{
    const int length = GetWindowTextLengthA(h);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::max(GetWindowTextA(h, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

bool Ask(DialogState& s, const std::string& text, UINT type, int yes)
{
    return MessageBoxA(s.dialog, text.c_str(), WindowText(s.dialog).c_str(), type) == yes;
}

// What OK does with the name box: opens a folder, or answers a file the options accept.
void Accept(DialogState& s)
{
    std::string name = WindowText(GetDlgItem(s.dialog, kNameId));
    if (s.folders) {
        if (s.selected >= 0 && s.entries[static_cast<std::size_t>(s.selected)].name != "..")
            s.answer = ToCaller(s.folder / FromCaller(s.entries[static_cast<std::size_t>(s.selected)].name));
        else
            s.answer = ToCaller(s.folder);
        s.done = true;
        return;
    }
    if (name.empty()) {
        if (s.selected >= 0 && s.entries[static_cast<std::size_t>(s.selected)].folder)
            Activate(s);
        return;
    }
    fs::path path = FromCaller(name);
    if (path.is_relative())
        path = s.folder / path;
    std::error_code error;
    if (const std::string last = ToCaller(path.filename()); last.find_first_of("*?") != std::string::npos) {
        // A name with wildcards lists the files it matches, in its folder; it answers nothing.
        if (!fs::is_directory(path.parent_path(), error)) {
            Ask(s, ToCaller(path.parent_path()) + "\nPath does not exist.\nCheck the path and try again.",
                MB_OK | MB_ICONWARNING, IDOK);
            return;
        }
        s.typed = SplitPatterns(last);
        Open(s, path.parent_path());
        SetDlgItemTextA(s.dialog, kNameId, last.c_str());
        SendDlgItemMessageA(s.dialog, kNameId, EM_SETSEL, 0, -1);
        return;
    }
    if (fs::is_directory(path, error)) {
        Open(s, path);
        SetDlgItemTextA(s.dialog, kNameId, "");
        return;
    }
    if (!s.defaultExtension.empty() && !path.has_extension())
        path += "." + s.defaultExtension;
    path = path.lexically_normal();
    const std::string shown = ToCaller(path.filename());
    if (!fs::is_directory(path.parent_path(), error)) {
        Ask(s, ToCaller(path.parent_path()) + "\nPath does not exist.\nCheck the path and try again.",
            MB_OK | MB_ICONWARNING, IDOK);
        return;
    }
    const bool exists = fs::exists(path, error);
    if (!s.save && (s.flags & OFN_FILEMUSTEXIST) && !exists) {
        Ask(s, shown + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING, IDOK);
        return;
    }
    if (s.save && exists && (s.flags & OFN_OVERWRITEPROMPT) &&
        !Ask(s, shown + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING, IDYES))
        return;
    s.answer = ToCaller(path);
    s.done = true;
}

void Activate(DialogState& s)
{
    if (s.selected < 0)
        return;
    const Entry& e = s.entries[static_cast<std::size_t>(s.selected)];
    if (e.folder)
        Open(s, e.name == ".." ? s.folder.parent_path() : s.folder / FromCaller(e.name));
    else
        Accept(s);
}

INT_PTR DialogProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    auto* s = Controls::Internal::DialogStateOf<DialogState>(h, msg, l);
    switch (msg) {
    case WM_INITDIALOG: {
        s->dialog = h;
        HWND filter = GetDlgItem(h, kFilterId);
        for (const Filter& f : s->filters)
            SendMessageA(filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        SendMessageA(filter, CB_SETCURSEL, s->filter, 0);
        SetDlgItemTextA(h, kNameId, s->initialName.c_str());
        Load(*s);
        if (s->callback)
            s->callback(h, BFFM_INITIALIZED, 0, s->callbackData);
        SetFocus(GetDlgItem(h, s->folders ? kListId : kNameId));
        if (!s->folders)
            SendDlgItemMessageA(h, kNameId, EM_SETSEL, 0, -1); // a name typed replaces the one proposed
        return FALSE;
    }
    case BFFM_SETSELECTIONA:
        if (s && w && l) {
            std::error_code error;
            const fs::path folder = FromCaller(reinterpret_cast<const char*>(l));
            if (fs::is_directory(folder, error))
                Open(*s, folder);
        }
        SetWindowLongPtrA(h, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (!s)
            return FALSE;
        switch (LOWORD(w)) {
        case IDOK:
            Accept(*s);
            return TRUE;
        case IDCANCEL:
            s->done = true;
            s->answer.clear();
            return TRUE;
        case kFilterId:
            if (HIWORD(w) == CBN_SELCHANGE) {
                const LRESULT index = SendMessageA(GetDlgItem(h, kFilterId), CB_GETCURSEL, 0, 0);
                if (index >= 0) {
                    s->filter = static_cast<std::size_t>(index);
                    s->typed.clear();
                    Load(*s);
                }
            }
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Alt and an underlined letter ("File &name:", "&Save"): a label's control takes the focus, its text
// selected, and a button is pressed. False when no label or button has the letter.
bool PressMnemonic(HWND dialog, char letter)
{
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const std::string text = WindowText(c);
        const std::size_t amp = text.find('&');
        if (amp == std::string::npos || amp + 1 >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[amp + 1])) != wanted || !IsWindowEnabled(c))
            continue;
        if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED), reinterpret_cast<LPARAM>(c));
            return true;
        }
        for (HWND next = GetWindow(c, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (!(GetWindowLongA(next, GWL_STYLE) & WS_TABSTOP) || !IsWindowEnabled(next))
                continue;
            User::Internal::FocusDialogControl(next);
            return true;
        }
    }
    return false;
}

// Builds the dialog, runs it, and answers the chosen path (nothing for Cancel).
std::optional<std::string> Run(DialogState& s, HWND owner, const std::string& title)
{
    RegisterList();
    using Controls::Internal::CDialogTemplate;
    CDialogTemplate t;
    constexpr int width = 460, margin = 10, buttons = 80;
    const int listBottom = s.folders ? 300 : 250;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.Add(CDialogTemplate::kStatic, nullptr, child | SS_NOPREFIX, RECT{margin, 12, 70, 28}, 0xFFFF,
          s.folders ? "Folder:" : "Look in:");
    t.Add(CDialogTemplate::kStatic, nullptr, child | SS_NOPREFIX | SS_PATHELLIPSIS, RECT{72, 12, width - margin, 28},
          kPathId, "");
    t.Add(0, kListClass, child | WS_TABSTOP, RECT{margin, 34, width - margin, listBottom}, kListId, "");
    int row = listBottom + 10;
    if (!s.folders) {
        t.Add(CDialogTemplate::kStatic, nullptr, child, RECT{margin, row + 4, 90, row + 20}, 0xFFFF, "File &name:");
        t.Add(CDialogTemplate::kEdit, nullptr, child | WS_TABSTOP | ES_AUTOHSCROLL,
              RECT{92, row, width - 2 * margin - buttons, row + 22}, kNameId, "");
        t.Add(CDialogTemplate::kButton, nullptr, child | WS_TABSTOP | BS_DEFPUSHBUTTON,
              RECT{width - margin - buttons, row, width - margin, row + 23}, IDOK, s.save ? "&Save" : "&Open");
        row += 30;
        t.Add(CDialogTemplate::kStatic, nullptr, child, RECT{margin, row + 4, 90, row + 20}, 0xFFFF, "Files of &type:");
        t.Add(CDialogTemplate::kComboBox, nullptr, child | WS_TABSTOP | CBS_DROPDOWNLIST,
              RECT{92, row, width - 2 * margin - buttons, row + 22}, kFilterId, "");
        t.Add(CDialogTemplate::kButton, nullptr, child | WS_TABSTOP | BS_PUSHBUTTON,
              RECT{width - margin - buttons, row, width - margin, row + 23}, IDCANCEL, "Cancel");
    } else {
        t.AddButtonRow({{IDOK, "OK", buttons}, {IDCANCEL, "Cancel", buttons}}, width - margin, row, 0);
    }
    const SIZE client{width, row + CDialogTemplate::kButtonHeight + margin};
    const std::vector<WORD> words =
        t.Build(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, title, client);
    Controls::Internal::COwnerDisabled disabled(owner);
    HWND dialog = ZMCreateDialogIndirectParamSizedA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()),
                                                    words.size() * sizeof(WORD), owner, &DialogProc,
                                                    reinterpret_cast<LPARAM>(&s));
    if (!dialog)
        return std::nullopt;
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    Controls::Internal::RunDialogLoop(dialog, owner, s.done, [&](const MSG& m) {
        HWND list = GetDlgItem(dialog, kListId);
        // Enter in the list opens the folder or answers the file; Backspace there goes up.
        if (m.message == WM_KEYDOWN && m.hwnd == list && m.wParam == VK_RETURN) {
            Activate(s);
            return true;
        }
        if (m.message == WM_SYSCHAR && (m.hwnd == dialog || IsChild(dialog, m.hwnd)))
            return PressMnemonic(dialog, static_cast<char>(m.wParam & 0xFF));
        // The wheel scrolls the list under the pointer, wherever the focus is.
        RECT r{};
        const int x = GET_X_LPARAM(m.lParam), y = GET_Y_LPARAM(m.lParam);
        if (m.message == WM_MOUSEWHEEL && m.hwnd != list && GetWindowRect(list, &r) && x >= r.left && x < r.right &&
            y >= r.top && y < r.bottom) {
            SendMessageA(list, WM_MOUSEWHEEL, m.wParam, m.lParam);
            return true;
        }
        return false;
    });
    disabled.Restore();
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (!s.done || s.answer.empty())
        return std::nullopt;
    return s.answer;
}

fs::path StartFolder(const std::string& initial, const fs::path& fallback)
{
    std::error_code error;
    if (!initial.empty() && fs::is_directory(FromCaller(initial), error))
        return FromCaller(initial);
    if (!fallback.empty() && fs::is_directory(fallback, error))
        return fallback;
    const fs::path here = fs::current_path(error);
    return error ? fs::path("/") : here;
}

} // namespace

namespace Controls::Internal {

std::optional<std::string> RunFileDialogWindow(const Controls::Testing::FileDialogCall& call, DWORD& filterIndex)
{
    DialogState s;
    s.save = call.save;
    s.flags = call.flags;
    s.defaultExtension = call.hasDefaultExtension ? call.defaultExtension : "";
    s.filters = ParseFilters(call.filter);
    s.filter = call.filterIndex >= 1 && call.filterIndex <= s.filters.size() ? call.filterIndex - 1 : 0;
    const fs::path proposed = FromCaller(call.file);
    s.initialName = ToCaller(proposed.filename());
    if (s.initialName == ".")
        s.initialName.clear();
    s.folder = StartFolder(call.hasInitialDir ? call.initialDir : "", proposed.parent_path());
    std::error_code error;
    s.folder = fs::weakly_canonical(s.folder, error);
    const std::string title = call.hasTitle ? call.title : call.save ? "Save As" : "Open";
    std::optional<std::string> answer = Run(s, call.owner, title);
    if (answer && !s.filters.empty())
        filterIndex = static_cast<DWORD>(s.filter + 1);
    return answer;
}

std::optional<std::string> RunFolderDialogWindow(HWND owner, const char* label, BFFCALLBACK callback, LPARAM data)
{
    DialogState s;
    s.folders = true;
    s.callback = callback;
    s.callbackData = data;
    std::error_code error;
    s.folder = fs::weakly_canonical(StartFolder("", fs::path()), error);
    return Run(s, owner, label && *label ? label : "Browse For Folder");
}

} // namespace Controls::Internal
