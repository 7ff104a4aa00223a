#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/Core/ArgEventProvider.h"

#include <boost/unordered_map.hpp>

#include <string>

namespace Pellit::AppEngine {

// Ids to dynamic objects, owned or referenced, with added and removed events and duplicate ids
// reported into an optional log. Ids are case-sensitive. No lock: the owner's thread only.
class CModelObjectsDictionary : public virtual ISkinDynamicObjectsDictionary
{
public:
    // The log is borrowed and may be null.
    explicit CModelObjectsDictionary(Core::IMessageLog* log = nullptr);
    CModelObjectsDictionary(const CModelObjectsDictionary&) = delete;
    CModelObjectsDictionary& operator=(const CModelObjectsDictionary&) = delete;
    // Clears first, so every listener still registered hears one removal per entry.
    ~CModelObjectsDictionary() override;

    Runtime::IDynamicObject* Find(const char* id) const override;
    Containers::IIterator<Runtime::IDynamicObject*>* GetIterator() override;
    Containers::IConstIterator<Runtime::IDynamicObject*>* GetConstIterator() const override;
    Containers::IConstValueIterator<const char*>* GetIdsIterator() const override;

    void Clear() override;
    bool Add(const char* id, Runtime::IDynamicObject* object, bool owned) override;
    Runtime::IDynamicObject* Detach(const char* id, bool& owned) override;
    void Remove(const char* id) override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() const override { return log; }
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvents() override { return added; }
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvents() override { return removed; }

    size_t GetCount() const noexcept { return map.size(); }

    struct Slot
    {
        Runtime::IDynamicObject* object;
        bool owned;
    };
    using Map = boost::unordered_map<std::string, Slot>;

private:
    Map map;
    Core::IMessageLog* log;
    Core::TArgEventProvider<Entry&> added;
    Core::TArgEventProvider<Entry&> removed;
};

} // namespace Pellit::AppEngine
