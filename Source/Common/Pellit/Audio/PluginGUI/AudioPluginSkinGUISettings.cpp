// The editor's two settings dialogs: the current preset's settings and the global settings.

#include <algorithm>
#include <memory>
#include <string>

#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/PluginSettingsDialog.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"

namespace Pellit::Audio::Plugin {

namespace {

using CBoolValue = Core::TValue<bool, Core::CEventProvider>;
using CDoubleValue = Core::TValue<double, Core::CEventProvider>;

// Collects pointers to the parameters' descriptions, not copies, so the list must not outlive the
// parameters. A null vector gives an empty list, and null items are left out, so the list can be
// shorter than the vector.
template <class Params>
CPluginSettingsDialog::CParameters Descriptions(const Params* params)
{
    CPluginSettingsDialog::CParameters list;
    for (int32_t i = 0; params != nullptr && i < params->GetCount(); ++i)
        if (const auto* param = params->GetItem(i))
            list.push_back(&param->GetInfo());
    return list;
}

// A path as the dialogs show it: with the system's separator, whatever form it is kept in.
std::string ShownPath(std::string path)
{
    // Works on its own copy, so the caller's path keeps its form: "C:\Skins\a.skin" is shown as
    // "C:/Skins/a.skin".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The path the field gives back: the kept one while the user left what it showed, else what was typed.
std::string TakenPath(const std::string& kept, const char* field)
{
    const std::string typed = field != nullptr ? field : "";
    // If "C:\Skins\a.skin" is kept and the field still reads "C:/Skins/a.skin", the kept form is
    // returned. Without this, an untouched field would look like a new path and reload the skin.
    return typed == ShownPath(kept) ? kept : typed;
}

// Gives empty text when there are no settings or no path is set. The array filled in by
// GetSkinFile is copied and then freed here.
std::string GlobalSkinFile(IAudioPluginDefaultSettings* settings)
{
    if (settings == nullptr)
        return {};
    char* path = nullptr;
    settings->GetSkinFile(&path);
    std::string text = path != nullptr ? path : "";
    delete[] path;
    return text;
}

} // namespace

bool CAudioPluginSkinGUI::RunSettingsDialog(CPluginSettingsDialog& dialog) { return dialog.RunModal(); }

// Prepares, runs and remembers either dialog. It returns false both when the user cancels and when
// the window cannot be created, so callers apply nothing in either case.
bool CAudioPluginSkinGUI::ShowSettingsDialog(CPluginSettingsDialog& dialog, const char* title,
                                             Serialization::CMemDataObject& state, int32_t tab)
{
    // Kept hidden until it is titled, centred and restored, so the user does not see it move or
    // change.
    dialog.SetVisible(false);
    if (!dialog.Create(skinWidget.GetHandle()))
        return false;
    std::string caption;
    // With a product named "Echo" the caption reads "Echo Global Settings"; without product
    // information it is the title alone.
    if (connections.productInfo != nullptr) {
        caption = connections.productInfo->GetName();
        caption += ' ';
    }
    caption += title;
    dialog.SetTitle(caption.c_str());
    GUI::Win32::CenterWindow(dialog);
    dialog.DeSerialize(state);
    // Comes after the state is restored, so a requested tab wins over a restored one. A negative
    // tab leaves the restored state as it is.
    if (tab >= 0)
        dialog.SelectTab(tab);
    dialog.SetVisible(true);
    const bool accepted = RunSettingsDialog(dialog);
    // The dialog's state is replaced even when the user cancels, as it is kept apart from the
    // settings being edited.
    state.Clear();
    dialog.Serialize(state);
    return accepted;
}

// The dialog edits local copies, and the controller, flags and skin are written only once it is
// accepted. A cancelled dialog therefore needs no undoing.
void CAudioPluginSkinGUI::OpenPresetSettings(int32_t tab)
{
    IMIDIController* controller = connections.midiController;
    if (controller == nullptr)
        return;
    CMIDICCSettings inputs;
    CMIDICCSettings outputs;
    AssignMIDICCSettings(inputs, controller->GetInputCCSettings());
    AssignMIDICCSettings(outputs, controller->GetOutputCCSettings());
    CBoolValue inputDefault(connections.midiInputDefault != nullptr && connections.midiInputDefault->GetValue());
    CBoolValue outputDefault(connections.midiOutputDefault != nullptr && connections.midiOutputDefault->GetValue());
    bool globalSkin = true;
    std::string skinPath;
    {
        // The flag and the path are read under one lock, so they belong together.
        const Core::CAutoLock hold(lock);
        globalSkin = useDefault;
        skinPath = skinFilePath.c_str();
    }
    CBoolValue useGlobalSkin(globalSkin);
    DataModel::CCaptureText path(ShownPath(skinPath).c_str());
    CConstMIDICCMessageTimerProxy message(controller->GetLastCCMessage(), skinWidget.GetTimerProvider());
    const CPluginSettingsDialog::CParameters inputParams = Descriptions(connections.inputParams);
    const CPluginSettingsDialog::CParameters outputParams = Descriptions(connections.outputParams);
    CPluginSettingsDialog dialog(message, path, inputParams, inputs, outputParams, outputs, nullptr, &useGlobalSkin,
                                 &inputDefault, &outputDefault);
    if (!ShowSettingsDialog(dialog, "Current Preset Settings", presetSettingsDialogState, tab))
        return;

    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    // Following the defaults overrides whatever was edited in the dialog for that direction. If
    // there are no default settings to read, the controller keeps what it has.
    if (!inputDefault.GetValue())
        CopyMIDICCSettings(inputs, controller->GetInputCCSettings());
    else if (defaults != nullptr)
        defaults->GetInputCCSettings(controller->GetInputCCSettings());
    if (!outputDefault.GetValue())
        CopyMIDICCSettings(outputs, controller->GetOutputCCSettings());
    else if (defaults != nullptr)
        defaults->GetOutputCCSettings(controller->GetOutputCCSettings());
    if (connections.midiInputDefault != nullptr)
        connections.midiInputDefault->SetValue(inputDefault.GetValue());
    if (connections.midiOutputDefault != nullptr)
        connections.midiOutputDefault->SetValue(outputDefault.GetValue());
    // Decided under the lock but acted on after it is released, so the skin is not loaded while
    // the lock is held.
    bool reload = false;
    {
        const Core::CAutoLock hold(lock);
        useDefault = useGlobalSkin.GetValue();
        const std::string chosen = useDefault ? GlobalSkinFile(defaults) : TakenPath(skinPath, path.GetValue());
        reload = chosen != skinFilePath.c_str() && skinWidget.GetHandle() != nullptr;
        if (reload)
            skinFilePath = chosen.c_str();
    }
    // The choice stays as the dialog left it: taking the path does not give the preset a skin of its own.
    if (reload)
        LoadSkinWithFallback();
    SetChanged(true);
    StoreStateInHistory();
    modifiedEvents.Notify();
}

// Edits the defaults rather than the current preset, again through local copies that are written
// back only on acceptance.
void CAudioPluginSkinGUI::OpenGlobalSettings()
{
    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    if (defaults == nullptr)
        return;
    const CPluginSettingsDialog::CParameters inputParams = Descriptions(connections.inputParams);
    const CPluginSettingsDialog::CParameters outputParams = Descriptions(connections.outputParams);
    CMIDICCSettings inputs(static_cast<int32_t>(inputParams.size()));
    CMIDICCSettings outputs(static_cast<int32_t>(outputParams.size()));
    defaults->GetInputCCSettings(inputs);
    defaults->GetOutputCCSettings(outputs);
    CDoubleValue rate(defaults->GetOutputRefreshRate());
    const std::string globalSkin = GlobalSkinFile(defaults);
    DataModel::CCaptureText path(ShownPath(globalSkin).c_str());
    // The last message comes from the MIDI controller when there is one.
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    // Stands in when there is no MIDI controller. The dialog is given a reference to it or to the
    // proxy, so both are declared before the dialog and outlive it.
    CMIDICCMessage none;
    if (connections.midiController != nullptr)
        proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(connections.midiController->GetLastCCMessage(),
                                                                skinWidget.GetTimerProvider());
    IConstMIDICCMessage& message = proxy != nullptr ? static_cast<IConstMIDICCMessage&>(*proxy) : none;
    // The refresh rate is passed only here. The three nulls are the preset's choices to follow the
    // global skin and MIDI defaults, which have no meaning for the defaults themselves.
    CPluginSettingsDialog dialog(message, path, inputParams, inputs, outputParams, outputs, &rate, nullptr, nullptr,
                                 nullptr);
    if (!ShowSettingsDialog(dialog, "Global Settings", globalSettingsDialogState, -1))
        return;

    defaults->SetInputCCSettings(inputs);
    defaults->SetOutputCCSettings(outputs);
    const std::string chosen = TakenPath(globalSkin, path.GetValue());
    defaults->SetSkinFile(chosen.c_str());
    defaults->SetOutputRefreshRate(rate.GetValue());
    // Called last, after every value has been handed over.
    defaults->Save();
    bool reload = false;
    {
        const Core::CAutoLock hold(lock);
        // Only a preset that follows the global skin reloads; one with its own skin keeps it.
        reload = useDefault && skinFilePath != chosen.c_str() && skinWidget.GetHandle() != nullptr;
        if (reload)
            skinFilePath = chosen.c_str();
    }
    // The preset is marked and a history step stored only when its skin has changed. Editing the
    // other global values leaves its mark alone.
    if (reload) {
        LoadSkinWithFallback();
        SetChanged(true);
        StoreStateInHistory();
    }
}

} // namespace Pellit::Audio::Plugin
