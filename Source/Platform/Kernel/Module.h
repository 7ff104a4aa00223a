#pragma once
// Loaded modules. A module handle is the address at which the module's image starts, as in Win32; module
// file names come back in the Windows form, with backslashes ("\usr\lib\x.so").
#include "Platform/Win32/WinTypes.h"

// Null gives the executable; otherwise a loaded module whose file name (without folder) matches.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Returns the number of characters copied without the NUL; on truncation the buffer size. 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The module whose image holds the address (what VirtualQuery's allocation base gives in Win32); null if none.
HMODULE ZMGetModuleFromAddress(const void* address);

// The system version, packed as GetVersion does: major in the low byte, minor in the next one.
DWORD GetVersion();
