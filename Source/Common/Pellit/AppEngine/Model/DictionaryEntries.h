#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"

#include <memory>

namespace Pellit::AppEngine {

// Calls visit(id, object) for the ids and objects of a dictionary, walked in step until either ends; a
// dictionary that gives no iterators has no entries. Runs on the caller's thread, which must own the
// dictionary's thread (the model thread for model dictionaries).
template <class Visit>
void ForEachEntry(const IConstSkinDynamicObjectsDictionary& objects, Visit visit)
{
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject*>> values(objects.GetConstIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
    if (!values || !ids)
        return;
    values->First();
    ids->First();
    for (; !values->IsDone() && !ids->IsDone(); values->Next(), ids->Next())
        visit(ids->GetValue(), values->GetCurrent());
}

} // namespace Pellit::AppEngine
