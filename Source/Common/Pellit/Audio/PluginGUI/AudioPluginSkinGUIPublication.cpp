// What the editor publishes to its skins: its actions, the current preset's objects, the per-parameter
// set-up actions, the plug-in's objects and models, and the skin defines.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/MIDIAutomSetupCommand.h"
#include "Common/Pellit/Audio/PluginGUI/PluginObjectsPublication.h"
#include "Common/Pellit/DataModel/Capture/ConstCaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::IsEmpty;

// Without a data path the user folder is handed over as empty text. Both folders are set by one
// call, so the model's skin folder is read back and passed in again unchanged.
void CAudioPluginSkinGUI::HandUserDataFolder()
{
    // The model's scripts may open files in the user data folder, given in the system's form.
    std::string userData = connections.dataPath != nullptr ? connections.dataPath->GetUserDataFolder() : "";
    // Turns a path such as "C:\Data\User" into "C:/Data/User".
    std::replace(userData.begin(), userData.end(), '\\', '/');
    AppEngine::ISkinModel& model = skinWidget.GetSkinUI().GetModel();
    model.SetScriptFolders(model.GetSkinFolder(), userData.c_str());
}

// Binds the editor's objects to the names the skin refers to. The preset values, the editor's own
// actions and the set-up actions are each checked with IsExposed first, so those the skin does not
// use are not added.
void CAudioPluginSkinGUI::PublishToSkin(AppEngine::ISkinModelExposure& referenced)
{
    AppEngine::ISkinModel& model = skinWidget.GetSkinUI().GetModel();
    const bool presets = connections.presetsManager != nullptr;
    // Undo and redo are offered as a pair: if either action is missing, neither is published.
    const bool history = undoAction != nullptr && redoAction != nullptr;
    // One row of the table below. The action is a borrowed pointer, as the editor's members keep
    // ownership, and a false condition leaves the skin's reference unbound.
    struct Entry
    {
        const char* id;
        DataModel::Objects::IConstAction* action;
        bool condition;
    };
    // The ids are the names skins use, and they do not always match the action's own name:
    // "SavePreset" is bound to the save-as action, "SaveCurrentPreset" to the plain save. Changing
    // an id would unbind it in skins that refer to it.
    const Entry table[] = {
        {"OpenMenu", actions[OpenMenuAction].get(), true},
        {"OpenPresetsMenu", actions[PresetsAction].get(), true},
        {"DisplayAbout", actions[AboutAction].get(), true},
        {"OpenManual", actions[UserManualAction].get(), true},
        {"OpenWebsite", actions[CheckForUpdatesAction].get(), true},
        {"Undo", undoAction.get(), history},
        {"Redo", redoAction.get(), history},
        {"LoadPreset", actions[LoadAction].get(), presets},
        {"SavePreset", actions[SaveAsAction].get(), presets},
        {"SaveCurrentPreset", actions[SaveAction].get(), presets},
        {"SaveAsDefaultPreset", actions[SaveAsUserDefaultAction].get(), presets},
        {"NextPreset", actions[NextPresetAction].get(), presets},
        {"PreviousPreset", actions[PreviousPresetAction].get(), presets},
        {"ResetPresetMIDISettings", actions[ResetPresetMIDISettingsAction].get(), true},
    };

    if (connections.midiController != nullptr && midiMessageProxy != nullptr) {
        if (referenced.IsExposed("current_preset.name")) {
            using CNameObject =
                DataModel::TConstCaptureValueWrapper<CAudioPluginSkinGUI, DataModel::Objects::IConstStringInfo,
                                                     DataModel::Objects::CStringInfo, const char*>;
            // Reads the name through GetCurrentPresetName and listens to presetNameEvents, which
            // RefreshCurrentPreset notifies when the text differs. The skin's label thus follows
            // the preset without being published again.
            auto* name =
                new CNameObject(this, &CAudioPluginSkinGUI::GetCurrentPresetName, &presetNameEvents, nullptr, nullptr);
            name->GetInfoObject().CopyFrom(DataModel::Objects::CStringInfo("Preset Name", nullptr, "No Name"));
            model.AddConstStringWrapper("current_preset.name", name, &referenced, 1);
        }
        if (referenced.IsExposed("current_preset.modified")) {
            using CModifiedObject =
                DataModel::TConstCaptureValueWrapper<CAudioPluginSkinGUI, DataModel::Objects::IConstParamInfo,
                                                     DataModel::Objects::CParamInfo, bool>;
            // Works like the name above, with IsChanged as the source and changedEvents as the
            // signal.
            auto* modified =
                new CModifiedObject(this, &CAudioPluginSkinGUI::IsChanged, &changedEvents, nullptr, nullptr);
            modified->GetInfoObject().CopyFrom(
                DataModel::Objects::CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0, "Preset Modified"));
            model.AddConstParamWrapper("current_preset.modified", modified, &referenced, 1);
        }
    }
    // An edit of a plug-in object in the skin marks the preset changed and, at the end of its gesture,
    // becomes an undo step, as an edit of the skin's own state does.
    PublishObjects(connections, model, &referenced, &skinWidget.GetModelWatchListener(),
                   &skinWidget.GetPersistentValueListener(), &ownInputMIDIListener, &ownOutputMIDIListener,
                   publishPolling);
    // Collects ids with borrowed action pointers. The actions themselves are owned by skinObjects,
    // so the list may go at the end of this method while the skin still uses them.
    std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>> setup;
    MakeSetupActions(referenced, setup);
    // All three tests must pass. Without a presets manager, "NextPreset" is skipped even in a skin
    // that refers to it.
    for (const Entry& entry : table)
        if (entry.condition && entry.action != nullptr && referenced.IsExposed(entry.id))
            model.AddAction(entry.id, entry.action, &referenced, 0);
    // Needs no IsExposed test, because MakeSetupActions has already left out ids the skin does not
    // use.
    for (const auto& [id, action] : setup)
        model.AddAction(id.c_str(), action, &referenced, 0);
    if (IAudioPluginModel* pluginModel = connections.model) {
        // Each of the three models may be absent, so each is tested before its proxies are made in
        // the skin's model.
        for (AppEngine::ISkinModel* source :
             {pluginModel->GetModel(), pluginModel->GetSharedModel(), pluginModel->GetGlobalModel()})
            if (source != nullptr)
                CGUIConnections::CreateMTProxies(model, *source, &referenced);
    }
}

// Makes one action for each MIDI controller setting whose set-up the skin refers to, and returns
// the ids in publish for PublishToSkin to add. The pointers stay valid until
// ReleasePublishedObjects clears skinObjects.
void CAudioPluginSkinGUI::MakeSetupActions(
    AppEngine::ISkinModelExposure& referenced,
    std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& publish)
{
    IMIDIController* controller = connections.midiController;
    // Every command made below needs the skin's UI as a capture. If the UI does not offer that
    // interface, no set-up action is made.
    auto* gesture = dynamic_cast<Core::ICapture*>(&skinWidget.GetSkinUI());
    if (controller == nullptr || midiMessageProxy == nullptr || gesture == nullptr)
        return;
    // Lets one loop serve inputs and outputs. Their parameter lists differ in type, so each
    // direction fills one of the two list pointers and leaves the other null.
    struct Direction
    {
        const char* prefix;
        Containers::IVector<IMIDICCSetting>& settings;
        const Containers::IConstVector<IHostInputParam>* inputs;
        const Containers::IConstVector<IHostOutputParam>* outputs;
        Core::TIValue<bool>* followDefaults;
        Core::ICommand& controlSetup;
        bool output;
    };
    const Direction directions[] = {
        {"Show_dsp.input", controller->GetInputCCSettings(), connections.inputParams, nullptr,
         connections.midiInputDefault, inputControlSetup, false},
        {"Show_dsp.output", controller->GetOutputCCSettings(), nullptr, connections.outputParams,
         connections.midiOutputDefault, outputControlSetup, true},
    };
    for (const Direction& direction : directions) {
        for (int32_t i = 0; i < direction.settings.GetCount(); ++i) {
            // The index counts from zero: the first input has the id
            // "Show_dsp.input0_ControlSetup". The id is tested before anything is created, so
            // unused settings cost no command.
            const std::string id = direction.prefix + std::to_string(i) + "_ControlSetup";
            if (!referenced.IsExposed(id.c_str()))
                continue;
            IMIDICCSetting* setting = direction.settings.GetItem(i);
            // Stays null when there are more settings than parameters. With 8 settings and 5
            // parameters, indices 5 to 7 find none and are skipped below.
            const DataModel::Objects::IConstParamInfo* parameter = nullptr;
            if (direction.inputs != nullptr && i < direction.inputs->GetCount())
                if (const IHostInputParam* item = direction.inputs->GetItem(i))
                    parameter = &item->GetInfo();
            if (direction.outputs != nullptr && i < direction.outputs->GetCount())
                if (const IHostOutputParam* item = direction.outputs->GetItem(i))
                    parameter = &item->GetInfo();
            // A setting without its parameter has nothing to describe: the skin's reference stays unbound.
            if (setting == nullptr || parameter == nullptr)
                continue;
            auto* command = new CMIDIAutomSetupCommand(skinWidget, *setting, *midiMessageProxy, *parameter, *gesture,
                                                       &pluginChangeNotice, direction.followDefaults,
                                                       &direction.controlSetup, direction.output);
            // The reference points into skinObjects and may not survive the next emplace_back.
            // Only the action's own address is handed on, and that does not move when the list
            // grows.
            auto& action = skinObjects.emplace_back(std::make_unique<DataModel::Objects::CAction>(command, true));
            publish.emplace_back(id, action.get());
        }
    }
}

// The order matters: the skin data holds plain pointers to these objects, so it has to drop them
// before they are destroyed. When none were made there is nothing to drop, and the skin data is
// left alone.
void CAudioPluginSkinGUI::ReleasePublishedObjects()
{
    if (skinObjects.empty())
        return;
    // A skin that was pre-parsed but never opened still lists the objects: let it go of them first.
    if (auto* data = dynamic_cast<AppEngine::CGUISkinData*>(&skinWidget.GetSkinUI()))
        data->Clear();
    skinObjects.clear();
}

void CAudioPluginSkinGUI::NotifyPluginChanged() { skinModelChangeHandler.Execute(); }

// Takes effect only if the widget's mouse target is of the skin's own kind. With another target,
// or none, the call does nothing.
void CAudioPluginSkinGUI::SetDefaultRightClickAction(const DataModel::Objects::IConstAction* action)
{
    if (auto* target = dynamic_cast<AppEngine::CSkinWidgetMouseTarget*>(skinWidget.GetMouseTarget()))
        target->SetDefaultRightClickAction(action);
}

// Writes the plug-in's own defines first and those from SetSkinDefine after them, so an extra
// define with the same name has the last word.
void CAudioPluginSkinGUI::SetSkinDefines()
{
    Containers::INamedAttributes& defines = skinWidget.GetUIFactory().GetModelFactory().GetDefines();
    // The namespace must be named, since inside the class the plain name would find this member,
    // which takes no arguments.
    Plugin::SetSkinDefines(connections, defines);
    // The iterator belongs to this method, which frees it on return. A null one means there are no
    // extra defines to add.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(extraDefines.GetNames());
    if (names == nullptr)
        return;
    for (names->First(); !names->IsDone(); names->Next())
        defines.SetValue(names->GetValue(), extraDefines.GetValue(names->GetValue()));
}

// With owned set, the caller gives the factory up in every case: it is deleted here if refused,
// else passed on together with the flag. The caller must not delete it afterwards.
void CAudioPluginSkinGUI::RegisterModelActionFactory(const char* type, AppEngine::ICustomActionFactory* factory,
                                                     bool owned)
{
    if (IsEmpty(type) || factory == nullptr) {
        if (owned)
            delete factory;
        return;
    }
    skinWidget.GetUIFactory().GetModelFactory().RegisterCustomActionFactory(type, factory, owned);
}

void CAudioPluginSkinGUI::RegisterUIActionFactory(const char* type, AppEngine::ICustomActionFactory* factory,
                                                  bool owned)
{
    // The elements handler keeps its custom action types in the model factory it owns.
    RegisterModelActionFactory(type, factory, owned);
}

// Only remembers the define; it reaches the model factory when SetSkinDefines next runs. A null
// value is kept as empty text, and a define without a name is ignored.
void CAudioPluginSkinGUI::SetSkinDefine(const char* name, const char* value)
{
    if (!IsEmpty(name))
        extraDefines.SetValue(name, value != nullptr ? value : "");
}

// Stops the preset from following the input defaults without touching the settings themselves.
// ResetPresetMIDISettings turns this back.
void CAudioPluginSkinGUI::UseOwnInputMIDISettings()
{
    if (connections.midiInputDefault != nullptr)
        connections.midiInputDefault->SetValue(false);
}

// The output counterpart, with its own flag, so a preset can have its own output settings and
// still follow the input defaults.
void CAudioPluginSkinGUI::UseOwnOutputMIDISettings()
{
    if (connections.midiOutputDefault != nullptr)
        connections.midiOutputDefault->SetValue(false);
}

} // namespace Pellit::Audio::Plugin
