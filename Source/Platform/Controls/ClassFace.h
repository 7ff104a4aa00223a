#pragma once

// A face painted over a predefined class of the window system while this library is loaded: the face's
// procedure paints and hands every other message to the class's own procedure, which keeps the control's
// state, its extra bytes and its notifications.

#include "Platform/User/WindowInternal.h"

namespace Controls::Internal {

class CClassFace
{
public:
    // Made at load time (a namespace-scope object), on the loading thread.
    CClassFace(const char* className, WNDPROC face) : className(className)
    {
        WNDCLASSEXA info{};
        info.cbSize = sizeof info;
        if (GetClassInfoExA(nullptr, className, &info) && info.lpfnWndProc != nullptr) {
            behaviour = info.lpfnWndProc;
            extraBytes = info.cbWndExtra;
            User::Internal::SetSystemClassProc(className, face, extraBytes);
        }
    }
    ~CClassFace()
    {
        if (behaviour != nullptr)
            User::Internal::SetSystemClassProc(className, behaviour, extraBytes);
    }
    CClassFace(const CClassFace&) = delete;
    CClassFace& operator=(const CClassFace&) = delete;

    // The class's own handling of a message; the window's thread.
    LRESULT Behave(HWND h, UINT msg, WPARAM w, LPARAM l) const
    {
        return behaviour != nullptr ? behaviour(h, msg, w, l) : DefWindowProcA(h, msg, w, l);
    }

private:
    const char* className;
    WNDPROC behaviour = nullptr;
    int extraBytes = 0;
};

} // namespace Controls::Internal
