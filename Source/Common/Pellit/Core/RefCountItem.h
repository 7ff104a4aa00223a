#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Pellit::Core {

// A value shared by several holders, also across threads; the item destroys itself, and its value,
// when the last reference goes.
template <class T>
class IRefCountItem
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual int32_t GetRefCount() const = 0;
    virtual T GetValue() const = 0;

    T Get() const { return GetValue(); }
    operator T() const { return GetValue(); } // NOLINT: the item reads as its value

    virtual ~IRefCountItem() = default;
};

// Owns one object through a pointer to its interface.
template <class X>
class OwnedPtr
{
public:
    explicit OwnedPtr(X* object = nullptr) noexcept : object(object) {}
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    ~OwnedPtr() { delete object; }

    X* Get() const noexcept { return object; }

private:
    X* object;
};

namespace Detail {
// The stored value as the item's T: a text for a string, the object (or its pointer) for an OwnedPtr.
template <class T, class S>
T ReadStored(const S& value)
{
    if constexpr (requires { value.c_str(); })
        return value.c_str();
    else if constexpr (std::is_reference_v<T>)
        return *value.Get();
    else
        return value.Get();
}
} // namespace Detail

// Counts with plain arithmetic: for items used by one thread at a time.
template <class T, class S>
class RefCountItem : public virtual IRefCountItem<T>
{
public:
    // Starts with the creator's reference.
    template <class... Args>
    explicit RefCountItem(Args&&... args) : value(std::forward<Args>(args)...)
    {}
    RefCountItem(const RefCountItem&) = delete;
    RefCountItem& operator=(const RefCountItem&) = delete;

    void AddRef() override { ++refCount; }
    void Release() override
    {
        if (--refCount == 0)
            delete this;
    }
    int32_t GetRefCount() const override { return refCount; }
    T GetValue() const override { return Detail::ReadStored<T>(value); }

private:
    S value;
    int32_t refCount = 1;
};

// Counts with atomic increments and decrements and holds no lock: references may be added and released
// from any thread; the thread that drops the last one destroys the item.
template <class T, class S>
class MTRefCountItem : public virtual IRefCountItem<T>
{
public:
    template <class... Args>
    explicit MTRefCountItem(Args&&... args) : value(std::forward<Args>(args)...)
    {}
    MTRefCountItem(const MTRefCountItem&) = delete;
    MTRefCountItem& operator=(const MTRefCountItem&) = delete;

    void AddRef() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() override
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t GetRefCount() const override { return refCount.load(std::memory_order_relaxed); }
    T GetValue() const override { return Detail::ReadStored<T>(value); }

private:
    S value;
    std::atomic<int32_t> refCount{1};
};

// Holds one reference of an item (or none).
template <class T>
class RefCountItemPtr
{
public:
    using Item = IRefCountItem<T>;

    RefCountItemPtr() noexcept = default;
    // Adds a reference of its own, as assignment does.
    explicit RefCountItemPtr(Item* item) : item(item)
    {
        if (item)
            item->AddRef();
    }
    RefCountItemPtr(const RefCountItemPtr& other) : RefCountItemPtr(other.item) {}
    RefCountItemPtr(RefCountItemPtr&& other) noexcept : item(other.item) { other.item = nullptr; }
    ~RefCountItemPtr()
    {
        if (item)
            item->Release();
    }

    // The new item gains its reference before the old one loses it, so assigning an item to the
    // slot that already holds it keeps it alive.
    RefCountItemPtr& operator=(Item* newItem)
    {
        if (newItem)
            newItem->AddRef();
        Item* old = item;
        item = newItem;
        if (old)
            old->Release();
        return *this;
    }
    RefCountItemPtr& operator=(const RefCountItemPtr& other) { return *this = other.item; }
    RefCountItemPtr& operator=(RefCountItemPtr&& other) noexcept
    {
        if (this != &other) {
            Item* old = item;
            item = other.item;
            other.item = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    // Takes over the caller's reference (a new item's first one) without adding another.
    void Attach(Item* newItem)
    {
        Item* old = item;
        item = newItem;
        if (old)
            old->Release();
    }

    Item* Get() const noexcept { return item; }
    Item* operator->() const noexcept { return item; }
    explicit operator bool() const noexcept { return item != nullptr; }

private:
    Item* item = nullptr;
};

} // namespace Pellit::Core
