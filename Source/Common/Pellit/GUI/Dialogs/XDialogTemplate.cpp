#include "Common/Pellit/GUI/Dialogs/XDialogTemplate.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/COM/CodePage.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/SystemParameters.h"

namespace Pellit::GUI {

namespace {

constexpr const char* Rule = "---------------------------"; // 27 hyphens
constexpr uint32_t ChildStyle = 0x50000000u;                // WS_CHILD | WS_VISIBLE
constexpr uint32_t DefaultButtonStyle = 0x50010001u;        // ... | WS_TABSTOP | BS_DEFPUSHBUTTON
constexpr uint32_t ButtonStyle = 0x50010000u;
constexpr UINT MeasureFlags = 0xC50; // DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX
constexpr size_t MaxTitleCharacters = 1023;
constexpr int MaxCopiedCaption = 999;
constexpr int MaxCopiedMessage = 3999;
constexpr int MaxCopiedButton = 198;

// MulDiv: the product in 64 bits, rounded half away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    const int64_t p = static_cast<int64_t>(a) * b;
    return static_cast<int32_t>((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

// Pixels to dialog units, truncating; a text of many lines would otherwise wrap the 16-bit fields.
int16_t ToDialogUnits(int64_t pixels, int32_t units, int32_t base)
{
    const int64_t v = base > 0 ? pixels * units / base : 0;
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

std::string Cut(const char* text, size_t maxLength)
{
    if (!text)
        return {};
    return std::string(text, strnlen(text, maxLength));
}

int32_t TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The button captions: pieces between "\n", empty ones dropped, at most four.
std::vector<std::string> SplitCaptions(const std::string& captions)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= captions.size() && out.size() < static_cast<size_t>(CXDialogTemplate::MaxButtons)) {
        size_t end = captions.find('\n', start);
        if (end == std::string::npos)
            end = captions.size();
        if (end > start)
            out.push_back(captions.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void AppendWide(std::vector<uint8_t>& out, const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(std::max(n, 1)), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    const auto* bytes = reinterpret_cast<const uint8_t*>(wide.data());
    out.insert(out.end(), bytes, bytes + wide.size() * sizeof(WCHAR));
}

template <class T>
void AppendRaw(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

std::string WindowText(HWND window, int maxCharacters)
{
    std::string text(static_cast<size_t>(maxCharacters) + 1, '\0');
    const int n = GetWindowTextA(window, text.data(), maxCharacters + 1);
    text.resize(static_cast<size_t>(std::clamp(n, 0, maxCharacters)));
    return text;
}

} // namespace

CXDialogItem::CXDialogItem(uint32_t style, const RECT& pixels, int32_t baseX, int32_t baseY, uint16_t id,
                           uint32_t controlClass, const char* caption)
    : style(style),
      x(ToDialogUnits(pixels.left, 4, baseX)),
      y(ToDialogUnits(pixels.top, 8, baseY)),
      cx(ToDialogUnits(static_cast<int64_t>(pixels.right) - pixels.left, 4, baseX)),
      cy(ToDialogUnits(static_cast<int64_t>(pixels.bottom) - pixels.top, 8, baseY)),
      id(id),
      controlClass(controlClass),
      caption(caption ? caption : "")
{}

CXDialogTemplate::CXDialogTemplate(HWND owner, const char* text, const char* caption, uint32_t style,
                                   const CMessageBoxOptions& options)
    : timeout(options.timeout),
      style(style),
      rightAlignedButtons(options.modernLook),
      modernLook(options.modernLook),
      owner(owner),
      messageText(Cut(text, MaxTextLength)),
      caption(Cut(caption, MaxTextLength)),
      customCaptions(Cut(options.customCaptions.c_str(), MaxCaptionsLength))
{
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    baseX = std::max<int32_t>(LOWORD(units), 1);
    baseY = std::max<int32_t>(HIWORD(units), 1);
    minimumButtonWidth = MulDiv(38, baseX, 4);
    buttonHeight = MulDiv(12, baseY, 8);
    if (modernLook) {
        minimumButtonWidth += MulDiv(6, baseX, 4);
        buttonHeight += MulDiv(1, baseY, 8);
        backgroundColor = GetSysColor(COLOR_WINDOW);
    }
    if (backgroundColor != 0xFFFFFFFF)
        backgroundBrush = CreateSolidBrush(backgroundColor);

    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // The system message font; the box owns its copy.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = NONCLIENTMETRICSA_V1_SIZE;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        font = CreateFontIndirectA(&metrics.lfMessageFont);
    HGDIOBJ previous = dc && font ? SelectObject(dc, font) : nullptr;
    Measure(dc);
    if (previous)
        SelectObject(dc, previous);
    if (dc)
        DeleteDC(dc);
}

CXDialogTemplate::~CXDialogTemplate()
{
    if (font)
        DeleteObject(font);
    if (backgroundBrush)
        DeleteObject(backgroundBrush);
}

void CXDialogTemplate::AddItem(uint32_t itemStyle, const RECT& pixels, uint16_t id, uint32_t controlClass,
                               const char* itemCaption)
{
    items.push_back(std::make_unique<CXDialogItem>(itemStyle, pixels, baseX, baseY, id, controlClass, itemCaption));
}

void CXDialogTemplate::Measure(HDC dc)
{
    const int32_t okWidth = std::max(TextWidth(dc, "OK") + 20, minimumButtonWidth);
    const uint32_t iconKind = style & 0xF0;
    const int32_t cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);
    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int32_t maxWidth = modernLook ? screenWidth / 2 - 10 : screenWidth / 2 + 80;
    if (iconKind)
        maxWidth -= 16 + cxIcon;

    RECT measured{0, 0, maxWidth, maxWidth};
    DrawTextA(dc, messageText.c_str(), static_cast<int>(messageText.size()), &measured, MeasureFlags);
    const int32_t firstHeight = measured.bottom - measured.top;
    SIZE line{};
    GetTextExtentPoint32A(dc, "My", 2, &line);

    textRectangle = RECT{16, modernLook ? 32 : 16, measured.right + 28, measured.bottom + (modernLook ? 61 : 29)};
    int32_t dialogRight = textRectangle.right + (modernLook ? 16 : 0);
    int32_t iconBottom = 0;
    if (iconKind) {
        icon = LoadIconA(nullptr, iconKind == 0x10   ? IDI_HAND
                                  : iconKind == 0x20 ? IDI_QUESTION
                                  : iconKind == 0x40 ? IDI_ASTERISK
                                                     : IDI_EXCLAMATION);
        const int32_t margin = modernLook ? 24 : 8;
        textRectangle.left += margin + cxIcon;
        textRectangle.right += margin + cxIcon;
        dialogRight = textRectangle.right + margin;
        const RECT iconRectangle{margin, margin, margin + 2 + cxIcon, margin + 2 + cyIcon};
        iconBottom = iconRectangle.bottom;
        AddItem(ChildStyle, iconRectangle, static_cast<uint16_t>(IconId), CXDialogItem::StaticClass, "");
        if (modernLook && firstHeight > line.cy) {
            const int32_t height = textRectangle.bottom - textRectangle.top;
            textRectangle.top = margin;
            textRectangle.bottom = margin + height;
        }
    }
    messageTextId = nextStaticId++;
    AddItem(ChildStyle, textRectangle, static_cast<uint16_t>(messageTextId), CXDialogItem::StaticClass,
            messageText.c_str());

    const std::vector<std::string> custom = SplitCaptions(customCaptions);
    std::vector<int32_t> widths;
    for (const std::string& c : custom)
        widths.push_back(std::max(TextWidth(dc, c) + 20, minimumButtonWidth));
    if (custom.empty())
        widths.push_back(okWidth);
    int32_t rowWidth = 6 * (static_cast<int32_t>(widths.size()) - 1);
    for (int32_t w : widths)
        rowWidth += w;

    int32_t rowTop = std::max<int32_t>(textRectangle.bottom, iconBottom) + 5;
    if (iconKind || backgroundBrush)
        rowTop += 9;
    dialogRight = std::max(dialogRight, rowWidth + 32);
    const int32_t dialogBottom = rowTop + buttonHeight + 12;

    int32_t x = rightAlignedButtons ? dialogRight - rowWidth - 16 : (dialogRight - rowWidth) / 2;
    for (size_t i = 0; i < widths.size(); ++i) {
        const uint32_t id = custom.empty() ? 1u : FirstCustomButtonId + static_cast<uint32_t>(i);
        if (custom.empty())
            flags |= FlagSingleOK;
        if (i == 0)
            defaultButtonId = id;
        const RECT r{x, rowTop, x + widths[i], rowTop + buttonHeight};
        AddItem(i == 0 ? DefaultButtonStyle : ButtonStyle, r, static_cast<uint16_t>(id), CXDialogItem::ButtonClass,
                custom.empty() ? "OK" : custom[i].c_str());
        ++buttonCount;
        x += widths[i] + 6;
    }

    header.x = header.y = 0;
    header.cx = ToDialogUnits(dialogRight, 4, baseX);
    header.cy = ToDialogUnits(dialogBottom, 8, baseY);
    header.cdit = static_cast<WORD>(items.size());
}

std::vector<uint8_t> CXDialogTemplate::WriteTemplate() const
{
    std::vector<uint8_t> out;
    AppendRaw(out, header);
    AppendRaw(out, WORD{0}); // no menu
    AppendRaw(out, WORD{0}); // the predefined dialog class
    AppendWide(out, caption.substr(0, MaxTitleCharacters));
    for (const auto& item : items) {
        out.resize((out.size() + 3) & ~size_t{3}, 0);
        const DLGITEMTEMPLATE t{item->style, item->extendedStyle, item->x, item->y, item->cx, item->cy, item->id};
        AppendRaw(out, t);
        AppendRaw(out, WORD{0xFFFF});
        AppendRaw(out, static_cast<WORD>(item->controlClass));
        AppendWide(out, item->caption.c_str());
        AppendRaw(out, WORD{0}); // no creation data
    }
    return out;
}

int32_t CXDialogTemplate::Run()
{
    std::vector<uint8_t> bytes;
    try {
        bytes = WriteTemplate();
    } catch (const std::bad_alloc&) {
        return 2;
    }
    HWND dialog = CreateDialogIndirectParamWithContext(GetModuleHandleA(nullptr), bytes, owner, &DialogProc,
                                                       reinterpret_cast<LPARAM>(this));
    if (!dialog)
        return result;
    if (owner)
        EnableWindow(owner, FALSE);
    MSG message;
    // The dialog may go without a button (with its owner, or destroyed by someone else): nothing would
    // end the loop then, so the loop ends with it.
    while (!done && IsWindow(dialog)) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (message.message == WM_KEYDOWN && OnKeyDown(dialog, message))
                continue;
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        } else if (!done && IsWindow(dialog)) {
            WaitMessage();
        }
    }
    if (owner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

INT_PTR CXDialogTemplate::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CXDialogTemplate*>(lParam);
        if (!self)
            return FALSE;
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        return self->OnInitDialog(dialog);
    }
    auto* self = reinterpret_cast<CXDialogTemplate*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        if (LOWORD(wParam) == IDCANCEL)
            self->result = (self->flags & FlagSingleOK) ? 1 : -1;
        else
            self->result = LOWORD(wParam);
        self->done = true;
        return TRUE;
    case WM_TIMER:
        if (wParam != TimerId)
            return FALSE;
        KillTimer(dialog, TimerId);
        self->result = -1;
        self->done = true;
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        if (!self->backgroundBrush)
            return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, self->backgroundColor);
        SetTextColor(dc, self->textColor == 0xFFFFFFFF ? GetSysColor(COLOR_WINDOWTEXT) : self->textColor);
        const bool isText = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == static_cast<int>(self->messageTextId);
        return isText ? reinterpret_cast<INT_PTR>(self->backgroundBrush) : FALSE;
    }
    case WM_ERASEBKGND:
        return self->OnEraseBackground(dialog, reinterpret_cast<HDC>(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

LRESULT CXDialogTemplate::IconStaticProc(HWND control, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        if (HDC dc = BeginPaint(control, &paint)) {
            // The icon lies on the box: the box's background shows around it.
            if (HWND dialog = GetParent(control)) {
                POINT at{0, 0};
                MapWindowPoints(control, dialog, &at, 1);
                POINT origin{};
                OffsetViewportOrgEx(dc, -at.x, -at.y, &origin);
                SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
            }
            DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(GetWindowLongPtrA(control, GWLP_USERDATA)));
            EndPaint(control, &paint);
        }
    }
    return 0;
}

INT_PTR CXDialogTemplate::OnInitDialog(HWND dialog)
{
    const WPARAM fontParameter = reinterpret_cast<WPARAM>(font);
    for (uint32_t id = MessageTextId; id < nextStaticId; ++id) {
        HWND control = GetDlgItem(dialog, static_cast<int>(id));
        if (!control)
            break;
        SendMessageA(control, WM_SETFONT, fontParameter, 0);
    }
    for (int id = 1; id <= 26; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            SendMessageA(control, WM_SETFONT, fontParameter, 0);
    SetFocus(GetDlgItem(dialog, static_cast<int>(defaultButtonId)));
    if (icon)
        if (HWND iconControl = GetDlgItem(dialog, static_cast<int>(IconId))) {
            SetWindowLongPtrA(iconControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IconStaticProc));
            SetWindowLongPtrA(iconControl, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
        }
    if (HWND parent = GetParent(dialog)) {
        RECT p{}, d{};
        GetWindowRect(parent, &p);
        GetWindowRect(dialog, &d);
        const int width = d.right - d.left, height = d.bottom - d.top;
        MoveWindow(dialog, (p.left + p.right) / 2 - width / 2, (p.top + p.bottom) / 2 - height / 2, width, height,
                   TRUE);
    }
    if (timeout > 0) {
        // Seconds to milliseconds in 64 bits: a long timeout must not wrap into a short one.
        const int64_t ms = std::min<int64_t>(static_cast<int64_t>(timeout) * 1000, USER_TIMER_MAXIMUM);
        SetTimer(dialog, TimerId, static_cast<UINT>(ms), nullptr);
    }
    SetForegroundWindow(dialog);
    return FALSE; // the focus is set
}

bool CXDialogTemplate::OnEraseBackground(HWND dialog, HDC dc) const
{
    if (!backgroundBrush)
        return false;
    RECT r{};
    GetClientRect(dialog, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    r.bottom = textRectangle.bottom;
    FillRect(dc, &r, backgroundBrush);
    return true;
}

bool CXDialogTemplate::OnKeyDown(HWND dialog, const MSG& message) const
{
    if (message.message != WM_KEYDOWN || GetAsyncKeyState(VK_CONTROL) >= 0 || (message.wParam & 0xFF) != 'C')
        return false;
    if (IsWindow(dialog))
        SetClipboardText(MakeClipboardText(dialog));
    return true;
}

std::string CXDialogTemplate::MakeClipboardText(HWND dialog)
{
    const std::string rule = std::string(Rule) + "\r\n";
    std::string text = rule + WindowText(dialog, MaxCopiedCaption) + "\r\n" + rule;
    if (HWND message = GetDlgItem(dialog, static_cast<int>(MessageTextId)))
        text += WindowText(message, MaxCopiedMessage) + "\r\n" + rule;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16];
        if (!GetClassNameA(child, className, sizeof className) || strcasecmp(className, "Button") != 0)
            continue;
        std::string label = WindowText(child, MaxCopiedButton);
        label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        text += label + "   ";
    }
    return text + "\r\n" + rule;
}

void CXDialogTemplate::SetClipboardText(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, text.size() + 1)) {
        if (void* bytes = GlobalLock(block)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            if (!SetClipboardData(CF_TEXT, block))
                GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

} // namespace Pellit::GUI
