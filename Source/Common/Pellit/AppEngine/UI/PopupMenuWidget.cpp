/*
 * Remembers which kind of parent opened the menu and derives the native owner from it only when
 * the menu pops up.
 */
#include "Common/Pellit/AppEngine/UI/PopupMenuWidget.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace Pellit::AppEngine {

bool CPopupMenuWidget::CreateInWindow(GUI::IWindow& window)
{
    // Clearing the other two keeps at most one parent set; Popup tries the widget first, so a
    // stale one would win over a newer window.
    parentWindow = &window;
    parentWidget = nullptr;
    parentLightWidget = nullptr;
    return true;
}

bool CPopupMenuWidget::CreateInWidget(GUI::IWidget& parent)
{
    parentWidget = &parent;
    parentWindow = nullptr;
    parentLightWidget = nullptr;
    return true;
}

bool CPopupMenuWidget::CreateInLightWidget(GUI::ILightWidget& widget)
{
    parentLightWidget = &widget;
    parentWidget = nullptr;
    parentWindow = nullptr;
    return true;
}

bool CPopupMenuWidget::Popup()
{
    // A light widget is represented by its host. Without a host there is no owner and no window to
    // fall back on, so nothing is tracked.
    GUI::IWidget* owner = parentWidget;
    if (owner == nullptr && parentLightWidget != nullptr)
        owner = parentLightWidget->GetHostWidget();
    if (owner == nullptr && parentWindow != nullptr)
        owner = parentWindow->GetContent();
    const Core::C2DPoint at = GUI::Win32::GetCursorPosition();
    if (owner != nullptr)
        menu.Track(*owner, at);
    else if (parentWindow != nullptr)
        // A window without content still owns its popups.
        menu.Track(*parentWindow, at);
    return true;
}

} // namespace Pellit::AppEngine
