// Class-library building blocks on their own: media types, the allocator, the version header of persistence
// streams and the record layouts hosts depend on.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "Platform/DirectShow/Allocator.h"
#include "Platform/DirectShow/MediaParams.h"
#include "Platform/DirectShow/Mfx.h"
#include "Platform/DirectShow/PersistStream.h"

namespace {

// Copies compare equal by content yet hold separate format blocks, so changing a copy must leave
// its source as it was.
TEST(MediaType, CopiesOwnFormatBlocksAndCompareByContent)
{
    CMediaType a(&MEDIATYPE_Audio);
    a.SetFormatType(&FORMAT_WaveFormatEx);
    // The derived fields have to agree with the others: 2 channels of 16 bits make a block of 4
    // bytes, and 44100 blocks a second make 176400 bytes.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    ASSERT_TRUE(a.SetFormat(reinterpret_cast<const BYTE*>(&wfx), sizeof wfx));
    CMediaType b(a);
    EXPECT_NE(a.Format(), b.Format());
    EXPECT_TRUE(a == b);
    // Writing to the copy's block makes the two types differ. If both shared one block, they would
    // change together and still compare equal.
    reinterpret_cast<WAVEFORMATEX*>(b.Format())->nChannels = 1;
    EXPECT_TRUE(a != b);
    // This allocates a record with its own format block, so the test has to hand it back through
    // DeleteMediaType.
    AM_MEDIA_TYPE* c = CreateMediaType(&a);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, std::memcmp(c->pbFormat, a.Format(), sizeof wfx));
    DeleteMediaType(c);
    // With just the major type set, the rest stays open: the full audio type matches this pattern,
    // but not the video one below.
    CMediaType partial(&MEDIATYPE_Audio);
    EXPECT_TRUE(partial.IsPartiallySpecified());
    EXPECT_TRUE(a.MatchesPartial(&partial));
    CMediaType video(&MEDIATYPE_Video);
    EXPECT_FALSE(a.MatchesPartial(&video));
}

// Walks the allocator through the order it demands: set the sizes, commit the memory, then take
// samples. A step tried too early or too late gets its own error code.
TEST(MemAllocator, NegotiatesCommitsAndHandsOutSamples)
{
    IMemAllocator* alloc = nullptr;
    ASSERT_EQ(S_OK, CreateMemoryAllocator(&alloc));
    IMediaSample* s = nullptr;
    EXPECT_EQ(VFW_E_NOT_COMMITTED, alloc->GetBuffer(&s, nullptr, nullptr, 0));
    EXPECT_EQ(VFW_E_SIZENOTSET, alloc->Commit());
    // Two buffers of 1000 bytes with an alignment of 3, which is refused. With 16 the size grows
    // to 63 * 16 = 1008.
    ALLOCATOR_PROPERTIES req{2, 1000, 3, 0}, actual{};
    EXPECT_EQ(VFW_E_BADALIGN, alloc->SetProperties(&req, &actual));
    req.cbAlign = 16;
    ASSERT_EQ(S_OK, alloc->SetProperties(&req, &actual));
    EXPECT_EQ(2, actual.cBuffers);
    EXPECT_EQ(1008, actual.cbBuffer) << "rounded up to the alignment";
    ASSERT_EQ(S_OK, alloc->Commit());
    EXPECT_EQ(VFW_E_ALREADY_COMMITTED, alloc->SetProperties(&req, &actual));

    IMediaSample* a = nullptr;
    IMediaSample* b = nullptr;
    REFERENCE_TIME t0 = 100, t1 = 200;
    // Only this sample is given times, so GetTime succeeds for it below and reports unset times
    // for the other.
    ASSERT_EQ(S_OK, alloc->GetBuffer(&a, &t0, &t1, 0));
    ASSERT_EQ(S_OK, alloc->GetBuffer(&b, nullptr, nullptr, 0));
    // Without AM_GBF_NOWAIT this call would block for good, because the thread that would wait is
    // the one holding both samples.
    EXPECT_EQ(VFW_E_TIMEOUT, alloc->GetBuffer(&s, nullptr, nullptr, AM_GBF_NOWAIT)) << "both buffers are out";
    BYTE* p = nullptr;
    a->GetPointer(&p);
    EXPECT_EQ(0u, reinterpret_cast<ULONG_PTR>(p) % 16);
    REFERENCE_TIME s0 = 0, s1 = 0;
    EXPECT_EQ(S_OK, a->GetTime(&s0, &s1));
    EXPECT_EQ(100, s0);
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, b->GetTime(&s0, &s1));
    // One byte more than the rounded size of 1008, so this tests the exact limit.
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, a->SetActualDataLength(1009));
    a->SetDiscontinuity(TRUE);
    a->Release();
    // One sample of the pool of two is still out, so this must be the one just released, whose
    // discontinuity mark was set.
    ASSERT_EQ(S_OK, alloc->GetBuffer(&s, nullptr, nullptr, AM_GBF_NOWAIT));
    EXPECT_EQ(S_FALSE, s->IsDiscontinuity()) << "a returned sample comes back clean";
    s->Release();
    // Decommitting with a sample out keeps its memory until it returns.
    EXPECT_EQ(S_OK, alloc->Decommit());
    b->GetPointer(&p);
    p[0] = 1;
    b->Release();
    alloc->Release();
}

// An audio thread that waits for buffers the downstream thread hands back, as a filter graph runs.
TEST(MemAllocator, AWaitingGetBufferIsServedByReleasesAndEndedByDecommit)
{
    IMemAllocator* alloc = nullptr;
    ASSERT_EQ(S_OK, CreateMemoryAllocator(&alloc));
    ALLOCATOR_PROPERTIES req{2, 64, 1, 0}, actual{};
    ASSERT_EQ(S_OK, alloc->SetProperties(&req, &actual));
    ASSERT_EQ(S_OK, alloc->Commit());

    constexpr int kSamples = 200;
    // Guards the queue and, while the streaming thread runs, the result code it leaves behind.
    std::mutex m;
    std::condition_variable cv;
    std::deque<IMediaSample*> delivered;
    HRESULT last = S_OK;
    std::thread streaming([&] {
        // No count ends this loop; the thread leaves only when GetBuffer fails.
        for (int i = 0;; ++i) {
            IMediaSample* s = nullptr;
            const HRESULT hr = alloc->GetBuffer(&s, nullptr, nullptr, 0); // waits while both are out
            if (hr != S_OK) {
                std::lock_guard lock(m);
                last = hr;
                cv.notify_all();
                return;
            }
            BYTE* p = nullptr;
            s->GetPointer(&p);
            // The sequence number is cut to a byte. The 200 samples checked below carry 0 to 199,
            // so no value repeats among them.
            p[0] = static_cast<BYTE>(i);
            s->SetActualDataLength(1);
            // The lock is taken after GetBuffer has returned. Held during that wait, it would keep
            // the other thread from popping and releasing a sample, and both would hang.
            std::lock_guard lock(m);
            delivered.push_back(s);
            cv.notify_all();
        }
    });
    int received = 0;
    int mismatches = 0;
    while (received < kSamples) {
        IMediaSample* s = nullptr;
        {
            std::unique_lock lock(m);
            // The predicate covers samples queued before the wait began as well as spurious
            // wakeups.
            cv.wait(lock, [&] { return !delivered.empty(); });
            s = delivered.front();
            delivered.pop_front();
        }
        BYTE* p = nullptr;
        s->GetPointer(&p);
        // One producer and a first-in, first-out queue mean that the sample's byte must equal the
        // count received so far. A buffer reused too early would break this.
        if (p[0] != static_cast<BYTE>(received) || s->GetActualDataLength() != 1)
            ++mismatches;
        ++received;
        // Released outside the lock; this is what lets a waiting GetBuffer go on.
        s->Release();
    }
    // The audio thread is in, or on its way to, a GetBuffer that only a decommit ends.
    {
        std::unique_lock lock(m);
        // Two queued samples are the whole pool, so the next GetBuffer cannot succeed.
        cv.wait(lock, [&] { return delivered.size() == 2; });
    }
    // Must come before the join: the streaming thread would otherwise wait for a buffer that
    // nobody returns.
    EXPECT_EQ(S_OK, alloc->Decommit());
    streaming.join();
    // Read without the lock, as the thread that wrote it has been joined.
    EXPECT_EQ(VFW_E_NOT_COMMITTED, last);
    EXPECT_EQ(0, mismatches);
    // The samples left in the queue still hold references and outlived the decommit, so they go
    // back before the allocator is released.
    for (IMediaSample* s : delivered)
        s->Release();
    alloc->Release();
}

// Writes a number and checks its raw bytes, then feeds hand-made texts to the reader to pin down
// what it accepts.
TEST(PersistHeader, WritesElevenDigitsAndABlankInUtf16)
{
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &s));
    ASSERT_EQ(S_OK, WriteInt(s, 42));
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    // Eleven digits and a blank are 12 characters of 2 bytes each.
    EXPECT_EQ(24u, st.cbSize.QuadPart);
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    BYTE raw[24];
    s->Read(raw, 24, nullptr);
    const char expected[] = "00000000042 ";
    // The low byte of each character comes first; the high byte is zero for these characters.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(expected[i], static_cast<char>(raw[2 * i]));
        EXPECT_EQ(0, raw[2 * i + 1]);
    }
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    // Starts as a failure, so the check below passes only if ReadInt reports success itself.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(42, ReadInt(s, hr));
    EXPECT_EQ(S_OK, hr);
    s->Release();

    // A sign takes one of the eleven places, and a blank may end a number early, as in "12 ".
    // Refused are a non-digit, a text that ends without its blank, and 99999999999, which does not
    // fit in an int.
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"-0000000007 ", true, -7},
                 {"12 ", true, 12},
                 {"000000000x0 ", false, 0},
                 {"0000", false, 0},
                 {"99999999999 ", false, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &s));
        // The terminating null is not written, so "0000" is a stream of just 8 bytes.
        for (const char* p = c.text; *p; ++p) {
            WCHAR w = static_cast<WCHAR>(*p);
            s->Write(&w, 2, nullptr);
        }
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        int v = ReadInt(s, hr);
        EXPECT_EQ(c.ok, SUCCEEDED(hr)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
        s->Release();
    }
}

// Calls through the raw vtable, as a host compiled elsewhere does: slot numbers must be the published ones.
template <typename Fn>
Fn Slot(void* object, int index)
{
    // The first word of the object is the pointer to its vtable. The function types used with this
    // take the object as an explicit first argument.
    void** vtable = *static_cast<void***>(object);
    return reinterpret_cast<Fn>(vtable[index]);
}

// Mixes raw slot calls with ordinary ones, so that a value set one way is read back the other way
// or through a second slot. Slots 0 to 2 belong to IUnknown, hence the interfaces' own methods
// start at 3.
TEST(Layouts, InterfaceMethodsSitInTheirPublishedSlots)
{
    IMemAllocator* alloc = nullptr;
    ASSERT_EQ(S_OK, CreateMemoryAllocator(&alloc));
    ALLOCATOR_PROPERTIES req{1, 64, 1, 0}, actual{};
    // IMemAllocator: 3 SetProperties, 4 GetProperties, 5 Commit.
    ASSERT_EQ(S_OK,
              (Slot<HRESULT (*)(void*, ALLOCATOR_PROPERTIES*, ALLOCATOR_PROPERTIES*)>(alloc, 3)(alloc, &req, &actual)));
    ALLOCATOR_PROPERTIES got{};
    ASSERT_EQ(S_OK, (Slot<HRESULT (*)(void*, ALLOCATOR_PROPERTIES*)>(alloc, 4)(alloc, &got)));
    EXPECT_EQ(64, got.cbBuffer);
    ASSERT_EQ(S_OK, (Slot<HRESULT (*)(void*)>(alloc, 5)(alloc)));
    IMediaSample* s = nullptr;
    ASSERT_EQ(S_OK, alloc->GetBuffer(&s, nullptr, nullptr, 0));
    // IMediaSample: 4 GetSize, 11 GetActualDataLength, 12 SetActualDataLength, 16 SetDiscontinuity.
    EXPECT_EQ(64, (Slot<LONG (*)(void*)>(s, 4)(s)));
    EXPECT_EQ(S_OK, (Slot<HRESULT (*)(void*, LONG)>(s, 12)(s, 10)));
    EXPECT_EQ(10, (Slot<LONG (*)(void*)>(s, 11)(s)));
    EXPECT_EQ(S_OK, (Slot<HRESULT (*)(void*, BOOL)>(s, 16)(s, TRUE)));
    EXPECT_EQ(S_OK, s->IsDiscontinuity());
    // IUnknown: 2 Release.
    (Slot<ULONG (*)(void*)>(s, 2))(s);
    alloc->Release();
}

// Sizes and offsets are part of the binary contract, so a changed field order or packing must fail
// here.
TEST(Layouts, RecordsKeepTheirPublishedOffsets)
{
    MfxData d{};
    EXPECT_EQ(8u, sizeof d);
    MfxEvent e{};
    e.m_eType = MfxEvent::Control;
    const BYTE* raw = reinterpret_cast<const BYTE*>(&e);
    // The event type lies in byte 6 of the record, and Control has the value 2.
    EXPECT_EQ(2, raw[6]);
    // Without tight packing the compiler would pad this record to 20 bytes.
    EXPECT_EQ(sizeof(WAVEFORMATEX), 18u);
    EXPECT_EQ(sizeof(MP_PARAMINFO), 148u);
    // Two 8-byte times, two 4-byte values, the curve and the flags: 16 + 8 + 4 + 4.
    EXPECT_EQ(sizeof(MP_ENVELOPE_SEGMENT), 32u);
}

} // namespace

#include "Platform/DirectShow/MfxHost.h"

namespace {

// Reads one context through its three interfaces. The expected numbers follow from 960 ticks to a
// quarter note.
TEST(MfxHost, ContextAnswersTimeQueriesFromItsTempoMeterAndRate)
{
    DirectShowHost::CMfxHostContext::Settings settings;
    settings.bpm = 120.0;
    settings.meterTop = 6;
    // The exponent is a power of two: 2^3 = 8, so the meter is 6/8 and a beat lasts 480 ticks.
    settings.meterBottomExp = 3;
    settings.sampleRate = 48000;
    auto* ctx = new DirectShowHost::CMfxHostContext(settings);
    IMfxTempoMap* tempo = nullptr;
    ASSERT_EQ(S_OK, ctx->QueryInterface(IID_IMfxTempoMap, reinterpret_cast<void**>(&tempo)));
    EXPECT_EQ(500, tempo->TicksToMsecs(960)) << "a quarter note at 120 BPM";
    // One second at 120 BPM holds two quarter notes, 2 * 960 ticks.
    EXPECT_EQ(1920, tempo->MsecsToTicks(1000));
    LONG tick = -1;
    int bpm100 = 0;
    ASSERT_EQ(S_OK, tempo->GetTempoAt(0, &tick, &bpm100));
    // The tempo is reported in hundredths of a BPM.
    EXPECT_EQ(12000, bpm100);
    IMfxMeterMap* meter = nullptr;
    ASSERT_EQ(S_OK, ctx->QueryInterface(IID_IMfxMeterMap, reinterpret_cast<void**>(&meter)));
    int m = 0, b = 0, t = 0;
    // One full measure of 2880 ticks, one beat of 480 and 7 ticks more. Measures and beats count
    // from 1 and ticks from 0, which gives 2, 2, 7.
    ASSERT_EQ(S_OK, meter->TicksToMBT(6 * 480 + 480 + 7, &m, &b, &t)); // eighth-note beats
    EXPECT_EQ(2, m);
    EXPECT_EQ(2, b);
    EXPECT_EQ(7, t);
    IMfxTimeConverter* conv = nullptr;
    ASSERT_EQ(S_OK, ctx->QueryInterface(IID_IMfxTimeConverter, reinterpret_cast<void**>(&conv)));
    MFX_TIME time{};
    time.timeFormat = TF_TICKS;
    time.lTicks = 960;
    // The record is converted in place: 960 ticks are 0.5 s, or 24000 samples at 48 kHz. The next
    // call starts from what this one left there.
    ASSERT_EQ(S_OK, conv->ConvertMfxTime(&time, TF_SAMPLES));
    EXPECT_EQ(24000, time.llSamples);
    ASSERT_EQ(S_OK, conv->ConvertMfxTime(&time, TF_SMPTE));
    EXPECT_EQ(2, time.smpte.fps);
    tempo->Release();
    meter->Release();
    conv->Release();
    ctx->Release();

    // A host may lack the converter; the query must then fail cleanly with E_NOINTERFACE.
    settings.offerTimeConverter = false;
    ctx = new DirectShowHost::CMfxHostContext(settings);
    EXPECT_EQ(E_NOINTERFACE, ctx->QueryInterface(IID_IMfxTimeConverter, reinterpret_cast<void**>(&conv)));
    ctx->Release();
}

} // namespace
