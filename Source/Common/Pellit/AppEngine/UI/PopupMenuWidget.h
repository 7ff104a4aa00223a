#pragma once
// The context menu of a skin's POPUP_MENU: it creates no native object of its own, learns its owner when
// its parent opens, and pops up at the mouse position owned by that parent. GUI thread only.

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::AppEngine {

class CPopupMenuWidget : public virtual GUI::IChildCreate, public virtual Core::IDisconnect
{
public:
    CPopupMenuWidget() = default;
    CPopupMenuWidget(const CPopupMenuWidget&) = delete;
    CPopupMenuWidget& operator=(const CPopupMenuWidget&) = delete;

    // GUI thread, from the opening command of the parent: each remembers its (borrowed) parent and
    // forgets the other two. True.
    bool CreateInWindow(GUI::IWindow& window) override;
    bool CreateInWidget(GUI::IWidget& parent) override;
    bool CreateInLightWidget(GUI::ILightWidget& widget) override;

    // GUI thread, the command of "<id>.Popup": tracks the menu at the mouse, owned by the native widget
    // of the parent; nothing without a known parent. True.
    bool Popup();

    // GUI thread, from the skin model at unload: the items no longer follow their actions.
    void Disconnect() override { menu.DisconnectAll(true); }

    // The menu that POPUP_MENU and MENU_ITEM fill.
    GUI::CPopupMenu& GetMenu() noexcept { return menu; }
    // Notified after an item ran ("<id>.item_selected").
    Core::IEventProvider& GetItemSelectedEvents() { return menu.GetEvents(); }

private:
    GUI::CPopupMenu menu;
    GUI::ILightWidget* parentLightWidget = nullptr;
    GUI::IWidget* parentWidget = nullptr;
    GUI::IWindow* parentWindow = nullptr;
};

} // namespace Pellit::AppEngine
