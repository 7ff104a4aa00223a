/*
 * Drives a recording filter through Init, Process and ProcessSilence and reads back which hooks
 * ran, in which order and with what arguments. The recorder joins its hook names into one string,
 * so a test clears the log after setup and then compares a single text. Much of the file turns on
 * one shared value, the count of silent samples: Init and Process set it to zero, ProcessSilence
 * raises it by the block length, and its size against the tail decides whether a silent block
 * still runs or is skipped and cleared.
 */
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Support/RecordingFilter.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::DSP;
using ZMTest::CRecordingFilter;

namespace {

// A count of -1 asks for as many channels as the configuration has, and an index of -1 picks the
// default configuration. With defaults set, Init also pushes the default parameter values into the
// filter.
CFilterInitSettings Settings(int32_t inputs, int32_t outputs, int32_t index = -1, bool defaults = false)
{
    CFilterInitSettings s;
    s.setDefaultInputs = defaults ? 1 : 0;
    s.ioConfigurationIndex = index;
    s.inputsCount = inputs;
    s.outputsCount = outputs;
    return s;
}

// One output channel of a block, with the context that carries it.
struct Block
{
    // The context points at members of this same object, so a copied Block would still refer to
    // the streams of the one it was copied from. Keep it in place while its context is in use.
    explicit Block(int32_t frames = 512)
    {
        output.samples.SetCount(frames);
        // Starting from 1.0 makes clearing visible: an output that reads 0.0 afterwards was really
        // written.
        for (int32_t i = 0; i < frames; ++i)
            output.samples.data[i] = 1.0f;
        context.outputs = &outputs;
        context.inputs = &inputs;
        context.framesCount = frames;
    }

    CDynamicAudioStream output;
    CAudioStreamToStreams outputs{&output, false};
    // The length stays at 512 whatever frames is, so the tests that use shorter blocks replace
    // these inputs with null.
    CEmptyStreams inputs{2, 512};
    CProcessContext context;
};

} // namespace

TEST(BaseCoreDSPFilter, InitClampsChannelCountsToTheConfiguration)
{
    struct Case
    {
        // Requests above the configuration are cut to it, as 5 in / 7 out becomes 2 / 1, while
        // smaller ones are kept, as 1 / 0 stays 1 / 0. Indices 3 and -2 match no alternative and
        // get the default's 2 / 1.
        int32_t wantedIn, wantedOut, index, in, out;
    };
    // Default configuration 2 in / 1 out; alternative 1 ("Mono") is 1 in / 1 out.
    for (const Case c : {Case{-1, -1, -1, 2, 1}, Case{5, 7, -1, 2, 1}, Case{1, 0, -1, 1, 0}, Case{-1, -1, 1, 1, 1},
                         Case{5, 5, 1, 1, 1}, Case{-1, -1, 3, 2, 1}, Case{-1, -1, -2, 2, 1}}) {
        CRecordingFilter filter;
        filter.Init(48000.0, Settings(c.wantedIn, c.wantedOut, c.index));
        EXPECT_EQ(filter.GetInputsCount(), c.in) << c.wantedIn << " at " << c.index;
        EXPECT_EQ(filter.GetOutputsCount(), c.out) << c.wantedOut << " at " << c.index;
        EXPECT_EQ(filter.GetSampleRate(), 48000.0);
        // The index is kept as requested even when it matches nothing: 3 still reads back as 3
        // although the default configuration is in force.
        EXPECT_EQ(filter.GetIOConfigurationIndex(), c.index);
    }
}

TEST(BaseCoreDSPFilter, CurrentConfigurationFollowsTheIndexAndFallsBackOnTheDefault)
{
    CRecordingFilter filter;
    filter.Init(44100.0, Settings(-1, -1, 1));
    EXPECT_STREQ(filter.GetCurrentIOConfiguration()->GetName(), "Mono");
    // The alternatives are 0 and 1, so 2 is the first index past the end. The default is the
    // processInfo object itself, which is why addresses are compared here and not names.
    for (int32_t index : {-1, 2, 3, -5}) {
        filter.Init(44100.0, Settings(-1, -1, index));
        EXPECT_EQ(filter.GetCurrentIOConfiguration(), static_cast<const IIOConfiguration*>(&filter.processInfo))
            << index;
    }
}

TEST(BaseCoreDSPFilter, InitRunsItsStepsInOrder)
{
    CRecordingFilter filter(3);
    // A leftover count that Init has to wipe; without it the zero checked below could be just the
    // initial value.
    filter.SetSilentSamples(99);
    filter.Init(44100.0, Settings(-1, -1, -1, true));
    EXPECT_EQ(filter.Joined(), "init,params,reset");
    // The recorder's parameters default to their position plus one, so three of them give 1, 2, 3.
    EXPECT_EQ(filter.lastParams, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(filter.GetSilentSamples(), 0);

    filter.log.clear();
    filter.Init(44100.0, Settings(-1, -1, -1, false));
    EXPECT_EQ(filter.Joined(), "init,reset");
}

TEST(BaseCoreDSPFilter, SetParamsValuesAppliesOnlyRaisedParameterFlags)
{
    CRecordingFilter filter(2, 1);
    CFilterProperties properties;
    properties.SetDefaultsFrom(filter);
    // Flags are lowered first so that the empty log proves that values alone, without a raised
    // flag, trigger nothing.
    properties.ClearAllDirty();
    filter.SetParamsValues(properties);
    EXPECT_EQ(filter.Joined(), "");

    properties.GetDirty(InputKindStrings).GetItem(0)->SetDirty();
    filter.SetParamsValues(properties);
    EXPECT_EQ(filter.Joined(), "") << "the base ignores the other kinds";

    properties.SetChangedParam(1, 7.0);
    filter.SetParamsValues(properties);
    EXPECT_EQ(filter.Joined(), "params");
    // One raised flag hands over the whole vector: parameter 0 arrives with its default 1.0 beside
    // the changed 7.0.
    EXPECT_EQ(filter.lastParams, (std::vector<double>{1.0, 7.0}));
}

TEST(BaseCoreDSPFilter, ProcessRunsStreamsThenContextAndResetsTheSilenceCount)
{
    CRecordingFilter filter;
    filter.Init(44100.0, Settings(-1, -1));
    filter.log.clear();
    Block block;
    filter.SetSilentSamples(4096);
    filter.Process(block.context);
    EXPECT_EQ(filter.Joined(), "streams,context");
    EXPECT_EQ(filter.GetSilentSamples(), 0);

    filter.log.clear();
    // The copy shares the output pointer with the original, so the missing inputs are the only
    // difference between the two calls.
    CProcessContext noInputs = block.context;
    noInputs.inputs = nullptr;
    filter.Process(noInputs);
    EXPECT_EQ(filter.Joined(), "context") << "the stream stage needs both vectors";
}

// Tail in samples, blocks of 512 frames: which silent blocks run (true) and which are skipped.
struct TailCase
{
    int32_t tail;
    std::vector<bool> runs;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails.
void PrintTo(const TailCase& c, std::ostream* os) { *os << "tail " << c.tail; }

// Needs a name of its own because GoogleTest does not allow TEST and TEST_P to share one suite
// name.
class BaseCoreDSPFilterTail : public ::testing::TestWithParam<TailCase>
{};

TEST_P(BaseCoreDSPFilterTail, RunsOnSilenceForTheTailThenSkips)
{
    const TailCase& c = GetParam();
    CRecordingFilter filter;
    filter.SetTail(c.tail);
    filter.Init(44100.0, Settings(-1, -1));
    Block block;
    filter.Process(block.context);
    for (size_t i = 0; i < c.runs.size(); ++i)
        EXPECT_EQ(filter.ProcessSilence(block.context), c.runs[i]) << "silent block " << i;
}

// A block runs while the count before it is below the tail. With 1000 the counts are 0, 512, 1024,
// 1536, so two blocks run and the rest are skipped; 1024 gives the same because 1024 is not below
// 1024. A negative tail never runs out.
INSTANTIATE_TEST_SUITE_P(Tails, BaseCoreDSPFilterTail,
                         ::testing::Values(TailCase{0, {false, false}}, TailCase{512, {true, false}},
                                           TailCase{1000, {true, true, false, false}},
                                           TailCase{1024, {true, true, false}},
                                           TailCase{-1, {true, true, true, true, true, true}}),
                         [](const ::testing::TestParamInfo<TailCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign of -1 has to be replaced by a word.
                             return info.param.tail < 0 ? std::string("Endless")
                                                        : "Tail" + std::to_string(info.param.tail);
                         });

TEST(BaseCoreDSPFilter, SkippedBlockAdvancesAndClearsTheOutputs)
{
    CRecordingFilter filter;
    filter.Init(44100.0, Settings(-1, -1));
    filter.log.clear();
    Block block;
    // The tail is 0 here, so the very first silent block is already skipped.
    EXPECT_FALSE(filter.ProcessSilence(block.context));
    EXPECT_EQ(filter.Joined(), "advance");
    EXPECT_EQ(filter.advancedFrames, 512);
    EXPECT_TRUE(block.output.IsSilent());
    for (int32_t i = 0; i < 512; ++i)
        ASSERT_EQ(block.output.samples.data[i], 0.0f) << i;
    // Skipped blocks count too, not just those that run.
    EXPECT_EQ(filter.GetSilentSamples(), 512);
}

TEST(BaseCoreDSPFilter, SkippedBlockAppliesStartThenEndProperties)
{
    CRecordingFilter filter(1);
    filter.Init(44100.0, Settings(-1, -1));
    CFilterPropertiesVariations variations;
    variations.Configure(filter, 2);
    variations.ResetToDefaults(filter, 2);
    variations.GetStart().GetParamsValues().SetValue(0, 2.0);
    // SetValue stores the number only, so the flag is raised by hand; SetChangedParam on the end
    // properties does both in one call.
    variations.GetStart().GetDirty(InputKindParams).GetItem(0)->SetDirty();
    variations.GetEnd().SetChangedParam(0, 4.0);
    variations.ComputeVariations(512);

    Block block;
    block.context.variations = &variations;
    // At each parameter update the recorder notes whether these outputs are silent, which places
    // the clearing relative to the two updates.
    filter.watchedOutputs = &block.outputs;
    filter.log.clear();
    EXPECT_FALSE(filter.ProcessSilence(block.context));
    EXPECT_EQ(filter.Joined(), "params,advance,params");
    EXPECT_EQ(filter.paramsHistory, (std::vector<double>{2.0, 4.0}));
    EXPECT_EQ(filter.outputsSilentAtParams, (std::vector<bool>{false, true})) << "cleared between the two";
}

TEST(BaseCoreDSPFilter, SilentBlockGetsAnEmptyInputForEveryInputOfTheConfiguration)
{
    const struct
    {
        int32_t configuration, inputs;
    } cases[] = {{0, 2}, {1, 1}}; // "Mono SC", "Mono"
    for (const auto& c : cases) {
        CRecordingFilter filter;
        // An endless tail makes the silent block run, so the stream stage is reached and can
        // record how many inputs it was given.
        filter.SetTail(-1);
        filter.Init(44100.0, Settings(-1, -1, c.configuration));
        Block block(64);
        block.context.inputs = nullptr;
        EXPECT_TRUE(filter.ProcessSilence(block.context));
        EXPECT_EQ(filter.streamInputsCount, c.inputs) << c.configuration;
    }
}

TEST(BaseCoreDSPFilter, RunningSilentBlockSeesEmptyInputs)
{
    CRecordingFilter filter;
    filter.SetTail(-1);
    filter.Init(44100.0, Settings(-1, -1, 1)); // "Mono": one input
    CFilterPropertiesVariations variations;
    Block block(256);
    block.context.inputs = nullptr;
    block.context.variations = &variations;
    filter.log.clear();
    EXPECT_TRUE(filter.ProcessSilence(block.context));
    EXPECT_EQ(filter.Joined(), "streams,context");
    EXPECT_EQ(filter.streamInputsCount, 1);
    EXPECT_EQ(filter.streamInputSamples, 256);
    // With a stride of 0 all 256 frames read the same stored sample, so silence needs no buffer as
    // long as the block.
    EXPECT_EQ(filter.streamInputStride, 0);
    EXPECT_EQ(filter.streamFrames, 256);
    EXPECT_EQ(filter.streamVariations, &variations);
    EXPECT_EQ(filter.contextVariations, &variations);
    EXPECT_EQ(filter.contextInputs, filter.streamInputs) << "the context's copy carries the empty inputs";
    EXPECT_EQ(filter.GetSilentSamples(), 256);
}

TEST(BaseCoreDSPFilter, MustProcessSilenceKeepsTheFilterRunning)
{
    CRecordingFilter filter;
    filter.Init(44100.0, Settings(-1, -1));
    // With a tail of 0 each of these blocks would otherwise be skipped; the flag overrules the
    // count.
    filter.mustProcessSilence = true;
    Block block;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(filter.ProcessSilence(block.context));
}

TEST(BaseCoreDSPFilter, SilenceWithoutOutputsChangesNothing)
{
    CRecordingFilter filter;
    filter.Init(44100.0, Settings(-1, -1));
    filter.log.clear();
    filter.SetSilentSamples(10);
    Block block;
    block.context.outputs = nullptr;
    // The call returns before anything happens: the count stays at 10 and not even the advance
    // hook is logged.
    EXPECT_FALSE(filter.ProcessSilence(block.context));
    EXPECT_EQ(filter.GetSilentSamples(), 10);
    EXPECT_EQ(filter.Joined(), "");
}

TEST(BaseCoreDSPFilter, ProcessAfterSkippedBlocksRunsTheNextSilentBlockAgain)
{
    CRecordingFilter filter;
    // A tail of one sample lets exactly one block run: the count is 0 before the first and 512
    // before the second. Process then puts it back to 0, so the next silent block runs again.
    filter.SetTail(1);
    filter.Init(44100.0, Settings(-1, -1));
    Block block;
    EXPECT_TRUE(filter.ProcessSilence(block.context));
    EXPECT_FALSE(filter.ProcessSilence(block.context));
    filter.Process(block.context);
    EXPECT_TRUE(filter.ProcessSilence(block.context));
}

TEST(BaseCoreDSPFilter, SilenceCounterStopsShortOfOverflow)
{
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    // Adding 512 to top - 512 would land exactly on the maximum, and the other two starts would
    // overflow. In all three cases the count is left as it was.
    for (const int64_t start : {top - 512, top - 511, top}) {
        CRecordingFilter filter;
        filter.Init(44100.0, Settings(-1, -1));
        filter.SetSilentSamples(start);
        Block block;
        EXPECT_FALSE(filter.ProcessSilence(block.context));
        EXPECT_EQ(filter.GetSilentSamples(), start);
    }
    CRecordingFilter filter;
    // The highest start that is still advanced for 512 frames, ending at top - 1.
    filter.SetSilentSamples(top - 513);
    Block block;
    filter.ProcessSilence(block.context);
    EXPECT_EQ(filter.GetSilentSamples(), top - 1);
}

TEST(BaseCoreDSPFilter, DefaultAnswers)
{
    CRecordingFilter filter;
    EXPECT_FALSE(filter.HandlesBypass());
    // The flag is stored and reported even though the filter says it does not handle bypass
    // itself.
    filter.SetBypass(true);
    EXPECT_TRUE(filter.IsBypassed());
    EXPECT_EQ(filter.GetInternalState(), nullptr);
    EXPECT_EQ(filter.GetOutputDataSync(), nullptr);
    EXPECT_EQ(filter.ReservedObject(), nullptr);
    EXPECT_EQ(filter.ReservedValue(), -1);
    EXPECT_EQ(filter.CoreReserved(), nullptr);
    EXPECT_EQ(filter.GetTailLength(), 0);
    EXPECT_EQ(filter.GetLatency(), 0);
    filter.UpdateOutputs();
    filter.UpdateOutputObjects();
    filter.Reset();
    EXPECT_EQ(filter.Joined(), "outputParams,outputData,reset");
}

TEST(BaseCoreDSPFilter, FilterWithoutOutputsAnswersEmptyVectors)
{
    CRecordingFilter filter;
    const IFilter& f = filter;
    EXPECT_EQ(f.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(f.GetPrivateOutputParamsValues().GetCount(), 0);
    // Public and private output values are two separate objects, even when both are empty.
    EXPECT_NE(&f.GetOutputParamsValues(), &f.GetPrivateOutputParamsValues());
    EXPECT_EQ(f.GetOutputStringsValues().GetCount(), 0);
    EXPECT_EQ(f.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(f.GetOutputSurfacesValues().GetCount(), 0);
    EXPECT_EQ(f.GetOutputCustomPropertiesValues().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputStringsDirty().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputCurvesDirty().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputSurfacesDirty().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputCustomPropertiesDirty().GetCount(), 0);
    EXPECT_EQ(f.GetOutputParamsInfo().GetCount(), 0);
    EXPECT_EQ(f.GetLegacyPresets().GetCount(), 0);
    EXPECT_EQ(f.GetLegacyPresets().GetValuePresetsCount(), 0);
    // Shared by every filter, built once.
    CRecordingFilter other;
    EXPECT_EQ(&other.GetOutputParamsValues(), &f.GetOutputParamsValues());
}

TEST(BaseCoreDSPFilter, CloneCopiesStateAndOwnsItsDescriptions)
{
    CRecordingFilter filter(2);
    filter.SetTail(300);
    filter.Init(96000.0, Settings(1, 1, 1));
    filter.SetBypass(true);
    // Has to follow Init, which would set the count back to zero.
    filter.SetSilentSamples(77);

    // The caller owns the clone, so it goes straight into a unique_ptr.
    std::unique_ptr<IFilter> clone(filter.Clone());
    // Casting to a reference throws if Clone returned anything but the recorder's own type.
    auto& copy = dynamic_cast<CRecordingFilter&>(*clone);
    EXPECT_EQ(copy.GetSampleRate(), 96000.0);
    EXPECT_EQ(copy.GetInputsCount(), 1);
    EXPECT_EQ(copy.GetIOConfigurationIndex(), 1);
    EXPECT_TRUE(copy.IsBypassed());
    EXPECT_EQ(copy.GetSilentSamples(), 77);
    EXPECT_EQ(copy.GetTailLength(), 300);

    filter.InputParams()[0].SetName("changed");
    EXPECT_STREQ(copy.GetInputParamsInfo().GetItem(0)->GetName(), "p");
    EXPECT_NE(copy.GetInputParamsInfo().GetItem(0), filter.GetInputParamsInfo().GetItem(0));
}

TEST(BaseCoreDSPFilter, DescriptionSettersCopyTheSource)
{
    CRecordingFilter source(3);
    CRecordingFilter filter(0);
    filter.SetInputParamsInfo(source.GetInputParamsInfo());
    filter.SetOutputParamsInfo(source.GetInputParamsInfo());
    ASSERT_EQ(filter.GetInputParamsInfo().GetCount(), 3);
    ASSERT_EQ(filter.GetOutputParamsInfo().GetCount(), 3);
    EXPECT_EQ(filter.GetInputParamsInfo().GetItem(2)->GetDefault(), 3.0);
    // Changed after the copy was taken: had the filter kept a reference to the source, it would
    // now report 9.0.
    source.InputParams()[2].SetDefault(9.0);
    EXPECT_EQ(filter.GetInputParamsInfo().GetItem(2)->GetDefault(), 3.0);
}

// Once initialised, nothing on the audio path allocates: processing, both silent paths, the variation
// cycle around a block and the parameter updates it makes.
TEST(BaseCoreDSPFilter, AudioPathAllocatesNothingOnceInitialised)
{
    CRecordingFilter filter(3, 2, 1, 1, 1);
    filter.SetTail(1024);
    CFilterPropertiesVariations variations;
    variations.Configure(filter, 2);
    variations.ResetToDefaults(filter, 2);
    filter.Init(44100.0, Settings(-1, -1, -1, true));
    CFilterProperties changed;
    changed.SetDefaultsFrom(filter);
    // The recorder's own log would allocate and be counted against the filter.
    filter.logging = false;
    Block block;
    block.context.variations = &variations;

    // Created after all setup, so only the loop below is measured.
    ZMTest::CAllocationCounter allocations;
    for (int round = 0; round < 3; ++round) {
        variations.GetEnd().SetChangedParam(1, 5.0 + round);
        variations.GetEnd().GetStringsValues().SetValue(0, changed.GetStringsValues().GetValue(0));
        variations.GetEnd().GetDirty(InputKindStrings).GetItem(0)->SetDirty();
        variations.ComputeVariations(512);
        filter.Process(block.context);
        variations.CommitChanges();
        for (int i = 0; i < 4; ++i) { // two running blocks, then two skipped ones
            variations.GetEnd().SetChangedParam(0, 0.25 * i);
            variations.ComputeVariations(512);
            filter.ProcessSilence(block.context);
            variations.CommitChanges();
        }
        filter.SetBypass(round == 1);
    }
    EXPECT_EQ(allocations.GetCount(), 0);
    // Process zeroes the count in each round, so what remains is the last round's four silent
    // blocks, 4 * 512. With a tail of 1024, those starting at 0 and 512 ran and those at 1024 and
    // 1536 were skipped.
    EXPECT_EQ(filter.GetSilentSamples(), 2048);
}
