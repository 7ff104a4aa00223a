#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Containers {

// Borrowed object pointers shown as references: the owner points every slot at an object that it keeps
// alive while the vector is used. Slots start null, and a slot must be set before it is read.
template <class T, class R = const T&>
class TPointersValueVector : public virtual IConstValueVector<R>
{
public:
    explicit TPointersValueVector(int32_t count = 0) : storage(count) { ClearFrom(0); }

    int32_t GetCount() const override { return storage.count; }
    R GetValue(int32_t index) const override { return *storage.data[index]; }

    void SetPointer(int32_t index, T* object) noexcept { storage.data[index] = object; }
    T* GetPointer(int32_t index) const noexcept { return storage.data[index]; }

    // Keeps the pointers that fit; new slots are null.
    void SetCount(int32_t count)
    {
        const int32_t old = storage.count;
        storage.SetCount(count, true);
        if (count > old)
            ClearFrom(old);
    }

    Pellit::Core::TDynamicVector<T*>& GetStorage() noexcept { return storage; }

private:
    void ClearFrom(int32_t first) noexcept
    {
        for (int32_t i = first; i < storage.count; ++i)
            storage.data[i] = nullptr;
    }

    Pellit::Core::TDynamicVector<T*> storage;
};

} // namespace Pellit::Containers
