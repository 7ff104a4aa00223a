// Modeless dialogs from in-memory templates, the dialog manager (DefDlgProcA, IsDialogMessageA) and the
// headless "Button" and "Static" controls.

#include "Platform/COM/CodePage.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace User::Internal {

// Moves the focus the way keyboard navigation does: a control that reports DLGC_HASSETSEL also
// gets its whole text selected (0 to -1), so that typing replaces it. The focus is read back
// first, because handlers that run during SetFocus may have sent it elsewhere.
void FocusDialogControl(HWND control)
{
    constexpr UINT kEditSetSelection = 0x00B1; // EM_SETSEL
    SetFocus(control);
    if (GetFocus() == control && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(control, kEditSetSelection, 0, -1);
}

} // namespace User::Internal

namespace {

using User::Internal::FocusDialogControl;

// ---- template reading ----------------------------------------------------------------------------

// Longest string the reader accepts, in UTF-16 units (the resource format is limited to 64 KB records;
// the framework's message box puts up to 65535 characters in one static).
constexpr std::size_t kMaxStringUnits = 1u << 20;

// One menu, class or title field of a template. When present is false the rest keeps its defaults;
// when ordinal is true id holds the value, otherwise name does and is not empty.
struct NameOrOrdinal
{
    bool present = false;
    bool ordinal = false;
    WORD id = 0;
    std::u16string name;
};

// In an item that ParseTemplate accepted, cls is present, while title may be missing.
struct ItemTemplate
{
    DLGITEMTEMPLATE header{};
    NameOrOrdinal cls;
    NameOrOrdinal title;
    std::vector<BYTE> creationData; // starts with its own size word, as WM_CREATE hands it over
};

// pointSize and face are filled just when the header's style has DS_SETFONT.
struct DialogTemplate
{
    DLGTEMPLATE header{};
    NameOrOrdinal cls;
    std::u16string title;
    WORD pointSize = 0;
    std::u16string face;
    std::vector<ItemTemplate> items;
};

// Reads within [base, base + limit); every read is checked, nothing is read past the limit.
class TemplateReader
{
public:
    TemplateReader(const BYTE* base, std::size_t limit) : m_base(base), m_limit(limit) {}

    bool Bytes(void* out, std::size_t n)
    {
        // Compares with what is left instead of adding n to the position, which could wrap around.
        // The position never passes the limit, so the subtraction cannot go below zero. A refused
        // read changes neither the position nor the output.
        if (n > m_limit - m_pos)
            return false;
        std::memcpy(out, m_base + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Word(WORD& out) { return Bytes(&out, sizeof out); }
    // Records start on 4-byte boundaries of memory, as the system reads them.
    bool AlignToDword()
    {
        const auto address = reinterpret_cast<std::uintptr_t>(m_base) + m_pos;
        // The outer remainder turns a pad of 4 into 0: address 1002 gets 2 bytes of padding,
        // address 1000 none.
        const std::size_t pad = static_cast<std::size_t>((4 - address % 4) % 4);
        if (pad > m_limit - m_pos)
            return false;
        m_pos += pad;
        return true;
    }
    // The caller has already read the first unit, since NameOrId needs it to tell a string from an
    // ordinal. The terminator is consumed but not stored; a string that reaches the limit without
    // one is refused.
    bool String(std::u16string& out, WORD first)
    {
        out.clear();
        for (WORD c = first; c != 0;) {
            if (out.size() >= kMaxStringUnits)
                return false;
            out.push_back(static_cast<char16_t>(c));
            if (!Word(c))
                return false;
        }
        return true;
    }
    bool String(std::u16string& out)
    {
        WORD first;
        return Word(first) && String(out, first);
    }
    // 0: none; 0xFFFF: an ordinal follows; anything else starts a string.
    bool NameOrId(NameOrOrdinal& out)
    {
        WORD first;
        if (!Word(first))
            return false;
        out = NameOrOrdinal{};
        if (first == 0)
            return true;
        out.present = true;
        if (first == 0xFFFF) {
            out.ordinal = true;
            return Word(out.id);
        }
        return String(out.name, first);
    }

private:
    const BYTE* m_base;
    std::size_t m_limit;
    std::size_t m_pos = 0;
};

// Reads the fields in their stored order: header, menu, class, title, optional font, items. No
// field can be skipped, as the place of each follows from the length of those before it. After
// false the output may be partly filled and must be dropped.
bool ParseTemplate(const BYTE* base, std::size_t limit, DialogTemplate& out)
{
    TemplateReader r(base, limit);
    if (!r.Bytes(&out.header, sizeof out.header))
        return false;
    // The extended form (version 1, signature 0xFFFF) is not read by this layer.
    if (static_cast<WORD>(out.header.style) == 1 && static_cast<WORD>(out.header.style >> 16) == 0xFFFF)
        return false;
    NameOrOrdinal menu;
    if (!r.NameOrId(menu) || menu.present)
        return false; // no menu resources exist here
    if (!r.NameOrId(out.cls) || !r.String(out.title))
        return false;
    // The font fields exist in the data just with this bit; reading them without it would consume
    // the start of the first item.
    if (out.header.style & DS_SETFONT) {
        if (!r.Word(out.pointSize) || !r.String(out.face))
            return false;
    }
    out.items.resize(out.header.cdit);
    for (ItemTemplate& item : out.items) {
        // The strings or creation data before an item may end between two boundaries, so each item
        // is aligned anew.
        if (!r.AlignToDword() || !r.Bytes(&item.header, sizeof item.header))
            return false;
        if (!r.NameOrId(item.cls) || !item.cls.present || !r.NameOrId(item.title))
            return false;
        WORD size;
        if (!r.Word(size))
            return false;
        if (size != 0) {
            // The size counts its own word.
            if (size < sizeof(WORD))
                return false;
            // A size of 6 stores the word 6 and reads 4 more bytes. Sizes below 2 were refused
            // above, since the subtraction would wrap to a huge count. Size 0 leaves the vector
            // empty, which later becomes a null creation parameter.
            item.creationData.resize(size);
            std::memcpy(item.creationData.data(), &size, sizeof size);
            if (!r.Bytes(item.creationData.data() + sizeof size, size - sizeof size))
                return false;
        }
    }
    return true;
}

// Converts in two passes: the first measures, the second fills. The length is passed explicitly,
// so no terminator is counted in the result. A conversion that fails to measure gives an empty
// string.
std::string ToAnsi(const std::u16string& s)
{
    if (s.empty())
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(s.data()), static_cast<int>(s.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(s.data()), static_cast<int>(s.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

// MulDiv: rounds half away from zero.
int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so two large factors do not overflow. Division truncates
    // toward zero, hence half the divisor is added with the sign of the product: 5 * 1 / 2 gives
    // (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    return static_cast<int>((p + (p >= 0 ? half : -half)) / c);
}

// ---- dialog state ----------------------------------------------------------------------------------

struct DialogInfo
{
    DLGPROC proc = nullptr;
    HFONT font = nullptr; // made from the template's font; the dialog deletes it
    // Pixels covered by 4 horizontal units and, for baseY, by 8 vertical units. Creation replaces
    // both defaults with the values of the font in use.
    int baseX = 8;
    int baseY = 16;
    // 0 means that no default was set; DM_GETDEFID then searches the children for a default push
    // button.
    WORD defId = 0;
    // Set by EndDialog, which leaves the window alive, so the result can be read until the window
    // is destroyed.
    bool ended = false;
    INT_PTR result = 0;
};

// The mutex guards both the map and the hook. It is not recursive: code copies what it needs and
// releases the lock before it sends messages or runs callbacks, since those can lead back to
// LookUp on the same thread.
struct Dialogs
{
    std::mutex mutex;
    std::unordered_map<HWND, DialogInfo> info;
    std::function<void(HWND)> createdHook;
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
Dialogs& D()
{
    static Dialogs d;
    return d;
}

// The dialog being created on this thread: its first message adopts it.
thread_local const DialogInfo* t_creating = nullptr;

// Hands out a copy of the dialog's entry; lasting changes go through Update. While t_creating is
// set, the first unknown handle seen on this thread is taken for the new dialog and gets the
// prepared entry, so messages sent inside CreateWindowExA already find the dialog procedure and
// the font. Clearing t_creating keeps a second window from adopting the same data.
bool LookUp(HWND h, DialogInfo& out)
{
    Dialogs& d = D();
    std::lock_guard lock(d.mutex);
    auto it = d.info.find(h);
    if (it == d.info.end()) {
        if (!t_creating)
            return false;
        it = d.info.emplace(h, *t_creating).first;
        t_creating = nullptr;
    }
    out = it->second;
    return true;
}

// Changes an entry in place and answers false for a window without one. The function runs under
// the lock, so it may set fields but must not send messages or look up a dialog.
template <class F>
bool Update(HWND h, F&& f)
{
    Dialogs& d = D();
    std::lock_guard lock(d.mutex);
    auto it = d.info.find(h);
    if (it == d.info.end())
        return false;
    f(it->second);
    return true;
}

// Messages whose answer the dialog procedure returns directly instead of through DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg)
{
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLOREDIT - 1 && msg <= WM_CTLCOLORSTATIC);
}

// Creates the template's font and measures the base units with it. On success the caller owns the
// font; on failure it is deleted and set to null, so nothing is left to release.
bool FontBaseUnits(WORD pointSize, const std::u16string& face, HFONT& font, int& baseX, int& baseY)
{
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc)
        return false;
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 9 points give 9 * 96 / 72 = 12, passed as -12.
    const int height = -MulDivRound(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    const std::string name = ToAnsi(face);
    font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, name.c_str());
    bool ok = false;
    if (font) {
        HGDIOBJ old = SelectObject(dc, font);
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size{};
        TEXTMETRICA tm{};
        if (GetTextExtentPoint32A(dc, kAlphabet, 52, &size) && GetTextMetricsA(dc, &tm) && size.cx > 0) {
            // The 52 letters divided by 26 give twice the average width, which is then halved with
            // rounding: a width of 338 gives 13, then (13 + 1) / 2 = 7.
            baseX = (size.cx / 26 + 1) / 2;
            baseY = tm.tmHeight;
            ok = true;
        }
        // The old font goes back first, because a font should not be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    if (!ok && font) {
        DeleteObject(font);
        font = nullptr;
    }
    return ok;
}

// Width and height are converted apart from the position, so controls with equal sizes in units
// stay equal in pixels wherever they stand. With baseX 7, a width of 50 units is 350 / 4, rounded
// to 88.
RECT ToPixels(const DialogInfo& info, int x, int y, int cx, int cy)
{
    const int left = MulDivRound(x, info.baseX, 4), top = MulDivRound(y, info.baseY, 8);
    return RECT{left, top, left + MulDivRound(cx, info.baseX, 4), top + MulDivRound(cy, info.baseY, 8)};
}

// The result may point into storage, which therefore has to outlive the use of the pointer. An
// ordinal is passed as an atom instead and leaves storage untouched.
LPCSTR ClassArgument(const NameOrOrdinal& cls, std::string& storage)
{
    if (cls.ordinal)
        return MAKEINTATOM(cls.id);
    storage = ToAnsi(cls.name);
    return storage.c_str();
}

// Creates the dialog hidden, adds the controls, hands out the font, sends WM_INITDIALOG and shows
// the window last. The dialog procedure and the hook run on the way and may destroy the window, so
// it is checked again after them. Answers null when creation fails or the dialog no longer exists
// at the end.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& dt, HWND owner, DLGPROC proc, LPARAM init)
{
    DialogInfo info;
    info.proc = proc;
    const DWORD style = dt.header.style;
    if (style & DS_SETFONT) {
        if (!FontBaseUnits(dt.pointSize, dt.face, info.font, info.baseX, info.baseY))
            return nullptr;
    } else {
        const LONG units = GetDialogBaseUnits();
        info.baseX = LOWORD(static_cast<DWORD>(units));
        info.baseY = HIWORD(static_cast<DWORD>(units));
    }
    RECT r = ToPixels(info, dt.header.x, dt.header.y, dt.header.cx, dt.header.cy);
    // The template gives the size of the client area; the frame is added around it, which also
    // shifts the left and top edges.
    AdjustWindowRectEx(&r, style, FALSE, dt.header.dwExtendedStyle);
    const int width = r.right - r.left, height = r.bottom - r.top;
    int x = r.left, y = r.top;
    // Centering ignores both the template's position and the owner: a width of 400 on a screen of
    // 1920 gives x = 760.
    if (style & DS_CENTER) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        // A popup's template position is relative to the owner's client area and needs screen
        // coordinates. A child's position is already relative to its parent, so the origin stays
        // 0,0.
        if (!(style & WS_CHILD))
            ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    std::string className;
    LPCSTR cls = dt.cls.present ? ClassArgument(dt.cls, className) : WC_DIALOG;
    const std::string title = ToAnsi(dt.title);

    // Points to a local variable, so it is set just around the call and cleared even if no message
    // reached LookUp. Visibility is held back until the controls exist and WM_INITDIALOG has run.
    t_creating = &info;
    HWND dialog = CreateWindowExA(dt.header.dwExtendedStyle, cls, title.c_str(), style & ~WS_VISIBLE, x, y, width,
                                  height, owner, nullptr, instance, nullptr);
    t_creating = nullptr;
    if (!dialog) {
        if (info.font)
            DeleteObject(info.font);
        return nullptr;
    }
    {
        // A dialog class of its own may never have called DefDlgProcA during creation.
        Dialogs& d = D();
        std::lock_guard lock(d.mutex);
        // An entry adopted during creation is kept, together with what messages may have changed
        // in it, such as the default id.
        d.info.try_emplace(dialog, info);
    }
    // DefDlgProcA calls the procedure stored in DialogInfo; this slot holds a copy for code that
    // reads it from the window.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

    for (const ItemTemplate& item : dt.items) {
        const DLGITEMTEMPLATE& h = item.header;
        std::string itemClass;
        LPCSTR itemCls = ClassArgument(item.cls, itemClass);
        // An ordinal title names a resource and not a text, so the control starts with an empty
        // caption.
        const std::string text = item.title.ordinal ? std::string() : ToAnsi(item.title.name);
        const RECT ir = ToPixels(info, h.x, h.y, h.cx, h.cy);
        void* data = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
        HWND control = CreateWindowExA(h.dwExtendedStyle | WS_EX_NOPARENTNOTIFY, itemCls, text.c_str(),
                                       h.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top,
                                       dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(h.id)), instance, data);
        // DS_NOFAILCREATE accepts a dialog with missing controls. Without it, one failure ends the
        // whole dialog, and DefDlgProcA releases the entry and its font when it handles
        // WM_NCDESTROY.
        if (!control) {
            if (style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dialog);
            return nullptr;
        }
        if (info.font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    }
    if (info.font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the default focus; with 0 the procedure has chosen the focus
    // itself. The first tab stop is checked again, because the procedure may have destroyed it.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && first && IsWindow(first))
        FocusDialogControl(first);
    if (!IsWindow(dialog))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOWNORMAL);
    std::function<void(HWND)> hook;
    {
        Dialogs& d = D();
        std::lock_guard lock(d.mutex);
        hook = d.createdHook;
    }
    // Runs from a copy without the lock, so the hook may use or destroy the dialog.
    if (hook)
        hook(dialog);
    return IsWindow(dialog) ? dialog : nullptr;
}

// Shared by both creation functions. An owner may be null, but one that is given must be a live
// window. Nothing is created until the whole template has been read successfully.
HWND CreateChecked(HINSTANCE instance, LPCDLGTEMPLATEA t, std::size_t limit, HWND owner, DLGPROC proc, LPARAM init)
{
    if (!t || (owner && !IsWindow(owner)))
        return nullptr;
    DialogTemplate dt;
    if (!ParseTemplate(reinterpret_cast<const BYTE*>(t), limit, dt))
        return nullptr;
    return CreateFromTemplate(instance, dt, owner, proc, init);
}

// ---- controls ------------------------------------------------------------------------------------------

constexpr int kButtonState = 0; // BST_* bits
// Byte offsets into the extra memory of the window, which must fit the sizes registered with the
// classes: 16 bytes for "Button", with the state at 0 and the font at 8, and 8 bytes for "Static",
// with the font at 0.
constexpr int kButtonFont = 8;
constexpr int kStaticFont = 0;

DWORD ButtonType(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK; }

// Touches just the given bits, so pressing a button does not disturb its check mark.
void SetButtonState(HWND h, LONG_PTR bits, bool on)
{
    const LONG_PTR state = GetWindowLongPtrA(h, kButtonState);
    SetWindowLongPtrA(h, kButtonState, on ? (state | bits) : (state & ~bits));
}

// Mouse, space bar and BM_CLICK all end here; a disabled button ignores them. The check state
// changes before WM_COMMAND is sent, so a handler that asks with BM_GETCHECK sees the new state.
void ClickButton(HWND h)
{
    if (!IsWindowEnabled(h))
        return;
    const DWORD type = ButtonType(h);
    if (type == BS_AUTOCHECKBOX)
        SetButtonState(h, BST_CHECKED, !(GetWindowLongPtrA(h, kButtonState) & BST_CHECKED));
    if (type == BS_AUTORADIOBUTTON)
        SetButtonState(h, BST_CHECKED, true);
    SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(h));
}

// A click needs a press and a release, joined by BST_PUSHED in the state. The answers to
// WM_GETDLGCODE matter to the dialog code: Enter and the search for the default button both rely
// on them.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_GETDLGCODE:
        switch (ButtonType(h)) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case WM_LBUTTONDOWN:
        // The capture brings the release here even when the pointer has left the button; otherwise
        // it would stay pushed.
        SetCapture(h);
        SetFocus(h);
        SetButtonState(h, BST_PUSHED, true);
        return 0;
    case WM_LBUTTONUP: {
        // The pushed state is read before it is cleared, and the capture is released before the
        // click is reported, as the parent's handler may destroy the button. A release outside the
        // client area cancels the click.
        const bool pushed = (GetWindowLongPtrA(h, kButtonState) & BST_PUSHED) != 0;
        SetButtonState(h, BST_PUSHED, false);
        if (GetCapture() == h)
            ReleaseCapture();
        RECT client;
        GetClientRect(h, &client);
        const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
        if (pushed && x >= client.left && x < client.right && y >= client.top && y < client.bottom)
            ClickButton(h);
        return 0;
    }
    case WM_KEYDOWN:
        if (w == VK_SPACE)
            SetButtonState(h, BST_PUSHED, true);
        return 0;
    case WM_KEYUP:
        // A release counts just after a press seen by this button, so a space bar pressed
        // elsewhere and released here does nothing.
        if (w == VK_SPACE && (GetWindowLongPtrA(h, kButtonState) & BST_PUSHED)) {
            SetButtonState(h, BST_PUSHED, false);
            ClickButton(h);
        }
        return 0;
    case BM_CLICK:
        ClickButton(h);
        return 0;
    case BM_SETSTYLE: {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        // The low 16 bits hold the button's own styles and are replaced; the high ones, such as
        // WS_VISIBLE, are kept: 0x50010000 with 1 becomes 0x50010001.
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((style & 0xFFFF0000u) | LOWORD(w)));
        return 0;
    }
    case BM_GETCHECK:
        return GetWindowLongPtrA(h, kButtonState) & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK: {
        // Both check bits are cleared first, so checked and indeterminate replace each other while
        // BST_PUSHED survives.
        const LONG_PTR state = GetWindowLongPtrA(h, kButtonState) & ~(BST_CHECKED | BST_INDETERMINATE);
        SetWindowLongPtrA(h, kButtonState, state | static_cast<LONG_PTR>(w & (BST_CHECKED | BST_INDETERMINATE)));
        return 0;
    }
    case BM_GETSTATE:
        return GetWindowLongPtrA(h, kButtonState);
    case WM_SETFONT:
        SetWindowLongPtrA(h, kButtonFont, static_cast<LONG_PTR>(w));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(h, kButtonFont);
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the text lets the mouse through to the window below it.
        if (!(GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcA(h, msg, w, l);
    case WM_SETFONT:
        SetWindowLongPtrA(h, kStaticFont, static_cast<LONG_PTR>(w));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(h, kStaticFont);
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// The predefined classes get their behaviour when the window system is loaded.
[[maybe_unused]] const bool g_controlsInstalled = [] {
    User::Internal::SetSystemClassProc("Button", &ButtonProc, 16);
    User::Internal::SetSystemClassProc("Static", &StaticProc, 8);
    User::Internal::SetSystemClassProc("#32770", &DefDlgProcA, DLGWINDOWEXTRA);
    return true;
}();

// Looks at the control's own style and not at IsWindowVisible, which would also depend on the
// parents: CreateFromTemplate searches for the first tab stop while the dialog is still hidden.
bool IsTabCandidate(HWND h)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

} // namespace

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA t, HWND owner, DLGPROC proc, LPARAM init)
{
    // This form carries no size, so the limit is the distance to the end of the address space and
    // just keeps the reader's position from wrapping. The caller must pass a complete template; a
    // null one is refused in CreateChecked.
    const std::size_t limit = std::numeric_limits<std::uintptr_t>::max() - reinterpret_cast<std::uintptr_t>(t);
    return CreateChecked(instance, t, limit, owner, proc, init);
}

// Here the template may be cut short: a read past the given number of bytes makes the creation
// fail with null.
HWND ZMCreateDialogIndirectParamSizedA(HINSTANCE instance, LPCDLGTEMPLATEA t, SIZE_T bytes, HWND owner, DLGPROC proc,
                                       LPARAM init)
{
    return CreateChecked(instance, t, bytes, owner, proc, init);
}

// Offers each message except WM_NCCREATE to the dialog procedure and handles it here when the
// answer is 0. LookUp comes first even for WM_NCCREATE, since the first message has to adopt the
// new dialog. The entry is a copy taken before the procedure runs, so changes made by the
// procedure do not show in it.
LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    DialogInfo info;
    const bool known = LookUp(h, info);
    if (known && info.proc && msg != WM_NCCREATE) {
        const INT_PTR answer = info.proc(h, msg, w, l);
        // A nonzero answer normally means "handled", and the real result lies in DWLP_MSGRESULT.
        // WM_NCDESTROY goes on regardless, otherwise a procedure that handles it would keep the
        // entry and the font from being released.
        if (answer && msg != WM_NCDESTROY)
            return AnswersDirectly(msg) ? answer : GetWindowLongPtrA(h, DWLP_MSGRESULT);
    }
    switch (msg) {
    case WM_NCDESTROY: {
        HFONT font = nullptr;
        {
            Dialogs& d = D();
            std::lock_guard lock(d.mutex);
            if (auto it = d.info.find(h); it != d.info.end()) {
                font = it->second.font;
                d.info.erase(it);
            }
        }
        if (font)
            DeleteObject(font);
        return DefWindowProcA(h, msg, w, l);
    }
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE && !IsIconic(h)) {
            const HWND focus = GetFocus();
            if (focus != h && !IsChild(h, focus)) {
                // The control that had the focus when the dialog lost it has it again, else the first tab
                // stop: a user coming back types where they left off.
                HWND restore = User::Internal::FocusTakenAtDeactivation(h);
                // The remembered control may have been hidden, disabled or destroyed since. If no
                // tab stop is found either, DefWindowProcA puts the focus on the dialog itself.
                if (!restore || !IsChild(h, restore) || !IsWindowVisible(restore) || !IsWindowEnabled(restore))
                    restore = GetNextDlgTabItem(h, nullptr, FALSE);
                if (restore) {
                    SetFocus(restore);
                    return 0;
                }
            }
        }
        return DefWindowProcA(h, msg, w, l);
    case WM_CLOSE:
        // Closing is reported as the Cancel command and destroys nothing here; the dialog
        // procedure decides what follows.
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        return 0;
    case DM_GETDEFID: {
        // The id travels in the low word and DC_HASDEFID in the high word, so 0 clearly means
        // "none". An id set with DM_SETDEFID wins over the button styles.
        if (info.defId)
            return MAKELONG(info.defId, DC_HASDEFID);
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(c)), DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID:
        // Setting 0 returns to the search among the children.
        return Update(h, [&](DialogInfo& i) { i.defId = static_cast<WORD>(w); });
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(info.font);
    case WM_SETFONT:
        // Ignored, so WM_GETFONT keeps reporting the font that the entry owns.
        return 0;
    case WM_ERASEBKGND: {
        // The class has no brush: the dialog's own colour, else the face colour's system brush.
        RECT client{};
        if (!w || !GetClientRect(h, &client))
            return 0;
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, w, reinterpret_cast<LPARAM>(h)));
        constexpr int faceColour = 15;
        // A system colour's brush is passed as its index plus one, here 16, and FillRect
        // understands that in place of a handle.
        FillRect(reinterpret_cast<HDC>(w), &client, brush ? brush : reinterpret_cast<HBRUSH>(faceColour + 1));
        return 1;
    }
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// TRUE means that the message is finished, either used for navigation or already dispatched here,
// so the caller must not dispatch it again. FALSE means that it belongs to another window and is
// left to the caller.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (!msg || !dialog || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The control that gets the key says what it wants for itself. With DLGC_WANTALLKEYS no
        // key is used for navigation; the message itself is passed along, so the control can
        // decide by key.
        const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                // A negative key state means that Shift is down, which reverses the direction. The
                // key is consumed even when there is nowhere to go.
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                    FocusDialogControl(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                // Arrows move the focus within the group, over the controls that never take it.
                if (code & DLGC_WANTARROWS)
                    break;
                const BOOL back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = GetFocus();
                // Normally the walk ends at a control that is not static or back at the focused
                // one. The guard bounds it when the focused control is never met again, for
                // instance because it is disabled.
                for (int guard = 0; guard < 256 && next; ++guard) {
                    next = GetNextDlgGroupItem(dialog, next, back);
                    if (!next || next == GetFocus() || !(SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
                        break;
                }
                if (next && next != GetFocus())
                    FocusDialogControl(next);
                return TRUE;
            }
            case VK_ESCAPE:
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            case VK_RETURN: {
                // A focused push button answers for itself; otherwise the default button, else IDOK.
                int id;
                if (msg->hwnd != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    id = GetDlgCtrlID(msg->hwnd);
                } else {
                    const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                    // The low word counts as an id just when the high word confirms it.
                    id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
                }
                HWND control = GetDlgItem(dialog, id);
                // A disabled button swallows the key without a command. If no control has the id,
                // the command is still sent, with a null handle.
                if (control && !IsWindowEnabled(control))
                    return TRUE;
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                             reinterpret_cast<LPARAM>(control));
                return TRUE;
            }
            default:
                break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// Records the result and hides the window but does not destroy it; that remains for the caller.
// Hiding happens after Update has released the lock, because it sends messages. FALSE for a window
// that is not a known dialog.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    if (!Update(dialog, [&](DialogInfo& i) {
            i.ended = true;
            i.result = result;
        }))
        return FALSE;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    // Cleared first, so a missing control gives an empty string as well as 0.
    if (buffer && maxCount > 0)
        buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextA(control, buffer, maxCount)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

// Walks the direct children in a ring, starting after the given control. If that is the one
// candidate, it is returned itself; without any candidate the answer is null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    // The starting control is listed even if it is no tab stop, because its position is needed as
    // the starting point.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c == control || IsTabCandidate(c))
            stops.push_back(c);
    if (stops.empty())
        return nullptr;
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == control)
            at = i;
    for (std::size_t step = 1; step <= stops.size(); ++step) {
        std::size_t i;
        // Without a starting control the walk begins at the first stop, or at the last one when
        // going back. Otherwise it wraps: with three stops, forward from 2 gives (2 + 1) % 3 = 0,
        // and back from 0 gives (0 + 3 - 1) % 3 = 2.
        if (at == stops.size())
            i = previous ? stops.size() - step : step - 1;
        else
            i = previous ? (at + stops.size() - step) % stops.size() : (at + step) % stops.size();
        if (IsTabCandidate(stops[i]))
            return stops[i];
    }
    return nullptr;
}

// Moves in a ring inside one group, skipping hidden and disabled controls. Returns the given
// control if no other qualifies, and null if it is not a direct child of the dialog.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    const auto at = std::find(children.begin(), children.end(), control);
    if (at == children.end())
        return nullptr;
    auto style = [](HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); };
    std::size_t first = static_cast<std::size_t>(at - children.begin());
    // A group begins at a control with WS_GROUP, or at the first child, and ends before the next
    // WS_GROUP. With the flag on children 1 and 4 and the start at 3, it covers 1 to 3: forward
    // gives 1, back gives 2.
    while (first > 0 && !(style(children[first]) & WS_GROUP))
        --first;
    std::size_t end = static_cast<std::size_t>(at - children.begin()) + 1;
    while (end < children.size() && !(style(children[end]) & WS_GROUP))
        ++end;
    const std::size_t count = end - first, from = static_cast<std::size_t>(at - children.begin()) - first;
    for (std::size_t step = 1; step < count; ++step) {
        HWND c = children[first + (previous ? from + count - step : from + step) % count];
        if ((style(c) & WS_VISIBLE) && !(style(c) & WS_DISABLED))
            return c;
    }
    return control;
}

// Converts each of the four edges by itself, whereas ToPixels converts a position and a size. The
// rectangle stays unchanged when the window is not a known dialog.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogInfo info;
    if (!rect || !LookUp(dialog, info))
        return FALSE;
    *rect = RECT{MulDivRound(rect->left, info.baseX, 4), MulDivRound(rect->top, info.baseY, 8),
                 MulDivRound(rect->right, info.baseX, 4), MulDivRound(rect->bottom, info.baseY, 8)};
    return TRUE;
}

namespace User::Testing {

// Replaces the previous hook; an empty function removes it. It is called once creation is
// complete, after a visible dialog has been shown.
void SetDialogCreatedHook(std::function<void(HWND)> hook)
{
    Dialogs& d = D();
    std::lock_guard lock(d.mutex);
    d.createdHook = std::move(hook);
}

// False while the dialog is still running and also after its destruction, when the entry is gone;
// result is then left untouched.
bool DialogEnded(HWND dialog, INT_PTR& result)
{
    Dialogs& d = D();
    std::lock_guard lock(d.mutex);
    auto it = d.info.find(dialog);
    if (it == d.info.end() || !it->second.ended)
        return false;
    result = it->second.result;
    return true;
}

} // namespace User::Testing
