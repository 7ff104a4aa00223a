#pragma once
// Paths at the operating system's boundary. The layer's 8-bit texts are in the ANSI code page
// (Windows-1252), the file system's names are UTF-8 bytes. Any thread.
#include <string>

// A path for the file system, component by component: one whose bytes are valid UTF-8 passes unchanged
// (a name the system gave, kept whole where the code page lacks its characters), any other is read as
// Windows-1252.
std::string ZMPathToSystem(const char* path);
// The file system's form of a path in the layer's form: slashes for backslashes, then ZMPathToSystem.
std::string ZMSystemPath(const char* path);
// A path from the file system in the ANSI code page, component by component: each whose characters the
// code page all has is converted, any other (or no UTF-8) stays as it is.
std::string ZMPathFromSystem(const char* path);

// One Windows-1252 byte as UTF-16, and the byte of a UTF-16 unit (-1 when the code page lacks it).
char16_t ZMAnsiToUnicode(unsigned char byte);
int ZMUnicodeToAnsi(char16_t unit);
