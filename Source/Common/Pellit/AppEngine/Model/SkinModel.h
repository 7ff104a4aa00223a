#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"

#include <list>
#include <string>
#include <vector>
#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectProxy.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Runtime/DynamicObjectsDictionary.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::System {
class IThreadInvoker;
class ITimerProvider;
} // namespace Pellit::System

namespace Pellit::DataModel {
class IDisconnectAndPause;
namespace Objects {
class CAction;
class CCaptureParam;
class IConstAction;
} // namespace Objects
} // namespace Pellit::DataModel

namespace Pellit::AppEngine {

class CModelState;
class IAppScriptEngine;
class IAppScriptEngineFactory;

// Every model object of one skin by id, with what keeps the objects live: links paused while the model
// is disabled, connections cut before the objects go, proxies refreshed on enabling, owned objects.
// No lock: every operation runs on the thread that uses the model (the GUI thread for a skin, the
// frame's message-loop thread for a plug-in model), except GetThreadInvoker, which any thread may call.
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    using IConstCaptureParam = DataModel::Objects::IConstCaptureParam;
    using ICaptureParam = DataModel::Objects::ICaptureParam;
    using IConstCaptureCurve = DataModel::Objects::IConstCaptureCurve;
    using ICaptureCurve = DataModel::Objects::ICaptureCurve;
    using IConstCaptureSurface = DataModel::Objects::IConstCaptureSurface;
    using ICaptureSurface = DataModel::Objects::ICaptureSurface;
    using IConstCaptureString = DataModel::Objects::IConstCaptureString;
    using ICaptureString = DataModel::Objects::ICaptureString;
    using IConstCaptureCustomProperty = DataModel::Objects::IConstCaptureCustomProperty;
    using ICaptureCustomProperty = DataModel::Objects::ICaptureCustomProperty;
    template <class S>
    using TConstWrapper = DataModel::TIConstCaptureObjectWrapper<typename S::ValueType, typename S::InfoType>;
    template <class S>
    using TWrapper = DataModel::TICaptureObjectWrapper<typename S::ValueType, typename S::InfoType>;
    template <class S>
    using TConstProxy = DataModel::TIConstCaptureObjectProxy<S>;
    template <class S>
    using TConstTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<S>;
    template <class S, class W>
    using TProxy = DataModel::TICaptureObjectProxy<S, W>;
    template <class S, class W>
    using TTimerProxy = DataModel::TICaptureObjectTimerProxy<S, W>;

    // Model thread, as every operation below. Never null ("" when the model has none).
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;

    // Full writable stand-ins for objects not found: name "?", comments "Parameter not found" and so on.
    virtual ICaptureParam* GetParamPlaceholder() = 0;
    virtual ICaptureCurve* GetCurvePlaceholder() = 0;
    virtual ICaptureString* GetStringPlaceholder() = 0;
    virtual ICaptureSurface* GetSurfacePlaceholder() = 0;
    virtual DataModel::Objects::IConstAction* GetActionPlaceholder() = 0;

    // Given at construction; borrowed.
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    // Any thread may call this one.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;

    // The factory is borrowed; returns the previous one.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
    // Made on the first call (null without a factory); owned by the model.
    virtual IAppScriptEngine* GetScriptEngine() = 0;
    virtual IAppScriptEngine* GetExistingScriptEngine() = 0;
    // The only folders the scripts may open files in: the skin's own and the user data folder (either ""
    // for none). Handed to the engine now and whenever it is made.
    virtual void SetScriptFolders(const char* skinFolder, const char* userDataFolder) = 0;
    virtual const char* GetSkinFolder() const = 0;
    virtual const char* GetUserDataFolder() const = 0;

    // The values of the persistent objects.
    virtual void SaveState(CModelState& state) = 0;
    // keepUnlisted: objects the state does not name keep their values (else they take their defaults).
    virtual void RestoreState(const CModelState& state, bool keepUnlisted) = 0;

    // Registrations: the object and the sub-objects the filter allows (null: all) under the id and the
    // id followed by fixed suffixes. Only owned == 1 hands the object over (also when the result is
    // false); a non-owned object must outlive the model's Clear. False when an id was refused. Written
    // once for every model over GetObjects, AddOwnedObject, AddConnection and AddProxyUpdate.
    virtual bool AddCaptureParam(const char* id, DataModel::Objects::CCaptureParam* object, ISkinModelExposure* filter,
                                 int owned);
    virtual bool AddParamWrapper(const char* id, TWrapper<ICaptureParam>* object, ISkinModelExposure* filter,
                                 int owned);
    virtual bool AddParamProxy(const char* id, TProxy<IConstCaptureParam, ICaptureParam>* object,
                               ISkinModelExposure* filter, int owned);
    virtual bool AddParamTimerProxy(const char* id, TTimerProxy<IConstCaptureParam, ICaptureParam>* object,
                                    ISkinModelExposure* filter, int owned);
    virtual bool AddConstParam(const char* id, IConstCaptureParam* object, ISkinModelExposure* filter, int owned);
    virtual bool AddConstParamWrapper(const char* id, TConstWrapper<IConstCaptureParam>* object,
                                      ISkinModelExposure* filter, int owned);
    virtual bool AddConstParamProxy(const char* id, TConstProxy<IConstCaptureParam>* object, ISkinModelExposure* filter,
                                    int owned);
    virtual bool AddConstParamTimerProxy(const char* id, TConstTimerProxy<IConstCaptureParam>* object,
                                         ISkinModelExposure* filter, int owned);
    virtual bool AddCurve(const char* id, ICaptureCurve* object, ISkinModelExposure* filter, int owned);
    virtual bool AddCurveProxy(const char* id, TProxy<IConstCaptureCurve, ICaptureCurve>* object,
                               ISkinModelExposure* filter, int owned);
    virtual bool AddCurveTimerProxy(const char* id, TTimerProxy<IConstCaptureCurve, ICaptureCurve>* object,
                                    ISkinModelExposure* filter, int owned);
    virtual bool AddConstCurve(const char* id, IConstCaptureCurve* object, ISkinModelExposure* filter, int owned);
    virtual bool AddConstCurveWrapper(const char* id, TConstWrapper<IConstCaptureCurve>* object,
                                      ISkinModelExposure* filter, int owned);
    virtual bool AddConstCurveProxy(const char* id, TConstProxy<IConstCaptureCurve>* object, ISkinModelExposure* filter,
                                    int owned);
    virtual bool AddConstCurveTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCurve>* object,
                                         ISkinModelExposure* filter, int owned);
    virtual bool AddString(const char* id, ICaptureString* object, ISkinModelExposure* filter, int owned);
    virtual bool AddStringWrapper(const char* id, TWrapper<ICaptureString>* object, ISkinModelExposure* filter,
                                  int owned);
    virtual bool AddStringProxy(const char* id, TProxy<IConstCaptureString, ICaptureString>* object,
                                ISkinModelExposure* filter, int owned);
    virtual bool AddStringTimerProxy(const char* id, TTimerProxy<IConstCaptureString, ICaptureString>* object,
                                     ISkinModelExposure* filter, int owned);
    virtual bool AddConstString(const char* id, IConstCaptureString* object, ISkinModelExposure* filter, int owned);
    virtual bool AddConstStringWrapper(const char* id, TConstWrapper<IConstCaptureString>* object,
                                       ISkinModelExposure* filter, int owned);
    virtual bool AddConstStringProxy(const char* id, TConstProxy<IConstCaptureString>* object,
                                     ISkinModelExposure* filter, int owned);
    virtual bool AddConstStringTimerProxy(const char* id, TConstTimerProxy<IConstCaptureString>* object,
                                          ISkinModelExposure* filter, int owned);
    virtual bool AddSurface(const char* id, ICaptureSurface* object, ISkinModelExposure* filter, int owned);
    virtual bool AddSurfaceProxy(const char* id, TProxy<IConstCaptureSurface, ICaptureSurface>* object,
                                 ISkinModelExposure* filter, int owned);
    virtual bool AddSurfaceTimerProxy(const char* id, TTimerProxy<IConstCaptureSurface, ICaptureSurface>* object,
                                      ISkinModelExposure* filter, int owned);
    virtual bool AddConstSurface(const char* id, IConstCaptureSurface* object, ISkinModelExposure* filter, int owned);
    virtual bool AddConstSurfaceWrapper(const char* id, TConstWrapper<IConstCaptureSurface>* object,
                                        ISkinModelExposure* filter, int owned);
    virtual bool AddConstSurfaceProxy(const char* id, TConstProxy<IConstCaptureSurface>* object,
                                      ISkinModelExposure* filter, int owned);
    virtual bool AddConstSurfaceTimerProxy(const char* id, TConstTimerProxy<IConstCaptureSurface>* object,
                                           ISkinModelExposure* filter, int owned);
    virtual bool AddCustomProperty(const char* id, ICaptureCustomProperty* object, ISkinModelExposure* filter,
                                   int owned);
    virtual bool AddCustomPropertyProxy(const char* id,
                                        TProxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object,
                                        ISkinModelExposure* filter, int owned);
    virtual bool AddCustomPropertyTimerProxy(const char* id,
                                             TTimerProxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object,
                                             ISkinModelExposure* filter, int owned);
    virtual bool AddConstCustomProperty(const char* id, IConstCaptureCustomProperty* object, ISkinModelExposure* filter,
                                        int owned);
    virtual bool AddConstCustomPropertyProxy(const char* id, TConstProxy<IConstCaptureCustomProperty>* object,
                                             ISkinModelExposure* filter, int owned);
    virtual bool AddConstCustomPropertyTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCustomProperty>* object,
                                                  ISkinModelExposure* filter, int owned);
    virtual bool AddAction(const char* id, DataModel::Objects::IConstAction* object, ISkinModelExposure* filter,
                           int owned);
    virtual bool AddDisconnectableAction(const char* id, DataModel::Objects::CAction* object,
                                         ISkinModelExposure* filter, int owned);
    virtual bool AddConstCollection(const char* id, DataModel::IConstCollection* object, ISkinModelExposure* filter,
                                    int owned);
    virtual bool AddCollection(const char* id, DataModel::ICollection* object, ISkinModelExposure* filter, int owned);
    // Ignores the filter; owned == 1 lets the entry own the provider.
    virtual bool AddEvent(const char* id, Core::IEventProvider* object, ISkinModelExposure* filter, int owned);
    virtual bool AddObjectsGroup(const char* id, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                                 int owned);
    virtual bool AddConstObjectsGroup(const char* id, DataModel::IConstObjectsGroup* object, ISkinModelExposure* filter,
                                      int owned);

    // Paused at once while the model is disabled.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, int owned) = 0;
    virtual void AddConnection(Core::IDisconnect* connection, int owned) = 0;
    // Removes every occurrence; an owned entry stays owned.
    virtual void RemoveConnection(Core::IDisconnect* connection) = 0;
    // Borrowed; its updates follow SetProxyUpdatesEnabled from here on.
    virtual void AddProxyUpdate(DataModel::IProxyValueUpdate* proxy) = 0;
    // Takes ownership: destroyed at Clear, the last added first.
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;

    virtual ISkinModelExposure& GetRequiredSet() = 0;
    virtual ISkinModelExposure& GetExposedSet() = 0;
    virtual void SetProxyUpdatesEnabled(bool enable) = 0;

    // object null: the one registered under the id. False for an unknown or already persistent id.
    virtual bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool tracked) = 0;
    // object null: the one registered under the id. False for an unknown id only.
    virtual bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) = 0;
    virtual const IConstSkinDynamicObjectsDictionary& GetExposedObjects() const = 0;
    virtual IConstSkinDynamicObjectsDictionary& GetExposedObjects() = 0;
    virtual const IConstSkinDynamicObjectsDictionary& GetPersistentObjects() const = 0;
    virtual IConstSkinDynamicObjectsDictionary& GetPersistentObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary& GetObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary& GetObjects() = 0;
    // Drops the id from the three dictionaries; the object and its sub-objects stay alive until Clear.
    virtual void RemoveObject(const char* id) = 0;
    // Drops the id from each of the three dictionaries where it names this very object, so that an
    // entry another object holds under the same id stays.
    virtual void WithdrawObject(const char* id, const Runtime::IDynamicObject* object) = 0;

    // Fired whenever the value of a persistent object changes.
    virtual Core::IEventProvider& GetPersistentValueEvents() = 0;
    // Fired only for persistent objects added with tracked = true.
    virtual Core::IEventProvider& GetTrackedValueEvents() = 0;
};

// The skin model: the dynamic objects its registrations create (owned by its objects dictionary), the
// objects handed over with owned = 1, links, connections and proxies (borrowed), placeholders, the
// required and exposed id sets and the script engine it makes. Owned objects are destroyed in the
// reverse order of their handing over, so what was made over an object goes before the object.
class CSkinModel : public virtual ISkinModel
{
public:
    // The timer provider, invoker and log are borrowed and must outlive the model (the log only while
    // it is set); the log receives the duplicate ids of the objects dictionary.
    CSkinModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log = nullptr);
    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;
    ~CSkinModel() override;

    // Model thread. Returns the previous log of the objects dictionary.
    // The script engine reports into the same log.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);

    // Model thread. Disabled and unwired: listeners, connections and links are cut loose and the lists
    // emptied; registered objects stay findable.
    virtual void DisconnectAll();
    // Model thread. Back to the constructed state except for the name, the script engine factory and the
    // user data folder of the scripts.
    virtual void Clear();

    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* newName) override { name = newName != nullptr ? newName : ""; }
    ICaptureParam* GetParamPlaceholder() override { return &paramPlaceholder; }
    ICaptureCurve* GetCurvePlaceholder() override { return &curvePlaceholder; }
    ICaptureString* GetStringPlaceholder() override { return &stringPlaceholder; }
    ICaptureSurface* GetSurfacePlaceholder() override { return &surfacePlaceholder; }
    DataModel::Objects::IConstAction* GetActionPlaceholder() override { return &actionPlaceholder; }
    System::ITimerProvider* GetTimerProvider() override { return timers; }
    System::IThreadInvoker* GetThreadInvoker() override { return invoker; }
    IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
    IAppScriptEngine* GetScriptEngine() override;
    IAppScriptEngine* GetExistingScriptEngine() override { return scriptEngine; }
    void SetScriptFolders(const char* skinFolder, const char* userDataFolder) override;
    const char* GetSkinFolder() const override { return skinFolder.c_str(); }
    const char* GetUserDataFolder() const override { return userDataFolder.c_str(); }
    void SaveState(CModelState& state) override;
    void RestoreState(const CModelState& state, bool keepUnlisted) override;

    void AddLink(DataModel::IDisconnectAndPause* link, int owned) override;
    void AddConnection(Core::IDisconnect* connection, int owned) override;
    void RemoveConnection(Core::IDisconnect* connection) override;
    void AddProxyUpdate(DataModel::IProxyValueUpdate* proxy) override;
    void AddOwnedObject(Core::IDestroy* object) override;
    ISkinModelExposure& GetRequiredSet() override { return requiredSet; }
    ISkinModelExposure& GetExposedSet() override { return exposedSet; }
    void SetProxyUpdatesEnabled(bool enable) override;
    bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool tracked) override;
    bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override;
    const IConstSkinDynamicObjectsDictionary& GetExposedObjects() const override { return exposedObjects; }
    IConstSkinDynamicObjectsDictionary& GetExposedObjects() override { return exposedObjects; }
    const IConstSkinDynamicObjectsDictionary& GetPersistentObjects() const override { return persistentObjects; }
    IConstSkinDynamicObjectsDictionary& GetPersistentObjects() override { return persistentObjects; }
    const ISkinDynamicObjectsDictionary& GetObjects() const override { return objects; }
    ISkinDynamicObjectsDictionary& GetObjects() override { return objects; }
    void RemoveObject(const char* id) override;
    void WithdrawObject(const char* id, const Runtime::IDynamicObject* object) override;
    Core::IEventProvider& GetPersistentValueEvents() override { return persistentValueEvents; }
    Core::IEventProvider& GetTrackedValueEvents() override { return trackedValueEvents; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }
    void SetEnabled(bool enable) override;

    // The persistent values under "state"; a failed full read resets them to their defaults.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    void ConnectChangeEvents(Runtime::IDynamicObject* object, bool persistent, bool tracked);
    void DisconnectChangeEvents(Runtime::IDynamicObject* object);
    void NotifyPersistentValue() { persistentValueEvents.Notify(); }
    void NotifyTrackedValue() { trackedValueEvents.Notify(); }
    void DisconnectAllHere();
    void ClearHere();
    // Gives the script folders to the engine, when it reaches files.
    void HandScriptFolders();

    std::list<DataModel::IDisconnectAndPause*> links;
    std::list<Core::IDisconnect*> connections;
    std::list<DataModel::IProxyValueUpdate*> proxies;
    std::list<Core::IDestroy*> ownedObjects;
    DataModel::Objects::CCaptureParam paramPlaceholder;
    DataModel::Objects::CCaptureCurve curvePlaceholder;
    DataModel::Objects::CCaptureSurface surfacePlaceholder;
    DataModel::Objects::CCaptureString stringPlaceholder;
    DataModel::Objects::CAction actionPlaceholder;
    System::ITimerProvider* timers;
    System::IThreadInvoker* invoker;
    CModelObjectsDictionary persistentObjects;
    CModelObjectsDictionary exposedObjects;
    CModelObjectsDictionary objects;
    Core::CCharString name;
    Core::CEventProvider trackedValueEvents;
    Core::CEventProvider persistentValueEvents;
    Core::CEventProvider enabledEvents;
    Core::TCommand<CSkinModel> persistentValueListener{this, &CSkinModel::NotifyPersistentValue};
    Core::TCommand<CSkinModel> trackedValueListener{this, &CSkinModel::NotifyTrackedValue};
    bool enabled = false;
    CSkinModelExposure requiredSet;
    CSkinModelExposure exposedSet;
    IAppScriptEngineFactory* scriptEngineFactory = nullptr;
    IAppScriptEngine* scriptEngine = nullptr;
    std::string skinFolder;
    std::string userDataFolder;
};

// Withdraws every id of the source's objects from the target, from each of its dictionaries where the id
// names the source's own object (an entry the target holds for another object stays). Model thread.
void RemoveModelObjects(ISkinModel& target, ISkinModel& source);

} // namespace Pellit::AppEngine
