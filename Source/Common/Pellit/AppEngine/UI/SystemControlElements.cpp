/*
 * Builds the native check box, drop-down list and button that a skin can place for system
 * parameters and actions. Each open handler pushes the inherited style, creates the control on a
 * placeholder from the model, connects it through the element's attributes, works out its size and
 * passes it to AddNativeWidget. Failures are gathered in a flag instead of returning early, so the
 * control is handed over on every path. The button is also entered in its window's default button
 * manager when there is a window.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/GUI/DefaultButtonManager.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// "width" and "height", the control's natural size by default; negatives count as 0.
Core::C2DSize NativeSize(const GUI::IWidget& widget, const IConstNamedAttributes& attributes)
{
    // The size is read from the finished control, so call this after the settings that may change
    // it. With a natural size of 75 by 23, width -10 and no height give 0 by 23.
    const Core::C2DSize natural = widget.GetSize();
    return Core::C2DSize(std::max(0, Binders::ReadCoordinate(attributes, "width", natural.width)),
                         std::max(0, Binders::ReadCoordinate(attributes, "height", natural.height)));
}

// Takes the button out of the window's manager at unload, while both still exist, so that neither
// keeps the other's address past its life.
class CRemoveDefaultButton : public Core::ICommand
{
public:
    CRemoveDefaultButton(GUI::CDefaultButtonManager& buttons, GUI::IButton& button) : buttons(buttons), button(button)
    {}
    void Execute() override { buttons.RemoveButton(&button); }

private:
    GUI::CDefaultButtonManager& buttons;
    GUI::IButton& button;
};

} // namespace

// Each element needs its open and close handler registered under the same name; all three share
// CloseElement because closing them needs nothing special.
void CSkinUIElementsHandler::RegisterSystemControlElementHandlers()
{
    AddOpenHandler("SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::OnSystemParamCheckBox);
    AddCloseHandler("SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::OnSystemParamDropDownList);
    AddCloseHandler("SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::OnSystemActionButton);
    AddCloseHandler("SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::CloseElement);
}

bool CSkinUIElementsHandler::OnSystemParamCheckBox(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // The constructor takes a parameter by reference, so the placeholder stands in until
    // ConnectParam handles the one the attributes name.
    auto* box = new CGUISysParamCheckBox(*modelFactory.GetModel()->GetParamPlaceholder());
    ConnectParam(&box->GetControl(), attributes);
    bool ok = BindControlAttributes(&box->GetControl(), attributes);
    box->SetPushLike(GetBool(attributes, "button_style", "true"));
    const Core::C2DSize size = NativeSize(*box, attributes);
    // The call stands before "&& ok" so that the attributes are bound even after an earlier step
    // failed.
    ok = BindWidgetAttributes(box, attributes) && ok;
    return AddNativeWidget(box, attributes, size, false, false, true) && ok;
}

bool CSkinUIElementsHandler::OnSystemParamDropDownList(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* list = new CGUISysParamDropDownList(*modelFactory.GetModel()->GetParamPlaceholder(), true);
    ConnectParam(&list->GetControl(), attributes);
    // The list has two connections from the same attributes: the control that changes the
    // parameter and the text viewer, which gets it as const.
    ConnectConstParam(&list->GetTextViewer(), attributes);
    bool ok = BindControlAttributes(&list->GetControl(), attributes);
    // A bad format only warns and keeps the default.
    modelFactory.ParseValueFormat(&list->GetTextViewer().GetFormatter(), attributes);
    // The font is set before NativeSize reads the list's size, so that a natural size depending on
    // the font is the right one. It is asked for after the style was pushed.
    list->SetFont(GetCurrentFont());
    const Core::C2DSize size = NativeSize(*list, attributes);
    ok = BindWidgetAttributes(list, attributes) && ok;
    return AddNativeWidget(list, attributes, size, false, false, true) && ok;
}

bool CSkinUIElementsHandler::OnSystemActionButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* button = new CGUISysActionButton(*modelFactory.GetModel()->GetActionPlaceholder());
    ConnectAction(&button->GetActionControl(), attributes);
    GUI::IWindow* window = GetParentContext().window;
    const bool isDefault = GetBool(attributes, "default_button", "true");
    if (window != nullptr) {
        GUI::CDefaultButtonManager& buttons = window->GetDefaultButtonManager();
        buttons.RegisterButton(button);
        // The unload command is added together with the registration, so a registered button has
        // its removal queued even when a later step fails.
        skinUI->AddUnloadCommand(new CRemoveDefaultButton(buttons, *button));
        if (isDefault)
            buttons.SetDefaultButton(button);
    } else if (isDefault) {
        // Without a window there is no manager to choose the default button, so the button is
        // marked directly.
        button->SetDefault(true);
    }
    const Core::C2DSize size = NativeSize(*button, attributes);
    bool ok = BindWidgetAttributes(button, attributes);
    ok = AddNativeWidget(button, attributes, size, false, false, true) && ok;
    // The action control is what gets captured, not the button widget around it, and this happens
    // even when binding or adding reported a failure.
    skinUI->AddCapture(&button->GetActionControl());
    return ok;
}

} // namespace Pellit::AppEngine
