// The face of the headless "Static" control, painted over the window system's static behaviour: the text
// in the control's font (its parent's when it has none), left, centred or right by SS_LEFT, SS_CENTER and
// SS_RIGHT, wrapped at words (with SS_PATHELLIPSIS on one line, a path too wide keeping its end), on the
// background and in the colours the parent gives with WM_CTLCOLORSTATIC.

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

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A path wider than the control keeps its end: the folders dropped before it show as "...".
std::string FitPath(HDC dc, const std::string& path, int width)
{
    if (TextWidth(dc, path) <= width)
        return path;
    for (std::size_t at = path.find_first_of("/\\", 1); at != std::string::npos;
         at = path.find_first_of("/\\", at + 1)) {
        std::string shown = "..." + path.substr(at);
        if (TextWidth(dc, shown) <= width)
            return shown;
    }
    const std::size_t last = path.find_last_of("/\\");
    return "..." + (last == std::string::npos ? path : path.substr(last));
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
            std::string text = WindowText(h);
            if (!IsWindowEnabled(h))
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            SetBkMode(dc, TRANSPARENT);
            UINT format = DT_WORDBREAK | DT_EXPANDTABS;
            if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) {
                text = FitPath(dc, text, r.right - r.left);
                format = DT_SINGLELINE | DT_EXPANDTABS;
            }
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
