// The message box a user answers: a dialog made from an in-memory template of "Static" and "Button"
// controls, laid out from the measured text, with the type's icon drawn beside the text. Enter presses the
// focused button (the default one at first), Tab moves between the buttons, a button's mnemonic presses
// it, and Escape and the close box answer IDCANCEL where the box has Cancel (IDOK on a box with only OK;
// otherwise they do nothing).

#include "Platform/Controls/ModalWindows.h"
#include "Platform/COM/CodePage.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/ModalUi.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Controls::Internal {

// The item is stored in pixels and converted when Build runs. Call order is the order of the
// controls in the template, and so the order Tab follows. A null className becomes empty, which
// suits controls given by atom.
void CDialogTemplate::Add(WORD atom, const char* className, DWORD style, const RECT& pixels, WORD id,
                          const std::string& text)
{
    m_items.push_back(Item{atom, className ? className : "", style, pixels, id, text});
}

void CDialogTemplate::AddButtonRow(const std::vector<CRowButton>& buttons, int right, int top, std::size_t def)
{
    // The row is laid out backwards from its right edge: two 75-pixel buttons ending at 300 take
    // 156, so they start at 144 and 225.
    int x = right - RowWidth(buttons);
    for (std::size_t n = 0; n < buttons.size(); ++n) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (n == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        Add(kButton, nullptr, style, RECT{x, top, x + buttons[n].width, top + kButtonHeight}, buttons[n].id,
            buttons[n].caption);
        x += buttons[n].width + kButtonGap;
    }
}

int CDialogTemplate::RowWidth(const std::vector<CRowButton>& buttons)
{
    int width = 0;
    // The gap is added once something stands to the left, so an empty row measures 0 and two
    // 75-pixel buttons 75 + 6 + 75 = 156.
    for (const CRowButton& b : buttons)
        width += b.width + (width ? kButtonGap : 0);
    return width;
}

namespace {

// Writes the text as UTF-16 with a closing zero. An empty text is just that zero, and skips the
// conversion, which rejects a length of 0.
void Append(std::vector<WORD>& out, const std::string& text)
{
    if (!text.empty()) {
        // The first call asks for the length and the second fills the buffer. The explicit byte
        // count leaves out the terminator, which is pushed at the end.
        const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::u16string wide(static_cast<std::size_t>(std::max(n, 0)), u'\0');
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                reinterpret_cast<LPWSTR>(wide.data()), n);
        out.insert(out.end(), wide.begin(), wide.end());
    }
    out.push_back(0);
}

void AppendDword(std::vector<WORD>& out, DWORD v)
{
    // Low word first, so that the two words read back as one little-endian DWORD.
    out.push_back(static_cast<WORD>(v & 0xFFFF));
    out.push_back(static_cast<WORD>(v >> 16));
}

// Pixels to dialog units, to the nearest unit, so that they come back within a pixel.
short Units(int pixels, int base, int per) { return static_cast<short>((pixels * per + base / 2) / base); }

} // namespace

std::vector<WORD> CDialogTemplate::Build(DWORD style, const std::string& caption, SIZE client) const
{
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(static_cast<DWORD>(units)), by = HIWORD(static_cast<DWORD>(units));
    std::vector<WORD> out;
    AppendDword(out, style);
    AppendDword(out, 0);
    out.push_back(static_cast<WORD>(m_items.size()));
    // Position 0,0 is a placeholder: BoxProc moves the message box on WM_INITDIALOG.
    out.push_back(0);
    out.push_back(0);
    // Horizontal units are a quarter of the base width, vertical ones an eighth of the base
    // height. With a base width of 8, 75 pixels give (300 + 4) / 8 = 38 units, which come back as
    // 76 pixels.
    out.push_back(static_cast<WORD>(Units(client.cx, bx, 4)));
    out.push_back(static_cast<WORD>(Units(client.cy, by, 8)));
    out.push_back(0); // no menu
    out.push_back(0); // the dialog class
    Append(out, caption);
    for (const Item& item : m_items) {
        // The size counts words, so an odd one is off the boundary. The header takes 11 words
        // before the caption; the caption "A" adds 2, making 13, and one word of padding follows.
        if (out.size() % 2)
            out.push_back(0); // items start on 4-byte boundaries
        AppendDword(out, item.style);
        AppendDword(out, 0);
        out.push_back(static_cast<WORD>(Units(item.pixels.left, bx, 4)));
        out.push_back(static_cast<WORD>(Units(item.pixels.top, by, 8)));
        // The size is converted from the pixel difference, not from rounded edges, so buttons of
        // equal width stay equal wherever they stand.
        out.push_back(static_cast<WORD>(Units(item.pixels.right - item.pixels.left, bx, 4)));
        out.push_back(static_cast<WORD>(Units(item.pixels.bottom - item.pixels.top, by, 8)));
        out.push_back(item.id);
        if (item.atom) {
            // 0xFFFF tells the dialog manager that an atom follows instead of a class name.
            out.push_back(0xFFFF);
            out.push_back(item.atom);
        } else {
            Append(out, item.className);
        }
        Append(out, item.text);
        out.push_back(0); // no creation data
    }
    return out;
}

COwnerDisabled::COwnerDisabled(HWND owner)
{
    // A child window given as the owner (an editor in its host's frame) stands for its top-level window.
    if (owner && IsWindow(owner))
        owner = GetAncestor(owner, GA_ROOT);
    // An owner that is already disabled is not remembered, so an inner modal window does not
    // enable it while an outer one still needs it disabled.
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        m_owner = owner;
        EnableWindow(owner, FALSE);
    }
}

void COwnerDisabled::Restore()
{
    if (m_owner && IsWindow(m_owner))
        EnableWindow(m_owner, TRUE);
    // Forgetting the owner makes a second call harmless; the destructor calls Restore again after
    // an explicit one.
    m_owner = nullptr;
}

bool NextModalMessage(HWND modal, const bool& done, MSG& m)
{
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        return true;
    // The idle step runs first and may set done, so done is read again before waiting; otherwise
    // the loop could sleep with its answer already given.
    if (!User::Internal::ModalLoopIdle(modal) && !done)
        WaitMessage();
    return false;
}

bool RunDialogLoop(HWND dialog, HWND owner, const bool& done, const std::function<bool(const MSG&)>& filter)
{
    // ShowMessageBoxWindow has already disabled the top-level owner, so here such an owner counts
    // as disabled and enabling it is left to COwnerDisabled.
    const bool disableOwner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    bool quit = false;
    WPARAM quitCode = 0;
    // All three conditions are tested again after each message, since handling one may answer the
    // dialog or destroy either window.
    while (!done && IsWindow(dialog) && (!owner || IsWindow(owner))) {
        MSG m;
        if (!NextModalMessage(dialog, done, m))
            continue;
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = m.wParam;
            break;
        }
        // The filter comes before IsDialogMessageA, which would otherwise consume the keys it
        // looks for.
        if (filter && filter(m))
            continue;
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // Posted after the loop has ended, so that the enclosing message loop receives it; posted
    // inside, it would be fetched here again.
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return done;
}

} // namespace Controls::Internal

namespace {

using Controls::Internal::CDialogTemplate;

struct ButtonSpec
{
    int id;
    const char* caption;
};

// The order is the left-to-right order on screen and the one the MB_DEFBUTTON index counts in. An
// unknown type gives an empty list, which makes ShowMessageBoxWindow return 0 without a window.
std::vector<ButtonSpec> Buttons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {{IDOK, "OK"}};
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default:
        return {};
    }
}

LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

constexpr int kMargin = 12;

// Lives on the stack of ShowMessageBoxWindow and is shared by pointer with BoxProc, so it must
// outlast the dialog. The answer counts once done is set.
struct Box
{
    std::vector<ButtonSpec> buttons;
    UINT type = 0;
    HICON icon = nullptr;
    POINT iconAt{};
    int answer = 0;
    bool done = false;
};

bool HasButton(const Box& box, int id)
{
    return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const ButtonSpec& b) { return b.id == id; });
}

// The lower-cased letter after the first ampersand: 'y' for "&Yes", and zero for "Cancel", which
// has none.
char Mnemonic(const char* caption)
{
    const char* amp = std::strchr(caption, '&');
    return amp && amp[1] ? static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1]))) : '\0';
}

// Ends the loop through done, which RunDialogLoop watches by reference. ShowMessageBoxWindow
// destroys the window afterwards.
void End(HWND dialog, Box& box, int id)
{
    box.answer = id;
    box.done = true;
    EndDialog(dialog, id);
}

INT_PTR BoxProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    auto* box = Controls::Internal::DialogStateOf<Box>(h, msg, l);
    switch (msg) {
    case WM_INITDIALOG: {
        // Centred on the owner, kept on the screen.
        RECT r;
        GetWindowRect(h, &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        if (HWND owner = GetWindow(h, GW_OWNER)) {
            RECT o;
            GetWindowRect(owner, &o);
            x = (o.left + o.right) / 2 - width / 2;
            y = (o.top + o.bottom) / 2 - height / 2;
        }
        // The lower bound is applied last, so a box larger than the screen starts at 0 and keeps
        // its left and top edges visible.
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
        SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE; // the first tab stop, the default button, takes the focus
    }
    case WM_PAINT:
        if (box && box->icon) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            DrawIcon(dc, box->iconAt.x, box->iconAt.y, box->icon);
            EndPaint(h, &ps);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        if (!box)
            return FALSE;
        const int id = LOWORD(w);
        if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
            if ((box->type & MB_TYPEMASK) == MB_OK)
                End(h, *box, IDOK);
            return TRUE;
        }
        // Ids without a button are swallowed, such as IDOK on a Yes/No box.
        if (HasButton(*box, id))
            End(h, *box, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A character that is a button's mnemonic presses that button.
bool PressMnemonic(HWND dialog, Box& box, const MSG& m)
{
    // The loop sees messages for the thread's other windows too, so characters not meant for this
    // dialog are passed over. WM_SYSCHAR covers Alt with the letter.
    if ((m.message != WM_CHAR && m.message != WM_SYSCHAR) || (m.hwnd != dialog && !IsChild(dialog, m.hwnd)))
        return false;
    const char c = static_cast<char>(std::tolower(static_cast<int>(m.wParam & 0xFF)));
    for (const ButtonSpec& b : box.buttons)
        if (Mnemonic(b.caption) == c) {
            End(dialog, box, b.id);
            return true;
        }
    return false;
}

} // namespace

namespace Controls::Internal {

// Measures the text, builds the template in pixels, then runs the dialog. Returns 0 for an unknown
// button set, a failed creation or a loop that ended unanswered.
int ShowMessageBoxWindow(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    Box box;
    box.buttons = Buttons(type);
    box.type = type;
    if (box.buttons.empty())
        return 0;
    const std::string message = text ? text : "";
    if (LPCSTR icon = IconOf(type))
        box.icon = LoadIconA(nullptr, icon);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int iconWidth = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
    const int iconHeight = box.icon ? GetSystemMetrics(SM_CYICON) : 0;
    const int textLeft = kMargin + (box.icon ? iconWidth + kMargin : 0);
    // Lines wrap at half the screen less the text's start: 1920 pixels and a 32-pixel icon give
    // 960 - 56 = 904.
    const int maxText = std::max(200, GetSystemMetrics(SM_CXSCREEN) / 2 - textLeft);
    RECT measured{0, 0, maxText, 0};
    // DT_CALCRECT measures without drawing. DT_NOPREFIX matches the control's SS_NOPREFIX, so
    // ampersands are measured as they are shown.
    DrawTextA(dc, message.c_str(), static_cast<int>(message.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    std::vector<CDialogTemplate::CRowButton> row;
    for (const ButtonSpec& b : box.buttons) {
        RECT r{0, 0, 0, 0};
        DrawTextA(dc, b.caption, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        // A 40-pixel caption gives 60 and is raised to 75; a 70-pixel one gives 90.
        row.push_back({static_cast<WORD>(b.id), b.caption, std::max(75, static_cast<int>(r.right - r.left) + 20)});
    }
    SelectObject(dc, old);
    DeleteDC(dc);

    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    if (HasButton(box, IDCANCEL) || (type & MB_TYPEMASK) == MB_OK)
        style |= WS_SYSMENU;
    // A text taller than the screen shows what fits above the buttons, which stay on the screen.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    // The fixed part, 3 * 12 + 4 + 23 = 63, is the client height without its content. Change it
    // together with rowTop and client.
    const int room =
        GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top) - (3 * kMargin + 4 + CDialogTemplate::kButtonHeight);
    const int textWidth = measured.right - measured.left;
    const int textHeight = std::max(0, std::min<int>(measured.bottom - measured.top, room));
    const int content = std::max(textHeight, iconHeight);
    const int width = std::max(textLeft + textWidth + kMargin, CDialogTemplate::RowWidth(row) + 2 * kMargin);
    const int rowTop = kMargin + content + kMargin + 4;
    const SIZE client{width, rowTop + CDialogTemplate::kButtonHeight + kMargin};
    box.iconAt = POINT{kMargin, kMargin};

    CDialogTemplate t;
    // The shorter of icon and text sets the offset: 16 pixels of text beside a 32-pixel icon start
    // at 12 + 8 = 20.
    const int textTop = kMargin + (content - textHeight) / 2;
    t.Add(CDialogTemplate::kStatic, nullptr, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
          RECT{textLeft, textTop, textLeft + textWidth + 2, textTop + textHeight}, 0xFFFF, message);
    const std::size_t defIndex = (type & MB_DEFMASK) >> 8;
    // MB_DEFBUTTON3 on a Yes/No box gives index 2, past the end, so the first button becomes the
    // default.
    const std::size_t def = defIndex < box.buttons.size() ? defIndex : 0;
    t.AddButtonRow(row, width - kMargin, rowTop, def);
    const std::vector<WORD> words = t.Build(style, caption ? caption : "", client);
    Controls::Internal::COwnerDisabled disabled(owner);
    // WM_INITDIALOG arrives during this call, so box must be filled in before it.
    HWND dialog =
        ZMCreateDialogIndirectParamSizedA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()),
                                          words.size() * sizeof(WORD), owner, &BoxProc, reinterpret_cast<LPARAM>(&box));
    if (!dialog)
        return 0;
    // The default button has the focus, whichever button is the first tab stop.
    if (HWND focus = GetDlgItem(dialog, box.buttons[def].id))
        SetFocus(focus);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);

    RunDialogLoop(dialog, owner, box.done, [&](const MSG& m) { return PressMnemonic(dialog, box, m); });
    // The owner is enabled before the dialog goes, so that activation can return to it rather than
    // to another window.
    disabled.Restore();
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return box.done ? box.answer : 0;
}

} // namespace Controls::Internal

namespace {

// This library draws the window system's modal UI while it is loaded.
struct CInstall
{
    CInstall()
    {
        User::Internal::ModalUiHooks hooks;
        hooks.trackPopupMenu = &Controls::Internal::TrackPopupMenuWindow;
        hooks.messageBox = &Controls::Internal::ShowMessageBoxWindow;
        User::Internal::SetModalUiHooks(hooks);
    }
    // Empty hooks replace the pointers, so none into this library remain once it is unloaded.
    ~CInstall() { User::Internal::SetModalUiHooks(User::Internal::ModalUiHooks{}); }
} g_install;

} // namespace
