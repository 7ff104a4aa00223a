/*
 * Asks the user to pick one entry of a list and confirm or cancel. Message and choices are
 * collected before the window exists; OnCreate then builds the controls, lays them out once and
 * connects the buttons. OnOk and OnCancel store the outcome in members and destroy the window,
 * after which RunModal hands the outcome to the caller.
 */
#include "Common/Pellit/GUI/Dialogs/DropDownDialog.h"

#include <algorithm>
#include <cstring>

#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"

namespace Pellit::GUI::Dialogs {

using Layout::CLayoutOptions;
using Layout::ELayoutType;

CDropDownDialog::CDropDownDialog() : CWidgetEventsTarget(&CWindow::GetEventsTarget())
{
    label.text.SetValue("");
    GetDefaultButtonManager().RegisterButton(&okButton);
    GetDefaultButtonManager().RegisterButton(&cancelButton);
    SetCloseOnEscape(true);
}

CDropDownDialog::~CDropDownDialog()
{
    // The manager borrows the buttons, which are members here, so they are unsubscribed while they
    // still exist.
    GetDefaultButtonManager().RemoveAllButtons();
    if (okCommand) {
        // The command is held as an ICommand but was subscribed as an INotify, so a cross-cast
        // finds the pointer to remove before the delete.
        okButton.GetClickEventProvider().RemoveNotify(dynamic_cast<Core::INotify*>(okCommand));
        delete okCommand;
    }
    if (cancelCommand) {
        cancelButton.GetClickEventProvider().RemoveNotify(dynamic_cast<Core::INotify*>(cancelCommand));
        delete cancelCommand;
    }
}

void CDropDownDialog::SetMessage(const char* text) { label.text.SetValue(text); }

void CDropDownDialog::AddItem(const char* text)
{
    // A null text still adds an empty choice, so the indices match the order of the AddItem calls.
    choices.emplace_back(text ? text : "");
    ++choiceCount;
    // Lengths count bytes without the terminator: "One" and "Three" give 5, which OnCreate uses to
    // reserve room in the list.
    if (text)
        longestChoice = std::max(longestChoice, static_cast<int32_t>(std::strlen(text)));
}

bool CDropDownDialog::Create(HWND parent) { return CreateWithDialogClass(parent, 0); }

void CDropDownDialog::ConnectButton(Widgets::CButton& button, Core::ICommand*& command,
                                    void (CDropDownDialog::*member)())
{
    // A button that already has its listener keeps it, so one click cannot run the member twice.
    if (command)
        return;
    auto* listener = new Core::TCommand<CDropDownDialog>(this, member);
    command = listener;
    button.GetClickEventProvider().AddNotify(listener);
}

bool CDropDownDialog::OnCreate(const IWindowCreateEvent& event)
{
    IWidget* content = GetContent();
    if (!content || !CWidgetEventsTarget::OnCreate(event))
        return false;
    list.CreateInWidget(*content);
    list.SetVisible(true);
    list.ReserveItems(choiceCount, longestChoice);
    for (const Core::CCharString& choice : choices)
        list.AddItem(choice.c_str());
    // The first choice is preselected, so confirming at once picks index 0 when there are choices.
    list.SetSelectedIndex(0);
    okButton.CreateInWidget(*content);
    cancelButton.CreateInWidget(*content);
    labelHost.CreateInWidget(*content);
    okButton.SetVisible(true);
    cancelButton.SetVisible(true);
    labelHost.SetVisible(true);
    GetDefaultButtonManager().SetDefaultButton(&okButton);
    okButton.SetText("Ok");
    cancelButton.SetText("Cancel");

    // The cells are locals that serve this single layout pass; the widgets they point to are
    // members and stay.
    CWidgetLayoutCell window(content, 20, 10, 5, ELayoutType::Vertical);
    CWidgetLayoutCell labelCell(&labelHost, 0, 0, 0, ELayoutType::Vertical);
    CWidgetLayoutCell listCell(&list, 0, 0, 0, ELayoutType::Vertical);
    Layout::CGroupLayoutCell gap(Core::C2DSize(0, 0), 0, 0, 0, ELayoutType::Vertical);
    Layout::CGroupLayoutCell buttons(Core::C2DSize(0, 0), 0, 0, 10, ELayoutType::Horizontal);
    CWidgetLayoutCell okCell(&okButton, 0, 0, 0, ELayoutType::Vertical);
    CWidgetLayoutCell cancelCell(&cancelButton, 0, 0, 0, ELayoutType::Vertical);
    CLayoutOptions centred;
    CLayoutOptions fullWidth;
    fullWidth.SetWidth(1.0f);
    CLayoutOptions plain;
    plain.SetHAlign(Core::Align::EHAlign::Left);
    plain.SetVAlign(Core::Align::EVAlign::Top);
    CLayoutOptions row;
    row.SetHAlign(Core::Align::EHAlign::Right);
    row.SetVAlign(Core::Align::EVAlign::Center);
    buttons.AddChild(&okCell, centred, 0);
    buttons.AddChild(&cancelCell, centred, 0);
    window.AddChild(&labelCell, centred, 0);
    window.AddChild(&listCell, fullWidth, 0);
    window.AddChild(&gap, plain, 0);
    window.AddChild(&buttons, row, 0);
    window.SetHorizontalFit(true);
    window.SetVerticalFit(true);
    window.UpdateSize();
    window.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    // Locals die in reverse order, children before their groups, so the child lists are emptied
    // while all the cells still exist.
    window.Clear();
    buttons.Clear();

    // Centring needs the final size, so it follows the layout.
    Win32::CenterWindow(*this);
    ConnectButton(okButton, okCommand, &CDropDownDialog::OnOk);
    ConnectButton(cancelButton, cancelCommand, &CDropDownDialog::OnCancel);
    list.SetFocus(true);
    return true;
}

bool CDropDownDialog::RunModal(int32_t& index)
{
    // A run that ends through neither button leaves -1 as the index.
    chosenIndex = -1;
    CWindow::RunModal(true);
    index = chosenIndex;
    return accepted;
}

void CDropDownDialog::OnOk()
{
    accepted = true;
    // The selection is read before Destroy, while the list still has its window.
    chosenIndex = list.GetSelectedIndex();
    Destroy();
}

void CDropDownDialog::OnCancel()
{
    accepted = false;
    // Cancelling reports the selected index too, so a caller must go by RunModal's answer and not
    // by the index.
    chosenIndex = list.GetSelectedIndex();
    Destroy();
}

} // namespace Pellit::GUI::Dialogs
