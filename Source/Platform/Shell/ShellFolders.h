#pragma once
// Standard shell folders, mapped to the XDG folders of the user. Paths come back in the Windows form,
// with backslashes, at most MAX_PATH - 1 characters.
//   CSIDL_APPDATA           $XDG_CONFIG_HOME, else ~/.config
//   CSIDL_PERSONAL          $XDG_DOCUMENTS_DIR, else ~/Documents
//   CSIDL_COMMON_APPDATA    $ZM_COMMON_APPDATA, else $XDG_DATA_HOME, else ~/.local/share
//   CSIDL_PROGRAM_FILES     $ZM_PROGRAM_FILES, else /opt
//   CSIDL_PROGRAM_FILESX86  $ZM_PROGRAM_FILES_X86, else the program files folder
//   CSIDL_PROGRAM_FILES_COMMON $ZM_PROGRAM_FILES_COMMON, else /usr/lib
#include "Platform/Win32/WinTypes.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROGRAM_FILESX86 0x002A
#define CSIDL_PROGRAM_FILES_COMMON 0x002B
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0

#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef S_FALSE
#define S_FALSE ((HRESULT)1)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005L)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif

// With CSIDL_FLAG_CREATE the folder is created when missing. S_OK on success; E_FAIL with "" otherwise
// (E_INVALIDARG for an unknown folder).
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
