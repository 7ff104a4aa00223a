/*
 * Builds chains out of small filters that record what reaches them, then checks how the chain
 * routes channels, parameters, change flags and silence to its members. A test adds a member, maps
 * chain inputs to the member added last, calls Init, and then passes values through
 * SetParamsValues or blocks through Process. Flags matter as much as values: inputs the chain does
 * not drive are flagged on the first pass and not again, so a test's order of calls is part of
 * what it checks. Members are created with new and handed to the chain, and the raw pointers serve
 * to read their records while the chain lives.
 */
#include "Common/Pellit/Audio/DSP/FilterChain.h"

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/Gain.h"
#include "Common/Pellit/Audio/DSP/PeakMeter.h"
#include "TestStreams.h"
#include "Support/AllocationCounter.h"
#include "Support/RecordingFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>
#include <memory>
#include <string>

using namespace Pellit::Audio::DSP;
using namespace Pellit::DataModel::Objects;
using DSPTest::CTestStreams;

namespace {

// in x out channels: output k = input (k mod in) + offset; three parameters, one output curve.
class CChannelsFilter : public CBaseCoreDSPFilter
{
public:
    CChannelsFilter(int32_t in, int32_t out, float offset, int32_t tail = 0, int32_t lat = 0)
        : info(in, out, nullptr, nullptr),
          offset(offset)
    {
        tailLength = tail;
        latency = lat;
        inputParams.SetCount(3);
        // The defaults are 1, 2 and 3, all different, so a value that reaches the wrong parameter
        // shows.
        for (int32_t i = 0; i < 3; ++i)
            inputParams[i] = CParamInfo(ParamTypeReal, 0.0, 10.0, 1.0 + i, ("p" + std::to_string(i)).c_str());
        outputCurves.SetCount(1);
        outputCurves[0] = CCurveInfo("curve", nullptr);
        // The curve starts unflagged, so a flag seen later was set by the test or the chain.
        curveFlags[0].ClearDirty();
        // The list holds the address of this object's own curve, which is why copying needs the
        // constructor below.
        curveValues.SetPointer(0, &curve);
    }
    // A member-wise copy would leave curveValues pointing at the other filter's curve, which may
    // be destroyed first. IFilter is named in the list because it is a virtual base, which the
    // most derived class has to initialise. Counters and recorded values start afresh in the copy.
    CChannelsFilter(const CChannelsFilter& other)
        : IFilter(other),
          CBaseCoreDSPFilter(other),
          info(other.info),
          offset(other.offset)
    {
        curveValues.SetPointer(0, &curve);
    }
    IFilter* Clone() const override { return new CChannelsFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo product("Maker", "Channels");
        return product;
    }
    const IProcessInfo* GetIOConfigurations() const override { return &info; }
    const IConstFunctionValues& GetOutputCurvesValues() const override { return curveValues; }
    IDirtyFlags& GetOutputCurvesDirty() override { return curveFlags; }
    void UpdateParams(const IConstParamsValues& values) noexcept override
    {
        ++paramCalls;
        // Limited by both counts, so a shorter set leaves the remaining entries as they were.
        for (int32_t i = 0; i < 3 && i < values.GetCount(); ++i)
            last[i] = values.GetValue(i);
    }
    void SetParamsValues(const IConstFilterProperties& properties) override
    {
        // Flags are recorded before the base class takes the values over.
        for (int32_t i = 0; i < 3; ++i)
            lastFlags[i] = properties.GetDirty(0).GetItem(i)->IsDirty();
        CBaseCoreDSPFilter::SetParamsValues(properties);
    }
    bool ProcessSilence(const CProcessContext&) noexcept override
    {
        ++silenceCalls;
        return silentAnswer;
    }
    void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                        const IConstFilterPropertiesVariations*) noexcept override
    {
        ++processCalls;
        seenInputs = inputs.GetCount();
        for (int32_t k = 0; k < outputs.GetCount(); ++k) {
            IAudioStream& out = *outputs.GetItem(k);
            // Inputs wrap around when there are fewer of them than outputs: with one input, output
            // 1 reads input 0.
            const IAudioStream& in = *inputs.GetItem(inputs.GetCount() > 0 ? k % inputs.GetCount() : 0);
            // The input is copied before the output is written, so one buffer may serve as both.
            // At most 64 frames are handled, which matches the block size set in NoDefaults.
            float tmp[64];
            for (int32_t t = 0; t < frames && t < 64; ++t)
                tmp[t] = in.GetConstBuffer()[t * in.GetStride()];
            float* y = out.GetBuffer();
            for (int32_t t = 0; t < frames && t < 64; ++t)
                y[t * out.GetStride()] = tmp[t] + offset;
        }
    }

    CProcessInfo info;
    float offset;
    Pellit::Math::CConstantFunction curve{0.0};
    Pellit::Containers::TPointersValueVector<const Pellit::Math::IFunction> curveValues{1};
    CDirtyFlags curveFlags{1};
    double last[3] = {0, 0, 0};
    bool lastFlags[3] = {false, false, false};
    // seenInputs starts at -1, so a filter that never ran differs from one that ran with no
    // inputs.
    int paramCalls = 0, processCalls = 0, silenceCalls = 0, seenInputs = -1;
    // The answer ProcessSilence gives: true means the output sounds and the members after this one
    // must process it.
    bool silentAnswer = false;
};

// A one-channel member with one string, curve and surface input that the chain never drives; it
// records their change flags at every update and the parameter rows of every block.
class CInputsRecorder : public CChannelsFilter
{
public:
    // These inputs have no counterpart in the chain, so their flags can come only from the chain's
    // own handling of undriven inputs.
    CInputsRecorder() : CChannelsFilter(1, 1, 0.0f)
    {
        inputStrings.SetCount(1);
        inputCurves.SetCount(1);
        inputSurfaces.SetCount(1);
    }
    void SetParamsValues(const IConstFilterProperties& properties) override
    {
        // The flags are stored in the order strings, curves, surfaces.
        int32_t k = 0;
        for (int32_t kind : {InputKindStrings, InputKindCurves, InputKindSurfaces})
            objectFlags[k++] = properties.GetDirty(kind).GetItem(0)->IsDirty();
        CChannelsFilter::SetParamsValues(properties);
    }
    void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                        const IConstFilterPropertiesVariations* variations) noexcept override
    {
        // -1 means a block without variations, 0 one whose variations hold no parameter rows.
        variationRows = variations ? variations->GetVariations(InputKindParams).GetCount() : -1;
        CChannelsFilter::ProcessStreams(inputs, outputs, frames, variations);
    }

    bool objectFlags[3] = {false, false, false};
    // -2 means that no block has been processed yet.
    int32_t variationRows = -2;
};

CFilterInitSettings NoDefaults()
{
    CFilterInitSettings s;
    // Keeps Init from sending default values, so the first SetParamsValues of a test is also the
    // member's first pass.
    s.setDefaultInputs = 0;
    s.maxBlockSize = 64;
    return s;
}

// One member with inputs of every kind: chain parameters 0 and 1 drive member parameters 2 and 0
// (parameter 1 is set by the chain), chain properties 0 and 1 drive member properties 2 and 0.
class CPreparingChain : public CFilterChain
{
public:
    CPreparingChain() : CFilterChain(1)
    {
        AddFilter(new ZMTest::CRecordingFilter(3, 1, 1, 1, 3), true);
        AddInputParam(2, static_cast<const IConstParamInfo*>(nullptr));
        AddInputParam(0, static_cast<const IConstParamInfo*>(nullptr));
        SetMemberParamValue(1, 4.5);
        AddInputCustomProperty(2, nullptr);
        AddInputCustomProperty(0, nullptr);
        Init(44100.0, NoDefaults());
    }
    // Opens the chain's input preparation to the tests, which can then look at the member's inputs
    // without processing a block.
    void Prepare(const IConstFilterProperties& values, CFilterProperties& target)
    {
        PrepareInputs(GetItem(0), values, target);
    }
    // The result refers to storage inside the chain that the next call fills again, so two results
    // can be compared only when they come from two chains.
    CFilterPropertiesVariations& PrepareRows(const IConstFilterPropertiesVariations& source)
    {
        PrepareVariations(GetItem(0), source);
        return memberVariations;
    }
};

template <class V>
const void* Holder(const V& values, int32_t i)
{
    // Gives the address of the holder, so a comparison tells whether two sets share one object,
    // not whether their contents are alike.
    return values.GetStorage().data[i].Get();
}

void ExpectSameInputs(const CFilterProperties& a, const CFilterProperties& b)
{
    // The counts are asserted first so that the loops stay within both sets. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(a.paramsValues.GetCount(), b.paramsValues.GetCount());
    for (int32_t i = 0; i < a.paramsValues.GetCount(); ++i)
        EXPECT_EQ(a.paramsValues.GetValue(i), b.paramsValues.GetValue(i)) << "parameter " << i;
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        ASSERT_EQ(a.dirtyFlags[kind].GetCount(), b.dirtyFlags[kind].GetCount()) << "kind " << kind;
        for (int32_t i = 0; i < a.dirtyFlags[kind].GetCount(); ++i)
            EXPECT_EQ(a.dirtyFlags[kind][i].IsDirty(), b.dirtyFlags[kind][i].IsDirty()) << "kind " << kind << " " << i;
    }
    ASSERT_EQ(a.customPropertiesValues.GetCount(), b.customPropertiesValues.GetCount());
    for (int32_t i = 0; i < a.customPropertiesValues.GetCount(); ++i)
        EXPECT_EQ(Holder(a.customPropertiesValues, i), Holder(b.customPropertiesValues, i)) << "property " << i;
    ASSERT_EQ(a.stringsValues.GetCount(), 1);
    ASSERT_EQ(b.stringsValues.GetCount(), 1);
    EXPECT_EQ(Holder(a.stringsValues, 0), Holder(b.stringsValues, 0));
    EXPECT_EQ(Holder(a.curvesValues, 0), Holder(b.curvesValues, 0));
    EXPECT_EQ(Holder(a.surfacesValues, 0), Holder(b.surfacesValues, 0));
}

} // namespace

TEST(FilterChainTest, UnproducedChannelsPassThrough)
{
    CFilterChain chain(1);
    auto* member = new CChannelsFilter(1, 1, 100.0f);
    chain.AddFilter(member, true);
    // Two channels around a one-channel member: channel 1, whose ramp starts at 1001, must arrive
    // unchanged.
    chain.SetProcessInfo(CProcessInfo(2, 2, nullptr, nullptr));
    chain.Init(44100.0, NoDefaults());
    CTestStreams in(2, 8), out(2, 8);
    in.FillRamp();
    ZMTest::CAllocationCounter counter;
    chain.Process(DSPTest::Context(&in, &out, 8));
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(out[0][0], 101.0f);
    EXPECT_EQ(out[1][0], 1001.0f);
}

TEST(FilterChainTest, SideChainMemberReadsASpareCarryingTheSecondInput)
{
    CFilterChain chain(2);
    auto* first = new CChannelsFilter(2, 1, 100.0f);
    auto* second = new CChannelsFilter(2, 1, 10000.0f);
    chain.AddFilter(first, true);
    chain.AddFilter(second, true);
    chain.SetProcessInfo(CProcessInfo(2, 1, nullptr, nullptr));
    chain.Init(44100.0, NoDefaults());
    EXPECT_EQ(chain.GetChannelsCount(), 2);
    // The first member produces one channel, but the second one reads two. The spare stream holds
    // the second input for it, as the chain has a single output to work in.
    EXPECT_EQ(chain.GetSpareStreamsCount(), 1);
    CTestStreams in(2, 8), out(1, 8);
    in.FillRamp();
    chain.Process(DSPTest::Context(&in, &out, 8));
    EXPECT_EQ(second->seenInputs, 2);
    // first: out0 = in0 + 100; the spare takes in1; second: out0 = out0 + 10000.
    EXPECT_EQ(out[0][0], 1.0f + 100.0f + 10000.0f);
}

TEST(FilterChainTest, BuildingWithoutMembersAndEmptyChains)
{
    CFilterChain chain(0);
    // Mapping inputs and adding a switch act on the last member, so without members they answer
    // -1. A parameter of the chain's own needs no member and gets index 0.
    EXPECT_EQ(chain.AddAllInputParams(nullptr, nullptr), -1);
    EXPECT_EQ(chain.AddSwitch("On", true), -1);
    EXPECT_TRUE(chain.HandlesBypass());
    const CParamInfo own(ParamTypeReal, 0.0, 1.0, 0.5, "Own");
    EXPECT_EQ(chain.AddOwnInputParam(own), 0);
    chain.Init(44100.0, CFilterInitSettings{});
    CTestStreams in(1, 8), out(1, 8);
    // A chain without members must still accept a block.
    chain.Process(DSPTest::Context(&in, &out, 8));
    EXPECT_EQ(chain.GetLatency(), 0);
}

TEST(FilterChainTest, TailsAndLatenciesAddUp)
{
    const struct
    {
        // One tail of -1 makes the chain's tail -1 whatever the others are. Otherwise they add up:
        // 100 + 0 + 50 = 150.
        int32_t a, b, c, expected;
    } tails[] = {{100, -1, 50, -1}, {100, 0, 50, 150}};
    for (const auto& t : tails) {
        CFilterChain chain(3);
        chain.AddFilter(new CChannelsFilter(1, 1, 0.0f, t.a, 64), true);
        chain.AddFilter(new CChannelsFilter(1, 1, 0.0f, t.b), true);
        chain.AddFilter(new CChannelsFilter(1, 1, 0.0f, t.c), true);
        EXPECT_EQ(chain.GetTailLength(), t.expected);
        EXPECT_EQ(chain.GetLatency(), 64);
    }
    EXPECT_EQ(CFilterChain(0).GetTailLength(), 0);
}

TEST(FilterChainTest, SilentBlockRunsTheRestAfterTheFirstThatSounds)
{
    CFilterChain chain(3);
    auto* a = new CChannelsFilter(1, 1, 1.0f);
    auto* b = new CChannelsFilter(1, 1, 2.0f);
    auto* c = new CChannelsFilter(1, 1, 4.0f);
    // Only the middle member sounds. The first answers false and hands silence on, and after the
    // second the third gets a normal Process call in place of ProcessSilence.
    b->silentAnswer = true;
    chain.AddFilter(a, true);
    chain.AddFilter(b, true);
    chain.AddFilter(c, true);
    chain.Init(44100.0, NoDefaults());
    CTestStreams out(1, 8);
    CProcessContext context;
    context.outputs = &out.Streams();
    context.framesCount = 8;
    EXPECT_TRUE(chain.ProcessSilence(context));
    EXPECT_EQ(a->silenceCalls, 1);
    EXPECT_EQ(b->silenceCalls, 1);
    EXPECT_EQ(c->silenceCalls, 0);
    EXPECT_EQ(c->processCalls, 1);

    // Now no member sounds, so all three are asked and the chain itself reports silence.
    b->silentAnswer = false;
    EXPECT_FALSE(chain.ProcessSilence(context));
    EXPECT_EQ(c->silenceCalls, 1);
}

TEST(FilterChainTest, SilentBlockClearsTheChannelsTheFirstMemberDoesNotProduce)
{
    CFilterChain chain(1);
    chain.AddFilter(new CChannelsFilter(1, 1, 0.0f), true);
    chain.SetProcessInfo(CProcessInfo(2, 2, nullptr, nullptr));
    chain.Init(44100.0, NoDefaults());
    // Filled with 5 beforehand, so channel 1 ends at zero only if the chain clears it.
    CTestStreams out(2, 8, 5.0f);
    CProcessContext context;
    context.outputs = &out.Streams();
    context.framesCount = 8;
    EXPECT_FALSE(chain.ProcessSilence(context));
    EXPECT_EQ(out[1], std::vector<float>(8, 0.0f));
}

TEST(AggregateFilterTest, UndrivenParametersAreFlaggedOnTheFirstPassOnly)
{
    CFilterChain chain(1);
    auto* member = new CChannelsFilter(1, 1, 0.0f);
    chain.AddFilter(member, true);
    // Chain parameter 0 drives member parameter 1. Member parameter 0 gets a fixed value, and 2 is
    // left to its default.
    EXPECT_EQ(chain.AddInputParam(1, static_cast<const IConstParamInfo*>(nullptr)), 0);
    EXPECT_EQ(chain.SetMemberParamValue(0, 2.5), 0);
    // The member has parameters 0 to 2, so index 3 is refused.
    EXPECT_EQ(chain.SetMemberParamValue(3, 2.5), -1);
    chain.Init(44100.0, NoDefaults());

    CFilterProperties values;
    values.SetDefaultsFrom(chain);
    // Clears the flags that setting the defaults leaves, so that only the parameter changed next
    // is flagged by the caller.
    values.ClearAllDirty();
    values.SetChangedParam(0, 7.0);
    chain.SetParamsValues(values);
    EXPECT_EQ(member->last[0], 2.5);
    EXPECT_EQ(member->last[1], 7.0);
    EXPECT_EQ(member->last[2], 3.0); // the member's default
    // Parameters 0 and 2 are flagged although the caller flagged neither: the member has not seen
    // their values before.
    EXPECT_TRUE(member->lastFlags[0] && member->lastFlags[1] && member->lastFlags[2]);

    values.ClearAllDirty();
    chain.SetParamsValues(values);
    // The undriven parameters are now known and the driven one is clean, so nothing is flagged.
    EXPECT_FALSE(member->lastFlags[0] || member->lastFlags[1] || member->lastFlags[2]);
    values.SetChangedParam(0, 8.0);
    chain.SetParamsValues(values);
    EXPECT_TRUE(member->lastFlags[1]);
    EXPECT_FALSE(member->lastFlags[0]);
}

TEST(AggregateFilterTest, UndrivenStringsCurvesAndSurfacesAreFlaggedOnTheFirstPassOnly)
{
    CFilterChain chain(1);
    auto* member = new CInputsRecorder;
    chain.AddFilter(member, true);
    chain.Init(44100.0, NoDefaults());
    CFilterProperties values;
    values.SetDefaultsFrom(chain);
    // Two passes with the same set: a difference between them comes from the chain's memory of its
    // first pass.
    chain.SetParamsValues(values);
    EXPECT_TRUE(member->objectFlags[0] && member->objectFlags[1] && member->objectFlags[2]);
    chain.SetParamsValues(values);
    EXPECT_FALSE(member->objectFlags[0] || member->objectFlags[1] || member->objectFlags[2]);
}

TEST(AggregateFilterTest, MemberGetsNoVariationRowsForParametersItDoesNotTake)
{
    CFilterChain chain(1);
    auto* member = new CInputsRecorder;
    chain.AddFilter(member, true);
    ASSERT_EQ(chain.AddInputParam(0, static_cast<const IConstParamInfo*>(nullptr)), 0);
    // The chain's own parameter 1 drives no member parameter, so its changes must not reach the
    // member as rows.
    ASSERT_EQ(chain.AddOwnInputParam(CParamInfo(ParamTypeReal, 0.0, 10.0, 0.0, "Own")), 1);
    chain.Init(44100.0, NoDefaults());
    CTestStreams in(1, 8), out(1, 8);
    const struct
    {
        int32_t changed;
        int32_t rows;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        CFilterPropertiesVariations variations;
        variations.ResetToDefaults(chain, 2);
        variations.GetStart().ClearAllDirty();
        // The end differs from the start in one parameter, and ComputeVariations spreads that over
        // 8 frames. For chain parameter 0 this is (5 - 1) / 8 = 0.5 per frame.
        variations.GetEnd().SetChangedParam(c.changed, 5.0);
        variations.ComputeVariations(8);
        // The source has a row in both cases, so a member count of 0 means that the chain dropped
        // it.
        ASSERT_EQ(variations.GetVariations(InputKindParams).GetCount(), 1);
        CProcessContext context = DSPTest::Context(&in, &out, 8);
        context.variations = &variations;
        chain.Process(context);
        EXPECT_EQ(member->variationRows, c.rows) << "chain parameter " << c.changed << " changed";
    }
}

// A stored set is read through its arrays, any other form element by element: the member gets the same
// values, flags, holders and references either way, on its first pass and after.
TEST(AggregateFilterTest, StoredAndViewedSetsPrepareTheSameMemberInputs)
{
    CPreparingChain direct;
    // Copied before any pass has run, so both chains still have their first pass ahead.
    CPreparingChain viewed(direct); // shares the member's own holders
    CFilterProperties values;
    values.SetDefaultsFrom(direct);
    values.ClearAllDirty();
    // Chain parameter 1 drives member parameter 0, and chain property 1 drives member property 0.
    // The checks below therefore look for both changes at member index 0.
    values.SetChangedParam(1, 6.0);
    values.GetDirty(InputKindCustomProperties).GetItem(1)->SetDirty();
    const CFilterPropertiesAdapter view(values);
    const auto* driving = values.customPropertiesValues.GetStorage().data[1].Get();
    // Taken before the loop as the base for the counts inside and after it.
    const int32_t references = driving->GetRefCount();
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
        {
            CFilterProperties a, b;
            direct.Prepare(values, a);
            viewed.Prepare(view, b);
            ExpectSameInputs(a, b);
            EXPECT_EQ(a.paramsValues.GetValue(0), 6.0);
            EXPECT_EQ(a.paramsValues.GetValue(1), 4.5);
            EXPECT_TRUE(a.dirtyFlags[InputKindParams][0].IsDirty());
            // Driven by a clean chain parameter, so it is not flagged even on the first pass. The
            // rule for the first pass covers undriven inputs alone.
            EXPECT_FALSE(a.dirtyFlags[InputKindParams][2].IsDirty());
            EXPECT_EQ(a.dirtyFlags[InputKindParams][1].IsDirty(), pass == 0) << "the chain's own value";
            EXPECT_EQ(Holder(a.customPropertiesValues, 0), driving);
            EXPECT_TRUE(a.dirtyFlags[InputKindCustomProperties][0].IsDirty());
            EXPECT_EQ(a.dirtyFlags[InputKindCustomProperties][1].IsDirty(), pass == 0) << "undriven";
            // Each of the two prepared sets holds one reference. Leaving the scope destroys the
            // sets and must give both back.
            EXPECT_EQ(driving->GetRefCount(), references + 2);
        }
        EXPECT_EQ(driving->GetRefCount(), references);
    }
}

// Rows of a stored variations object and of a view of it reach the member alike, mapped and trimmed.
TEST(AggregateFilterTest, StoredAndViewedVariationsGiveTheMemberTheSameRows)
{
    CPreparingChain direct;
    CPreparingChain viewed(direct); // shares the member's own holders
    CFilterPropertiesVariations variations;
    variations.ResetToDefaults(direct, 2);
    variations.GetStart().ClearAllDirty();
    variations.GetEnd().SetChangedParam(0, 5.0);
    variations.GetEnd().SetChangedParam(1, 3.0);
    variations.ComputeVariations(8);
    // A second row is added by hand, with a value for chain parameter 1 only. It reaches the
    // member as 0.125, 0, 0.
    variations.SetVariationsCount(2);
    CVariationRows& rows = variations.GetVariationRows(InputKindParams);
    rows[1].SetValue(0, 0.0);
    rows[1].SetValue(1, 0.125);
    const CFilterPropertiesVariationsAdapter view(variations);

    const CFilterPropertiesVariations& a = direct.PrepareRows(variations);
    const CFilterPropertiesVariations& b = viewed.PrepareRows(view);
    ExpectSameInputs(*a.GetStartProperties()->GetStoredProperties(), *b.GetStartProperties()->GetStoredProperties());
    ExpectSameInputs(*a.GetEndProperties()->GetStoredProperties(), *b.GetEndProperties()->GetStoredProperties());
    for (const CFilterPropertiesVariations* prepared : {&a, &b}) {
        const IConstVariationRows& got = prepared->GetVariations(InputKindParams);
        ASSERT_EQ(got.GetCount(), 2) << (prepared == &a ? "stored" : "view");
        for (int32_t r = 0; r < 2; ++r) {
            // Member parameters 0 and 2 take chain columns 1 and 0. Parameter 1 is held at a fixed
            // value by the chain and has no slope.
            EXPECT_EQ(got.GetItem(r)->GetValue(0), rows[r].GetValue(1));
            EXPECT_EQ(got.GetItem(r)->GetValue(1), 0.0);
            EXPECT_EQ(got.GetItem(r)->GetValue(2), rows[r].GetValue(0));
        }
    }
    EXPECT_EQ(rows[0].GetValue(0), (5.0 - 3.0) / 8.0); // from member parameter 2's default

    // A second row of zeros only is trimmed on both ways.
    rows[1].SetValue(1, 0.0);
    const CFilterPropertiesVariationsAdapter trimmedView(variations);
    EXPECT_EQ(direct.PrepareRows(variations).GetVariations(InputKindParams).GetCount(), 1);
    EXPECT_EQ(viewed.PrepareRows(trimmedView).GetVariations(InputKindParams).GetCount(), 1);
}

TEST(AggregateFilterTest, SwitchFadesTheMemberThroughItsManager)
{
    CFilterChain chain(1);
    auto* member = new CChannelsFilter(1, 1, 0.0f);
    chain.AddFilter(member, true);
    EXPECT_FALSE(chain.HandlesBypass());
    const int32_t index = chain.AddSwitch("Analysis", true);
    EXPECT_EQ(index, 0);
    // The member already has a switch and a second one is refused.
    EXPECT_EQ(chain.AddSwitch("Again", true), -1);
    EXPECT_TRUE(chain.HandlesBypass());
    const IConstParamInfo& info = *chain.GetInputParamsInfo().GetItem(index);
    EXPECT_STREQ(info.GetName(), "Analysis");
    EXPECT_EQ(info.GetDefault(), 1.0);
    ASSERT_NE(info.GetValueToText(), nullptr);
    // The text comes back in an array that the caller has to free with delete[].
    for (const auto& [value, expected] : {std::pair{0.0, "Off"}, std::pair{1.0, "On"}}) {
        char* text = nullptr;
        info.GetValueToText()->ValueToText(value, &text);
        EXPECT_STREQ(text, expected);
        delete[] text;
    }
    chain.Init(44100.0, CFilterInitSettings{});
    auto& manager = *chain.GetItem(0).bypassManager;
    EXPECT_TRUE(manager.IsActive());

    CFilterProperties values;
    values.SetDefaultsFrom(chain);
    // A value of 0.3 counts as off. This member has no latency, so its manager switches at once
    // and IsActive can be checked without running a block.
    values.SetChangedParam(index, 0.3);
    chain.SetParamsValues(values);
    EXPECT_FALSE(manager.IsActive());
    chain.SetBypass(true);
    // The switch goes on while the whole chain is bypassed. The chain remembers it, so lifting the
    // bypass is enough to bring the member back, without another SetParamsValues.
    values.SetChangedParam(index, 1.0);
    chain.SetParamsValues(values);
    EXPECT_FALSE(manager.IsActive()) << "the aggregate's own bypass keeps the member off";
    chain.SetBypass(false);
    EXPECT_TRUE(manager.IsActive());
}

TEST(AggregateFilterTest, RenamedCopiesAndOutputs)
{
    CFilterChain chain(2);
    Pellit::Audio::DSP::Filters::CPeakMeter::CSettings meterSettings;
    auto* meter = new Pellit::Audio::DSP::Filters::CPeakMeter(meterSettings);
    chain.AddFilter(meter, true);
    const int32_t index = chain.AddInputParam(0, "Meter ", nullptr);
    EXPECT_STREQ(chain.GetInputParamsInfo().GetItem(index)->GetName(), "Meter Attack");
    // The prefix goes into the chain's copy of the description, and the member keeps its own name.
    EXPECT_STREQ(meter->GetInputParamsInfo().GetItem(0)->GetName(), "Attack");
    EXPECT_EQ(chain.AddInputParam(99, "x", nullptr), -1);
    EXPECT_EQ(chain.AddInputParam(99, static_cast<const IConstParamInfo*>(nullptr)), -1);
    // The meter's outputs are 0 to 3, so 4 is refused. Adding them all returns the index of the
    // last one added, 3.
    EXPECT_EQ(chain.AddOutputParam(4, nullptr), -1);
    EXPECT_EQ(chain.AddAllOutputParams(nullptr, nullptr), 3);
    EXPECT_STREQ(chain.GetOutputParamsInfo().GetItem(3)->GetName(), "Clipped");

    auto* curves = new CChannelsFilter(1, 1, 0.0f);
    // From here on the calls that add outputs refer to this member and no longer to the meter.
    chain.AddFilter(curves, true);
    EXPECT_EQ(chain.AddOutputCurve(0, nullptr), 0);
    const CCurveInfo own("own", nullptr);
    EXPECT_EQ(chain.AddOwnOutputCurve(own), 1);
    EXPECT_TRUE(chain.GetOutputCurvesDirty().GetItem(1)->IsDirty());
    chain.Init(44100.0, CFilterInitSettings{});

    // The chain takes the flag over: it appears on the chain's curve and is cleared on the member,
    // so one change is reported once.
    curves->curveFlags[0].SetDirty();
    chain.UpdateOutputs();
    chain.UpdateOutputObjects();
    EXPECT_TRUE(chain.GetOutputCurvesDirty().GetItem(0)->IsDirty());
    EXPECT_FALSE(curves->curveFlags[0].IsDirty());
    EXPECT_EQ(chain.GetOutputParamsValues().GetValue(0), -60.0);
    EXPECT_EQ(&chain.GetOutputCurvesValues().GetValue(0), &curves->curve);

    std::unique_ptr<IFilter> copy(chain.Clone());
    EXPECT_STREQ(copy->GetInputParamsInfo().GetItem(index)->GetName(), "Meter Attack");
    // The copy has its own members, so its curve must be at another address. Sharing it would
    // leave a dangling pointer once the first chain is gone.
    EXPECT_NE(&copy->GetOutputCurvesValues().GetValue(0), &curves->curve);
}

TEST(AggregateFilterTest, FadeTimeReachesTheManagersOnlyOnAChange)
{
    CFilterChain chain(1);
    chain.AddFilter(new CChannelsFilter(1, 1, 0.0f, 0, 1000), true);
    chain.AddSwitch("On", true);
    chain.Init(44100.0, CFilterInitSettings{});
    auto& manager = *chain.GetItem(0).bypassManager;
    // With a latency of 1000 samples the step is at most 1 / 1000, smaller than the step of a
    // short fade. At 100 ms the fade lasts 4410 samples and its step is the smaller one.
    EXPECT_FLOAT_EQ(manager.GetStep(), 0.001f);
    chain.SetFadeTime(100.0);
    EXPECT_FLOAT_EQ(manager.GetStep(), 1.0f / 4410.0f);
    // Moves the manager back to 1 / 1000. If the chain passed on its unchanged 100 ms, the step
    // would be 1 / 4410 again.
    manager.SetFadeTime(10.0); // behind the aggregate's back
    chain.SetFadeTime(100.0);  // unchanged: the managers are not touched
    EXPECT_FLOAT_EQ(manager.GetStep(), 0.001f);
}

TEST(AggregateFilterTest, ChainOfGainAndMeterAllocatesNothingPerBlock)
{
    CFilterChain chain(2);
    Pellit::Audio::DSP::Filters::CGain::CSettings gainSettings;
    chain.AddFilter(new Pellit::Audio::DSP::Filters::CGain(gainSettings), true);
    chain.AddInputParam(0, static_cast<const IConstParamInfo*>(nullptr));
    Pellit::Audio::DSP::Filters::CPeakMeter::CSettings meterSettings;
    chain.AddFilter(new Pellit::Audio::DSP::Filters::CPeakMeter(meterSettings), true);
    chain.AddSwitch("Meter", true);
    CFilterInitSettings settings;
    settings.maxBlockSize = 64;
    chain.Init(44100.0, settings);
    CFilterPropertiesVariations variations;
    variations.ResetToDefaults(chain, 2);
    // Raises the gain parameter from its default to 6 dB over the 64 frames of the block.
    variations.GetEnd().SetChangedParam(0, 6.0);
    variations.ComputeVariations(64);
    CTestStreams in(1, 64, 0.5f), out(1, 64);
    CProcessContext context = DSPTest::Context(&in, &out, 64);
    context.variations = &variations;
    // Set up last, so building the chain, Init and the test streams are not counted, only the
    // block itself.
    ZMTest::CAllocationCounter counter;
    chain.Process(context);
    EXPECT_EQ(counter.GetCount(), 0);
    // The ramp reaches 6 dB * 63 / 64 on the last sample.
    EXPECT_NEAR(out[0][63], 0.5 * std::pow(10.0, 0.3 * 63.0 / 64.0), 1e-4);
}
