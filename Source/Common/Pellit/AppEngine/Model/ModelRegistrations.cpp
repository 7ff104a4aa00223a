// The typed registrations of the skin model: every object as a dynamic object under its id, and the
// sub-objects the filter allows under the id followed by a fixed suffix.

#include "Common/Pellit/AppEngine/Model/DerivedModelValues.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"
#include "Common/Pellit/CoreUtilities/EventProviderMux.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

#include <cfloat>
#include <string>

namespace Pellit::AppEngine {

namespace {

using namespace DataModel::Objects;
using CoreUtilities::CEventProviderMux;
using CoreUtilities::TDestroyAdapter;
using Runtime::CDynamicObject;

constexpr double kLongestLength = 9999999999999998.0;

// Description texts may be null.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Registration context: the model, its filter and the object's id.
struct CPublisher
{
    ISkinModel& model;
    ISkinModelExposure* filter;
    std::string id;

    std::string Sub(const char* suffix) const { return id + suffix; }
    bool Allowed(const std::string& which) const { return filter == nullptr || filter->IsExposed(which.c_str()); }
    // The dictionary owns the dynamic object from here on, also when it refuses the id.
    bool Publish(const std::string& which, CDynamicObject* object) const
    {
        return model.GetObjects().Add(which.c_str(), object, true);
    }
    bool PublishEvent(const std::string& which, Core::IEventProvider& events) const
    {
        if (!Allowed(which))
            return true;
        return model.AddEvent(which.c_str(), &events, filter, 0);
    }
    bool PublishInfo(const char* suffix, const IConstParamInfo& info) const
    {
        const std::string which = Sub(suffix);
        if (!Allowed(which))
            return true;
        auto* object = new CDynamicObject();
        object->AddInterface(const_cast<IConstParamInfo*>(&info), false);
        return Publish(which, object);
    }
};

template <class Derived>
CDynamicObject* MakeDerivedEntry(Derived* derived)
{
    using Value = typename Derived::ValueType;
    using Info = typename Derived::InfoType;
    auto* object = new CDynamicObject();
    object->AddInterface<Core::IValueChangedEventProvider>(derived, false);
    object->AddInterface<DataModel::TIConstCaptureObject<Value, Info>>(derived, false);
    if (derived->IsWritable())
        object->AddInterface<DataModel::TICaptureObject<Value, Info>>(derived, false);
    return object;
}

// Publishes a derived value (the caller checked its id); once published the model owns it, after the
// mux it listens to, so that it lets go of the mux first at Clear.
template <class Derived>
bool PublishDerived(const CPublisher& at, const std::string& which, Derived* derived, CEventProviderMux* mux = nullptr)
{
    if (!at.Publish(which, MakeDerivedEntry(derived))) {
        delete derived;
        delete mux;
        return false;
    }
    if (mux != nullptr)
        at.model.AddOwnedObject(new TDestroyAdapter<CEventProviderMux>(mux));
    at.model.AddOwnedObject(new TDestroyAdapter<Derived>(derived));
    at.PublishEvent(which + ".value_changed", derived->GetValueChangedEventProvider());
    return true;
}

CParamInfo FlagDescription(const std::string& name)
{
    return CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0, name.c_str());
}

bool PublishCapturing(const CPublisher& at, Core::IConstCapture& owner)
{
    const std::string which = at.Sub(".capturing");
    if (!at.Allowed(which))
        return true;
    auto* mux = new CEventProviderMux(&owner.GetCaptureEventProvider(), &owner.GetReleaseEventProvider());
    auto* derived = new CDerivedParam([&owner] { return owner.IsCaptured() ? 1.0 : 0.0; }, nullptr, mux);
    derived->GetDescription().CopyFrom(FlagDescription(at.id + " Capturing"));
    return PublishDerived(at, which, derived, mux);
}

// ".default", ".min" or ".max" of a parameter's description.
bool PublishLimit(const CPublisher& at, const char* suffix, const char* nameSuffix, const IConstParamInfo& info,
                  IParamInfo* writable, double (IConstParamInfo::*get)() const, void (IParamInfo::*set)(double))
{
    const std::string which = at.Sub(suffix);
    if (!at.Allowed(which))
        return true;
    CDerivedParam::Setter setter;
    if (writable != nullptr)
        setter = [writable, set](double value) { (writable->*set)(value); };
    auto* derived = new CDerivedParam([&info, get] { return (info.*get)(); }, setter, &info.GetEventProvider());
    CParamInfo description(info);
    description.SetName((Text(info.GetName()) + nameSuffix).c_str());
    const double current = (info.*get)();
    if (writable != nullptr) {
        description.SetMin(-DBL_MAX);
        description.SetMax(DBL_MAX);
    } else if (get == &IConstParamInfo::GetMin) {
        description.SetMax(current);
    } else if (get == &IConstParamInfo::GetMax) {
        description.SetMin(current);
    }
    description.SetDefault(current);
    derived->GetDescription().CopyFrom(description);
    return PublishDerived(at, which, derived);
}

bool PublishText(const CPublisher& at, const char* suffix, const char* nameSuffix, const char* ownerName,
                 CDerivedString::Getter getter, CDerivedString::Setter setter, Core::IEventProvider* source)
{
    const std::string which = at.Sub(suffix);
    if (!at.Allowed(which))
        return true;
    auto* derived = new CDerivedString(std::move(getter), std::move(setter), source);
    const std::string current = derived->GetValue();
    derived->GetDescription().CopyFrom(CStringInfo((Text(ownerName) + nameSuffix).c_str(), nullptr, current.c_str()));
    return PublishDerived(at, which, derived);
}

// Descriptions and derived values by kind; kinds without them publish nothing.
template <class Face>
bool PublishDescriptions(const CPublisher&, Face&)
{
    return true;
}

bool PublishDescriptions(const CPublisher& at, IConstCaptureParam& param)
{
    return at.PublishInfo(".info", param.GetInfo());
}

bool PublishDescriptions(const CPublisher& at, IConstCaptureCurve& curve)
{
    const IConstCurveInfo& info = curve.GetInfo();
    return at.PublishInfo(".x_info", info.GetXInfo()) && at.PublishInfo(".y_info", info.GetYInfo());
}

bool PublishDescriptions(const CPublisher& at, IConstCaptureSurface& surface)
{
    const IConstSurfaceInfo& info = surface.GetInfo();
    return at.PublishInfo(".x_info", info.GetXInfo()) && at.PublishInfo(".y_info", info.GetYInfo()) &&
           at.PublishInfo(".z_info", info.GetZInfo());
}

template <class Face>
bool PublishDerivedValues(const CPublisher&, Face&, IParamInfo*)
{
    return true;
}

bool PublishDerivedValues(const CPublisher& at, IConstCaptureParam& param, IParamInfo* writable)
{
    const IConstParamInfo& info = param.GetInfo();
    Core::IEventProvider* infoEvents = &info.GetEventProvider();
    bool result =
        PublishLimit(at, ".default", " Default", info, writable, &IConstParamInfo::GetDefault, &IParamInfo::SetDefault);
    result = PublishLimit(at, ".min", " Min", info, writable, &IConstParamInfo::GetMin, &IParamInfo::SetMin) && result;
    result = PublishLimit(at, ".max", " Max", info, writable, &IConstParamInfo::GetMax, &IParamInfo::SetMax) && result;
    CDerivedString::Setter setUnit;
    CDerivedString::Setter setName;
    if (writable != nullptr) {
        setUnit = [writable](const char* text) { writable->SetUnit(text); };
        setName = [writable](const char* text) { writable->SetName(text); };
    }
    result = PublishText(
                 at, ".unit", " Unit", info.GetName(), [&info] { return Text(info.GetUnit()); }, setUnit, infoEvents) &&
             result;
    result = PublishText(
                 at, ".name", " Name", info.GetName(), [&info] { return Text(info.GetName()); }, setName, infoEvents) &&
             result;
    return PublishCapturing(at, param) && result;
}

bool PublishDerivedValues(const CPublisher& at, IConstCaptureString& string, IParamInfo*)
{
    bool result = true;
    const std::string which = at.Sub(".length");
    if (at.Allowed(which)) {
        auto* length = new CStringLength(&string);
        at.model.AddOwnedObject(new TDestroyAdapter<CStringLength>(length));
        auto* derived = new CDerivedParam([length] { return static_cast<double>(length->GetLength()); }, nullptr,
                                          &string.GetValueChangedEventProvider());
        derived->GetDescription().CopyFrom(CParamInfo(ParamTypeReal, 0.0, kLongestLength, 0.0,
                                                      (Text(string.GetInfo().GetName()) + " Length").c_str()));
        result = PublishDerived(at, which, derived);
    }
    return PublishCapturing(at, string) && result;
}

// Steps of every capture-object registration; onPublished runs between the ownership hand-over and the
// derived values when the object itself went in. Object is the type the ownership adapter destroys.
template <class ConstFace, class Face, bool Writable, class Object, class OnPublished>
bool Register(ISkinModel& model, const char* id, Object* object, Core::IRefreshTime* refresh,
              ISkinModelExposure* filter, int owned, IParamInfo* writableInfo, OnPublished onPublished)
{
    if (id == nullptr || object == nullptr) {
        if (owned == 1)
            delete object;
        return false;
    }
    ConstFace* constFace = object;
    const CPublisher at{model, filter, id};
    bool result = true;
    bool tried = false;
    if (at.Allowed(at.id)) {
        auto* entry = new CDynamicObject();
        entry->AddInterface<Core::IValueChangedEventProvider>(constFace, false);
        entry->AddInterface<ConstFace>(constFace, false);
        if constexpr (Writable)
            entry->AddInterface<Face>(static_cast<Face*>(object), false);
        if (refresh != nullptr)
            entry->AddRefreshTime(refresh, false);
        tried = true;
        result = at.Publish(at.id, entry);
    }
    if (!tried || result)
        result = PublishDescriptions(at, *constFace) && result;
    if (owned == 1)
        model.AddOwnedObject(new TDestroyAdapter<Object>(object));
    if (!result)
        return false;
    if (tried)
        onPublished();
    result = PublishDerivedValues(at, *constFace, writableInfo) && result;
    return at.PublishEvent(at.Sub(".value_changed"), constFace->GetValueChangedEventProvider()) && result;
}

void Nothing() {}

bool IdAllowed(const char* id, ISkinModelExposure* filter) { return filter == nullptr || filter->IsExposed(id); }

} // namespace

// The plain, wrapper, proxy and timer-proxy registrations of the value kinds.

bool ISkinModel::AddCaptureParam(const char* id, CCaptureParam* object, ISkinModelExposure* filter, int owned)
{
    IParamInfo* info = object != nullptr ? &object->GetParamInfo() : nullptr;
    return Register<IConstCaptureParam, ICaptureParam, true>(*this, id, object, nullptr, filter, owned, info, Nothing);
}

// A wrapper is cut loose and a proxy follows the model's updates once its own id went in; keep is the
// model's operation for that.
template <class ConstFace, class Face, bool Writable, class W, class Keep>
static bool RegisterKept(ISkinModel& model, const char* id, W* object, ISkinModelExposure* filter, int owned, Keep keep)
{
    using Stored = std::conditional_t<Writable, Face, ConstFace>;
    Stored* face = object;
    const bool result = Register<ConstFace, Face, Writable>(model, id, face, nullptr, filter, owned, nullptr, Nothing);
    if (result && object != nullptr && IdAllowed(id, filter))
        keep(object);
    return result;
}

template <class ConstFace, class Face, bool Writable, class W>
static bool RegisterWrapper(ISkinModel& model, const char* id, W* object, ISkinModelExposure* filter, int owned)
{
    return RegisterKept<ConstFace, Face, Writable>(model, id, object, filter, owned,
                                                   [&model](W* kept) { model.AddConnection(kept, 0); });
}

template <class ConstFace, class Face, bool Writable, class P>
static bool RegisterProxy(ISkinModel& model, const char* id, P* object, ISkinModelExposure* filter, int owned)
{
    return RegisterKept<ConstFace, Face, Writable>(model, id, object, filter, owned,
                                                   [&model](P* kept) { model.AddProxyUpdate(kept); });
}

template <class ConstFace, class Face, bool Writable, class P>
static bool RegisterTimerProxy(ISkinModel& model, const char* id, P* object, ISkinModelExposure* filter, int owned)
{
    return Register<ConstFace, Face, Writable>(model, id, object, object, filter, owned, nullptr,
                                               [&model, object] { model.AddProxyUpdate(object); });
}

bool ISkinModel::AddParamWrapper(const char* id, TWrapper<ICaptureParam>* object, ISkinModelExposure* filter, int owned)
{
    return RegisterWrapper<IConstCaptureParam, ICaptureParam, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddParamProxy(const char* id, TProxy<IConstCaptureParam, ICaptureParam>* object,
                               ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureParam, ICaptureParam, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddParamTimerProxy(const char* id, TTimerProxy<IConstCaptureParam, ICaptureParam>* object,
                                    ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureParam, ICaptureParam, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstParam(const char* id, IConstCaptureParam* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureParam, ICaptureParam, false>(*this, id, object, nullptr, filter, owned, nullptr,
                                                              Nothing);
}

bool ISkinModel::AddConstParamWrapper(const char* id, TConstWrapper<IConstCaptureParam>* object,
                                      ISkinModelExposure* filter, int owned)
{
    return RegisterWrapper<IConstCaptureParam, ICaptureParam, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstParamProxy(const char* id, TConstProxy<IConstCaptureParam>* object, ISkinModelExposure* filter,
                                    int owned)
{
    return RegisterProxy<IConstCaptureParam, ICaptureParam, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstParamTimerProxy(const char* id, TConstTimerProxy<IConstCaptureParam>* object,
                                         ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureParam, ICaptureParam, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddCurve(const char* id, ICaptureCurve* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureCurve, ICaptureCurve, true>(*this, id, object, nullptr, filter, owned, nullptr,
                                                             Nothing);
}

bool ISkinModel::AddCurveProxy(const char* id, TProxy<IConstCaptureCurve, ICaptureCurve>* object,
                               ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureCurve, ICaptureCurve, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddCurveTimerProxy(const char* id, TTimerProxy<IConstCaptureCurve, ICaptureCurve>* object,
                                    ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureCurve, ICaptureCurve, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstCurve(const char* id, IConstCaptureCurve* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureCurve, ICaptureCurve, false>(*this, id, object, nullptr, filter, owned, nullptr,
                                                              Nothing);
}

bool ISkinModel::AddConstCurveWrapper(const char* id, TConstWrapper<IConstCaptureCurve>* object,
                                      ISkinModelExposure* filter, int owned)
{
    return RegisterWrapper<IConstCaptureCurve, ICaptureCurve, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstCurveProxy(const char* id, TConstProxy<IConstCaptureCurve>* object, ISkinModelExposure* filter,
                                    int owned)
{
    return RegisterProxy<IConstCaptureCurve, ICaptureCurve, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstCurveTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCurve>* object,
                                         ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureCurve, ICaptureCurve, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddString(const char* id, ICaptureString* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureString, ICaptureString, true>(*this, id, object, nullptr, filter, owned, nullptr,
                                                               Nothing);
}

bool ISkinModel::AddStringWrapper(const char* id, TWrapper<ICaptureString>* object, ISkinModelExposure* filter,
                                  int owned)
{
    return RegisterWrapper<IConstCaptureString, ICaptureString, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddStringProxy(const char* id, TProxy<IConstCaptureString, ICaptureString>* object,
                                ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureString, ICaptureString, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddStringTimerProxy(const char* id, TTimerProxy<IConstCaptureString, ICaptureString>* object,
                                     ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureString, ICaptureString, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstString(const char* id, IConstCaptureString* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureString, ICaptureString, false>(*this, id, object, nullptr, filter, owned, nullptr,
                                                                Nothing);
}

bool ISkinModel::AddConstStringWrapper(const char* id, TConstWrapper<IConstCaptureString>* object,
                                       ISkinModelExposure* filter, int owned)
{
    return RegisterWrapper<IConstCaptureString, ICaptureString, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstStringProxy(const char* id, TConstProxy<IConstCaptureString>* object,
                                     ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureString, ICaptureString, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstStringTimerProxy(const char* id, TConstTimerProxy<IConstCaptureString>* object,
                                          ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureString, ICaptureString, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddSurface(const char* id, ICaptureSurface* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureSurface, ICaptureSurface, true>(*this, id, object, nullptr, filter, owned, nullptr,
                                                                 Nothing);
}

bool ISkinModel::AddSurfaceProxy(const char* id, TProxy<IConstCaptureSurface, ICaptureSurface>* object,
                                 ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureSurface, ICaptureSurface, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddSurfaceTimerProxy(const char* id, TTimerProxy<IConstCaptureSurface, ICaptureSurface>* object,
                                      ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureSurface, ICaptureSurface, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstSurface(const char* id, IConstCaptureSurface* object, ISkinModelExposure* filter, int owned)
{
    return Register<IConstCaptureSurface, ICaptureSurface, false>(*this, id, object, nullptr, filter, owned, nullptr,
                                                                  Nothing);
}

bool ISkinModel::AddConstSurfaceWrapper(const char* id, TConstWrapper<IConstCaptureSurface>* object,
                                        ISkinModelExposure* filter, int owned)
{
    return RegisterWrapper<IConstCaptureSurface, ICaptureSurface, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstSurfaceProxy(const char* id, TConstProxy<IConstCaptureSurface>* object,
                                      ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureSurface, ICaptureSurface, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstSurfaceTimerProxy(const char* id, TConstTimerProxy<IConstCaptureSurface>* object,
                                           ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureSurface, ICaptureSurface, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddCustomProperty(const char* id, ICaptureCustomProperty* object, ISkinModelExposure* filter,
                                   int owned)
{
    return Register<IConstCaptureCustomProperty, ICaptureCustomProperty, true>(*this, id, object, nullptr, filter,
                                                                               owned, nullptr, Nothing);
}

bool ISkinModel::AddCustomPropertyProxy(const char* id,
                                        TProxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object,
                                        ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureCustomProperty, ICaptureCustomProperty, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddCustomPropertyTimerProxy(const char* id,
                                             TTimerProxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object,
                                             ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureCustomProperty, ICaptureCustomProperty, true>(*this, id, object, filter,
                                                                                         owned);
}

bool ISkinModel::AddConstCustomProperty(const char* id, IConstCaptureCustomProperty* object, ISkinModelExposure* filter,
                                        int owned)
{
    return Register<IConstCaptureCustomProperty, ICaptureCustomProperty, false>(*this, id, object, nullptr, filter,
                                                                                owned, nullptr, Nothing);
}

bool ISkinModel::AddConstCustomPropertyProxy(const char* id, TConstProxy<IConstCaptureCustomProperty>* object,
                                             ISkinModelExposure* filter, int owned)
{
    return RegisterProxy<IConstCaptureCustomProperty, ICaptureCustomProperty, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddConstCustomPropertyTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCustomProperty>* object,
                                                  ISkinModelExposure* filter, int owned)
{
    return RegisterTimerProxy<IConstCaptureCustomProperty, ICaptureCustomProperty, false>(*this, id, object, filter,
                                                                                          owned);
}

// Actions, collections, events and groups.

bool ISkinModel::AddAction(const char* id, IConstAction* object, ISkinModelExposure* filter, int owned)
{
    if (id == nullptr || object == nullptr) {
        if (owned == 1)
            delete object;
        return false;
    }
    const CPublisher at{*this, filter, id};
    bool result = true;
    if (at.Allowed(at.id)) {
        auto* entry = new CDynamicObject();
        entry->AddInterface<IConstAction>(object, false);
        result = at.Publish(at.id, entry);
    }
    if (owned == 1)
        AddOwnedObject(new TDestroyAdapter<IConstAction>(object));
    if (!result)
        return false;
    const std::string running = at.Sub(".running");
    if (at.Allowed(running)) {
        auto* derived = new CDerivedParam([object] { return object->IsExecuting() ? 1.0 : 0.0; }, nullptr,
                                          &object->GetExecuteEventProvider());
        derived->GetDescription().CopyFrom(FlagDescription(at.id + " Running"));
        result = PublishDerived(at, running, derived) && result;
    }
    const IConstActionInfo& info = object->GetInfo();
    return PublishText(
               at, ".name", " Name", info.GetName(), [&info] { return Text(info.GetName()); }, nullptr,
               &info.GetEventProvider()) &&
           result;
}

bool ISkinModel::AddDisconnectableAction(const char* id, CAction* object, ISkinModelExposure* filter, int owned)
{
    const bool result = AddAction(id, object, filter, owned);
    if (result && IdAllowed(id, filter))
        AddConnection(object, 0);
    return result;
}

namespace {

template <class Stored, bool Writable, class C>
bool RegisterCollection(ISkinModel& model, const char* id, C* object, ISkinModelExposure* filter, int owned)
{
    if (id == nullptr || object == nullptr) {
        if (owned == 1)
            delete object;
        return false;
    }
    const bool allowed = IdAllowed(id, filter);
    bool result = true;
    if (allowed) {
        auto* entry = new CDynamicObject();
        entry->AddInterface<DataModel::IConstCollection>(object, false);
        if constexpr (Writable)
            entry->AddInterface<DataModel::ICollection>(object, false);
        result = model.GetObjects().Add(id, entry, true);
    }
    if (owned == 1)
        model.AddOwnedObject(new TDestroyAdapter<Stored>(object));
    if (!result)
        return false;
    if (allowed)
        model.AddConnection(object, 0);
    return true;
}

} // namespace

bool ISkinModel::AddConstCollection(const char* id, DataModel::IConstCollection* object, ISkinModelExposure* filter,
                                    int owned)
{
    return RegisterCollection<DataModel::IConstCollection, false>(*this, id, object, filter, owned);
}

bool ISkinModel::AddCollection(const char* id, DataModel::ICollection* object, ISkinModelExposure* filter, int owned)
{
    return RegisterCollection<DataModel::ICollection, true>(*this, id, object, filter, owned);
}

bool ISkinModel::AddEvent(const char* id, Core::IEventProvider* object, ISkinModelExposure*, int owned)
{
    if (id == nullptr || object == nullptr) {
        if (owned == 1)
            delete object;
        return false;
    }
    auto* entry = new CDynamicObject();
    entry->AddInterface<Core::IEventProvider>(object, owned == 1);
    return GetObjects().Add(id, entry, true);
}

bool ISkinModel::AddObjectsGroup(const char* id, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                                 int owned)
{
    const bool result = Register<DataModel::IConstObjectsGroup, DataModel::IObjectsGroup, true>(
        *this, id, object, nullptr, filter, owned, nullptr, Nothing);
    // A group the model owns is always cut loose before its members' entries go, also when its own id
    // was refused or filtered out: its members would otherwise be queried after they were freed.
    if (object != nullptr && id != nullptr && ((result && IdAllowed(id, filter)) || owned == 1))
        AddConnection(object, 0);
    return result;
}

bool ISkinModel::AddConstObjectsGroup(const char* id, DataModel::IConstObjectsGroup* object, ISkinModelExposure* filter,
                                      int owned)
{
    const bool result = Register<DataModel::IConstObjectsGroup, DataModel::IObjectsGroup, false>(
        *this, id, object, nullptr, filter, owned, nullptr, Nothing);
    if (object != nullptr && id != nullptr && ((result && IdAllowed(id, filter)) || owned == 1))
        AddConnection(object, 0);
    return result;
}

} // namespace Pellit::AppEngine
