#pragma once
// A native widget that shows one larger content widget through the window's own scroll bars. It scrolls by
// moving its whole client area, child windows included, so the content never learns that it is scrolled.
// The ranges follow the content's size and the pane's client size; the bars, the wheel and the arrow and
// page keys scroll. Scroll bars and scrolling need the window. GUI thread only.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI::Widgets {

class CScrollablePane : public CWidget, protected CMouseTarget, protected CKeyboardTarget
{
public:
    CScrollablePane();
    ~CScrollablePane() override;

    // owned 1: the pane destroys the content. Null clears it.
    void SetContent(IWidget* widget, uint32_t owned);
    // Set or clear WS_VSCROLL / WS_HSCROLL of the existing window (the client area keeps its size).
    void ShowVerticalScrollBar(bool show);
    void ShowHorizontalScrollBar(bool show);
    // Shows the bars the content needs, which take their room from the client area, and sets the
    // ranges for the client area left.
    void FitScrollBars();
    // Pixels per line; nothing is redrawn or rescrolled.
    void SetHorizontalStep(int32_t step) noexcept { horizontalStep = step; }
    void SetVerticalStep(int32_t step) noexcept { verticalStep = step; }
    void ScrollHorizontally(int32_t lines);
    void ScrollVertically(int32_t lines);
    // By the bar's page in lines: nPage x the vertical step pixels.
    void PageVertically(bool down);
    // Re-sets both ranges when the content's size changed since the last call.
    void UpdateScrollBars();

    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;
    Graphics::I2DGraphics* GetPainter() override { return &background; }
    IMouseTarget* GetMouseTarget() override { return static_cast<CMouseTarget*>(this); }
    IKeyboardTarget* GetKeyboardTarget() override { return static_cast<CKeyboardTarget*>(this); }

private:
    void OnWheel(const IMouseWheelEvent& event) override;
    void OnKeyDown(const IKeyEvent& event) override;
    bool AcceptsKey(const IKeyEvent& event) override;

    bool HasStyle(uint32_t bits);
    void SetStyle(uint32_t bits, bool on);
    SCROLLINFO ReadBar(int bar);
    void WriteRange(int bar, int32_t maximum, int32_t page);
    // The bars are drawn in the frame: it is drawn again when they change.
    void RedrawBars();
    // Moves the bar to the position (clamped by the window system) and the client area with it.
    void MoveTo(int bar, int64_t position);
    void ScrollLines(int bar, int32_t lines, int32_t step);

    Graphics::CColorDrawer background;
    Core::C2DSize contentSize;
    int32_t horizontalStep = 1;
    int32_t verticalStep = 1;
    Core::TOwnership<IWidget> content{nullptr, 0};
    Core::TCommand<CScrollablePane> contentSizeCommand{this, &CScrollablePane::UpdateScrollBars};
};

} // namespace Pellit::GUI::Widgets
