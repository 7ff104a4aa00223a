#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/VectorFaces.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::CoreUtilities {

// An owning collection of C objects allocated one by one, shown as V (IConstVector or IVector of I).
// A slot may be empty (null); GetItem answers null for it.
template <class C, class I, class V = Pellit::Containers::IConstVector<I>>
class TCollection : public Pellit::Containers::Detail::TVectorFaces<TCollection<C, I, V>, I, V>
{
public:
    TCollection() = default;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    ~TCollection() override { DeleteFrom(0); }

    int32_t GetCount() const override { return slots.count; }

    const I* ItemAt(int32_t index) const { return slots.data[index]; }
    I* ItemAt(int32_t index) { return slots.data[index]; }

    // Takes ownership.
    void Add(C* item)
    {
        slots.SetCount(slots.count + 1, true);
        slots.data[slots.count - 1] = item;
    }

    // Takes ownership; the slot's previous element is deleted.
    void Set(int32_t index, C* item)
    {
        C* old = slots.data[index];
        slots.data[index] = item;
        if (old != item)
            delete old;
    }

    // Hands the element over to the caller and leaves the slot empty.
    C* Detach(int32_t index) noexcept
    {
        C* item = slots.data[index];
        slots.data[index] = nullptr;
        return item;
    }

    // Dropped elements are deleted; new slots are empty.
    void SetCount(int32_t count)
    {
        const int32_t old = slots.count;
        if (count < old)
            DeleteFrom(count);
        slots.SetCount(count, true);
        for (int32_t i = old; i < count; ++i)
            slots.data[i] = nullptr;
    }

    C* Get(int32_t index) const noexcept { return slots.data[index]; }

private:
    void DeleteFrom(int32_t first) noexcept
    {
        for (int32_t i = first; i < slots.count; ++i) {
            delete slots.data[i];
            slots.data[i] = nullptr;
        }
    }

    Pellit::Core::TDynamicVector<C*> slots;
};

} // namespace Pellit::CoreUtilities
