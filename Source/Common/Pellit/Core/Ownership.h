#pragma once

#include <cstdint>

namespace Pellit::Core {

// Anything that can be destroyed through a common pointer.
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};

// A holder of an object of any type: containers of mixed holders read the object through it and
// destroy the holder through IDestroy.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IVoid : public virtual IDestroy
{
public:
    virtual const void* GetVoid() const = 0;
    virtual void* GetVoid() = 0;
};

// A pointer with an owned flag; only the value 1 means owned. Resetting destroys the previous object
// only when it was owned and differs from the new one.
template <class T>
class TOwnership : public virtual IVoid
{
public:
    explicit TOwnership(T* object = nullptr, uint32_t owned = 1) noexcept : object(object), owned(owned) {}
    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;
    ~TOwnership() override { Reset(nullptr, 1); }

    void Reset(T* newObject, uint32_t newOwned)
    {
        T* previous = object;
        const bool destroy = owned == 1 && previous != nullptr && previous != newObject;
        object = newObject;
        owned = newOwned;
        if (destroy)
            delete previous;
    }
    void Set(T* newObject, uint32_t newOwned) { Reset(newObject, newOwned); }

    T* Get() const noexcept { return object; }
    uint32_t GetOwned() const noexcept { return owned; }
    bool IsOwned() const noexcept { return owned == 1; }
    // Clearing the flag lets the holder go without destroying the object.
    void SetOwned(uint32_t newOwned) noexcept { owned = newOwned; }

    T* operator->() const noexcept { return object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    const void* GetVoid() const override { return object; }
    void* GetVoid() override { return const_cast<void*>(static_cast<const void*>(object)); }

private:
    T* object;
    uint32_t owned;
};

// A TOwnership whose copies hold clones (T has a Clone returning a new T), owned.
template <class T>
class TOwnershipWithClone : public TOwnership<T>
{
public:
    explicit TOwnershipWithClone(T* object = nullptr, uint32_t owned = 1) noexcept : TOwnership<T>(object, owned) {}

    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other), 1) {}

    // The clone is made before the previous object goes, so assigning a holder to itself is safe.
    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        if (this != &other)
            this->Reset(CloneOf(other), 1);
        return *this;
    }

private:
    static T* CloneOf(const TOwnershipWithClone& other) { return other.Get() ? other.Get()->Clone() : nullptr; }
};

} // namespace Pellit::Core
