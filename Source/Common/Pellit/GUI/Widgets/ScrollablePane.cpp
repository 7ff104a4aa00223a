#include "Common/Pellit/GUI/Widgets/ScrollablePane.h"

#include <algorithm>
#include <limits>

#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI::Widgets {

namespace {

constexpr UINT ReadMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

SCROLLINFO EmptyInfo(UINT mask)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

} // namespace

CScrollablePane::CScrollablePane()
    : CMouseTarget(CWidget::GetMouseTarget()),
      CKeyboardTarget(CWidget::GetKeyboardTarget()),
      background(Graphics::CColor(0, 0, 0), true)
{
    background.SetColor(Graphics::CColor::FromColorRef(::GetSysColor(COLOR_WINDOW)));
}

CScrollablePane::~CScrollablePane() { SetContent(nullptr, 0); }

void CScrollablePane::SetContent(IWidget* widget, uint32_t owned)
{
    if (content)
        content->GetSizeEvents().RemoveNotify(&contentSizeCommand);
    content.Reset(widget, owned);
    if (widget) {
        widget->GetSizeEvents().AddNotify(&contentSizeCommand);
        widget->SetParent(*this);
        widget->SetPosition(Core::C2DPoint(0, 0));
    }
    UpdateScrollBars();
}

void CScrollablePane::ShowVerticalScrollBar(bool show) { SetStyle(WS_VSCROLL, show); }

void CScrollablePane::ShowHorizontalScrollBar(bool show) { SetStyle(WS_HSCROLL, show); }

void CScrollablePane::FitScrollBars()
{
    const HWND window = GetHandle();
    if (!window)
        return;
    ::ShowScrollBar(window, SB_BOTH, FALSE);
    Core::C2DSize client;
    GetClientSize(client);
    const Core::C2DSize size = content ? content->GetSize() : Core::C2DSize();
    // A bar takes room from the other direction, which may then need its bar too.
    bool vertical = size.height > client.height;
    const bool horizontal = size.width > client.width - (vertical ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (horizontal && !vertical)
        vertical = size.height > client.height - ::GetSystemMetrics(SM_CYHSCROLL);
    if (vertical)
        ::ShowScrollBar(window, SB_VERT, TRUE);
    if (horizontal)
        ::ShowScrollBar(window, SB_HORZ, TRUE);
    contentSize = size;
    GetClientSize(client);
    WriteRange(SB_VERT, contentSize.height, client.height);
    WriteRange(SB_HORZ, contentSize.width, client.width);
}

void CScrollablePane::UpdateScrollBars()
{
    const Core::C2DSize size = content ? content->GetSize() : Core::C2DSize();
    if (size == contentSize)
        return;
    contentSize = size;
    Core::C2DSize client;
    GetClientSize(client);
    WriteRange(SB_VERT, contentSize.height, client.height);
    WriteRange(SB_HORZ, contentSize.width, client.width);
}

void CScrollablePane::ScrollHorizontally(int32_t lines) { ScrollLines(SB_HORZ, lines, horizontalStep); }

void CScrollablePane::ScrollVertically(int32_t lines) { ScrollLines(SB_VERT, lines, verticalStep); }

void CScrollablePane::PageVertically(bool down)
{
    const auto page = static_cast<int32_t>(std::min<UINT>(ReadBar(SB_VERT).nPage, std::numeric_limits<int32_t>::max()));
    ScrollVertically(down ? page : -page);
}

bool CScrollablePane::CreateInWidget(IWidget& parent)
{
    const HWND parentWindow = parent.GetHandle();
    // A null parent would make a top-level window of a child class.
    if (!parentWindow || !::IsWindow(parentWindow))
        return false;
    return CreateChildWindow(parentWindow, true, false, 0);
}

void CScrollablePane::HandleEvent(INativeEvent& event)
{
    const uint32_t message = event.GetMessageId();
    if (message == WM_SIZE) {
        CWidget::HandleEvent(event);
        const auto lParam = static_cast<uint64_t>(event.GetLParam());
        const auto width = static_cast<int32_t>(lParam & 0xFFFF);
        const auto height = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
        WriteRange(SB_VERT, contentSize.height, height);
        WriteRange(SB_HORZ, contentSize.width, width);
        event.SetResult(0);
        return;
    }
    if (message != WM_HSCROLL && message != WM_VSCROLL) {
        CWidget::HandleEvent(event);
        return;
    }
    const bool vertical = message == WM_VSCROLL;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    const int32_t step = vertical ? verticalStep : horizontalStep;
    const SCROLLINFO info = ReadBar(bar);
    int64_t position = info.nPos;
    switch (event.GetWParam() & 0xFFFF) {
    case SB_LINEUP:
        position -= step;
        break;
    case SB_LINEDOWN:
        position += step;
        break;
    case SB_PAGEUP:
        position -= info.nPage;
        break;
    case SB_PAGEDOWN:
        position += info.nPage;
        break;
    case SB_THUMBTRACK:
        position = info.nTrackPos;
        break;
    // The horizontal bar has no counterpart: SB_LEFT and SB_RIGHT leave it where it is.
    case SB_TOP:
        if (vertical)
            position = info.nMin;
        break;
    case SB_BOTTOM:
        if (vertical)
            position = info.nMax;
        break;
    default:
        break;
    }
    MoveTo(bar, position);
    event.SetResult(0);
}

void CScrollablePane::OnWheel(const IMouseWheelEvent& event)
{
    if (!HasStyle(WS_VSCROLL)) {
        CMouseTarget::OnWheel(event);
        return;
    }
    ScrollVertically(-event.GetDelta());
}

bool CScrollablePane::AcceptsKey(const IKeyEvent& event)
{
    switch (event.GetKey()) {
    case KeyUp:
    case KeyDown:
    case KeyPageUp:
    case KeyPageDown:
        return HasStyle(WS_VSCROLL);
    case KeyLeft:
    case KeyRight:
        return HasStyle(WS_HSCROLL);
    default:
        return CKeyboardTarget::AcceptsKey(event);
    }
}

void CScrollablePane::OnKeyDown(const IKeyEvent& event)
{
    const int32_t count = event.GetRepeatCount();
    switch (event.GetKey()) {
    case KeyUp:
        ScrollVertically(-count);
        break;
    case KeyDown:
        ScrollVertically(count);
        break;
    case KeyLeft:
        ScrollHorizontally(-count);
        break;
    case KeyRight:
        ScrollHorizontally(count);
        break;
    // Lines, not pixels: nPage x the step, unlike the bar's own page request.
    case KeyPageUp:
        PageVertically(false);
        break;
    case KeyPageDown:
        PageVertically(true);
        break;
    default:
        CKeyboardTarget::OnKeyDown(event);
        break;
    }
}

bool CScrollablePane::HasStyle(uint32_t bits)
{
    const HWND window = GetHandle();
    return window && (static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE)) & bits) != 0;
}

void CScrollablePane::SetStyle(uint32_t bits, bool on)
{
    const HWND window = GetHandle();
    if (!window)
        return;
    const auto style = static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE));
    ::SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
}

SCROLLINFO CScrollablePane::ReadBar(int bar)
{
    SCROLLINFO info = EmptyInfo(ReadMask);
    if (!::GetScrollInfo(GetHandle(), bar, &info))
        info = EmptyInfo(ReadMask);
    return info;
}

void CScrollablePane::WriteRange(int bar, int32_t maximum, int32_t page)
{
    SCROLLINFO info = EmptyInfo(SIF_RANGE | SIF_PAGE);
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    ::SetScrollInfo(GetHandle(), bar, &info, TRUE);
    RedrawBars();
}

void CScrollablePane::RedrawBars()
{
    if (const HWND window = GetHandle(); window && HasStyle(WS_VSCROLL | WS_HSCROLL))
        ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CScrollablePane::MoveTo(int bar, int64_t position)
{
    const HWND window = GetHandle();
    if (!window)
        return;
    const int32_t old = ReadBar(bar).nPos;
    SCROLLINFO info = EmptyInfo(SIF_POS);
    // Far requests (a page of lines, a large count) must not wrap before the window system clamps them.
    info.nPos = static_cast<int>(
        std::clamp<int64_t>(position, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    ::SetScrollInfo(window, bar, &info, TRUE);
    const int32_t kept = ReadBar(bar).nPos;
    if (kept == old)
        return;
    const int32_t delta = old - kept;
    ::ScrollWindow(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
    RedrawBars();
    ::UpdateWindow(window);
}

void CScrollablePane::ScrollLines(int bar, int32_t lines, int32_t step)
{
    if (lines == 0)
        return;
    MoveTo(bar, int64_t{ReadBar(bar).nPos} + int64_t{step} * lines);
}

} // namespace Pellit::GUI::Widgets
