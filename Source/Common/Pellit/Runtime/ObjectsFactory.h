#pragma once

#include "Common/Pellit/Runtime/ObjectFactory.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Pellit::Runtime {

// The process-wide registry of factories, keyed by class id + "-" + interface id (byte for byte).
// Filled during module start-up on the thread that loads the module and only read afterwards, from any thread; it has
// no lock, so nothing may register once other threads run.
class CObjectsFactory final : public virtual IObjectFactory
{
public:
    CObjectsFactory();
    ~CObjectsFactory() override;
    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

    static CObjectsFactory& GetInstance();

    // classId + "-" + interfaceId, nothing normalised.
    static std::string MakeKey(const char* classId, const char* interfaceId);

    // The first registration of a key wins: a later one returns false and leaves the first in place.
    // The factory is borrowed and must outlive the registry's use (factories are statics).
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);
    void Unregister(const char* classId, const char* interfaceId);
    bool IsRegistered(const char* classId, const char* interfaceId) const;
    int32_t GetCount() const noexcept;
    // Every key, in no particular order.
    std::vector<std::string> GetKeys() const;

    using IObjectFactory::Create;
    void* Create(const char* classId, const char* interfaceId) override;
    void* CreateObject(const char* classId, const char* interfaceId) { return Create(classId, interfaceId); }

private:
    const IObjectFactory* Find(const char* classId, const char* interfaceId) const;

    boost::unordered_map<std::string, IObjectFactory*> factories;
};

bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory);
void UnregisterObjectFactory(const char* classId, const char* interfaceId);
bool IsObjectFactoryRegistered(const char* classId, const char* interfaceId);
// A new object (owned by the caller) as the interface named by interfaceId, or null.
void* CreateRuntimeObject(const char* classId, const char* interfaceId);
// The plain types, whose class id is also their interface id.
void* CreateRuntimeObject(const char* id);

// Typed form: the new object as I, created with I's interface id.
template <class I>
I* CreateRuntimeObjectAs(const char* classId)
{
    return static_cast<I*>(CreateRuntimeObject(classId, TInterfaceTraits<I>::GetId()));
}

} // namespace Pellit::Runtime
