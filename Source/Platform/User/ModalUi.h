#pragma once
// Modal UI that a user answers: popup menus and message boxes drawn by the layer's controls library, which
// installs them here when it is loaded (the window core draws nothing itself). The window system shows
// them only when a user could answer: when no test script answers and the process presents its windows
// (or a test asks for them); headless runs keep the scripted or default answers and never block.

#include "Platform/User/WinUser.h"

namespace User::Internal {

struct ModalUiHooks
{
    // The calling GUI thread. Shows the popup at the point (screen coordinates, placed by the TPM_ flags
    // and kept out of the exclude rectangle when one is given) and runs its modal loop until an item is
    // picked (true, with the menu that holds it and its position there) or the popup is dismissed.
    bool (*trackPopupMenu)(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude, HMENU& picked,
                           UINT& position) = nullptr;
    // The calling GUI thread. Shows the box modally and answers the id of the button that ended it; 0 when
    // it could not be shown.
    int (*messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = nullptr;
};

// At load time of the library that draws the modal UI.
void SetModalUiHooks(const ModalUiHooks& hooks);
ModalUiHooks GetModalUiHooks();

// Any thread. True when modal UI is shown for a user to answer: while presenting, or when a test asked.
bool RealModalUi();

// The GUI thread of a layer-drawn modal loop, each time its queue has run dry, with the loop's window:
// lets a test take its next step. True when the step may have given the loop something to do.
bool ModalLoopIdle(HWND modal);

} // namespace User::Internal
