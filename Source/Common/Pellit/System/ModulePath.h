#pragma once

#include "Platform/Win32/WinTypes.h"

namespace Pellit::System {

// The file path of a loaded module, in the system's form (backslashes).
class CModulePath
{
public:
    // The host executable.
    CModulePath();
    // A null handle stands for the host executable.
    explicit CModulePath(HMODULE module);
    CModulePath(const CModulePath& other);
    CModulePath& operator=(const CModulePath&) = delete;
    ~CModulePath();

    // The module that holds the address; this module when the address is null.
    static CModulePath FromAddress(const void* address);

    const char* GetPath() const { return path != nullptr ? path : ""; }
    HMODULE GetHandle() const { return handle; }
    // The text after the last backslash ("" when the path ends with one).
    const char* GetFileName() const;
    void FreePath();

private:
    HMODULE handle;
    char* path = nullptr;
};

} // namespace Pellit::System
