#include "Common/Pellit/SkinEngine/DynamicObjectsDictionary.h"

#include "Common/Pellit/Containers/IteratorMux.h"
#include "Common/Pellit/Containers/StdIterator.h"

#include <string>

namespace Pellit::AppEngine {

namespace {

using Map = CDynamicObjectsDictionary::Map;

struct CDicoConverter
{
    Runtime::IDynamicObject& operator()(Map::value_type& entry) const { return *entry.second->Get(); }
};
struct CDicoConstConverter
{
    const Runtime::IDynamicObject& operator()(const Map::value_type& entry) const { return *entry.second->Get(); }
};
struct CDicoIdConverter
{
    const char* operator()(const Map::value_type& entry) const { return entry.first.c_str(); }
};

} // namespace

CDynamicObjectsDictionary::~CDynamicObjectsDictionary() { Clear(); }

Runtime::IDynamicObject* CDynamicObjectsDictionary::Find(const char* id) const
{
    if (id == nullptr || map.empty())
        return nullptr;
    const auto found = map.find(id);
    return found != map.end() ? found->second->Get() : nullptr;
}

Containers::IIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::GetIterator()
{
    return new Containers::TStdIterator<Runtime::IDynamicObject, Map, CDicoConverter>(&map);
}

Containers::IConstIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::GetConstIterator() const
{
    return new Containers::TStdConstIterator<Runtime::IDynamicObject, Map, CDicoConstConverter>(&map);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::GetIdsIterator() const
{
    return new Containers::TStdConstValueIterator<const char*, Map, CDicoIdConverter>(&map);
}

void CDynamicObjectsDictionary::Clear()
{
    // Taken out of the map first, so a listener's lookup never finds an entry being destroyed.
    Map leaving;
    leaving.swap(map);
    for (auto& [id, holder] : leaving) {
        DictionaryEntry entry{id.c_str(), holder->Get()};
        removed.Notify(entry);
        holder.reset();
    }
}

bool CDynamicObjectsDictionary::Add(const char* id, Runtime::IDynamicObject* object, bool owned)
{
    auto holder = std::make_unique<Holder>(object, owned ? 1u : 0u);
    if (id == nullptr)
        return false;
    const auto [position, inserted] = map.try_emplace(id);
    if (!inserted) {
        if (log != nullptr)
            log->AddMessage(0,
                            (std::string("'") + id +
                             "' : this object identifier already exists, use another "
                             "identifier.")
                                .c_str(),
                            0);
        return false;
    }
    position->second = std::move(holder);
    DictionaryEntry entry{position->first.c_str(), object};
    added.Notify(entry);
    return true;
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::Take(const char* id, bool* owned)
{
    if (id == nullptr || map.empty())
        return nullptr;
    const auto found = map.find(id);
    if (found == map.end())
        return nullptr;
    Runtime::IDynamicObject* object = found->second->Get();
    DictionaryEntry entry{id, object};
    removed.Notify(entry);
    // A listener may have changed the map: the entry is looked up again.
    const auto still = map.find(id);
    if (still == map.end() || still->second->Get() != object)
        return nullptr;
    std::unique_ptr<Holder> holder = std::move(still->second);
    map.erase(still);
    if (owned != nullptr) {
        *owned = holder->IsOwned();
        holder->SetOwned(0);
    }
    return object;
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::Detach(const char* id, bool& owned) { return Take(id, &owned); }

void CDynamicObjectsDictionary::Remove(const char* id) { Take(id, nullptr); }

Core::IMessageLog* CDynamicObjectsDictionary::SetMessageLog(Core::IMessageLog* newLog)
{
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

// ---- mux

CConstObjectsDictionaryMux::CConstObjectsDictionaryMux(CDynamicObjectsDictionary* first,
                                                       CDynamicObjectsDictionary* second)
    : first(first),
      second(second),
      added(first != nullptr ? &first->GetObjectAddedEvents() : nullptr,
            second != nullptr ? &second->GetObjectAddedEvents() : nullptr),
      removed(first != nullptr ? &first->GetObjectRemovedEvents() : nullptr,
              second != nullptr ? &second->GetObjectRemovedEvents() : nullptr)
{}

Runtime::IDynamicObject* CConstObjectsDictionaryMux::Find(const char* id) const
{
    Runtime::IDynamicObject* found = first != nullptr ? first->Find(id) : nullptr;
    return found != nullptr ? found : second != nullptr ? second->Find(id) : nullptr;
}

namespace {

template <class Mux, class It>
It* Chain(It* a, It* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    return new Mux(a, b);
}

} // namespace

Containers::IIterator<Runtime::IDynamicObject>* CConstObjectsDictionaryMux::GetIterator()
{
    return Chain<Containers::TIteratorMux<Runtime::IDynamicObject>>(
        first != nullptr ? first->GetIterator() : nullptr, second != nullptr ? second->GetIterator() : nullptr);
}

Containers::IConstIterator<Runtime::IDynamicObject>* CConstObjectsDictionaryMux::GetConstIterator() const
{
    return Chain<Containers::TConstIteratorMux<Runtime::IDynamicObject>>(
        first != nullptr ? first->GetConstIterator() : nullptr,
        second != nullptr ? second->GetConstIterator() : nullptr);
}

Containers::IConstValueIterator<const char*>* CConstObjectsDictionaryMux::GetIdsIterator() const
{
    return Chain<Containers::TConstValueIteratorMux<const char*>>(
        first != nullptr ? first->GetIdsIterator() : nullptr, second != nullptr ? second->GetIdsIterator() : nullptr);
}

Core::IMessageLog* CConstObjectsDictionaryMux::SetMessageLog(Core::IMessageLog* newLog)
{
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

} // namespace Pellit::AppEngine
