/*
 * Implements the skin model: a main dictionary of objects by id, two further dictionaries that
 * mark some of them as persistent or exposed, and the lists of links, connections, proxies and
 * owned objects around them. Value changes of persistent objects reach the model through two
 * listeners and leave it as its own events. Saving and loading go through a temporary state
 * object, and applying a state happens with the model disabled. Teardown has a fixed order:
 * disable, unhook listeners, disconnect, empty the dictionaries, then destroy the owned objects.
 */
#include "Common/Pellit/AppEngine/Model/SkinModel.h"

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <memory>

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::CParamInfo;

// The change events of a dynamic object: its value-changed provider, else a collection's count events.
Core::IEventProvider* ChangeEventsOf(Runtime::IDynamicObject* object)
{
    // The value interface wins when an object offers both, so a collection that also reports value
    // changes is not heard through its count.
    if (auto* value = Runtime::GetDynamicInterface<Core::IValueChangedEventProvider>(object))
        return &value->GetValueChangedEventProvider();
    if (auto* collection = Runtime::GetDynamicInterface<DataModel::ICollection>(object))
        return &collection->GetCountChangedEvents();
    return nullptr;
}

} // namespace

// Only the main dictionary gets the log. The body fills the placeholders, using one zero-valued
// description for the parameter and for the curve and surface axes.
CSkinModel::CSkinModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log)
    : timers(timers),
      invoker(invoker),
      objects(log)
{
    const CParamInfo description(DataModel::Objects::ParamTypeReal, 0.0, 0.0, 0.0, "?", "?");
    paramPlaceholder.GetParamInfo().CopyFrom(description);
    paramPlaceholder.GetParamInfo().SetComment("Parameter not found");
    paramPlaceholder.SetValue(0.0);
    auto& curve = curvePlaceholder.GetCurveInfo();
    curve.SetName("?");
    curve.SetComment("Curve not found");
    curve.SetXInfo(description);
    curve.SetYInfo(description);
    auto& surface = surfacePlaceholder.GetSurfaceInfo();
    surface.SetName("?");
    surface.SetComment("Surface not found");
    surface.SetXInfo(description);
    surface.SetYInfo(description);
    surface.SetZInfo(description);
    stringPlaceholder.GetStringInfo().SetName("?");
    stringPlaceholder.GetStringInfo().SetComment("String not found");
    stringPlaceholder.SetValue("?");
    actionPlaceholder.GetActionInfo().SetName("?");
    actionPlaceholder.GetActionInfo().SetComment("Action not found");
}

// Calls the non-virtual helpers because a derived part is already gone when this destructor runs.
CSkinModel::~CSkinModel()
{
    DisconnectAllHere();
    ClearHere();
}

IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    IAppScriptEngineFactory* previous = scriptEngineFactory;
    // An engine that already exists is kept; the new factory is used only when GetScriptEngine
    // next finds none.
    scriptEngineFactory = factory;
    return previous;
}

IAppScriptEngine* CSkinModel::GetScriptEngine()
{
    if (scriptEngine != nullptr)
        return scriptEngine;
    if (scriptEngineFactory == nullptr)
        return nullptr;
    scriptEngine = scriptEngineFactory->CreateScriptEngine();
    if (scriptEngine != nullptr) {
        // Registered as an owned connection, so teardown first disconnects the engine and later
        // destroys it with the other owned objects.
        AddConnection(scriptEngine, 1);
        HandScriptFolders();
        if (auto* reports = dynamic_cast<IScriptMessageLog*>(scriptEngine))
            reports->SetScriptMessageLog(objects.GetMessageLog());
    }
    return scriptEngine;
}

Core::IMessageLog* CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    // The cast yields null when no engine exists yet; GetScriptEngine passes the log on when it
    // makes one.
    if (auto* reports = dynamic_cast<IScriptMessageLog*>(scriptEngine))
        reports->SetScriptMessageLog(log);
    return objects.SetMessageLog(log);
}

void CSkinModel::SetScriptFolders(const char* skin, const char* userData)
{
    skinFolder = skin != nullptr ? skin : "";
    userDataFolder = userData != nullptr ? userData : "";
    HandScriptFolders();
}

void CSkinModel::HandScriptFolders()
{
    // Also null while no engine exists, so folders set early wait in the two strings until
    // GetScriptEngine calls this again.
    auto* folders = dynamic_cast<IScriptFileFolders*>(scriptEngine);
    if (folders == nullptr)
        return;
    // Empty folders are left out: with no skin folder and a user data folder "u", the engine gets
    // the single entry "u". With both empty it gets an empty list, which replaces the earlier one.
    std::vector<std::string> list;
    for (const std::string* folder : {&skinFolder, &userDataFolder})
        if (!folder->empty())
            list.push_back(*folder);
    folders->SetFileFolders(std::move(list));
}

void CSkinModel::SaveState(CModelState& state) { state.CaptureFrom(persistentObjects); }

// Values are applied while the links are paused. Enabling again refreshes the proxies before the
// links resume. For an enabled model this fires the enabled event twice.
void CSkinModel::RestoreState(const CModelState& state, bool keepUnlisted)
{
    const bool wasEnabled = enabled;
    if (wasEnabled)
        SetEnabled(false);
    state.ApplyTo(persistentObjects, keepUnlisted);
    if (wasEnabled)
        SetEnabled(true);
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, int owned)
{
    if (link == nullptr)
        return;
    if (!enabled)
        link->SetPaused(true);
    links.push_back(link);
    if (owned == 1)
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::IDisconnectAndPause>(link));
}

void CSkinModel::AddConnection(Core::IDisconnect* connection, int owned)
{
    if (connection == nullptr)
        return;
    connections.push_back(connection);
    if (owned == 1)
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(connection));
}

// Needed before a connection is destroyed elsewhere, since DisconnectAllHere calls every pointer
// still listed.
void CSkinModel::RemoveConnection(Core::IDisconnect* connection) { connections.remove(connection); }

void CSkinModel::AddProxyUpdate(DataModel::IProxyValueUpdate* proxy)
{
    if (proxy != nullptr)
        proxies.push_back(proxy);
}

void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    if (object != nullptr)
        ownedObjects.push_back(object);
}

void CSkinModel::SetProxyUpdatesEnabled(bool enable)
{
    for (DataModel::IProxyValueUpdate* proxy : proxies)
        proxy->EnableUpdates(enable);
}

void CSkinModel::ConnectChangeEvents(Runtime::IDynamicObject* object, bool persistent, bool tracked)
{
    Core::IEventProvider* events = ChangeEventsOf(object);
    if (events == nullptr)
        return;
    // A tracked persistent object gets both listeners, so one change fires both model events.
    if (persistent)
        events->AddNotify(&persistentValueListener);
    if (tracked)
        events->AddNotify(&trackedValueListener);
}

void CSkinModel::DisconnectChangeEvents(Runtime::IDynamicObject* object)
{
    Core::IEventProvider* events = ChangeEventsOf(object);
    if (events == nullptr)
        return;
    // Removes both listeners without knowing which were attached, so callers need not remember the
    // tracked flag.
    events->RemoveNotify(&persistentValueListener);
    events->RemoveNotify(&trackedValueListener);
}

bool CSkinModel::AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool tracked)
{
    if (object == nullptr)
        object = objects.Find(id);
    if (object == nullptr)
        return false;
    // Listeners are attached only after the id is accepted, so a refused duplicate adds no second
    // notification.
    if (!persistentObjects.Add(id, object, false))
        return false;
    ConnectChangeEvents(object, true, tracked);
    return true;
}

bool CSkinModel::AddExposedObject(const char* id, Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        object = objects.Find(id);
    if (object == nullptr)
        return false;
    exposedObjects.Add(id, object, false);
    return true;
}

void CSkinModel::RemoveObject(const char* id)
{
    // Listeners go first, while the object can still be reached; the main dictionary, which owns
    // the objects its registrations create, is emptied of the id last.
    if (Runtime::IDynamicObject* object = objects.Find(id))
        DisconnectChangeEvents(object);
    exposedObjects.Remove(id);
    persistentObjects.Remove(id);
    objects.Remove(id);
}

void CSkinModel::WithdrawObject(const char* id, const Runtime::IDynamicObject* object)
{
    if (id == nullptr || object == nullptr)
        return;
    if (persistentObjects.Find(id) == object) {
        // Looked up again because the parameter is const and unhooking needs a mutable pointer.
        DisconnectChangeEvents(persistentObjects.Find(id));
        persistentObjects.Remove(id);
    }
    if (exposedObjects.Find(id) == object)
        exposedObjects.Remove(id);
    if (objects.Find(id) == object)
        objects.Remove(id);
}

void CSkinModel::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    if (enable) {
        // Proxies take their current values before any link runs, so links start from fresh
        // values. The flag and event follow, so listeners see a model whose links already work.
        for (DataModel::IProxyValueUpdate* proxy : proxies)
            proxy->UpdateValue();
        for (DataModel::IDisconnectAndPause* link : links)
            link->SetPaused(false);
        enabled = true;
        enabledEvents.Notify();
    } else {
        // The reverse of enabling: listeners run while the links are still active, and a link they
        // add is paused at once because the flag is already false.
        enabled = false;
        enabledEvents.Notify();
        for (DataModel::IDisconnectAndPause* link : links)
            link->SetPaused(true);
    }
}

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    CModelState state;
    // Capturing reads the objects through the mutable dictionary face; nothing in the model changes.
    const_cast<CSkinModel*>(this)->SaveState(state);
    return stream.WriteObject("state", &state);
}

bool CSkinModel::DeSerialize(Serialization::IReadDataStream& stream)
{
    CModelState state;
    const bool incremental = stream.IsIncremental();
    // An incremental read starts from the current values. With A=3 and B=5 and a stream naming
    // only A=4, B stays 5; on a full read B returns to its default.
    if (incremental)
        SaveState(state);
    const bool read = stream.ReadObject("state", &state);
    // A damaged entry leaves out only itself: the others are applied, and what the state no longer
    // lists returns to its default as on any full read.
    if (Core::IMessageLog* log = objects.GetMessageLog(); log != nullptr && state.HasReadProblems())
        state.ReportReadProblems(*log);
    RestoreState(state, incremental);
    return read;
}

void CSkinModel::DisconnectAll() { DisconnectAllHere(); }

void CSkinModel::DisconnectAllHere()
{
    // Comes first so that the links are paused and the enabled listeners told while everything is
    // still connected.
    SetEnabled(false);
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> persistent(persistentObjects.GetIterator());
    for (persistent->First(); !persistent->IsDone(); persistent->Next())
        DisconnectChangeEvents(persistent->GetCurrent());
    persistent.reset();
    for (Core::IDisconnect* connection : connections)
        connection->Disconnect();
    for (DataModel::IDisconnectAndPause* link : links)
        link->Disconnect();
    // The lists hold plain pointers, so they must be empty before ClearHere destroys the owned
    // targets.
    links.clear();
    connections.clear();
    proxies.clear();
}

void CSkinModel::Clear()
{
    DisconnectAll();
    ClearHere();
}

void CSkinModel::ClearHere()
{
    // These two dictionaries refer to objects the main one may own, so they are emptied before it.
    exposedObjects.Clear();
    persistentObjects.Clear();
    objects.Clear();
    // The last handed over goes first: wrappers, muxes and sub-objects made over an object were handed
    // over after it, so they let go of it while it still exists.
    while (!ownedObjects.empty()) {
        Core::IDestroy* last = ownedObjects.back();
        // Taken off the list before the delete, so the list never holds a destroyed object while a
        // destructor runs.
        ownedObjects.pop_back();
        delete last;
    }
    requiredSet.Clear();
    exposedSet.Clear();
    // The engine died with the owned objects; null makes the next GetScriptEngine create another.
    scriptEngine = nullptr;
    // The next skin brings its own folder; the user data folder stays the owner's.
    skinFolder.clear();
}

void RemoveModelObjects(ISkinModel& target, ISkinModel& source)
{
    ISkinDynamicObjectsDictionary& objects = source.GetObjects();
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> entries(objects.GetIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
    entries->First();
    ids->First();
    // Pairs the two iterators step by step, which relies on both walking the dictionary in the
    // same order. The target must be a different model, as withdrawing from the source would
    // remove entries under the running iterators.
    for (; !entries->IsDone() && !ids->IsDone(); entries->Next(), ids->Next())
        target.WithdrawObject(ids->GetValue(), entries->GetCurrent());
}

} // namespace Pellit::AppEngine
