// The face of the headless "Static" control, painted over the window system's static behaviour: the text
// in the control's font (its parent's when it has none), left, centred or right by SS_LEFT, SS_CENTER and
// SS_RIGHT, wrapped at words, on the background and in the colours the parent gives with
// WM_CTLCOLORSTATIC.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/ClassFace.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinDialog.h"

#include <string>

namespace {

constexpr DWORD TypeMask = 0x1F;

std::string WindowText(HWND h)
{
    const int length = GetWindowTextLengthA(h);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    const int copied = GetWindowTextA(h, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

HGDIOBJ FontOf(HWND h)
{
    if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)))
        return font;
    if (HWND parent = GetParent(h))
        if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(parent, WM_GETFONT, 0, 0)))
            return font;
    return GetStockObject(DEFAULT_GUI_FONT);
}

void PaintStatic(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        const int saved = SaveDC(dc);
        SelectObject(dc, FontOf(h));
        // The colours of a parent that chooses none.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        HWND parent = GetParent(h);
        auto brush = parent != nullptr
                         ? reinterpret_cast<HBRUSH>(SendMessageA(
                               parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)))
                         : nullptr;
        FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
        const DWORD type = style & TypeMask;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
            const std::string text = WindowText(h);
            if (!IsWindowEnabled(h))
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            SetBkMode(dc, TRANSPARENT);
            UINT format = DT_WORDBREAK | DT_EXPANDTABS;
            if (type == SS_CENTER)
                format |= DT_CENTER;
            else if (type == SS_RIGHT)
                format |= DT_RIGHT;
            if (style & SS_NOPREFIX)
                format |= DT_NOPREFIX;
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
        }
        RestoreDC(dc, saved);
    });
}

bool ChangesFace(UINT msg, LPARAM l)
{
    switch (msg) {
    case WM_SETTEXT:
    case WM_ENABLE:
        return true;
    case WM_SETFONT:
        return LOWORD(l) != 0;
    default:
        return false;
    }
}

LRESULT StaticFaceProc(HWND h, UINT msg, WPARAM w, LPARAM l);
// The class's own procedure handles every message the face does not paint.
Controls::Internal::CClassFace g_face("Static", &StaticFaceProc);

LRESULT StaticFaceProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    return g_face.Run(h, msg, w, l, PaintStatic, ChangesFace);
}

} // namespace
