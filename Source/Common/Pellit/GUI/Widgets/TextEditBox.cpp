#include "Common/Pellit/GUI/Widgets/TextEditBox.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"

namespace Pellit::GUI::Widgets {

namespace {

constexpr uint32_t ReflectedCommand = CWidgetBase::ReflectionBase + WM_COMMAND;
constexpr uint32_t ReflectedColorEdit = CWidgetBase::ReflectionBase + WM_CTLCOLOREDIT;
constexpr uint32_t ReflectedColorStatic = CWidgetBase::ReflectionBase + WM_CTLCOLORSTATIC;
constexpr uint32_t EditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr int32_t IBeamCursorKind = 12;

bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// A font object of its own with the handle's description: the handle stays its owner's.
Graphics::IFont* FontLike(HFONT handle)
{
    Graphics::CFont probe(handle);
    probe.DetachNativeFont();
    return new Graphics::CFont(static_cast<const Graphics::IFontDescription&>(probe));
}

} // namespace

CTextEditBoxBase::CTextEditBoxBase(DataModel::TICaptureValue<const char*>* boundText)
    : boundText(boundText),
      textColor(Graphics::CColor::FromColorRef(GetSysColor(COLOR_WINDOWTEXT))),
      backgroundColor(Graphics::CColor::FromColorRef(GetSysColor(COLOR_WINDOW))),
      textBackgroundColor(backgroundColor)
{
    textListener = new Core::TCommand<CTextEditBoxBase>(this, &CTextEditBoxBase::InvalidateAll);
    boundText->GetValueChangedEventProvider().AddNotify(textListener);
    std::unique_ptr<GUI::CCursor> cursor(GUI::CreateStandardCursor(IBeamCursorKind));
    SetCursor(cursor.get());
    SetSize(Core::C2DSize(75, 23));
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    boundText->GetValueChangedEventProvider().RemoveNotify(textListener, true);
    delete[] readBuffer;
    delete font;
    if (backgroundBrush)
        DeleteObject(backgroundBrush);
}

bool CTextEditBoxBase::CreateInWidget(IWidget& parent)
{
    InitCommonControls();
    if (!CreateSystemControl(clientEdge ? WS_EX_CLIENTEDGE : 0, "Edit", nullptr, EditStyle, &parent))
        return false;
    HGDIOBJ fontHandle = font ? static_cast<HGDIOBJ>(font->GetNativeFont()) : GetStockObject(DEFAULT_GUI_FONT);
    ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle), 0);
    SetTabStop(true);
    const char* value = boundText->GetValue();
    ::SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value ? value : ""));
    return handle != nullptr;
}

const char* CTextEditBoxBase::ReadControlText()
{
    const auto length = static_cast<uint32_t>(std::max<LRESULT>(0, ::SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0)));
    if (!readBuffer || length != readBufferLength) {
        delete[] readBuffer;
        readBufferLength = length;
        readBuffer = new char[length + 1];
    }
    readBuffer[0] = '\0';
    ::SendMessageA(handle, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(readBuffer));
    readBuffer[length] = '\0';
    return readBuffer;
}

void CTextEditBoxBase::WriteBack() { boundText->SetValue(ReadControlText()); }

void CTextEditBoxBase::InvalidateAll()
{
    CWidget::InvalidateAll();
    if (synchronising || !handle)
        return;
    synchronising = true;
    const char* shown = ReadControlText();
    const char* value = boundText->GetValue();
    if (!SameText(shown, value)) {
        ::SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value ? value : ""));
        // The typed text was replaced by the value: writing it back later would undo the new value.
        modified = false;
    }
    synchronising = false;
}

void CTextEditBoxBase::ColorControl(INativeEvent& event)
{
    if (reinterpret_cast<HWND>(event.GetLParam()) != handle) {
        event.SetResult(0);
        return;
    }
    if (HDC dc = reinterpret_cast<HDC>(event.GetWParam())) {
        ::SetTextColor(dc, textColor.ToColorRef());
        ::SetBkColor(dc, textBackgroundColor.ToColorRef());
    }
    if (!backgroundBrush)
        backgroundBrush = CreateSolidBrush(backgroundColor.ToColorRef());
    event.SetResult(reinterpret_cast<int64_t>(backgroundBrush));
}

void CTextEditBoxBase::HandleEvent(INativeEvent& event)
{
    switch (event.GetMessageId()) {
    case WM_SETFOCUS:
        boundText->Capture();
        CWidget::HandleEvent(event);
        event.SetResult(0);
        return;
    case WM_KILLFOCUS:
        if (modified) {
            modified = false;
            WriteBack();
        }
        boundText->Release();
        break;
    case WM_PAINT:
        CWidget::HandleEvent(event);
        if (backgroundBrush) {
            DeleteObject(backgroundBrush);
            backgroundBrush = nullptr;
        }
        return;
    case WM_CHAR: {
        const uint64_t character = event.GetWParam();
        if (character == '\r') {
            if (modified) {
                modified = false;
                WriteBack();
            }
            boundText->Release();
            boundText->Capture();
            enterEvents.Notify();
            event.SetResult(0);
            CWidget::InvalidateAll();
            return;
        }
        if (character == '\t') {
            event.SetResult(0);
            CWidget::InvalidateAll();
            return;
        }
        modified = character != 3;
        CWidget::HandleEvent(event);
        CWidget::InvalidateAll();
        return;
    }
    case ReflectedCommand:
        if (HIWORD(static_cast<WPARAM>(event.GetWParam())) == EN_UPDATE && changeOnType)
            WriteBack();
        break;
    case ReflectedColorEdit:
    case ReflectedColorStatic:
        ColorControl(event);
        return;
    default:
        break;
    }
    CWidget::HandleEvent(event);
}

void CTextEditBoxBase::SetLowerCase(bool lowerCase)
{
    if (handle)
        Win32::SetStyleBits(handle, ES_LOWERCASE, lowerCase);
}

void CTextEditBoxBase::SetUpperCase(bool upperCase)
{
    if (handle)
        Win32::SetStyleBits(handle, ES_UPPERCASE, upperCase);
}

void CTextEditBoxBase::SetTextColor(const Graphics::CColor& color)
{
    if (color == textColor)
        return;
    textColor = color;
    InvalidateAll();
}

void CTextEditBoxBase::SetBackgroundColor(const Graphics::CColor& color)
{
    if (color == backgroundColor)
        return;
    backgroundColor = color;
    if (backgroundBrush) {
        DeleteObject(backgroundBrush);
        backgroundBrush = nullptr;
    }
    InvalidateAll();
}

void CTextEditBoxBase::SetTextBackgroundColor(const Graphics::CColor& color)
{
    if (color == textBackgroundColor)
        return;
    textBackgroundColor = color;
    InvalidateAll();
}

void CTextEditBoxBase::SetFont(const Graphics::IFont& newFont)
{
    delete font;
    font = newFont.Clone();
    if (handle)
        ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetNativeFont()), 0);
}

Graphics::IFont* CTextEditBoxBase::GetFont()
{
    if (!handle)
        return font;
    auto answer = reinterpret_cast<HFONT>(::SendMessageA(handle, WM_GETFONT, 0, 0));
    if (answer && (!font || font->GetNativeFont() != answer)) {
        delete font;
        font = FontLike(answer);
    }
    return font;
}

void CTextEditBoxBase::SelectAllText()
{
    const char* value = boundText->GetValue();
    if (value && handle)
        ::SendMessageA(handle, EM_SETSEL, 0, static_cast<LPARAM>(std::strlen(value)));
}

} // namespace Pellit::GUI::Widgets
