// The editor itself: its commands, connections, windows and threads, the undo history and the state load
// bracketing; its other roles are in the AudioPluginSkinGUI*.cpp files beside this one.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Audio/PluginGUI/EditorActionTypes.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::MakeCall;
using EditorDetail::TakeText;

namespace {

// Period of the timer that runs the idle command: 100 ms gives about ten runs a second.
constexpr int32_t kGUIRefreshPeriodMs = 100;
// The largest window coordinate and size a host may ask for.
constexpr int64_t kWindowCoordinateLimit = 32767;

// The enabled state of an action whose test answers differently now.
void NotifyEnabledChange(DataModel::Objects::CAction& action)
{
    // An event provider that does not implement INotify is passed over without an error.
    if (auto* notify = dynamic_cast<Core::INotify*>(&action.GetEventProvider()))
        notify->Notify();
}

} // namespace

// One of the editor's commands: runs its member at once, or queued on the GUI thread; an optional test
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
        // The base is built before the member run exists, so the command is handed over here and
        // not through the base constructor.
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
        // The queued call captures the editor and the member pointer, not this action:
        // SetConnections may destroy the undo and redo actions before the GUI thread gets to the
        // call.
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
    // Needs the actions MakeActions has just built; the destructor takes the pointer back before
    // they go.
    SetDefaultRightClickAction(actions[OpenMenuAction].get());
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    // The handlers come off first, so that closing the windows below cannot call back into an
    // editor that is being destroyed. SetConnections(nullptr) then detaches the listeners from the
    // host's objects.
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
    // Row i becomes actions[i], so the rows must keep the order of the action enumerators. A
    // missing row would be zero-filled and leave an action with a null member pointer. Rows with
    // true run later on the GUI thread; those with false run at once on the calling thread.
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
        // Paste alone has a test, so its state is worked out at each read; the save actions are
        // switched by UpdateSaveActions instead.
        const CEditorAction::Test test = i == PasteAction ? &CAudioPluginSkinGUI::CanPastePreset : nullptr;
        actions[i] = std::make_unique<CEditorAction>(*this, entry.member, entry.queued, entry.label, test);
    }
    UpdateSaveActions();
}

bool CAudioPluginSkinGUI::IsOpen() noexcept
{
    // A skin that failed to load has no window of its own, but the editor still counts as open
    // while the outer window exists.
    return isolation.GetHandle() != nullptr && (skinWidget.GetHandle() != nullptr || skinFailed);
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
    // Without windows the thread of the last Open decides. Before the first Open the id is the
    // default one, and any thread is accepted.
    return guiThread == std::thread::id() || guiThread == std::this_thread::get_id();
}

void CAudioPluginSkinGUI::CloseWindowsOnTheirThread()
{
    // A window is destroyed only by its own thread; the lock is not held, so a GUI thread waiting
    // for it cannot block the call.
    if ((isolation.GetHandle() != nullptr || skinWidget.GetHandle() != nullptr) && !OnWindowThread())
        isolation.GetThreadInvoker().InvokeSync(MakeCall([this] { CloseWindows(); }), true);
    // Does the closing itself when already on the window's thread or when there is no window.
    // After a synchronous call to the other thread it runs once more with the windows gone, which
    // CloseWindows allows.
    CloseWindows();
}

bool CAudioPluginSkinGUI::Post(Core::ICommand* command)
{
    // The callers here pass a fresh command from MakeCall, with true as the second argument;
    // resizeCommand, a member of the editor, goes with false in OnSkinSizeChanged.
    return isolation.GetThreadInvoker().InvokeAsync(command, true);
}

void CAudioPluginSkinGUI::UpdateSaveActions()
{
    const bool allowed = IsPresetSavingAllowed();
    actions[SaveAsAction]->SetEnabled(allowed);
    actions[SaveAsUserDefaultAction]->SetEnabled(allowed);
    // Save also needs a file to write to: with saving allowed and an empty path, Save As is
    // enabled and Save is not.
    actions[SaveAction]->SetEnabled(allowed && !currentUserPresetPath.IsEmpty());
}

void CAudioPluginSkinGUI::SetConnections(const CGUIConnections* newConnections)
{
    // Must come before the lock is taken, since closing may wait for the window's thread, and that
    // thread may itself want the lock. Everything after it works on an editor without windows.
    CloseWindowsOnTheirThread();
    const Core::CAutoLock hold(lock);
    // Detach from the previous connections.
    if (connections.presetsManager != nullptr)
        connections.presetsManager->GetPresetsEventProvider().RemoveNotify(&presetEventListener);
    // The undo action exists only if the two listeners were added, because both are set up
    // together further down. They must be removed while connections still points to the old
    // history.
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
    // Clears the names registered by an earlier call, so that the new factories do not meet the
    // old ones, which were made with the previous model.
    for (const EditorActionType& type : actionTypes)
        modelFactory.UnregisterCustomActionFactory(type.name);

    connections.Assign(newConnections);
    UpdateSaveActions();
    // The skin's own edits (its persistent values) become steps of the plug-in's history too.
    skinWidget.SetHistory(connections.undoHistory);
    // Null only detaches: by now the old listeners, actions and timer are gone and the save
    // actions have been updated.
    if (newConnections == nullptr)
        return;

    if (Serialization::IHistoryManager* history = connections.undoHistory) {
        // Queued, so the history is changed on the GUI thread, and enabled only while the history
        // has a step to take in that direction.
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
    // The timer runs only when there is an idle command; guiRefreshRunning records this, so that
    // the next SetConnections removes just what was added.
    if (connections.idleCommand != nullptr) {
        isolation.GetTimerProvider().AddTimer(kGUIRefreshPeriodMs, &guiRefreshCommand);
        guiRefreshRunning = true;
    }
    if (connections.defaultSettings != nullptr) {
        char* global = nullptr;
        // Without default settings the skin path from before is kept.
        connections.defaultSettings->GetSkinFile(&global);
        skinFilePath = TakeText(global).c_str();
    }
}

void CAudioPluginSkinGUI::RunGUIRefresh()
{
    if (connections.idleCommand != nullptr)
        connections.idleCommand->Execute();
}

void CAudioPluginSkinGUI::CloseWindows()
{
    // The size handler goes first, so that tearing down the skin does not queue a resize. The
    // method can be called with no windows open, as Open does before it creates them.
    if (skinSizeHandlerAttached)
        skinWidget.GetSizeEvents().RemoveNotify(&skinSizeHandler);
    skinSizeHandlerAttached = false;
    isolation.Destroy();
    skinWidget.Destroy();
    ReleasePublishedObjects();
    // A resize still queued is lost with the window. Left set, the flag would make
    // OnSkinSizeChanged ignore every size change after the next opening.
    resizePending = false;
    skinFailed = false;
}

// Fails only for an invalid parent or when the outer window cannot be created. A skin that does
// not load sets skinFailed and still returns true, leaving the outer window open.
bool CAudioPluginSkinGUI::Open(HWND parent)
{
    if (parent == nullptr || !::IsWindow(parent))
        return false;
    {
        const Core::CAutoLock hold(lock);
        guiThread = std::this_thread::get_id();
    }
    // An open editor is moved to the new parent and keeps its skin, so nothing is loaded again.
    if (IsOpen()) {
        ::SetParent(isolation.GetHandle(), parent);
        isolation.SetSize(skinWidget.GetSize());
        skinWidget.ApplyOpacity();
        return true;
    }
    // Clears what a partly finished opening left behind, such as an outer window without a skin.
    CloseWindows();
    // States the host loaded while the editor was closed reach the skin that is built next.
    ApplyPendingStates();
    isolation.SetPosition(Core::C2DPoint{0, 0});
    // The window is created hidden, so the host does not show it while the skin is still loading;
    // SetVisible shows it later.
    isolation.SetVisible(false);
    if (!isolation.CreateInNativeParent(parent))
        return false;
    // Attached before the skin loads, so size changes during loading are noticed; the outer window
    // already exists to receive the queued resize.
    skinWidget.GetSizeEvents().AddNotify(&skinSizeHandler);
    skinSizeHandlerAttached = true;
    skinFailed = !LoadSkinWithFallback();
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
    // Closes on the calling thread without switching, unlike CloseWindowsOnTheirThread, so it must
    // be called on the window's own thread.
    CloseWindows();
    // The window took the queued applications with it: what the host loaded is kept for the next opening.
    ApplyPendingStates();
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
        // The difference is taken in 64 bits, since 2147483647 minus -1 does not fit in 32. Left
        // 10, top 20, right 410, bottom 5 give a width of 400 and a height of 0, because -15 is
        // raised to 0.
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
    // Several size changes before the queued command runs give a single resize. The flag takes the
    // result of the post, so if that fails the next change tries again.
    resizePending = isolation.GetThreadInvoker().InvokeAsync(&resizeCommand, false);
}

void CAudioPluginSkinGUI::AdaptToSkinSize()
{
    isolation.SetSize(skinWidget.GetSize());
    // Cleared after the resize, so size events raised during it queue nothing, but before the
    // listeners are told, so a change they make is followed up.
    resizePending = false;
    sizeEvents.Notify();
}

void CAudioPluginSkinGUI::Undo()
{
    // A queued undo can run after SetConnections has removed the history, hence the check here in
    // spite of the action's own test.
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
    // Holds off SetConnections while the history is looked at. The post does not wait for the GUI
    // thread, so it can be made under the lock.
    const Core::CAutoLock hold(lock);
    Serialization::IHistoryManager* history = connections.undoHistory;
    // Without a skin window there is nothing to record for, and a change caused by restoring a
    // step must not become a new step.
    if (skinWidget.GetHandle() == nullptr || history == nullptr || history->IsRestoring())
        return;
    Post(MakeCall([this] { StoreStateInHistory(); }));
}

void CAudioPluginSkinGUI::StoreStateInHistory()
{
    Serialization::IHistoryManager* history = connections.undoHistory;
    // Asked again because a restore may have begun, or the history gone, between the request and
    // this queued call.
    if (history != nullptr && !history->IsRestoring())
        history->StoreState();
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

void CAudioPluginSkinGUI::BeginStateLoad()
{
    // SuspendSkinModel takes the same lock again on this thread when called directly, so the lock
    // has to be re-entrant.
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
    // The model is disabled before proxy updates are allowed again; the other way round, updates
    // could get through in between.
    model.SetEnabled(false);
    model.SetProxyUpdatesEnabled(true);
}

void CAudioPluginSkinGUI::EndStateLoad()
{
    const Core::CAutoLock hold(lock);
    // Chooses the route by the same test as BeginStateLoad, so that off the window's thread the
    // resume is posted after its suspend instead of overtaking it.
    if (isolation.GetHandle() != nullptr && !OnWindowThread()) {
        Post(MakeCall([this] { ResumeSkinModel(); }));
        return;
    }
    ResumeSkinModel();
}

void CAudioPluginSkinGUI::ResumeSkinModel()
{
    const Core::CAutoLock hold(lock);
    // Only the model needs switching on: SuspendSkinModel has already restored the proxy updates.
    skinWidget.GetSkinUI().GetModel().SetEnabled(true);
}

namespace {

// Handed over by address during static initialisation, so no editor is built until the creator is
// called; each call makes a new one.
IPluginGUI* CreateSkinGUI() { return new CAudioPluginSkinGUI(); }

// Every module that links this library makes the skinned editor its product's editor.
[[maybe_unused]] const bool skinGUIInstalled = (SetPluginSkinGUICreator(&CreateSkinGUI), true);

} // namespace

} // namespace Pellit::Audio::Plugin

PELLIT_REGISTRATIONS_ANCHOR(ZMPluginGUIEditor)
