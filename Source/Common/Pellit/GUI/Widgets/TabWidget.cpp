#include "Common/Pellit/GUI/Widgets/TabWidget.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::GUI::Widgets {

namespace {

constexpr uint32_t ReflectedNotify = CWidgetBase::ReflectionBase + WM_NOTIFY;
constexpr uint32_t TabStyle = WS_CHILD | WS_TABSTOP;

} // namespace

CTabWidget::CTabWidget() { SetSize(Core::C2DSize(200, 200)); }

CTabWidget::~CTabWidget() { RemoveAllTabs(); }

bool CTabWidget::CreateInWidget(IWidget& parent)
{
    InitCommonControls();
    const bool created = CreateSystemControl(0, WC_TABCONTROLA, nullptr, TabStyle, &parent);
    if (handle)
        ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SetSelectedTab(selectedTab);
    return created;
}

ICreatableWidget* CTabWidget::PageAt(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < pages.size() ? pages[static_cast<size_t>(index)].page : nullptr;
}

void CTabWidget::AddTab(ICreatableWidget* page, const char* caption, bool owned, HBITMAP icon)
{
    int imageIndex = -1;
    if (icon) {
        if (!imageList)
            imageList = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
        if (imageList) {
            imageIndex = ImageList_Add(imageList, icon, nullptr);
            if (handle)
                ::SendMessageA(handle, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(imageList));
        }
    }
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(caption ? caption : "");
    item.iImage = imageIndex;
    if (handle)
        ::SendMessageA(handle, TCM_INSERTITEMA, static_cast<WPARAM>(tabCount), reinterpret_cast<LPARAM>(&item));
    pages.push_back(CPageEntry{page, owned ? 1u : 0u});
    if (handle)
        selectedTab = static_cast<int32_t>(::SendMessageA(handle, TCM_GETCURSEL, 0, 0));
    if (tabCount != selectedTab) {
        if (page)
            page->SetVisible(false);
    } else {
        ShowSelectedPage();
    }
    ++tabCount;
}

void CTabWidget::ShowSelectedPage()
{
    if (handle)
        selectedTab = static_cast<int32_t>(::SendMessageA(handle, TCM_GETCURSEL, 0, 0));
    ICreatableWidget* page = PageAt(selectedTab);
    if (!page)
        return;
    if (!page->IsCreated())
        page->CreateInWidget(*this);
    page->SetVisible(true);
}

void CTabWidget::SetSelectedTab(int32_t index)
{
    selectedTab = index;
    if (!handle)
        return;
    const auto previous = static_cast<int32_t>(::SendMessageA(handle, TCM_SETCURSEL, static_cast<WPARAM>(index), 0));
    if (previous != -1 && previous != index)
        if (ICreatableWidget* page = PageAt(previous))
            page->SetVisible(false);
    ShowSelectedPage();
}

int32_t CTabWidget::GetSelectedTab()
{
    if (handle)
        selectedTab = static_cast<int32_t>(::SendMessageA(handle, TCM_GETCURSEL, 0, 0));
    return selectedTab;
}

void CTabWidget::RemoveAllTabs()
{
    if (handle)
        ::SendMessageA(handle, TCM_DELETEALLITEMS, 0, 0);
    tabCount = 0;
    if (imageList) {
        if (handle)
            ::SendMessageA(handle, TCM_SETIMAGELIST, 0, 0);
        ImageList_Destroy(imageList);
        imageList = nullptr;
    }
    std::vector<CPageEntry> removed;
    removed.swap(pages);
    for (const CPageEntry& entry : removed)
        if (entry.owned)
            delete entry.page;
}

bool CTabWidget::IsMultiLine()
{
    return handle && (static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE)) & TCS_MULTILINE) != 0;
}

void CTabWidget::HandleEvent(INativeEvent& event)
{
    if (event.GetMessageId() == ReflectedNotify && event.GetLParam()) {
        const auto* header = reinterpret_cast<const NMHDR*>(event.GetLParam());
        if (header->code == TCN_SELCHANGING) {
            if (ICreatableWidget* page = PageAt(GetSelectedTab()))
                page->SetVisible(false);
            event.SetResult(0);
            return;
        }
        if (header->code == TCN_SELCHANGE) {
            ShowSelectedPage();
            event.SetResult(0);
            return;
        }
    }
    CWidget::HandleEvent(event);
}

} // namespace Pellit::GUI::Widgets
