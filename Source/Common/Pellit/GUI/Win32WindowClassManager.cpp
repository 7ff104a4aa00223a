#include "Common/Pellit/GUI/Win32WindowClassManager.h"

#include "Common/Pellit/Core/Lock.h"

namespace Pellit::GUI {

CWin32WindowClassManager::~CWin32WindowClassManager()
{
    Core::CAutoLock hold(lock);
    for (const auto& [name, instance] : registered)
        ::UnregisterClassA(name.c_str(), instance);
    registered.clear();
}

CWin32WindowClassManager& CWin32WindowClassManager::Get()
{
    static CWin32WindowClassManager manager;
    return manager;
}

bool CWin32WindowClassManager::Register(const WNDCLASSEXA& windowClass)
{
    // Registration runs outside the lock: only the record needs it.
    if (::RegisterClassExA(&windowClass) == 0 || windowClass.lpszClassName == nullptr)
        return false;
    Core::CAutoLock hold(lock);
    registered[Core::CCharString(windowClass.lpszClassName)] = windowClass.hInstance;
    return true;
}

bool CWin32WindowClassManager::IsRegistered(const char* className)
{
    Core::CAutoLock hold(lock);
    return className != nullptr && registered.find(Core::CCharString(className)) != registered.end();
}

} // namespace Pellit::GUI
