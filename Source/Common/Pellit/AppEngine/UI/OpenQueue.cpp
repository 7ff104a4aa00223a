#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::AppEngine {

void CSkinUIElementsHandler::QueueOpenWidget(GUI::IWidget* widget)
{
    auto* child = dynamic_cast<GUI::IChildCreate*>(widget);
    if (IsCollectionItem() || child == nullptr)
        return;
    const CParentContext parent = GetParentContext();
    GUI::IWidget* reference = GetCurrentParentContext().widget;
    if (reference == parent.widget || reference == widget)
        reference = nullptr;
    Core::ICommand* command = nullptr;
    if (parent.lightParent != nullptr) {
        command = new Core::TCallCommand([child, widget, reference, light = parent.lightParent] {
            if (child->CreateInLightWidget(*light) && reference != nullptr)
                widget->PlaceAbove(*reference);
        });
    } else if (parent.widget != nullptr) {
        command = new Core::TCallCommand([child, widget, reference, native = parent.widget] {
            if (child->CreateInWidget(*native) && reference != nullptr)
                widget->PlaceAbove(*reference);
        });
    } else if (parent.window != nullptr) {
        command = new Core::TCallCommand([child, window = parent.window] { child->CreateInWindow(*window); });
    }
    if (command != nullptr)
        GetCurrentOpenList()->Add(widget, command);
}

void CSkinUIElementsHandler::QueueOpenWindow(GUI::IChildCreate* child)
{
    if (IsCollectionItem() || child == nullptr)
        return;
    const CParentContext parent = GetParentContext();
    Core::ICommand* command = nullptr;
    if (parent.lightParent != nullptr)
        command = new Core::TCallCommand([child, light = parent.lightParent] { child->CreateInLightWidget(*light); });
    else if (parent.widget != nullptr)
        command = new Core::TCallCommand([child, native = parent.widget] { child->CreateInWidget(*native); });
    else if (parent.window != nullptr)
        command = new Core::TCallCommand([child, window = parent.window] { child->CreateInWindow(*window); });
    if (command != nullptr)
        GetCurrentOpenList()->Add(child, command);
}

} // namespace Pellit::AppEngine
