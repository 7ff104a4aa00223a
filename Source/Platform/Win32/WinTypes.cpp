// Keeps the platform library non-empty while its areas are being filled in.
#include "Platform/Win32/WinTypes.h"
