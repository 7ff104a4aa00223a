#pragma once

#include <cstdint>
#include <type_traits>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Core/RefCountItem.h"

namespace Pellit::Containers {

namespace Detail {
template <class S>
struct IsRefCountItemPtr : std::false_type
{};
template <class X>
struct IsRefCountItemPtr<Pellit::Core::RefCountItemPtr<X>> : std::true_type
{};
} // namespace Detail

// A value vector over stored elements S shown as values T:
// - S = T = const char*: borrowed pointers, stored unchanged;
// - S = CCharString, T = const char*: the vector owns a copy of every text;
// - S = RefCountItemPtr of X, T = IRefCountItem of X&: shared items, one reference per slot.
template <class T, class S>
class ValueVector : public virtual IValueVector<T>
{
public:
    // Pointer slots are not initialised; strings and shared-item slots start empty.
    explicit ValueVector(int32_t count = 0) : storage(count) {}
    ValueVector(const ValueVector& other) = default;
    ValueVector& operator=(const ValueVector& other) = default;

    // Keeps the elements that fit.
    virtual void SetCount(int32_t count) { storage.SetCount(count, true); }
    int32_t GetCount() const override { return storage.count; }

    T GetValue(int32_t index) const override
    {
        const S& slot = storage.data[index];
        if constexpr (Detail::IsRefCountItemPtr<S>::value)
            return *slot.Get();
        else if constexpr (requires { slot.c_str(); })
            return slot.c_str();
        else
            return slot;
    }

    // A shared item gains its new reference before the slot's old item loses its one.
    void SetValue(int32_t index, T value) override
    {
        S& slot = storage.data[index];
        if constexpr (Detail::IsRefCountItemPtr<S>::value)
            slot = &value;
        else
            slot = value;
    }

    Pellit::Core::TDynamicVector<S>& GetStorage() noexcept { return storage; }
    const Pellit::Core::TDynamicVector<S>& GetStorage() const noexcept { return storage; }

private:
    Pellit::Core::TDynamicVector<S> storage;
};

} // namespace Pellit::Containers
