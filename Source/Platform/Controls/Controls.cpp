// The headless "Edit" and "ComboBox" controls: text, selection and list state with the notifications a
// parent expects. Painting is the painting layer's (it reads the state back through the messages).

#include "Platform/COM/CodePage.h"
#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/ModalUi.h"
#include "Platform/User/WinMenu.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The parent's handler runs before this returns and may change or destroy the control, so values
// read before a notification can be out of date after it. The control's id travels in the low word
// and the code in the high word.
void Notify(HWND h, int code)
{
    SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(h));
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// Asked by message because the two controls keep their fonts in different places: Edit in its
// extra bytes, ComboBox in its state record.
HGDIOBJ FontOrDefault(HWND h)
{
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0));
    return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

int TextWidth(HDC dc, const std::string& text, std::size_t n)
{
    // A count past the end measures the whole text, so a caret position beyond a shortened text
    // does no harm here.
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(std::min(n, text.size())), &size);
    return size.cx;
}

void FrameClient(HWND h, HDC dc, const RECT& r)
{
    if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

// Text in `r` from pixel `scroll` on, with [from, to) drawn as a selection when `selected`.
void DrawSingleLine(HDC dc, const std::string& text, RECT r, int scroll, std::size_t from, std::size_t to,
                    bool selected)
{
    // Saving and restoring undoes the clip region, colour and background mode set below, so the
    // caller goes on with its own.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // The line starts left of the field by the scrolled amount: with r.left 3 and scroll 50 it
    // starts at -47. The right side is extended far beyond the field so that the clip region
    // above, not this rectangle, cuts the text.
    RECT line{r.left - scroll, r.top, r.right + 0x4000, r.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected && from < to) {
        // The whole text is already drawn; the selected part is painted over it. For [2, 5) the
        // mark runs from the width of the first two characters to the width of the first five.
        RECT mark{line.left + TextWidth(dc, text, from), r.top + 1, line.left + TextWidth(dc, text, to), r.bottom - 1};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkMode(dc, TRANSPARENT);
        RECT part{mark.left, line.top, line.right, line.bottom};
        DrawTextA(dc, text.c_str() + from, static_cast<int>(to - from), &part,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
}

// ---- Edit ------------------------------------------------------------------------------------------

constexpr int kEditAnchor = 0; // selection start (where a shift-selection began)
constexpr int kEditCaret = 8;  // selection end, where the caret is
// The three slots at 0, 8 and 16 each hold a LONG_PTR of eight bytes and fill the 24 extra bytes
// that Installation requests for the class. Another slot needs a larger count there.
constexpr int kEditFont = 16;
// A user's text stops here, as the default limit of an edit control.
constexpr std::size_t kEditTextLimit = 32767;

// The control characters that Ctrl and a letter type.
constexpr WPARAM kCtrlA = 0x01, kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18;

// The text itself is kept by DefWindowProcA; this returns a fresh copy. The buffer has one byte
// more than the length for the terminator, and the final resize takes it off again.
std::string EditText(HWND h)
{
    const int n = static_cast<int>(DefWindowProcA(h, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    const int got = static_cast<int>(DefWindowProcA(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

// Both ends are held to the length of the stored text, so a new text must be stored before this is
// called. The anchor may lie after the caret, as when Shift and Left extend a selection backwards.
void SetSelection(HWND h, long anchor, long caret)
{
    const long n = static_cast<long>(EditText(h).size());
    SetWindowLongPtrA(h, kEditAnchor, std::clamp(anchor, 0L, n));
    SetWindowLongPtrA(h, kEditCaret, std::clamp(caret, 0L, n));
}

// Gives the two ends in order: anchor 5 and caret 2 come out as from 2, to 5. They are limited to
// the present length again, so callers can index the text with them.
void GetSelection(HWND h, std::size_t& from, std::size_t& to)
{
    const std::size_t n = EditText(h).size();
    const auto a = std::min<std::size_t>(static_cast<std::size_t>(GetWindowLongPtrA(h, kEditAnchor)), n);
    const auto c = std::min<std::size_t>(static_cast<std::size_t>(GetWindowLongPtrA(h, kEditCaret)), n);
    from = std::min(a, c);
    to = std::max(a, c);
}

// Stores a new text with the caret at `caret`, then tells the parent as a typed change does.
void ReplaceText(HWND h, const std::string& text, std::size_t caret)
{
    // Goes straight to DefWindowProcA: sent to the control, WM_SETTEXT would put the caret at 0
    // and notify the parent a second time.
    DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SetSelection(h, static_cast<long>(caret), static_cast<long>(caret));
    // The text and caret are final by now, so a parent that reads them in its handler gets the new
    // state.
    Notify(h, EN_UPDATE);
    Notify(h, EN_CHANGE);
    InvalidateRect(h, nullptr, TRUE);
}

// Replaces the selection with `insert`, cased by the style and cut at the text limit, caret after it.
void ReplaceSelection(HWND h, std::string insert)
{
    // The read-only style is not tested here: Paste and TypeCharacter test it before they call,
    // while EM_REPLACESEL from a program goes through.
    const DWORD style = StyleOf(h);
    for (char& c : insert) {
        const auto u = static_cast<unsigned char>(c);
        if (style & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(u));
        if (style & ES_LOWERCASE)
            c = static_cast<char>(std::tolower(u));
    }
    std::string text = EditText(h);
    std::size_t from, to;
    GetSelection(h, from, to);
    // The selected characters make room as they are replaced: a full text of 32767 with 3 selected
    // has room for 3. WM_SETTEXT is not held to the limit, so the inner min keeps the unsigned
    // subtraction from wrapping: 40000 characters give room 0.
    const std::size_t room = kEditTextLimit - std::min(kEditTextLimit, text.size() - (to - from));
    const bool cut = insert.size() > room;
    if (cut)
        insert.resize(room);
    // An empty insert still deletes a selection. With neither text nor selection nothing changes,
    // and the parent gets no change notification.
    if (!insert.empty() || from != to) {
        text.replace(from, to - from, insert);
        ReplaceText(h, text, from + insert.size());
    }
    // Sent after the part that fitted has been inserted.
    if (cut)
        Notify(h, EN_MAXTEXT);
}

void DeleteSelection(HWND h)
{
    std::size_t from, to;
    GetSelection(h, from, to);
    // With nothing selected the parent is not notified. Callers test the read-only style first.
    if (from == to)
        return;
    std::string text = EditText(h);
    text.erase(from, to - from);
    ReplaceText(h, text, from);
}

// The clipboard takes movable memory, hence GMEM_MOVEABLE. The caller receives the block unlocked
// and hands it to SetClipboardData, which takes over its ownership; null means that no block could
// be filled.
HGLOBAL BlockOf(const void* bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The selection on the clipboard as CF_UNICODETEXT and CF_TEXT. False when the selection is empty or the
// clipboard cannot be opened.
bool CopySelection(HWND h)
{
    std::size_t from, to;
    GetSelection(h, from, to);
    if (from == to)
        return false;
    const std::string part = EditText(h).substr(from, to - from);
    // The first call measures and the second converts. Both happen before the clipboard is opened,
    // so other programs are kept from it only briefly.
    const int n = MultiByteToWideChar(CP_ACP, 0, part.data(), static_cast<int>(part.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(std::max(n, 0)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, part.data(), static_cast<int>(part.size()), wide.data(), n);
    if (!OpenClipboard(h))
        return false;
    EmptyClipboard();
    // The size includes the terminator: three characters make (3 + 1) * 2 = 8 bytes.
    if (HGLOBAL block = BlockOf(wide.c_str(), (wide.size() + 1) * sizeof(char16_t)))
        SetClipboardData(CF_UNICODETEXT, block);
    if (HGLOBAL block = BlockOf(part.c_str(), part.size() + 1))
        SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return true;
}

// Characters of a clipboard block up to its first NUL, never past its size.
template <typename Char>
std::basic_string<Char> BlockText(HANDLE block)
{
    const auto* p = block ? static_cast<const Char*>(GlobalLock(block)) : nullptr;
    if (!p)
        return {};
    // Counted in whole characters: 7 bytes hold three of two bytes each. The loop needs this bound
    // because a block from another program may lack a terminator.
    const std::size_t size = GlobalSize(block) / sizeof(Char);
    std::size_t n = 0;
    while (n < size && p[n])
        ++n;
    std::basic_string<Char> text(p, n);
    GlobalUnlock(block);
    return text;
}

// The clipboard's text in the code page (CF_UNICODETEXT, else CF_TEXT); empty when it holds none.
std::string ClipboardText(HWND h)
{
    if (!OpenClipboard(h))
        return {};
    std::string text;
    // The wide form is preferred, and a character the code page lacks becomes "?". The text is
    // copied out before CloseClipboard, as the block remains the clipboard's.
    if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) {
        const std::u16string w = BlockText<char16_t>(wide);
        const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, "?", nullptr);
        text.assign(static_cast<std::size_t>(std::max(n, 0)), '\0');
        WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), text.data(), n, "?", nullptr);
    } else {
        text = BlockText<char>(GetClipboardData(CF_TEXT));
    }
    CloseClipboard();
    return text;
}

// A single-line control takes the clipboard's text up to its first line break.
void Paste(HWND h)
{
    if (StyleOf(h) & ES_READONLY)
        return;
    std::string text = ClipboardText(h);
    // With no line break find_first_of gives npos, the largest size, and min keeps the whole text;
    // "ab\r\ncd" is cut to 2 characters.
    text.resize(std::min(text.size(), text.find_first_of("\r\n")));
    // ReplaceSelection would delete the selection for an empty text, so an empty clipboard must
    // not reach it.
    if (!text.empty())
        ReplaceSelection(h, std::move(text));
}

void TypeCharacter(HWND h, char c)
{
    const DWORD style = StyleOf(h);
    if (style & ES_READONLY)
        return;
    if (c == '\b') {
        std::size_t from, to;
        GetSelection(h, from, to);
        if (from == to && from == 0)
            return;
        // Backspace without a selection selects the character before the caret and lets
        // DeleteSelection remove it: a caret at 3 makes [2, 3). At the start of the text the test
        // above has already returned.
        if (from == to)
            SetSelection(h, static_cast<long>(from - 1), static_cast<long>(to));
        DeleteSelection(h);
        return;
    }
    // Compared as unsigned, so that code page characters from 0x80 up are not taken for control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return; // other control characters (Escape, Ctrl+B, ...) insert nothing
    ReplaceSelection(h, std::string(1, c));
}

void EditKey(HWND h, WPARAM key)
{
    const std::size_t n = EditText(h).size();
    const auto anchor = static_cast<long>(GetWindowLongPtrA(h, kEditAnchor));
    auto caret = static_cast<long>(GetWindowLongPtrA(h, kEditCaret));
    // The high bit of the key state marks a key that is down, which makes the value negative.
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_LEFT:
        caret = std::max(caret - 1, 0L);
        break;
    case VK_RIGHT:
        caret = std::min(caret + 1, static_cast<long>(n));
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = static_cast<long>(n);
        break;
    case VK_DELETE: {
        if (extend) {
            // Sent as a message rather than called, so a procedure that subclasses the control
            // sees the cut as it would see one from a program.
            SendMessageA(h, WM_CUT, 0, 0);
            return;
        }
        if (StyleOf(h) & ES_READONLY)
            return;
        std::size_t from, to;
        GetSelection(h, from, to);
        if (from == to && to == n)
            return;
        // Delete takes the character after the caret in the same way as Backspace takes the one
        // before: a caret at 2 makes [2, 3). At the end of the text there is none, and the parent
        // is not notified.
        if (from == to)
            SetSelection(h, static_cast<long>(from), static_cast<long>(to + 1));
        DeleteSelection(h);
        return;
    }
    case VK_INSERT:
        if (extend)
            SendMessageA(h, WM_PASTE, 0, 0);
        else if (GetKeyState(VK_CONTROL) < 0)
            SendMessageA(h, WM_COPY, 0, 0);
        return;
    default:
        return;
    }
    // With anchor 2 and caret 4, Shift and Right give 2 and 5, while Right alone gives 5 and 5, an
    // empty selection at the new caret.
    SetSelection(h, extend ? anchor : caret, caret);
    InvalidateRect(h, nullptr, TRUE);
}

// The scroll of the text in pixels, as painted: the caret kept in view, as ES_AUTOHSCROLL scrolls the text.
int EditScroll(HDC dc, const std::string& text, std::size_t caret, const RECT& inner)
{
    // In a field 100 pixels wide a caret at 120 scrolls the text by 120 - 100 + 1 = 21, which puts
    // the caret at 99, the last column inside. A caret at 50 needs no scroll.
    return std::max(0, TextWidth(dc, text, caret) - static_cast<int>(inner.right - inner.left) + 1);
}

// Shared by PaintEdit and PositionAt; if they used different margins, a click would land beside
// the character it points at.
RECT EditInner(const RECT& client)
{
    return RECT{client.left + 3, client.top + 1, client.right - 3, client.bottom - 1};
}

// The position in the text nearest to a client x, the text scrolled as it is shown.
long PositionAt(HWND h, int x)
{
    const std::string text = EditText(h);
    RECT client{};
    GetClientRect(h, &client);
    const RECT inner = EditInner(client);
    // A memory device context is enough for measuring. It must have the font that PaintEdit uses,
    // or the widths would not match the text on screen.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(h));
    const auto caret = static_cast<std::size_t>(GetWindowLongPtrA(h, kEditCaret));
    const int at = x - static_cast<int>(inner.left) + EditScroll(dc, text, caret, inner);
    // The widths of the text's beginnings grow with their length: the first that reaches the point, or
    // the one before it when that is nearer.
    std::size_t low = 0, high = text.size();
    // With characters 10 wide, a text of 4 and the point at 24, the search ends at position 3,
    // whose width is 30.
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (TextWidth(dc, text, mid) < at)
            low = mid + 1;
        else
            high = mid;
    }
    // In that example 24 - 20 = 4 is less than 30 - 24 = 6, so the answer is 2. A point left of
    // the text gives 0 and one past its end gives the length.
    if (low > 0 && at - TextWidth(dc, text, low - 1) < TextWidth(dc, text, low) - at)
        --low;
    // The font must be out of the device context before that is deleted; it is not this function's
    // to delete.
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<long>(low);
}

// A press puts the caret where it lands (Shift extends the selection to it); a drag extends it.
void EditMouse(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // Read before the switch, as both a Shift press and a drag keep the old anchor and move just
    // the caret.
    const long anchor = static_cast<long>(GetWindowLongPtrA(h, kEditAnchor));
    switch (msg) {
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        const long at = PositionAt(h, GET_X_LPARAM(l));
        SetSelection(h, (w & MK_SHIFT) ? anchor : at, at);
        // With the mouse captured, a drag goes on outside the control. The x is then negative to
        // the left of it, which GET_X_LPARAM preserves.
        SetCapture(h);
        break;
    }
    case WM_MOUSEMOVE:
        // A move extends the selection only during a drag that began with a press in this control.
        if (GetCapture() != h || !(w & MK_LBUTTON))
            return;
        SetSelection(h, anchor, PositionAt(h, GET_X_LPARAM(l)));
        break;
    default: // WM_LBUTTONUP
        if (GetCapture() == h)
            ReleaseCapture();
        return;
    }
    InvalidateRect(h, nullptr, TRUE);
}

// The parent chooses the colours (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled).
void PaintEdit(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        const bool passive = (StyleOf(h) & ES_READONLY) || !IsWindowEnabled(h);
        // These colours are set before the parent is asked, so that whatever the parent sets on
        // the device context in its handler replaces them.
        SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(passive ? COLOR_BTNFACE : COLOR_WINDOW));
        SetBkMode(dc, OPAQUE);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(h), passive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                           reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
        // A parent that returns no brush gets the system colour that matches the background set
        // above.
        FillRect(dc, &r, brush ? brush : GetSysColorBrush(passive ? COLOR_BTNFACE : COLOR_WINDOW));
        FrameClient(h, dc, r);
        SelectObject(dc, FontOrDefault(h));
        const std::string text = EditText(h);
        std::size_t from, to;
        GetSelection(h, from, to);
        // The selection and the caret are shown only while the control has the focus; the
        // selection itself is kept without it.
        const bool focused = GetFocus() == h;
        const RECT inner = EditInner(r);
        const auto caretAt = static_cast<std::size_t>(GetWindowLongPtrA(h, kEditCaret));
        const int caretX = TextWidth(dc, text, caretAt);
        const int scroll = EditScroll(dc, text, caretAt, inner);
        DrawSingleLine(dc, text, inner, scroll, from, to, focused);
        if (focused && from == to) {
            // The caret is a bar one pixel wide drawn with the text, not a system caret, so code
            // that moves it must invalidate the control to show it.
            RECT caret{inner.left + caretX - scroll, inner.top + 2, inner.left + caretX - scroll + 1, inner.bottom - 2};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    });
}

LRESULT EditProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_PAINT:
        PaintEdit(h);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog for the characters and arrow keys. Tab is not asked for, so it still moves
        // between the dialog's controls.
        return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_CHAR:
        switch (w) {
        case kCtrlA:
            // Start 0 and end -1 select the whole text, as EM_SETSEL below reads them.
            SendMessageA(h, EM_SETSEL, 0, -1);
            return 0;
        case kCtrlC:
            SendMessageA(h, WM_COPY, 0, 0);
            return 0;
        case kCtrlV:
            SendMessageA(h, WM_PASTE, 0, 0);
            return 0;
        case kCtrlX:
            SendMessageA(h, WM_CUT, 0, 0);
            return 0;
        default:
            TypeCharacter(h, static_cast<char>(w));
            return 0;
        }
    case WM_KEYDOWN:
        EditKey(h, w);
        return 0;
    case WM_COPY:
        CopySelection(h);
        return 0;
    case WM_CUT:
    case WM_CLEAR:
        // A cut that did not reach the clipboard deletes nothing, so the text is never lost.
        if (!(StyleOf(h) & ES_READONLY) && (msg == WM_CLEAR || CopySelection(h)))
            DeleteSelection(h);
        return 0;
    case WM_PASTE:
        Paste(h);
        return 0;
    case EM_REPLACESEL:
        ReplaceSelection(h, l ? reinterpret_cast<const char*>(l) : "");
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        EditMouse(h, msg, w, l);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Notify(h, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // The text is stored before SetSelection, which limits positions to the stored length. A
        // program's change is notified like a typed one, so a parent that sets the text from its
        // EN_CHANGE handler comes back here.
        const LRESULT done = DefWindowProcA(h, msg, w, l);
        SetSelection(h, 0, 0);
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
        InvalidateRect(h, nullptr, TRUE);
        return done;
    }
    case EM_SETSEL: {
        const long n = static_cast<long>(EditText(h).size());
        // Both go through int, so that a -1 passed as 32 bits stays negative. In a text of 5, (0,
        // -1) selects 0 to 5 and (-1, 0) leaves the caret at 5. (3, 1) is kept as anchor 3 and
        // caret 1, which EM_GETSEL reports as 1 and 3.
        auto start = static_cast<long>(static_cast<int>(w));
        auto end = static_cast<long>(static_cast<int>(l));
        if (start < 0)
            start = end = n; // -1 removes the selection, leaving the caret at the end
        if (end < 0 || end > n)
            end = n;
        SetSelection(h, start, end);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case EM_GETSEL: {
        std::size_t from, to;
        GetSelection(h, from, to);
        if (w)
            *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(from);
        if (l)
            *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(to);
        // The packed answer has 16 bits for each end, so position 70000 would come back as 4464.
        // The two optional pointers receive the full values.
        return MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
    }
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(h);
        // The style bit is the one place where the read-only state is kept, and it is read afresh
        // by each test, so the change applies from the next message on.
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(w ? (style | ES_READONLY) : (style & ~DWORD(ES_READONLY))));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case WM_SETFONT:
        // The handle is just remembered: this control does not delete the font, which must outlive
        // its use here.
        SetWindowLongPtrA(h, kEditFont, static_cast<LONG_PTR>(w));
        if (l)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(h, kEditFont);
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// ---- ComboBox --------------------------------------------------------------------------------------

struct ComboState
{
    std::vector<std::string> items;
    // Either CB_ERR, for none, or a valid index into items. Whatever inserts, deletes or clears
    // items must adjust it under the same lock.
    int selection = CB_ERR;
    bool dropped = false;
    HFONT font = nullptr;
};

// Made on first use, and shared by the combo boxes of all threads.
Controls::Internal::TWindowStates<ComboState>& Combos()
{
    static Controls::Internal::TWindowStates<ComboState> states;
    return states;
}

// Runs `f` on the control's state under the lock; the parent is told nothing from inside.
template <class F>
auto WithCombo(HWND h, F&& f)
{
    // The lock is not recursive, so f must not call WithCombo again or send a message to a combo
    // box: that would lock the mutex twice on one thread. Callers therefore copy out what they
    // need and notify afterwards.
    return Combos().With(h, std::forward<F>(f));
}

int ComboSelection(HWND h)
{
    return WithCombo(h, [](ComboState& s) { return s.selection; });
}

void CloseUp(HWND h, bool confirmed)
{
    // The flag is read and cleared in one step under the lock. If a parent's handler or a loss of
    // focus closes the list again meanwhile, that call finds it closed and returns, so one drop
    // gives one CBN_CLOSEUP.
    const bool wasDropped = WithCombo(h, [](ComboState& s) { return std::exchange(s.dropped, false); });
    if (!wasDropped)
        return;
    Notify(h, confirmed ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(h, CBN_CLOSEUP);
    InvalidateRect(h, nullptr, TRUE);
}

void DropDown(HWND h)
{
    if (WithCombo(h, [](ComboState& s) { return s.dropped; }))
        return;
    // Sent before the list counts as dropped, so that a parent can fill the list in its handler;
    // UserDropDown reads the items after this.
    Notify(h, CBN_DROPDOWN);
    WithCombo(h, [](ComboState& s) {
        s.dropped = true;
        return 0;
    });
    InvalidateRect(h, nullptr, TRUE);
}

// A user's drop-down (a click on the field, F4). Where a user answers modal UI, the dropped list shows as a
// popup of the items below the field, the selected one checked and highlighted: a pick selects its item and
// closes the list up as Enter does, a dismissal as Escape does. Headless the list stays dropped, answered by
// keys.
void UserDropDown(HWND h)
{
    DropDown(h);
    if (!User::Internal::RealModalUi())
        return;
    std::vector<std::string> items;
    int selection = CB_ERR;
    // The items are copied because the menu runs its own message loop, and messages to the control
    // in that time need the lock.
    WithCombo(h, [&](ComboState& s) {
        items = s.items;
        selection = s.selection;
        return 0;
    });
    HMENU menu = CreatePopupMenu();
    for (std::size_t n = 0; n < items.size(); ++n) {
        std::string text;
        for (char c : items[n])
            text += c == '&' ? std::string("&&") : std::string(1, c); // a list shows its items as they are
        // Ids start at 1, since TrackPopupMenuEx returns 0 when nothing was picked.
        AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(n + 1), text.c_str());
        if (static_cast<int>(n) == selection) {
            // The selection comes checked and highlighted: the keys go on from it, Enter keeps it.
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            info.fState = MFS_CHECKED | MFS_HILITE;
            SetMenuItemInfoA(menu, static_cast<UINT>(n), TRUE, &info);
        }
    }
    RECT field{};
    GetWindowRect(h, &field);
    // The field's rectangle is the area the menu must not cover: without room below, it is placed
    // clear of the field.
    TPMPARAMS params{sizeof(TPMPARAMS), field};
    const int picked = static_cast<int>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL, field.left, field.bottom, h, &params));
    DestroyMenu(menu);
    // The control may have been destroyed while the menu was open. Using its state after that
    // would make a new record for a dead handle.
    if (!IsWindow(h))
        return;
    // The items may have changed while the menu was open too, so the pick is checked against the
    // present list. Pick 3 is index 2; picking the item already selected is no change.
    const bool changed = picked > 0 && WithCombo(h, [&](ComboState& s) {
                             if (picked > static_cast<int>(s.items.size()) || s.selection == picked - 1)
                                 return false;
                             s.selection = picked - 1;
                             return true;
                         });
    if (changed) {
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, CBN_SELCHANGE);
    }
    // Picking the same item again still counts as confirmed, though it sends no CBN_SELCHANGE.
    CloseUp(h, picked > 0);
}

// A user's move of the selection: notified with CBN_SELCHANGE when it changed.
void MoveSelection(HWND h, int delta)
{
    const bool changed = WithCombo(h, [&](ComboState& s) {
        if (s.items.empty())
            return false;
        const int last = static_cast<int>(s.items.size()) - 1;
        // With three items and the selection at 1, a delta of 1 or more gives 2 and one of -1 or
        // less gives 0. With nothing selected the first item is taken, whatever the delta.
        const int next = s.selection < 0 ? 0 : std::clamp(s.selection + delta, 0, last);
        if (next == s.selection)
            return false;
        s.selection = next;
        return true;
    });
    // A key pressed at the end of the list leaves the selection where it is, and the parent hears
    // nothing.
    if (!changed)
        return;
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, CBN_SELCHANGE);
}

// The field with the selected item and the drop button; the dropped list itself is not drawn.
void PaintCombo(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        FrameClient(h, dc, r);
        const LONG buttonWidth = std::min<LONG>(17, r.right - r.left);
        RECT button{r.right - buttonWidth, r.top, r.right, r.bottom};
        FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
        const LONG cx = (button.left + button.right) / 2, cy = (r.top + r.bottom) / 2 - 2;
        for (LONG row = 0; row < 4; ++row) {
            // The four rows are 7, 5, 3 and 1 pixels wide and form the downward arrow: row 0 runs
            // from cx - 3 to cx + 4, row 3 from cx to cx + 1.
            RECT bar{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
            FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        const int index = ComboSelection(h);
        std::string text;
        if (index >= 0) {
            // One byte more than the length, because CB_GETLBTEXT also writes the terminator; the
            // second resize cuts it off. An item that has gone answers CB_ERR, which max turns
            // into an empty text.
            text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, SendMessageA(h, CB_GETLBTEXTLEN, index, 0))) + 1);
            text.resize(static_cast<std::size_t>(
                std::max<LRESULT>(0, SendMessageA(h, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data())))));
        }
        SelectObject(dc, FontOrDefault(h));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        RECT field{r.left + 3, r.top + 3, button.left - 2, r.bottom - 3};
        // The field is highlighted while it has the focus and its list is closed.
        const bool focused = GetFocus() == h && !WithCombo(h, [](ComboState& s) { return s.dropped; });
        if (focused) {
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        RECT textArea{field.left + 1, field.top, field.right, field.bottom};
        DrawSingleLine(dc, text, textArea, 0, 0, 0, false);
    });
}

LRESULT ComboProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_NCCREATE) {
        // A reused handle starts afresh: its earlier window may have vanished without WM_NCDESTROY.
        Combos().Erase(h);
    }
    switch (msg) {
    case WM_PAINT:
        PaintCombo(h);
        return 0;
    case WM_NCCALCSIZE:
        if (l != 0) {
            // The scroll-bar styles are those of the dropped list: the field itself has only its frame.
            RECT* r = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
            // Adjusting an empty rectangle yields the frame's widths, negative at the left and
            // top: a frame of 2 gives -2, -2, 2, 2. Subtracting them moves each side inwards by 2,
            // and max keeps a tiny window from getting a negative size.
            RECT insets{0, 0, 0, 0};
            AdjustWindowRectEx(&insets, static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)));
            r->left -= insets.left;
            r->top -= insets.top;
            r->right = std::max(r->left, r->right - insets.right);
            r->bottom = std::max(r->top, r->bottom - insets.bottom);
        }
        return 0;
    case WM_NCHITTEST: {
        // Nor is there a scroll bar to hit in its frame.
        const LRESULT hit = DefWindowProcA(h, msg, w, l);
        return hit == HTVSCROLL || hit == HTHSCROLL ? HTBORDER : hit;
    }
    case WM_NCDESTROY: {
        // The record goes with the window, so the table does not grow with windows that are gone.
        Combos().Erase(h);
        return DefWindowProcA(h, msg, w, l);
    }
    case WM_GETDLGCODE:
        // While the list is dropped the control asks for all keys, so that Enter and Escape close
        // the list instead of reaching the dialog's default and cancel buttons.
        return DLGC_WANTARROWS | (WithCombo(h, [](ComboState& s) { return s.dropped; }) ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
        SetFocus(h);
        // A click on the field of a dropped list closes it and keeps the selection, as Enter does.
        if (WithCombo(h, [](ComboState& s) { return s.dropped; }))
            CloseUp(h, true);
        else
            UserDropDown(h);
        return 0;
    case WM_KEYDOWN:
        switch (w) {
        case VK_UP:
        case VK_LEFT:
            MoveSelection(h, -1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            MoveSelection(h, 1);
            break;
        case VK_HOME:
            // The delta is larger than a list can be long, so clamping lands on the first item, or
            // on the last for End. It is small enough that adding it to an index does not overflow
            // an int.
            MoveSelection(h, -0x7FFFFFF);
            break;
        case VK_END:
            MoveSelection(h, 0x7FFFFFF);
            break;
        case VK_F4:
            UserDropDown(h);
            break;
        case VK_RETURN:
            CloseUp(h, true);
            break;
        case VK_ESCAPE:
            CloseUp(h, false);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt and an arrow drops the list as F4 does.
        if (w == VK_DOWN || w == VK_UP) {
            UserDropDown(h);
            return 0;
        }
        return DefWindowProcA(h, msg, w, l);
    case WM_KILLFOCUS:
        // Losing the focus dismisses a dropped list as Escape does; for a closed list CloseUp does
        // nothing.
        CloseUp(h, false);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case CB_INITSTORAGE:
        return WithCombo(h, [&](ComboState& s) {
            // A negative count or one above 0x100000 (1048576) is refused before any memory is
            // asked for. The answer is the number of items the list can hold without growing,
            // those present included.
            if (static_cast<int>(w) < 0 || w > 0x100000)
                return LRESULT(CB_ERRSPACE);
            s.items.reserve(s.items.size() + w);
            return static_cast<LRESULT>(s.items.capacity());
        });
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const std::string text = l ? reinterpret_cast<const char*>(l) : "";
        const LRESULT at = WithCombo(h, [&](ComboState& s) {
            const int n = static_cast<int>(s.items.size());
            int index = msg == CB_ADDSTRING ? n : static_cast<int>(w);
            // CB_INSERTSTRING with -1 appends. An index equal to the count appends as well, while
            // a larger one is refused.
            if (index < 0)
                index = n;
            if (index > n)
                return LRESULT(CB_ERR);
            s.items.insert(s.items.begin() + index, text);
            // Keeps the same item selected: with the selection at 2, an insert at 2 pushes that
            // item to 3.
            if (s.selection >= index)
                ++s.selection;
            return LRESULT(index);
        });
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case CB_DELETESTRING: {
        const LRESULT left = WithCombo(h, [&](ComboState& s) {
            const auto index = static_cast<int>(w);
            if (index < 0 || index >= static_cast<int>(s.items.size()))
                return LRESULT(CB_ERR);
            s.items.erase(s.items.begin() + index);
            // Deleting the selected item leaves none selected. Deleting an earlier one moves the
            // index down with its item: selection 3 becomes 2 after item 1 goes. The parent is not
            // notified of either.
            if (s.selection == index)
                s.selection = CB_ERR;
            else if (s.selection > index)
                --s.selection;
            return static_cast<LRESULT>(s.items.size());
        });
        InvalidateRect(h, nullptr, TRUE);
        return left;
    }
    case CB_RESETCONTENT:
        // The font and the dropped flag stay as they are; just the items and the selection are
        // cleared.
        WithCombo(h, [](ComboState& s) {
            s.items.clear();
            s.selection = CB_ERR;
            return 0;
        });
        InvalidateRect(h, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return WithCombo(h, [](ComboState& s) { return static_cast<LRESULT>(s.items.size()); });
    case CB_GETCURSEL:
        return ComboSelection(h);
    case CB_SETCURSEL: {
        // Programmatic: no notification. Out of range (or -1) clears the selection and answers CB_ERR.
        const LRESULT answer = WithCombo(h, [&](ComboState& s) {
            const auto index = static_cast<int>(w);
            s.selection = index >= 0 && index < static_cast<int>(s.items.size()) ? index : CB_ERR;
            return LRESULT(s.selection);
        });
        InvalidateRect(h, nullptr, TRUE);
        return answer;
    }
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT:
        return WithCombo(h, [&](ComboState& s) {
            const auto index = static_cast<int>(w);
            if (index < 0 || index >= static_cast<int>(s.items.size()))
                return LRESULT(CB_ERR);
            const std::string& text = s.items[static_cast<std::size_t>(index)];
            // The caller's buffer must hold the length plus a terminator, so the length is asked
            // for first: "Red" answers 3 and writes 4 bytes.
            if (msg == CB_GETLBTEXT && l)
                std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<char*>(l));
            return static_cast<LRESULT>(text.size());
        });
    case CB_SHOWDROPDOWN:
        // A program's request goes to DropDown, not UserDropDown: it opens no popup menu and does
        // not wait for the user. Hiding counts as a dismissal and sends CBN_SELENDCANCEL.
        if (w)
            DropDown(h);
        else
            CloseUp(h, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return WithCombo(h, [](ComboState& s) { return LRESULT(s.dropped); });
    case WM_SETFONT:
        WithCombo(h, [&](ComboState& s) {
            s.font = reinterpret_cast<HFONT>(w);
            return 0;
        });
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(WithCombo(h, [](ComboState& s) { return s.font; }));
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// The predefined classes get their behaviour while this library is loaded, and lose it when it unloads,
// so that the window system never calls into unmapped code.
struct Installation
{
    Installation()
    {
        // Edit keeps its selection and font in 24 extra bytes of each window. ComboBox needs none,
        // as its state lies in the table behind Combos.
        User::Internal::SetSystemClassProc("Edit", &EditProc, 24);
        User::Internal::SetSystemClassProc("ComboBox", &ComboProc, 0);
    }
    ~Installation()
    {
        User::Internal::SetSystemClassProc("Edit", &DefWindowProcA, 0);
        User::Internal::SetSystemClassProc("ComboBox", &DefWindowProcA, 0);
    }
} g_installation;

} // namespace

// Has nothing to do: g_installation has already set up the classes when the library was loaded.
void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // Checks just that the structure is present and has the expected size; the classes it asks for
    // are not looked at.
    return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
