#pragma once
// Every window class the GUI registers goes through one manager per module, which unregisters them all
// when the module unloads, so that a module loaded again, or a second module in the process, never meets
// a class it did not register. Class names carry the module handle for the same reason.

#include <unordered_map>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

class CWin32WindowClassManager
{
public:
    CWin32WindowClassManager() = default;
    CWin32WindowClassManager(const CWin32WindowClassManager&) = delete;
    CWin32WindowClassManager& operator=(const CWin32WindowClassManager&) = delete;
    // Unregisters every class this manager registered.
    ~CWin32WindowClassManager();

    // The module's manager, made on first use and destroyed when the module unloads.
    static CWin32WindowClassManager& Get();

    // Called before every creation of a framework window, from any thread. False when the class could not
    // be registered, a class of that name existing already among the reasons: the caller goes on creating
    // its window with the existing class.
    bool Register(const WNDCLASSEXA& windowClass);

    // Whether this manager registered a class of that name.
    bool IsRegistered(const char* className);

private:
    std::unordered_map<Core::CCharString, HINSTANCE> registered;
    System::CCriticalSection lock;
};

} // namespace Pellit::GUI
