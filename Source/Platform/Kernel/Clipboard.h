#pragma once
// The clipboard of the process: one store shared by every module of the process, with ordered formats,
// registered format names with stable ids and a sequence number. Tests can make it look held open by another
// process.
#include "Platform/Win32/WinTypes.h"

#define CF_TEXT 1u
#define CF_UNICODETEXT 13u

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Registered formats get ids from 0xC000 on; names compare without case, as in Win32.
UINT RegisterClipboardFormatA(LPCSTR formatName);
// The clipboard takes ownership of the memory. Needs the clipboard open; replaces data of the same format.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// Valid only while the clipboard is open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// 0 gives the first format; returns 0 after the last one or when the clipboard is not open.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// Copies the registered name, NUL-terminated and truncated to the buffer; 0 for predefined formats.
int GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount);
DWORD GetClipboardSequenceNumber();

// Test switch: while set, OpenClipboard fails as if another process held the clipboard.
void ZMSetClipboardHeldByOtherProcess(bool held);
