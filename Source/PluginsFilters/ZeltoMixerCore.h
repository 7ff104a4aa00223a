/*
 * Adds gain curves for display to a multiband filter template: each band's response times its
 * channel's curve, and the sum of such products over the bands, all converted to dB. The curves
 * form a graph of function objects linked by raw pointers, with products feeding sums and both
 * feeding the compositions that the curve list exposes. Construction builds the graph once;
 * UpdateOutputObjects later re-points only the products, and only when the responses change. The
 * same update turns the channels' dirty reports into dirty flags of the output curves and then
 * clears those reports.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Pellit/Audio/DSP/TodBFunction.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "PluginsFilters/MultibandFromFilterBase.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

// The product's configuration of the core: 7 bands, slopes up to 16 (default 4), 20 Hz to 22 kHz,
// channel curve 0 shown per band and summed over the bands.
inline Pellit::Audio::DSP::CMultibandConfig ProductCoreConfig()
{
    Pellit::Audio::DSP::CMultibandConfig config;
    // Both lists name channel curve 0, so with 7 bands the core exposes 1 + 1 * 7 = 8 curves:
    // index 0 for the mixer, 1 to 7 for the bands.
    config.BandCurveIndices = {0};
    config.GlobalCurveIndices = {0};
    config.MinFrequency = 20.0;
    config.MaxFrequency = 22000.0;
    config.MaxSlope = 16;
    config.DefaultSlope = 4;
    config.BandsCount = 7;
    return config;
}

// The product's multiband core: the multiband template with its own description and the frequency
// responses of every band and of the whole mixer, in dB, as output curves (the mixer-wide curves
// first, then the band curves band by band).
template <class Channel>
class TZeltoMixerCore : public Pellit::Audio::DSP::TMultibandFromFilterBase<Channel>
{
    using Base = Pellit::Audio::DSP::TMultibandFromFilterBase<Channel>;

public:
    using IFilter = Pellit::Audio::DSP::IFilter;

    explicit TZeltoMixerCore(const Pellit::Audio::DSP::CMultibandConfig& config);
    // Fresh curve objects over the copy's own channels.
    TZeltoMixerCore(const TZeltoMixerCore& other);

    IFilter* Clone() const override { return new TZeltoMixerCore(*this); }
    const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    void UpdateOutputObjects() override;
    const Pellit::Audio::DSP::IConstFunctionValues& GetOutputCurvesValues() const override { return curveValues; }
    // This class only sets these flags; clearing them is left to whoever reads the curves.
    Pellit::Audio::DSP::IDirtyFlags& GetOutputCurvesDirty() override { return curveDirty; }

private:
    void Wire();
    void DescribeCurves();
    void PointProducts() noexcept;
    const Pellit::Math::IFunction* ChannelCurve(int32_t b, int32_t index) const noexcept;

    // Curves every band contributes once per band, and curves of the whole mixer.
    int32_t bandCurveCount;
    int32_t globalCurveCount;
    std::vector<int32_t> bandIndices;
    std::vector<int32_t> globalIndices;
    Pellit::Audio::DSP::CDirtyFlags curveDirty;
    // These vectors own the nodes of the graph, and the nodes point at one another, so resizing
    // one after Wire has linked them would leave dangling pointers.
    std::vector<Pellit::Math::CFunctionsProduct> bandProducts;
    std::vector<Pellit::Math::CFunctionsProduct> globalProducts;
    std::vector<Pellit::Math::CFunctionsSum> globalSums;
    std::vector<Pellit::Math::CFunctionsComposition> compositions;
    // Every composition holds the address of this one object, so it must stay in place once Wire
    // has run.
    Pellit::Audio::DSP::Functions::CTodBFunction todB{-200.0, 200.0};
    Pellit::Containers::TPointersValueVector<const Pellit::Math::IFunction> curveValues;
};

template <class Channel>
TZeltoMixerCore<Channel>::TZeltoMixerCore(const Pellit::Audio::DSP::CMultibandConfig& config)
    : Base(config),
      bandCurveCount(static_cast<int32_t>(config.BandCurveIndices.size())),
      globalCurveCount(static_cast<int32_t>(config.GlobalCurveIndices.size())),
      bandIndices(config.BandCurveIndices),
      globalIndices(config.GlobalCurveIndices)
{
    Wire();
    DescribeCurves();
}

template <class Channel>
TZeltoMixerCore<Channel>::TZeltoMixerCore(const TZeltoMixerCore& other)
    : Base(other),
      bandCurveCount(other.bandCurveCount),
      globalCurveCount(other.globalCurveCount),
      bandIndices(other.bandIndices),
      globalIndices(other.globalIndices)
{
    // The graph is linked anew because copied nodes would still point into other. The curve
    // descriptions are not rebuilt here.
    Wire();
}

template <class Channel>
const Pellit::Audio::DSP::IConstFilterProductInfo& TZeltoMixerCore<Channel>::GetProductInfo() const
{
    // The static is built on the first call and lives until the program ends, so the returned
    // reference outlives the filter.
    static const Pellit::Audio::DSP::CFilterProductInfo info(ProductMaker, "Zelto Mixer Core", "1.0",
                                                             ProductLegalNotice, "",
                                                             Pellit::Audio::DSP::FilterCategoryUnspecified, "");
    return info;
}

template <class Channel>
const Pellit::Math::IFunction* TZeltoMixerCore<Channel>::ChannelCurve(int32_t b, int32_t index) const noexcept
{
    // The result points into the channel's own curve values. An index outside 0 to count - 1 gives
    // null instead of an access past the end.
    const auto& curves = this->GetChannel(b).GetOutputCurvesValues();
    return index >= 0 && index < curves.GetCount() ? &curves.GetValue(index) : nullptr;
}

template <class Channel>
void TZeltoMixerCore<Channel>::Wire()
{
    const int32_t B = this->bandsCount;
    // Mixer-wide curves come first, then B entries for each band curve: curve j of band b sits at
    // globalCurveCount + j * B + b. With one curve of each kind and 7 bands, band 3 is at 1 + 0 +
    // 3 = 4.
    const int32_t curves = globalCurveCount + bandCurveCount * B;
    curveDirty.SetCount(curves);
    bandProducts = std::vector<Pellit::Math::CFunctionsProduct>(static_cast<size_t>(bandCurveCount * B));
    globalProducts = std::vector<Pellit::Math::CFunctionsProduct>(static_cast<size_t>(globalCurveCount * B));
    globalSums = std::vector<Pellit::Math::CFunctionsSum>(static_cast<size_t>(globalCurveCount));
    compositions = std::vector<Pellit::Math::CFunctionsComposition>(static_cast<size_t>(curves));
    curveValues.SetCount(curves);
    for (auto& p : bandProducts)
        p.SetCount(2);
    for (auto& p : globalProducts)
        p.SetCount(2);
    for (auto& c : compositions)
        c.SetCount(2);
    for (int32_t k = 0; k < globalCurveCount; ++k) {
        Pellit::Math::CFunctionsSum& sum = globalSums[static_cast<size_t>(k)];
        sum.SetCount(B);
        for (int32_t b = 0; b < B; ++b)
            sum.SetFunction(b, &globalProducts[static_cast<size_t>(k * B + b)]);
        // The sum is taken over linear gains and converted to dB afterwards; adding dB values
        // would multiply the gains instead.
        compositions[static_cast<size_t>(k)].SetFunction(0, &sum);
    }
    for (int32_t i = 0; i < bandCurveCount * B; ++i)
        compositions[static_cast<size_t>(globalCurveCount + i)].SetFunction(0, &bandProducts[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < curves; ++i) {
        compositions[static_cast<size_t>(i)].SetFunction(1, &todB);
        curveValues.SetPointer(i, &compositions[static_cast<size_t>(i)]);
        // New and copied filters start with every curve dirty, so a reader that goes by the flags
        // picks them all up the first time.
        curveDirty[i].SetDirty();
    }
    PointProducts();
}

template <class Channel>
void TZeltoMixerCore<Channel>::DescribeCurves()
{
    using namespace Pellit::DataModel::Objects;
    const int32_t B = this->bandsCount;
    // The frequency range is written out here and not taken from the config, so a change to
    // MinFrequency or MaxFrequency in ProductCoreConfig does not reach it.
    const CParamInfo x(ParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz");
    const CParamInfo global(ParamTypeReal, -60.0, 60.0, 0.0, "Gain", "dB");
    const CParamInfo band(ParamTypeReal, -60.0, 60.0, -60.0, "Gain", "dB");
    this->outputCurves.SetCount(globalCurveCount + bandCurveCount * B);
    for (int32_t i = 0; i < globalCurveCount + bandCurveCount * B; ++i)
        this->outputCurves[i] = CCurveInfo("", "", x, i < globalCurveCount ? global : band, nullptr);
}

template <class Channel>
void TZeltoMixerCore<Channel>::PointProducts() noexcept
{
    using Pellit::Audio::DSP::ConstantOne;
    using Pellit::Audio::DSP::ConstantZero;
    const int32_t B = this->bandsCount;
    auto point = [&](Pellit::Math::CFunctionsProduct& product, int32_t b, int32_t curve) {
        // A bypassed channel passes the band unchanged; a silenced or inactive band contributes nothing.
        product.SetFunction(0, this->IsBandActive(b) ? ChannelCurve(b, curve) : &ConstantOne());
        // With 4 active bands, band 5 gets the zero function as its second factor, so it adds
        // nothing to the mixer-wide sum.
        const bool sounds = b < this->GetActiveBands() && !this->IsBandFadedOut(b);
        product.SetFunction(1, sounds ? this->GetBandResponses().GetBandResponse(b) : &ConstantZero());
    };
    for (int32_t j = 0; j < bandCurveCount; ++j)
        for (int32_t b = 0; b < B; ++b)
            point(bandProducts[static_cast<size_t>(j * B + b)], b, bandIndices[static_cast<size_t>(j)]);
    for (int32_t k = 0; k < globalCurveCount; ++k)
        for (int32_t b = 0; b < B; ++b)
            point(globalProducts[static_cast<size_t>(k * B + b)], b, globalIndices[static_cast<size_t>(k)]);
}

template <class Channel>
void TZeltoMixerCore<Channel>::UpdateOutputObjects()
{
    // Read before the base update runs, so that a change the base deals with there is still known
    // afterwards.
    const bool changed = this->ResponsesChanged();
    Base::UpdateOutputObjects();
    if (changed)
        PointProducts();
    const int32_t B = this->bandsCount;
    // Every channel report is read before any is cleared, so that one curve index serving both a band
    // curve and a mixer-wide curve raises both.
    auto reported = [&](int32_t b, int32_t index) {
        auto& flags = this->GetChannel(b).GetOutputCurvesDirty();
        return index >= 0 && index < flags.GetCount() && flags.GetItem(index)->IsDirty();
    };
    for (int32_t k = 0; k < globalCurveCount; ++k) {
        // One reporting band is enough to make the whole sum stale, while a band curve depends
        // only on its own band. Changed responses mark both kinds.
        bool any = changed;
        for (int32_t b = 0; b < B; ++b)
            any = reported(b, globalIndices[static_cast<size_t>(k)]) || any;
        if (any)
            curveDirty[k].SetDirty();
    }
    for (int32_t j = 0; j < bandCurveCount; ++j)
        for (int32_t b = 0; b < B; ++b)
            if (changed || reported(b, bandIndices[static_cast<size_t>(j)]))
                curveDirty[globalCurveCount + j * B + b].SetDirty();
    // Only the listed indices are cleared; flags of other channel curves stay as they are. An
    // index in both lists is cleared twice, which does no harm.
    auto clear = [&](int32_t index) {
        for (int32_t b = 0; b < B; ++b) {
            auto& flags = this->GetChannel(b).GetOutputCurvesDirty();
            if (index >= 0 && index < flags.GetCount())
                flags.GetItem(index)->ClearDirty();
        }
    };
    for (int32_t index : bandIndices)
        clear(index);
    for (int32_t index : globalIndices)
        clear(index);
}

} // namespace PluginsFilters
