/*
 * Measures the spectrum of incoming audio and publishes two curves per channel, an instant one and
 * a peak one. ProcessStreams feeds samples to the engines, one per channel or a single one fed
 * with the average of the channels. UpdateOutputData then has the engines refresh their tables and
 * notes which changed, and UpdateOutputObjects copies those tables into the curves and marks the
 * outputs dirty. Curves, output pointers and dirty flags share one numbering: channel c has its
 * instant curve at 2c and its max curve at 2c + 1. OnInit reserves for the largest settings, so
 * that UpdateParams can reconfigure the engines during processing.
 */
#include "Common/Pellit/Audio/DSP/SpectrumAnalyzer.h"

#include "Common/Pellit/Audio/DSP/LeafFilterHelpers.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

namespace Pellit::Audio::DSP::Filters {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::ParamTypeInteger;
using DataModel::Objects::ParamTypeReal;

namespace {

// Positions in both the parameter list below and the values UpdateParams reads, so an entry moved
// here moves in both. InputsCount must stay last: it sizes the list and is the fewest values
// UpdateParams accepts.
enum EInput : int32_t
{
    InputPrecision,
    InputSpeed,
    InputAttack,
    InputRelease,
    InputPeakReset,
    InputAbsThreshold,
    InputRelThreshold,
    InputsCount
};

// Whole seconds, so two analysers seeded within the same second draw the same phase.
uint32_t CalendarSeed() { return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) % 4294967295u); }

// Built on the first call and shared by all analysers afterwards; the list is filled by index, so
// its order follows EInput.
const CBaseCoreDSPFilter::CParamInfos& InputParamInfos()
{
    static const CBaseCoreDSPFilter::CParamInfos infos = [] {
        CBaseCoreDSPFilter::CParamInfos list(InputsCount);
        list[InputPrecision] = CParamInfo(ParamTypeInteger, 1.0, 10.0, 7.0, "Precision", "",
                                          "Precision of the audio to frequencies transform.");
        list[InputSpeed] = CParamInfo(ParamTypeReal, 0.0, 200.0, 100.0, "Speed", "%", "");
        list[InputAttack] = CParamInfo(ParamTypeReal, 0.0, 5000.0, 0.0, "Attack", "ms", "");
        list[InputRelease] = CParamInfo(ParamTypeReal, 0.0, 5000.0, 300.0, "Release", "ms", "");
        list[InputPeakReset] = CParamInfo(ParamTypeReal, 0.0, 60.0, 0.0, "Peak Reset", "dB/s", "");
        list[InputAbsThreshold] = CParamInfo(ParamTypeReal, -120.0, 0.0, -120.0, "Abs Threshold", "dB", "");
        list[InputRelThreshold] = CParamInfo(ParamTypeReal, 0.0, 100.0, 0.0, "Rel Threshold", "%", "");
        return list;
    }();
    return infos;
}

// Describes the outputs in the order BindOutputs fills them: with two channels, entries 0 and 1
// belong to the first channel, 2 and 3 to the second. The floor level is the lower end of the
// level axis, with 0 dB at the top.
CBaseCoreDSPFilter::CCurveInfos MakeOutputCurveInfos(const CSpectrumAnalyzer::CSettings& s)
{
    const int32_t n = static_cast<int32_t>(s.channels);
    const CParamInfo level(ParamTypeReal, s.floorLevel, 0.0, s.floorLevel, "Gain", "dB", "");
    const CCurveInfo single[2] = {
        CCurveInfo("Instant Spectrum", nullptr,
                   CParamInfo(ParamTypeReal, s.minFrequency, s.maxFrequency, s.minFrequency, "Frequency", "Hz", ""),
                   level, nullptr),
        // The max curve's axis is fixed, whatever the settings say.
        CCurveInfo("Max Spectrum", nullptr, CParamInfo(ParamTypeReal, 10.0, 22000.0, 10.0, "Frequency", "Hz", ""),
                   level, nullptr),
    };
    CBaseCoreDSPFilter::CCurveInfos list(2 * n);
    for (int32_t c = 0; c < n; ++c) {
        for (int32_t k = 0; k < 2; ++k) {
            CCurveInfo& info = list[2 * c + k];
            // Copied before renaming, so the template keeps its plain name for the next channel. A
            // single channel keeps the plain name as well.
            info = single[k];
            if (n > 1)
                info.SetName(ChannelName(single[k].GetName(), c).c_str());
        }
    }
    return list;
}

} // namespace

// Shared by all instances and called in BindOutputs when the phase is random; pointing it at a
// function with a fixed result makes the phase repeatable.
uint32_t (*CSpectrumAnalyzer::seedSource)() = &CalendarSeed;

// The base size 2^(precision + 4) holds at 44100 Hz and scales with the rate, so the window lasts
// about as long at other rates; the result is then rounded to a power of two. Precision 7 gives
// 2048 at 44100 Hz.
int32_t CSpectrumAnalyzer::ComputeFFTSize(int32_t precision, double sampleRate) noexcept
{
    precision = std::clamp(precision, 0, 26);
    const double scaled = std::trunc(std::ldexp(1.0, precision + 4) * sampleRate * 2.2675736961451248e-05 + 0.5);
    const int64_t s = scaled > 0.0 ? static_cast<int64_t>(std::min(scaled, 1073741824.0)) : 0;
    int64_t p;
    if (s >= 2 && (s & (s - 1)) == 0) {
        p = s;
    } else {
        // Ends at the first power of two above s, so s lies between p / 2 and p.
        p = 1;
        while (p <= s)
            p <<= 1;
    }
    // Takes the nearer power of two, a tie going to the lower. Precision 7 at 48000 Hz gives s =
    // 2229 and p = 4096; the midpoint is 3072, so n is 2048.
    const int64_t n = s > (p + p / 2) / 2 ? p : p / 2;
    // The Hann window divides by N - 1 and the table range by N - 1: low rates must not reach 1 or 0.
    return static_cast<int32_t>(std::clamp<int64_t>(n, 4, 1 << 30));
}

// The number of analyses overlapping within one window: the speed sets a rate f from 1 per second
// at 0 % to 20 at 200 %, and the window length is divided by the interval between them. For 16384
// points at 44100 Hz and speed 100, f is 10.5, the interval 4200 samples, and 3.9 rounds to 4.
int32_t CSpectrumAnalyzer::ComputeSlotsCount(int32_t size, double speed, double sampleRate) noexcept
{
    const double f = speed * 19.0 * 0.005 + 1.0;
    double x = static_cast<double>(size) / (sampleRate / f);
    // Written as a negation so that NaN also ends up as one slot.
    if (!(x >= 1.0))
        x = 1.0;
    return static_cast<int32_t>(std::min(std::trunc(x + 0.5), 65536.0));
}

CSpectrumAnalyzer::CSpectrumAnalyzer(const CSettings& settings)
    : processInfo(static_cast<int32_t>(settings.channels), 0, nullptr, nullptr),
      outputValues(2 * static_cast<int32_t>(settings.channels)),
      outputDirty(2 * static_cast<int32_t>(settings.channels)),
      instantCurves(settings.channels),
      maxCurves(settings.channels),
      changed(settings.channels, 0),
      minFrequency(settings.minFrequency),
      maxFrequency(settings.maxFrequency),
      floorLevel(settings.floorLevel),
      sumMode(settings.sumChannels != 0 && settings.channels != 1),
      randomPhase(settings.phase < 0.0)
{
    // Summing needs one engine however many channels there are. The curve vectors still have one
    // entry per channel.
    engines.resize(sumMode ? 1 : settings.channels);
    // A negative phase, which asks for a random one, passes through here and is replaced in
    // BindOutputs.
    for (CEngine& engine : engines)
        engine.phase = settings.phase < 1.0 ? settings.phase : 1.0;
    if (sumMode) {
        readOffsets.assign(settings.channels, 0);
        // Dividing by the channel count keeps the level of a signal present on all channels: four
        // channels give 0.25.
        averageFactor = 1.0f / static_cast<float>(settings.channels);
    }
    SetInputParamsInfo(InputParamInfos());
    SetOutputCurvesInfo(MakeOutputCurveInfos(settings));
    // An editor may draw the spectra before the first block: they start flat at the floor.
    const double floor[2] = {floorLevel, floorLevel};
    for (std::vector<CCurve>* curves : {&instantCurves, &maxCurves}) {
        for (CCurve& curve : *curves) {
            curve.GetTable().SetValues(floor, 2);
            curve.GetTable().SetMax(maxFrequency);
        }
    }
    BindOutputs();
}

// outputValues takes only the count from other, because its pointers lead to the other analyser's
// curves; BindOutputs aims them at this object's own. With a random phase the copy also draws a
// new one.
CSpectrumAnalyzer::CSpectrumAnalyzer(const CSpectrumAnalyzer& other)
    : IFilter(other),
      CBaseCoreDSPFilter(other),
      processInfo(other.processInfo),
      engines(other.engines),
      outputValues(other.outputValues.GetCount()),
      outputDirty(other.outputDirty),
      instantCurves(other.instantCurves),
      maxCurves(other.maxCurves),
      changed(other.changed),
      minFrequency(other.minFrequency),
      maxFrequency(other.maxFrequency),
      floorLevel(other.floorLevel),
      sumMode(other.sumMode),
      readOffsets(other.readOffsets),
      averageFactor(other.averageFactor),
      randomPhase(other.randomPhase)
{
    BindOutputs();
}

// Needs the engines and curves at their final sizes. The outputs hold addresses of elements of
// instantCurves and maxCurves, so resizing either vector afterwards would leave them dangling.
void CSpectrumAnalyzer::BindOutputs()
{
    const int32_t n = static_cast<int32_t>(instantCurves.size());
    for (int32_t c = 0; c < n; ++c) {
        // In sum mode channels beyond the first fall back to curve 0: with two channels, outputs 0
        // and 2 share one instant curve, 1 and 3 one max curve.
        const int32_t source = c < GetEnginesCount() ? c : 0;
        outputValues.SetPointer(2 * c, &instantCurves[static_cast<size_t>(source)]);
        outputValues.SetPointer(2 * c + 1, &maxCurves[static_cast<size_t>(source)]);
    }
    if (randomPhase) {
        // One draw serves all engines, so the channels keep a common phase. The factor 2^-32 maps
        // the 32-bit number to 0 .. 1, where 1 is reachable through rounding to float.
        std::mt19937 generator(seedSource());
        const float u = static_cast<float>(static_cast<double>(generator()) * 0x1p-32);
        for (CEngine& engine : engines)
            engine.phase = u;
    }
    // The engines gate and fall to -200 dB, below every level the curves show: the settings' floor is
    // only the curves' level axis and the value they hold before the first analysis.
    for (CEngine& engine : engines) {
        if (engine.floorLevel < -200.0 || engine.floorLevel > -200.0) {
            engine.floorLevel = -200.0;
            engine.newData = true;
        }
    }
}

const IConstFilterProductInfo& CSpectrumAnalyzer::GetProductInfo() const
{
    static const CFilterProductInfo info("Quillfen Audio", "Spectrum Analyzer", "1.0", LeafFilterLegalNotice,
                                         "Spectrum Analyzer", FilterCategoryUnspecified, "");
    return info;
}

// UpdateParams gives the engines identical settings, so the first speaks for all. There may be
// none after OnInit with no inputs.
int32_t CSpectrumAnalyzer::GetTailLength() const noexcept { return engines.empty() ? 0 : engines[0].GetTailLength(); }

void CSpectrumAnalyzer::UpdateParams(const IConstParamsValues& values) noexcept
{
    const double r = sampleRate;
    // The rate is a divisor below, and a shorter list would be read past its end.
    if (r == 0.0 || values.GetCount() < InputsCount)
        return;
    // Within the ranges that Init reserved for, so that a change inside a block allocates nothing.
    const double precision = values.GetValue(InputPrecision);
    // Fractions are cut off, 7.9 becoming 7; NaN fails the comparison and becomes 1.
    const int32_t p = precision >= 1.0 ? static_cast<int32_t>(std::min(precision, double(MaxPrecision))) : 1;
    const int32_t n = ComputeFFTSize(p, r);
    // Milliseconds to samples: 300 ms at 48000 Hz is 14400.
    const double release = values.GetValue(InputRelease) * 0.001 * r;
    const double attack = values.GetValue(InputAttack) * 0.001 * r;
    const double speed = std::clamp(values.GetValue(InputSpeed), 0.0, MaxSpeed);
    const int32_t slots = ComputeSlotsCount(n, speed, r);
    // dB per second to dB per sample: 60 dB/s at 48000 Hz is 0.00125.
    const double decay = values.GetValue(InputPeakReset) / r;
    // Doubling the decibels squares the linear ratio, so -60 dB is converted as -120 and the
    // engine receives a squared threshold.
    const double absolute = Math::FunctionsLibrary::FromdB(2.0 * values.GetValue(InputAbsThreshold));
    const double relative = values.GetValue(InputRelThreshold) * 0.01;
    for (CEngine& engine : engines) {
        engine.Configure(r, n, attack, release, slots, MaxAnalysedFrequency);
        // newData is raised only when the threshold really differs or was not in use yet;
        // repeating the same parameters leaves it alone.
        if (!engine.useAbsoluteThreshold || engine.absoluteThreshold < absolute ||
            engine.absoluteThreshold > absolute) {
            engine.absoluteThreshold = absolute;
            engine.useAbsoluteThreshold = true;
            engine.newData = true;
        }
        if (!engine.useRelativeThreshold || engine.relativeThreshold < relative ||
            engine.relativeThreshold > relative) {
            engine.relativeThreshold = relative;
            engine.useRelativeThreshold = true;
            engine.newData = true;
        }
        engine.peakDecay = decay;
    }
}

// Parameters at the start of the block are applied before its samples and those at the end after
// them, so the whole block is analysed with the start values. The output streams are left
// untouched. A block skipped for lack of channels applies neither set.
void CSpectrumAnalyzer::ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams&, int32_t frames,
                                       const IConstFilterPropertiesVariations* variations) noexcept
{
    // In sum mode too: a block carrying fewer channels than the analyser sums is skipped.
    const int32_t needed = sumMode ? static_cast<int32_t>(readOffsets.size()) : GetEnginesCount();
    if (inputs.GetCount() < needed)
        return;
    if (variations) {
        if (const IConstFilterProperties* start = variations->GetStartProperties())
            SetParamsValues(*start);
    }
    if (sumMode) {
        const int32_t n = needed;
        for (int32_t c = 0; c < n; ++c) {
            readOffsets[static_cast<size_t>(c)] = 0;
            // The channels are read in step, so the shortest stream limits the block: 512 frames
            // with a stream of 480 samples gives 480.
            frames = std::min(frames, inputs.GetItem(c)->GetSamplesCount());
        }
        CEngine& engine = engines[0];
        for (int32_t t = 0; t < frames; ++t) {
            float x = 0.0f;
            for (int32_t c = 0; c < n; ++c) {
                const IAudioStream& stream = *inputs.GetItem(c);
                int32_t& offset = readOffsets[static_cast<size_t>(c)];
                x += stream.GetConstBuffer()[offset];
                // Each stream advances by its own stride, so interleaved and separate buffers can
                // be mixed.
                offset += stream.GetStride();
            }
            engine.ProcessSample(x * averageFactor);
        }
    } else {
        for (int32_t k = 0; k < GetEnginesCount(); ++k) {
            const IAudioStream& stream = *inputs.GetItem(k);
            const float* samples = stream.GetConstBuffer();
            const int32_t stride = stream.GetStride();
            // Unlike in sum mode, a short stream shortens only its own engine's block.
            const int32_t count = std::min(frames, stream.GetSamplesCount());
            CEngine& engine = engines[static_cast<size_t>(k)];
            engine.ProcessSamples(samples, stride, count);
        }
    }
    if (variations) {
        if (const IConstFilterProperties* end = variations->GetEndProperties())
            SetParamsValues(*end);
    }
}

void CSpectrumAnalyzer::Advance(int32_t frames) noexcept
{
    for (CEngine& engine : engines)
        engine.Advance(frames);
}

void CSpectrumAnalyzer::UpdateOutputData()
{
    // Accumulated with |=, so a change not yet copied by UpdateOutputObjects survives a later call
    // that finds nothing new.
    for (int32_t k = 0; k < GetEnginesCount(); ++k)
        changed[static_cast<size_t>(k)] |= engines[static_cast<size_t>(k)].UpdateOutputs() ? 1 : 0;
}

// Second half of the update: only engines flagged by UpdateOutputData are copied, and their flags
// are cleared so that the next call does not repeat the work.
void CSpectrumAnalyzer::UpdateOutputObjects()
{
    for (int32_t k = 0; k < GetEnginesCount(); ++k) {
        if (!changed[static_cast<size_t>(k)])
            continue;
        changed[static_cast<size_t>(k)] = 0;
        const CEngine& engine = engines[static_cast<size_t>(k)];
        engine.GetInstantTable().CopyTo(instantCurves[static_cast<size_t>(k)]);
        engine.GetMaxTable().CopyTo(maxCurves[static_cast<size_t>(k)]);
        outputDirty.GetItem(2 * k)->SetDirty();
        outputDirty.GetItem(2 * k + 1)->SetDirty();
    }
    // The other channels show the first one's curves, so their flags must follow its own. With
    // three channels, a dirty output 0 marks 2 and 4, and a dirty output 1 marks 3 and 5.
    if (sumMode) {
        for (int32_t k = 0; k < 2; ++k) {
            if (!outputDirty.GetItem(k)->IsDirty())
                continue;
            for (int32_t c = 1; 2 * c + k < outputDirty.GetCount(); ++c)
                outputDirty.GetItem(2 * c + k)->SetDirty();
        }
    }
}

void CSpectrumAnalyzer::OnInit(const CFilterInitSettings&)
{
    // Without summing there is one engine per input; the sum engine stays single whatever the
    // input count.
    if (!sumMode)
        engines.resize(static_cast<size_t>(std::max(inputsCount, 0)));
    if (sampleRate > 0.0) {
        // Size and slots both grow with precision and speed, so the two maxima bound what
        // UpdateParams can ask for at this rate.
        const int32_t n = ComputeFFTSize(MaxPrecision, sampleRate);
        const int32_t slots = ComputeSlotsCount(n, MaxSpeed, sampleRate);
        // Bins lie sampleRate / n apart, so this is the index nearest the highest analysed
        // frequency, plus one for bin 0.
        const double bins = std::trunc(n * MaxAnalysedFrequency / sampleRate + 0.5) + 1.0;
        for (CEngine& engine : engines)
            engine.Reserve(n, slots, static_cast<int32_t>(std::min(bins, 16777216.0)));
    }
}

void CSpectrumAnalyzer::OnReset()
{
    for (CEngine& engine : engines)
        engine.Reset();
}

} // namespace Pellit::Audio::DSP::Filters
