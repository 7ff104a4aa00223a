#pragma once
// The modal UI this library draws for a user to answer (popup menus, message boxes, file and folder
// dialogs) and the in-memory dialog template its dialogs are made from. Each runs on the calling GUI
// thread, in a modal loop of its own that hands the thread's other messages on.

#include "Platform/Controls/WinCommonDialogs.h"
#include "Platform/User/WinDialog.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Controls::Testing {
struct FileDialogCall;
}

namespace Controls::Internal {

// The popup menu window and its loop (see User::Internal::ModalUiHooks::trackPopupMenu).
bool TrackPopupMenuWindow(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude, HMENU& picked,
                          UINT& position);
// The message box (see User::Internal::ModalUiHooks::messageBox).
int ShowMessageBoxWindow(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The file dialog for the request (as a script sees it): the chosen full path, or nothing for Cancel. The
// filter index (from 1) is updated to the filter chosen last.
std::optional<std::string> RunFileDialogWindow(const Controls::Testing::FileDialogCall& call, DWORD& filterIndex);
// The folder dialog: the callback is called with BFFM_INITIALIZED and may send BFFM_SETSELECTIONA.
std::optional<std::string> RunFolderDialogWindow(HWND owner, const char* label, BFFCALLBACK callback, LPARAM data);

// A dialog template laid out in pixels and written in dialog units of the system font (no DS_SETFONT).
class CDialogTemplate
{
public:
    static constexpr WORD kButton = 0x0080;
    static constexpr WORD kEdit = 0x0081;
    static constexpr WORD kStatic = 0x0082;
    static constexpr WORD kComboBox = 0x0085;
    static constexpr int kButtonHeight = 23;
    static constexpr int kButtonGap = 6;

    struct CRowButton
    {
        WORD id;
        const char* caption;
        int width;
    };

    // A control of a predefined class (by atom) or of a class by name (atom 0).
    void Add(WORD atom, const char* className, DWORD style, const RECT& pixels, WORD id, const std::string& text);
    // Push buttons in a row that ends at right, kButtonGap apart; the one at index def is the default button.
    void AddButtonRow(const std::vector<CRowButton>& buttons, int right, int top, std::size_t def);
    static int RowWidth(const std::vector<CRowButton>& buttons);
    // The template's words, the header first; style and caption of the dialog, its client size in pixels.
    std::vector<WORD> Build(DWORD style, const std::string& caption, SIZE client) const;

private:
    struct Item
    {
        WORD atom;
        std::string className;
        DWORD style;
        RECT pixels;
        WORD id;
        std::string text;
    };
    std::vector<Item> m_items;
};

// The state a layer-drawn dialog was created with (its creation parameter), kept from WM_INITDIALOG on;
// null for the messages before it. Called from the dialog's procedure.
template <class T>
T* DialogStateOf(HWND dialog, UINT msg, LPARAM l)
{
    if (msg == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, l);
    return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The next message of a layer-drawn modal loop, removed from the queue. When the queue is dry it lets a
// test take its step or waits for input, and answers false: the loop looks at its state again.
bool NextModalMessage(HWND modal, const bool& done, MSG& m);

// The owner of a modal window (the top-level window of the one given), disabled from before the modal
// window is made until Restore or the end of the scope (when this disabled it): an owner the window
// manager activates meanwhile hands the activation to the modal window instead of keeping it.
class COwnerDisabled
{
public:
    explicit COwnerDisabled(HWND owner);
    ~COwnerDisabled() { Restore(); }
    COwnerDisabled(const COwnerDisabled&) = delete;
    COwnerDisabled& operator=(const COwnerDisabled&) = delete;
    void Restore();

private:
    HWND m_owner = nullptr;
};

// Runs a created dialog modally until done is set (by its procedure) or the owner or the dialog goes,
// with the owner disabled. A message the filter takes is not handed on. A WM_QUIT ends it and is posted
// again. False when it ended without done.
bool RunDialogLoop(HWND dialog, HWND owner, const bool& done, const std::function<bool(const MSG&)>& filter = nullptr);

} // namespace Controls::Internal
