/*
 * Checks CDXTransportInfo against hand-written host stubs whose replies are fixed or set by the
 * test. Each test fills a Source with raw pointers to the stubs it needs and leaves the others
 * null, so the choice of pointers decides which route an answer takes. Source is read again on
 * each query, which lets a test change a field after construction and see the new answer. The
 * stubs are declared before the CDXTransportInfo, so they outlive it.
 */
#include <gtest/gtest.h>

#include "Common/PellitExt/DXPlugin/DXTransportInfo.h"

using PellitExt::DXPlugin::CDXTransportInfo;
using PellitExt::DXPlugin::IDXTransportSource;

namespace {

// Host objects live on the test's stack; reference counts do not matter here.
template <class I>
struct Uncounted : I
{
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

struct TempoMap : Uncounted<IMfxTempoMap>
{
    int count = 1;
    int index = 0;
    int bpm100 = 12000;
    // Two ticks per millisecond, so the 1920 ticks used below become 960 ms, the expected 0.96
    // seconds.
    STDMETHODIMP_(LONG) TicksToMsecs(LONG ticks) override { return ticks / 2; }
    STDMETHODIMP_(LONG) MsecsToTicks(LONG ms) override { return ms * 2; }
    STDMETHODIMP_(int) GetTicksPerQuarterNote() override { return 960; }
    STDMETHODIMP_(int) GetTempoIndexForTime(LONG) override { return index; }
    STDMETHODIMP_(int) GetTempoCount() override { return count; }
    STDMETHODIMP GetTempoAt(int, LONG* ticks, int* bpm) override
    {
        *ticks = 0;
        *bpm = bpm100;
        return S_OK;
    }
};

struct MeterMap : Uncounted<IMfxMeterMap>
{
    // The denominator is held as a power of two: 3 stands for 2^3 = 8, which makes this meter 6/8.
    int top = 6, bottomExp = 3;
    STDMETHODIMP TicksToMBT(LONG, int* m, int* b, int* t) override
    {
        *m = 3;
        *b = 2;
        *t = 480;
        return S_OK;
    }
    STDMETHODIMP_(LONG) MBTToTicks(int, int, int) override { return 0; }
    STDMETHODIMP_(int) GetMeterIndexForTime(LONG) override { return 0; }
    STDMETHODIMP_(int) GetMeterCount() override { return 1; }
    STDMETHODIMP GetMeterAt(int, int* m, int* t, int* b) override
    {
        *m = 1;
        *t = top;
        *b = bottomExp;
        return S_OK;
    }
};

struct Converter : Uncounted<IMfxTimeConverter>
{
    SHORT fps = 2;
    STDMETHODIMP ConvertMfxTime(MFX_TIME* time, LONG format) override
    {
        // Taken before any result field is written, so the input count survives even if the result
        // shares its storage.
        const LONGLONG samples = time->llSamples;
        time->timeFormat = format;
        if (format == TF_SECONDS)
            time->dSeconds = samples / 1000.0;
        if (format == TF_MBT) {
            time->mbt.nMeas = 1;
            time->mbt.nBeat = 3;
            time->mbt.nTick = 0;
        }
        if (format == TF_SMPTE) {
            time->smpte.fps = fps;
            time->smpte.lFrames = 77;
        }
        return S_OK;
    }
};

struct Source : IDXTransportSource
{
    // Null interfaces and a zero rate are the defaults, so a test sets only what it exercises.
    int64_t running = 0, loop = 0, start = 0;
    bool playing = false;
    uint32_t rate = 0;
    IMfxTempoMap* tempo = nullptr;
    IMfxMeterMap* meter = nullptr;
    IMfxTimeConverter* converter = nullptr;
    LONG ticks = 0;
    int64_t GetRunningPosition() const override { return running; }
    int64_t GetLoopOffset() const override { return loop; }
    int64_t GetStartPosition() const override { return start; }
    bool IsRunning() const override { return playing; }
    uint32_t GetInputSampleRate() const override { return rate; }
    IMfxTempoMap* GetTempoMap() const override { return tempo; }
    IMfxMeterMap* GetMeterMap() const override { return meter; }
    IMfxTimeConverter* GetTimeConverter() const override { return converter; }
    LONG SamplesToTicks(int64_t) const override { return ticks; }
};

TEST(DXTransportInfoTest, WithoutHostInterfacesTheAnswersAreNeutral)
{
    Source s;
    s.running = 44100;
    // Loop offset and start position are equal, so the expected sample position is just the
    // running position.
    s.loop = 100;
    s.start = 100;
    CDXTransportInfo t(s);
    EXPECT_EQ(t.GetSamplePosition(), 44100);
    EXPECT_EQ(t.GetTempo(), 0.0);
    EXPECT_EQ(t.GetTimeSigNumerator(), 0);
    EXPECT_EQ(t.GetTimeSigDenominator(), 0);
    // A rate of zero must yield zero seconds rather than a division by it.
    EXPECT_EQ(t.GetTimeInSeconds(), 0.0) << "no format yet";
    // Set after construction on purpose: 44100 samples at 44100 per second must now read as 1.0.
    s.rate = 44100;
    EXPECT_EQ(t.GetTimeInSeconds(), 1.0);
    EXPECT_EQ(t.GetQuarterNotePosition(), 0.0);
    EXPECT_EQ(t.GetBarStartPosition(), 0.0);
    EXPECT_EQ(t.GetSMPTEFrameRate(), 0);
    EXPECT_FALSE(t.IsPlaying());
    s.playing = true;
    EXPECT_TRUE(t.IsPlaying());
}

TEST(DXTransportInfoTest, TempoAndMeterComeFromTheHostMaps)
{
    Source s;
    TempoMap tempo;
    MeterMap meter;
    s.tempo = &tempo;
    s.meter = &meter;
    s.ticks = 1920;
    CDXTransportInfo t(s);
    EXPECT_DOUBLE_EQ(t.GetTempo(), 120.0);
    EXPECT_EQ(t.GetTimeSigNumerator(), 6);
    EXPECT_EQ(t.GetTimeSigDenominator(), 8);
    EXPECT_DOUBLE_EQ(t.GetQuarterNotePosition(), 2.0);
    EXPECT_DOUBLE_EQ(t.GetTimeInSeconds(), 0.96) << "ticks to milliseconds through the tempo map";
    // The position is 1920 / 960 = 2.0 quarters. The meter map reports beat 2 and tick 480; two
    // eighth-note beats are 1.0 quarter and 480 / 960 is 0.5, so the bar starts at 0.5.
    EXPECT_DOUBLE_EQ(t.GetBarStartPosition(), 2.0 - 1.0 - 0.5);
    // With a count of 1 the only valid index is 0.
    tempo.index = 1;
    EXPECT_EQ(t.GetTempo(), 0.0) << "an index past the map";
    tempo.count = 0;
    EXPECT_EQ(t.GetTempo(), 0.0);
}

TEST(DXTransportInfoTest, TheConverterGivesSecondsBarsAndSMPTE)
{
    Source s;
    Converter converter;
    s.converter = &converter;
    s.running = 3000;
    s.ticks = 5760;
    CDXTransportInfo t(s);
    EXPECT_DOUBLE_EQ(t.GetTimeInSeconds(), 3.0);
    // With no tempo map, 5760 ticks still count as 6.0 quarters, at 960 each. The converter's beat
    // 3 puts the bar start only 2.0 quarters back, so beats on this route count from one, unlike
    // those from the meter map.
    EXPECT_DOUBLE_EQ(t.GetBarStartPosition(), 6.0 - 2.0);
    EXPECT_EQ(t.GetSMPTEFrameRate(), 3);
    EXPECT_EQ(t.GetSMPTEOffset(), 77.0);
    // Codes on either side of the accepted range must give 0, not a stale or invented rate.
    for (SHORT code : {SHORT(7), SHORT(-1)}) {
        converter.fps = code;
        EXPECT_EQ(t.GetSMPTEFrameRate(), 0) << code;
    }
}

} // namespace
