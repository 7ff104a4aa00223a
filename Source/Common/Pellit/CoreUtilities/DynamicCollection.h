#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/VectorFaces.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::CoreUtilities {

// An owning collection of C objects held by value, shown as V (IConstVector or IVector of I). The owner
// changes the count through the storage's SetCount and writes the new elements; item pointers stay valid
// until the next reallocating SetCount.
template <class C, class I, class V = Pellit::Containers::IConstVector<I>, class S = Pellit::Core::TDynamicVector<C>>
class TDynamicCollection : public Pellit::Containers::Detail::TVectorFaces<TDynamicCollection<C, I, V, S>, I, V>
{
public:
    explicit TDynamicCollection(int32_t count = 0) : storage(count) {}
    // The copy owns copies of the source's elements.
    TDynamicCollection(const TDynamicCollection& other) = default;
    TDynamicCollection& operator=(const TDynamicCollection& other) = default;

    int32_t GetCount() const override { return storage.count; }

    const I* ItemAt(int32_t index) const { return &storage.data[index]; }
    I* ItemAt(int32_t index) { return &storage.data[index]; }

    void SetCount(int32_t count, bool allowShrink = true) { storage.SetCount(count, allowShrink); }
    C& operator[](int32_t index) noexcept { return storage.data[index]; }
    const C& operator[](int32_t index) const noexcept { return storage.data[index]; }

    S storage;
};

} // namespace Pellit::CoreUtilities
