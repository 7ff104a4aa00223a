#include "Common/Pellit/GUI/Widgets/DropDownList.h"

#include <algorithm>
#include <string>

#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::GUI::Widgets {

namespace {

constexpr uint32_t ReflectedCommand = CWidgetBase::ReflectionBase + WM_COMMAND;
constexpr uint32_t ListStyle = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;

// A font object of its own with the handle's description: the handle stays its owner's.
Graphics::IFont* FontLike(HFONT handle)
{
    Graphics::CFont probe(handle);
    probe.DetachNativeFont();
    return new Graphics::CFont(static_cast<const Graphics::IFontDescription&>(probe));
}

} // namespace

CDropDownListWidgetBase::CDropDownListWidgetBase() { SetSize(Core::C2DSize(75, 23)); }

CDropDownListWidgetBase::~CDropDownListWidgetBase() { delete font; }

bool CDropDownListWidgetBase::CreateInWidget(IWidget& parent)
{
    InitCommonControls();
    if (!CreateSystemControl(WS_EX_CLIENTEDGE, "ComboBox", "", ListStyle, &parent))
        return false;
    Send(WM_SETFONT, reinterpret_cast<uintptr_t>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return true;
}

void CDropDownListWidgetBase::HandleEvent(INativeEvent& event)
{
    if (event.GetMessageId() == ReflectedCommand) {
        IDropDownListEventsHandler* handler = GetEventsHandler();
        switch (static_cast<int>(HIWORD(static_cast<WPARAM>(event.GetWParam())))) {
        case CBN_SELCHANGE:
            if (handler)
                handler->OnSelectionChanged(GetSelectedIndex());
            break;
        case CBN_SELENDOK:
            if (handler)
                handler->OnSelectionEndOk();
            break;
        case CBN_SELENDCANCEL:
            if (handler)
                handler->OnSelectionEndCancel();
            break;
        default:
            break;
        }
    }
    CWidget::HandleEvent(event);
}

intptr_t CDropDownListWidgetBase::Send(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return handle ? ::SendMessageA(handle, message, wParam, lParam) : CB_ERR;
}

int32_t CDropDownListWidgetBase::ReserveItems(int32_t count, int32_t bytes)
{
    return static_cast<int32_t>(Send(CB_INITSTORAGE, static_cast<uintptr_t>(count), bytes));
}

int32_t CDropDownListWidgetBase::AddItem(const char* text)
{
    return static_cast<int32_t>(Send(CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(text)));
}

int32_t CDropDownListWidgetBase::GetItemText(int32_t index, char* buffer, size_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    // Item texts come from outside (names reported by hosted plug-ins): never trust them to fit.
    const intptr_t length = Send(CB_GETLBTEXTLEN, static_cast<uintptr_t>(index), 0);
    if (length < 0 || !buffer || size == 0)
        return -1;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    if (Send(CB_GETLBTEXT, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(text.data())) < 0)
        return -1;
    const size_t copied = std::min(static_cast<size_t>(length), size - 1);
    std::copy_n(text.data(), copied, buffer);
    buffer[copied] = '\0';
    return static_cast<int32_t>(length);
}

int32_t CDropDownListWidgetBase::RemoveItem(int32_t index)
{
    return static_cast<int32_t>(Send(CB_DELETESTRING, static_cast<uintptr_t>(index), 0));
}

void CDropDownListWidgetBase::RemoveAllItems() { Send(CB_RESETCONTENT, 0, 0); }

int32_t CDropDownListWidgetBase::SetSelectedIndex(int32_t index)
{
    return static_cast<int32_t>(Send(CB_SETCURSEL, static_cast<uintptr_t>(static_cast<intptr_t>(index)), 0));
}

int32_t CDropDownListWidgetBase::GetSelectedIndex() { return static_cast<int32_t>(Send(CB_GETCURSEL, 0, 0)); }

int32_t CDropDownListWidgetBase::GetItemsCount() { return static_cast<int32_t>(Send(CB_GETCOUNT, 0, 0)); }

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& newFont)
{
    delete font;
    font = newFont.Clone();
    Send(WM_SETFONT, reinterpret_cast<uintptr_t>(font->GetNativeFont()), 0);
}

Graphics::IFont* CDropDownListWidgetBase::GetFont()
{
    if (!handle)
        return font;
    auto answer = reinterpret_cast<HFONT>(Send(WM_GETFONT, 0, 0));
    if (font && font->GetNativeFont() == answer)
        return font;
    delete font;
    font = answer ? FontLike(answer) : nullptr;
    return font;
}

} // namespace Pellit::GUI::Widgets
