#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Pellit::Core {

// A plain growable array that reallocates to the exact count asked for and never shrinks its storage.
// With initNew (the default) only the first count slots are live and growing the count initialises the
// new elements; without it the whole capacity is live storage that SetCount leaves as it is.
template <class T>
class Array
{
public:
    Array() noexcept = default;

    // n default-constructed elements, exactly n of capacity.
    explicit Array(int32_t n) { SetCount(n); }

    Array(const Array& other) : initNew(other.initNew)
    {
        if (other.count < 1)
            return;
        data = Allocate(other.count);
        try {
            std::uninitialized_copy_n(other.data, other.count, data);
        } catch (...) {
            Deallocate(data, other.count);
            data = nullptr;
            throw;
        }
        capacity = count = other.count;
    }

    Array(Array&& other) noexcept { Swap(other); }

    Array& operator=(const Array& other)
    {
        if (this != &other) {
            Array copy(other);
            Swap(copy);
        }
        return *this;
    }

    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            Array empty;
            Swap(empty);
            Swap(other);
        }
        return *this;
    }

    ~Array() { Free(); }

    void SetCount(int32_t n) { Resize(n, nullptr); }
    void SetCount(int32_t n, const T& fill) { Resize(n, &fill); }

    // Clearing initNew makes every slot up to the capacity live (default-constructed: plain slots keep
    // their bytes); setting it again
    // destroys the slots at and beyond the count.
    void SetInitNew(bool value)
    {
        if (value == initNew)
            return;
        if (!value) {
            std::uninitialized_default_construct_n(data + count, capacity - count);
        } else {
            std::destroy_n(data + count, capacity - count);
        }
        initNew = value;
    }
    bool IsInitNew() const noexcept { return initNew; }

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

    void Swap(Array& other) noexcept
    {
        std::swap(capacity, other.capacity);
        std::swap(count, other.count);
        std::swap(initNew, other.initNew);
        std::swap(data, other.data);
    }

private:
    static T* Allocate(int32_t n) { return std::allocator<T>().allocate(static_cast<size_t>(n)); }
    static void Deallocate(T* p, int32_t n) noexcept
    {
        if (p)
            std::allocator<T>().deallocate(p, static_cast<size_t>(n));
    }

    int32_t LiveCount() const noexcept { return initNew ? count : capacity; }

    static void Fill(T* first, int32_t n, const T* fill)
    {
        if (n <= 0)
            return;
        if (fill)
            std::uninitialized_fill_n(first, n, *fill);
        else
            std::uninitialized_value_construct_n(first, n);
    }

    void Resize(int32_t n, const T* fill)
    {
        if (n < 0)
            n = 0;
        if (n == count)
            return;
        if (n <= capacity) {
            if (initNew) {
                if (n > count)
                    Fill(data + count, n - count, fill);
                else
                    std::destroy_n(data + n, count - n);
            } else if (fill) {
                for (int32_t i = count; i < n; ++i)
                    data[i] = *fill;
            }
            count = n;
            return;
        }
        // The fill value may live in this array: copy it before the old slots go.
        T fillCopy = fill ? *fill : T{};
        const T* fillValue = fill ? &fillCopy : nullptr;
        const int32_t kept = LiveCount();
        T* fresh = Allocate(n);
        int32_t built = 0;
        try {
            for (; built < kept; ++built)
                ::new (static_cast<void*>(fresh + built))
                    T(fillValue && built >= count ? *fillValue : std::move_if_noexcept(data[built]));
            Fill(fresh + kept, n - kept, fillValue);
        } catch (...) {
            std::destroy_n(fresh, built);
            Deallocate(fresh, n);
            throw;
        }
        Free();
        data = fresh;
        capacity = count = n;
    }

    void Free() noexcept
    {
        if (!data)
            return;
        std::destroy_n(data, LiveCount());
        Deallocate(data, capacity);
        data = nullptr;
        capacity = count = 0;
    }

    int32_t capacity = 0;
    int32_t count = 0;
    bool initNew = true;
    T* data = nullptr;
};

} // namespace Pellit::Core
