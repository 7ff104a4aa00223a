#pragma once
// How the live display joins the process's clipboard to the X server's: text the process puts on the
// clipboard goes out, text another program holds comes in when the clipboard is opened. Private formats
// stay in the process.
#include "Platform/Win32/WinTypes.h"

#include <string>

struct ZMClipboardBridge
{
    // CloseClipboard after the contents changed: the text now on the clipboard (CF_UNICODETEXT, else CF_TEXT
    // in the ANSI code page), or null when it holds none. The closing thread, no lock held.
    void (*published)(const std::u16string* text) = nullptr;
    // OpenClipboard: the text another program holds; false when none does. The opening thread, no lock held.
    bool (*fetch)(std::u16string& text) = nullptr;
};

// Any thread, once, before the clipboard is used with the display.
void ZMSetClipboardBridge(const ZMClipboardBridge& bridge);
