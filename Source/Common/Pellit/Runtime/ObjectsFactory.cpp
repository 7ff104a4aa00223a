/*
 * Maps a pair of class id and interface id to a borrowed factory and forwards creation requests to
 * it. The free functions at the end all go through the single instance, so registrations and later
 * creations share one map. A pair must be registered before it can be created; an unknown pair
 * gives null.
 */
#include "Common/Pellit/Runtime/ObjectsFactory.h"

namespace Pellit::Runtime {

CObjectsFactory::CObjectsFactory() : factories(16) { factories.max_load_factor(1.0f); }

CObjectsFactory::~CObjectsFactory() = default;

CObjectsFactory& CObjectsFactory::GetInstance()
{
    // Built on the first call, so a registration made by another unit's static initialiser finds a
    // constructed map whatever order the units start in.
    static CObjectsFactory instance;
    return instance;
}

std::string CObjectsFactory::MakeKey(const char* classId, const char* interfaceId)
{
    // Null reads as empty text here, but the callers below refuse null first. "A" and "B" give
    // "A-B", so one class can be registered under several interfaces.
    std::string key(classId != nullptr ? classId : "");
    key += '-';
    key += interfaceId != nullptr ? interfaceId : "";
    return key;
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    if (classId == nullptr || interfaceId == nullptr || factory == nullptr)
        return false;
    return factories.emplace(MakeKey(classId, interfaceId), factory).second;
}

void CObjectsFactory::Unregister(const char* classId, const char* interfaceId)
{
    if (classId == nullptr || interfaceId == nullptr)
        return;
    // Drops the map entry and leaves the factory object alone, since it is borrowed.
    factories.erase(MakeKey(classId, interfaceId));
}

bool CObjectsFactory::IsRegistered(const char* classId, const char* interfaceId) const
{
    return Find(classId, interfaceId) != nullptr;
}

int32_t CObjectsFactory::GetCount() const noexcept { return static_cast<int32_t>(factories.size()); }

std::vector<std::string> CObjectsFactory::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(factories.size());
    for (const auto& entry : factories)
        keys.push_back(entry.first);
    return keys;
}

const IObjectFactory* CObjectsFactory::Find(const char* classId, const char* interfaceId) const
{
    if (classId == nullptr || interfaceId == nullptr || factories.empty())
        return nullptr;
    const auto found = factories.find(MakeKey(classId, interfaceId));
    return found != factories.end() ? found->second : nullptr;
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId)
{
    // Find is shared with the const IsRegistered and so returns a const pointer; the map holds
    // non-const factories, which makes the cast valid for the non-const Create.
    IObjectFactory* factory = const_cast<IObjectFactory*>(Find(classId, interfaceId));
    return factory != nullptr ? factory->Create(classId, interfaceId) : nullptr;
}

bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    return CObjectsFactory::GetInstance().Register(classId, interfaceId, factory);
}

void UnregisterObjectFactory(const char* classId, const char* interfaceId)
{
    CObjectsFactory::GetInstance().Unregister(classId, interfaceId);
}

bool IsObjectFactoryRegistered(const char* classId, const char* interfaceId)
{
    return CObjectsFactory::GetInstance().IsRegistered(classId, interfaceId);
}

void* CreateRuntimeObject(const char* classId, const char* interfaceId)
{
    return CObjectsFactory::GetInstance().Create(classId, interfaceId);
}

void* CreateRuntimeObject(const char* id) { return CreateRuntimeObject(id, id); }

} // namespace Pellit::Runtime
