#pragma once
// A small modal dialog that asks the user to pick one string of a list: a message, a drop-down list and
// the buttons "Ok" and "Cancel". Laid out once, when its window is created. GUI thread.

#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/DropDownList.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/GUI/Window.h"

namespace Pellit::GUI::Dialogs {

class CDropDownDialog : public CWindow, private CWidgetEventsTarget
{
public:
    CDropDownDialog();
    ~CDropDownDialog() override;

    void SetMessage(const char* text);
    // Items added after the window was created are not shown.
    void AddItem(const char* text);
    bool Create(HWND parent) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }

    // True when "Ok" (or Enter) ended the dialog; index is the list's selection when a button ended it,
    // -1 after Escape or the close box.
    bool RunModal(int32_t& index);
    using CWindow::RunModal;

private:
    bool OnCreate(const IWindowCreateEvent& event) override;
    void OnOk();
    void OnCancel();
    void ConnectButton(Widgets::CButton& button, Core::ICommand*& command, void (CDropDownDialog::*member)());

    LightWidgets::CTextLightWidget label{false};
    CLightWidgetAdapter labelHost{&label, false};
    Widgets::CDropDownList list;
    Widgets::CButton okButton;
    Widgets::CButton cancelButton;
    bool accepted = false;
    std::vector<Core::CCharString> choices;
    int32_t choiceCount = 0;
    int32_t longestChoice = 0;
    int32_t chosenIndex = -1;
    Core::ICommand* okCommand = nullptr;
    Core::ICommand* cancelCommand = nullptr;
};

} // namespace Pellit::GUI::Dialogs
