/*
 * Presents two dictionaries as one without copying entries: each call goes to whichever of the two
 * is present, so either may be null. An id held by both is found in the first, while iteration
 * does not filter out the second's entry.
 */
#include "Common/Pellit/SkinEngine/DynamicObjectsDictionary.h"

#include "Common/Pellit/Containers/IteratorMux.h"

namespace Pellit::AppEngine {

// In the initializers, first and second are the parameters, so the event members don't depend on
// the order in which the fields are declared.
CConstObjectsDictionaryMux::CConstObjectsDictionaryMux(ISkinDynamicObjectsDictionary* first,
                                                       ISkinDynamicObjectsDictionary* second)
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
    // With one side missing, the other iterator is returned as it is and no mux is made. Two null
    // sides give null, so callers must check the iterator when both dictionaries may be absent.
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    return new Mux(a, b);
}

} // namespace

Containers::IIterator<Runtime::IDynamicObject*>* CConstObjectsDictionaryMux::GetIterator()
{
    return Chain<Containers::TIteratorMux<Runtime::IDynamicObject*>>(
        first != nullptr ? first->GetIterator() : nullptr, second != nullptr ? second->GetIterator() : nullptr);
}

Containers::IConstIterator<Runtime::IDynamicObject*>* CConstObjectsDictionaryMux::GetConstIterator() const
{
    return Chain<Containers::TConstIteratorMux<Runtime::IDynamicObject*>>(
        first != nullptr ? first->GetConstIterator() : nullptr,
        second != nullptr ? second->GetConstIterator() : nullptr);
}

Containers::IConstValueIterator<const char*>* CConstObjectsDictionaryMux::GetIdsIterator() const
{
    return Chain<Containers::TConstValueIteratorMux<const char*>>(
        first != nullptr ? first->GetIdsIterator() : nullptr, second != nullptr ? second->GetIdsIterator() : nullptr);
}

// The log is not passed on to the two dictionaries.
Core::IMessageLog* CConstObjectsDictionaryMux::SetMessageLog(Core::IMessageLog* newLog)
{
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

} // namespace Pellit::AppEngine
