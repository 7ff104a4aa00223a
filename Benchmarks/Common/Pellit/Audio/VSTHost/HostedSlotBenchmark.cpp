// One hosted slot around a plug-in that does nothing, against the mono product chain (7 bands,
// slope 16), at 512 frames, in one run. The slot's own cost is the channel with the slot less the
// channel without it; "per_frame" is the time per sample frame.
#include <benchmark/benchmark.h>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/ZeltoMixer.h"

#include <random>
#include <string>
#include <vector>

namespace {

using namespace Pellit::Audio;
constexpr int32_t Frames = 512;

// The buffers, streams, context and property values for running one mono filter; constructing it
// also initialises that filter. The context points at members of this object, so a copy would
// still refer to the original's streams.
struct CBlock
{
    explicit CBlock(DSP::IFilter& filter) : input(Frames), output(Frames)
    {
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = Frames;
        settings.ioConfigurationIndex = 1;
        filter.Init(44100.0, settings);
        // The fixed seed gives each benchmark the same input, which keeps their figures
        // comparable.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        for (float& x : input)
            x = d(rng);
        float* in[1] = {input.data()};
        float* out[1] = {output.data()};
        inputs.SetBuffers(in, Frames);
        outputs.SetBuffers(out, Frames);
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.framesCount = Frames;
        values.SetDefaultsFrom(filter);
    }
    std::vector<float> input, output;
    DSP::CAudioStreams inputs{1}, outputs{1};
    DSP::CProcessContext context;
    DSP::CFilterProperties values;
};

void Measure(benchmark::State& state, DSP::IFilter& filter, CBlock& block)
{
    for (auto _ : state) {
        filter.Process(block.context);
        benchmark::DoNotOptimize(block.output.data());
    }
    // The rate flag divides the frames by the elapsed seconds and the invert flag turns the result
    // over. For example, 1000 iterations in 0.512 s are 512000 frames, or 1e6 frames per second,
    // reported as 1e-6 s per frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * Frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MonoChain7Bands16(benchmark::State& state)
{
    PluginsFilters::CZeltoMixer mixer;
    CBlock block(mixer);
    const int32_t n = mixer.GetCore().GetChannelParamsCount();
    block.values.SetChangedParam(DSP::CMultibandIndices::Bands, 7);
    // Seven bands have six borders between them, so slopes 0 to 5 are set.
    for (int32_t c = 0; c < 6; ++c)
        block.values.SetChangedParam(DSP::CMultibandIndices::Slope(n, c), 16);
    // The edits above sit only in the block's values until this call hands them to the mixer, so
    // it has to come before the measurement.
    mixer.SetParamsValues(block.values);
    Measure(state, mixer, block);
}

void BM_ChannelWithoutSlot(benchmark::State& state)
{
    PluginsFilters::CMixerChannel channel;
    CBlock block(channel);
    channel.SetParamsValues(block.values);
    Measure(state, channel, block);
}

void BM_ChannelWithHostedSlot(benchmark::State& state)
{
    PluginsFilters::CMixerChannel channel;
    CBlock block(channel);
    channel.SetParamsValues(block.values);
    auto* value = new VSTHost::CVSTPluginPropertyValue;
    // Nothing else holds the value yet, so a failed load has to delete it here.
    if (!value->LoadPlugin((std::string(ZM_TEST_VST_DIR) + "/ZMTestNull.so").c_str(), 0)) {
        delete value;
        state.SkipWithError("the do-nothing test plug-in did not load");
        return;
    }
    // Repeats the sample rate and block size the block used to initialise the channel; the two
    // must agree.
    const DSP::CAudioInitInfo init{44100.0, Frames, 1, 1, 1, 1};
    Plugin::ConnectHostedValue(*value, channel.GetInputCustomPropertiesInfo().GetItem(0), nullptr, &init);
    auto* item = new DSP::CCustomPropertyItem(static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(value));
    // The channel already received the defaults from the first call, so their flags are cleared
    // and the custom property is then marked by itself for the second call.
    block.values.ClearAllDirty();
    block.values.customPropertiesValues.SetValue(0, *item);
    // Gives up this function's own reference. It must follow SetValue, which still needs the item
    // alive.
    item->Release();
    block.values.dirtyFlags[DSP::InputKindCustomProperties][0].SetDirty();
    channel.SetParamsValues(block.values);
    Measure(state, channel, block);
}

} // namespace

BENCHMARK(BM_MonoChain7Bands16);
BENCHMARK(BM_ChannelWithoutSlot);
BENCHMARK(BM_ChannelWithHostedSlot);
