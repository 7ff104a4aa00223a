/*
 * Keeps objects in a hash map under string ids, each with a flag that tells whether the dictionary
 * deletes it. An arrival is announced after the insertion, a departure before the erase, and an
 * owned object is deleted only once its entry is gone. Remove builds on Detach and the destructor
 * on Clear, so they keep this order too. The iterators look at the live map, so entries must not
 * come or go during a walk.
 */
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"

#include "Common/Pellit/Containers/StdIterator.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

namespace Pellit::AppEngine {

namespace {

struct CObjectOfEntry
{
    Runtime::IDynamicObject* const& operator()(const CModelObjectsDictionary::Map::value_type& entry) const
    {
        return entry.second.object;
    }
};

struct CIdOfEntry
{
    const char* operator()(const CModelObjectsDictionary::Map::value_type& entry) const { return entry.first.c_str(); }
};

// The mutable walk: objects are handed out as pointers, so the entries themselves stay unchanged.
class CObjectsIterator : public virtual Containers::IIterator<Runtime::IDynamicObject*>
{
public:
    // Starts at the end, so the walk counts as done until First is called.
    explicit CObjectsIterator(CModelObjectsDictionary::Map* map) : map(map), current(map->end()) {}

    bool IsDone() const override { return current == map->end(); }
    void Close() override { current = map->end(); }
    void First() override { current = map->begin(); }
    void Next() override
    {
        if (!IsDone())
            ++current;
    }
    // Needs a current entry: not to be called before First or once IsDone is true.
    Runtime::IDynamicObject* const& GetCurrent() const override { return current->second.object; }
    Runtime::IDynamicObject*& GetCurrent() override { return current->second.object; }

private:
    CModelObjectsDictionary::Map* map;
    CModelObjectsDictionary::Map::iterator current;
};

void DestroyOwned(const CModelObjectsDictionary::Slot& slot)
{
    if (slot.owned)
        delete slot.object;
}

} // namespace

CModelObjectsDictionary::CModelObjectsDictionary(Core::IMessageLog* log) : log(log) {}

CModelObjectsDictionary::~CModelObjectsDictionary() { Clear(); }

Runtime::IDynamicObject* CModelObjectsDictionary::Find(const char* id) const
{
    if (id == nullptr || map.empty())
        return nullptr;
    auto found = map.find(id);
    return found != map.end() ? found->second.object : nullptr;
}

Containers::IIterator<Runtime::IDynamicObject*>* CModelObjectsDictionary::GetIterator()
{
    // The caller deletes the iterator, which borrows the map and must not outlive the dictionary.
    return new CObjectsIterator(&map);
}

Containers::IConstIterator<Runtime::IDynamicObject*>* CModelObjectsDictionary::GetConstIterator() const
{
    return new Containers::TStdConstIterator<Runtime::IDynamicObject*, Map, CObjectOfEntry>(&map);
}

Containers::IConstValueIterator<const char*>* CModelObjectsDictionary::GetIdsIterator() const
{
    return new Containers::TStdConstValueIterator<const char*, Map, CIdOfEntry>(&map);
}

void CModelObjectsDictionary::Clear()
{
    // Entries leave one by one, so a listener that looks at the dictionary sees only live entries.
    while (!map.empty()) {
        auto first = map.begin();
        // Id and slot are copied because the erase destroys the originals, while the object is
        // still needed after it.
        std::string id = first->first;
        Slot slot = first->second;
        Entry entry{id.c_str(), slot.object};
        removed.Notify(entry);
        // Erased by key, since a listener that adds an entry can rehash the map and so invalidate
        // first.
        map.erase(id);
        DestroyOwned(slot);
    }
}

bool CModelObjectsDictionary::Add(const char* id, Runtime::IDynamicObject* object, bool owned)
{
    // With owned set, the object is handed over even when Add fails: a null or duplicate id
    // deletes it, so the caller must not use it after false.
    const Slot slot{object, owned};
    if (id == nullptr) {
        DestroyOwned(slot);
        return false;
    }
    // An existing entry stays as it is: adding "a" twice keeps the first object and refuses the
    // second.
    auto [position, inserted] = map.emplace(id, slot);
    if (!inserted) {
        if (log != nullptr) {
            std::string text = "'";
            text += id;
            text += "' : this object identifier already exists, use another identifier.";
            log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
        }
        DestroyOwned(slot);
        return false;
    }
    // The id given to listeners points at the map's own key, which lives as long as the entry.
    Entry entry{position->first.c_str(), object};
    added.Notify(entry);
    return true;
}

Runtime::IDynamicObject* CModelObjectsDictionary::Detach(const char* id, bool& owned)
{
    if (id == nullptr || map.empty())
        return nullptr;
    auto found = map.find(id);
    if (found == map.end())
        return nullptr;
    const Slot slot = found->second;
    // Carries the caller's id, which must stay valid until the listeners have returned.
    Entry entry{id, slot.object};
    removed.Notify(entry);
    map.erase(std::string(id));
    owned = slot.owned;
    return slot.object;
}

void CModelObjectsDictionary::Remove(const char* id)
{
    // Detach sets the flag only when it finds the id, so starting from false means that an unknown
    // id deletes nothing.
    bool owned = false;
    Runtime::IDynamicObject* object = Detach(id, owned);
    if (owned)
        delete object;
}

Core::IMessageLog* CModelObjectsDictionary::SetMessageLog(Core::IMessageLog* newLog)
{
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

} // namespace Pellit::AppEngine
