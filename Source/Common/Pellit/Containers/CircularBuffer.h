#pragma once

#include "Common/Pellit/Containers/Count.h"

#include <algorithm>
#include <cstdint>

namespace Pellit::Core {

// A ring of samples whose size is a power of two, so that an index wraps with one AND.
// Users address it directly: sample i is data[i & mask]; position is the user's write index.
// Resizing to another size discards the samples (not on the audio thread); the same size keeps them.
template <class T>
class TCircularBuffer : public virtual Containers::IConstCount, public virtual Containers::ICount
{
public:
    T* data = nullptr;
    int32_t mask = 0;
    int32_t position = 0;
    int32_t size = 0;

    explicit TCircularBuffer(int32_t n = 0) { TCircularBuffer::SetCount(n); }

    TCircularBuffer(const TCircularBuffer& other)
        : data(other.size > 0 ? new T[static_cast<size_t>(other.size)] : nullptr),
          mask(other.mask),
          position(other.position),
          size(other.size)
    {
        if (size > 0)
            std::copy_n(other.data, size, data);
    }

    TCircularBuffer& operator=(const TCircularBuffer& other)
    {
        if (this != &other) {
            T* fresh = other.size > 0 ? new T[static_cast<size_t>(other.size)] : nullptr;
            if (other.size > 0)
                std::copy_n(other.data, other.size, fresh);
            delete[] data;
            data = fresh;
            mask = other.mask;
            position = other.position;
            size = other.size;
        }
        return *this;
    }

    ~TCircularBuffer() override { delete[] data; }

    int32_t GetCount() const override { return size; }

    // The smallest power of two that is >= n for n >= 2, and > n below: 0 gives 1, 1 gives 2.
    static int32_t RoundedSize(int32_t n) noexcept
    {
        if (n >= 2 && (n & (n - 1)) == 0)
            return n;
        if (n <= 0)
            return 1;
        if (n > (1 << 30))
            return 1 << 30;
        int32_t s = 1;
        while (s <= n)
            s <<= 1;
        return s;
    }

    // Reallocates only when the rounded size changes; position is kept.
    void SetCount(int32_t n) override
    {
        const int32_t newSize = RoundedSize(n);
        if (newSize == size)
            return;
        T* fresh = new T[static_cast<size_t>(newSize)];
        delete[] data;
        data = fresh;
        size = newSize;
        mask = size - 1;
    }

    T& At(int32_t i) noexcept { return data[i & mask]; }
    const T& At(int32_t i) const noexcept { return data[i & mask]; }
};

} // namespace Pellit::Core
