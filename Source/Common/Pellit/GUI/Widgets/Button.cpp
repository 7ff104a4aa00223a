#include "Common/Pellit/GUI/Widgets/Button.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/User/WinDialog.h"

namespace Pellit::GUI::Widgets {

namespace {

constexpr uint32_t ReflectedCommand = CWidgetBase::ReflectionBase + WM_COMMAND;
constexpr WORD DoubleClickedNotification = 5;
constexpr uint32_t PushButtonStyle = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
constexpr uint32_t CheckBoxStyle = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr uint32_t PushLikeStyle = 0x1000;

WORD NotificationOf(const INativeEvent& event) { return HIWORD(static_cast<WPARAM>(event.GetWParam())); }

bool IsReturnDown(const INativeEvent& event)
{
    return event.GetMessageId() == WM_KEYDOWN && event.GetWParam() == static_cast<uint64_t>(VK_RETURN);
}

// The control draws its own face; a parent that paints on erase lets it show through the parent's look.
template <class TDefault>
void PaintOverParent(IWidget& widget, TDefault&& defaultHandling)
{
    IWidget* parent = widget.GetParentWidget();
    if (parent)
        parent->SetPaintOnErase(true);
    defaultHandling();
    if (parent)
        parent->SetPaintOnErase(false);
}

void ApplyFont(HWND window)
{
    ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
}

const char* ReadCaption(HWND window, Core::CCharString& caption)
{
    if (window)
        Win32::GetWindowText(window, caption);
    return caption.c_str();
}

} // namespace

// ---- push button -----------------------------------------------------------------------------------

CButton::CButton() { SetSize(Core::C2DSize(75, 23)); }

CButton::~CButton() = default;

bool CButton::CreateInWidget(IWidget& parent)
{
    // The headless "Button" class is always registered: no common-controls initialisation to do.
    if (!CreateSystemControl(0, "Button", nullptr, PushButtonStyle, &parent))
        return false;
    ApplyFont(handle);
    Win32::SetWindowText(handle, caption.c_str());
    if (isDefault)
        SetDefault(true);
    return handle != nullptr;
}

void CButton::HandleEvent(INativeEvent& event)
{
    switch (event.GetMessageId()) {
    case WM_SETFOCUS:
        SetDefault(true);
        break;
    case WM_KILLFOCUS:
        SetDefault(false);
        break;
    case WM_PAINT:
        PaintOverParent(*this, [&] { CWidget::HandleEvent(event); });
        return;
    case ReflectedCommand:
        if (NotificationOf(event) == BN_CLICKED) {
            OnClicked();
            clickEvents.Notify();
            return;
        }
        if (NotificationOf(event) == DoubleClickedNotification)
            return;
        break;
    default:
        if (IsReturnDown(event))
            Click();
        break;
    }
    CWidget::HandleEvent(event);
}

void CButton::SetText(const char* text)
{
    caption = text ? text : "";
    Win32::SetWindowText(handle, caption.c_str());
}

const char* CButton::GetText() { return ReadCaption(handle, caption); }

void CButton::SetDefault(bool isDefault)
{
    if (handle)
        Win32::SetStyleBits(handle, BS_DEFPUSHBUTTON, isDefault);
    InvalidateAll();
    this->isDefault = isDefault;
}

void CButton::Click()
{
    if (handle)
        ::SendMessageA(handle, BM_CLICK, 0, 0);
}

// ---- check box -------------------------------------------------------------------------------------

CCheckBoxBase::CCheckBoxBase() { SetSize(Core::C2DSize(13, 13)); }

CCheckBoxBase::~CCheckBoxBase() = default;

bool CCheckBoxBase::CreateInWidget(IWidget& parent)
{
    if (!CreateSystemControl(0, "Button", nullptr, CheckBoxStyle, &parent))
        return false;
    ApplyFont(handle);
    Win32::SetStyleBits(handle, PushLikeStyle, pushLike);
    InvalidateAll();
    return true;
}

void CCheckBoxBase::HandleEvent(INativeEvent& event)
{
    const uint32_t message = event.GetMessageId();
    if (message == WM_PAINT) {
        PaintOverParent(*this, [&] { CWidget::HandleEvent(event); });
        return;
    }
    if (IsReturnDown(event) && handle)
        ::SendMessageA(handle, BM_CLICK, 0, 0);
    CWidget::HandleEvent(event);
    if (message == ReflectedCommand && NotificationOf(event) == BN_CLICKED) {
        // A derived box may not have its handler yet (or any): the click events still follow.
        if (IButtonEventsHandler* handler = GetEventsHandler())
            handler->OnClick();
        clickEvents.Notify();
    }
}

void CCheckBoxBase::SetText(const char* text)
{
    caption = text ? text : "";
    Win32::SetWindowText(handle, caption.c_str());
}

const char* CCheckBoxBase::GetText() { return ReadCaption(handle, caption); }

void CCheckBoxBase::SetPushLike(bool pushLike)
{
    this->pushLike = pushLike;
    if (handle)
        Win32::SetStyleBits(handle, PushLikeStyle, pushLike);
}

bool CCheckBoxBase::IsChecked() { return handle && ::SendMessageA(handle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CCheckBoxBase::SetChecked(bool checked)
{
    if (handle)
        ::SendMessageA(handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace Pellit::GUI::Widgets
