#pragma once

// A face painted over a predefined class of the window system while this library is loaded: the face's
// procedure paints and hands every other message to the class's own procedure, which keeps the control's
// state, its extra bytes and its notifications.

#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WindowInternal.h"

namespace Controls::Internal {

class CClassFace
{
public:
    // Made at load time (a namespace-scope object), on the thread that loads the library.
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

    // The class's own handling of a message; the window's GUI thread.
    LRESULT Behave(HWND h, UINT msg, WPARAM w, LPARAM l) const
    {
        return behaviour != nullptr ? behaviour(h, msg, w, l) : DefWindowProcA(h, msg, w, l);
    }

    // A face's procedure: paint draws WM_PAINT; every other message goes to the class, and one for which
    // changes(msg, l) holds repaints the control after it. The window's GUI thread.
    template <typename Paint, typename Changes>
    LRESULT Run(HWND h, UINT msg, WPARAM w, LPARAM l, Paint paint, Changes changes) const
    {
        if (msg == WM_PAINT) {
            paint(h);
            return 0;
        }
        const LRESULT result = Behave(h, msg, w, l);
        if (changes(msg, l) && IsWindow(h))
            InvalidateRect(h, nullptr, TRUE);
        return result;
    }

private:
    const char* className;
    WNDPROC behaviour = nullptr;
    int extraBytes = 0;
};

} // namespace Controls::Internal
