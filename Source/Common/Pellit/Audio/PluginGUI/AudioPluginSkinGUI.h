#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Audio/PluginGUI/MIDICCMessageTimerProxy.h"
#include "Common/Pellit/Audio/PluginGUI/PluginSettingsDialog.h"
#include "Common/Pellit/Audio/PluginGUI/CustomPluginGUI.h"
#include "Common/Pellit/Containers/Folder.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Widgets/IsolationWidget.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/Path.h"
#include "Common/Pellit/System/TimerCommandAdapter.h"

namespace Pellit::Audio::Plugin {

// One skin of a skins folder: its title (the file name without folder and extension) and its full path.
struct SkinFile
{
    Core::CCharString name;
    Core::CCharString path;
};

using SkinFolder = Containers::Folder<const SkinFile&, SkinFile>;

// The plug-in's editor: one skin widget inside an isolation widget, the only window it makes in the host's
// parent window. It keeps a copy of the frame's connections, loads its skin when first opened, follows the
// current preset and relays the plug-in's undo history. Its window belongs to the host's GUI thread (the
// GUI thread); a state load that the frame runs on another thread is moved to that thread.
// The editor lock guards the skin choice, the changed flag, the waiting states and the connections: it is
// taken to read and to apply them, and never held across a skin load, a message box, a dialog, a menu or
// a call into the undo history, so a host thread saving or loading the state never waits for a person.
class CAudioPluginSkinGUI : public virtual ICustomPluginGUI
{
public:
    // The editor's commands in the order they are made; each is a model action with the label as its name.
    enum ActionIndex : int32_t
    {
        OpenMenuAction,
        PresetsAction,
        LoadAction,
        NextPresetAction,
        PreviousPresetAction,
        AboutAction,
        SaveAction,
        SaveAsAction,
        SaveAsUserDefaultAction,
        ClearUserDefaultAction,
        UserManualAction,
        CheckForUpdatesAction,
        ResetPresetMIDISettingsAction,
        LegalInformationAction,
        CopyAction,
        PasteAction,
        ActionCount
    };

    CAudioPluginSkinGUI();
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;
    ~CAudioPluginSkinGUI() override;

    // IPluginGUI. Called by the frame on its host thread, and with null by the destructor. While the
    // editor is open the windows are closed on the GUI thread, which the call waits for.
    void SetConnections(const CGUIConnections* connections) override;
    // Called on the GUI thread: the modified events under the frame's name.
    Core::IEventProvider& GetChangeEventProvider() override { return modifiedEvents; }
    // Called by the frame on any thread: the state load bracketing under the frame's names.
    void BeginStateRestore() override { BeginStateLoad(); }
    void EndStateRestore() override { EndStateLoad(); }
    // Called by the frame on any thread: the editor's part of the plug-in state.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    // IPluginGUIWindow, called on the GUI thread by the host adapter.
    bool Open(HWND parent) override;
    void Close() override;
    void Show(bool show) override { SetVisible(show); }
    Core::C2DSize& GetSize(Core::C2DSize& size) override;
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void GetTitle(Core::CCharString& title) const override { title = GetName(); }

    // ICustomPluginGUI.
    void SetVisible(bool visible) override;
    void Redraw() override;
    const char* GetName() const override { return ""; }
    HWND GetWindowHandle() override { return isolation.GetHandle(); }
    Core::IEventProvider& GetModifiedEvents() override { return modifiedEvents; }
    double GetOpacity() override { return skinWidget.GetSkinOpacity(); }
    Core::IEventProvider& GetOpacityEvents() override { return skinWidget.GetSkinOpacityEvents(); }
    void BeginStateLoad() override;
    void EndStateLoad() override;
    void RegisterModelActionFactory(const char* type, AppEngine::ICustomActionFactory* factory, bool owned) override;
    void RegisterUIActionFactory(const char* type, AppEngine::ICustomActionFactory* factory, bool owned) override;
    void SetSkinDefine(const char* name, const char* value) override;
    void SetSkinOverride(const char* path, CoreUtilities::CMemMessageLog* log) override;
    const char* GetAboutSkinFile() const override;
    std::unique_ptr<AppEngine::CGUISkinAboutDialog> MakeAboutBox(const char* skinFile) override;

    // Called on the GUI thread: disables the skin model while a state load runs, and enables it again.
    virtual void SuspendSkinModel();
    virtual void ResumeSkinModel();

    // Called on the GUI thread: gives the current preset a skin of its own without loading it; a path
    // that differs from the current one marks the preset changed. Relative paths are read from the module
    // data folder.
    void SetSkinFile(const char* path);
    // Called on any thread: a copy of the skin file path.
    std::string GetSkinFile() const;
    // Called on any thread: whether the current preset shows the global skin.
    bool IsUsingGlobalSkin() const;
    // Called on the GUI thread: loads the skin file into the skin widget inside the open editor window,
    // after publishing the defines, actions and objects it refers to; false when the editor is not open or
    // the skin could not be built.
    bool LoadSkin();
    // Called on the GUI thread: loads the chosen skin or, telling the user, another one (a file the
    // user picks, the global skin, the factory default skin); false when none could be loaded.
    bool LoadSkinWithFallback();
    // Called on the GUI thread: asks for a skin file until one loads (true) or the user cancels.
    bool ChooseSkinFile() { return ChooseSkinFile(!IsUsingGlobalSkin()); }
    // Called on the GUI thread: the commands of the skin menu.
    void ChoosePresetSkin(const char* path);
    void ChoosePresetSkinFile();
    void UseGlobalSkin();
    void SaveAsGlobalSkin();
    // Called on the GUI thread: the global default settings' skin files; each leaves path as it is without
    // global default settings.
    void GetGlobalSkinFile(Core::CCharString& path) const;
    void SetGlobalSkinFile(const char* path);
    void GetFactoryDefaultSkinFile(Core::CCharString& path) const;
    // Called on any thread: collects the ".xml" files of a folder (and, with subfolders, of its
    // subfolders: one holding a single skin gives that skin under the subfolder's name); the number found.
    static int32_t ScanSkinsFolder(const char* folder, SkinFolder& result, bool withSubfolders);
    // Called on the GUI thread: fills a menu with the presets (numbered for program changes when they
    // are followed), the program change channel and the preset commands; nothing without presets.
    void BuildPresetsMenu(GUI::IMenu& menu);
    // Called on the GUI thread: adds the skins of a scanned folder, one entry per skin that makes it
    // the preset's own skin; the number of skin entries added.
    int32_t AddSkinFolderItems(GUI::IMenu& menu, const Containers::IFolder<const SkinFile&>& folder);
    // Called on the GUI thread: makes the preset current, as the presets menu does.
    void SelectPreset(IPreset& preset);
    // Called on the GUI thread: the program change channel of the global default settings, saved.
    void SetProgramChangeChannel(int32_t channel);
    // Called on any thread: the clipboard data type of presets, "Preset_" followed by vendor, package name
    // and edition (or maker and product name) joined by "_".
    std::string GetPresetClipboardType() const;
    // Called on the GUI thread: the page of the maker's site at path with the query "?plugin", and the
    // "Get More Skins" page.
    static std::string MakerPage(const char* path);
    void OpenSkinsWebPage();
    // Called on the GUI thread: whether the objects published to the next skins poll their sources.
    void SetPublishOption(bool poll) noexcept { publishPolling = poll; }
    // Called on the GUI thread. Off, a skin that fails to load gets one choice of another file and then the
    // final error, without the global and factory skins, which belong to the product's own editor (a hosted
    // plug-in's generic editor). On by default.
    void SetFullSkinFallback(bool full) noexcept { fullSkinFallback = full; }

    // Called on the GUI thread: the current preset was changed since it was loaded or saved. Setting
    // another value notifies the changed events, after the lock is released.
    void SetChanged(bool changed);
    // Called on any thread.
    bool IsChanged() const;
    Core::IEventProvider& GetChangedEvents() noexcept { return changedEvents; }
    // Called on the GUI thread: the current preset's name as last read, and its change events.
    const char* GetCurrentPresetName() const noexcept { return currentPresetName.c_str(); }
    Core::IEventProvider& GetPresetNameEvents() noexcept { return presetNameEvents; }
    // Called on the GUI thread: the current preset's file when it is a user preset; empty otherwise.
    const char* GetCurrentUserPresetPath() const noexcept { return currentUserPresetPath.c_str(); }

    // Called on the GUI thread: one of the editor's commands, and the Undo and Redo actions (null without
    // an undo history).
    DataModel::Objects::IAction& GetAction(ActionIndex index) { return *actions[index]; }
    DataModel::Objects::IAction* GetUndoAction() noexcept { return undoAction.get(); }
    DataModel::Objects::IAction* GetRedoAction() noexcept { return redoAction.get(); }

    // Called on any thread: asks the GUI thread to store the plug-in state in the undo history.
    void RequestStoreState();
    // Called on the GUI thread.
    void StoreStateInHistory();

    // Called on the GUI thread: the last MIDI CC message on the GUI thread, null without a MIDI controller.
    IConstMIDICCMessage* GetMIDICCMessage() noexcept { return midiMessageProxy.get(); }
    // Called on the GUI thread when a skin edits a MIDI setting of the preset: the preset keeps its own
    // input (output) MIDI settings from then on instead of the global defaults.
    void UseOwnInputMIDISettings();
    void UseOwnOutputMIDISettings();

    // Called on the GUI thread: the skin widget, for the objects that publish into its skins.
    AppEngine::CGUISkinWidget& GetSkinWidget() noexcept { return skinWidget; }
    const CGUIConnections& GetConnections() const noexcept { return connections; }

    // The settings dialogs.
    // Called on the GUI thread, from the menu: the current preset's MIDI assignments, whether it follows
    // the global MIDI settings and its skin choice, applied on "Ok" (a changed preset and an undo step even
    // when nothing was edited). tab: the tab to show, -1 for the one shown last. Nothing happens without a
    // MIDI controller.
    void OpenPresetSettings(int32_t tab);
    // Called on the GUI thread, from the menu: the global default MIDI assignments, skin file and output
    // refresh rate, written and saved on "Ok". Nothing happens without global settings.
    void OpenGlobalSettings();

    // The per-parameter MIDI and automation popup (MIDIAutomSetupCommand.h).
    class CMIDIAutomSetupCommand;

protected:
    // Called on the GUI thread with the dialog created, titled, centred and visible: runs it and answers
    // whether "Ok" ended it.
    virtual bool RunSettingsDialog(CPluginSettingsDialog& dialog);

    // The editor's commands. Called on the GUI thread (the first six, queued) or on the thread that
    // runs the action.
    virtual void OpenMenu();
    virtual void OpenPresetsMenu();
    virtual void LoadPresetFile();
    virtual void NextPreset();
    virtual void PreviousPreset();
    virtual void DisplayAbout();
    virtual void SaveCurrentPreset();
    virtual void SavePresetAs();
    virtual void SaveAsUserDefault();
    virtual void ClearUserDefault();
    virtual void OpenManual();
    virtual void OpenWebsite();
    virtual void ResetPresetMIDISettings();
    virtual void OpenLegalInformation();
    virtual void CopyPreset();
    virtual void PastePreset();
    // Asked each time the "Paste" action's state is read.
    virtual bool CanPastePreset() const;

    // Called on the GUI thread: the text of the about box shown when there is no about skin.
    std::string AboutText();

private:
    // The settings dialogs: creates, titles, centres and shows the dialog with its remembered tab, runs it,
    // then keeps its tab in state.
    bool ShowSettingsDialog(CPluginSettingsDialog& dialog, const char* title, Serialization::CMemDataObject& state,
                            int32_t tab);

    // Carries a skin state from DeSerialize on another thread to the GUI thread.
    struct CTempState
    {
        bool reload = false;
        bool incremental = false;
        // Whether the state had the child "skin"; without it the skin widget keeps its state.
        bool hasSkin = false;
        // The changed flag the state holds, set on the GUI thread, where its listeners live.
        bool hasChanged = false;
        bool changed = false;
        // Being applied on the GUI thread; still read by Serialize until it is done.
        bool taken = false;
        // The skin widget's state once the record is applied: the child "skin" read over the state
        // before it (the published one, or the previous record's).
        AppEngine::CModelState skinState;
    };

    class CEditorAction;

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Tells the menus and skins that show the Undo or Redo action that its enabled state may have changed.
    void OnUndoStateChanged();
    void OnRedoStateChanged();

    // The editor's window exists and the opening that made it is done: with its skin, or without one after
    // the user was told why, so that another Open only moves the window.
    bool IsOpen() noexcept;
    bool OnWindowThread();
    // Under the editor lock: whether the caller may touch the skin widget, that is the GUI thread
    // while the editor is open, else the thread that opened it last (any thread before the first Open).
    bool OnGUIThread();
    // Called on the GUI thread: applies the states that DeSerialize kept for it, in the order they came.
    void ApplyPendingStates();
    // Called on any thread by DeSerialize: off the GUI thread, reads the state into a waiting record
    // (posted to the GUI thread while there is one) and answers true; on it, false.
    bool QueueState(Serialization::IReadDataStream& stream);
    // The skin file dialog titled for the current preset or for the global skin.
    // Asks until a chosen file loads or the user cancels; with `once`, a single time.
    bool ChooseSkinFile(bool forPreset, bool once = false);
    // Called on any thread, without the editor lock: destroys the windows on their own thread.
    void CloseWindowsOnTheirThread();
    // Queues the command on the GUI thread; the invoker owns it. False when it could not be queued.
    bool Post(Core::ICommand* command);
    void MakeActions();
    void UpdateSaveActions();
    bool IsPresetSavingAllowed() const noexcept { return connections.settings.saveState; }
    // GUI thread: runs a preset save that writes the editor state without the changed mark, and clears
    // the mark when it worked.
    bool SaveUnmarked(const std::function<bool()>& save);

    void OnSkinSizeChanged();
    void AdaptToSkinSize();
    void OnSkinModelChanged();
    void OnSkinStateChanged();
    void RefreshCurrentPreset();
    void RunGUIRefresh();
    void CloseWindows();
    void ApplyTempState(CTempState& state);
    // Under the editor lock: the skin widget's state as the last waiting record leaves it, else as the
    // widget published it.
    AppEngine::CModelState PendingSkinState() const;
    void SetDefaultRightClickAction(const DataModel::Objects::IConstAction* action);
    // The plug-in's defines and then the editor's own, which replace plug-in defines of the same name.
    void SetSkinDefines();
    // Gives the skin model's scripts the data path's user data folder.
    void HandUserDataFolder();
    // Registers in the skin model what the pre-parsed skin refers to: the editor's actions, the current
    // preset's objects, the plug-in's objects and the plug-in's own skin models.
    void PublishToSkin(AppEngine::ISkinModelExposure& referenced);
    // The per-parameter setup actions the skin refers to, added to the publish list and kept in
    // skinObjects.
    void MakeSetupActions(AppEngine::ISkinModelExposure& referenced,
                          std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& publish);
    // Destroys the objects made for the current skin, after the skin model has let them go.
    void ReleasePublishedObjects();
    // Runs the skin widget's model change handler: a change of the plug-in that skipped its own events.
    void NotifyPluginChanged();
    void OpenInputControlSetup() { OpenPresetSettings(1); }
    void OpenOutputControlSetup() { OpenPresetSettings(2); }
    void StoreStateIfHistory();
    int32_t AddPresetSubfolderMenu(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets, int32_t bank,
                                   int32_t program);
    int32_t AddPresetFolderItems(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets, int32_t bank,
                                 int32_t program, bool bankPerSubfolder);
    void ShowError(const char* text, const char* title = "Error");
    // The editor's part of the plug-in state: "version" 1, "useDefault", "skinFile" (when not default),
    // "changedSincePresetLoaded" and the skin widget's state as "skin".
    void SaveSkinState(Serialization::IWriteDataStream& stream) const;
    // True when the skin must be reloaded for the state read.
    // With a record, the changed flag goes into it instead of being set at once.
    bool ReadSkinState(Serialization::IReadDataStream& stream, CTempState* record = nullptr);
    void LoadSkinState(Serialization::IReadDataStream& stream);
    // The skin file as stored: inside the factory or user skins folder it starts with that folder's
    // marker, and every separator is a slash.
    std::string StoredSkinFile() const;
    std::string ExpandedSkinFile(const std::string& stored) const;
    // The skin file to load: the chosen one, else the plug-in's default skin; relative to the module data
    // folder.
    System::CPath ResolvedSkinFile() const;

    Core::TCommand<CAudioPluginSkinGUI> skinSizeHandler{this, &CAudioPluginSkinGUI::OnSkinSizeChanged};
    Core::TCommand<CAudioPluginSkinGUI> resizeCommand{this, &CAudioPluginSkinGUI::AdaptToSkinSize};
    Core::TCommand<CAudioPluginSkinGUI> skinModelChangeHandler{this, &CAudioPluginSkinGUI::OnSkinModelChanged};
    Core::TCommand<CAudioPluginSkinGUI> skinStateChangeHandler{this, &CAudioPluginSkinGUI::OnSkinStateChanged};
    Core::TCommand<CAudioPluginSkinGUI> guiRefreshCommand{this, &CAudioPluginSkinGUI::RunGUIRefresh};
    Core::TCommand<CAudioPluginSkinGUI> undoStateListener{this, &CAudioPluginSkinGUI::OnUndoStateChanged};
    Core::TCommand<CAudioPluginSkinGUI> redoStateListener{this, &CAudioPluginSkinGUI::OnRedoStateChanged};
    Core::TCommand<CAudioPluginSkinGUI> pluginChangeNotice{this, &CAudioPluginSkinGUI::NotifyPluginChanged};
    Core::TCommand<CAudioPluginSkinGUI> inputControlSetup{this, &CAudioPluginSkinGUI::OpenInputControlSetup};
    Core::TCommand<CAudioPluginSkinGUI> outputControlSetup{this, &CAudioPluginSkinGUI::OpenOutputControlSetup};
    Core::TCommand<CAudioPluginSkinGUI> ownInputMIDIListener{this, &CAudioPluginSkinGUI::UseOwnInputMIDISettings};
    Core::TCommand<CAudioPluginSkinGUI> ownOutputMIDIListener{this, &CAudioPluginSkinGUI::UseOwnOutputMIDISettings};
    Core::CEventProvider sizeEvents;
    Core::CEventProvider modifiedEvents;
    AppEngine::CGUISkinWidget skinWidget;
    GUI::CIsolationWidget isolation;
    CGUIConnections connections;
    std::unique_ptr<DataModel::Objects::CAction> actions[ActionCount];
    std::unique_ptr<DataModel::Objects::CAction> undoAction;
    std::unique_ptr<DataModel::Objects::CAction> redoAction;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> midiMessageProxy;
    // The objects made for the current skin; its model only borrows them.
    std::vector<std::unique_ptr<DataModel::Objects::CAction>> skinObjects;
    mutable System::CCriticalSection lock;
    Serialization::CMemDataObject presetSettingsDialogState;
    Serialization::CMemDataObject globalSettingsDialogState;
    Core::TCommand<CAudioPluginSkinGUI> refreshCurrentPresetCommand{this, &CAudioPluginSkinGUI::RefreshCurrentPreset};
    System::CTimerCommandAdapter presetRefreshAdapter;
    // The presets manager's events only mark the adapter pending; its timer runs the refresh.
    Core::TCommand<System::CTimerCommandAdapter> presetEventListener{&presetRefreshAdapter,
                                                                     &System::CTimerCommandAdapter::Execute};
    Core::CEventProvider changedEvents;
    Core::CEventProvider presetNameEvents;
    bool useDefault = true;
    bool changedSincePresetLoaded = false;
    bool savingPreset = false; // the state written now goes into a preset file: it carries no changed mark
    std::atomic<bool> resizePending{false};
    // GUI thread: this opening's skin and every fallback failed, and the user was told.
    bool skinFailed = false;
    bool fullSkinFallback = true;
    bool skinSizeHandlerAttached = false;
    bool guiRefreshRunning = false;
    bool publishPolling = false;
    Core::CCharString skinFilePath;
    // Under the editor lock: the skin that every load reads instead, when not empty.
    Core::CCharString skinOverride;
    // GUI thread: where the overriding loads leave their messages.
    CoreUtilities::CMemMessageLog* skinOverrideLog = nullptr;
    Core::CCharString dataFolder;
    Core::CCharString currentPresetName;
    Core::CCharString currentUserPresetPath;
    Containers::CNamedAttributes extraDefines;
    // Under the editor lock: the states read on other threads, waiting for the GUI thread to apply them.
    std::deque<std::unique_ptr<CTempState>> pendingStates;
    std::thread::id guiThread;
};

} // namespace Pellit::Audio::Plugin
