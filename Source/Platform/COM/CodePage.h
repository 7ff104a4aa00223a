#pragma once
// Text conversion between 8-bit code pages and UTF-16. The ANSI code page is fixed to Windows-1252;
// CP_UTF8 is the other supported page.

#include "Platform/Win32/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

using LPCCH = const char*;
using LPCWCH = const WCHAR*;

UINT GetACP();
// Counts include the NUL when the input length is -1. A zero output size asks for the size needed;
// a buffer that is too small gives 0.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);
