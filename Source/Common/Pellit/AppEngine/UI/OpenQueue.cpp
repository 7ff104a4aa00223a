/*
 * Turns widgets and windows met while a skin is read into open commands and puts them on the
 * current open list, keyed by the child's address, so that the opening itself is left to that
 * list. Collection items, and children whose parent context is empty, are passed over without a
 * message.
 */
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/UICommands.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::AppEngine {

namespace {

template <class Parent>
Core::ICommand* MakeOpenWidget(GUI::IWidget& widget, GUI::IChildCreate& creator, Parent& parent,
                               GUI::IWidget* reference)
{
    return new TOpenWidgetCommand<Parent>(widget, creator, parent, reference);
}

} // namespace

void CSkinUIElementsHandler::QueueOpenWidget(GUI::IWidget* widget)
{
    if (widget == nullptr || IsCollectionItem())
        return;
    // A widget that does not implement IChildCreate cannot be opened as a child, so it gets no
    // command.
    auto* creator = dynamic_cast<GUI::IChildCreate*>(widget);
    if (creator == nullptr)
        return;
    const CParentContext& parent = GetParentContext();
    // The reference comes from the current parent context, not from the one that supplies the
    // parent, and is passed on even when null.
    GUI::IWidget* reference = GetCurrentParentContext().widget;
    Core::ICommand* command = nullptr;
    // The first parent found wins: with both lightParent and widget set, the command opens into
    // lightParent.
    if (parent.lightParent != nullptr)
        command = MakeOpenWidget(*widget, *creator, *parent.lightParent, reference);
    else if (parent.widget != nullptr)
        command = MakeOpenWidget(*widget, *creator, *parent.widget, reference);
    else if (parent.window != nullptr)
        command = MakeOpenWidget(*widget, *creator, *parent.window, reference);
    if (command == nullptr)
        return;
    // Without a list nothing would take the command over, so it is deleted here and the widget
    // stays unqueued.
    if (ISkinWidgetOpenList* list = GetCurrentOpenList())
        list->Add(static_cast<const void*>(widget), command);
    else
        delete command;
}

void CSkinUIElementsHandler::QueueOpenWindow(GUI::IChildCreate* child)
{
    if (child == nullptr || IsCollectionItem())
        return;
    const CParentContext& parent = GetParentContext();
    Core::ICommand* command = nullptr;
    if (parent.lightParent != nullptr)
        command = new TOpenWindowCommand<GUI::ILightWidget>(*child, *parent.lightParent);
    else if (parent.widget != nullptr)
        command = new TOpenWindowCommand<GUI::IWidget>(*child, *parent.widget);
    else if (parent.window != nullptr)
        command = new TOpenWindowCommand<GUI::IWindow>(*child, *parent.window);
    if (command == nullptr)
        return;
    // The key is the address of the IChildCreate part, which under multiple inheritance can differ
    // from the IWidget address of the same object.
    if (ISkinWidgetOpenList* list = GetCurrentOpenList())
        list->Add(static_cast<const void*>(child), command);
    else
        delete command;
}

} // namespace Pellit::AppEngine
