// The faces of the headless "Button" control, painted over the window system's button behaviour: a
// raised push button with its caption centred (sunken while pushed, framed when default), a check box or
// radio button with its caption beside the mark, a group box frame with its caption. The state comes
// back through the button's own messages.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/ClassFace.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinDialog.h"

#include <string>

namespace {

RECT Shrunk(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void Fill(HDC dc, int left, int top, int right, int bottom, int color)
{
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(color));
}

// A one-pixel edge: top and left in one colour, bottom and right in another.
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight)
{
    Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
    Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// Every other pixel of the rectangle's outline, as keyboard focus is shown.
void FocusFrame(HDC dc, const RECT& r)
{
    const COLORREF color = GetSysColor(COLOR_BTNTEXT);
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, color);
        SetPixel(dc, x, r.bottom - 1, color);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, color);
        SetPixel(dc, r.right - 1, y, color);
    }
}

std::string WindowText(HWND h)
{
    const int length = GetWindowTextLengthA(h);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    const int copied = GetWindowTextA(h, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// The caption in r; & marks the mnemonic as in a dialog. Answers the rectangle the text covers.
RECT Caption(HWND h, HDC dc, const std::string& text, RECT r, UINT format)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT extent = r;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
    const int width = extent.right - extent.left, height = extent.bottom - extent.top;
    RECT covered{r.left, r.top + (r.bottom - r.top - height) / 2, r.left + width, 0};
    if (format & DT_CENTER)
        covered.left = r.left + (r.right - r.left - width) / 2;
    covered.right = covered.left + width;
    covered.bottom = covered.top + height;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    return covered;
}

void PaintPushButton(HWND h, HDC dc, RECT r, bool sunken, bool isDefault)
{
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    if (isDefault) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = Shrunk(r, 1);
    }
    if (sunken) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Edge(dc, Shrunk(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    RECT text = Shrunk(r, 2);
    if (sunken)
        text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    Caption(h, dc, WindowText(h), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == h)
        FocusFrame(dc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

// The 13-pixel mark of a check box or radio button, vertically centred at the left of r.
void PaintMark(HWND h, HDC dc, const RECT& r, bool radio, LONG_PTR state)
{
    constexpr int size = 13;
    const int top = r.top + (r.bottom - r.top - size) / 2;
    const int left = r.left;
    const bool pushed = (state & BST_PUSHED) != 0;
    const int fill = pushed || !IsWindowEnabled(h) ? COLOR_BTNFACE : COLOR_WINDOW;
    const COLORREF ink = GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (radio) {
        // A ring around a disc, by distance from the centre.
        const double centre = (size - 1) / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x - centre, dy = y - centre;
                const double d = dx * dx + dy * dy;
                if (d <= 2.6 * 2.6 && (state & BST_CHECKED))
                    SetPixel(dc, left + x, top + y, ink);
                else if (d <= 5.0 * 5.0)
                    SetPixel(dc, left + x, top + y, GetSysColor(fill));
                else if (d <= 6.4 * 6.4)
                    SetPixel(dc, left + x, top + y, GetSysColor(dx + dy < 0 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
            }
        return;
    }
    RECT box{left, top, left + size, top + size};
    Fill(dc, box.left, box.top, box.right, box.bottom, fill);
    Edge(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Edge(dc, Shrunk(box, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (state & (BST_CHECKED | BST_INDETERMINATE)) {
        const COLORREF tick = (state & BST_CHECKED) ? ink : GetSysColor(COLOR_BTNSHADOW);
        // A tick three pixels thick: down from (3,5) to (5,7), up to (9,3).
        for (int i = 0; i < 7; ++i) {
            const int x = left + 3 + i;
            const int y = top + (i <= 2 ? 5 + i : 7 - (i - 2));
            for (int t = 0; t < 3; ++t)
                SetPixel(dc, x, y + t, tick);
        }
    }
}

void PaintButton(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        const DWORD type = style & BS_TYPEMASK;
        const auto state = static_cast<LONG_PTR>(SendMessageA(h, BM_GETSTATE, 0, 0));
        const int saved = SaveDC(dc);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0));
        SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
        const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || ((check || radio) && (style & BS_PUSHLIKE))) {
            const bool sunken = (state & BST_PUSHED) || ((check || radio) && (state & BST_CHECKED));
            PaintPushButton(h, dc, r, sunken, type == BS_DEFPUSHBUTTON);
        } else {
            // The parent chooses the background, as for a static text.
            auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
                GetParent(h), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
            FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            const std::string text = WindowText(h);
            if (type == BS_GROUPBOX) {
                SIZE extent{};
                GetTextExtentPoint32A(dc, "M", 1, &extent);
                RECT frame{r.left, r.top + extent.cy / 2, r.right, r.bottom};
                FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
                if (!text.empty()) {
                    SIZE width{};
                    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &width);
                    RECT back{r.left + 6, r.top, r.left + 10 + width.cx, r.top + extent.cy};
                    FillRect(dc, &back, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
                    Caption(h, dc, text, RECT{r.left + 8, r.top, r.right - 8, r.top + extent.cy},
                            DT_LEFT | DT_SINGLELINE);
                }
            } else if (check || radio) {
                PaintMark(h, dc, r, radio, state);
                RECT label{r.left + 13 + 4, r.top, r.right, r.bottom};
                const RECT covered = Caption(h, dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                if (GetFocus() == h && !text.empty())
                    FocusFrame(dc, RECT{covered.left - 1, covered.top, covered.right + 1, covered.bottom});
            }
        }
        RestoreDC(dc, saved);
    });
}

// Messages after which the face may look different.
bool ChangesFace(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_SETFONT:
    case BM_CLICK:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
        return true;
    default:
        return false;
    }
}

LRESULT ButtonFaceProc(HWND h, UINT msg, WPARAM w, LPARAM l);
// The class's own procedure handles every message the face does not paint.
Controls::Internal::CClassFace g_face("Button", &ButtonFaceProc);

LRESULT ButtonFaceProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    return g_face.Run(h, msg, w, l, PaintButton, [](UINT m, LPARAM) { return ChangesFace(m); });
}

} // namespace
