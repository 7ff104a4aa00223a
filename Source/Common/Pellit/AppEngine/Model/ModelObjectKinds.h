#pragma once

#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Runtime/DynamicObjectsDictionary.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <cstdint>

// The kinds of model objects that a skin model registers besides the live values: object groups and the
// script engine, as far as the model itself uses them; collections are those of Collection.h.

namespace Pellit::DataModel {
class IObjectInfo;
} // namespace Pellit::DataModel

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AppEngine {

// A dictionary of a skin's objects with its message log and its entry events. Touched only on the
// thread of the model that holds it.
class IConstSkinDynamicObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
public:
    struct Entry
    {
        const char* id;
        Runtime::IDynamicObject* object;
    };

    // Duplicate ids are reported into the log (null: not reported). Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() const = 0;
    // Fired after an entry arrived.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectAddedEvents() = 0;
    // Fired while a leaving entry is still in the dictionary.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvents() = 0;
};

class ISkinDynamicObjectsDictionary : public virtual IConstSkinDynamicObjectsDictionary,
                                      public virtual Runtime::IDynamicObjectsDictionary
{};

// A set of ids and "*" patterns that decides what a model creates, exposes or saves. Exposing an id
// also exposes every shorter id that leads to it ("a.b.c" exposes "a" and "a.b"). Model thread only.
class ISkinModelExposure
{
public:
    virtual void Expose(const char* id) = 0;
    // True for an id in the set or matched by one of its patterns.
    virtual bool IsExposed(const char* id) const = 0;
    virtual void Clear() = 0;
    virtual ~ISkinModelExposure() = default;
};

} // namespace Pellit::AppEngine

namespace Pellit::DataModel {

// Existing model objects gathered under aliases; it never owns them. Model thread only.
class IConstObjectsGroup : public virtual Core::IDisconnect, public virtual Core::IValueChangedEventProvider
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::IConstObjectsGroup;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstObjectsGroup;

    virtual const IObjectInfo& GetInfo() const = 0;
    virtual IObjectInfo& GetInfo() = 0;
    virtual const AppEngine::IConstSkinDynamicObjectsDictionary& GetObjects() const = 0;
};

// Model thread, as the skin model that holds the group.
class IObjectsGroup : public virtual IConstObjectsGroup
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::IObjectsGroup;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IObjectsGroup;

    // The member stays the caller's; false for an alias already present.
    virtual bool AddObject(const char* alias, Runtime::IDynamicObject* object) = 0;
    using IConstObjectsGroup::GetObjects;
    virtual AppEngine::IConstSkinDynamicObjectsDictionary& GetObjects() = 0;
};

} // namespace Pellit::DataModel
