#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/PluginGUI/EditorActionTypes.h"
#include "Common/Pellit/Audio/PluginGUI/PluginObjectsPublication.h"
#include "Common/Pellit/DataModel/Capture/ConstCaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Platform/Shell/ShellExecute.h"
#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/DSP/PackageInfo.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/MIDIAutomSetupCommand.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Common/Pellit/System/Path.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr int32_t kGUIRefreshPeriodMs = 100;
// The largest window coordinate and size a host may ask for.
constexpr int64_t kWindowCoordinateLimit = 32767;
constexpr int32_t kSkinStateVersion = 1;
constexpr const char* kFactorySkinsMarker = "%FACTORY_SKINS_PATH%/";
constexpr const char* kUserSkinsMarker = "%USER_SKINS_PATH%/";
constexpr const char* kMakerName = "Quillfen Audio";
constexpr const char* kMakerSite = "https://www.quillfenaudio.com";
constexpr const char* kLegalNoticeLabel = "Legal notice:";
constexpr const char* kPresetFilter = "Presets Files (*.preset)";

// Runs a callable once on the thread that executes it; for handing work to the window thread.
template <class F>
Core::ICommand* MakeCall(F function)
{
    return new Core::TCallCommand<F>(std::move(function));
}

std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "";
    delete[] text;
    return copy;
}

// The enabled state of an action whose test answers differently now.
void NotifyEnabledChange(DataModel::Objects::CAction& action)
{
    if (auto* notify = dynamic_cast<Core::INotify*>(&action.GetEventProvider()))
        notify->Notify();
}

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// A skins folder as the stored form knows it: normalised, without a trailing separator.
std::string SkinsFolder(const char* folder)
{
    if (IsEmpty(folder))
        return {};
    System::CPath path(folder);
    path.Normalize();
    path.RemoveTrailingSeparators();
    return path.c_str();
}

// Replaces every occurrence of what (when not empty); the number replaced.
size_t ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return 0;
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        ++count;
    }
    return count;
}

std::string Slashed(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// Reads the child "skin" of a state over a skin widget state, as the widget itself does.
class CSkinStateReader : public virtual Serialization::IDeSerialize
{
public:
    CSkinStateReader(AppEngine::CModelState& state, bool incremental) noexcept : state(state), incremental(incremental)
    {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    AppEngine::CModelState& state;
    bool incremental;
};

// Writes a skin widget state in the widget's own stored form.
class CSkinStateWriter : public virtual Serialization::ISerialize
{
public:
    explicit CSkinStateWriter(const AppEngine::CModelState& state) noexcept : state(state) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return AppEngine::CGUISkinWidget::WriteState(stream, state);
    }

private:
    const AppEngine::CModelState& state;
};

// A read stream that answers the incremental flag it is given and forwards everything else.
class CReadView : public virtual Serialization::IReadDataStream
{
public:
    CReadView(Serialization::IReadDataStream& stream, bool incremental) noexcept
        : stream(stream),
          incremental(incremental)
    {}
    bool IsIncremental() const override { return incremental; }
    bool ReadObject(const char* key, Serialization::IDeSerialize* object) override
    {
        return stream.ReadObject(key, object);
    }
    bool ReadData(const char* key, void** data, size_t* size) override { return stream.ReadData(key, data, size); }
    bool ReadData(const char* key, void** data, uint32_t* size) override { return stream.ReadData(key, data, size); }
    bool ReadString(const char* key, char** text) override { return stream.ReadString(key, text); }
    bool ReadDouble(const char* key, double* value) override { return stream.ReadDouble(key, value); }
    bool ReadFloat(const char* key, float* value) override { return stream.ReadFloat(key, value); }
    bool ReadInt64(const char* key, int64_t* value) override { return stream.ReadInt64(key, value); }
    bool ReadInt32(const char* key, int32_t* value) override { return stream.ReadInt32(key, value); }
    bool ReadBool(const char* key, bool* value) override { return stream.ReadBool(key, value); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return stream.ReadDataInto(key, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return stream.GetContext(); }
    int64_t GetEntriesCount() const override { return stream.GetEntriesCount(); }

private:
    Serialization::IReadDataStream& stream;
    bool incremental;
};

bool CSkinStateReader::DeSerialize(Serialization::IReadDataStream& stream)
{
    CReadView view(stream, incremental);
    AppEngine::CGUISkinWidget::ReadStateInto(view, state);
    return true;
}

// A menu entry made for one opening of a menu: runs the callable; the menu owns it.
template <class F>
DataModel::Objects::CAction* MakeEntry(const char* label, F function, bool enabled = true)
{
    auto* action = new DataModel::Objects::CAction(new Core::TCallCommand<F>(std::move(function)), true);
    action->GetActionInfo().SetName(label);
    action->SetEnabled(enabled);
    return action;
}

Core::C2DPoint MousePosition()
{
    POINT point{};
    ::GetCursorPos(&point);
    return Core::C2DPoint{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

std::string Formatted(const char* format, int32_t first, int32_t second = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

} // namespace

// One of the editor's commands: runs its member at once, or queued on the window thread; an optional test
// decides whether it is enabled each time its state is read.
class CAudioPluginSkinGUI::CEditorAction : public DataModel::Objects::CAction
{
public:
    using Member = void (CAudioPluginSkinGUI::*)();
    using Test = bool (CAudioPluginSkinGUI::*)() const;

    CEditorAction(CAudioPluginSkinGUI& editor, Member member, bool queued, const char* label, Test test = nullptr)
        : CAction(nullptr, false),
          editor(editor),
          member(member),
          test(test),
          queued(queued)
    {
        SetCommand(&run, false);
        if (label != nullptr)
            GetActionInfo().SetName(label);
    }

    // Called on the thread that reads the state.
    bool IsEnabled() const override { return CAction::IsEnabled() && (test == nullptr || (editor.*test)()); }

private:
    void Run()
    {
        if (!queued) {
            (editor.*member)();
            return;
        }
        CAudioPluginSkinGUI& target = editor;
        const Member call = member;
        editor.Post(MakeCall([&target, call] { (target.*call)(); }));
    }

    CAudioPluginSkinGUI& editor;
    Member member;
    Test test;
    bool queued;
    Core::TCommand<CEditorAction> run{this, &CEditorAction::Run};
};

CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : presetRefreshAdapter(&isolation.GetTimerProvider(), &refreshCurrentPresetCommand, 0)
{
    MakeActions();
    char* folder = nullptr;
    System::GetDataFolderOf(System::CModulePath::FromAddress(nullptr).GetPath(), &folder);
    dataFolder = TakeText(folder).c_str();
    skinWidget.GetStateChangedEvents().AddNotify(&skinStateChangeHandler);
    skinWidget.GetModelWatchEvents().AddNotify(&skinModelChangeHandler);
    SetDefaultRightClickAction(actions[OpenMenuAction].get());
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    skinWidget.GetStateChangedEvents().RemoveNotify(&skinStateChangeHandler);
    skinWidget.GetModelWatchEvents().RemoveNotify(&skinModelChangeHandler);
    CloseWindowsOnTheirThread();
    SetConnections(nullptr);
    SetDefaultRightClickAction(nullptr);
}

void CAudioPluginSkinGUI::MakeActions()
{
    struct Entry
    {
        void (CAudioPluginSkinGUI::*member)();
        bool queued;
        const char* label;
    };
    static const Entry table[ActionCount] = {
        {&CAudioPluginSkinGUI::OpenMenu, true, nullptr},
        {&CAudioPluginSkinGUI::OpenPresetsMenu, true, "Presets"},
        {&CAudioPluginSkinGUI::LoadPresetFile, true, "Load..."},
        {&CAudioPluginSkinGUI::NextPreset, true, "Next Preset"},
        {&CAudioPluginSkinGUI::PreviousPreset, true, "Previous Preset"},
        {&CAudioPluginSkinGUI::DisplayAbout, true, "About"},
        {&CAudioPluginSkinGUI::SaveCurrentPreset, false, "Save"},
        {&CAudioPluginSkinGUI::SavePresetAs, false, "Save As..."},
        {&CAudioPluginSkinGUI::SaveAsUserDefault, false, "Save As User Default"},
        {&CAudioPluginSkinGUI::ClearUserDefault, false, "Clear User Default"},
        {&CAudioPluginSkinGUI::OpenManual, false, "User Manual"},
        {&CAudioPluginSkinGUI::OpenWebsite, false, "Check for Updates"},
        {&CAudioPluginSkinGUI::ResetPresetMIDISettings, false, nullptr},
        {&CAudioPluginSkinGUI::OpenLegalInformation, false, "Legal Information"},
        {&CAudioPluginSkinGUI::CopyPreset, false, "Copy"},
        {&CAudioPluginSkinGUI::PastePreset, false, "Paste"},
    };
    for (int32_t i = 0; i < ActionCount; ++i) {
        const Entry& entry = table[i];
        const CEditorAction::Test test = i == PasteAction ? &CAudioPluginSkinGUI::CanPastePreset : nullptr;
        actions[i] = std::make_unique<CEditorAction>(*this, entry.member, entry.queued, entry.label, test);
    }
    UpdateSaveActions();
}

bool CAudioPluginSkinGUI::IsOpen() noexcept
{
    return isolation.GetHandle() != nullptr && skinWidget.GetHandle() != nullptr;
}

bool CAudioPluginSkinGUI::OnWindowThread()
{
    if (isolation.GetHandle() != nullptr)
        return isolation.GetThreadInvoker().IsInvokerThread();
    return skinWidget.GetThreadInvoker().IsInvokerThread();
}

bool CAudioPluginSkinGUI::OnGUIThread()
{
    if (isolation.GetHandle() != nullptr || skinWidget.GetHandle() != nullptr)
        return OnWindowThread();
    return guiThread == std::thread::id() || guiThread == std::this_thread::get_id();
}

void CAudioPluginSkinGUI::CloseWindowsOnTheirThread()
{
    // A window is destroyed only by its own thread; the lock is not held, so a window thread waiting
    // for it cannot block the call.
    if ((isolation.GetHandle() != nullptr || skinWidget.GetHandle() != nullptr) && !OnWindowThread())
        isolation.GetThreadInvoker().InvokeSync(MakeCall([this] { CloseWindows(); }), true);
    CloseWindows();
}

bool CAudioPluginSkinGUI::Post(Core::ICommand* command)
{
    return isolation.GetThreadInvoker().InvokeAsync(command, true);
}

void CAudioPluginSkinGUI::UpdateSaveActions()
{
    const bool allowed = IsPresetSavingAllowed();
    actions[SaveAsAction]->SetEnabled(allowed);
    actions[SaveAsUserDefaultAction]->SetEnabled(allowed);
    actions[SaveAction]->SetEnabled(allowed && !currentUserPresetPath.IsEmpty());
}

void CAudioPluginSkinGUI::SetConnections(const CGUIConnections* newConnections)
{
    CloseWindowsOnTheirThread();
    const Core::CAutoLock hold(lock);
    // Detach from the previous connections.
    if (connections.presetsManager != nullptr)
        connections.presetsManager->GetPresetsEventProvider().RemoveNotify(&presetEventListener);
    if (undoAction != nullptr && connections.undoHistory != nullptr) {
        connections.undoHistory->GetUndoEvents().RemoveNotify(&undoStateListener);
        connections.undoHistory->GetRedoEvents().RemoveNotify(&redoStateListener);
    }
    undoAction.reset();
    redoAction.reset();
    midiMessageProxy.reset();
    if (guiRefreshRunning)
        isolation.GetTimerProvider().RemoveTimer(&guiRefreshCommand, false);
    guiRefreshRunning = false;
    AppEngine::CSkinModelFactory& modelFactory = skinWidget.GetUIFactory().GetModelFactory();
    const std::vector<EditorActionType> actionTypes = GetEditorActionTypes();
    for (const EditorActionType& type : actionTypes)
        modelFactory.UnregisterCustomActionFactory(type.name);

    connections.Assign(newConnections);
    UpdateSaveActions();
    // The skin's own edits (its persistent values) become steps of the plug-in's history too.
    skinWidget.SetHistory(connections.undoHistory);
    if (newConnections == nullptr)
        return;

    if (Serialization::IHistoryManager* history = connections.undoHistory) {
        undoAction = std::make_unique<CEditorAction>(*this, &CAudioPluginSkinGUI::Undo, true, "Undo",
                                                     &CAudioPluginSkinGUI::CanUndo);
        redoAction = std::make_unique<CEditorAction>(*this, &CAudioPluginSkinGUI::Redo, true, "Redo",
                                                     &CAudioPluginSkinGUI::CanRedo);
        history->GetUndoEvents().AddNotify(&undoStateListener);
        history->GetRedoEvents().AddNotify(&redoStateListener);
    }
    AppEngine::ISkinModel* namedObjects = connections.model != nullptr ? connections.model->GetGlobalModel() : nullptr;
    for (const EditorActionType& type : actionTypes)
        RegisterModelActionFactory(type.name, type.maker(lock, pluginChangeNotice, namedObjects), true);
    if (connections.midiController != nullptr)
        midiMessageProxy = std::make_unique<CConstMIDICCMessageTimerProxy>(
            connections.midiController->GetLastCCMessage(), skinWidget.GetTimerProvider());
    if (connections.presetsManager != nullptr) {
        connections.presetsManager->GetPresetsEventProvider().AddNotify(&presetEventListener);
        RefreshCurrentPreset();
    }
    UpdateSaveActions();
    if (connections.idleCommand != nullptr) {
        isolation.GetTimerProvider().AddTimer(kGUIRefreshPeriodMs, &guiRefreshCommand);
        guiRefreshRunning = true;
    }
    if (connections.defaultSettings != nullptr) {
        char* global = nullptr;
        connections.defaultSettings->GetSkinFile(&global);
        skinFilePath = TakeText(global).c_str();
    }
}

void CAudioPluginSkinGUI::UseOwnInputMIDISettings()
{
    if (connections.midiInputDefault != nullptr)
        connections.midiInputDefault->SetValue(false);
}

void CAudioPluginSkinGUI::UseOwnOutputMIDISettings()
{
    if (connections.midiOutputDefault != nullptr)
        connections.midiOutputDefault->SetValue(false);
}

void CAudioPluginSkinGUI::RunGUIRefresh()
{
    if (connections.idleCommand != nullptr)
        connections.idleCommand->Execute();
}

void CAudioPluginSkinGUI::CloseWindows()
{
    if (skinSizeHandlerAttached)
        skinWidget.GetSizeEvents().RemoveNotify(&skinSizeHandler);
    skinSizeHandlerAttached = false;
    isolation.Destroy();
    skinWidget.Destroy();
    ReleasePublishedObjects();
    resizePending = false;
}

bool CAudioPluginSkinGUI::Open(HWND parent)
{
    if (parent == nullptr || !::IsWindow(parent))
        return false;
    {
        const Core::CAutoLock hold(lock);
        guiThread = std::this_thread::get_id();
    }
    if (IsOpen()) {
        ::SetParent(isolation.GetHandle(), parent);
        isolation.SetSize(skinWidget.GetSize());
        skinWidget.ApplyOpacity();
        return true;
    }
    CloseWindows();
    // States the host loaded while the editor was closed reach the skin that is built next.
    ApplyPendingStates();
    isolation.SetPosition(Core::C2DPoint{0, 0});
    isolation.SetVisible(false);
    if (!isolation.CreateInNativeParent(parent))
        return false;
    skinWidget.GetSizeEvents().AddNotify(&skinSizeHandler);
    skinSizeHandlerAttached = true;
    LoadSkinWithFallback();
    // States the host loaded while the skin was being built.
    ApplyPendingStates();
    isolation.SetSize(skinWidget.GetSize());
    ::SetWindowPos(isolation.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (connections.undoHistory != nullptr)
        connections.undoHistory->UpdateCurrentState();
    return true;
}

void CAudioPluginSkinGUI::Close()
{
    CloseWindows();
    // The window took the queued applications with it: what the host loaded is kept for the next opening.
    ApplyPendingStates();
}

bool CAudioPluginSkinGUI::LoadSkin()
{
    if (isolation.GetHandle() == nullptr)
        return false;
    skinWidget.Destroy();
    ReleasePublishedObjects();
    System::CPath path;
    {
        const Core::CAutoLock hold(lock);
        path = ResolvedSkinFile();
    }
    if (path.IsEmpty())
        return false;
    if (skinOverrideLog != nullptr)
        skinOverrideLog->Clear();
    SetSkinDefines();
    HandUserDataFolder();
    const AppEngine::ISkinModelExposure* referenced = skinWidget.PreParseSkin(path.c_str());
    if (referenced == nullptr)
        return false;
    // The set belongs to the skin model, which only reads it while objects are registered.
    PublishToSkin(const_cast<AppEngine::ISkinModelExposure&>(*referenced));
    return skinWidget.OpenSkin(isolation, path.c_str(), true);
}

void CAudioPluginSkinGUI::HandUserDataFolder()
{
    // The model's scripts may open files in the user data folder, given in the system's form.
    std::string userData = connections.dataPath != nullptr ? connections.dataPath->GetUserDataFolder() : "";
    std::replace(userData.begin(), userData.end(), '\\', '/');
    AppEngine::ISkinModel& model = skinWidget.GetSkinUI().GetModel();
    model.SetScriptFolders(model.GetSkinFolder(), userData.c_str());
}

void CAudioPluginSkinGUI::PublishToSkin(AppEngine::ISkinModelExposure& referenced)
{
    AppEngine::ISkinModel& model = skinWidget.GetSkinUI().GetModel();
    const bool presets = connections.presetsManager != nullptr;
    const bool history = undoAction != nullptr && redoAction != nullptr;
    struct Entry
    {
        const char* id;
        DataModel::Objects::IConstAction* action;
        bool condition;
    };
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
            auto* name =
                new CNameObject(this, &CAudioPluginSkinGUI::GetCurrentPresetName, &presetNameEvents, nullptr, nullptr);
            name->GetInfoObject().CopyFrom(DataModel::Objects::CStringInfo("Preset Name", nullptr, "No Name"));
            model.AddConstStringWrapper("current_preset.name", name, &referenced, 1);
        }
        if (referenced.IsExposed("current_preset.modified")) {
            using CModifiedObject =
                DataModel::TConstCaptureValueWrapper<CAudioPluginSkinGUI, DataModel::Objects::IConstParamInfo,
                                                     DataModel::Objects::CParamInfo, bool>;
            auto* modified =
                new CModifiedObject(this, &CAudioPluginSkinGUI::IsChanged, &changedEvents, nullptr, nullptr);
            modified->GetInfoObject().CopyFrom(
                DataModel::Objects::CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0, "Preset Modified"));
            model.AddConstParamWrapper("current_preset.modified", modified, &referenced, 1);
        }
    }
    PublishObjects(connections, model, &referenced, nullptr, nullptr, &ownInputMIDIListener, &ownOutputMIDIListener,
                   publishPolling);
    std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>> setup;
    MakeSetupActions(referenced, setup);
    for (const Entry& entry : table)
        if (entry.condition && entry.action != nullptr && referenced.IsExposed(entry.id))
            model.AddAction(entry.id, entry.action, &referenced, 0);
    for (const auto& [id, action] : setup)
        model.AddAction(id.c_str(), action, &referenced, 0);
    if (IAudioPluginModel* pluginModel = connections.model) {
        for (AppEngine::ISkinModel* source :
             {pluginModel->GetModel(), pluginModel->GetSharedModel(), pluginModel->GetGlobalModel()})
            if (source != nullptr)
                CGUIConnections::CreateMTProxies(model, *source, &referenced);
    }
}

void CAudioPluginSkinGUI::MakeSetupActions(
    AppEngine::ISkinModelExposure& referenced,
    std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& publish)
{
    IMIDIController* controller = connections.midiController;
    auto* gesture = dynamic_cast<Core::ICapture*>(&skinWidget.GetSkinUI());
    if (controller == nullptr || midiMessageProxy == nullptr || gesture == nullptr)
        return;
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
            const std::string id = direction.prefix + std::to_string(i) + "_ControlSetup";
            if (!referenced.IsExposed(id.c_str()))
                continue;
            IMIDICCSetting* setting = direction.settings.GetItem(i);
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
            auto& action = skinObjects.emplace_back(std::make_unique<DataModel::Objects::CAction>(command, true));
            publish.emplace_back(id, action.get());
        }
    }
}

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

bool CAudioPluginSkinGUI::LoadSkinWithFallback()
{
    bool overridden = false;
    {
        const Core::CAutoLock hold(lock);
        overridden = !skinOverride.IsEmpty();
    }
    // A checked skin stands alone: its failure is the answer.
    if (overridden)
        return LoadSkin();
    {
        const Core::CAutoLock hold(lock);
        if (skinFilePath.IsEmpty() || useDefault) {
            GetGlobalSkinFile(skinFilePath);
            useDefault = true;
        }
    }
    if (LoadSkin())
        return true;
    ShowError("Could not load skin. Please choose a valid skin file or cancel.");
    if (!ChooseSkinFile()) {
        bool loaded = false;
        bool ownSkin = false;
        {
            const Core::CAutoLock hold(lock);
            ownSkin = !useDefault;
            useDefault = true;
        }
        if (ownSkin) {
            GUI::Win32::ShowInfoMessage(isolation.GetHandle(), "Loading global skin.", "Information");
            {
                const Core::CAutoLock hold(lock);
                GetGlobalSkinFile(skinFilePath);
            }
            loaded = LoadSkin();
            if (!loaded)
                ShowError("Could not load global skin. Loading factory default skin instead.");
        }
        if (!loaded) {
            {
                const Core::CAutoLock hold(lock);
                GetFactoryDefaultSkinFile(skinFilePath);
            }
            if (!LoadSkin()) {
                ShowError("Could not load factory default skin. Please reinstall the software.");
                return false;
            }
        }
    }
    // While the preset shows the global skin, the skin that finally loaded becomes the global one.
    Core::CCharString loaded;
    {
        const Core::CAutoLock hold(lock);
        if (!useDefault)
            return true;
        loaded = skinFilePath;
    }
    Core::CCharString global;
    GetGlobalSkinFile(global);
    if (global != loaded)
        SetGlobalSkinFile(loaded.c_str());
    return true;
}

bool CAudioPluginSkinGUI::ChooseSkinFile(bool forPreset)
{
    Core::CCharString initial;
    {
        const Core::CAutoLock hold(lock);
        initial = skinFilePath;
    }
    const bool preselect = !initial.IsEmpty() && System::FileExists(initial.c_str());
    for (;;) {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(forPreset ? "Choose skin for current preset" : "Choose global skin");
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (preselect)
            dialog.SetFileName(initial.c_str());
        char* chosen = nullptr;
        if (!dialog.Run(isolation.GetHandle(), &chosen) || chosen == nullptr) {
            delete[] chosen;
            return false;
        }
        {
            const Core::CAutoLock hold(lock);
            skinFilePath = TakeText(chosen).c_str();
        }
        if (LoadSkin())
            return true;
        ShowError("Could not load skin. Please choose a valid skin file or cancel.");
    }
}

void CAudioPluginSkinGUI::SetSkinFile(const char* path)
{
    {
        const Core::CAutoLock hold(lock);
        const char* text = path != nullptr ? path : "";
        System::CPath normalised(text);
        normalised.Normalize();
        System::CPath current(skinFilePath);
        current.Normalize();
        if (std::strcmp(normalised.c_str(), current.c_str()) == 0 && !useDefault)
            return;
        skinFilePath = text;
        useDefault = false;
    }
    SetChanged(true);
    StoreStateIfHistory();
}

std::string CAudioPluginSkinGUI::GetSkinFile() const
{
    const Core::CAutoLock hold(lock);
    return skinFilePath.c_str();
}

bool CAudioPluginSkinGUI::IsUsingGlobalSkin() const
{
    const Core::CAutoLock hold(lock);
    return useDefault;
}

bool CAudioPluginSkinGUI::IsChanged() const
{
    const Core::CAutoLock hold(lock);
    return changedSincePresetLoaded;
}

void CAudioPluginSkinGUI::StoreStateIfHistory()
{
    if (connections.undoHistory != nullptr)
        StoreStateInHistory();
}

void CAudioPluginSkinGUI::ShowError(const char* text, const char* title)
{
    GUI::Win32::ShowErrorMessage(isolation.GetHandle(), text, title);
}

void CAudioPluginSkinGUI::ChoosePresetSkin(const char* path)
{
    Core::C2DPoint position;
    skinWidget.GetPosition(position);
    {
        const Core::CAutoLock hold(lock);
        skinFilePath = path != nullptr ? path : "";
        useDefault = false;
    }
    if (!LoadSkinWithFallback())
        return;
    skinWidget.SetPosition(position);
    SetChanged(true);
    StoreStateIfHistory();
}

void CAudioPluginSkinGUI::ChoosePresetSkinFile()
{
    Core::CCharString kept;
    bool keptDefault = true;
    {
        const Core::CAutoLock hold(lock);
        kept = skinFilePath;
        keptDefault = useDefault;
    }
    Core::C2DPoint position;
    skinWidget.GetPosition(position);
    // The choice stays as it was while the dialog is open: a host saving meanwhile saves that.
    if (!ChooseSkinFile(true)) {
        bool reload = false;
        {
            const Core::CAutoLock hold(lock);
            // A chosen file failed to load: the editor shows the skin it had before, under the choice it
            // had (the preset does not get a skin of its own from a cancelled dialog).
            reload = skinFilePath != kept;
            skinFilePath = kept;
            useDefault = keptDefault;
        }
        if (reload)
            LoadSkinWithFallback();
        return;
    }
    {
        const Core::CAutoLock hold(lock);
        useDefault = false;
    }
    skinWidget.SetPosition(position);
    SetChanged(true);
    StoreStateIfHistory();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    {
        const Core::CAutoLock hold(lock);
        if (useDefault)
            return;
        useDefault = true;
        const Core::CCharString before = skinFilePath;
        GetGlobalSkinFile(skinFilePath);
        if (before == skinFilePath)
            return;
    }
    LoadSkinWithFallback();
    SetChanged(true);
    StoreStateIfHistory();
}

void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    if (connections.defaultSettings == nullptr)
        return;
    bool ownSkin = false;
    Core::CCharString path;
    {
        const Core::CAutoLock hold(lock);
        ownSkin = !useDefault;
        useDefault = true;
        path = skinFilePath;
    }
    SetChanged(ownSkin);
    Core::CCharString global;
    GetGlobalSkinFile(global);
    if (global != path)
        SetGlobalSkinFile(path.c_str());
}

void CAudioPluginSkinGUI::GetGlobalSkinFile(Core::CCharString& path) const
{
    if (connections.defaultSettings == nullptr)
        return;
    char* global = nullptr;
    connections.defaultSettings->GetSkinFile(&global);
    path = TakeText(global).c_str();
}

void CAudioPluginSkinGUI::SetGlobalSkinFile(const char* path)
{
    if (connections.defaultSettings == nullptr)
        return;
    connections.defaultSettings->SetSkinFile(path != nullptr ? path : "");
    connections.defaultSettings->Save();
}

void CAudioPluginSkinGUI::GetFactoryDefaultSkinFile(Core::CCharString& path) const
{
    if (connections.defaultSettings == nullptr)
        return;
    char* factory = nullptr;
    connections.defaultSettings->GetDefaultSkinFile(&factory);
    path = TakeText(factory).c_str();
}

int32_t CAudioPluginSkinGUI::ScanSkinsFolder(const char* folder, SkinFolder& result, bool withSubfolders)
{
    if (IsEmpty(folder))
        return 0;
    System::CDirectoryWalker walker(folder);
    walker.First();
    if (walker.IsDone())
        return 0;
    // Listed by name, as the skins menu shows them; the walker's order is the file system's.
    std::vector<std::pair<std::string, bool>> entries;
    for (; !walker.IsDone(); walker.Next())
        entries.emplace_back(walker.GetValue(), walker.IsFolderEntry());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    int32_t count = 0;
    for (const auto& [name, isFolder] : entries) {
        System::CPath path(folder);
        path.Append(name.c_str());
        if (!isFolder || !withSubfolders) {
            if (isFolder)
                continue;
            if (TakeText(path.GetExtension()) != ".xml")
                continue;
            result.AddItem(SkinFile{TakeText(path.GetTitle()).c_str(), path.c_str()});
            ++count;
            continue;
        }
        if (name == "." || name == "..")
            continue;
        SkinFolder sub(name.c_str());
        const int32_t found = ScanSkinsFolder(path.c_str(), sub, false);
        if (found > 1) {
            SkinFolder& added = result.AddSubFolder(name.c_str());
            for (int32_t i = 0; i < sub.GetItemsCount(); ++i)
                added.AddItem(sub.GetItem(i));
        } else if (found == 1) {
            result.AddItem(SkinFile{name.c_str(), sub.GetItem(0).path});
        }
        count += found;
    }
    return count;
}

void CAudioPluginSkinGUI::SetVisible(bool visible)
{
    if (isolation.IsVisible() == visible)
        return;
    isolation.SetVisible(visible);
}

void CAudioPluginSkinGUI::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // A host's rectangle may be inverted or far outside any screen: the window keeps to the coordinates a
    // window system takes, and its sides are never negative.
    auto coordinate = [](int32_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, -kWindowCoordinateLimit, kWindowCoordinateLimit));
    };
    auto side = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(to) - from, 0, kWindowCoordinateLimit));
    };
    const Core::C2DSize size{side(left, right), side(top, bottom)};
    isolation.SetPosition(Core::C2DPoint{coordinate(left), coordinate(top)});
    isolation.SetSize(size);
    skinWidget.SetSize(size);
}

void CAudioPluginSkinGUI::Redraw() { isolation.InvalidateAll(); }

Core::C2DSize& CAudioPluginSkinGUI::GetSize(Core::C2DSize& size)
{
    size = skinWidget.GetSize();
    return size;
}

void CAudioPluginSkinGUI::OnSkinSizeChanged()
{
    if (skinWidget.GetHandle() == nullptr || resizePending)
        return;
    resizePending = isolation.GetThreadInvoker().InvokeAsync(&resizeCommand, false);
}

void CAudioPluginSkinGUI::AdaptToSkinSize()
{
    isolation.SetSize(skinWidget.GetSize());
    resizePending = false;
    sizeEvents.Notify();
}

void CAudioPluginSkinGUI::OnSkinModelChanged()
{
    if (auto* capture = dynamic_cast<const Core::IConstCapture*>(&skinWidget.GetSkinUI());
        capture != nullptr && capture->IsCaptured())
        SetChanged(true);
    modifiedEvents.Notify();
}

void CAudioPluginSkinGUI::OnSkinStateChanged() { SetChanged(true); }

void CAudioPluginSkinGUI::SetChanged(bool changed)
{
    {
        const Core::CAutoLock hold(lock);
        if (changed == changedSincePresetLoaded)
            return;
        changedSincePresetLoaded = changed;
    }
    changedEvents.Notify();
}

void CAudioPluginSkinGUI::RefreshCurrentPreset()
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr)
        return;
    currentUserPresetPath = "";
    const char* path = presets->GetCurrentPresetPath();
    if (!IsEmpty(path) && connections.dataPath != nullptr) {
        const char* factory = connections.dataPath->GetFactoryPresetsFolder();
        System::CPath relative(path);
        if (IsEmpty(factory) || !relative.MakeRelative(factory))
            currentUserPresetPath = path;
    }
    UpdateSaveActions();
    const char* name = presets->GetCurrentPresetName();
    const char* text = name != nullptr ? name : "";
    if (std::strcmp(text, currentPresetName.c_str()) != 0) {
        currentPresetName = text;
        presetNameEvents.Notify();
    }
}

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

bool CAudioPluginSkinGUI::SaveUnmarked(const std::function<bool()>& save)
{
    {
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

void CAudioPluginSkinGUI::SaveCurrentPreset()
{
    if (connections.presetsManager == nullptr || currentUserPresetPath.IsEmpty() || !IsPresetSavingAllowed())
        return;
    IPresetsManager* presets = connections.presetsManager;
    const std::string file = currentUserPresetPath.c_str();
    if (!SaveUnmarked([presets, &file] { return presets->SavePreset(file.c_str()); }))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not save preset file.", "Save Preset Error");
}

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

void CAudioPluginSkinGUI::OpenMenu()
{
    const bool globalSkin = IsUsingGlobalSkin();
    const bool ownSkin = !globalSkin;
    // Entries for this opening only; the menu owns them.
    DataModel::Objects::CAction* getSkins = MakeEntry("Get More Skins", [this] { OpenSkinsWebPage(); });
    DataModel::Objects::CAction* loadSkin = MakeEntry("Load...", [this] { ChoosePresetSkinFile(); });
    DataModel::Objects::CAction* saveGlobal = MakeEntry(
        "Save As Global Skin", [this] { SaveAsGlobalSkin(); }, ownSkin);
    DataModel::Objects::CAction* useGlobal = MakeEntry(
        "Use Global Skin", [this] { UseGlobalSkin(); }, ownSkin);
    DataModel::Objects::CAction* presetSettings = MakeEntry("Preset Settings...", [this] { OpenPresetSettings(-1); });
    DataModel::Objects::CAction* globalSettings = MakeEntry("Global Settings...", [this] { OpenGlobalSettings(); });
    const Core::C2DPoint at = MousePosition();

    GUI::CPopupMenu menu;
    if (connections.presetsManager != nullptr) {
        auto* presets = new GUI::CMenu("Presets");
        BuildPresetsMenu(*presets);
        menu.AddSubMenu(presets, true);
        menu.AddSeparator();
    }
    auto* skins = new GUI::CMenu("Preset Skin");
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        SkinFolder factory, user;
        const int32_t found = ScanSkinsFolder(paths->GetFactorySkinsFolder(), factory, false) +
                              ScanSkinsFolder(paths->GetUserSkinsFolder(), user, true);
        if (found > 0) {
            if (AddSkinFolderItems(*skins, factory) > 0)
                skins->AddSeparator();
            if (AddSkinFolderItems(*skins, user) > 0)
                skins->AddSeparator();
        }
    }
    skins->SetItemChecked(skins->AddItem(useGlobal, true, nullptr), globalSkin);
    skins->AddItem(loadSkin, true, nullptr);
    skins->AddSeparator();
    skins->AddItem(saveGlobal, true, nullptr);
    menu.AddSubMenu(skins, true);
    menu.AddSeparator();
    if (undoAction != nullptr)
        menu.AddItem(undoAction.get(), false, nullptr);
    if (redoAction != nullptr)
        menu.AddItem(redoAction.get(), false, nullptr);
    menu.AddSeparator();
    menu.AddItem(presetSettings, true, nullptr);
    menu.AddItem(globalSettings, true, nullptr);
    menu.AddSeparator();
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths != nullptr && !IsEmpty(paths->GetManualFilePath()) && System::FileExists(paths->GetManualFilePath()))
        menu.AddItem(actions[UserManualAction].get(), false, nullptr);
    menu.AddItem(actions[CheckForUpdatesAction].get(), false, nullptr);
    menu.AddItem(getSkins, true, nullptr);
    menu.AddSeparator();
    if (paths != nullptr && !IsEmpty(paths->GetLegalFolder()) && System::FileExists(paths->GetLegalFolder()))
        menu.AddItem(actions[LegalInformationAction].get(), false, nullptr);
    menu.AddItem(actions[AboutAction].get(), false, nullptr);
    menu.Track(skinWidget, at);
}

void CAudioPluginSkinGUI::OpenPresetsMenu()
{
    GUI::CPopupMenu menu;
    const Core::C2DPoint at = MousePosition();
    BuildPresetsMenu(menu);
    menu.Track(skinWidget, at);
}

int32_t CAudioPluginSkinGUI::AddSkinFolderItems(GUI::IMenu& menu, const Containers::IFolder<const SkinFile&>& folder)
{
    int32_t count = 0;
    for (int32_t i = 0; i < folder.GetSubFoldersCount(); ++i) {
        const Containers::IFolder<const SkinFile&>& sub = folder.GetSubFolder(i);
        auto* subMenu = new GUI::CMenu(sub.GetName());
        menu.AddSubMenu(subMenu, true);
        count += AddSkinFolderItems(*subMenu, sub);
    }
    for (int32_t i = 0; i < folder.GetItemsCount(); ++i) {
        const SkinFile& skin = folder.GetItem(i);
        std::string path = skin.path.c_str();
        menu.AddItem(MakeEntry(skin.name.c_str(), [this, path] { ChoosePresetSkin(path.c_str()); }), true, nullptr);
        ++count;
    }
    return count;
}

void CAudioPluginSkinGUI::BuildPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr)
        return;
    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    const bool programChange = defaults != nullptr && defaults->GetProgramChangeChannel() >= 0;
    if (presets->GetFactoryPresets().GetCount() == 0 && presets->GetUserPresets().GetCount() == 0)
        menu.SetItemEnabled(menu.AddTextItem("(None)", nullptr), false);
    int32_t bank = programChange ? 0 : -1;
    if (presets->GetFactoryPresets().GetCount() != 0)
        AddPresetSubfolderMenu(menu, presets->GetFactoryFolder(), presets->GetFactoryPresets(), bank, 0);
    if (programChange)
        bank = 1;
    presets->RefreshPresets();
    AddPresetFolderItems(menu, presets->GetUserFolder(), presets->GetUserPresets(), bank, 0, true);
    menu.AddSeparator();
    if (defaults != nullptr) {
        auto* channels = new GUI::CMenu("MIDI Program Change");
        for (int32_t channel = -1; channel <= 16; ++channel) {
            const std::string label = channel == -1  ? std::string("Disabled")
                                      : channel == 0 ? std::string("All Channels")
                                                     : Formatted("Channel %d", channel);
            channels->AddItem(MakeEntry(label.c_str(), [this, channel] { SetProgramChangeChannel(channel); }), true,
                              nullptr);
        }
        channels->SetItemChecked(static_cast<uint32_t>(defaults->GetProgramChangeChannel() + 1), true);
        menu.AddSubMenu(channels, true);
        menu.AddSeparator();
    }
    if (connections.state != nullptr) {
        menu.AddItem(actions[LoadAction].get(), false, nullptr);
        menu.AddItem(actions[SaveAction].get(), false, nullptr);
        menu.AddItem(actions[SaveAsAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddItem(actions[CopyAction].get(), false, nullptr);
        menu.AddItem(actions[PasteAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddItem(actions[SaveAsUserDefaultAction].get(), false, nullptr);
        menu.AddItem(actions[ClearUserDefaultAction].get(), false, nullptr);
    }
}

int32_t CAudioPluginSkinGUI::AddPresetSubfolderMenu(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets,
                                                    int32_t bank, int32_t program)
{
    std::string name = folder.GetName() != nullptr ? folder.GetName() : "";
    if (bank != -1)
        name = Formatted("%.3d - ", bank) + name;
    auto* subMenu = new GUI::CMenu(name.c_str());
    menu.AddSubMenu(subMenu, true);
    if (folder.GetSubFoldersCount() == 0 && folder.GetItemsCount() == 0) {
        subMenu->SetItemEnabled(subMenu->AddTextItem("(None)", nullptr), false);
        return 0;
    }
    return AddPresetFolderItems(*subMenu, folder, presets, bank, program, false);
}

int32_t CAudioPluginSkinGUI::AddPresetFolderItems(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets,
                                                  int32_t bank, int32_t program, bool bankPerSubfolder)
{
    int32_t added = 0;
    for (int32_t i = 0; i < folder.GetSubFoldersCount(); ++i) {
        program += AddPresetSubfolderMenu(menu, folder.GetSubFolder(i), presets, bank, program);
        if (bankPerSubfolder && bank != -1) {
            ++bank;
            program = 0;
        }
    }
    for (int32_t i = 0; i < folder.GetItemsCount(); ++i) {
        const int32_t index = folder.GetItem(i);
        // A folder tree may name presets that a rescan removed.
        if (index < 0 || index >= presets.GetCount())
            continue;
        IPreset* preset = presets.GetItem(index);
        if (preset == nullptr)
            continue;
        std::string label = preset->GetName() != nullptr ? preset->GetName() : "";
        if (bank != -1 && program < 128)
            label = Formatted("%.3d/%.3d - ", bank, program) + label;
        menu.AddItem(MakeEntry(label.c_str(), [this, preset] { SelectPreset(*preset); }), true, nullptr);
        ++program;
        ++added;
    }
    return added;
}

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
        if (!currentUserPresetPath.IsEmpty()) {
            dialog.SetFileName(currentUserPresetPath.c_str());
        } else if (!IsEmpty(paths->GetUserPresetsFolder())) {
            System::CPath file(paths->GetUserPresetsFolder());
            file.Append("Preset File");
            dialog.SetFileName(file.c_str());
        }
    }
    dialog.AddFilter(kPresetFilter, "*.preset");
    char* chosen = nullptr;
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
            file.Append(currentPresetName.c_str());
            dialog.SetFileName(file.c_str());
        }
    }
    dialog.AddFilter(kPresetFilter, "*.preset");
    dialog.SetDefaultExtension("preset");
    dialog.SetFileMustExist(false);
    char* chosen = nullptr;
    if (!dialog.Run(&skinWidget, &chosen) || chosen == nullptr) {
        delete[] chosen;
        return;
    }
    const std::string file = TakeText(chosen);
    if (!SaveUnmarked([presets, &file] { return presets->SavePreset(file.c_str()); }))
        GUI::Win32::ShowErrorMessage(skinWidget.GetHandle(), "Could not save preset file.", "Save Preset Error");
    RequestStoreState();
}

std::string CAudioPluginSkinGUI::GetPresetClipboardType() const
{
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    if (const IPackageInfo* package = connections.packageInfo)
        return "Preset_" + text(package->GetVendor()) + "_" + text(package->GetPackageName()) + "_" +
               text(package->GetEdition());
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

bool CAudioPluginSkinGUI::CanPastePreset() const
{
    if (connections.state == nullptr)
        return false;
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    return clipboard.IsDataAvailable(GetPresetClipboardType().c_str(), nullptr);
}

void CAudioPluginSkinGUI::ResetPresetMIDISettings()
{
    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    IMIDIController* midi = connections.midiController;
    if (defaults != nullptr && midi != nullptr) {
        defaults->GetInputCCSettings(midi->GetInputCCSettings());
        defaults->GetOutputCCSettings(midi->GetOutputCCSettings());
    }
    if (connections.midiInputDefault != nullptr)
        connections.midiInputDefault->SetValue(true);
    if (connections.midiOutputDefault != nullptr)
        connections.midiOutputDefault->SetValue(true);
    StoreStateInHistory();
}

void CAudioPluginSkinGUI::SetProgramChangeChannel(int32_t channel)
{
    if (IAudioPluginDefaultSettings* defaults = connections.defaultSettings) {
        defaults->SetProgramChangeChannel(channel);
        defaults->Save();
    }
}

std::string CAudioPluginSkinGUI::MakerPage(const char* path) { return std::string(kMakerSite) + path + "?plugin"; }

void CAudioPluginSkinGUI::OpenWebsite()
{
    ::ShellExecuteA(skinWidget.GetHandle(), "open", MakerPage("/").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    ::ShellExecuteA(skinWidget.GetHandle(), "open", MakerPage("/Skins/").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAudioPluginSkinGUI::OpenManual()
{
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths == nullptr || IsEmpty(paths->GetManualFilePath()))
        return;
    ::ShellExecuteA(skinWidget.GetHandle(), "open", paths->GetManualFilePath(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths == nullptr || IsEmpty(paths->GetLegalFolder()))
        return;
    ::ShellExecuteA(skinWidget.GetHandle(), "open", paths->GetLegalFolder(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string CAudioPluginSkinGUI::AboutText()
{
    const DSP::IConstFilterProductInfo* product = connections.productInfo;
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    std::string about;
    if (product != nullptr) {
        about = text(product->GetName());
        if (!IsEmpty(product->GetVersion()))
            about += " (v" + text(product->GetVersion()) + ")";
    } else {
        about = "This Plug-in";
    }
    about += "\n";
    about += std::string("\nPowered by ") + kMakerName + "\n" + kMakerSite;
    about += "\n";
    if (!IsEmpty(skinWidget.GetName()))
        about += "\nSkin: " + text(skinWidget.GetName());
    if (!IsEmpty(skinWidget.GetAuthor()))
        about += "\nSkin design: " + text(skinWidget.GetAuthor());
    if (!IsEmpty(skinWidget.GetComment()))
        about += "\nSkin comment: " + text(skinWidget.GetComment());
    about += "\nPSML engine version: " + text(skinWidget.GetEngineLanguageVersion());
    if (product != nullptr)
        about += std::string("\n\n") + kLegalNoticeLabel + " " + text(product->GetLegalNotice());
    return about;
}

void CAudioPluginSkinGUI::DisplayAbout()
{
    const DSP::IConstFilterProductInfo* product = connections.productInfo;
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths != nullptr && !IsEmpty(paths->GetAboutSkinFilePath()) &&
        System::FileExists(paths->GetAboutSkinFilePath())) {
        AppEngine::CGUISkinAboutDialog dialog(paths->GetAboutSkinFilePath());
        if (product != nullptr)
            dialog.SetProductInfo(*product);
        auto orDefault = [](const char* value, const char* fallback) { return IsEmpty(value) ? fallback : value; };
        dialog.SetSkinDefine("SKIN_NAME", orDefault(skinWidget.GetName(), "No Name"));
        dialog.SetSkinDefine("SKIN_AUTHOR", orDefault(skinWidget.GetAuthor(), "Unknown"));
        dialog.SetSkinDefine("SKIN_ENGINE_VERSION", skinWidget.GetEngineLanguageVersion());
        if (dialog.Create(isolation.GetHandle())) {
            GUI::Win32::CenterWindow(dialog);
            dialog.SetVisible(true);
            dialog.RunModal();
            dialog.Destroy();
            return;
        }
    }
    const std::string title =
        std::string("About ") +
        (product != nullptr && product->GetName() != nullptr ? product->GetName() : "This Plug-in");
    GUI::Win32::ShowInfoMessage(skinWidget.GetHandle(), AboutText().c_str(), title.c_str());
}

void CAudioPluginSkinGUI::Undo()
{
    if (connections.undoHistory != nullptr)
        connections.undoHistory->Undo();
}

void CAudioPluginSkinGUI::Redo()
{
    if (connections.undoHistory != nullptr)
        connections.undoHistory->Redo();
}

void CAudioPluginSkinGUI::OnUndoStateChanged()
{
    if (undoAction != nullptr)
        NotifyEnabledChange(*undoAction);
}

void CAudioPluginSkinGUI::OnRedoStateChanged()
{
    if (redoAction != nullptr)
        NotifyEnabledChange(*redoAction);
}

bool CAudioPluginSkinGUI::CanUndo() const
{
    return connections.undoHistory != nullptr && connections.undoHistory->CanUndo();
}

bool CAudioPluginSkinGUI::CanRedo() const
{
    return connections.undoHistory != nullptr && connections.undoHistory->CanRedo();
}

void CAudioPluginSkinGUI::RequestStoreState()
{
    const Core::CAutoLock hold(lock);
    Serialization::IHistoryManager* history = connections.undoHistory;
    if (skinWidget.GetHandle() == nullptr || history == nullptr || history->IsRestoring())
        return;
    Post(MakeCall([this] { StoreStateInHistory(); }));
}

void CAudioPluginSkinGUI::StoreStateInHistory()
{
    Serialization::IHistoryManager* history = connections.undoHistory;
    if (history != nullptr && !history->IsRestoring())
        history->StoreState();
}

void CAudioPluginSkinGUI::BeginStateLoad()
{
    const Core::CAutoLock hold(lock);
    if (isolation.GetHandle() != nullptr && !OnWindowThread()) {
        // The model's own switch; a skin still being built has no proxies to switch off.
        if (skinWidget.GetHandle() != nullptr)
            skinWidget.GetSkinUI().GetModel().SetProxyUpdatesEnabled(false);
        Post(MakeCall([this] { SuspendSkinModel(); }));
        return;
    }
    SuspendSkinModel();
}

void CAudioPluginSkinGUI::SuspendSkinModel()
{
    const Core::CAutoLock hold(lock);
    AppEngine::ISkinModel& model = skinWidget.GetSkinUI().GetModel();
    model.SetEnabled(false);
    model.SetProxyUpdatesEnabled(true);
}

void CAudioPluginSkinGUI::EndStateLoad()
{
    const Core::CAutoLock hold(lock);
    if (isolation.GetHandle() != nullptr && !OnWindowThread()) {
        Post(MakeCall([this] { ResumeSkinModel(); }));
        return;
    }
    ResumeSkinModel();
}

void CAudioPluginSkinGUI::ResumeSkinModel()
{
    const Core::CAutoLock hold(lock);
    skinWidget.GetSkinUI().GetModel().SetEnabled(true);
}

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Core::CAutoLock hold(lock);
    SaveSkinState(stream);
    return true;
}

bool CAudioPluginSkinGUI::DeSerialize(Serialization::IReadDataStream& stream)
{
    if (QueueState(stream))
        return true;
    ApplyPendingStates();
    LoadSkinState(stream);
    return true;
}

bool CAudioPluginSkinGUI::QueueState(Serialization::IReadDataStream& stream)
{
    const Core::CAutoLock hold(lock);
    if (OnGUIThread())
        return false;
    // The skin widget and the changed flag's listeners belong to the GUI thread: the record waits for it
    // (the posted command, the next Close or Open), and Serialize reads through it meanwhile.
    auto state = std::make_unique<CTempState>();
    state->reload = ReadSkinState(stream, state.get());
    state->incremental = stream.IsIncremental();
    state->skinState = PendingSkinState();
    CSkinStateReader reader(state->skinState, state->incremental);
    state->hasSkin = stream.ReadObject("skin", &reader);
    pendingStates.push_back(std::move(state));
    if (isolation.GetHandle() != nullptr)
        Post(MakeCall([this] { ApplyPendingStates(); }));
    return true;
}

void CAudioPluginSkinGUI::ApplyPendingStates()
{
    for (;;) {
        CTempState* state = nullptr;
        {
            const Core::CAutoLock hold(lock);
            // A record stays listed while it is applied, so that Serialize still reads through it; a
            // skin reload can run the message loop, and with it the next posted command, which takes the
            // next record.
            for (const std::unique_ptr<CTempState>& pending : pendingStates)
                if (!pending->taken) {
                    state = pending.get();
                    break;
                }
            if (state == nullptr)
                return;
            state->taken = true;
        }
        ApplyTempState(*state);
        const Core::CAutoLock hold(lock);
        for (auto at = pendingStates.begin(); at != pendingStates.end(); ++at)
            if (at->get() == state) {
                pendingStates.erase(at);
                break;
            }
    }
}

void CAudioPluginSkinGUI::ApplyTempState(CTempState& state)
{
    if (state.hasChanged)
        SetChanged(state.changed);
    if (skinWidget.GetHandle() != nullptr && state.reload)
        LoadSkinWithFallback();
    if (state.hasSkin)
        skinWidget.RestoreModelState(state.skinState, state.incremental);
}

AppEngine::CModelState CAudioPluginSkinGUI::PendingSkinState() const
{
    for (auto at = pendingStates.rbegin(); at != pendingStates.rend(); ++at)
        if ((*at)->hasSkin)
            return (*at)->skinState;
    return skinWidget.GetStateSnapshot();
}

void CAudioPluginSkinGUI::SaveSkinState(Serialization::IWriteDataStream& stream) const
{
    // The skin widget's published state with the states still waiting for the GUI thread read over it,
    // so that a save right after a load gives back what was loaded.
    bool changed = changedSincePresetLoaded;
    for (const std::unique_ptr<CTempState>& pending : pendingStates)
        if (pending->hasChanged)
            changed = pending->changed;
    const AppEngine::CModelState skinState = PendingSkinState();
    stream.WriteInt32("version", kSkinStateVersion);
    stream.WriteBool("useDefault", useDefault);
    if (!useDefault)
        stream.WriteString("skinFile", StoredSkinFile().c_str());
    stream.WriteBool("changedSincePresetLoaded", changed && !savingPreset);
    const CSkinStateWriter skin(skinState);
    stream.WriteObject("skin", &skin);
}

bool CAudioPluginSkinGUI::ReadSkinState(Serialization::IReadDataStream& stream, CTempState* record)
{
    const std::string before = skinFilePath.c_str();
    const bool usedDefault = useDefault;
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    const bool named = stream.ReadBool("useDefault", &useDefault);
    if (named || stream.IsIncremental()) {
        char* stored = nullptr;
        if (!useDefault && stream.ReadString("skinFile", &stored))
            skinFilePath = ExpandedSkinFile(TakeText(stored)).c_str();
        else
            delete[] stored;
    }
    if (useDefault && connections.defaultSettings != nullptr) {
        char* global = nullptr;
        connections.defaultSettings->GetSkinFile(&global);
        skinFilePath = TakeText(global).c_str();
    }
    if (version >= 1 || stream.IsIncremental()) {
        bool changed = changedSincePresetLoaded;
        if (stream.ReadBool("changedSincePresetLoaded", &changed)) {
            if (record != nullptr) {
                record->hasChanged = true;
                record->changed = changed;
            } else {
                SetChanged(changed);
            }
        }
    }
    return skinWidget.GetHandle() != nullptr && (usedDefault != useDefault || before != skinFilePath.c_str());
}

void CAudioPluginSkinGUI::LoadSkinState(Serialization::IReadDataStream& stream)
{
    CTempState read;
    {
        const Core::CAutoLock hold(lock);
        read.reload = ReadSkinState(stream, &read);
    }
    if (read.hasChanged)
        SetChanged(read.changed);
    if (read.reload)
        LoadSkinWithFallback();
    stream.ReadObject("skin", &skinWidget);
}

std::string CAudioPluginSkinGUI::StoredSkinFile() const
{
    System::CPath path(skinFilePath);
    path.Normalize();
    std::string stored = path.c_str();
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        if (ReplaceAll(stored, SkinsFolder(paths->GetFactorySkinsFolder()), kFactorySkinsMarker) == 0)
            ReplaceAll(stored, SkinsFolder(paths->GetUserSkinsFolder()), kUserSkinsMarker);
    } else if (!dataFolder.IsEmpty() && path.MakeRelative(dataFolder.c_str())) {
        stored = path.c_str();
    }
    return Slashed(stored);
}

std::string CAudioPluginSkinGUI::ExpandedSkinFile(const std::string& stored) const
{
    std::string text = stored;
    size_t replaced = 0;
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        replaced = ReplaceAll(text, kFactorySkinsMarker, SkinsFolder(paths->GetFactorySkinsFolder()));
        if (replaced == 0)
            replaced = ReplaceAll(text, kUserSkinsMarker, SkinsFolder(paths->GetUserSkinsFolder()));
    }
    System::CPath path(text.c_str());
    path.Normalize();
    if (replaced == 0 && !dataFolder.IsEmpty())
        path.MakeAbsolute(dataFolder.c_str());
    return path.c_str();
}

System::CPath CAudioPluginSkinGUI::ResolvedSkinFile() const
{
    if (!skinOverride.IsEmpty())
        return System::CPath(skinOverride.c_str());
    std::string path = skinFilePath.c_str();
    if (path.empty() && connections.dataPath != nullptr && !IsEmpty(connections.dataPath->GetDefaultSkinFilePath()))
        path = connections.dataPath->GetDefaultSkinFilePath();
    if (path.empty())
        return {};
    System::CPath resolved(path.c_str());
    if (resolved.IsAbsolute() || dataFolder.IsEmpty())
        return resolved;
    System::CPath inData(dataFolder);
    inData.Append(path.c_str());
    return inData;
}

void CAudioPluginSkinGUI::SetDefaultRightClickAction(const DataModel::Objects::IConstAction* action)
{
    if (auto* target = dynamic_cast<AppEngine::CSkinWidgetMouseTarget*>(skinWidget.GetMouseTarget()))
        target->SetDefaultRightClickAction(action);
}

void CAudioPluginSkinGUI::SetSkinDefines()
{
    Containers::INamedAttributes& defines = skinWidget.GetUIFactory().GetModelFactory().GetDefines();
    Plugin::SetSkinDefines(connections, defines);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(extraDefines.GetNames());
    if (names == nullptr)
        return;
    for (names->First(); !names->IsDone(); names->Next())
        defines.SetValue(names->GetValue(), extraDefines.GetValue(names->GetValue()));
}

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

void CAudioPluginSkinGUI::SetSkinDefine(const char* name, const char* value)
{
    if (!IsEmpty(name))
        extraDefines.SetValue(name, value != nullptr ? value : "");
}

void CAudioPluginSkinGUI::SetSkinOverride(const char* path, CoreUtilities::CMemMessageLog* log)
{
    const bool on = !IsEmpty(path);
    {
        const Core::CAutoLock hold(lock);
        skinOverride = on ? path : "";
    }
    skinOverrideLog = on ? log : nullptr;
    skinWidget.SetShowReport(!on);
    if (skinOverrideLog == nullptr) {
        skinWidget.SetLoadLogListener(nullptr);
        return;
    }
    skinWidget.SetLoadLogListener([log](const CoreUtilities::CMemMessageLog& loadLog) {
        for (int32_t i = 0; i < loadLog.GetRecordCount(); ++i) {
            const CoreUtilities::CMemMessageLog::Record& record = loadLog.GetRecord(i);
            log->AddMessage(record.level, record.text.c_str(), 0);
        }
    });
}

namespace {

IPluginGUI* CreateSkinGUI() { return new CAudioPluginSkinGUI(); }

// Every module that links this library makes the skinned editor its product's editor.
[[maybe_unused]] const bool skinGUIInstalled = (SetPluginSkinGUICreator(&CreateSkinGUI), true);

} // namespace

} // namespace Pellit::Audio::Plugin

PELLIT_REGISTRATIONS_ANCHOR(ZMPluginGUIEditor)
