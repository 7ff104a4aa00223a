/*
 * Drives a system tooltip control for one tool: listeners on the tool's events turn native mouse
 * messages into relay and activate messages for the control. Both public creation calls go through
 * Create, which makes the control, registers the tool window and sends the current text; they then
 * attach the listeners to the new tool. A change of the text source runs UpdateText, which names
 * the registration again through toolWindow. Tool pointers are dropped when the tip or the tool is
 * destroyed, so each creation has to attach anew.
 */
#include "Common/Pellit/GUI/Widgets/Tooltip.h"

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Platform/Controls/WinControls.h"

namespace Pellit::GUI::Widgets {

namespace {

// TTS_NOPREFIX keeps ampersands in the text as they are; TTS_ALWAYSTIP shows the tip even while
// the tool's top-level window is inactive.
constexpr uint32_t PlainTipStyle = TTS_NOPREFIX | TTS_ALWAYSTIP;
constexpr uint32_t BalloonTipStyle = TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP;
// Setting a maximum width is also what makes the control honour line breaks in the text.
constexpr LPARAM MaximumTipWidth = 4096;
constexpr UINT MouseLeaveMessage = 0x2A3;

// A font object of its own with the handle's description: the handle stays its owner's.
Graphics::IFont* FontLike(HFONT handle)
{
    Graphics::CFont probe(handle);
    probe.DetachNativeFont();
    return new Graphics::CFont(static_cast<const Graphics::IFontDescription&>(probe));
}

} // namespace

// The qualified CWidget::GetEventsTarget() reaches the base's target; the override answers this
// object, which would then be its own next target. The text listener stays registered from here to
// the destructor, whether or not a control exists.
CTooltipBase::CTooltipBase(Core::TIConstValue<const char*>* textSource, int32_t tipStyle)
    : CWidgetEventsTarget(CWidget::GetEventsTarget()),
      textSource(textSource),
      tipStyle(tipStyle),
      font(Graphics::GetDefaultFont().Clone())
{
    textSource->GetValueChangedEventProvider().AddNotify(&textListener);
}

CTooltipBase::~CTooltipBase()
{
    RemoveToolListeners();
    delete relayListener;
    delete mouseOverListener;
    delete font;
    textSource->GetValueChangedEventProvider().RemoveNotify(&textListener);
}

// Lets go of the tool for good: once its window is destroyed (the tool's destruction destroys it too)
// the tool may go before the tooltip, which then never touches it again. The listeners stay for reuse.
void CTooltipBase::RemoveToolListeners()
{
    if (!toolWidget)
        return;
    if (relayListener)
        toolWidget->GetNativeEvents().RemoveNotify(relayListener);
    if (mouseOverListener)
        toolWidget->GetMouseOverEvents().RemoveNotify(dynamic_cast<Core::INotify*>(mouseOverListener));
    toolWidget = nullptr;
    lightTool = nullptr;
}

bool CTooltipBase::Create(IWidget& tool)
{
    Destroy();
    SetVisible(false);
    InitCommonControls();
    const uint32_t style = tipStyle == BalloonStyle ? BalloonTipStyle : PlainTipStyle;
    if (!CreateSystemControl(0, TOOLTIPS_CLASSA, nullptr, style, &tool) || !handle)
        return false;
    if (fontSet)
        ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetNativeFont()), 0);
    toolWindow = tool.GetHandle();
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId a window handle, so the whole window is the tool; TTF_TRANSPARENT
    // passes mouse messages that hit the tip on to the parent window.
    info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    info.hwnd = toolWindow;
    info.uId = reinterpret_cast<UINT_PTR>(toolWindow);
    info.lpszText = const_cast<char*>("No text");
    ::SendMessageA(handle, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    UpdateText();
    ::SendMessageA(handle, TTM_SETMAXTIPWIDTH, 0, MaximumTipWidth);
    return true;
}

// Runs from Create and on changes of the text source. Without a control it does nothing, which
// loses no text because Create reads the source again. The pair hwnd and uId must equal the one
// registered in Create, or the control finds no tool to update.
void CTooltipBase::UpdateText()
{
    if (!handle)
        return;
    const char* text = textSource->GetValue();
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = toolWindow;
    info.uId = reinterpret_cast<UINT_PTR>(toolWindow);
    info.lpszText = const_cast<char*>(text ? text : "");
    ::SendMessageA(handle, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

bool CTooltipBase::CreateInWidget(IWidget& parent)
{
    if (!Create(parent))
        return false;
    // A creation over another tool first lets go of the earlier one.
    RemoveToolListeners();
    if (!relayListener)
        relayListener = new Core::TArgCommand<CTooltipBase, const IEvent&>(this, &CTooltipBase::RelayMouseEvent);
    parent.GetNativeEvents().AddNotify(relayListener);
    toolWidget = &parent;
    lightTool = nullptr;
    toolWidget->SetMouseSensitive(true);
    return true;
}

// Destroys the earlier tip before looking for a host, so a false answer leaves no older tooltip
// either. The control is created over the host's window, while the listeners go on the light
// widget itself.
bool CTooltipBase::CreateInLightWidget(ILightWidget& widget)
{
    Destroy();
    IWidget* host = widget.GetHostWidget();
    if (!host || !Create(*host))
        return false;
    RemoveToolListeners();
    if (!relayListener)
        relayListener = new Core::TArgCommand<CTooltipBase, const IEvent&>(this, &CTooltipBase::RelayMouseEvent);
    if (!mouseOverListener)
        mouseOverListener = new Core::TCommand<CTooltipBase>(this, &CTooltipBase::OnToolMouseOver);
    widget.GetNativeEvents().AddNotify(relayListener);
    widget.GetMouseOverEvents().AddNotify(dynamic_cast<Core::INotify*>(mouseOverListener));
    lightTool = &widget;
    toolWidget = &widget;
    toolWidget->SetMouseSensitive(true);
    return true;
}

void CTooltipBase::OnDestroy(const IEvent& event)
{
    RemoveToolListeners();
    CWidgetEventsTarget::OnDestroy(event);
}

void CTooltipBase::Activate(bool active) { ::SendMessageA(handle, TTM_ACTIVATE, active ? TRUE : FALSE, 0); }

void CTooltipBase::RelayMouseMove()
{
    MSG message{};
    message.hwnd = toolWindow;
    message.message = WM_MOUSEMOVE;
    ::SendMessageA(handle, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void CTooltipBase::RelayMouseEvent(const IEvent& event)
{
    if (!handle)
        return;
    switch (event.GetNativeEvent().GetMessageId()) {
    case WM_MOUSEMOVE:
        RelayMouseMove();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Without show on click the control stays inactive until a button is released or the mouse
        // leaves.
        Activate(showOnClick);
        if (showOnClick)
            RelayMouseMove();
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Activate(true);
        break;
    case MouseLeaveMessage:
        // Deactivating hides a tip on display; activating again at once lets the next hover show
        // one.
        Activate(false);
        Activate(true);
        break;
    case WM_DESTROY:
        // The tool goes: the tip goes with it, as an owned window does, and lets go of the tool first.
        RemoveToolListeners();
        Destroy();
        break;
    default:
        break;
    }
}

// A light widget can lose the mouse while its host window keeps it, so this listener gives the tip
// the same off-and-on reset as a native leave message. It acts only once the mouse is no longer
// over the widget.
void CTooltipBase::OnToolMouseOver()
{
    if (lightTool && handle && !lightTool->IsMouseOver()) {
        Activate(false);
        Activate(true);
    }
}

void CTooltipBase::SetBackgroundColor(const Graphics::CColor& color)
{
    if (handle)
        ::SendMessageA(handle, TTM_SETTIPBKCOLOR, color.ToColorRef(), 0);
}

void CTooltipBase::SetTextColor(const Graphics::CColor& color)
{
    if (handle)
        ::SendMessageA(handle, TTM_SETTIPTEXTCOLOR, color.ToColorRef(), 0);
}

void CTooltipBase::SetDelay(uint16_t milliseconds)
{
    if (!handle)
        return;
    ::SendMessageA(handle, TTM_SETDELAYTIME, TTDT_INITIAL, milliseconds);
    ::SendMessageA(handle, TTM_SETDELAYTIME, TTDT_RESHOW, milliseconds);
}

void CTooltipBase::SetShowTime(uint16_t milliseconds)
{
    if (handle)
        ::SendMessageA(handle, TTM_SETDELAYTIME, TTDT_AUTOPOP, milliseconds);
}

void CTooltipBase::SetFont(const Graphics::IFont& newFont)
{
    fontSet = true;
    delete font;
    font = newFont.Clone();
    if (handle)
        ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetNativeFont()), 0);
}

// Follows the font the control reports: when its handle differs from the held one, the held object
// is deleted and replaced, so a pointer from an earlier call may no longer be valid. When the
// control names no font, the held one is the answer.
Graphics::IFont* CTooltipBase::GetFont()
{
    if (!handle)
        return font;
    auto answer = reinterpret_cast<HFONT>(::SendMessageA(handle, WM_GETFONT, 0, 0));
    if (answer && font && font->GetNativeFont() == answer)
        return font;
    if (answer) {
        delete font;
        font = FontLike(answer);
    }
    return font;
}

// For a light tool this is the host's widget, because the host window is what Create registered.
IWidget* CTooltipBase::GetToolWidget()
{
    if (!handle || ::SendMessageA(handle, TTM_GETTOOLCOUNT, 0, 0) == 0)
        return nullptr;
    return Win32::GetObjectFromHandle(toolWindow);
}

} // namespace Pellit::GUI::Widgets
