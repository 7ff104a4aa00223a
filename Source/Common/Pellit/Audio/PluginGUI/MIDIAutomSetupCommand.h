#pragma once

#include <memory>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/ControlSetupDialog.h"
#include "Common/Pellit/Audio/PluginGUI/MIDILearner.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::Audio::Plugin {

// The action behind a parameter's right click: a popup at the mouse with "MIDI Learn", "MIDI Unlearn",
// "Enable Automation" (output parameters only), "Control Settings..." (the parameter's setup dialog, made
// once and kept) and "All Controls Settings...". Every choice is one gesture on the lent capture. Learning
// goes on until "MIDI Learn" is chosen again, "MIDI Unlearn" is chosen or the command goes. A change made
// here clears the follow-defaults flag, so the preset keeps its own MIDI settings. GUI thread only; the
// learned values arrive through the message proxy's timer on that thread.
class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public virtual Core::ICommand
{
public:
    // The popup's entries by position.
    enum EEntry : uint32_t
    {
        LearnEntry,
        UnlearnEntry,
        AutomationEntry,
        ControlSettingsEntry,
        AllControlsEntry,
    };

    // GUI thread. Everything is borrowed and must outlive the command; followDefaults and allControls may
    // be null. The change listener (may be null) hears every change of the setting and of the flag.
    CMIDIAutomSetupCommand(GUI::IWidget& anchor, IMIDICCSetting& setting, IConstMIDICCMessage& source,
                           const DataModel::Objects::IConstParamInfo& parameter, Core::ICapture& gesture,
                           Core::INotify* changeListener, Core::TIValue<bool>* followDefaults,
                           Core::ICommand* allControls, bool output);
    CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
    CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;
    // GUI thread. Ends learning and destroys the dialog; the listener leaves the setting and the flag.
    ~CMIDIAutomSetupCommand() override;

    // GUI thread, from the skin's action: shows the popup and carries out the chosen entry.
    void Execute() override;

    // GUI thread, when an edit begins in the dialog.
    void OnDialogChanged();

    // GUI thread.
    bool IsLearning() const noexcept { return learner != nullptr; }
    CGUIControlSetupDialog* GetDialog() noexcept { return dialog.get(); }

private:
    void Choose(uint32_t entry, const Core::C2DPoint& mouse);
    void ClearFollowDefaults();
    void RelayChange();

    GUI::IWidget& anchor;
    IMIDICCSetting& setting;
    IConstMIDICCMessage& source;
    const DataModel::Objects::IConstParamInfo& parameter;
    Core::ICapture& gesture;
    Core::INotify* changeListener;
    Core::TIValue<bool>* followDefaults;
    Core::ICommand* allControls;
    bool isOutput;
    std::unique_ptr<CMIDILearner> learner;
    std::unique_ptr<CGUIControlSetupDialog> dialog;
    Core::TCommand<CMIDIAutomSetupCommand> dialogListener{this, &CMIDIAutomSetupCommand::OnDialogChanged};
    // Listens for the change listener, which the commands of a reloaded skin share with this one.
    Core::TCommand<CMIDIAutomSetupCommand> changeRelay{this, &CMIDIAutomSetupCommand::RelayChange};
};

} // namespace Pellit::Audio::Plugin
