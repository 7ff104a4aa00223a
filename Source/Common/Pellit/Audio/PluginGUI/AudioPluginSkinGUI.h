#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Audio/PluginGUI/MIDICCMessageTimerProxy.h"
#include "Common/Pellit/Audio/PluginGUI/PluginSettingsDialog.h"
#include "Common/Pellit/Audio/PluginGUI/CustomPluginGUI.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/GUI/Widgets/IsolationWidget.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/Path.h"
#include "Common/Pellit/System/TimerCommandAdapter.h"

namespace Pellit::Audio::Plugin {

// The plug-in's editor: one skin widget inside an isolation widget, the only window it makes in the host's
// parent window. It keeps a copy of the frame's connections, loads its skin when first opened, follows the
// current preset and relays the plug-in's undo history. Its window belongs to the host's GUI thread (the
// window thread); a state load that the frame runs on another thread is moved to that thread.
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

    // IPluginGUI. Called by the frame on its host thread, and with null by the destructor.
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

    // Called on the window thread: disables the skin model while a state load runs, and enables it again.
    virtual void SuspendSkinModel();
    virtual void ResumeSkinModel();

    // Called on the GUI thread: the skin file that the next load shows. Relative paths are read from the
    // module data folder.
    void SetSkinFile(const char* path);
    const char* GetSkinFile() const noexcept { return skinFilePath.c_str(); }
    // Called on the window thread: loads the skin file into the skin widget inside the open editor window;
    // false when the editor is not open or the skin could not be built.
    bool LoadSkin();

    // Called on the GUI thread: the current preset was changed since it was loaded or saved. Setting
    // another value notifies the changed events.
    void SetChanged(bool changed);
    bool IsChanged() const noexcept { return changedSincePresetLoaded; }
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

    // Called on any thread: asks the window thread to store the plug-in state in the undo history.
    void RequestStoreState();
    // Called on the window thread.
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
    // Called on the window thread, from the menu: the current preset's MIDI assignments, whether it follows
    // the global MIDI settings and its skin choice, applied on "Ok" (a changed preset and an undo step even
    // when nothing was edited). tab: the tab to show, -1 for the one shown last. Nothing happens without a
    // MIDI controller.
    void OpenPresetSettings(int32_t tab);
    // Called on the window thread, from the menu: the global default MIDI assignments, skin file and output
    // refresh rate, written and saved on "Ok". Nothing happens without global settings.
    void OpenGlobalSettings();

    // The per-parameter MIDI and automation popup (MIDIAutomSetupCommand.h).
    class CMIDIAutomSetupCommand;

protected:
    // Called on the window thread with the dialog created, titled, centred and visible: runs it and answers
    // whether "Ok" ended it.
    virtual bool RunSettingsDialog(CPluginSettingsDialog& dialog);

    // The editor's commands. Called on the window thread (the first six, queued) or on the thread that
    // runs the action. The empty ones (menus, dialogs, web pages and the preset clipboard) are what a
    // derived editor supplies; here they do nothing and "Paste" stays disabled.
    virtual void OpenMenu() {}
    virtual void OpenPresetsMenu() {}
    virtual void LoadPresetFile() {}
    virtual void NextPreset();
    virtual void PreviousPreset();
    virtual void DisplayAbout() {}
    virtual void SaveCurrentPreset();
    virtual void SavePresetAs() {}
    virtual void SaveAsUserDefault();
    virtual void ClearUserDefault();
    virtual void OpenManual() {}
    virtual void OpenWebsite() {}
    virtual void ResetPresetMIDISettings() {}
    virtual void OpenLegalInformation() {}
    virtual void CopyPreset() {}
    virtual void PastePreset() {}
    // Asked each time the "Paste" action's state is read.
    virtual bool CanPastePreset() const { return false; }

private:
    // The settings dialogs: creates, titles, centres and shows the dialog with its remembered tab, runs it,
    // then keeps its tab in state.
    bool ShowSettingsDialog(CPluginSettingsDialog& dialog, const char* title, Serialization::CMemDataObject& state,
                            int32_t tab);

    // Carries a skin state from DeSerialize on another thread to the window thread.
    struct CTempState
    {
        bool reload = false;
        bool incremental = false;
        // The changed flag the state holds, set on the window thread, where its listeners live.
        bool hasChanged = false;
        bool changed = false;
        Serialization::CMemDataObject skinState;
    };

    class CEditorAction;

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Tells the menus and skins that show the Undo or Redo action that its enabled state may have changed.
    void OnUndoStateChanged();
    void OnRedoStateChanged();

    bool IsOpen() noexcept;
    bool OnWindowThread();
    // Queues the command on the window thread; the invoker owns it. False when it could not be queued.
    bool Post(Core::ICommand* command);
    void MakeActions();
    void UpdateSaveActions();
    bool IsPresetSavingAllowed() const noexcept { return connections.settings.saveState; }

    void OnSkinSizeChanged();
    void AdaptToSkinSize();
    void OnSkinModelChanged();
    void OnSkinStateChanged();
    void RefreshCurrentPreset();
    void RunGUIRefresh();
    void CloseWindows();
    void ApplyTempState(CTempState& state);
    // The skin widget's state from the child "skin" of a state (held in a memory object), as an
    // incremental or a full read.
    void RestoreSkinWidgetState(Serialization::IReadDataStream& skinState, bool incremental);
    void SetDefaultRightClickAction(const DataModel::Objects::IConstAction* action);
    void ApplyExtraDefines();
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
    Core::CEventProvider sizeEvents;
    Core::CEventProvider modifiedEvents;
    AppEngine::CGUISkinWidget skinWidget;
    GUI::CIsolationWidget isolation;
    CGUIConnections connections;
    std::unique_ptr<DataModel::Objects::CAction> actions[ActionCount];
    std::unique_ptr<DataModel::Objects::CAction> undoAction;
    std::unique_ptr<DataModel::Objects::CAction> redoAction;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> midiMessageProxy;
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
    std::atomic<bool> resizePending{false};
    bool skinSizeHandlerAttached = false;
    bool guiRefreshRunning = false;
    Core::CCharString skinFilePath;
    Core::CCharString dataFolder;
    Core::CCharString currentPresetName;
    Core::CCharString currentUserPresetPath;
    Containers::CNamedAttributes extraDefines;
};

} // namespace Pellit::Audio::Plugin
