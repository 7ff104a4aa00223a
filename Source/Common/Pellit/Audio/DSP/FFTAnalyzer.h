#pragma once

#include "Common/Pellit/Audio/DSP/RealDFT.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Math/LUTFunction.h"
#include "Common/Pellit/Math/LookupTable.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Pellit::Audio::DSP::Algorithm {

// The analyser's loops over float samples and double arithmetic, four at a time where the machine has
// AVX2 (UsesAVX2): the same operations on every element as the loops in TFFTAnalyzer. Audio thread.
namespace FFTAnalyzerVectors {
bool UsesAVX2() noexcept;
// samples[i] = double (x[i]) * w[i] for i < count rounded down to four; returns that count.
int32_t Window(const float* x, const double* w, double* samples, int32_t count) noexcept;
// Analyse's smoothing of bins [from, to) from the spectrum a of the transform, four bins at a time;
// returns the first bin left.
int32_t SmoothBins(const double* a, float* spectrum, int32_t from, int32_t to, double scale, double attack,
                   double release) noexcept;
} // namespace FFTAnalyzerVectors

// A spectrum table over [0, xmax] Hz in the lookup-table layout: one pad, B values, two pads, read
// back with the constrained spline. The analysis engine writes it in place; its storage can be
// reserved so that refitting it on the audio thread allocates nothing.
template <class D>
class TSpectrumTable
{
public:
    using Interpolator = Core::TConstrainedSplineInterpolator<D, D>;

    int32_t GetCount() const noexcept { return count; }
    D GetMax() const noexcept { return maxX; }
    D GetScale() const noexcept { return scale; }

    void Reserve(int32_t n)
    {
        const int32_t keep = count;
        Fit(std::max(n, keep));
        Fit(keep);
    }

    // Resizes to n values (within the reserve: no allocation) and sets the x range to [0, xmax].
    void SetCount(int32_t n, D xmax)
    {
        Fit(n);
        maxX = xmax;
        if (xmax > D(0) || xmax < D(0))
            scale = static_cast<D>(count - 1) / xmax;
    }

    void Fill(D value) noexcept { std::fill_n(storage.data, storage.count, value); }

    // Value i with the pads kept equal to the end values.
    void SetValue(int32_t i, D value) noexcept
    {
        storage.data[i + 1] = value;
        if (i == 0)
            storage.data[0] = value;
        if (i == count - 1)
            storage.data[count + 1] = storage.data[count + 2] = value;
    }
    D GetSample(int32_t i) const noexcept { return storage.data[i + 1]; }

    D Evaluate(D x) const noexcept
    {
        if (count <= 0)
            return D(0);
        if (x > maxX)
            x = maxX;
        else if (!(x >= D(0)))
            x = D(0);
        D p = x * scale;
        const D last = static_cast<D>(count - 1);
        if (!(p >= D(0)))
            p = D(0);
        else if (p > last)
            p = last;
        return Interpolator::ValueAt(storage.data, p, count - 1);
    }

    // Makes a published curve equal to this table (count, values, range and scale).
    template <class Table>
    void CopyTo(Math::TLUTFunction<Table>& function) const
    {
        Table& table = function.GetTable();
        table.SetValues(storage.data + 1, count);
        table.SetMin(D(0));
        table.SetMax(maxX);
    }

private:
    void Fit(int32_t n)
    {
        count = n < 0 ? 0 : n;
        storage.SetCount(count + 3);
    }

    int32_t count = 0;
    D maxX = D(0);
    D scale = D(0);
    Core::TDynamicVector<D, Core::CStepGrowthStrategy, Core::TMemoryCopier<D>> storage;
};

// The analysis engine of one channel: Hann-windowed frames in staggered slots, a real DFT of every
// full frame, a power spectrum smoothed with attack and release, and on request an instant table
// (gated by absolute and relative thresholds) and a max table that falls at a set rate, both in dB.
// S is the spectrum value type, D the arithmetic type. Configure allocates only beyond what Reserve
// prepared; ProcessSample, Advance and UpdateOutputs never allocate.
template <class S, class D>
class TFFTAnalyzer
{
public:
    struct CFFTLocalData
    {
        Core::TDynamicVector<D, Core::CStepGrowthStrategy, Core::TMemoryCopier<D>> samples;
        int32_t position = 0;
    };

    // Written directly by the owner.
    D phase = D(0);
    D floorLevel = D(-120);
    D absoluteThreshold = D(0.000001);
    bool useAbsoluteThreshold = false;
    D relativeThreshold = D(0);
    bool useRelativeThreshold = false;
    D peakDecay = D(0);
    bool newData = true;

    TFFTAnalyzer() = default;
    TFFTAnalyzer(const TFFTAnalyzer&) = default;
    TFFTAnalyzer& operator=(const TFFTAnalyzer&) = default;

    int32_t GetSize() const noexcept { return size; }
    int32_t GetSlotsCount() const noexcept { return slots.count; }
    S GetAttackCoefficient() const noexcept { return attackCoefficient; }
    S GetReleaseCoefficient() const noexcept { return releaseCoefficient; }
    const TSpectrumTable<D>& GetInstantTable() const noexcept { return instantTable; }
    const TSpectrumTable<D>& GetMaxTable() const noexcept { return maxTable; }
    S GetSpectrumValue(int32_t i) const noexcept { return spectrum.data[i]; }

    // Prepares storage for frames of up to n samples in up to slotCount slots and up to bins table
    // values, so that a later Configure within these sizes allocates nothing.
    void Reserve(int32_t n, int32_t slotCount, int32_t bins)
    {
        n = std::max(n, 0);
        slotCount = std::max(slotCount, 1);
        bins = std::max(bins, 0);
        const int32_t oldSlots = slots.count;
        slots.SetCount(std::max(slotCount, oldSlots));
        for (int32_t k = 0; k < slots.count; ++k) {
            auto& samples = slots.data[k].samples;
            const int32_t keep = samples.count;
            samples.SetCount(std::max(n, keep));
            samples.SetCount(keep);
        }
        slots.SetCount(oldSlots);
        const int32_t oldWindow = window.count;
        window.SetCount(std::max(n, oldWindow));
        window.SetCount(oldWindow);
        transform.Reserve(n);
        const int32_t oldSpectrum = spectrum.count;
        spectrum.SetCount(std::max(bins, oldSpectrum));
        spectrum.SetCount(oldSpectrum);
        instantTable.Reserve(bins);
        maxTable.Reserve(bins);
    }

    void Configure(D sampleRate, int32_t n, D attackSamples, D releaseSamples, int32_t slotCount, D maxFrequency)
    {
        if (slotCount <= 0)
            slotCount = 1;
        // The window divides by n - 1 and the transform needs a power of two: keep at least 4.
        if (n < 4)
            n = 4;
        bool sizeChanged = false;
        if (slotCount != slots.count || n != size) {
            sizeChanged = n != size;
            size = n;
            newData = true;
            slots.SetCount(slotCount);
            for (int32_t k = 0; k < slotCount; ++k) {
                slots.data[k].samples.SetCount(size);
                slots.data[k].position = -static_cast<int32_t>(static_cast<int64_t>(size) * k / slotCount);
            }
            transform.SetCount(size);
            if (window.count != size) {
                window.SetCount(size);
                const D step = D(6.283185307179586) / static_cast<D>(size - 1);
                for (int32_t i = 0; i < size; ++i)
                    window.data[i] = D(0.5) - D(0.5) * std::cos(static_cast<D>(i) * step);
                normaliser = static_cast<D>(size);
            }
        }

        if (sampleRate > D(0)) {
            const D bins = std::floor(static_cast<D>(size) * maxFrequency / sampleRate + D(0.5)) + D(1);
            const int32_t b = bins >= D(1) && bins < D(1 << 24) ? static_cast<int32_t>(bins) : 1;
            if (b != instantTable.GetCount()) {
                newData = true;
                const D xmax = sampleRate / static_cast<D>(size - 1) * static_cast<D>(b);
                instantTable.SetCount(b, xmax);
                maxTable.SetCount(b, xmax);
                spectrum.SetCount(b);
                instantTable.Fill(floorLevel);
                maxTable.Fill(floorLevel);
                std::fill_n(spectrum.data, b, S(0));
            }
        }

        this->releaseSamples = releaseSamples;
        releaseCoefficient = Coefficient(releaseSamples, slotCount);
        attackCoefficient = Coefficient(attackSamples, slotCount);

        if (sizeChanged) {
            Reset();
            CopyInstantToMax();
        }
    }

    void ProcessSample(float x) noexcept
    {
        ++samplesSinceUpdate;
        for (int32_t k = 0; k < slots.count; ++k) {
            CFFTLocalData& slot = slots.data[k];
            if (slot.position >= 0)
                slot.samples.data[slot.position] = static_cast<D>(x) * window.data[slot.position];
            if (++slot.position == size) {
                newData = true;
                slot.position = 0;
                Analyse(slot.samples.data);
            }
        }
    }

    // count samples at a stride, as many calls of ProcessSample would take them: each run up to the
    // next full frame goes slot by slot, the frames that fill at its last sample analysed in slot order.
    // Audio thread.
    void ProcessSamples(const S* x, int32_t stride, int32_t count) noexcept
    {
        int32_t t = 0;
        while (t < count) {
            int32_t run = count - t;
            for (int32_t k = 0; k < slots.count; ++k)
                run = std::min(run, size - slots.data[k].position);
            if (run < 1) {
                ProcessSample(x[static_cast<ptrdiff_t>(t) * stride]);
                ++t;
                continue;
            }
            samplesSinceUpdate += run;
            const D* w = window.data;
            for (int32_t k = 0; k < slots.count; ++k) {
                CFFTLocalData& slot = slots.data[k];
                D* samples = slot.samples.data;
                int32_t position = slot.position;
                const S* from = x + static_cast<ptrdiff_t>(t) * stride;
                int32_t i = 0;
                // A slot still waiting for its start skips its first samples.
                for (; i < run && position < 0; ++i)
                    ++position;
                if (stride == 1) {
                    if constexpr (std::is_same_v<S, float> && std::is_same_v<D, double>) {
                        if (FFTAnalyzerVectors::UsesAVX2()) {
                            const int32_t done =
                                FFTAnalyzerVectors::Window(from + i, w + position, samples + position, run - i);
                            i += done;
                            position += done;
                        }
                        // Two at a time: every sample goes through every slot.
                        for (; i + 2 <= run; i += 2, position += 2) {
                            const __m128d x = _mm_cvtps_pd(
                                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i))));
                            _mm_storeu_pd(samples + position, _mm_mul_pd(x, _mm_loadu_pd(w + position)));
                        }
                    }
                    for (; i < run; ++i, ++position)
                        samples[position] = static_cast<D>(from[i]) * w[position];
                } else {
                    for (; i < run; ++i, ++position)
                        samples[position] = static_cast<D>(from[static_cast<ptrdiff_t>(i) * stride]) * w[position];
                }
                slot.position = position;
            }
            t += run;
            for (int32_t k = 0; k < slots.count; ++k) {
                CFFTLocalData& slot = slots.data[k];
                if (slot.position == size) {
                    newData = true;
                    slot.position = 0;
                    Analyse(slot.samples.data);
                }
            }
        }
    }

    void Advance(int32_t frames) noexcept
    {
        samplesSinceUpdate += frames;
        if (frames <= 0 || size <= 0)
            return;
        for (int32_t k = 0; k < slots.count; ++k) {
            CFFTLocalData& slot = slots.data[k];
            for (int32_t f = 0; f < frames; ++f) {
                if (slot.position >= 0)
                    slot.samples.data[slot.position] = D(0);
                if (++slot.position >= 0)
                    slot.position %= size;
            }
        }
    }

    bool UpdateOutputs() noexcept
    {
        if (!newData)
            return false;
        newData = false;
        // The floor's threshold changes only with the floor: its power is kept for the next update.
        if (!(floorLevel == thresholdFloor)) {
            thresholdFloor = floorLevel;
            floorThreshold = FromdB(D(2) * floorLevel);
        }
        D threshold = floorThreshold;
        if (useAbsoluteThreshold)
            threshold = std::max(threshold, absoluteThreshold);
        if (useRelativeThreshold) {
            D peak = D(0);
            for (int32_t i = 0; i < spectrum.count; ++i)
                peak = std::max(peak, static_cast<D>(spectrum.data[i]));
            peak = std::max(peak, static_cast<D>(static_cast<S>(threshold)));
            const D twiceFloor = D(2) * floorLevel;
            threshold = std::max(threshold, FromdB((TodB(peak) - twiceFloor) * relativeThreshold + twiceFloor));
        }
        const D decay = static_cast<D>(samplesSinceUpdate) * peakDecay;
        const int32_t b = instantTable.GetCount();
        for (int32_t i = 0; i < b; ++i) {
            const D s = i < spectrum.count ? static_cast<D>(spectrum.data[i]) : D(0);
            const D level = s >= threshold ? TodB(s) * D(0.5) : floorLevel;
            const D held = std::max(maxTable.GetSample(i) - decay, level);
            maxTable.SetValue(i, held);
            instantTable.SetValue(i, level);
        }
        samplesSinceUpdate = 0;
        return true;
    }

    void Reset() noexcept
    {
        std::fill_n(spectrum.data, spectrum.count, S(0));
        const int32_t offset = static_cast<int32_t>(static_cast<D>(size) * phase);
        for (int32_t k = 0; k < slots.count; ++k)
            slots.data[k].position = -(offset + static_cast<int32_t>(static_cast<int64_t>(size) * k / slots.count));
        samplesSinceUpdate = 0;
        newData = true;
    }

    void CopyInstantToMax() noexcept
    {
        for (int32_t i = 0; i < instantTable.GetCount(); ++i)
            maxTable.SetValue(i, instantTable.GetSample(i));
        newData = true;
    }

    int32_t GetTailLength() const noexcept
    {
        const D f = std::fabs(floorLevel);
        const D release = std::floor(f * D(0.05) * releaseSamples);
        const D peak = peakDecay > D(0.00001) ? std::floor(f / peakDecay) : D(0);
        const D tail = std::max(release, peak) + D(2) * static_cast<D>(size);
        if (!(tail < D(std::numeric_limits<int32_t>::max())))
            return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(tail);
    }

private:
    static D FromdB(D x) noexcept { return std::pow(D(10), x * D(0.05)); }
    static D TodB(D x) noexcept { return D(20) * std::log10(x); }

    S Coefficient(D samples, int32_t slotCount) const noexcept
    {
        if (samples == D(0))
            return S(0);
        return static_cast<S>(
            std::exp(-D(2.302585092994046) * static_cast<D>(size) / (static_cast<D>(slotCount) * samples * D(0.5))));
    }

    static S Flush(S value) noexcept
    {
        if constexpr (sizeof(S) == 4) {
            if ((std::bit_cast<uint32_t>(value) & 0x7F800000u) == 0)
                return S(0);
        }
        return value;
    }

    void Analyse(D* a) noexcept
    {
        transform.Forward(a);
        const int32_t half = size / 2;
        const int32_t bins = std::min(half + 1, spectrum.count);
        const D scaleFactor = D(4) / (normaliser * normaliser);
        int32_t j = 0;
        if constexpr (std::is_same_v<S, float> && std::is_same_v<D, double>) {
            // Bins 1 to half - 1 two at a time, masks in place of the attack or release choice.
            if (bins > 0) {
                Smooth(0, a[0] * a[0] * scaleFactor);
                j = 1;
            }
            const __m128d scale = _mm_set1_pd(scaleFactor);
            const __m128d attack = _mm_set1_pd(static_cast<D>(attackCoefficient));
            const __m128d release = _mm_set1_pd(static_cast<D>(releaseCoefficient));
            const __m128i exponent = _mm_set1_epi32(0x7F800000);
            if (FFTAnalyzerVectors::UsesAVX2())
                j = FFTAnalyzerVectors::SmoothBins(a, spectrum.data, j, std::min(bins, half), scaleFactor,
                                                   static_cast<D>(attackCoefficient),
                                                   static_cast<D>(releaseCoefficient));
            for (; j + 2 <= std::min(bins, half); j += 2) {
                const __m128d v0 = _mm_loadu_pd(a + 2 * j);
                const __m128d v1 = _mm_loadu_pd(a + 2 * j + 2);
                const __m128d re = _mm_unpacklo_pd(v0, v1);
                const __m128d im = _mm_unpackhi_pd(v0, v1);
                const __m128d power = _mm_add_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im));
                const __m128d p = _mm_mul_pd(_mm_cvtps_pd(_mm_cvtpd_ps(power)), scale);
                float* spectrumAt = spectrum.data + j;
                const __m128d sv =
                    _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(spectrumAt))));
                const __m128d rising = _mm_cmpge_pd(p, sv);
                const __m128d c = _mm_or_pd(_mm_and_pd(rising, attack), _mm_andnot_pd(rising, release));
                const __m128 r = _mm_cvtpd_ps(_mm_add_pd(p, _mm_mul_pd(c, _mm_sub_pd(sv, p))));
                const __m128i tiny = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r), exponent), _mm_setzero_si128());
                _mm_storel_epi64(reinterpret_cast<__m128i*>(spectrumAt),
                                 _mm_castps_si128(_mm_andnot_ps(_mm_castsi128_ps(tiny), r)));
            }
        }
        for (; j < bins; ++j) {
            D p;
            if (j == 0)
                p = a[0] * a[0];
            else if (j == half)
                p = a[1] * a[1];
            else
                p = static_cast<D>(static_cast<S>(a[2 * j] * a[2 * j] + a[2 * j + 1] * a[2 * j + 1]));
            Smooth(j, p * scaleFactor);
        }
    }

    // Bin j of the smoothed spectrum moves towards the power p.
    void Smooth(int32_t j, D p) noexcept
    {
        const D s = static_cast<D>(spectrum.data[j]);
        const D c = p >= s ? static_cast<D>(attackCoefficient) : static_cast<D>(releaseCoefficient);
        spectrum.data[j] = Flush(static_cast<S>(p + c * (s - p)));
    }

    Core::TDynamicVector<S, Core::CStepGrowthStrategy, Core::TMemoryCopier<S>> spectrum;
    TSpectrumTable<D> instantTable;
    TSpectrumTable<D> maxTable;
    S attackCoefficient = S(0);
    S releaseCoefficient = S(0);
    D releaseSamples = D(0);
    int32_t size = 0;
    int32_t samplesSinceUpdate = 0;
    Core::TDynamicVector<CFFTLocalData, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier<CFFTLocalData>> slots;
    TFFT<D> transform;
    Core::TDynamicVector<D, Core::CStepGrowthStrategy, Core::TMemoryCopier<D>> window;
    D normaliser = D(0);
    // The floor floorThreshold was computed for (NaN: none).
    D thresholdFloor = std::numeric_limits<D>::quiet_NaN();
    D floorThreshold = D(0);
};

using CFFTAnalyzer = TFFTAnalyzer<float, double>;

} // namespace Pellit::Audio::DSP::Algorithm
