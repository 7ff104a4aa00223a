#pragma once
// The framework's message box: a modeless dialog built from a template written in memory, laid out in
// pixels from the measured text, run by a private modal loop. Ctrl+C copies caption, message and button
// captions to the clipboard as framed plain text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Platform/User/WinDialog.h"

namespace Pellit::GUI {

// What the caller chooses beyond text, caption and icon.
struct CMessageBoxOptions
{
    Core::CCharString customCaptions; // button captions separated by "\n"; empty: the single "OK" button
    int32_t timeout = 0;              // seconds; 0 or less: none
    bool modernLook = false;          // set by ShowFrameworkMessageBox from IsModernWindowsVersion
};

// One control of the template. Position and size are in dialog units.
class CXDialogItem
{
public:
    static constexpr uint32_t ButtonClass = 0x0080;
    static constexpr uint32_t StaticClass = 0x0082;

    // The rectangle is in pixels; it is converted with the dialog base units.
    CXDialogItem(uint32_t style, const RECT& pixels, int32_t baseX, int32_t baseY, uint16_t id, uint32_t controlClass,
                 const char* caption);
    virtual ~CXDialogItem() = default;

    uint32_t style;
    uint32_t extendedStyle = 0;
    int16_t x, y, cx, cy;
    uint16_t id;
    uint32_t controlClass;
    Core::CCharString caption;
};

class CXDialogTemplate
{
public:
    static constexpr uint32_t FlagSingleOK = 0x10;
    static constexpr uint32_t FirstCustomButtonId = 23;
    static constexpr uint32_t MessageTextId = 1001;
    static constexpr uint32_t IconId = 1000;
    static constexpr UINT_PTR TimerId = 3;
    static constexpr int32_t MaxButtons = 4;
    static constexpr int32_t MaxTextLength = 65535;
    static constexpr int32_t MaxCaptionsLength = 259;

    CXDialogTemplate(HWND owner, const char* text, const char* caption, uint32_t style,
                     const CMessageBoxOptions& options);
    virtual ~CXDialogTemplate();
    CXDialogTemplate(const CXDialogTemplate&) = delete;
    CXDialogTemplate& operator=(const CXDialogTemplate&) = delete;

    // Shows the box and runs its loop: the id of the button that ended it, -1 without a button (Escape or
    // close on a box with custom captions, timeout, the dialog gone, a dialog that cannot be created), 2
    // when no memory for the template is available.
    int32_t Run();

    // The template's bytes: header, empty menu and class, title, then every item on a 4-byte boundary.
    std::vector<uint8_t> WriteTemplate() const;

    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The icon control's procedure: paints the icon kept in its user data and nothing else.
    static LRESULT IconStaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    // Called for every WM_KEYDOWN of the loop: Ctrl+C copies the box's texts; true when it took the key.
    bool OnKeyDown(HWND dialog, const MSG& message) const;
    // The framed text that Ctrl+C puts on the clipboard.
    static std::string MakeClipboardText(HWND dialog);
    static void SetClipboardText(const std::string& text);

    const std::vector<std::unique_ptr<CXDialogItem>>& GetItems() const { return items; }
    const DLGTEMPLATE& GetHeader() const { return header; }
    const RECT& GetTextRectangle() const { return textRectangle; }
    HICON GetIcon() const { return icon; }
    HFONT GetFont() const { return font; }
    uint32_t GetFlags() const { return flags; }
    uint32_t GetDefaultButtonId() const { return defaultButtonId; }
    int32_t GetButtonCount() const { return buttonCount; }

private:
    void Measure(HDC dc);
    void AddItem(uint32_t style, const RECT& pixels, uint16_t id, uint32_t controlClass, const char* caption);
    INT_PTR OnInitDialog(HWND dialog);
    bool OnEraseBackground(HWND dialog, HDC dc) const;

    std::vector<std::unique_ptr<CXDialogItem>> items;
    uint32_t flags = 0;
    int32_t buttonCount = 0;
    int32_t minimumButtonWidth = 0;
    int32_t buttonHeight = 0;
    int32_t timeout = 0;
    int32_t result = -1;
    uint32_t nextStaticId = MessageTextId;
    uint32_t defaultButtonId = 1;
    uint32_t messageTextId = MessageTextId;
    uint32_t style = 0;
    bool rightAlignedButtons = false;
    bool modernLook = false;
    bool done = false;
    HWND owner = nullptr;
    RECT textRectangle{};
    std::string messageText;
    std::string caption;
    std::string customCaptions;
    HICON icon = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0xFFFFFFFF;
    COLORREF backgroundColor = 0xFFFFFFFF;
    HBRUSH backgroundBrush = nullptr;
    DLGTEMPLATE header{0x90C80880u, 0, 0, 0, 0, 0, 0};
    int32_t baseX = 8;
    int32_t baseY = 16;
};

// True on a system of major version 6 or later.
bool IsModernWindowsVersion();

// Style: the icon kind in the icon bits (0x10 error, 0x30 warning, 0x40 information, 0 none). A null
// owner is the last active popup of the active window. Options may be null (the single "OK" button).
int32_t ShowFrameworkMessageBox(HWND owner, const char* text, const char* caption, uint32_t style,
                                const CMessageBoxOptions* options);

// Creates the dialog from template bytes; null when it cannot be created. Controls get the system look
// without an activation context here.
HWND CreateDialogIndirectParamWithContext(HINSTANCE instance, const std::vector<uint8_t>& dialogTemplate, HWND owner,
                                          INT_PTR (*dialogProc)(HWND, UINT, WPARAM, LPARAM), LPARAM parameter);

} // namespace Pellit::GUI

namespace Pellit::GUI::Win32 {

// The question box's description, filled by the caller.
struct CMessageDescriptor
{
    HWND owner = nullptr;
    const char* text = nullptr;       // null: empty
    const char* caption = nullptr;    // null: empty
    const char* buttonLabels[4] = {}; // used in order
    int32_t buttonCount = 0;          // at most 4 are used
    int32_t timeout = 0;              // seconds; 0 or less: none
    int32_t kind = 0;                 // 1 information, 2 error, 3 warning; anything else: no icon
};

// The index of the chosen button from 0, or -1 (closed without a button, timeout, failure).
int32_t ShowMessageFromDescriptor(const CMessageDescriptor& descriptor);

} // namespace Pellit::GUI::Win32
