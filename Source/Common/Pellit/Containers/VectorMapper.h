#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/VectorFaces.h"
#include "Common/Pellit/Core/Array.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Containers {

// One mapped item: the index of an element in a source vector (not owned).
template <class V>
struct CDataMapItem
{
    V* source = nullptr;
    int32_t index = 0;
};

// Shows chosen items of several vectors as one list. The sources must outlive the mapper; the owner
// appends entries, which may point into different sources.
template <class I, class V = IConstVector<I>>
class TConstVectorMapper : public Detail::TVectorFaces<TConstVectorMapper<I, V>, I, V>
{
public:
    struct Entry
    {
        const V* source = nullptr;
        int32_t index = 0;
    };

    TConstVectorMapper() = default;
    TConstVectorMapper(const TConstVectorMapper& other) = default;
    TConstVectorMapper& operator=(const TConstVectorMapper& other) = default;

    int32_t GetCount() const override { return entries.GetCount(); }
    const I* ItemAt(int32_t index) const
    {
        const Entry& entry = entries[index];
        return entry.source->GetItem(entry.index);
    }

    void Add(const V* source, int32_t index)
    {
        entries.SetCount(entries.GetCount() + 1);
        entries[entries.GetCount() - 1] = Entry{source, index};
    }

    Pellit::Core::Array<Entry>& GetEntries() noexcept { return entries; }
    const Pellit::Core::Array<Entry>& GetEntries() const noexcept { return entries; }

private:
    Pellit::Core::Array<Entry> entries;
};

// The same over writable sources, with its entries in a dynamic vector that the owner fills directly.
template <class I, class V = IVector<I>>
class TVectorMapper : public Detail::TVectorFaces<TVectorMapper<I, V>, I, V>
{
public:
    using Item = CDataMapItem<V>;

    TVectorMapper() = default;
    TVectorMapper(const TVectorMapper& other) = default;
    TVectorMapper& operator=(const TVectorMapper& other) = default;

    int32_t GetCount() const override { return entries.count; }
    const I* ItemAt(int32_t index) const
    {
        const Item& entry = entries.data[index];
        return static_cast<const V*>(entry.source)->GetItem(entry.index);
    }
    I* ItemAt(int32_t index)
    {
        const Item& entry = entries.data[index];
        return entry.source->GetItem(entry.index);
    }

    void SetCount(int32_t count, bool allowShrink = false) { entries.SetCount(count, allowShrink); }
    void Add(V* source, int32_t index)
    {
        entries.SetCount(entries.count + 1, true);
        entries.data[entries.count - 1] = Item{source, index};
    }

    Pellit::Core::TDynamicVector<Item>& GetEntries() noexcept { return entries; }
    const Pellit::Core::TDynamicVector<Item>& GetEntries() const noexcept { return entries; }

private:
    Pellit::Core::TDynamicVector<Item> entries;
};

} // namespace Pellit::Containers
