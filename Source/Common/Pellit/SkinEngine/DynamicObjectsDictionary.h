#pragma once

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/CoreUtilities/ArgEventProviderMux.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Runtime/DynamicObjectsDictionary.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Pellit::AppEngine {

// What the added and removed notifications of a dictionary carry.
struct DictionaryEntry
{
    const char* id;
    Runtime::IDynamicObject* object;
};
using DictionaryEvents = Core::TIArgEventProvider<DictionaryEntry&>;

// Ids to dynamic objects, owned or borrowed, with a notification per entry that arrives or leaves (each
// leaving entry is announced once, before its object is destroyed). Ids are case-sensitive; iteration
// order is the hash map's. Used on the thread that owns the skin model; listeners run synchronously.
class CDynamicObjectsDictionary : public virtual ISkinDynamicObjectsDictionary,
                                  public virtual Runtime::IDynamicObjectsDictionary
{
public:
    // log (borrowed, may be null) hears duplicate ids.
    explicit CDynamicObjectsDictionary(Core::IMessageLog* log = nullptr) : log(log) {}
    ~CDynamicObjectsDictionary() override;
    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;

    Runtime::IDynamicObject* Find(const char* id) const override;
    Containers::IIterator<Runtime::IDynamicObject>* GetIterator() override;
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstIterator() const override;
    Containers::IConstValueIterator<const char*>* GetIdsIterator() const override;

    void Clear() override;
    bool Add(const char* id, Runtime::IDynamicObject* object, bool owned) override;
    Runtime::IDynamicObject* Detach(const char* id, bool& owned) override;
    void Remove(const char* id) override;

    // Returns the previous log.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog);
    Core::IMessageLog* GetMessageLog() const { return log; }
    DictionaryEvents& GetObjectAddedEvents() { return added; }
    DictionaryEvents& GetObjectRemovedEvents() { return removed; }
    size_t GetCount() const noexcept { return map.size(); }

    using Holder = Core::TOwnership<Runtime::IDynamicObject>;
    using Map = std::unordered_map<std::string, std::unique_ptr<Holder>>;

private:
    Runtime::IDynamicObject* Take(const char* id, bool* owned);

    Map map;
    Core::IMessageLog* log;
    Core::TArgEventProvider<DictionaryEntry&> added;
    Core::TArgEventProvider<DictionaryEntry&> removed;
};

// A read-only view of two dictionaries (borrowed, they must outlive it): lookups try the first, then the
// second; iteration visits the first's entries, then the second's; its events repeat both dictionaries'.
class CConstObjectsDictionaryMux : public virtual IConstSkinDynamicObjectsDictionary
{
public:
    CConstObjectsDictionaryMux(CDynamicObjectsDictionary* first, CDynamicObjectsDictionary* second);

    Runtime::IDynamicObject* Find(const char* id) const override;
    Containers::IIterator<Runtime::IDynamicObject>* GetIterator() override;
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstIterator() const override;
    Containers::IConstValueIterator<const char*>* GetIdsIterator() const override;

    // Only stored and handed back.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog);
    Core::IMessageLog* GetMessageLog() const { return log; }
    DictionaryEvents& GetObjectAddedEvents() { return added; }
    DictionaryEvents& GetObjectRemovedEvents() { return removed; }

private:
    CDynamicObjectsDictionary* first;
    CDynamicObjectsDictionary* second;
    CoreUtilities::TArgEventProviderMux<DictionaryEntry&> added;
    CoreUtilities::TArgEventProviderMux<DictionaryEntry&> removed;
    Core::IMessageLog* log = nullptr;
};

} // namespace Pellit::AppEngine
