/*
 * Shows a popup menu for one parameter's MIDI and automation setting and carries out the entry
 * picked. Execute holds the gesture captured from before the menu opens until Choose has finished,
 * so the changes made there fall within one gesture. The learner and the dialog outlive a single
 * run: the learner stays until it is switched off, and the dialog object is reused. Changes of the
 * setting or of followDefaults are relayed to the change listener.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDIAutomSetupCommand.h"

#include "Common/Pellit/GUI/Menu.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using CCommand = CAudioPluginSkinGUI::CMIDIAutomSetupCommand;

CCommand::CMIDIAutomSetupCommand(GUI::IWidget& anchor, IMIDICCSetting& setting, IConstMIDICCMessage& source,
                                 const DataModel::Objects::IConstParamInfo& parameter, Core::ICapture& gesture,
                                 Core::INotify* changeListener, Core::TIValue<bool>* followDefaults,
                                 Core::ICommand* allControls, bool output)
    : anchor(anchor),
      setting(setting),
      source(source),
      parameter(parameter),
      gesture(gesture),
      changeListener(changeListener),
      followDefaults(followDefaults),
      allControls(allControls),
      isOutput(output)
{
    setting.GetEventProvider().AddNotify(&changeRelay);
    if (followDefaults != nullptr)
        followDefaults->GetValueChangedEventProvider().AddNotify(&changeRelay);
}

CCommand::~CMIDIAutomSetupCommand()
{
    // The learner and the dialog borrow the setting and the source, so they go first, and the
    // dialog's listener is detached while the dialog still exists.
    learner.reset();
    if (dialog != nullptr)
        dialog->GetChangeEventProvider().RemoveNotify(&dialogListener);
    dialog.reset();
    setting.GetEventProvider().RemoveNotify(&changeRelay);
    if (followDefaults != nullptr)
        followDefaults->GetValueChangedEventProvider().RemoveNotify(&changeRelay);
}

void CCommand::RelayChange()
{
    if (changeListener != nullptr)
        changeListener->Notify();
}

void CCommand::ClearFollowDefaults()
{
    if (followDefaults != nullptr)
        followDefaults->SetValue(false);
}

void CCommand::OnDialogChanged()
{
    if (followDefaults == nullptr)
        return;
    // This runs from the dialog's change event, outside the capture in Execute, so the write needs
    // a capture of its own.
    gesture.Capture();
    followDefaults->SetValue(false);
    gesture.Release();
}

void CCommand::Execute()
{
    gesture.Capture();
    // Read before the menu opens, so the dialog later appears where the menu was called up and not
    // where the entry was clicked.
    POINT cursor{};
    GetCursorPos(&cursor);
    const Core::C2DPoint mouse(cursor.x, cursor.y);
    uint32_t chosen = GUI::NoMenuItem;
    {
        // The inner scope destroys the menu before Choose opens a dialog or runs another command.
        GUI::CPopupMenu menu;
        // The items must stay in the order of the entry constants used below and in Choose.
        menu.AddTextItem("MIDI Learn", nullptr);
        menu.AddTextItem("MIDI Unlearn", nullptr);
        menu.AddTextItem("Enable Automation", nullptr);
        menu.AddTextItem("Control Settings...", nullptr);
        menu.AddTextItem("All Controls Settings...", nullptr);
        menu.SetItemChecked(LearnEntry, learner != nullptr);
        menu.SetItemChecked(AutomationEntry, setting.IsAutomationEnabled());
        menu.SetItemEnabled(AutomationEntry, isOutput);
        chosen = menu.Track(anchor, mouse);
    }
    Choose(chosen, mouse);
    gesture.Release();
}

void CCommand::Choose(uint32_t entry, const Core::C2DPoint& mouse)
{
    switch (entry) {
    case LearnEntry:
        // Picking the entry again only ends learning and leaves MIDI enabled; "MIDI Unlearn" also
        // turns MIDI off.
        if (learner != nullptr) {
            learner.reset();
            return;
        }
        learner = std::make_unique<CMIDILearner>(source, setting, false);
        learner->SetEnabled(true);
        ClearFollowDefaults();
        setting.SetMIDIEnabled(true);
        return;
    case UnlearnEntry:
        learner.reset();
        setting.SetMIDIEnabled(false);
        return;
    case AutomationEntry:
        // A greyed entry cannot be picked; a host or script answering the menu must not reach it either.
        if (!isOutput)
            return;
        ClearFollowDefaults();
        setting.SetAutomationEnabled(!setting.IsAutomationEnabled());
        return;
    case ControlSettingsEntry:
        if (dialog == nullptr) {
            dialog = std::make_unique<CGUIControlSetupDialog>(setting, source, parameter, gesture, isOutput);
            dialog->GetChangeEventProvider().AddNotify(&dialogListener);
        }
        // True on first use and again after the user has closed the window, since the object
        // stays.
        if (!dialog->IsCreated()) {
            // Hidden before creation, so that the window first shows at the mouse position set
            // below. If creation fails, the object is kept for the next attempt.
            dialog->SetVisible(false);
            if (!dialog->Create(anchor.GetHandle()))
                return;
        }
        dialog->BringToFront();
        dialog->SetPosition(mouse);
        dialog->SetVisible(true);
        return;
    case AllControlsEntry:
        if (allControls != nullptr)
            allControls->Execute();
        return;
    default:
        return;
    }
}

} // namespace Pellit::Audio::Plugin
