#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Runtime/TypeInfo.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>
#include <type_traits>

namespace Pellit::Core {
class IEventProvider;
class IRefreshTime;
} // namespace Pellit::Core

namespace Pellit::Runtime {

// Interfaces declared outside this layer that are looked up by id.
template <>
struct TInterfaceTraits<Core::IEventProvider>
{
    static constexpr const char* GetName() noexcept { return InterfaceNames::IEventProvider; }
    static constexpr const char* GetId() noexcept { return InterfaceIds::IEventProvider; }
};

template <>
struct TInterfaceTraits<Core::IRefreshTime>
{
    static constexpr const char* GetName() noexcept { return "IRefreshTime"; }
    static constexpr const char* GetId() noexcept { return InterfaceIds::IRefreshTime; }
};

// An object that hands out the sub-objects implementing the interfaces it offers, by interface id.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IDynamicObject
{
public:
    static constexpr const char* InterfaceName = InterfaceNames::IDynamicObject;
    static constexpr const char* InterfaceId = InterfaceIds::IDynamicObject;

    // The sub-object implementing the interface (to be cast to it), or null.
    virtual const void* GetObject(const char* interfaceId) const = 0;
    virtual void* GetObject(const char* interfaceId) = 0;
    virtual ~IDynamicObject() = default;
};

// Interface T of a dynamic object: the object itself for IDynamicObject, otherwise the sub-object
// registered under T's id, or null.
template <class T>
T* GetDynamicInterface(IDynamicObject* object)
{
    if (object == nullptr)
        return nullptr;
    if constexpr (std::is_same_v<std::remove_const_t<T>, IDynamicObject>)
        return object;
    else
        return static_cast<T*>(object->GetObject(TInterfaceTraits<T>::GetId()));
}

template <class T>
const T* GetDynamicInterface(const IDynamicObject* object)
{
    if (object == nullptr)
        return nullptr;
    if constexpr (std::is_same_v<std::remove_const_t<T>, IDynamicObject>)
        return object;
    else
        return static_cast<const T*>(object->GetObject(TInterfaceTraits<T>::GetId()));
}

// The standard dynamic object: a map from interface id to an owning holder of the sub-object.
// Built and queried on one thread; no lock.
class CDynamicObject : public virtual IDynamicObject
{
public:
    CDynamicObject();
    explicit CDynamicObject(int32_t initialBuckets);
    ~CDynamicObject() override;
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    // Takes the holder in every case: when the id is null, empty or already present nothing is
    // inserted, the holder is destroyed at once (with its object when it owns it) and false returned.
    // The holder's GetVoid must give the sub-object as the interface the id names.
    bool AddObject(Core::IVoid* holder, const char* interfaceId);

    // Adds object as interface T under T's id (owned: destroyed with the entry).
    template <class T>
    bool AddInterface(T* object, bool owned)
    {
        return AddObject(new Core::TOwnership<T>(object, owned ? 1u : 0u), TInterfaceTraits<T>::GetId());
    }

    // A template only so that IRefreshTime need be complete where it is used.
    template <class R = Core::IRefreshTime>
    bool AddRefreshTime(R* object, bool owned)
    {
        return AddObject(new Core::TOwnership<R>(object, owned ? 1u : 0u), InterfaceIds::IRefreshTime);
    }

    // Destroys the entry's holder at once; pointers obtained from it dangle afterwards.
    void RemoveObject(const char* interfaceId);

    const void* GetObject(const char* interfaceId) const override;
    void* GetObject(const char* interfaceId) override;

    int32_t GetCount() const noexcept { return static_cast<int32_t>(objects.size()); }

private:
    boost::unordered_map<std::string, Core::IVoid*> objects;
};

} // namespace Pellit::Runtime
