#pragma once
// Tabs over the system tab control. Each tab has a caption, an optional icon and a page that the tab
// widget creates as its own child the first time the page is shown; only the selected tab's page is
// visible. The owner places and sizes the pages. GUI thread.

#include <cstdint>
#include <vector>

#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI::Widgets {

class CTabWidget : public CWidget
{
public:
    CTabWidget();
    // Deletes the owned pages.
    ~CTabWidget() override;

    // The selection stored before creation is given to the new control.
    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;

    // Appends a tab. Owned pages are deleted by the tab widget, others must outlive it. The icon, when
    // given, is copied into the tab widget's image list.
    void AddTab(ICreatableWidget* page, const char* caption, bool owned, HBITMAP icon = nullptr);
    // Pages that are not owned stay as they are (created, and shown when one was).
    void RemoveAllTabs();
    // -1 when none.
    int32_t GetSelectedTab();
    // Without a window the index is only stored.
    void SetSelectedTab(int32_t index);
    bool IsMultiLine();

private:
    struct CPageEntry
    {
        ICreatableWidget* page;
        uint32_t owned;
    };

    void ShowSelectedPage();
    ICreatableWidget* PageAt(int32_t index) const;

    int32_t tabCount = 0;
    HIMAGELIST imageList = nullptr;
    std::vector<CPageEntry> pages;
    int32_t selectedTab = -1;
};

} // namespace Pellit::GUI::Widgets
