#pragma once

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Core/DynamicVector.h"

#include <algorithm>
#include <cstdint>

namespace Pellit::Audio::DSP::Algorithm {

// Forward real DFT of n samples in place, n a power of two of at least 2 (other sizes leave a as it
// is). Layout of the result: a[0] = sum of x, a[1] = the real part at n / 2, and for 0 < k < n / 2
// a[2k] = the cosine sum and a[2k + 1] = minus the sine sum of bin k; nothing is scaled.
// w holds n doubles of tables and ip at least 2 ints; ip[0] and ip[1] record the table sizes that are
// ready (ip[0] = 0 forces a rebuild). Only direction >= 0 (forward) is provided; any other direction
// leaves a unchanged. Allocates nothing. vectorised false keeps to scalar arithmetic, which gives the
// same bits. Any thread; the audio thread through the analysers.
void RealDFT(int32_t n, int32_t direction, double* a, int32_t* ip, double* w, bool vectorised = true) noexcept;

// The size and work tables of the real transform. Resizing allocates; the transform does not.
template <class T>
class TFFT : public virtual Containers::ICount
{
public:
    TFFT() = default;
    TFFT(const TFFT&) = default;
    TFFT& operator=(const TFFT&) = default;

    int32_t GetCount() const override { return size; }

    void SetCount(int32_t n) override
    {
        if (n == size)
            return;
        size = n < 0 ? 0 : n;
        ip.SetCount(static_cast<int32_t>(__builtin_sqrtf(static_cast<float>(size))) + 2);
        w.SetCount(size);
        ip.data[0] = 0;
        ip.data[1] = 0;
    }

    // Storage for sizes up to n, so that a later SetCount within it allocates nothing.
    void Reserve(int32_t n)
    {
        const int32_t wKeep = w.count, ipKeep = ip.count;
        w.SetCount(std::max(n, wKeep));
        ip.SetCount(std::max(static_cast<int32_t>(__builtin_sqrtf(static_cast<float>(std::max(n, 0)))) + 2, ipKeep));
        w.SetCount(wKeep);
        ip.SetCount(ipKeep);
    }

    // Transforms size samples of a in place.
    void Forward(T* a) noexcept { RealDFT(size, 1, a, ip.data, w.data); }

private:
    int32_t size = 0;
    Core::TDynamicVector<T, Core::CStepGrowthStrategy, Core::TMemoryCopier<T>> w;
    Core::TDynamicVector<int32_t, Core::CStepGrowthStrategy, Core::TMemoryCopier<int32_t>> ip;
};

} // namespace Pellit::Audio::DSP::Algorithm
