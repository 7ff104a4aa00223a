#pragma once
// Test controls of dialogs and message boxes: scripted message-box answers with a record of every box,
// a hook that sees each dialog once it is initialised (so a test can drive a modal loop), and the state
// EndDialog leaves. Production code never calls these.

#include "Platform/User/WinDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace User::Testing {

struct MessageBoxCall
{
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Answers every following MessageBoxA; an answer that is not a button of the box gives the default
// button. Null restores the default answer.
void SetMessageBoxScript(std::function<int(const MessageBoxCall&)> script);
std::vector<MessageBoxCall> MessageBoxCalls();
std::vector<UINT> MessageBeeps();
// Clears the script, the record of boxes and beeps, and the dialog hook.
void ResetDialogs();

// Called on the creating thread for every dialog after WM_INITDIALOG, before the creation returns.
void SetDialogCreatedHook(std::function<void(HWND)> hook);

// True when EndDialog was called for the dialog, with the result it was given.
bool DialogEnded(HWND dialog, INT_PTR& result);

} // namespace User::Testing
