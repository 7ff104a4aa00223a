/*
 * Keeps sub-objects keyed by interface id and hands them out as untyped pointers. AddObject takes
 * over a holder and files it; both GetObject forms look the id up and ask that holder for its
 * pointer. Holders stay in the map until RemoveObject or the destructor deletes them, so a pointer
 * obtained here lasts no longer than its entry.
 */
#include "Common/Pellit/Runtime/DynamicObject.h"

#include <algorithm>

namespace Pellit::Runtime {

CDynamicObject::CDynamicObject() : CDynamicObject(1) {}

// At least four buckets: the default constructor's 1, a 0 or a negative count each give 4. The
// maximum is taken before the cast, so -1 cannot turn into a huge size_t.
CDynamicObject::CDynamicObject(int32_t initialBuckets) : objects(static_cast<size_t>(std::max(initialBuckets, 4)))
{
    objects.max_load_factor(1.0f);
}

CDynamicObject::~CDynamicObject()
{
    for (auto& entry : objects)
        delete entry.second;
}

bool CDynamicObject::AddObject(Core::IVoid* holder, const char* interfaceId)
{
    if (holder == nullptr)
        return false;
    if (interfaceId == nullptr || *interfaceId == '\0') {
        delete holder;
        return false;
    }
    // Built before the insertion so that a failure to allocate still destroys the holder.
    std::string key;
    try {
        key = interfaceId;
        if (objects.emplace(std::move(key), holder).second)
            return true;
    } catch (...) {
        delete holder;
        throw;
    }
    delete holder;
    return false;
}

void CDynamicObject::RemoveObject(const char* interfaceId)
{
    if (interfaceId == nullptr || objects.empty())
        return;
    const auto found = objects.find(std::string(interfaceId));
    if (found == objects.end())
        return;
    Core::IVoid* holder = found->second;
    // Unlinked before the delete, so a lookup made from the sub-object's destructor no longer
    // finds the dying entry.
    objects.erase(found);
    delete holder;
}

const void* CDynamicObject::GetObject(const char* interfaceId) const
{
    if (interfaceId == nullptr || objects.empty())
        return nullptr;
    const auto found = objects.find(std::string(interfaceId));
    return found != objects.end() && found->second != nullptr
               ? static_cast<const Core::IVoid*>(found->second)->GetVoid()
               : nullptr;
}

void* CDynamicObject::GetObject(const char* interfaceId)
{
    if (interfaceId == nullptr || objects.empty())
        return nullptr;
    const auto found = objects.find(std::string(interfaceId));
    return found != objects.end() && found->second != nullptr ? found->second->GetVoid() : nullptr;
}

} // namespace Pellit::Runtime
