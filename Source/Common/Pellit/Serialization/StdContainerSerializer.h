#pragma once

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

// A std::vector of serializable elements under prefix p: p + "Count" (int32), then each element as a
// nested object under p + its index (p0, p1, ...). Plain helpers, no lock.

namespace Pellit::Serialization {

template <class C>
class TStdContainerSerializer : public virtual ISerialize
{
public:
    // Both borrowed.
    TStdContainerSerializer(const C& container, const char* prefix) noexcept : container(container), prefix(prefix) {}

    // Every element is written even after one fails.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const int32_t count = static_cast<int32_t>(container.size());
        bool ok = stream.WriteInt32(VectorDetail::CountKey(prefix).c_str(), count);
        for (int32_t i = 0; i < count; ++i)
            ok = stream.WriteObject(VectorDetail::ItemKey(prefix, i).c_str(), &container[static_cast<size_t>(i)]) && ok;
        return ok;
    }

private:
    const C& container;
    const char* prefix;
};

// Reads the count, then the elements: existing ones in place, the list cut to the count, new ones
// appended. On an incremental stream a missing count keeps the current length and missing elements
// are unchanged (new ones stay default-made, up to as many as the list object has entries). On a full stream an element
// that cannot be read is left out and told to the skip handler, while the others are still read and kept; the read then
// fails.
template <class C>
class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    using Element = typename C::value_type;
    // Told the index and the partly read element of every new element left out.
    using SkipHandler = std::function<void(int32_t index, const Element& element)>;

    // Counts above this are refused as damaged data before anything is resized.
    static constexpr int32_t MaxCount = 1 << 20;

    // All borrowed.
    TStdContainerDeSerializer(C& container, const char* prefix, SkipHandler skipped = {}) noexcept
        : container(container),
          prefix(prefix),
          skipped(std::move(skipped))
    {}

    bool DeSerialize(IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        int32_t count = static_cast<int32_t>(container.size());
        if (!stream.ReadInt32(VectorDetail::CountKey(prefix).c_str(), &count) && !incremental)
            return false;
        if (count < 0 || count > MaxCount)
            return false;
        bool ok = true;
        const size_t wanted = static_cast<size_t>(count);
        for (size_t i = 0; i < wanted && i < container.size(); ++i)
            ok = stream.ReadObject(ItemKey(i).c_str(), &container[i]) && ok;
        if (container.size() > wanted)
            container.erase(container.begin() + static_cast<std::ptrdiff_t>(wanted), container.end());
        // A list object cannot hold more new elements than it has entries: those beyond are not looked
        // for, which keeps a damaged count from costing time.
        size_t end = wanted;
        const int64_t entries = stream.GetEntriesCount();
        if (entries >= 0 && static_cast<uint64_t>(entries) < end - container.size()) {
            end = container.size() + static_cast<size_t>(entries);
            ok = false;
        }
        try {
            for (size_t i = container.size(); i < end; ++i) {
                Element fresh{};
                const bool read = stream.ReadObject(ItemKey(i).c_str(), &fresh);
                if (read || incremental)
                    container.push_back(std::move(fresh));
                else if (skipped)
                    skipped(static_cast<int32_t>(i), fresh);
                ok = read && ok;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return ok || incremental;
    }

private:
    std::string ItemKey(size_t index) const { return VectorDetail::ItemKey(prefix, static_cast<int32_t>(index)); }

    C& container;
    const char* prefix;
    SkipHandler skipped;
};

} // namespace Pellit::Serialization
