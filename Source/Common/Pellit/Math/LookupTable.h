#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Core {

// Interpolation policies of TLookupTable. Each one fixes how many guard entries surround the samples
// and reads the value at a sample position p in [0, N - 1] from the storage (guards included).
// The two type parameters are the table's value type.

template <class T, class P = T>
struct TNearestInterpolator
{
    static constexpr int32_t LeadingGuards = 0;
    static constexpr int32_t TrailingGuards = 0;

    static T ValueAt(const T* storage, P p, int32_t last) noexcept
    {
        // Half rounds up: position k + 0.5 gives sample k + 1.
        int32_t j = static_cast<int32_t>(p + P(0.5));
        if (j > last)
            j = last;
        return storage[j];
    }
};

template <class T, class P = T>
struct TLinearInterpolator
{
    static constexpr int32_t LeadingGuards = 0;
    static constexpr int32_t TrailingGuards = 1;

    static T ValueAt(const T* storage, P p, int32_t last) noexcept
    {
        int32_t i = static_cast<int32_t>(p);
        if (i > last)
            i = last;
        const T a = storage[i];
        return a + (storage[i + 1] - a) * (p - static_cast<P>(i));
    }
};

// Cubic segments whose slope is flat at every local extremum of the samples, so the curve never
// overshoots them.
template <class T, class P = T>
struct TConstrainedSplineInterpolator
{
    static constexpr int32_t LeadingGuards = 1;
    static constexpr int32_t TrailingGuards = 2;

    // The cubic between samples y1 and y2, its flat slopes found from the neighbours y0 and y3.
    struct CSegment
    {
        T y1;
        T c1;
        T c2;
        T c3;

        CSegment(T y0, T y1, T y2, T y3) noexcept : y1(y1)
        {
            const T twoThirds = static_cast<T>(2.0 / 3.0);
            const T d = y2 - y1;
            T a = 0;
            if ((y1 - y0) * d > 0)
                a = (y1 - y0) * d * twoThirds / (y2 - y0);
            T b = 0;
            if ((y3 - y2) * d > 0)
                b = (y3 - y2) * d * twoThirds / (y3 - y1);
            c1 = T(3) * a;
            c2 = T(3) * d - T(6) * a - T(3) * b;
            c3 = T(3) * a + T(3) * b - T(2) * d;
        }
        // t in [0, 1).
        T At(P t) const noexcept
        {
            const T t2 = t * t;
            const T t3 = t2 * t;
            return y1 + c1 * t + c2 * t2 + c3 * t3;
        }
    };

    // y1 is the sample at the start of the interval, t in [0, 1).
    static T Interpolate(T y0, T y1, T y2, T y3, P t) noexcept { return CSegment(y0, y1, y2, y3).At(t); }

    static int32_t SegmentIndex(P p, int32_t last) noexcept
    {
        const int32_t i = static_cast<int32_t>(p);
        return i > last ? last : i;
    }
    // Storage entry i is the leading guard or sample i - 1, so y1 = sample i is entry i + 1.
    static CSegment SegmentAt(const T* storage, int32_t i) noexcept
    {
        return CSegment(storage[i], storage[i + 1], storage[i + 2], storage[i + 3]);
    }

    static T ValueAt(const T* storage, P p, int32_t last) noexcept
    {
        const int32_t i = SegmentIndex(p, last);
        return SegmentAt(storage, i).At(p - static_cast<P>(i));
    }
};

// A function of one variable held as N evenly spaced samples over [min, max], read back through the
// interpolation policy I. GetValue allocates nothing and can run on the audio thread; modification
// and evaluation must not overlap (no lock).
template <class T, class I>
class TLookupTable : public virtual Containers::ICount
{
public:
    using ValueType = T;
    using Interpolator = I;
    using Function = T (*)(T);
    static constexpr int32_t GuardCount = I::LeadingGuards + I::TrailingGuards;

    TLookupTable() : TLookupTable(0, nullptr, T(0), T(0)) {}

    TLookupTable(int32_t n, Function function, T min, T max)
    {
        count = n < 0 ? 0 : n;
        storage.SetCount(count + GuardCount, true);
        RefreshData();
        for (int32_t k = 0; k < storage.count; ++k)
            storage.data[k] = T(0);
        if (function) {
            SetFunction(min, max, function);
        } else {
            this->min = min;
            this->max = max;
            ApplyScaleRule();
        }
    }

    TLookupTable(const TLookupTable& other)
        : count(other.count),
          storage(other.storage),
          min(other.min),
          max(other.max),
          scale(other.scale)
    {
        RefreshData();
    }

    TLookupTable& operator=(const TLookupTable& other)
    {
        if (this != &other) {
            count = other.count;
            storage = other.storage;
            min = other.min;
            max = other.max;
            scale = other.scale;
            RefreshData();
        }
        return *this;
    }

    ~TLookupTable() override = default;

    int32_t GetCount() const override { return count; }

    // Resizes without resampling; callers set the values afterwards. A negative count means 0.
    void SetCount(int32_t n) override
    {
        if (n < 0)
            n = 0;
        if (n > INT32_MAX - GuardCount)
            n = INT32_MAX - GuardCount;
        const int32_t oldEntries = storage.count;
        storage.SetCount(n + GuardCount, true);
        count = n;
        RefreshData();
        // New entries are zeroed so that a table resized and not yet refilled reads defined values.
        for (int32_t k = oldEntries; k < storage.count; ++k)
            data[k] = T(0);
        ApplyScaleRule();
    }

    void SetMin(T v) noexcept
    {
        min = v;
        ApplyScaleRule();
    }

    void SetMax(T v) noexcept
    {
        max = v;
        ApplyScaleRule();
    }

    T GetMin() const noexcept { return min; }
    T GetMax() const noexcept { return max; }
    T GetScale() const noexcept { return scale; }

    // Samples in order, then the guards; N + GuardCount entries.
    const T* GetStorage() const noexcept { return data; }
    const T* GetSamples() const noexcept { return data + I::LeadingGuards; }

    void SetFunction(T min, T max, Function function)
    {
        this->min = min;
        this->max = max;
        ApplyScaleRule();
        if (!function)
            return;
        T* out = data;
        for (int32_t g = 0; g < I::LeadingGuards; ++g)
            *out++ = function(min);
        // A single sample sits at min (1 / (N - 1) has no meaning there).
        const T r = count > 1 ? T(1) / static_cast<T>(count - 1) : T(0);
        for (int32_t k = 0; k < count; ++k)
            *out++ = function(min + (max - min) * (static_cast<T>(k) * r));
        for (int32_t g = 0; g < I::TrailingGuards; ++g)
            *out++ = function(max);
    }

    void SetValues(const T* values, int32_t n)
    {
        SetCount(n);
        if (count <= 0 || !values)
            return;
        T* out = data;
        for (int32_t g = 0; g < I::LeadingGuards; ++g)
            *out++ = values[0];
        for (int32_t k = 0; k < count; ++k)
            *out++ = values[k];
        for (int32_t g = 0; g < I::TrailingGuards; ++g)
            *out++ = values[count - 1];
    }

    // Fills the table from n samples stored as little-endian IEEE values (n * sizeof (T) bytes).
    void SetValuesFromBytes(const void* bytes, int32_t n)
    {
        SetCount(n);
        if (count <= 0 || !bytes)
            return;
        T* samples = data + I::LeadingGuards;
        std::memcpy(samples, bytes, static_cast<size_t>(count) * sizeof(T));
        if constexpr (std::endian::native == std::endian::big) {
            for (int32_t k = 0; k < count; ++k)
                samples[k] = ByteSwap(samples[k]);
        }
        for (int32_t g = 0; g < I::LeadingGuards; ++g)
            data[g] = samples[0];
        for (int32_t g = 0; g < I::TrailingGuards; ++g)
            samples[count + g] = samples[count - 1];
    }

    static T ByteSwap(T v) noexcept
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (size_t k = 0; k < sizeof(T) / 2; ++k)
            std::swap(b[k], b[sizeof(T) - 1 - k]);
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    // Sample position of x: clamped into the domain (NaN gives min), then scaled.
    T GetPosition(T x) const noexcept
    {
        if (x > max)
            x = max;
        else if (!(x >= min))
            x = min;
        return (x - min) * scale;
    }

    // The interpolated value at sample position p. Positions outside [0, N - 1] (rounding, or stored
    // bounds such as NaN) are brought back so that no read leaves the storage.
    T GetValueAtPosition(T p) const noexcept
    {
        if (count <= 0)
            return T(0);
        const T last = static_cast<T>(count - 1);
        if (!(p >= T(0)))
            p = T(0);
        else if (p > last)
            p = last;
        return I::ValueAt(data, p, count - 1);
    }

    T GetValue(T x) const noexcept { return GetValueAtPosition(GetPosition(x)); }

    // y[k] = GetValue(x[k]) for n points, read through T, bit for bit. A spline's segment is kept while
    // the points stay in it, so a sweep that dwells on a segment finds its slopes once.
    template <class In, class Out>
    void GetValues(const In* x, Out* y, size_t n) const noexcept
    {
        if constexpr (requires { typename I::CSegment; }) {
            if (count <= 0) {
                for (size_t k = 0; k < n; ++k)
                    y[k] = static_cast<Out>(T(0));
                return;
            }
            const T last = static_cast<T>(count - 1);
            int32_t kept = -1;
            typename I::CSegment segment(T(0), T(0), T(0), T(0));
            for (size_t k = 0; k < n; ++k) {
                T p = GetPosition(static_cast<T>(x[k]));
                if (!(p >= T(0)))
                    p = T(0);
                else if (p > last)
                    p = last;
                const int32_t i = I::SegmentIndex(p, count - 1);
                if (i != kept) {
                    segment = I::SegmentAt(data, i);
                    kept = i;
                }
                y[k] = static_cast<Out>(segment.At(p - static_cast<T>(i)));
            }
        } else {
            for (size_t k = 0; k < n; ++k)
                y[k] = static_cast<Out>(GetValue(static_cast<T>(x[k])));
        }
    }

    // The stored sample k, 0 <= k < N.
    T GetSample(int32_t k) const noexcept { return data[k + I::LeadingGuards]; }

private:
    void RefreshData() noexcept { data = storage.data; }

    void ApplyScaleRule() noexcept
    {
        if (max > min || max < min)
            scale = static_cast<T>(count - 1) / (max - min);
    }

    int32_t count = 0;
    TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier<T>> storage;
    T* data = nullptr;
    T min = T(0);
    T max = T(0);
    T scale = T(0);
};

} // namespace Pellit::Core
