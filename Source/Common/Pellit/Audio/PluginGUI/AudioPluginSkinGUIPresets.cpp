// The editor's preset commands: stepping, loading and saving presets, the user default, the clipboard and
// the preset's MIDI settings.

#include <cstring>
#include <functional>
#include <string>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/Audio/DSP/PackageInfo.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::IsEmpty;
using EditorDetail::TakeText;

namespace {

// Shared by LoadPresetFile and SavePresetAs, so that both dialogs offer the same file type under
// the same description.
constexpr const char* kPresetFilter = "Presets Files (*.preset)";

} // namespace

// Takes the path and name afresh from the presets manager. The path is kept only for a preset
// outside the factory folder, and SaveCurrentPreset refuses an empty path, so a factory preset is
// not overwritten by a plain save.
void CAudioPluginSkinGUI::RefreshCurrentPreset()
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr)
        return;
    // Emptied first, so each case that assigns nothing below (no path, no data path, a factory
    // preset) ends with no file to save onto.
    currentUserPresetPath = "";
    const char* path = presets->GetCurrentPresetPath();
    if (!IsEmpty(path) && connections.dataPath != nullptr) {
        const char* factory = connections.dataPath->GetFactoryPresetsFolder();
        System::CPath relative(path);
        // A path that can be made relative to the factory folder counts as a factory preset. With
        // the folder "D:/Factory", "D:/Factory/Bass/A.preset" leaves the member empty, while
        // "D:/Mine/A.preset" is kept. With no factory folder known, the path is kept as it is.
        if (IsEmpty(factory) || !relative.MakeRelative(factory))
            currentUserPresetPath = path;
    }
    // Comes before the name check, so it also runs when two presets from different files share one
    // name.
    UpdateSaveActions();
    const char* name = presets->GetCurrentPresetName();
    const char* text = name != nullptr ? name : "";
    // Compares the text, with a null name counted as empty, so listeners hear only of a real
    // change. The member is assigned before they are notified, so a listener reading it back gets
    // the new name.
    if (std::strcmp(text, currentPresetName.c_str()) != 0) {
        currentPresetName = text;
        presetNameEvents.Notify();
    }
}

// The mark is cleared after the step, so any mark set while the manager applies the preset is
// dropped too. The state is requested last, once the new preset is in place.
void CAudioPluginSkinGUI::NextPreset()
{
    if (connections.presetsManager == nullptr)
        return;
    connections.presetsManager->NextPreset();
    SetChanged(false);
    RequestStoreState();
}

void CAudioPluginSkinGUI::PreviousPreset()
{
    if (connections.presetsManager == nullptr)
        return;
    connections.presetsManager->PreviousPreset();
    SetChanged(false);
    RequestStoreState();
}

// Runs the given save with savingPreset raised and passes its result on, so callers can report a
// failure themselves. The changed mark is cleared only after the flag is down again.
bool CAudioPluginSkinGUI::SaveUnmarked(const std::function<bool()>& save)
{
    {
        // The lock covers just the write of the flag. It is released before save() runs, so file
        // work does not hold up other users of the lock.
        const Core::CAutoLock hold(lock);
        savingPreset = true;
    }
    const bool saved = save();
    {
        const Core::CAutoLock hold(lock);
        savingPreset = false;
    }
    // A save that failed leaves the preset marked, as it still differs from its file.
    if (saved)
        SetChanged(false);
    return saved;
}

// Writes straight over the current user preset without asking for a name. It does nothing without
// a manager, a user preset path from RefreshCurrentPreset, or permission to save.
void CAudioPluginSkinGUI::SaveCurrentPreset()
{
    if (connections.presetsManager == nullptr || currentUserPresetPath.IsEmpty() || !IsPresetSavingAllowed())
        return;
    IPresetsManager* presets = connections.presetsManager;
    // A copy of its own, so the name handed to the manager stays valid even if
    // currentUserPresetPath is reassigned during the save, as RefreshCurrentPreset does.
    const std::string file = currentUserPresetPath.c_str();
    if (!SaveUnmarked([presets, &file] { return presets->SavePreset(file.c_str()); }))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not save preset file.", "Save Preset Error");
}

// SaveUnmarked clears the changed mark if the default was written. The state is requested whether
// or not it was.
void CAudioPluginSkinGUI::SaveAsUserDefault()
{
    if (connections.presetsManager == nullptr || !IsPresetSavingAllowed())
        return;
    IPresetsManager* presets = connections.presetsManager;
    SaveUnmarked([presets] { return presets->SaveDefaultPreset(); });
    RequestStoreState();
}

void CAudioPluginSkinGUI::ClearUserDefault()
{
    if (connections.presetsManager != nullptr)
        connections.presetsManager->DeleteDefaultPreset();
}

// The preset loads itself. The manager is only required to be present here, and the mark and state
// are then handled as in NextPreset.
void CAudioPluginSkinGUI::SelectPreset(IPreset& preset)
{
    if (connections.presetsManager == nullptr)
        return;
    preset.Load();
    SetChanged(false);
    RequestStoreState();
}

void CAudioPluginSkinGUI::LoadPresetFile()
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Load Preset");
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        // The dialog starts at the current user preset if there is one, else in the user presets
        // folder.
        if (!currentUserPresetPath.IsEmpty()) {
            dialog.SetFileName(currentUserPresetPath.c_str());
        } else if (!IsEmpty(paths->GetUserPresetsFolder())) {
            System::CPath file(paths->GetUserPresetsFolder());
            // A placeholder name, so that the folder forms the directory part of the proposed
            // path: "D:/Presets" becomes "D:/Presets/Preset File".
            file.Append("Preset File");
            dialog.SetFileName(file.c_str());
        }
    }
    dialog.AddFilter(kPresetFilter, "*.preset");
    char* chosen = nullptr;
    // Cancelling and accepting without a path both end here. The text is an array this method must
    // free, and delete[] on null does nothing.
    if (!dialog.Run(&skinWidget, &chosen) || chosen == nullptr) {
        delete[] chosen;
        return;
    }
    const std::string file = TakeText(chosen);
    // The presets manager refuses a file before it changes anything, so a failed load keeps the mark.
    if (presets->LoadPreset(file.c_str()))
        SetChanged(false);
    else
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not load preset file. Invalid preset file.",
                                     "Load Preset Error");
    RequestStoreState();
}

// Follows the steps of LoadPresetFile, but also needs permission to save and proposes the current
// preset's name when there is no user file yet.
void CAudioPluginSkinGUI::SavePresetAs()
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr || !IsPresetSavingAllowed())
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset As");
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        if (!currentUserPresetPath.IsEmpty()) {
            dialog.SetFileName(currentUserPresetPath.c_str());
        } else if (!IsEmpty(paths->GetUserPresetsFolder())) {
            System::CPath file(paths->GetUserPresetsFolder());
            // The folder "D:/Presets" and the name "Warm Pad" propose "D:/Presets/Warm Pad".
            file.Append(currentPresetName.c_str());
            dialog.SetFileName(file.c_str());
        }
    }
    dialog.AddFilter(kPresetFilter, "*.preset");
    dialog.SetDefaultExtension("preset");
    // Lets the user enter a name that does not exist yet, which a new preset needs.
    dialog.SetFileMustExist(false);
    char* chosen = nullptr;
    if (!dialog.Run(&skinWidget, &chosen) || chosen == nullptr) {
        delete[] chosen;
        return;
    }
    const std::string file = TakeText(chosen);
    // The lambda refers to the local file name. That is sound because SaveUnmarked calls it before
    // returning and does not keep it.
    if (!SaveUnmarked([presets, &file] { return presets->SavePreset(file.c_str()); }))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not save preset file.", "Save Preset Error");
    RequestStoreState();
}

// CopyPreset, PastePreset and CanPastePreset all use this text, so they must keep sharing it to
// find each other's data. Vendor "Ab", package "Echo" and edition "Pro" give "Preset_Ab_Echo_Pro".
std::string CAudioPluginSkinGUI::GetPresetClipboardType() const
{
    // Turns a null part into empty text, since a std::string must not be built from a null
    // pointer.
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    if (const IPackageInfo* package = connections.packageInfo)
        return "Preset_" + text(package->GetVendor()) + "_" + text(package->GetPackageName()) + "_" +
               text(package->GetEdition());
    // The closing underscore stands before an empty edition, so the result has the same form as a
    // package without an edition, such as "Preset_Ab_Echo_".
    if (const DSP::IConstFilterProductInfo* product = connections.productInfo)
        return "Preset_" + text(product->GetMaker()) + "_" + text(product->GetName()) + "_";
    return "Preset_";
}

void CAudioPluginSkinGUI::CopyPreset()
{
    Serialization::ISerializable* preset = connections.state;
    if (preset == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    if (!clipboard.Copy(preset, GetPresetClipboardType().c_str(), nullptr))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Failed to copy preset to clipboard.",
                                     "Copy Preset Error");
}

void CAudioPluginSkinGUI::PastePreset()
{
    Serialization::ISerializable* preset = connections.state;
    if (preset == nullptr)
        return;
    // The pasted state goes through the plug-in's own state loading, which checks what it names (hosted
    // modules load only from the allowed folders) exactly as for a preset file.
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    if (!clipboard.Paste(preset, GetPresetClipboardType().c_str(), nullptr))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not paste preset from clipboard.",
                                     "Paste Preset Error");
    RequestStoreState();
}

// Asks only whether data of this type is on the clipboard. Its content is not read, so PastePreset
// can still fail and report it.
bool CAudioPluginSkinGUI::CanPastePreset() const
{
    if (connections.state == nullptr)
        return false;
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    return clipboard.IsDataAvailable(GetPresetClipboardType().c_str(), nullptr);
}

// Fills the controller's own settings from the defaults, then makes the preset follow the defaults
// for both directions.
void CAudioPluginSkinGUI::ResetPresetMIDISettings()
{
    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    IMIDIController* midi = connections.midiController;
    if (defaults != nullptr && midi != nullptr) {
        defaults->GetInputCCSettings(midi->GetInputCCSettings());
        defaults->GetOutputCCSettings(midi->GetOutputCCSettings());
    }
    // Raised after the settings are copied, so the flags end up true even if something lowers them
    // during the copy.
    if (connections.midiInputDefault != nullptr)
        connections.midiInputDefault->SetValue(true);
    if (connections.midiOutputDefault != nullptr)
        connections.midiOutputDefault->SetValue(true);
    // Stored once, after both directions are reset, so the history receives the finished result.
    StoreStateInHistory();
}

} // namespace Pellit::Audio::Plugin
