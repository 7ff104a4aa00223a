/*
 * Builds the settings window out of member widgets and turns the way it closes into a bool.
 * OnCreate fills the tab widget, lays everything out once and hooks the two buttons to the
 * commands. A click runs OnOk or OnCancel, which record the answer and destroy the window; that
 * ends the modal loop, and RunModal returns the recorded answer. The panes, buttons and commands
 * are members that outlive the window, so OnDestroy and the destructor detach them explicitly.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginSettingsDialog.h"

#include "Common/Pellit/Core/SettingsDialogSizes.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Layout::ELayoutType;

namespace {

// The wait cursor while the panes are built; the previous cursor comes back at the end.
class CWaitCursorScope
{
public:
    CWaitCursorScope() : previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;
    ~CWaitCursorScope() { SetCursor(previous); }

private:
    HCURSOR previous;
};

} // namespace

// The qualified CWindow::GetEventsTarget() yields the window's own target. This class overrides
// that method to return itself, so an unqualified call would hand the object to itself as its next
// target.
CPluginSettingsDialog::CPluginSettingsDialog(
    IConstMIDICCMessage& lastMessage, DataModel::CCaptureText& skinPath, const CParameters& inputParams,
    Containers::IVector<IMIDICCSetting>& inputSettings, const CParameters& outputParams,
    Containers::IVector<IMIDICCSetting>& outputSettings, Core::TIValue<double>* refreshRate,
    Core::TIValue<bool>* useGlobalSkin, Core::TIValue<bool>* inputUsesGlobal, Core::TIValue<bool>* outputUsesGlobal)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      generalPane(skinPath, useGlobalSkin, refreshRate),
      inputPane(lastMessage, inputParams, inputSettings, inputUsesGlobal),
      outputPane(lastMessage, outputParams, outputSettings, outputUsesGlobal)
{
    outputPane.SetOutput(true);
    SetCloseOnEscape(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // The commands are declared after the buttons and so are destroyed before them; without this
    // the buttons would keep pointers to dead commands. The flag is false when creation never got
    // as far as registering.
    if (commandsRegistered) {
        okButton.GetClickEventProvider().RemoveNotify(&okCommand);
        cancelButton.GetClickEventProvider().RemoveNotify(&cancelCommand);
    }
    // Done here rather than left to the base destructor, so that OnDestroy of this class still
    // runs while the tabs and panes exist.
    Destroy();
}

bool CPluginSettingsDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    const CWaitCursorScope wait;
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    GUI::IWidget* content = GetContent();
    if (content == nullptr)
        return false;

    GUI::CWidgetLayoutCell main(content, 4, 4, 4, ELayoutType::Vertical);
    main.SetHorizontalFit(true);
    main.SetVerticalFit(true);
    tabs.CreateInWidget(*content);
    tabs.SetVisible(true);
    GUI::CWidgetLayoutCell tabCell(&tabs, 0, 0, 0, ELayoutType::Vertical);
    main.AddChild(&tabCell, CLayoutOptions(), 0);

    // Counted again on each creation, since the lists decide which tabs appear. With no input
    // entries but some output entries the count ends at 2 and "Control Output" has index 1, not 2.
    tabCount = 0;
    auto addPane = [this](GUI::Widgets::CScrollablePane& pane, const char* caption) {
        pane.SetSize(Core::SettingsDialogPageSize);
        pane.SetPosition(Core::C2DPoint(5, 24));
        tabs.AddTab(&pane, caption, false);
        ++tabCount;
    };
    addPane(generalPane, "General");
    if (inputPane.GetSettingsCount() > 0)
        addPane(inputPane, "Control Input");
    if (outputPane.GetSettingsCount() > 0)
        addPane(outputPane, "Control Output");
    tabs.SetSize(Core::SettingsDialogSize);

    okButton.SetText("Ok");
    cancelButton.SetText("Cancel");
    okButton.CreateInWidget(*content);
    cancelButton.CreateInWidget(*content);
    okButton.SetVisible(true);
    cancelButton.SetVisible(true);
    CGroupLayoutCell buttons(Core::C2DSize(0, 0), 2, 2, 5, ELayoutType::Horizontal);
    buttons.SetHorizontalFit(true);
    buttons.SetVerticalFit(true);
    GUI::CWidgetLayoutCell okCell(&okButton, 0, 0, 0, ELayoutType::Vertical);
    GUI::CWidgetLayoutCell cancelCell(&cancelButton, 0, 0, 0, ELayoutType::Vertical);
    buttons.AddChild(&okCell, CLayoutOptions(), 0);
    buttons.AddChild(&cancelCell, CLayoutOptions(), 0);
    CLayoutOptions right;
    right.SetHAlign(Core::Align::EHAlign::Right);
    main.AddChild(&buttons, right, 0);

    main.UpdateSize();
    main.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    // The cells are locals that point to each other and die with this call, children before
    // parents. The links are dropped once the positions have been applied.
    main.Clear();
    buttons.Clear();
    // Registers once per dialog object, so a second creation does not make a click run its command
    // twice.
    if (!commandsRegistered) {
        okButton.GetClickEventProvider().AddNotify(&okCommand);
        cancelButton.GetClickEventProvider().AddNotify(&cancelCommand);
        commandsRegistered = true;
    }
    return true;
}

void CPluginSettingsDialog::OnDestroy(const GUI::IEvent& event)
{
    // The panes are members of the dialog, so they are taken out of the tab widget before the base
    // class handles the destruction.
    tabs.RemoveAllTabs();
    CWidgetEventsTarget::OnDestroy(event);
}

bool CPluginSettingsDialog::RunModal()
{
    CWindow::RunModal(true);
    return result;
}

void CPluginSettingsDialog::SelectTab(int32_t index)
{
    // The tabs shown follow the lists that have entries: a request for a tab the dialog does not show
    // (the output tab when there is no input tab) would select nothing.
    if (index < 0 || (tabCount > 0 && index >= tabCount))
        return;
    tabs.SetSelectedTab(index);
}

bool CPluginSettingsDialog::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The cast is needed because the widget is asked through a non-const reference from a const
    // method.
    const int32_t tab = const_cast<GUI::Widgets::CTabWidget&>(tabs).GetSelectedTab();
    // Kept in a variable so that "tab" is written even when writing "v" fails; the result is true
    // only when both succeeded.
    const bool version = stream.WriteInt32("v", 0);
    return stream.WriteInt32("tab", tab) && version;
}

bool CPluginSettingsDialog::DeSerialize(Serialization::IReadDataStream& stream)
{
    int32_t version = 0;
    int32_t tab = 0;
    if (!stream.ReadInt32("v", &version) || !stream.ReadInt32("tab", &tab))
        return false;
    // An index that SelectTab ignores still counts as a successful read. Before the tabs are built
    // tabCount is 0, so only negative indexes are filtered and others go on to the widget.
    SelectTab(tab);
    return true;
}

void CPluginSettingsDialog::OnOk()
{
    // Set before Destroy, because RunModal reads it as soon as the loop ends. Closing by any way
    // that runs neither handler leaves the value untouched.
    result = true;
    Destroy();
}

void CPluginSettingsDialog::OnCancel()
{
    result = false;
    Destroy();
}

} // namespace Pellit::Audio::Plugin
