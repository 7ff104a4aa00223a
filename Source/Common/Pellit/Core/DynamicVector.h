#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Pellit::Core {

// Grows by half, in multiples of 4, and keeps its capacity while the count stays at or above two
// thirds of it: the strategy of texts, which are appended to over and over.
class CExpGrowthStrategy
{
public:
    static int32_t RoundUp4(int64_t v) noexcept
    {
        if (v <= 0)
            return 0;
        const int64_t r = ((v - 1) / 4) * 4 + 4;
        return r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
    }

    int32_t GetCapacity(int32_t cap, int32_t need) const noexcept
    {
        if (need > cap) {
            int64_t v = static_cast<int64_t>(cap) * 3 / 2;
            if (v < need)
                v = need;
            return RoundUp4(v);
        }
        if (need >= (2 * static_cast<int64_t>(cap)) / 3)
            return cap;
        return RoundUp4(need);
    }
};

// Keeps the capacity equal to the count in the common case (step 1): growing by one adds one slot,
// shrinking by one keeps the capacity.
class CStepGrowthStrategy
{
public:
    int32_t step = 1;

    int32_t GetCapacity(int32_t cap, int32_t need) const noexcept
    {
        if (need > cap) {
            const int64_t grown = static_cast<int64_t>(cap) + step;
            return grown > need ? static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX)) : need;
        }
        if (need < static_cast<int64_t>(cap) - step)
            return need;
        return cap;
    }
};

// Raw byte copy; only for trivially copyable elements.
template <class T>
struct TMemoryCopier
{
    static void Copy(T* destination, const T* source, int32_t n) noexcept
    {
        static_assert(std::is_trivially_copyable_v<T>, "TMemoryCopier needs trivially copyable elements");
        if (n < 1)
            return;
        std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source),
                    static_cast<size_t>(n) * sizeof(T));
    }
};

// Element by element assignment, in increasing index order.
template <class T>
struct TEqualOperatorCopier
{
    static void Copy(T* destination, const T* source, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
    }
};

// Growable array whose content is not carried over when the array is replaced: after a SetCount that
// reallocates, the elements are fresh (default-constructed objects, uninitialised scalars).
// Every element up to the capacity exists as an object. Not thread-safe.
template <class T, class G = CStepGrowthStrategy>
class TNCDynamicVector
{
public:
    using value_type = T;

    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    G growthStrategy{};

    explicit TNCDynamicVector(int32_t initialCount = 0)
    {
        if (initialCount > 0) {
            data = new T[static_cast<size_t>(initialCount)];
            count = capacity = initialCount;
        }
    }

    // A copy holds the source's elements below its count, assigned one by one.
    TNCDynamicVector(const TNCDynamicVector& other) : TNCDynamicVector(other.count)
    {
        TEqualOperatorCopier<T>::Copy(data, other.data, other.count);
    }

    TNCDynamicVector(TNCDynamicVector&& other) noexcept
        : data(other.data),
          count(other.count),
          capacity(other.capacity),
          growthStrategy(other.growthStrategy)
    {
        other.data = nullptr;
        other.count = other.capacity = 0;
    }

    TNCDynamicVector& operator=(const TNCDynamicVector& other)
    {
        if (this != &other) {
            TNCDynamicVector copy(other);
            Swap(copy);
        }
        return *this;
    }

    TNCDynamicVector& operator=(TNCDynamicVector&& other) noexcept
    {
        if (this != &other) {
            Release();
            Swap(other);
        }
        return *this;
    }

    virtual ~TNCDynamicVector() { Release(); }

    // Stores the count; replaces the array when the strategy asks for more room, or for less room and
    // allowShrink is set. An unchanged capacity never reallocates.
    virtual void SetCount(int32_t newCount, bool allowShrink = false)
    {
        const int32_t newCapacity = growthStrategy.GetCapacity(capacity, newCount);
        if (newCapacity == capacity || (newCapacity < capacity && !allowShrink)) {
            count = newCount;
            return;
        }
        T* fresh = newCapacity > 0 ? new T[static_cast<size_t>(newCapacity)] : nullptr;
        delete[] data;
        data = fresh;
        capacity = newCapacity;
        count = newCount;
    }

    int32_t GetCount() const noexcept { return count; }
    int32_t GetCapacity() const noexcept { return capacity; }
    T* GetData() noexcept { return data; }
    const T* GetData() const noexcept { return data; }

    T& operator[](int32_t i) noexcept { return data[i]; }
    const T& operator[](int32_t i) const noexcept { return data[i]; }

    T* begin() noexcept { return data; }
    T* end() noexcept { return data + count; }
    const T* begin() const noexcept { return data; }
    const T* end() const noexcept { return data + count; }

    void Swap(TNCDynamicVector& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
        std::swap(growthStrategy, other.growthStrategy);
    }

protected:
    // Destroys the array (all elements up to the capacity) and leaves the vector empty.
    void Release() noexcept
    {
        delete[] data;
        data = nullptr;
        count = capacity = 0;
    }
};

// Growable array that carries the elements that fit into a new array with the copier C.
template <class T, class G = CStepGrowthStrategy, class C = TEqualOperatorCopier<T>>
class TDynamicVector : public TNCDynamicVector<T, G>
{
    using Base = TNCDynamicVector<T, G>;

public:
    using Copier = C;

    explicit TDynamicVector(int32_t initialCount = 0) : Base(initialCount) {}

    TDynamicVector(const TDynamicVector& other) : Base(other.count) { C::Copy(this->data, other.data, other.count); }

    TDynamicVector(TDynamicVector&& other) noexcept : Base(std::move(other)) {}

    // Takes the source's count (with shrinking allowed) and then its elements.
    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other) {
            TDynamicVector copy(other);
            this->Swap(copy);
        }
        return *this;
    }

    TDynamicVector& operator=(TDynamicVector&& other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }

    void SetCount(int32_t newCount, bool allowShrink = false) override
    {
        const int32_t oldCount = this->count;
        const int32_t newCapacity = this->growthStrategy.GetCapacity(this->capacity, newCount);
        if (newCapacity == this->capacity || (newCapacity < this->capacity && !allowShrink)) {
            this->count = newCount;
            return;
        }
        T* fresh = newCapacity > 0 ? new T[static_cast<size_t>(newCapacity)] : nullptr;
        if (fresh && this->data) {
            try {
                C::Copy(fresh, this->data, std::min(newCapacity, oldCount));
            } catch (...) {
                delete[] fresh;
                throw;
            }
        }
        delete[] this->data;
        this->data = fresh;
        this->capacity = newCapacity;
        this->count = newCount;
    }
};

} // namespace Pellit::Core
