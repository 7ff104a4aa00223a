/*
 * Checks functions that turn a frequency in Hz into the gain or phase of first- and second-order
 * filter sections, a cascade that multiplies section gains, and a conversion from linear gain to
 * decibels. Evaluate scales the frequency by invSampleRate before applying the coefficients. The
 * storage tests separate two kinds of reader: a plain one resets missing keys to defaults and
 * reports failure, an incremental one keeps current values and succeeds. Resonant supplies the
 * section shared by the biquad and cascade tests, and the last test creates the functions by class
 * id.
 */
#include "Common/Pellit/Audio/DSP/BiquadFrequencyResponse.h"
#include "Common/Pellit/Audio/DSP/FilterCascadeGainResponse.h"
#include "Common/Pellit/Audio/DSP/TodBFunction.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

#include "Support/IncrementalReadView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Pellit::Audio::DSP::Functions;
using Pellit::Math::IFunction;
using Pellit::Serialization::CMemDataObject;

namespace {

// A stable second-order section: a resonant low-pass at fs / 8.
template <class T>
T Resonant()
{
    T s;
    s.inputCoeff0 = 0.1;
    s.inputCoeff1 = 0.2;
    s.inputCoeff2 = 0.1;
    // The feedback terms are subtracted in the denominator, 1 - 1.2 z^-1 + 0.6 z^-2. Its poles
    // have radius sqrt(0.6), about 0.775, inside the unit circle, hence stable.
    s.outputCoeff1 = 1.2;
    s.outputCoeff2 = -0.6;
    s.invSampleRate = 1.0 / 48000.0;
    return s;
}

} // namespace

TEST(BiquadResponseTest, DefaultsGiveUnityGainAndZeroPhase)
{
    const CBiquadGain gain;
    const CBiquadPhaseShift phase;
    const CMonoQuadGain monoGain;
    // With b0 = 1 and the rest 0 the biquad passes its input through, so negative and huge
    // frequencies must give the same answer.
    for (double f : {-100.0, 0.0, 1000.0, 1e9}) {
        EXPECT_EQ(gain.Evaluate(f), 1.0);
        EXPECT_EQ(phase.Evaluate(f), 0.0);
        EXPECT_EQ(monoGain.Evaluate(f), 0.0); // first-order b0 defaults to 0
    }
}

TEST(BiquadResponseTest, PureDelayAtQuarterRateHasUnityGainAndQuarterTurn)
{
    CBiquadGain gain;
    CBiquadPhaseShift phase;
    CMonoQuadGain monoGain;
    CMonoQuadPhaseShift monoPhase;
    for (CBiquadFrequencyResponse* s :
         {static_cast<CBiquadFrequencyResponse*>(&gain), static_cast<CBiquadFrequencyResponse*>(&phase)}) {
        // Cleared because a biquad starts with b0 = 1, which would add the undelayed signal; the
        // first-order sections below start at 0 and need no such step.
        s->inputCoeff0 = 0.0;
        s->inputCoeff1 = 1.0;
        s->invSampleRate = 1.0 / 48000.0;
    }
    for (CMonoQuadFrequencyResponse* s :
         {static_cast<CMonoQuadFrequencyResponse*>(&monoGain), static_cast<CMonoQuadFrequencyResponse*>(&monoPhase)}) {
        s->inputCoeff1 = 1.0;
        s->invSampleRate = 1.0 / 48000.0;
    }
    EXPECT_NEAR(gain.Evaluate(12000.0), 1.0, 1e-12);
    // One sample of delay at 12000 of 48000 Hz is a quarter of a cycle. The result is positive, so
    // a lag counts as positive phase, in turns rather than radians.
    EXPECT_NEAR(phase.Evaluate(12000.0), 0.25, 1e-12);
    EXPECT_NEAR(monoGain.Evaluate(12000.0), 1.0, 1e-12);
    EXPECT_NEAR(monoPhase.Evaluate(12000.0), 0.25, 1e-12);
}

TEST(BiquadResponseTest, GainClampsAboveNyquistWhilePhaseGivesZero)
{
    const CBiquadGain gain = Resonant<CBiquadGain>();
    const CBiquadPhaseShift phase = Resonant<CBiquadPhaseShift>();
    // Nyquist is 24000 Hz here; above it the gain holds its last value.
    EXPECT_EQ(gain.Evaluate(30000.0), gain.Evaluate(24000.0));
    EXPECT_EQ(phase.Evaluate(30000.0), 0.0);
    // Shows that the zero above comes from the frequency limit, not from the coefficients.
    EXPECT_NE(phase.Evaluate(20000.0), 0.0);
    // No lower clamp: the gain is even in f.
    EXPECT_NEAR(gain.Evaluate(-3000.0), gain.Evaluate(3000.0), 1e-12);
    // DC gain of this section: (0.1 + 0.2 + 0.1) / (1 - 1.2 + 0.6) = 1.
    EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
}

TEST(BiquadResponseTest, ZeroNumeratorGivesMinusDenominatorPhase)
{
    CBiquadPhaseShift phase = Resonant<CBiquadPhaseShift>();
    // A zero numerator has phase 0, so only the denominator is left.
    phase.inputCoeff0 = phase.inputCoeff1 = phase.inputCoeff2 = 0.0;
    const double w = 6.283185307179586 * 6000.0 / 48000.0;
    const double dr = 1.0 - 1.2 * std::cos(w) + 0.6 * std::cos(2 * w);
    // At w = pi / 4, dr is about 0.151 and di about 0.249. The sign of di is turned for the lag
    // convention, and the result, about -0.837, is not wrapped back into the range from 0 to 1.
    const double di = 1.2 * std::sin(w) - 0.6 * std::sin(2 * w);
    EXPECT_DOUBLE_EQ(phase.Evaluate(6000.0), -PhaseInTurns(dr, -di));
}

TEST(BiquadResponseTest, PhaseInTurnsCoversTheCircle)
{
    EXPECT_EQ(PhaseInTurns(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(PhaseInTurns(1.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(PhaseInTurns(0.0, 2.0), 0.25);
    EXPECT_DOUBLE_EQ(PhaseInTurns(-1.0, 0.0), 0.5);
    // Angles run from 0 up to 1 turn, so a quarter turn backwards reads as 0.75 and not -0.25.
    EXPECT_DOUBLE_EQ(PhaseInTurns(0.0, -1.0), 0.75);
}

TEST(BiquadResponseTest, StoredKeysAndDefaultsOnMissingKeys)
{
    const CBiquadGain source = Resonant<CBiquadGain>();
    CMemDataObject data;
    ASSERT_TRUE(source.Serialize(data));
    double v = 0.0;
    for (const char* key :
         {"inputCoeff0", "inputCoeff1", "inputCoeff2", "outputCoeff1", "outputCoeff2", "invSampleRate"})
        EXPECT_TRUE(data.ReadDouble(key, &v)) << key;

    CBiquadGain read;
    EXPECT_TRUE(read.DeSerialize(data));
    // Exact equality holds because the coefficients are stored as doubles without rounding.
    EXPECT_EQ(read.Evaluate(5000.0), source.Evaluate(5000.0));

    // An empty object: defaults and false from a plain reader, nothing changed and true incrementally.
    const CMemDataObject empty;
    CBiquadGain incremental = Resonant<CBiquadGain>();
    ZMTest::CIncrementalReadView view(empty);
    EXPECT_TRUE(incremental.DeSerialize(view));
    EXPECT_EQ(incremental.outputCoeff1, 1.2);
    CMemDataObject empty2;
    // Reuses the object that has just kept its values, so the defaults seen afterwards come from
    // this read.
    EXPECT_FALSE(incremental.DeSerialize(empty2));
    EXPECT_EQ(incremental.inputCoeff0, 1.0);
    EXPECT_EQ(incremental.outputCoeff1, 0.0);

    CMonoQuadGain mono;
    // A first-order section falls back to its own default of 0, not to the biquad's 1.
    mono.inputCoeff0 = 3.0;
    EXPECT_FALSE(mono.DeSerialize(empty2));
    EXPECT_EQ(mono.inputCoeff0, 0.0);
}

TEST(CascadeResponseTest, ProductOfSectionsAndOddStage)
{
    CFilterCascadeGainResponse cascade;
    // Without sections the product is empty, which is unity gain.
    EXPECT_EQ(cascade.Evaluate(1234.0), 1.0);
    cascade.useOddStage = true;
    EXPECT_EQ(cascade.Evaluate(1234.0), 0.0); // odd stage with zero coefficients
    cascade.useOddStage = false;

    cascade.biquads.SetCount(2);
    cascade.biquads.data[0] = Resonant<CBiquadGain>();
    cascade.biquads.data[1] = Resonant<CBiquadGain>();
    const double one = Resonant<CBiquadGain>().Evaluate(7000.0);
    // Two equal sections in series multiply, so the gain is the square of one.
    EXPECT_DOUBLE_EQ(cascade.Evaluate(7000.0), one * one);

    // A rate of 0 is stored as an inverse of 0 instead of infinity. Every frequency then maps to
    // DC, where this section has gain 1.
    cascade.SetSampleRate(0.0);
    EXPECT_EQ(cascade.biquads.data[1].invSampleRate, 0.0);
    EXPECT_EQ(cascade.oddFilter.invSampleRate, 0.0);
    EXPECT_DOUBLE_EQ(cascade.Evaluate(7000.0), 1.0); // every section at f = 0
    // The rate reaches each section, so a caller need not set them one by one.
    cascade.SetSampleRate(44100.0);
    EXPECT_EQ(cascade.biquads.data[0].invSampleRate, 1.0 / 44100.0);
}

TEST(CascadeResponseTest, StoredFormAndSectionCountOnRead)
{
    CFilterCascadeGainResponse source;
    source.biquads.SetCount(3);
    for (int i = 0; i < 3; ++i)
        source.biquads.data[i] = Resonant<CBiquadGain>();
    source.useOddStage = true;
    source.oddFilter.inputCoeff0 = 0.5;

    CMemDataObject data;
    ASSERT_TRUE(source.Serialize(data));
    // Nested objects are inspected in place: reading one into a memory object would take that
    // object's own stored form ("ItemsCount"...), not a plain copy of the keys.
    const auto nestedOf = [](const CMemDataObject& parent, const char* key) -> const CMemDataObject* {
        const Pellit::Serialization::CDataBuffer* buffer = parent.GetBuffer(key);
        // The result points into the parent object, so it is usable only while the parent lives
        // and the key is not rewritten.
        return buffer != nullptr ? buffer->GetNestedDataObject() : nullptr;
    };
    const CMemDataObject* nested = nestedOf(data, "biquads");
    ASSERT_NE(nested, nullptr);
    int32_t count = 0;
    EXPECT_TRUE(const_cast<CMemDataObject*>(nested)->ReadInt32("filterCount", &count));
    EXPECT_EQ(count, 3);
    // Section keys count from zero, so this is the last of the three.
    const CMemDataObject* section = nestedOf(*nested, "filter2");
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->HasKey("outputCoeff2"));
    bool odd = false;
    EXPECT_TRUE(data.ReadBool("useOddStage", &odd));
    EXPECT_TRUE(odd);
    const CMemDataObject* oddData = nestedOf(data, "oddFilter");
    ASSERT_NE(oddData, nullptr);
    EXPECT_TRUE(oddData->HasKey("invSampleRate"));
    // A first-order section has no second-order terms and stores none.
    EXPECT_FALSE(oddData->HasKey("inputCoeff2"));

    CFilterCascadeGainResponse read;
    // Starts with more sections than are stored, so reading must also shrink the list; two left
    // over would multiply into the gain.
    read.biquads.SetCount(5);
    EXPECT_TRUE(read.DeSerialize(data));
    EXPECT_EQ(read.biquads.count, 3);
    EXPECT_TRUE(read.useOddStage);
    EXPECT_DOUBLE_EQ(read.Evaluate(3000.0), source.Evaluate(3000.0));

    // The caller owns the clone. Equal results show that the sections and the odd stage were
    // copied with it.
    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_DOUBLE_EQ(clone->Evaluate(3000.0), source.Evaluate(3000.0));
}

TEST(TodBFunctionTest, ClampsToRange)
{
    const CTodBFunction f(-200.0, 200.0);
    EXPECT_EQ(f.Evaluate(1.0), 0.0);
    EXPECT_DOUBLE_EQ(f.Evaluate(10.0), 20.0);
    // Zero, negative and NaN input have no usable logarithm and all give the minimum, so NaN never
    // reaches the caller.
    EXPECT_EQ(f.Evaluate(0.0), -200.0);
    EXPECT_EQ(f.Evaluate(-1.0), -200.0);
    EXPECT_EQ(f.Evaluate(std::nan("")), -200.0);
    // 1e11 is 220 dB, cut to the maximum.
    EXPECT_EQ(f.Evaluate(1e11), 200.0);

    const CTodBFunction narrow(-60.0, 0.0);
    EXPECT_EQ(narrow.Evaluate(2.0), 0.0);
    // 0.0001 is -80 dB, raised to the minimum.
    EXPECT_DOUBLE_EQ(narrow.Evaluate(0.0001), -60.0);
    const CTodBFunction inverted(10.0, -10.0);
    // With the limits swapped, the maximum is applied last: 0.5 is about -6 dB, is raised to 10
    // and then cut to -10.
    EXPECT_EQ(inverted.Evaluate(0.5), -10.0);
}

TEST(TodBFunctionTest, MissingMaximumReadsAsZero)
{
    CMemDataObject data;
    data.WriteDouble("mindB", -90.0);
    CTodBFunction f(-200.0, 200.0);
    EXPECT_FALSE(f.DeSerialize(data));
    EXPECT_EQ(f.mindB, -90.0);
    // The missing key gives 0, not the 200 passed to the constructor, so the range ends at 0 dB
    // and a gain of 100, or 40 dB, is cut to 0.
    EXPECT_EQ(f.maxdB, 0.0);
    EXPECT_EQ(f.Evaluate(100.0), 0.0);

    CTodBFunction g(-200.0, 200.0);
    // The same data read incrementally leaves the absent maximum at 200 and counts as success.
    ZMTest::CIncrementalReadView view(data);
    EXPECT_TRUE(g.DeSerialize(view));
    EXPECT_EQ(g.maxdB, 200.0);
}

TEST(ResponseRegistrationTest, FactoriesCreateByClassId)
{
    using Pellit::Runtime::TStaticFactory;
    // The extra parentheses keep the macro from splitting the template arguments at their comma.
    EXPECT_TRUE((TStaticFactory<CBiquadGain, IFunction>::registered));
    EXPECT_TRUE((TStaticFactory<CBiquadPhaseShift, IFunction>::registered));
    EXPECT_TRUE((TStaticFactory<CMonoQuadGain, IFunction>::registered));
    EXPECT_TRUE((TStaticFactory<CMonoQuadPhaseShift, IFunction>::registered));
    EXPECT_TRUE((TStaticFactory<CFilterCascadeGainResponse, IFunction>::registered));
    EXPECT_TRUE((TStaticFactory<CTodBFunction, IFunction>::registered));

    for (const char* id : {CBiquadGain::ClassId, CBiquadPhaseShift::ClassId, CMonoQuadGain::ClassId,
                           CMonoQuadPhaseShift::ClassId, CFilterCascadeGainResponse::ClassId, CTodBFunction::ClassId}) {
        // The factory returns a new object that the caller owns, hence the smart pointer. Its
        // reported id must match the one asked for, which catches a class registered under
        // another's id.
        std::unique_ptr<IFunction> f(Pellit::Runtime::CreateRuntimeObjectAs<IFunction>(id));
        ASSERT_NE(f, nullptr) << id;
        EXPECT_STREQ(f->GetClassID(), id);
    }
    std::unique_ptr<IFunction> dB(Pellit::Runtime::CreateRuntimeObjectAs<IFunction>(CTodBFunction::ClassId));
    // An object made by the factory has the default range of -200 to 200 dB; 1e-20 would be -400
    // dB.
    EXPECT_EQ(dB->Evaluate(1e-20), -200.0);
    EXPECT_EQ(dB->Evaluate(1e20), 200.0);
    EXPECT_EQ(Pellit::Runtime::CreateRuntimeObject(CBiquadGain::ClassId, "{00000000-0000-0000-0000-000000000000}"),
              nullptr);
}
