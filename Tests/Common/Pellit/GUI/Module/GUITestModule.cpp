// A module of its own around the GUI library, as each plug-in module is: loaded twice under two names, it
// shows what two modules in one process share and what they keep apart.

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32WindowClassManager.h"
#include "Platform/User/WinUser.h"

namespace {
const char* PropertyName()
{
    static const Pellit::Core::CCharString name = Pellit::GUI::Win32::MakeModuleName("::_CWidgetBase::Ptr_");
    return name.c_str();
}

const Pellit::Core::CCharString& ClassName()
{
    static const Pellit::Core::CCharString name =
        Pellit::GUI::Win32::MakeModuleName("::_Pellit_GUI_ChildWindowClass64_");
    return name;
}
} // namespace

extern "C" __attribute__((visibility("default"))) const char* GUITestModuleClassName() { return ClassName().c_str(); }

// Registers the module's child class through its manager and makes a window of it, bound to a token.
extern "C" __attribute__((visibility("default"))) HWND GUITestModuleCreateWindow(void* token)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = Pellit::GUI::Win32::GetModuleInstance();
    wc.lpszClassName = ClassName().c_str();
    Pellit::GUI::CWin32WindowClassManager::Get().Register(wc);
    HWND window = CreateWindowExA(0, ClassName().c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  Pellit::GUI::Win32::GetModuleInstance(), nullptr);
    Pellit::GUI::Win32::SetProperty(window, PropertyName(), token);
    return window;
}

extern "C" __attribute__((visibility("default"))) void* GUITestModuleBoundToken(HWND window)
{
    return Pellit::GUI::Win32::GetProperty(window, PropertyName());
}

extern "C" __attribute__((visibility("default"))) void GUITestModuleUnbind(HWND window)
{
    Pellit::GUI::Win32::SetProperty(window, PropertyName(), nullptr);
}

extern "C" __attribute__((visibility("default"))) HINSTANCE GUITestModuleInstance()
{
    return Pellit::GUI::Win32::GetModuleInstance();
}

// The module's widget object of a window (an adapter for a window that no widget of the module holds).
extern "C" __attribute__((visibility("default"))) void* GUITestModuleAdapt(HWND window)
{
    return Pellit::GUI::Win32::GetObjectFromHandle(window);
}
