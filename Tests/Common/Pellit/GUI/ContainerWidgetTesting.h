#pragma once
// Doubles for the container widgets (custom and isolation): a widget that paints one colour and records
// the button calls its mouse target receives, and a pixel of a window's own backing bitmap.

#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"

namespace GUITest {

using namespace Pellit;

class CButtonRecorder : public GUI::CMouseTarget
{
public:
    void OnLeftDown(const GUI::IMouseEvent&) override { calls.push_back("LeftDown"); }
    void OnLeftDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("LeftDoubleClick"); }
    void OnRightDown(const GUI::IMouseEvent&) override { calls.push_back("RightDown"); }
    void OnRightDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("RightDoubleClick"); }

    std::vector<std::string> calls;
};

template <class TBase>
class TPaintedWidget : public TBase
{
public:
    template <class... TArgs>
    explicit TPaintedWidget(const Graphics::CColor& colour, TArgs&&... args)
        : TBase(std::forward<TArgs>(args)...),
          painter(colour, true)
    {}

    Graphics::I2DGraphics* GetPainter() override { return &painter; }
    GUI::IMouseTarget* GetMouseTarget() override { return &recorder; }

    Graphics::CColorDrawer painter;
    CButtonRecorder recorder;
};

// A pixel of what the window painted itself (client coordinates), children not composed over it.
inline COLORREF OwnPixel(HWND window, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Paint::Testing::GetBackingBitmap(window));
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

} // namespace GUITest
