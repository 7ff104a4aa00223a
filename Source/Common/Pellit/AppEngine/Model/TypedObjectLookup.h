#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

// Typed look-ups of model objects by id: find the id, ask the object for one interface, and report an
// unknown id or a wrong type as one Error that begins with the id. All run on the model thread.

namespace Pellit::AppEngine {

// The kind text of an interface in the look-up messages; the primary template has none (no type check).
template <class T>
struct TLookupKind;

#define ZM_LOOKUP_KIND(TYPE, TEXT)                                                                                     \
    template <>                                                                                                        \
    struct TLookupKind<TYPE>                                                                                           \
    {                                                                                                                  \
        static constexpr const char* Text = TEXT;                                                                      \
    };

ZM_LOOKUP_KIND(DataModel::Objects::ICaptureParam, "parameter")
ZM_LOOKUP_KIND(DataModel::Objects::IConstCaptureParam, "read only parameter")
ZM_LOOKUP_KIND(DataModel::Objects::ICaptureCurve, "curve")
ZM_LOOKUP_KIND(DataModel::Objects::IConstCaptureCurve, "read only curve")
ZM_LOOKUP_KIND(DataModel::Objects::ICaptureSurface, "surface")
ZM_LOOKUP_KIND(DataModel::Objects::IConstCaptureSurface, "read only surface")
ZM_LOOKUP_KIND(DataModel::Objects::ICaptureString, "string")
ZM_LOOKUP_KIND(DataModel::Objects::IConstCaptureString, "read only string")
ZM_LOOKUP_KIND(DataModel::Objects::ICaptureCustomProperty, "custom property")
ZM_LOOKUP_KIND(DataModel::Objects::IConstCaptureCustomProperty, "read only custom property")
ZM_LOOKUP_KIND(DataModel::ICollection, "collection")
ZM_LOOKUP_KIND(DataModel::IConstCollection, "read only collection")
ZM_LOOKUP_KIND(DataModel::IObjectsGroup, "group")
ZM_LOOKUP_KIND(DataModel::Objects::IConstAction, "action")
ZM_LOOKUP_KIND(Core::IEventProvider, "event")
ZM_LOOKUP_KIND(DataModel::Objects::IConstParamInfo, "parameter information")

#undef ZM_LOOKUP_KIND

// The object under the id, or null. A miss adds "<id>: Unknown identifier (object does not exist)."
// to the log when the log is not null. Model thread.
Runtime::IDynamicObject* FindObjectAndReport(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* id,
                                             Core::IMessageLog* log);
// The interface under the id, or null. A wrong type adds "<id>: Unknown <kind> identifier (wrong
// object type)." to the log when the log is not null. Model thread.
void* FindInterfaceAndReport(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* id,
                             const char* interfaceId, const char* kind, Core::IMessageLog* log);

// The UI form: the caller gives the log (null: no message) and the kind text. Model thread.
template <class T>
T* FindTypedObject(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* id, Core::IMessageLog* log,
                   const char* kind)
{
    if constexpr (std::is_same_v<T, Runtime::IDynamicObject>)
        return FindObjectAndReport(dictionary, id, log);
    else
        return static_cast<T*>(
            FindInterfaceAndReport(dictionary, id, Runtime::TInterfaceTraits<T>::GetId(), kind, log));
}

// The model form: reports into the dictionary's own log when report is true. Model thread.
template <class T>
T* FindTypedObject(const IConstSkinDynamicObjectsDictionary& dictionary, const char* id, bool report)
{
    Core::IMessageLog* log = report ? dictionary.GetMessageLog() : nullptr;
    if constexpr (std::is_same_v<T, Runtime::IDynamicObject>)
        return FindObjectAndReport(dictionary, id, log);
    else
        return FindTypedObject<T>(dictionary, id, log, TLookupKind<T>::Text);
}

// Hands an object to the model, which destroys it when it is cleared. Model thread.
template <class T>
void AddOwnedToModel(ISkinModel& model, T* object)
{
    if (object != nullptr)
        model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
}

} // namespace Pellit::AppEngine
