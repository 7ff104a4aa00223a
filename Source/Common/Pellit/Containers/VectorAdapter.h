#pragma once

#include <cstdint>
#include <type_traits>

#include "Common/Pellit/Containers/Converters.h"
#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Containers/VectorFaces.h"

namespace Pellit::Containers {

namespace Detail {
template <class S>
inline constexpr bool IsVectorInterface = std::is_base_of_v<IConstCount, S>;

// A window [offset, offset + count) of a storage: an Array, a dynamic vector or a vector interface.
// A count of -1 follows the storage up to its end. The storage is borrowed and must outlive the window.
template <class S>
class TWindow
{
public:
    TWindow(S* source, int32_t offset, int32_t count) noexcept : offset(offset), count(count), source(source) {}

    // With -1 the window runs to the storage's end: counting the whole storage from a non-zero offset
    // would show elements past it.
    int32_t Count() const
    {
        if (count != -1)
            return count;
        const int32_t available = source->GetCount() - offset;
        return available > 0 ? available : 0;
    }
    void Set(S* newSource, int32_t newOffset = 0, int32_t newCount = -1) noexcept
    {
        source = newSource;
        offset = newOffset;
        count = newCount;
    }

    int32_t offset;
    int32_t count;
    S* source;
};
} // namespace Detail

// Shows (a window of) a storage of C objects as IConstVector of I, without copying or owning them.
template <class C, class I, class S, class Conv = TIdentityConverter>
class TConstVectorAdapter : public Detail::TVectorFaces<TConstVectorAdapter<C, I, S, Conv>, I, IConstVector<I>>
{
public:
    explicit TConstVectorAdapter(const S* source = nullptr, int32_t offset = 0, int32_t count = -1) noexcept
        : window(source, offset, count)
    {}

    int32_t GetCount() const override { return window.Count(); }
    void Set(const S* source, int32_t offset = 0, int32_t count = -1) noexcept { window.Set(source, offset, count); }

    const I* ItemAt(int32_t index) const
    {
        if constexpr (Detail::IsVectorInterface<S>)
            return window.source->GetItem(window.offset + index);
        else
            return &Conv()((*window.source)[window.offset + index]);
    }

private:
    Detail::TWindow<const S> window;
};

// The same as IVector of I over a writable storage.
template <class C, class I, class S, class Conv = TIdentityConverter>
class TVectorAdapter : public Detail::TVectorFaces<TVectorAdapter<C, I, S, Conv>, I, IVector<I>>
{
public:
    explicit TVectorAdapter(S* source = nullptr, int32_t offset = 0, int32_t count = -1) noexcept
        : window(source, offset, count)
    {}

    int32_t GetCount() const override { return window.Count(); }
    void Set(S* source, int32_t offset = 0, int32_t count = -1) noexcept { window.Set(source, offset, count); }

    const I* ItemAt(int32_t index) const
    {
        const S& source = *window.source;
        if constexpr (Detail::IsVectorInterface<S>)
            return source.GetItem(window.offset + index);
        else
            return &Conv()(source[window.offset + index]);
    }
    I* ItemAt(int32_t index)
    {
        if constexpr (Detail::IsVectorInterface<S>)
            return window.source->GetItem(window.offset + index);
        else
            return &Conv()((*window.source)[window.offset + index]);
    }

private:
    Detail::TWindow<S> window;
};

// Shows (a window of) a storage of values as IConstValueVector of T.
template <class T, class S, class Conv = TValueIdentityConverter>
class TConstValueVectorAdapter : public virtual IConstValueVector<T>
{
public:
    explicit TConstValueVectorAdapter(const S* source = nullptr, int32_t offset = 0, int32_t count = -1) noexcept
        : window(source, offset, count)
    {}

    int32_t GetCount() const override { return window.Count(); }
    void Set(const S* source, int32_t offset = 0, int32_t count = -1) noexcept { window.Set(source, offset, count); }

    T GetValue(int32_t index) const override
    {
        if constexpr (Detail::IsVectorInterface<S>)
            return window.source->GetValue(window.offset + index);
        else
            return Conv()((*window.source)[window.offset + index]);
    }

private:
    Detail::TWindow<const S> window;
};

} // namespace Pellit::Containers
