/*
 * Keeps one loaded skin inside a custom widget and carries its model values from one load to the
 * next. Opening a skin only stores the path or text and creates the window; OnCreate then parses
 * into the skin data and starts the model thread, and OnDestroy saves the values before TearDown
 * empties everything. The values live in three places: the running model, modelState for the next
 * load, and a published copy behind a lock for other threads. Captures of single controls are
 * counted into one gesture, whose end triggers the change notice and the history entry.
 */
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/GUI/SkinLoadingReport.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/Layout/LayoutCell.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/User/WinUser.h"

namespace Pellit::AppEngine {

namespace {

// The interface id under which "pellitUI.widget" holds the skin widget.
constexpr const char* kWidgetInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

// Posted to the GUI thread: tells the owner's listeners that a watched model value changed.
class CNotifyCommand : public Core::ICommand
{
public:
    explicit CNotifyCommand(Core::CEventProvider& events) : events(events) {}
    void Execute() override { events.Notify(); }

private:
    // Held by reference, so the event provider must outlive a command still waiting in the queue.
    Core::CEventProvider& events;
};

} // namespace

// ---- skin data -----------------------------------------------------------------------------------

CGUISkinData::CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log)
    : model(timers, invoker, log),
      captureListener(this, &CGUISkinData::Capture),
      releaseListener(this, &CGUISkinData::Release)
{}

CGUISkinData::~CGUISkinData() { Clear(); }

// Only records the path; the font itself is added elsewhere. Windows removes a font only when the
// flags match those it was added with, so it must have been added with FR_PRIVATE.
void CGUISkinData::AddPrivateFont(const char* path)
{
    if (path != nullptr)
        privateFonts.emplace_back(path);
}

// Registering hands over ownership: Clear deletes the window. The list does not check for
// duplicates, so a window must be added once. The same holds for widget roots and owned light
// widgets.
void CGUISkinData::AddWindowRoot(GUI::IWindow* window)
{
    if (window != nullptr)
        windowRoots.push_back(window);
}

void CGUISkinData::AddWidgetRoot(GUI::IWidget* widget)
{
    if (widget != nullptr)
        widgetRoots.push_back(widget);
}

void CGUISkinData::AddOwnedLightWidget(GUI::ILightWidget* widget)
{
    if (widget != nullptr)
        ownedLightWidgets.push_back(widget);
}

void CGUISkinData::AddRootCell(Layout::ILayoutCell* cell)
{
    // Duplicates are dropped because Clear deletes every entry, and a cell listed twice would be
    // deleted twice.
    if (cell != nullptr && std::find(rootCells.begin(), rootCells.end(), cell) == rootCells.end())
        rootCells.push_back(cell);
}

// These objects are given back through their Release method and not deleted here.
void CGUISkinData::AddReleasedObject(ISkinReleasedObject* object)
{
    if (object != nullptr)
        releasedObjects.push_back(object);
}

// The command belongs to the skin from here on: Disconnect runs it once and deletes it.
void CGUISkinData::AddUnloadCommand(Core::ICommand* command)
{
    if (command != nullptr)
        unloadCommands.push_back(command);
}

// Captures are borrowed. One that goes away before the skin is cleared must be taken out with
// RemoveCapture, because DetachCaptures still calls each one left in the list.
void CGUISkinData::AddCapture(Core::IConstCapture* capture)
{
    if (capture == nullptr)
        return;
    captures.push_back(capture);
    capture->GetCaptureEventProvider().AddNotify(&captureListener);
    capture->GetReleaseEventProvider().AddNotify(&releaseListener);
}

void CGUISkinData::RemoveCapture(Core::IConstCapture* capture)
{
    // A capture that isn't in the list is ignored, so removing it twice can't lower the gesture
    // count twice.
    if (capture == nullptr || std::find(captures.begin(), captures.end(), capture) == captures.end())
        return;
    captures.remove(capture);
    capture->GetCaptureEventProvider().RemoveNotify(&captureListener);
    capture->GetReleaseEventProvider().RemoveNotify(&releaseListener);
    // Its release will never arrive (a collection item removed by its own edit): its part of the
    // gesture ends here.
    if (capture->IsCaptured())
        Release();
}

void CGUISkinData::ReportItemMessages(CoreUtilities::CMemMessageLog& log)
{
    // Without a hook the messages go to the standard report with warnings shown and information
    // left out.
    if (itemReport)
        itemReport(log);
    else
        GUI::ReportSkinLoadingMessages(log, nullptr, true, false, nullptr);
}

void CGUISkinData::Capture()
{
    // Only the step from 0 to 1 is announced. If two controls are captured together the count goes
    // 1, 2, 1, 0, and listeners hear one beginning and one end.
    if (++captureCount == 1)
        captureEvents.Notify();
}

void CGUISkinData::Release()
{
    // A release without a matching capture is ignored, which keeps the count from going negative
    // and swallowing the next beginning.
    if (captureCount < 1)
        return;
    if (--captureCount == 0)
        releaseEvents.Notify();
}

// Cuts the links between model, cells and widgets while all of them still exist, so that Clear can
// then delete them one after another.
void CGUISkinData::Disconnect()
{
    model.DisconnectAll();
    for (Layout::ILayoutCell* cell : rootCells) {
        cell->SetUpdatesEnabled(false);
        cell->Detach();
    }
    // The light widgets are later deleted in list order, which need not follow their nesting, so
    // the parent links go first.
    for (GUI::ILightWidget* widget : ownedLightWidgets)
        widget->SetParent(nullptr, false);
    // A command may register others while it runs.
    while (!unloadCommands.empty()) {
        // Taken off the list before it runs, so additions made by the command cannot disturb the
        // entry being handled.
        Core::ICommand* command = unloadCommands.front();
        unloadCommands.pop_front();
        command->Execute();
        delete command;
    }
}

void CGUISkinData::DetachCaptures()
{
    for (Core::IConstCapture* capture : captures) {
        capture->GetCaptureEventProvider().RemoveNotify(&captureListener);
        capture->GetReleaseEventProvider().RemoveNotify(&releaseListener);
    }
    captures.clear();
    // The count is dropped without a release event, so a gesture cut short by unloading does not
    // look like one that ended.
    captureCount = 0;
}

// The order matters: listeners and links go first, then the model, then cells, windows and
// widgets, and the private fonts last, when the skin's widgets no longer exist. The lists are
// emptied on the way, so a second call deletes nothing twice.
void CGUISkinData::Clear()
{
    DetachCaptures();
    Disconnect();
    model.Clear();
    for (Layout::ILayoutCell* cell : rootCells)
        delete cell;
    rootCells.clear();
    for (ISkinReleasedObject* object : releasedObjects)
        object->Release();
    releasedObjects.clear();
    for (GUI::IWindow* window : windowRoots)
        delete window;
    windowRoots.clear();
    for (GUI::IWidget* widget : widgetRoots)
        delete widget;
    widgetRoots.clear();
    for (GUI::ILightWidget* widget : ownedLightWidgets)
        delete widget;
    ownedLightWidgets.clear();
    for (const std::string& path : privateFonts)
        RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
    privateFonts.clear();
}

void CGUISkinData::ForEachWidgetRoot(const std::function<void(GUI::IWidget&)>& visit)
{
    for (GUI::IWidget* widget : widgetRoots)
        visit(*widget);
}

void CGUISkinData::RemoveWidgetsFromOpenList(ISkinWidgetOpenList& list) const
{
    for (GUI::IWidget* widget : widgetRoots) {
        if (widget != nullptr)
            list.Remove(static_cast<const void*>(widget));
    }
    // Windows are queued under their creation face.
    for (GUI::IWindow* window : windowRoots) {
        // The list compares plain addresses. The address of an object's IChildCreate part can
        // differ from that of its IWindow part, so the window must be converted before it is
        // looked up.
        if (auto* child = dynamic_cast<GUI::IChildCreate*>(window))
            list.Remove(static_cast<const void*>(child));
    }
}

// ---- mouse target --------------------------------------------------------------------------------

void CSkinWidgetMouseTarget::RunAction()
{
    const DataModel::Objects::IConstAction* action = GetRightClickAction();
    if (action == nullptr)
        return;
    // Wrapping the action in a gesture joins all the changes it makes into one: the release that
    // brings the count back to 0 is what lets OnGestureEnded store the state.
    if (gesture != nullptr)
        gesture->Capture();
    const_cast<DataModel::Objects::IConstAction*>(action)->Execute();
    if (gesture != nullptr)
        gesture->Release();
}

void CSkinWidgetMouseTarget::OnLeftClick(const GUI::IMouseEvent& event)
{
    // Control with the left button counts as a right click, including the fallback to the base
    // class when no action is set.
    if (event.IsModifierDown(GUI::ModifierControl)) {
        OnRightClick(event);
        return;
    }
    GUI::CMouseTarget::OnLeftClick(event);
}

void CSkinWidgetMouseTarget::OnRightClick(const GUI::IMouseEvent& event)
{
    if (GetRightClickAction() != nullptr) {
        RunAction();
        return;
    }
    GUI::CMouseTarget::OnRightClick(event);
}

void CSkinWidgetMouseTarget::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    // Its button's release makes no click: the second click of the pair counts here, once.
    if (GetRightClickAction() != nullptr) {
        RunAction();
        return;
    }
    GUI::CMouseTarget::OnRightDoubleClick(event);
}

// ---- skin widget ---------------------------------------------------------------------------------

CGUISkinWidget::CGUISkinWidget()
    : GUI::CCustomWidget(false),
      modelWatchListener(this, &CGUISkinWidget::OnModelWatchChanged),
      persistentValueListener(this, &CGUISkinWidget::OnPersistentValueChanged),
      gestureBeganListener(this, &CGUISkinWidget::OnGestureBegan),
      gestureEndedListener(this, &CGUISkinWidget::OnGestureEnded),
      threadedTimer(&GUI::CCustomWidget::GetThreadInvoker(), false),
      timerSerializer(&GUI::CCustomWidget::GetTimerProvider()),
      modelThread(&GUI::CCustomWidget::GetThreadInvoker(), &timerSerializer, 50),
      mouseTarget(GUI::CCustomWidget::GetMouseTarget()),
      skinData(&timerSerializer, &modelThread, &log),
      parser(&log),
      uiFactory(&log, &parser, this, &GUI::CResourcesManager::GetInstance(), nullptr)
{
    // The mouse target reports to the skin data's gesture counter, so a right-click action is
    // counted together with the captures of the skin's controls.
    mouseTarget.SetGesture(&skinData);
    skinData.GetCaptureEventProvider().AddNotify(&gestureBeganListener);
    skinData.GetReleaseEventProvider().AddNotify(&gestureEndedListener);
    // Items built after the load report as the load does, without an owner window.
    skinData.SetItemReport([this](CoreUtilities::CMemMessageLog& items) {
        if (loadLogListener)
            loadLogListener(items);
        if (information.showReport)
            GUI::ReportSkinLoadingMessages(items, nullptr, true, false, nullptr);
    });
}

CGUISkinWidget::~CGUISkinWidget()
{
    // The listeners go first, so no gesture event reaches the widget while it is being taken down.
    skinData.GetCaptureEventProvider().RemoveNotify(&gestureBeganListener);
    skinData.GetReleaseEventProvider().RemoveNotify(&gestureEndedListener);
    Destroy();
    // Covers a widget without a window, for which no OnDestroy has run. The background is deleted
    // only after the skin is gone.
    TearDown();
    delete background;
    background = nullptr;
    GUI::CResourcesManager::GetInstance().Clear(false);
}

HWND CGUISkinWidget::GetTopLevelWindow() const
{
    HWND handle = const_cast<CGUISkinWidget*>(this)->GetHandle();
    return handle != nullptr ? GUI::Win32::GetRootWindow(handle) : nullptr;
}

void CGUISkinWidget::ShowReport(HWND owner)
{
    // The listener gets the messages even when the visible report is switched off.
    if (loadLogListener)
        loadLogListener(log);
    if (information.showReport)
        GUI::ReportSkinLoadingMessages(log, owner, information.showWarnings, information.showInfo, skinFile.c_str());
}

// On success the pre-parse stays pending, so the next file load goes straight to its parse. The
// returned set belongs to the skin's model and must not be deleted. Null is returned if the parser
// fails or if it passes but an error was logged.
const ISkinModelExposure* CGUISkinWidget::PreParseSkin(const char* path)
{
    // Files created or removed since the last load are seen as they are now.
    parser.ClearFileCache();
    const bool passed = uiFactory.PreParseSkinFile(path);
    const bool ok = passed && log.CountLevel(Core::IMessageLog::Error) == 0;
    ShowReport(GetTopLevelWindow());
    // Emptied so that the load that follows does not show these messages again or count their
    // errors as its own.
    log.Clear();
    return ok ? &skinData.GetModel().GetRequiredSet() : nullptr;
}

// The skin is loaded by OnCreate while the window is being created, so the source and the
// visibility have to be set before CreateInWidget. After a failure TearDown removes what a partly
// finished load left in the skin data.
bool CGUISkinWidget::OpenSkin(GUI::IWidget& parent, const char* path, bool visible)
{
    skinFile = path;
    fromText = false;
    skinText = "";
    SetVisible(visible);
    const bool created = CreateInWidget(parent);
    if (!created)
        TearDown();
    return created;
}

bool CGUISkinWidget::OpenSkinBuffer(GUI::IWidget& parent, const char* text, bool visible)
{
    skinFile = "";
    skinText = text;
    // Tells OnCreate to read the stored text instead of the file.
    fromText = true;
    SetVisible(visible);
    const bool created = CreateInWidget(parent);
    if (!created)
        TearDown();
    return created;
}

bool CGUISkinWidget::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // The window and its layered style are remembered because the skin's opacity is applied to the
    // top-level window, which is not the skin's own; OnDestroy puts the style back.
    layeredWindow = GetTopLevelWindow();
    parentWasLayered = layeredWindow != nullptr && GUI::Win32::HasExStyle(layeredWindow, WS_EX_LAYERED);
    opacity = 1.0;
    if (!GUI::CCustomWidget::GetEventsTarget()->OnCreate(event))
        return false;
    SetAutoFocus(false);

    // Both objects are added before the parse so that elements of the skin can find them by id.
    ISkinDynamicObjectsDictionary& objects = skinData.GetModel().GetObjects();
    auto* threadObject = new Runtime::CDynamicObject();
    threadObject->AddRefreshTime<Core::IRefreshTime>(&modelThread, false);
    objects.Add("pellitUI.model_thread", threadObject, true);
    auto* widgetObject = new Runtime::CDynamicObject();
    widgetObject->AddObject(new Core::TOwnership<GUI::IWidget>(this, 0), kWidgetInterfaceId);
    objects.Add("pellitUI.widget", widgetObject, true);

    bool parsed = false;
    // A pending pre-parse began this load and cleared the cache already.
    if (fromText || !uiFactory.IsPreParsed())
        parser.ClearFileCache();
    if (fromText) {
        uiFactory.PreParseSkinBuffer(skinText.c_str());
        parsed = uiFactory.ParseSkinBuffer(skinText.c_str(), &modelState);
        // The next file opening must pre-parse its own file.
        uiFactory.DropPendingPreParse();
    } else {
        parsed = uiFactory.ParseSkinFile(skinFile.c_str(), &modelState);
    }
    // A document the parser accepted still fails to load if an error was logged along the way.
    const bool ok = parsed && log.CountLevel(Core::IMessageLog::Error) == 0;
    ShowReport(layeredWindow);
    const Core::C2DSize size = GetSize();
    // One zero side is enough to replace both: 0 by 50 becomes 20 by 20.
    if (size.width == 0 || size.height == 0)
        SetSize(Core::C2DSize(20, 20));
    if (ok) {
        GUI::CResourcesManager::GetInstance().Clear(false);
        // Attached only after the parse, so the values restored during the load do not count as
        // changes. TearDown must remove the same listeners from the same two providers.
        skinData.GetModel().GetPersistentValueEvents().AddNotify(&modelWatchListener);
        skinData.GetModel().GetTrackedValueEvents().AddNotify(&persistentValueListener);
        modelListenersAttached = true;
    }
    log.Clear();
    if (ok) {
        // The thread starts once the model is complete and its listeners are in place.
        modelThread.Start();
        if (skinData.GetRefreshPriority() != 0)
            threadedTimer.SetEnabled(true);
        // Must be set before the next two calls: PublishState saves the live model only when the
        // skin is loaded, and listeners of the loaded events read this flag.
        loaded = true;
        PublishState();
        loadedEvents.Notify();
    }
    // Done after a failed load as well. The skin data is not cleaned here; the method that opened
    // the skin does that when creation fails.
    uiFactory.Reset();
    parser.Reset();
    return ok;
}

// The values must be saved before anything else, since TearDown at the end clears the model that
// holds them.
void CGUISkinWidget::OnDestroy(const GUI::IEvent& event)
{
    // A build that failed keeps the values of the last good one.
    if (GetHandle() != nullptr && loaded)
        skinData.GetModel().SaveState(modelState);
    {
        // The lock covers just the copy and is released before the window calls below.
        const Core::CAutoLock hold(publishedLock);
        published = modelState;
    }
    // The top-level window may be gone already when the skin is destroyed together with it.
    if (layeredWindow != nullptr && ::IsWindow(layeredWindow))
        GUI::Win32::SetExStyleBits(layeredWindow, WS_EX_LAYERED, parentWasLayered);
    layeredWindow = nullptr;
    GUI::CCustomWidget::GetEventsTarget()->OnDestroy(event);
    TearDown();
}

// Stops the timer and the model thread before the objects they refresh are deleted. It runs after
// a failed opening, on destruction of the window and in the destructor, so it has to cope with a
// skin that is partly built or already gone.
void CGUISkinWidget::TearDown()
{
    // The window's invoker dropped a publication still queued.
    publishQueued = false;
    threadedTimer.SetEnabled(false);
    modelThread.Stop();
    modelThread.DiscardQueued();
    if (modelListenersAttached) {
        skinData.GetModel().GetPersistentValueEvents().RemoveNotify(&modelWatchListener);
        skinData.GetModel().GetTrackedValueEvents().RemoveNotify(&persistentValueListener);
        modelListenersAttached = false;
    }
    skinData.Clear();
    // Clearing the skin runs unload commands and may queue more work; what is left would refer to
    // deleted objects.
    modelThread.DiscardQueued();
    // Repeated calls send the notice once, and a load that never finished sends none.
    if (loaded) {
        loaded = false;
        loadedEvents.Notify();
    }
}

void CGUISkinWidget::OnOtherWidgetEvent(const GUI::IEvent& event)
{
    GUI::CCustomWidget::GetEventsTarget()->OnOtherWidgetEvent(event);
    // Applies the stored opacity to whatever is the top-level window now. The value is unchanged,
    // so no opacity event follows.
    SetSkinOpacity(opacity);
}

void CGUISkinWidget::OnSize(const GUI::ISizeEvent& event) { GUI::CCustomWidget::GetEventsTarget()->OnSize(event); }

void CGUISkinWidget::OnMove(const GUI::IPositionEvent& event) { GUI::CCustomWidget::GetEventsTarget()->OnMove(event); }

void CGUISkinWidget::OnEnable(const GUI::IEnableEvent& event)
{
    GUI::CCustomWidget::GetEventsTarget()->OnEnable(event);
}

void CGUISkinWidget::OnOtherEvent(const GUI::IEvent& event)
{
    GUI::CCustomWidget::GetEventsTarget()->OnOtherEvent(event);
}

void CGUISkinWidget::SetRefreshPriority(uint32_t priority)
{
    if (priority == skinData.GetRefreshPriority())
        return;
    // The model keeps using the same serializer; only the provider beneath it is exchanged.
    // Priorities 1 and 2 use the threaded timer, which OnCreate enables, and other values use the
    // GUI timer.
    skinData.SetRefreshPriority(priority);
    if (priority == 1 || priority == 2)
        timerSerializer.SetProvider(&threadedTimer);
    else
        timerSerializer.SetProvider(&GUI::CCustomWidget::GetTimerProvider());
}

void CGUISkinWidget::SetBackground(Graphics::I2DGraphics* newBackground)
{
    // Setting the current drawer again must do nothing, because the code below would delete it and
    // then keep the dead pointer. The widget owns the drawer it is given.
    if (newBackground == background)
        return;
    delete background;
    background = newBackground;
    if (background != nullptr)
        background->SetSize(GetSize());
}

void CGUISkinWidget::SetSkinOpacity(double value)
{
    // Values from a skin or a model link are not trusted: out of range they would hide the window.
    if (std::isnan(value))
        value = 1.0;
    value = std::clamp(value, 0.0, 1.0);
    const bool changed = value != opacity;
    opacity = value;
    // The range is shifted so that the window can't vanish: 0 gives 35.5/255, about 0.14, 0.5
    // gives about 0.57, and 1 gives slightly more than 1. The window is updated even for an
    // unchanged value, which OnOtherWidgetEvent relies on.
    if (HWND top = GetTopLevelWindow())
        GUI::Win32::SetWindowOpacity(top, static_cast<float>(value * 220.0 + 35.5) * (1.0f / 255.0f));
    if (changed)
        opacityEvents.Notify();
}

double CGUISkinWidget::GetSkinOpacity() const
{
    HWND top = GetTopLevelWindow();
    // A window without the layered style is drawn opaque, so 1 is reported whatever value is
    // stored. Without a window the stored value is returned.
    if (top != nullptr && !GUI::Win32::HasExStyle(top, WS_EX_LAYERED))
        return 1.0;
    return opacity;
}

void CGUISkinWidget::SetRightClickAction(const DataModel::Objects::IConstAction* action)
{
    mouseTarget.SetRightClickAction(action);
}

const DataModel::Objects::IConstAction* CGUISkinWidget::GetRightClickAction() const
{
    return mouseTarget.GetRightClickAction();
}

void CGUISkinWidget::OnModelWatchChanged()
{
    if (GetHandle() == nullptr)
        return;
    // The listeners are told through the GUI thread's queue, not from inside the model's event. If
    // the publication below cannot be queued, its flag is cleared so that the next change tries
    // again.
    GetThreadInvoker().InvokeAsync(new CNotifyCommand(modelWatchEvents), true);
    // One publication covers every change made before it runs.
    if (!publishQueued.exchange(true) && !GetThreadInvoker().InvokeAsync(&publishCommand, false))
        publishQueued = false;
}

void CGUISkinWidget::OnPublishRequested()
{
    // Cleared before the values are read: a change arriving during PublishState then queues
    // another publication. Clearing it afterwards could lose that change.
    publishQueued = false;
    PublishState();
}

void CGUISkinWidget::PublishState()
{
    // The values are collected into a local state first, so the lock is held only for the final
    // move and readers don't wait for the model.
    CModelState current;
    if (GetHandle() != nullptr && loaded)
        skinData.GetModel().SaveState(current);
    else
        current = modelState;
    const Core::CAutoLock hold(publishedLock);
    published = std::move(current);
}

void CGUISkinWidget::OnGestureEnded()
{
    // A gesture that changed no state leaves no trace. One that did gives a single notice and a
    // single history entry, however many values moved.
    if (!stateDirty)
        return;
    stateDirty = false;
    stateChangedEvents.Notify();
    // A restore in progress must not be recorded as a new step in the history it comes from.
    if (history != nullptr && !history->IsRestoring())
        history->StoreState();
}

bool CGUISkinWidget::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteState(stream, GetStateSnapshot());
}

CModelState CGUISkinWidget::GetStateSnapshot() const
{
    auto* self = const_cast<CGUISkinWidget*>(this);
    // On the GUI thread with a loaded skin the values are read fresh from the model. Other callers
    // get the last published copy, which may lag behind by a publication still in the queue.
    if (self->GetHandle() != nullptr && loaded && self->GetThreadInvoker().IsInvokerThread()) {
        self->skinData.GetModel().SaveState(self->modelState);
        self->PublishState();
        return modelState;
    }
    const Core::CAutoLock hold(publishedLock);
    return published;
}

bool CGUISkinWidget::WriteState(Serialization::IWriteDataStream& stream, const CModelState& state)
{
    const int32_t version = 2;
    bool ok = stream.WriteInt32("version", version);
    // The state is written even if the version failed, and the result reports either failure.
    ok = stream.WriteObject("state", &state) && ok;
    return ok;
}

void CGUISkinWidget::ReadStateInto(Serialization::IReadDataStream& stream, CModelState& state)
{
    // Read into a copy, so a read that fails halfway can't leave the caller's state half changed.
    // When the object is missing, an incremental stream keeps the old values and a full one clears
    // them.
    CModelState read(state);
    if (stream.ReadObject("state", &read))
        state = std::move(read);
    else if (!stream.IsIncremental())
        state.Clear();
}

void CGUISkinWidget::ReadModelState(Serialization::IReadDataStream& stream, CModelState& state)
{
    // An incremental stream changes only part of the values, so the live ones are saved first to
    // serve as its base; otherwise older values from the last save would come back.
    if (stream.IsIncremental() && GetHandle() != nullptr && loaded)
        skinData.GetModel().SaveState(state);
    ReadStateInto(stream, state);
}

void CGUISkinWidget::ApplyModelState(const CModelState& state, bool incremental)
{
    ISkinModel& model = skinData.GetModel();
    // The listener is detached while values are restored, so a restore isn't taken for an edit.
    // The flag is checked both times, so a listener that was never attached isn't added here.
    if (modelListenersAttached)
        model.GetTrackedValueEvents().RemoveNotify(&persistentValueListener);
    model.RestoreState(state, incremental);
    if (modelListenersAttached)
        model.GetTrackedValueEvents().AddNotify(&persistentValueListener);
}

void CGUISkinWidget::RestoreModelState(const CModelState& state, bool incremental)
{
    // Kept as well as applied: if no skin is loaded now, the next OnCreate restores from this
    // state.
    modelState = state;
    ApplyModelState(modelState, incremental);
    PublishState();
}

bool CGUISkinWidget::DeSerialize(Serialization::IReadDataStream& stream)
{
    ReadModelState(stream, modelState);
    ApplyModelState(modelState, stream.IsIncremental());
    PublishState();
    // Success is reported even if the stream held no state object; ReadStateInto has dealt with
    // that case by then.
    return true;
}

} // namespace Pellit::AppEngine
