/*
 * Applies one gain, given in dB, to blocks of audio and reports it as a flat linear response.
 * UpdateParams turns the dB value into gains[0], and the entries above it hold per-sample factors
 * that move it within a block. ProcessContext hands the block to CFrameProcessor, which loads the
 * start value and the factors into the filter, runs the samples and then loads the end value. Both
 * classes work on the same gains array, so a filter can process one block at a time.
 */
#include "Common/Pellit/Audio/DSP/Gain.h"

#include "Common/Pellit/Audio/DSP/LeafFilterHelpers.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"

#include <emmintrin.h>

#include <algorithm>
#include <iterator>

namespace Pellit::Audio::DSP::Filters {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::ParamTypeReal;
using Math::FunctionsLibrary::FromdB;

namespace {

// Built once and shared by every gain filter. The gain curve carries linear gains although its unit
// reads "dB": skins draw it on that axis.
const CBaseCoreDSPFilter::CCurveInfos& OutputCurveInfos()
{
    static const CBaseCoreDSPFilter::CCurveInfos infos = [] {
        const CParamInfo frequency(ParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        const CParamInfo gain(ParamTypeReal, FromdB(-40.0), FromdB(40.0), FromdB(0.0), "Gain", "dB", "");
        const CParamInfo phase(ParamTypeReal, 0.0, 1.0, 0.0, "Phase", "", "");
        // BindOutputs and UpdateOutputObjects rely on this order: gain at index 0, phase at 1.
        CBaseCoreDSPFilter::CCurveInfos list(2);
        list[0] = CCurveInfo("Frequency Response (Gain)", nullptr, frequency, gain, nullptr);
        list[1] = CCurveInfo("Frequency Response (Phase)", nullptr, frequency, phase, nullptr);
        return list;
    }();
    return infos;
}

} // namespace

void CFrameProcessor::Configure(int32_t inputCount, int32_t outputCount)
{
    inputs = std::max(inputCount, 0);
    outputs = std::max(outputCount, 0);
    // One frame serves both gathering and scattering, so it takes the larger count: 2 inputs and 4
    // outputs need 4 floats.
    frame.assign(static_cast<size_t>(std::max(inputs, outputs)), 0.0f);
    inputBuffers.assign(static_cast<size_t>(inputs), nullptr);
    inputStrides.assign(static_cast<size_t>(inputs), 0);
    inputPositions.assign(static_cast<size_t>(inputs), 0);
    outputBuffers.assign(static_cast<size_t>(outputs), nullptr);
    outputStrides.assign(static_cast<size_t>(outputs), 0);
    outputPositions.assign(static_cast<size_t>(outputs), 0);
}

void CFrameProcessor::Process(CGain& gain, const CProcessContext& context) noexcept
{
    // A block without enough streams is dropped whole, so its start and end values are not applied
    // either; surplus streams are ignored.
    if (!context.inputs || !context.outputs || context.inputs->GetCount() < inputs ||
        context.outputs->GetCount() < outputs)
        return;
    int32_t m = 0;
    if (context.variations) {
        if (const IConstFilterProperties* start = context.variations->GetStartProperties())
            gain.SetParamsValues(*start);
        const IConstVariationRows& rows = context.variations->GetVariations(InputKindParams);
        m = std::min(rows.GetCount(), CGain::MaxRampOrder);
        // Row i lands in gains[i + 1], and the limit on m keeps that index inside the array.
        // Adding dB means multiplying the linear gain: a rise of 6 dB over 480 frames is a first
        // row of 0.0125 dB, turned into one factor per sample.
        for (int32_t i = 0; i < m; ++i)
            gain.ApplyRampTerm(*rows.GetItem(i), i + 1);
    }
    // No stream is read or written past its samples.
    int32_t frames = context.framesCount;
    for (int32_t c = 0; c < inputs; ++c) {
        const IAudioStream& stream = *context.inputs->GetItem(c);
        inputBuffers[c] = stream.GetConstBuffer();
        inputStrides[c] = stream.GetStride();
        inputPositions[c] = 0;
        frames = std::min(frames, stream.GetSamplesCount());
    }
    for (int32_t c = 0; c < outputs; ++c) {
        IAudioStream& stream = *context.outputs->GetItem(c);
        outputBuffers[c] = stream.GetBuffer();
        outputStrides[c] = stream.GetStride();
        outputPositions[c] = 0;
        frames = std::min(frames, stream.GetSamplesCount());
    }
    if (inputs == 1 && outputs == 1) {
        // One channel needs no frame: the same products, with the gains in registers.
        const float* in = inputBuffers[0];
        float* out = outputBuffers[0];
        const ptrdiff_t inStride = inputStrides[0];
        const ptrdiff_t outStride = outputStrides[0];
        float g[CGain::MaxRampOrder + 1];
        std::copy(std::begin(gain.gains), std::end(gain.gains), g);
        if (m == 0 && inStride == 1 && outStride == 1) {
            const float g0 = g[0];
            int32_t t = 0;
            // Four at a time, unless the streams overlap in part (each sample must be read before any
            // write reaches it).
            if (out == in || out + frames <= in || in + frames <= out) {
                const __m128 gain4 = _mm_set1_ps(g0);
                const __m128i exponent = _mm_set1_epi32(0x7F800000);
                // With 10 frames this handles 8 and leaves t at 8 for the scalar loop, which takes
                // all of them when the streams partly overlap. A product whose exponent bits are
                // all zero is zero or subnormal, and the mask turns it into plain zero.
                for (; t + 4 <= frames; t += 4) {
                    const __m128 y = _mm_mul_ps(_mm_loadu_ps(in + t), gain4);
                    const __m128i tiny =
                        _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(y), exponent), _mm_setzero_si128());
                    _mm_storeu_ps(out + t, _mm_andnot_ps(_mm_castsi128_ps(tiny), y));
                }
            }
            for (; t < frames; ++t)
                out[t] = FlushSubnormal(in[t] * g0);
        } else {
            for (int32_t t = 0; t < frames; ++t) {
                out[t * outStride] = FlushSubnormal(in[t * inStride] * g[0]);
                // Steps from the highest factor down, so each one is already advanced when the one
                // below uses it. From 0 dB with terms of 1 and 0.5 dB, the gain goes to 1.5 and
                // then 3.5 dB.
                for (int32_t k = m - 1; k >= 0; --k)
                    g[k] *= g[k + 1];
            }
        }
        // Leaves the filter in the state the frame path reaches through StepRamp; without end
        // values the next block carries on from there.
        std::copy(std::begin(g), std::end(g), gain.gains);
    } else {
        float* const f = frame.data();
        for (int32_t t = 0; t < frames; ++t) {
            for (int32_t c = 0; c < inputs; ++c) {
                f[c] = inputBuffers[c][inputPositions[c]];
                inputPositions[c] += inputStrides[c];
            }
            // With more outputs than inputs the rest are silent; with more inputs than outputs the
            // surplus samples are read but neither scaled nor written.
            for (int32_t c = inputs; c < outputs; ++c)
                f[c] = 0.0f;
            gain.ProcessFrame(f, outputs);
            for (int32_t c = 0; c < outputs; ++c) {
                outputBuffers[c][outputPositions[c]] = f[c];
                outputPositions[c] += outputStrides[c];
            }
            for (int32_t k = m - 1; k >= 0; --k)
                gain.StepRamp(k);
        }
    }
    if (context.variations) {
        // Repeated multiplication gathers rounding error, so the end values set the gain afresh
        // instead of trusting the last step.
        if (const IConstFilterProperties* end = context.variations->GetEndProperties())
            gain.SetParamsValues(*end);
    }
}

CGain::CGain(const CSettings& settings)
    : frameProcessor(static_cast<int32_t>(settings.channels), static_cast<int32_t>(settings.channels)),
      processInfo(static_cast<int32_t>(settings.channels), static_cast<int32_t>(settings.channels), nullptr, nullptr)
{
    CParamInfos params(1);
    params[0] = CParamInfo(ParamTypeReal, settings.minGain, settings.maxGain, 0.0, "Gain", "dB", "",
                           new CParamValueToText(settings.valueFormat.c_str(), false, "{value}"));
    SetInputParamsInfo(params);
    SetOutputCurvesInfo(OutputCurveInfos());
    BindOutputs();
}

// IFilter is a virtual base, which the most derived class must copy itself. The clone keeps the
// current gains, but its output list and flags are built new, and BindOutputs points the list at
// the clone's own two functions.
CGain::CGain(const CGain& other)
    : IFilter(other),
      CBaseCoreDSPFilter(other),
      frameProcessor(other.frameProcessor),
      gainResponse(other.gainResponse),
      processInfo(other.processInfo)
{
    std::copy(std::begin(other.gains), std::end(other.gains), gains);
    BindOutputs();
}

void CGain::BindOutputs() noexcept
{
    outputValues.SetPointer(0, &gainResponse);
    outputValues.SetPointer(1, &phaseResponse);
}

const IConstFilterProductInfo& CGain::GetProductInfo() const
{
    static const CFilterProductInfo info("Quillfen Audio", "Quillfen's Gain", "2.0", LeafFilterLegalNotice, "",
                                         FilterCategoryUnspecified, "");
    return info;
}

void CGain::UpdateParams(const IConstParamsValues& values) noexcept
{
    // Until there is a sample rate the gain keeps its last value.
    if (sampleRate != 0.0 && values.GetCount() == 1)
        gains[0] = static_cast<float>(FromdB(values.GetValue(0)));
}

void CGain::OnInit(const CFilterInitSettings&) { frameProcessor.Configure(inputsCount, outputsCount); }

void CGain::ProcessContext(const CProcessContext& context) noexcept { frameProcessor.Process(*this, context); }

void CGain::ApplyRampTerm(const IConstParamsValues& row, int32_t i) noexcept
{
    if (row.GetCount() == 1)
        gains[i] = static_cast<float>(FromdB(row.GetValue(0)));
}

void CGain::ProcessFrame(float* frame, int32_t outputs) const noexcept
{
    for (int32_t c = 0; c < outputs; ++c)
        frame[c] = FlushSubnormal(frame[c] * gains[0]);
}

void CGain::UpdateOutputObjects()
{
    const double g = static_cast<double>(gains[0]);
    // Both comparisons are false for NaN, so such a gain leaves the curve and its flag alone.
    if (gainResponse.GetValue() < g || gainResponse.GetValue() > g) {
        gainResponse.SetValue(g);
        outputDirty.GetItem(0)->SetDirty();
    }
    // The phase is constant, so no flag is raised for it.
    phaseResponse.SetValue(0.0);
}

} // namespace Pellit::Audio::DSP::Filters
