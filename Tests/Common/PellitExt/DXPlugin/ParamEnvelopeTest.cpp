#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "Common/PellitExt/DXPlugin/ParamEnvelope.h"

using PellitExt::DXPlugin::CParamEnvelope;

namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;
constexpr double kRate = 48000.0;
constexpr double kPerUnit = kRate * 1e-7;

MP_ENVELOPE_SEGMENT Segment(REFERENCE_TIME start, REFERENCE_TIME end, float from, float to, MP_CURVE_TYPE curve)
{
    return MP_ENVELOPE_SEGMENT{start, end, from, to, curve, 0};
}

struct Envelope : CParamEnvelope
{
    explicit Envelope(std::initializer_list<MP_ENVELOPE_SEGMENT> list)
    {
        std::vector<MP_ENVELOPE_SEGMENT> v(list);
        AddSegments(static_cast<DWORD>(v.size()), v.data(), kPerUnit);
    }
    float At(REFERENCE_TIME t)
    {
        UpdateAt(t, kRate);
        MP_DATA v = -1;
        GetCurrentValue(&v);
        return v;
    }
};

TEST(ParamEnvelopeTest, LinearSegmentGivesValueAndPerSampleSlope)
{
    Envelope e{Segment(0, kSecond, 0.0f, 1.0f, MP_CURVE_LINEAR)};
    EXPECT_FLOAT_EQ(e.At(0), 0.0f);
    EXPECT_DOUBLE_EQ(e.GetSlope(), 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(e.GetCurvature(), 0.0);
    EXPECT_TRUE(e.HasCurve());
    EXPECT_FLOAT_EQ(e.At(kSecond / 2), 0.5f);
}

TEST(ParamEnvelopeTest, ShapesFollowTheirFormulas)
{
    struct Case
    {
        MP_CURVE_TYPE curve;
        double x;
        double expected;
        bool hasCurve;
    };
    const Case cases[] = {
        {MP_CURVE_SQUARE, 0.5, 0.2 + 0.4 * 0.25, true},
        {MP_CURVE_SQUARE, 1.0, 0.6, true},
        {MP_CURVE_INVSQUARE, 0.5, 0.6 - 0.4 * 0.25, true},
        {MP_CURVE_INVSQUARE, 0.0, 0.2, true},
        {MP_CURVE_SINE, 0.0, 0.2, false},
        {MP_CURVE_SINE, 0.5, 0.5, false},
        {MP_CURVE_SINE, 1.0, 0.8, false},
        {MP_CURVE_JUMP, 0.999, 0.2, true},
        {MP_CURVE_JUMP, 1.0, 0.2, true},
    };
    for (const Case& c : cases) {
        const float to = c.curve == MP_CURVE_SINE ? 0.8f : 0.6f;
        Envelope e{Segment(0, kSecond, 0.2f, to, c.curve)};
        EXPECT_NEAR(e.At(static_cast<REFERENCE_TIME>(c.x * kSecond)), c.expected, 1e-6) << c.curve << " at " << c.x;
        EXPECT_EQ(e.HasCurve(), c.hasCurve) << c.curve;
    }
}

TEST(ParamEnvelopeTest, SquareSlopeAndCurvatureAreForwardDifferencesPerSample)
{
    Envelope e{Segment(0, kSecond, 0.2f, 0.6f, MP_CURVE_SQUARE)};
    const double n = kRate;
    const double span = double(0.6f) - double(0.2f);
    auto value = [&](double k) {
        const double x = k / n;
        return span * x * x + double(0.2f);
    };
    e.UpdateAt(kSecond / 4, kRate);
    const double k = n / 4;
    EXPECT_NEAR(e.GetSlope(), value(k + 1) - value(k), 1e-15);
    EXPECT_NEAR(e.GetCurvature(), value(k + 2) - 2 * value(k + 1) + value(k), 1e-15);
}

TEST(ParamEnvelopeTest, OutsideSegmentsKeepsOrEndsValues)
{
    Envelope e{Segment(kSecond, 2 * kSecond, 0.0f, 1.0f, MP_CURVE_JUMP),
               Segment(4 * kSecond, 5 * kSecond, 0.25f, 0.75f, MP_CURVE_LINEAR)};
    e.SetValue(0.3f);
    EXPECT_FLOAT_EQ(e.At(kSecond / 2), 0.3f) << "before every segment the set value holds";
    EXPECT_TRUE(e.IsSet());
    EXPECT_FLOAT_EQ(e.At(kSecond + 10), 0.0f) << "entering a segment replaces it";
    EXPECT_FALSE(e.IsSet());
    EXPECT_FLOAT_EQ(e.At(3 * kSecond), 1.0f) << "between segments the earlier end value";
    EXPECT_DOUBLE_EQ(e.GetSlope(), 0.0);
    EXPECT_FLOAT_EQ(e.At(9 * kSecond), 0.75f);
}

TEST(ParamEnvelopeTest, ZeroLengthSegmentReadsItsStartValue)
{
    Envelope e{Segment(kSecond, kSecond, 0.4f, 0.9f, MP_CURVE_LINEAR)};
    EXPECT_FLOAT_EQ(e.At(kSecond), 0.4f);
}

TEST(ParamEnvelopeTest, FindSegmentBisectsOverStartTimes)
{
    Envelope e{Segment(0, 10, 0, 0, MP_CURVE_LINEAR), Segment(20, 30, 0, 0, MP_CURVE_LINEAR),
               Segment(40, 50, 0, 0, MP_CURVE_LINEAR), Segment(60, 70, 0, 0, MP_CURVE_LINEAR),
               Segment(80, 90, 0, 0, MP_CURVE_LINEAR)};
    const std::pair<REFERENCE_TIME, int32_t> cases[] = {{-1, -1}, {0, 0},  {5, 0},  {15, 0}, {20, 1},  {39, 1},
                                                        {40, 2},  {65, 3}, {80, 4}, {89, 4}, {1000, 4}};
    for (auto [t, index] : cases)
        EXPECT_EQ(e.FindSegment(t), index) << t;
    EXPECT_EQ(CParamEnvelope().FindSegment(0), -1);
}

TEST(ParamEnvelopeTest, SegmentsAreSortedAndExactCopiesDropped)
{
    Envelope e{Segment(40, 50, 0.1f, 0.2f, MP_CURVE_LINEAR), Segment(0, 10, 0.3f, 0.4f, MP_CURVE_LINEAR),
               Segment(40, 50, 0.1f, 0.2f, MP_CURVE_LINEAR)};
    const auto segments = e.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].rtStart, 0);
    EXPECT_EQ(segments[1].rtStart, 40);
}

TEST(ParamEnvelopeTest, NewSegmentsBeforeTheEvaluatedTimeReplacePassedOnes)
{
    Envelope e{Segment(0, kSecond, 0, 1, MP_CURVE_LINEAR), Segment(kSecond, 2 * kSecond, 1, 0, MP_CURVE_LINEAR),
               Segment(2 * kSecond, 3 * kSecond, 0, 1, MP_CURVE_LINEAR)};
    e.UpdateAt(5 * kSecond / 2, kRate);
    const MP_ENVELOPE_SEGMENT late = Segment(3 * kSecond / 2, 4 * kSecond, 0.5f, 0.5f, MP_CURVE_JUMP);
    e.AddSegments(1, &late, kPerUnit);
    // Quantised start 1.5 s lies in the second segment: the first segment goes.
    const auto segments = e.GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].rtStart, kSecond);
}

// Segments a host sends out of time order behind the evaluated time: the search for the passed ones runs
// over the list with the new ones appended unsorted, and could land on a new segment and remove the new
// ones before it. Only segments that were there before give way.
TEST(ParamEnvelopeTest, NewSegmentsSentOutOfOrderAreAllKept)
{
    Envelope e{Segment(0, kSecond, 0, 1, MP_CURVE_LINEAR)};
    e.UpdateAt(10 * kSecond, kRate);
    // 6 s lies on the sample grid, so the search meets the new segment that starts there.
    const MP_ENVELOPE_SEGMENT added[] = {Segment(9 * kSecond, 19 * kSecond / 2, 0, 1, MP_CURVE_LINEAR),
                                         Segment(6 * kSecond, 7 * kSecond, 1, 0, MP_CURVE_SQUARE),
                                         Segment(8 * kSecond, 17 * kSecond / 2, 0, 1, MP_CURVE_JUMP)};
    ASSERT_EQ(e.AddSegments(3, added, kPerUnit), S_OK);
    const auto segments = e.GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].rtStart, 6 * kSecond);
    EXPECT_EQ(segments[1].rtStart, 8 * kSecond);
    EXPECT_EQ(segments[2].rtStart, 9 * kSecond);
}

// Blocks of 10 ms, each sent as a segment rising from 0 to 1 just before the block evaluates its middle.
constexpr REFERENCE_TIME block = kSecond / 100;

void SendAhead(CParamEnvelope& e, int blocks)
{
    for (int k = 0; k < blocks; ++k) {
        const MP_ENVELOPE_SEGMENT s = Segment(k * block, (k + 1) * block, 0.0f, 1.0f, MP_CURVE_LINEAR);
        ASSERT_EQ(e.AddSegments(1, &s, kPerUnit), S_OK);
        e.UpdateAt(k * block + block / 2, kRate);
    }
}

// A host that sends each block's automation as a segment just ahead of the evaluation, for good: the
// list keeps a bounded tail of passed segments rather than one more a block, and the evaluation still
// follows the newest one.
TEST(ParamEnvelopeTest, SegmentsSentAheadForGoodKeepABoundedHistory)
{
    Envelope e{};
    ASSERT_NO_FATAL_FAILURE(SendAhead(e, 5000));
    constexpr int kept = CParamEnvelope::MaxPassedSegments;
    // The passed ones kept, the one in force and the newest.
    EXPECT_EQ(e.GetSegmentCount(), kept + 2);
    EXPECT_NEAR(e.At(4999 * block + block / 4), 0.25f, 1e-6f);
    // The oldest segments kept are the latest passed ones: a seek back within them replays them.
    EXPECT_EQ(e.GetSegments().front().rtStart, (4999 - kept - 1) * block);
    EXPECT_NEAR(e.At((4999 - kept - 1) * block + block / 2), 0.5f, 1e-6f);
}

// A host that goes back without a flush and sends the envelope again from there, then a segment beyond
// the furthest evaluation before the next block: what it sent stays, though it lies behind that
// evaluation, and the evaluation follows it.
TEST(ParamEnvelopeTest, SegmentsSentAgainAfterGoingBackStay)
{
    Envelope e{};
    ASSERT_NO_FATAL_FAILURE(SendAhead(e, 2000));
    std::vector<MP_ENVELOPE_SEGMENT> again;
    for (int k = 10; k < 1010; ++k)
        again.push_back(Segment(k * block, (k + 1) * block, 1.0f, 0.0f, MP_CURVE_LINEAR));
    ASSERT_EQ(e.AddSegments(static_cast<DWORD>(again.size()), again.data(), kPerUnit), S_OK);
    const MP_ENVELOPE_SEGMENT ahead = Segment(2100 * block, 2101 * block, 0.0f, 1.0f, MP_CURVE_LINEAR);
    ASSERT_EQ(e.AddSegments(1, &ahead, kPerUnit), S_OK);
    EXPECT_GE(e.GetSegmentCount(), 1000);
    EXPECT_NEAR(e.At(10 * block + block / 4), 0.75f, 1e-6f);
    EXPECT_NEAR(e.At(600 * block + block / 4), 0.75f, 1e-6f);
}

// Below the bound nothing the evaluation passed goes while new segments come after it.
TEST(ParamEnvelopeTest, SegmentsSentAheadKeepWhatWasPassed)
{
    Envelope e{Segment(0, kSecond, 0, 1, MP_CURVE_LINEAR), Segment(kSecond, 2 * kSecond, 1, 0, MP_CURVE_LINEAR)};
    e.UpdateAt(3 * kSecond / 2, kRate);
    const MP_ENVELOPE_SEGMENT next = Segment(2 * kSecond, 3 * kSecond, 0, 1, MP_CURVE_LINEAR);
    ASSERT_EQ(e.AddSegments(1, &next, kPerUnit), S_OK);
    ASSERT_EQ(e.GetSegmentCount(), 3);
    EXPECT_NEAR(e.At(kSecond / 2), 0.5f, 1e-6f);
}

TEST(ParamEnvelopeTest, FlushRemovesOverlapsAndKeepsTheValue)
{
    Envelope e{Segment(0, 10 * kSecond, 0, 1, MP_CURVE_LINEAR),
               Segment(10 * kSecond, 20 * kSecond, 1, 0, MP_CURVE_LINEAR)};
    e.At(5 * kSecond);
    EXPECT_FALSE(e.IsSet());
    e.Flush(12 * kSecond, 20 * kSecond, kPerUnit);
    EXPECT_EQ(e.GetSegmentCount(), 1) << "a segment that only touches the interval stays";
    e.Flush(std::numeric_limits<REFERENCE_TIME>::min(), std::numeric_limits<REFERENCE_TIME>::max(), kPerUnit);
    EXPECT_EQ(e.GetSegmentCount(), 0);
    EXPECT_TRUE(e.IsSet());
    MP_DATA v = 0;
    e.GetCurrentValue(&v);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(ParamEnvelopeTest, ParamInfoArmsTheNeutralValueAndNullPointersAreRefused)
{
    CParamEnvelope e;
    MP_PARAMINFO info{};
    info.mpdNeutralValue = 0.75f;
    e.SetParamInfo(info);
    MP_DATA v = 0;
    EXPECT_EQ(e.GetCurrentValue(&v), S_OK);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_TRUE(e.IsSet());
    EXPECT_EQ(e.GetCurrentValue(nullptr), E_POINTER);
    EXPECT_EQ(e.AddSegments(1, nullptr, kPerUnit), E_POINTER);
}

TEST(ParamEnvelopeTest, QuantizeSnapsToTheSampleAtOrBefore)
{
    // At 48 kHz one sample is 208.33 reference units.
    EXPECT_EQ(CParamEnvelope::Quantize(0, kPerUnit), 0);
    EXPECT_EQ(CParamEnvelope::Quantize(208, kPerUnit), 0);
    EXPECT_EQ(CParamEnvelope::Quantize(209, kPerUnit), 208);
    EXPECT_EQ(CParamEnvelope::Quantize(2 * kSecond + 300, kPerUnit), 2 * kSecond + 208) << "whole sample 96001";
    // No sample rate, or a time far beyond the 64-bit range after scaling: no undefined conversion.
    EXPECT_EQ(CParamEnvelope::Quantize(12345, 0.0), 12345);
    EXPECT_GT(CParamEnvelope::Quantize(std::numeric_limits<REFERENCE_TIME>::max() - 1, 1e9), 0);
}

TEST(ParamEnvelopeTest, NoSampleRateGivesNoSlope)
{
    Envelope e{Segment(0, kSecond, 0, 1, MP_CURVE_SQUARE)};
    e.UpdateAt(kSecond / 2, 0.0);
    EXPECT_DOUBLE_EQ(e.GetSlope(), 0.0);
    EXPECT_DOUBLE_EQ(e.GetCurvature(), 0.0);
}

// At its end the segment is over: no slope is handed on, or the rest of the block after the end would carry
// the value past the segment (and past the range).
TEST(ParamEnvelopeTest, SegmentEndHandsOnNoSlope)
{
    for (MP_CURVE_TYPE curve : {MP_CURVE_LINEAR, MP_CURVE_SQUARE, MP_CURVE_INVSQUARE}) {
        Envelope e{Segment(0, kSecond / 10, 0.3f, 0.995f, curve)};
        EXPECT_FLOAT_EQ(e.At(kSecond / 10), 0.995f) << curve;
        EXPECT_DOUBLE_EQ(e.GetSlope(), 0.0) << curve;
        EXPECT_DOUBLE_EQ(e.GetCurvature(), 0.0) << curve;
    }
}

MP_PARAMINFO UnitRange()
{
    MP_PARAMINFO info{};
    info.mpType = MPT_FLOAT;
    info.mpdMinValue = 0.0f;
    info.mpdMaxValue = 1.0f;
    info.mpdNeutralValue = 0.5f;
    return info;
}

// Segment values are kept inside the parameter's range; a NaN refuses the whole call.
TEST(ParamEnvelopeTest, SegmentValuesAreClampedAndNaNIsRefused)
{
    CParamEnvelope e;
    e.SetParamInfo(UnitRange());
    const MP_ENVELOPE_SEGMENT far[] = {Segment(0, kSecond, 5.0f, -2.0f, MP_CURVE_LINEAR),
                                       Segment(kSecond, 2 * kSecond, -std::numeric_limits<float>::infinity(),
                                               std::numeric_limits<float>::infinity(), MP_CURVE_SQUARE)};
    ASSERT_EQ(e.AddSegments(2, far, kPerUnit), S_OK);
    const auto stored = e.GetSegments();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].valStart, 1.0f);
    EXPECT_EQ(stored[0].valEnd, 0.0f);
    EXPECT_EQ(stored[1].valStart, 0.0f);
    EXPECT_EQ(stored[1].valEnd, 1.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MP_ENVELOPE_SEGMENT bad[] = {Segment(3 * kSecond, 4 * kSecond, 0.5f, 0.5f, MP_CURVE_LINEAR),
                                       Segment(4 * kSecond, 5 * kSecond, 0.5f, nan, MP_CURVE_LINEAR)};
    EXPECT_EQ(e.AddSegments(2, bad, kPerUnit), E_INVALIDARG);
    EXPECT_EQ(e.GetSegmentCount(), 2) << "nothing of a refused call is kept";
}

// Times across the whole 64-bit range, reversed segments and unknown shapes evaluate without undefined
// behaviour (the sanitizers watch) and give values inside the range.
TEST(ParamEnvelopeTest, ExtremeTimesAndUnknownShapesStayInRange)
{
    constexpr REFERENCE_TIME lo = std::numeric_limits<REFERENCE_TIME>::min();
    constexpr REFERENCE_TIME hi = std::numeric_limits<REFERENCE_TIME>::max();
    const MP_CURVE_TYPE shapes[] = {MP_CURVE_LINEAR,
                                    MP_CURVE_SQUARE,
                                    MP_CURVE_INVSQUARE,
                                    MP_CURVE_SINE,
                                    static_cast<MP_CURVE_TYPE>(0),
                                    static_cast<MP_CURVE_TYPE>(0xFFFFFFFFu)};
    const MP_ENVELOPE_SEGMENT spans[] = {
        Segment(lo, hi, 0.0f, 1.0f, MP_CURVE_LINEAR), Segment(hi, lo, 0.0f, 1.0f, MP_CURVE_LINEAR),
        Segment(lo, lo, 1.0f, 0.0f, MP_CURVE_LINEAR), Segment(hi - 1, hi, 0.2f, 0.9f, MP_CURVE_LINEAR)};
    for (MP_CURVE_TYPE shape : shapes) {
        for (MP_ENVELOPE_SEGMENT s : spans) {
            s.iCurve = shape;
            CParamEnvelope e;
            e.SetParamInfo(UnitRange());
            ASSERT_EQ(e.AddSegments(1, &s, kPerUnit), S_OK);
            for (REFERENCE_TIME t : {lo, lo + 1, REFERENCE_TIME{-1}, REFERENCE_TIME{0}, hi / 2, hi - 1, hi}) {
                e.UpdateAt(t, kRate);
                MP_DATA v = -1.0f;
                e.GetCurrentValue(&v);
                EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << shape << " " << s.rtStart << ".." << s.rtEnd << " at " << t;
                EXPECT_TRUE(std::isfinite(e.GetSlope()) && std::isfinite(e.GetCurvature()));
            }
        }
    }
}

} // namespace

// While another thread holds the segments, the audio thread's update returns at once with the value
// it last evaluated and no slope; once the segments are free again it follows the envelope.
TEST(ParamEnvelopeTest, UpdateWhileTheSegmentsAreHeldKeepsTheValueWithoutWaiting)
{
    Envelope e{Segment(0, kSecond, 0.0f, 1.0f, MP_CURVE_LINEAR)};
    ASSERT_FLOAT_EQ(e.At(kSecond / 4), 0.25f);
    std::promise<void> holding;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread host([&] {
        bool first = true;
        e.TryForEachSegment([&](const MP_ENVELOPE_SEGMENT&) {
            if (!first)
                return;
            first = false;
            holding.set_value();
            released.wait();
        });
    });
    holding.get_future().wait();
    // A wait here would never end: the host thread lets go only after the update returned.
    EXPECT_FLOAT_EQ(e.At(kSecond / 2), 0.25f);
    EXPECT_EQ(e.GetSlope(), 0.0);
    EXPECT_EQ(e.GetCurvature(), 0.0);
    release.set_value();
    host.join();
    EXPECT_FLOAT_EQ(e.At(kSecond / 2), 0.5f);
    EXPECT_DOUBLE_EQ(e.GetSlope(), 1.0 / 48000.0);
}
