#pragma once
// The widget that shows one loaded skin, the skin's content (its model and everything its elements
// created) and the two interfaces through which the element handlers reach them. GUI thread only, unless
// an operation says otherwise.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/UI/SkinUIFactory.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvokerSerializer.h"
#include "Common/Pellit/System/ThreadedTimer.h"
#include "Common/Pellit/System/TimerSerializer.h"

namespace Pellit::DataModel::Objects {
class IConstAction;
}

namespace Pellit::Serialization {
class IHistoryManager;
}

namespace Pellit::Layout {
class ILayoutCell;
}

namespace Pellit::AppEngine {

// An object a skin hands over to be released, not deleted, when the skin is unloaded.
class ISkinReleasedObject
{
public:
    // GUI thread, at the unload of the skin.
    virtual void Release() = 0;
    virtual ~ISkinReleasedObject() = default;
};

// One loaded skin: its model and the registrations of what its elements created.
class ISkinUI
{
public:
    // GUI thread, while the skin is built: the file is removed from the process fonts at unload.
    virtual void AddPrivateFont(const char* path) = 0;
    // GUI thread, while the skin is built: takes ownership of a top-level window of the skin.
    virtual void AddWindowRoot(GUI::IWindow* window) = 0;
    // GUI thread, while the skin is built: takes ownership of a native widget (or light-widget adapter)
    // without a parent of the skin's own.
    virtual void AddWidgetRoot(GUI::IWidget* widget) = 0;
    // GUI thread, while the skin is built: takes ownership; detached from its parent at disconnect.
    virtual void AddOwnedLightWidget(GUI::ILightWidget* widget) = 0;
    // GUI thread, while the skin is built: takes ownership of a cell without a parent, or directly in the
    // skin's root cell.
    virtual void AddRootCell(Layout::ILayoutCell* cell) = 0;
    // GUI thread, while the skin is built: borrowed; released at unload.
    virtual void AddReleasedObject(ISkinReleasedObject* object) = 0;
    // GUI thread, while the skin is built: takes ownership; run, then deleted, at disconnect.
    virtual void AddUnloadCommand(Core::ICommand* command) = 0;
    // GUI thread: borrowed; its gestures become the skin's gestures.
    virtual void AddCapture(Core::IConstCapture* capture) = 0;
    // GUI thread.
    virtual void RemoveCapture(Core::IConstCapture* capture) = 0;
    // GUI thread: shows the errors and warnings that collection items built after the skin's load logged.
    virtual void ReportItemMessages(CoreUtilities::CMemMessageLog& log) = 0;
    // GUI thread: 0 idle, 1 normal, 2 high.
    virtual uint32_t GetRefreshPriority() const = 0;
    // GUI thread: stores the value, nothing more.
    virtual void SetRefreshPriority(uint32_t priority) = 0;
    // GUI thread (the model thread).
    virtual const ISkinModel& GetModel() const = 0;
    // GUI thread (the model thread).
    virtual ISkinModel& GetModel() = 0;
    virtual ~ISkinUI() = default;
};

// The widget that shows a skin, as the element handlers see it.
class ISkinWidget
{
public:
    // GUI thread: the widget as a native widget, or null for a skin shown in a light widget.
    virtual GUI::ICreatableWidget* GetWidget() = 0;
    // GUI thread: the light widget of a skin shown in one, else null.
    virtual GUI::ILightWidget* GetLightWidget() = 0;
    // GUI thread, while the skin is built.
    virtual void SetAuthor(const char* author) = 0;
    // GUI thread, while the skin is built.
    virtual void SetComment(const char* comment) = 0;
    // GUI thread, while the skin is built.
    virtual void SetName(const char* name) = 0;
    // GUI thread, while the skin is built: the version the skin declares.
    virtual void SetLanguageVersion(const char* version) = 0;
    // GUI thread, while the skin is built: the version this engine implements.
    virtual void SetEngineLanguageVersion(const char* version) = 0;
    // GUI thread, while the skin is built: the loading report shows info messages.
    virtual void SetShowInfo(bool show) = 0;
    // GUI thread, while the skin is built: the loading report shows warnings.
    virtual void SetShowWarnings(bool show) = 0;
    // GUI thread.
    virtual const ISkinUI& GetSkinUI() const = 0;
    // GUI thread.
    virtual ISkinUI& GetSkinUI() = 0;
    // GUI thread: 0 idle (the widget's window timer), 1 normal and 2 high (a timer thread).
    virtual void SetRefreshPriority(uint32_t priority) = 0;
    // GUI thread.
    virtual bool IsLoaded() const = 0;
    // GUI thread: notified when the skin becomes loaded and when it is torn down.
    virtual Core::IEventProvider& GetLoadedEvents() = 0;
    // GUI thread: takes ownership; the previous background is deleted.
    virtual void SetBackground(Graphics::I2DGraphics* background) = 0;
    // GUI thread: 0..1, 1 opaque; other values are clamped.
    virtual void SetSkinOpacity(double opacity) = 0;
    // GUI thread: 1 while the top-level window is not layered.
    virtual double GetSkinOpacity() const = 0;
    // GUI thread: borrowed; null clears it.
    virtual void SetRightClickAction(const DataModel::Objects::IConstAction* action) = 0;
    // GUI thread: the skin's action, else the default one, else null.
    virtual const DataModel::Objects::IConstAction* GetRightClickAction() const = 0;
    virtual ~ISkinWidget() = default;
};

// The skin model and the widget tree of one skin. Every registered widget, cell and capture goes at
// Clear; the model itself lives as long as the skin data.
class CGUISkinData : public virtual Core::ICapture, public virtual Core::IDisconnect, public virtual ISkinUI
{
public:
    // Borrowed; they must outlive the skin data.
    CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log);
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;
    ~CGUISkinData() override;

    void AddPrivateFont(const char* path) override;
    void AddWindowRoot(GUI::IWindow* window) override;
    void AddWidgetRoot(GUI::IWidget* widget) override;
    void AddOwnedLightWidget(GUI::ILightWidget* widget) override;
    void AddRootCell(Layout::ILayoutCell* cell) override;
    void AddReleasedObject(ISkinReleasedObject* object) override;
    void AddUnloadCommand(Core::ICommand* command) override;
    void AddCapture(Core::IConstCapture* capture) override;
    void RemoveCapture(Core::IConstCapture* capture) override;
    // Through the report set with SetItemReport, else in a loading report box of its own.
    void ReportItemMessages(CoreUtilities::CMemMessageLog& log) override;
    // GUI thread: how ReportItemMessages shows them; empty for the box.
    void SetItemReport(std::function<void(CoreUtilities::CMemMessageLog&)> report) { itemReport = std::move(report); }
    uint32_t GetRefreshPriority() const override { return refreshPriority; }
    void SetRefreshPriority(uint32_t priority) override { refreshPriority = priority; }
    const ISkinModel& GetModel() const override { return model; }
    ISkinModel& GetModel() override { return model; }

    // One gesture from the first capture of any registered object to the last release.
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captureCount > 0; }
    void Capture() override;
    void Release() override;

    // Unwires the model and the widget tree; runs the unload commands.
    void Disconnect() override;
    // Disconnects, clears the model and destroys everything registered.
    void Clear();
    void ForEachWidgetRoot(const std::function<void(GUI::IWidget&)>& visit);
    // Withdraws from list the opening commands of this skin data's own widgets and windows, which are
    // about to go. GUI thread.
    void RemoveWidgetsFromOpenList(ISkinWidgetOpenList& list) const;

    CSkinModel& GetSkinModel() noexcept { return model; }
    std::size_t GetWindowRootCount() const noexcept { return windowRoots.size(); }
    std::size_t GetWidgetRootCount() const noexcept { return widgetRoots.size(); }
    std::size_t GetRootCellCount() const noexcept { return rootCells.size(); }
    std::size_t GetCaptureCount() const noexcept { return captures.size(); }

private:
    void DetachCaptures();

    CSkinModel model;
    uint32_t refreshPriority = 0;
    std::list<GUI::IWindow*> windowRoots;
    std::list<GUI::IWidget*> widgetRoots;
    std::list<GUI::ILightWidget*> ownedLightWidgets;
    std::list<Layout::ILayoutCell*> rootCells;
    std::list<ISkinReleasedObject*> releasedObjects;
    std::list<std::string> privateFonts;
    std::list<Core::IConstCapture*> captures;
    std::list<Core::ICommand*> unloadCommands;
    int32_t captureCount = 0;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::TCommand<CGUISkinData> captureListener;
    Core::TCommand<CGUISkinData> releaseListener;
    std::function<void(CoreUtilities::CMemMessageLog&)> itemReport;
};

// Runs the skin's right-click action on a right click (or a Ctrl+left click), and on the second of two
// quick right clicks, which the window system reports as a double click; everything else goes to the
// wrapped target. GUI thread.
class CSkinWidgetMouseTarget : public GUI::CMouseTarget
{
public:
    explicit CSkinWidgetMouseTarget(GUI::IMouseTarget* wrapped) : GUI::CMouseTarget(wrapped) {}

    // The gesture (borrowed; the skin's data) brackets each run of the right-click action, as a button's
    // press brackets its action, so that what the action changes ends as one undo step.
    void SetGesture(Core::ICapture* capture) noexcept { gesture = capture; }

    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;

    // Borrowed; null clears.
    void SetRightClickAction(const DataModel::Objects::IConstAction* action) noexcept { rightClickAction = action; }
    void SetDefaultRightClickAction(const DataModel::Objects::IConstAction* action) noexcept
    {
        defaultRightClickAction = action;
    }
    // The skin's action when set, else the default one.
    const DataModel::Objects::IConstAction* GetRightClickAction() const noexcept
    {
        return rightClickAction != nullptr ? rightClickAction : defaultRightClickAction;
    }
    const DataModel::Objects::IConstAction* GetSkinRightClickAction() const noexcept { return rightClickAction; }

private:
    // GUI thread.
    void RunAction();

    Core::ICapture* gesture = nullptr;
    const DataModel::Objects::IConstAction* rightClickAction = nullptr;
    const DataModel::Objects::IConstAction* defaultRightClickAction = nullptr;
};

// Texts the skin declares and the report flags.
struct CSkinInformation
{
    Core::CCharString author;
    Core::CCharString name;
    Core::CCharString comment;
    Core::CCharString languageVersion;
    Core::CCharString engineLanguageVersion;
    bool showWarnings = true;
    bool showInfo = false;
    bool showReport = true;
};

// The information setters of a skin widget, kept in the widget's own record. GUI thread.
class CSkinInformationHolder : public virtual ISkinWidget
{
public:
    void SetAuthor(const char* author) override { information.author = author; }
    void SetComment(const char* comment) override { information.comment = comment; }
    void SetName(const char* name) override { information.name = name; }
    void SetLanguageVersion(const char* version) override { information.languageVersion = version; }
    void SetEngineLanguageVersion(const char* version) override { information.engineLanguageVersion = version; }
    void SetShowInfo(bool show) override { information.showInfo = show; }
    void SetShowWarnings(bool show) override { information.showWarnings = show; }

protected:
    CSkinInformation information;
};

// The native widget that shows one PSML skin. Creating its window builds the skin (a failed build refuses
// the window); destroying the window tears the skin down and keeps the model's values for the next
// opening. GUI thread only, except where an operation says otherwise.
class CGUISkinWidget : public GUI::CCustomWidget,
                       public CSkinInformationHolder,
                       public virtual GUI::IWidgetEventsTarget,
                       public virtual Serialization::ISerializable
{
public:
    using CSkinInformation = AppEngine::CSkinInformation;

    CGUISkinWidget();
    CGUISkinWidget(const CGUISkinWidget&) = delete;
    CGUISkinWidget& operator=(const CGUISkinWidget&) = delete;
    ~CGUISkinWidget() override;

    // ISkinWidget.
    GUI::ICreatableWidget* GetWidget() override { return this; }
    GUI::ILightWidget* GetLightWidget() override { return nullptr; }
    const ISkinUI& GetSkinUI() const override { return skinData; }
    ISkinUI& GetSkinUI() override { return skinData; }
    void SetRefreshPriority(uint32_t priority) override;
    bool IsLoaded() const override { return loaded; }
    Core::IEventProvider& GetLoadedEvents() override { return loadedEvents; }
    void SetBackground(Graphics::I2DGraphics* background) override;
    void SetSkinOpacity(double opacity) override;
    double GetSkinOpacity() const override;
    void SetRightClickAction(const DataModel::Objects::IConstAction* action) override;
    const DataModel::Objects::IConstAction* GetRightClickAction() const override;

    // GUI thread, as every operation of the widget: texts, never null.
    virtual const char* GetAuthor() const { return information.author.c_str(); }
    virtual const char* GetComment() const { return information.comment.c_str(); }
    virtual const char* GetName() const { return information.name.c_str(); }
    virtual const char* GetLanguageVersion() const { return information.languageVersion.c_str(); }
    virtual const char* GetEngineLanguageVersion() const { return information.engineLanguageVersion.c_str(); }
    // Whether loads show their report in message boxes (the default).
    virtual void SetShowReport(bool show) { information.showReport = show; }
    virtual Core::IEventProvider& GetSkinOpacityEvents() { return opacityEvents; }
    // Sees the log of every pre-parse and build before it is cleared, whether a report is shown or not
    // (a tool prints it); empty for none.
    void SetLoadLogListener(std::function<void(const CoreUtilities::CMemMessageLog&)> listener)
    {
        loadLogListener = std::move(listener);
    }

    // The ids the skin refers to, or null when the pre-parse failed.
    const ISkinModelExposure* PreParseSkin(const char* path);
    // Stores the path, shows or hides the widget and creates its window in the parent, which builds the
    // skin; false when the build failed (no window then).
    bool OpenSkin(GUI::IWidget& parent, const char* path, bool visible);
    // The same for a skin held in memory (copied); its files resolve against the current folder.
    bool OpenSkinBuffer(GUI::IWidget& parent, const char* text, bool visible);
    // The two halves of DeSerialize.
    void ReadModelState(Serialization::IReadDataStream& stream, CModelState& state);
    void ApplyModelState(const CModelState& state, bool incremental);
    // Sets the stored opacity again.
    void ApplyOpacity() { SetSkinOpacity(opacity); }
    // Notified on the GUI thread after a watched model value changed.
    Core::IEventProvider& GetModelWatchEvents() { return modelWatchEvents; }
    // For objects published into the skin's model from outside: the model-watch listener (run on any
    // thread when such an object's value changed; it relays the change to the model watch events) and the
    // persistent-value listener (GUI thread: the value is part of the edited state, so the end of the
    // gesture that changed it reports a state change and stores it in the history).
    Core::ICommand& GetModelWatchListener() noexcept { return modelWatchListener; }
    Core::ICommand& GetPersistentValueListener() noexcept { return persistentValueListener; }
    // Notified at the end of an edit gesture during which a persistent model value changed.
    Core::IEventProvider& GetStateChangedEvents() { return stateChangedEvents; }
    // GUI thread: the undo history (borrowed, null for none) that stores the state after each such
    // gesture, unless it is restoring a state itself.
    void SetHistory(Serialization::IHistoryManager* newHistory) noexcept { history = newHistory; }
    Serialization::IHistoryManager* GetHistory() const noexcept { return history; }

    // Any thread: on the GUI thread with a skin loaded, the live model values; elsewhere the copy
    // that the GUI thread last published (after each load, restore and change of a persistent
    // value, and at teardown), so a host thread never reads the live model.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // GUI thread, or any thread while no window exists and none is being made.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
    // GUI thread: keeps the state for the next opening and restores it into the loaded skin.
    void RestoreModelState(const CModelState& state, bool incremental);
    // Any thread: what Serialize would write as "state".
    CModelState GetStateSnapshot() const;
    // Any thread: the stored form of a state, "version" 2 then "state".
    static bool WriteState(Serialization::IWriteDataStream& stream, const CModelState& state);
    // Any thread: reads "state" over the given one (an incremental read keeps what it does not name, a
    // full read without "state" clears it).
    static void ReadStateInto(Serialization::IReadDataStream& stream, CModelState& state);

    // CWidget: the background, this widget's events and the right-click mouse target.
    Graphics::I2DGraphics* GetPainter() override { return background; }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    GUI::IMouseTarget* GetMouseTarget() override { return &mouseTarget; }

    // IWidgetEventsTarget: creation builds the skin, destruction tears it down.
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnOtherWidgetEvent(const GUI::IEvent& event) override;
    void OnSize(const GUI::ISizeEvent& event) override;
    void OnMove(const GUI::IPositionEvent& event) override;
    void OnEnable(const GUI::IEnableEvent& event) override;
    void OnOtherEvent(const GUI::IEvent& event) override;

    const CSkinInformation& GetInformation() const noexcept { return information; }
    const CoreUtilities::CMemMessageLog& GetMessageLog() const noexcept { return log; }
    CGUISkinData& GetSkinData() noexcept { return skinData; }
    CSkinUIFactory& GetUIFactory() noexcept { return uiFactory; }
    CSkinParser& GetParser() noexcept { return parser; }
    System::CTimerSerializer& GetTimerSerializer() noexcept { return timerSerializer; }
    System::CThreadInvokerSerializer& GetModelThread() noexcept { return modelThread; }
    const CModelState& GetModelState() const noexcept { return modelState; }
    const char* GetSkinFile() const noexcept { return skinFile.c_str(); }

private:
    void OnModelWatchChanged();
    void OnPersistentValueChanged() { stateDirty = true; }
    void OnGestureBegan() { stateDirty = false; }
    void OnGestureEnded();
    void TearDown();
    // GUI thread: copies the model values (or, without a loaded skin, the kept state) for Serialize
    // on other threads.
    void PublishState();
    void OnPublishRequested();
    // The top-level window that holds the widget, or null.
    HWND GetTopLevelWindow() const;
    void ShowReport(HWND owner);

    CoreUtilities::CMemMessageLog log;
    Graphics::I2DGraphics* background = nullptr;
    Core::TCommand<CGUISkinWidget> modelWatchListener;
    Core::TCommand<CGUISkinWidget> persistentValueListener;
    Core::TCommand<CGUISkinWidget> gestureBeganListener;
    Core::TCommand<CGUISkinWidget> gestureEndedListener;
    bool stateDirty = false;
    Core::CCharString skinFile;
    Core::CCharString skinText;
    bool fromText = false;
    bool loaded = false;
    Core::CEventProvider loadedEvents;
    Core::CEventProvider modelWatchEvents;
    Core::CEventProvider opacityEvents;
    System::CThreadedTimer threadedTimer;
    System::CTimerSerializer timerSerializer;
    System::CThreadInvokerSerializer modelThread;
    CSkinWidgetMouseTarget mouseTarget;
    CGUISkinData skinData;
    CSkinParser parser;
    CSkinUIFactory uiFactory;
    double opacity = 1.0;
    bool parentWasLayered = false;
    HWND layeredWindow = nullptr;
    bool modelListenersAttached = false;
    Core::CEventProvider stateChangedEvents;
    Serialization::IHistoryManager* history = nullptr;
    std::function<void(const CoreUtilities::CMemMessageLog&)> loadLogListener;
    CModelState modelState;
    Core::TCommand<CGUISkinWidget> publishCommand{this, &CGUISkinWidget::OnPublishRequested};
    std::atomic<bool> publishQueued{false};
    mutable System::CCriticalSection publishedLock;
    CModelState published;
};

} // namespace Pellit::AppEngine
