/*
 * Checks a DirectShow audio filter acting as a DXi soft synth, from host calls through to the
 * frame behind it. One fixture puts a recording test frame behind the filter and moves blocks by
 * hand; the other streams real audio through a full frame. Controller events enter through
 * OnEvents with tick times, wait in the pending list, and reach the frame in the block that covers
 * their sample, timed from that block's start. Ticks become samples through the connected host, so
 * a test connects first, then calls OnStart, sends events and runs blocks. The remaining tests
 * cover bounds, failing queues, extreme times, name lists and controllers sent back to the host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Platform/COM/Com.h"
#include "Platform/DirectShow/MfxHost.h"
#include "Platform/DirectShow/TestHost.h"
#include "Support/AllocationCounter.h"
#include "FramePlug.h"
#include "TestFrame.h"

using namespace PellitExt::DXPlugin;
using DirectShowHost::CMfxEventQueue;
using DirectShowHost::CMfxHostContext;
using Pellit::Audio::MIDI::CMIDIEvent;

namespace {

// Packed record fields, read by value.
template <class T>
T Get(T value)
{
    // The assertion macros bind their arguments by reference, which a member of a packed record
    // does not allow; the copy made here has ordinary alignment and can be bound.
    return value;
}

// {7B1F4D63-AE82-4C1C-9F10-4D3C8BAE2F52}
const CLSID kSynthClass = {0x7B1F4D63, 0xAE82, 0x4C1C, {0x9F, 0x10, 0x4D, 0x3C, 0x8B, 0xAE, 0x2F, 0x52}};
// Differs from the synth's class in the first field only. The registry entry is made for the
// synth's class alone, so this one serves merely as the property page argument of Create.
const CLSID kSynthPageClass = {0x7B1F4D64, 0xAE82, 0x4C1C, {0x9F, 0x10, 0x4D, 0x3C, 0x8B, 0xAE, 0x2F, 0x52}};
const AMOVIESETUP_FILTER kSynthSetup = {&kSynthClass, u"Test synth", 0x200000, 2, kAudioTransformPins};

// Times are in host ticks and channels count from 0, so channel 3 arrives at the frame as status
// 0xB3. The record is zeroed first, so fields not set here hold no stray data.
MfxEvent Controller(LONG ticks, BYTE channel, BYTE number, BYTE value)
{
    MfxEvent e{};
    e.m_lTime = ticks;
    e.m_byChan = channel;
    e.m_eType = MfxEvent::Control;
    e.m_byCtrl = number;
    e.m_byVal = value;
    return e;
}

// Leaves size at the event's default, which counts as a filled event; a test that wants an empty
// one sets size to 0 afterwards.
CMIDIEvent Event(BYTE status, BYTE d1, BYTE d2, double time = 0.0)
{
    CMIDIEvent e;
    e.data[0] = status;
    e.data[1] = d1;
    e.data[2] = d2;
    e.time = time;
    return e;
}

// A filter in DXi mode connected to a host whose time converter makes one tick 25 samples
// (120 BPM, 960 ticks per quarter note, 48 kHz).
class DXiSoftSynthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The key has to exist before Make creates the plug: one created without it is not in DXi
        // mode and refuses IMfxSoftSynth, on which the rest of the fixture depends.
        registration = std::make_unique<ZMTest::CSoftSynthRegistration>(kSynthClass);
        ASSERT_TRUE(IsDXiRegistered({kSynthClass}));
        Make();
        CMfxHostContext::Settings settings;
        settings.sampleRate = 48000;
        context = new CMfxHostContext(settings);
        ASSERT_EQ(synth->Connect(static_cast<IMfxOutputPort*>(context)), S_OK);
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks. The plug gives up
    // its references before the host context and the registry key go away. The context's Release
    // pairs with the reference it was created with.
    void TearDown() override
    {
        if (synth)
            synth->Release();
        if (plug)
            static_cast<CBaseFilter*>(plug)->NonDelegatingRelease();
        if (context)
            static_cast<IMfxOutputPort*>(context)->Release();
        registration.reset();
    }
    void Make()
    {
        auto owned = std::make_unique<ZMTest::CTestFrame>();
        // The plug takes ownership of the frame in Create, so the plain pointer is kept beforehand
        // to read what the frame records. It is valid only while the plug lives.
        frame = owned.get();
        HRESULT hr = S_OK;
        CUnknown* unknown = CDXPlug::Create(nullptr, &hr, &kSynthSetup, kSynthPageClass, std::move(owned));
        ASSERT_NE(unknown, nullptr);
        ASSERT_EQ(hr, S_OK);
        // A CUnknown object starts with a count of zero. This reference belongs to the fixture,
        // keeps the plug alive between interface queries and is dropped by NonDelegatingRelease in
        // TearDown.
        unknown->NonDelegatingAddRef();
        plug = dynamic_cast<CDXPlug*>(unknown);
        ASSERT_NE(plug, nullptr);
        ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IMfxSoftSynth, reinterpret_cast<void**>(&synth)), S_OK);
    }
    // Takes the host's route: the events travel in a queue object whose creating reference is
    // released once OnEvents has returned. The plug must therefore have taken what it needs from
    // the queue by then.
    void Send(const std::vector<MfxEvent>& events)
    {
        auto* queue = new CMfxEventQueue;
        queue->m_events = events;
        ASSERT_EQ(synth->OnEvents(0, 0, 0, queue), S_OK);
        queue->Release();
    }
    // A received block without audio: its events are gathered, then the positions move on.
    void Gather(int32_t frames)
    {
        // The plug is itself the critical section, and the tests hold it around these calls.
        // Gather and Advance are separate so that a test can look at the block's event list in
        // between, since Advance empties it.
        CAutoLock lock(plug);
        plug->ProcessPendingCCEvents(frames);
    }
    void Advance(int32_t frames)
    {
        CAutoLock lock(plug);
        plug->AdvancePositions(frames);
    }
    void Block(int32_t frames)
    {
        Gather(frames);
        Advance(frames);
    }

    std::unique_ptr<ZMTest::CSoftSynthRegistration> registration;
    ZMTest::CTestFrame* frame = nullptr;
    CDXPlug* plug = nullptr;
    IMfxSoftSynth* synth = nullptr;
    CMfxHostContext* context = nullptr;
};

TEST_F(DXiSoftSynthTest, InterfacesFollowTheSoftSynthRegistration)
{
    void* p = nullptr;
    ASSERT_EQ(static_cast<CBaseFilter*>(plug)->NonDelegatingQueryInterface(IID_IMfxInputPort, &p), S_OK);
    static_cast<IMfxInputPort*>(p)->Release();

    // The second plug is created with the same setup and page class as the first. Only the
    // registry key has gone, so the missing soft synth and input port interfaces come from the
    // registration and not from the arguments.
    DeleteRegistryTree(HKEY_CLASSES_ROOT, registration->key.c_str());
    auto owned = std::make_unique<ZMTest::CTestFrame>();
    HRESULT hr = S_OK;
    CUnknown* other = CDXPlug::Create(nullptr, &hr, &kSynthSetup, kSynthPageClass, std::move(owned));
    ASSERT_NE(other, nullptr);
    other->NonDelegatingAddRef();
    EXPECT_FALSE(dynamic_cast<CDXPlug*>(other)->IsDXiMode());
    EXPECT_EQ(other->NonDelegatingQueryInterface(IID_IMfxSoftSynth, &p), E_NOINTERFACE);
    EXPECT_EQ(other->NonDelegatingQueryInterface(IID_IMfxInputPort, &p), E_NOINTERFACE);
    other->NonDelegatingRelease();
}

TEST_F(DXiSoftSynthTest, ControllerEventsReachTheirBlockWithTheirSampleTime)
{
    ASSERT_EQ(synth->OnStart(0), S_OK);
    MfxEvent note{};
    note.m_lTime = 1;
    note.m_eType = MfxEvent::Note;
    // Tick 10 = sample 250 of block 0; tick 12 = sample 300 = 44 frames into block 1.
    Send({Controller(10, 3, 7, 100), note, Controller(12, 0, 10, 64)});
    // Three events went in and two are waiting: the note is not kept, only controllers are.
    ASSERT_EQ(plug->PendingCCEvents().size(), 2u);

    Block(256);
    ASSERT_EQ(frame->midiIn.size(), 1u);
    EXPECT_EQ(frame->midiIn[0].data[0], 0xB3);
    EXPECT_EQ(frame->midiIn[0].data[1], 7);
    EXPECT_EQ(frame->midiIn[0].data[2], 100);
    EXPECT_DOUBLE_EQ(frame->midiIn[0].time, 250.0);
    EXPECT_EQ(frame->midiCommits, 1);
    // The controller of tick 12 was looked at too early for block 0, which covers samples 0 to
    // 255, and has to stay in the list for the next one.
    EXPECT_EQ(plug->PendingCCEvents().size(), 1u);

    // Tick 2 (sample 50) is late by now: dropped, the waiting one still arrives.
    Send({Controller(2, 0, 1, 1)});
    Gather(256);
    ASSERT_EQ(frame->midiIn.size(), 2u);
    EXPECT_EQ(frame->midiIn[1].data[0], 0xB0);
    EXPECT_DOUBLE_EQ(frame->midiIn[1].time, 44.0);
    EXPECT_TRUE(plug->PendingCCEvents().empty());
    // The block's own list holds just the event gathered for this block, while the frame's log has
    // grown to two over both blocks. It stays readable until the positions move on.
    EXPECT_EQ(plug->BlockMIDIEvents().size(), 1u);
    Advance(256);
    EXPECT_TRUE(plug->BlockMIDIEvents().empty());
}

TEST_F(DXiSoftSynthTest, StartAndLoopMoveTheMusicalAxis)
{
    ASSERT_EQ(synth->OnStart(40), S_OK); // sample 1000
    EXPECT_EQ(plug->GetStartPosition(), 1000);
    for (int i = 0; i < 4; ++i)
        Block(256);
    // Looping back from tick 80 (2000) to tick 40 (1000): the offset grows by 1000.
    ASSERT_EQ(synth->OnLoop(40, 80), S_OK);
    EXPECT_EQ(plug->GetLoopOffset(), 1000);
    // Tick 41 after the jump sits 25 samples past the restart, i.e. 1 frame into the next block.
    Send({Controller(41, 0, 7, 1)});
    Block(256);
    ASSERT_EQ(frame->midiIn.size(), 1u);
    // Four blocks have run, so the running position is 1024. Tick 41 is sample 1025; adding the
    // loop offset of 1000 and taking off the start of 1000 leaves 1025 on the running axis, which
    // is 1 frame past 1024.
    EXPECT_DOUBLE_EQ(frame->midiIn[0].time, 1.0);
    // Five blocks of 256: the jump back changes the loop offset and leaves the running position
    // counting onwards.
    EXPECT_EQ(plug->GetRunningPosition(), 1280);
}

TEST_F(DXiSoftSynthTest, PendingControllersKeepTimeOrderAndEndWithThePlayback)
{
    ASSERT_EQ(synth->OnStart(0), S_OK);
    // The later controller arrives first: the earlier one still reaches its block.
    Send({Controller(40, 0, 7, 2)}); // sample 1000
    Send({Controller(4, 0, 7, 1)});  // sample 100
    Block(256);
    ASSERT_EQ(frame->midiIn.size(), 1u);
    EXPECT_EQ(frame->midiIn[0].data[2], 1);
    EXPECT_DOUBLE_EQ(frame->midiIn[0].time, 100.0);

    // What was sent ahead ends with the playback: after a relocation it must not fire.
    ASSERT_EQ(synth->OnStop(), S_OK);
    EXPECT_TRUE(plug->PendingCCEvents().empty());
    ASSERT_EQ(synth->OnStart(0), S_OK);
    // Eight blocks cover samples 0 to 2047, well past sample 1000 where the controller of tick 40
    // was due, so a leftover would show up as a second event in the log.
    for (int i = 0; i < 8; ++i)
        Block(256);
    EXPECT_EQ(frame->midiIn.size(), 1u);
}

TEST_F(DXiSoftSynthTest, BlockMIDIEventsStopAt2048WhileTheFrameSeesAll)
{
    ASSERT_EQ(synth->OnStart(0), S_OK);
    Send(std::vector<MfxEvent>(3000, Controller(0, 0, 7, 5)));
    // With this off the frame still logs each event but counts no commit. The capacity limits only
    // the plug's own block list, so 3000 events reach the frame although that list stops earlier.
    frame->takeMIDI = false;
    Gather(256);
    EXPECT_EQ(plug->BlockMIDIEvents().size(), CDXPlug::kBlockMIDICapacity);
    EXPECT_EQ(frame->midiIn.size(), 3000u);
    EXPECT_EQ(frame->midiCommits, 0);
}

TEST_F(DXiSoftSynthTest, ABlockOfControllerEventsAllocatesNothing)
{
    ASSERT_EQ(synth->OnStart(0), S_OK);
    Send(std::vector<MfxEvent>(100, Controller(3, 0, 7, 5)));
    // Created after Send, because building the vector and the queue allocates. Only the gathering
    // of 100 events and the advance fall under the count.
    ZMTest::CAllocationCounter counter;
    Block(256);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(frame->midiIn.size(), 100u);
}

// Answers its first events, then fails.
struct CFailingQueue final : IMfxEventQueue
{
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The queue lives on the test's stack, so the counts are fixed numbers and Release never
    // deletes it.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP Add(const MfxEvent&) override { return E_FAIL; }
    STDMETHODIMP GetCount(int* n) override
    {
        *n = 3;
        // The count of 3 is written even when the result is a failure, so a caller that looked at
        // the number and not at the result would go on to read events.
        return countResult;
    }
    STDMETHODIMP GetAt(int i, MfxEvent* e) override
    {
        // With good at 1, index 0 delivers a controller and index 1 fails, part of the way through
        // the announced three.
        if (i >= good)
            return E_UNEXPECTED;
        *e = Controller(0, 0, 7, 1);
        return S_OK;
    }
    HRESULT countResult = S_OK;
    int good = 1;
};

TEST_F(DXiSoftSynthTest, QueueFailuresAndNullQueuesAreReported)
{
    EXPECT_EQ(synth->OnInput(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(synth->OnEvents(0, 0, 0, nullptr), E_POINTER);
    CFailingQueue queue;
    // The first event is read and kept, the second read fails, and that failure code is passed on
    // to the host. In the later call GetCount itself fails, so nothing is read and the pending
    // count stays at 1.
    EXPECT_EQ(synth->OnEvents(0, 0, 0, &queue), E_UNEXPECTED);
    EXPECT_EQ(plug->PendingCCEvents().size(), 1u); // what was read before the failure stays
    queue.countResult = E_ACCESSDENIED;
    EXPECT_EQ(synth->OnEvents(0, 0, 0, &queue), E_ACCESSDENIED);
    EXPECT_EQ(plug->PendingCCEvents().size(), 1u);
}

// A host that keeps sending controllers ahead without streaming fills a bounded list: past it the queue is
// refused, what was taken stays, and the list takes more again once blocks consume it.
TEST_F(DXiSoftSynthTest, ControllersSentAheadStopAtTheirBound)
{
    ASSERT_EQ(synth->OnStart(0), S_OK);
    auto* queue = new CMfxEventQueue;
    // Half the bound plus one fits once but not twice: for a bound of N, two such queues carry N +
    // 1 or N + 2 events. The same queue can be sent again because reading does not consume it.
    queue->m_events.assign(CDXPlug::kMaxPendingEvents / 2 + 1, Controller(4, 0, 7, 1)); // sample 100
    ASSERT_EQ(synth->OnEvents(0, 0, 0, queue), S_OK);
    EXPECT_EQ(synth->OnEvents(0, 0, 0, queue), E_OUTOFMEMORY);
    EXPECT_EQ(plug->PendingCCEvents().size(), CDXPlug::kMaxPendingEvents);
    queue->Release();
    frame->takeMIDI = false;
    Block(256);
    EXPECT_TRUE(plug->PendingCCEvents().empty());
    // Tick 41 is sample 1025 and the position is now 256, so this controller lies ahead and has to
    // wait, which shows that the full list accepts events again.
    Send({Controller(41, 0, 7, 2)});
    EXPECT_EQ(plug->PendingCCEvents().size(), 1u);
}

TEST_F(DXiSoftSynthTest, TimeConversionPrefersTheConverterThenTheTempoMap)
{
    // At 25 samples a tick, 1920 ticks are 48000 samples, and the way back gives the same pair.
    EXPECT_EQ(plug->TicksToSamples(1920), 48000);
    EXPECT_EQ(plug->SamplesToTicks(48000), 1920);

    CMfxHostContext::Settings tempoOnly;
    tempoOnly.offerTimeConverter = false;
    auto* host = new CMfxHostContext(tempoOnly);
    // Connects a second host without a Disconnect in between. The first host's converter must be
    // given up, or the conversions below would still answer with its 25 samples a tick.
    ASSERT_EQ(synth->Connect(static_cast<IMfxOutputPort*>(host)), S_OK);
    EXPECT_EQ(plug->GetTimeConverter(), nullptr);
    ASSERT_NE(plug->GetTempoMap(), nullptr);
    // No input format yet: no rate to divide by, so both directions give 0 rather than faulting.
    EXPECT_EQ(plug->TicksToSamples(1920), 0);
    EXPECT_EQ(plug->SamplesToTicks(48000), 0);

    ASSERT_EQ(synth->Disconnect(), S_OK);
    EXPECT_EQ(plug->GetTempoMap(), nullptr);
    EXPECT_EQ(plug->TicksToSamples(1920), 0);
    EXPECT_EQ(plug->GetMIDIOutputTarget(), nullptr);
    static_cast<IMfxOutputPort*>(host)->Release();
}

// A host whose time converter answers every conversion with one fixed sample position and tick.
struct CFixedTimeConverter final : IMfxTimeConverter
{
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // Offers the converter and nothing else, so a plug connected to this host gets no output
        // port from it. No reference is added, as the object's lifetime is that of the test's
        // local variable.
        if (!IsEqualGUID(riid, IID_IMfxTimeConverter))
            return E_NOINTERFACE;
        *ppv = static_cast<IMfxTimeConverter*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP ConvertMfxTime(MFX_TIME* time, LONG format) override
    {
        // The time passed in is ignored: every request for samples gets the one fixed position,
        // and any other format gets the fixed tick.
        if (format == TF_SAMPLES)
            time->llSamples = samples;
        else
            time->lTicks = ticks;
        time->timeFormat = format;
        return S_OK;
    }
    LONGLONG samples = 0;
    LONG ticks = 0;
};

// Whatever positions the host's converter claims, starts, loops and blocks keep the transport inside
// 64 bits (the sums of start, loop offset and running position overflowed) and controllers arrive
// inside their block or not at all.
TEST_F(DXiSoftSynthTest, ExtremeHostTimesKeepTheTransportFinite)
{
    constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
    constexpr LONGLONG kMin = std::numeric_limits<LONGLONG>::min();
    // The halves are there for the sums: kMax / 2 + 1 is 2^62, and two of them make 2^63, one more
    // than the type holds. Likewise kMin / 2 fits twice but not three times. -1 is the smallest
    // step below zero.
    const LONGLONG cases[] = {kMax, kMin, kMax / 2 + 1, kMin / 2, -1};
    for (const LONGLONG samples : cases) {
        SCOPED_TRACE(testing::Message() << samples);
        CFixedTimeConverter converter;
        converter.samples = samples;
        converter.ticks = std::numeric_limits<LONG>::min();
        ASSERT_EQ(synth->Connect(&converter), S_OK);
        frame->midiIn.clear();
        ASSERT_EQ(synth->OnStart(std::numeric_limits<LONG>::max()), S_OK);
        for (int loop = 0; loop < 4; ++loop) {
            converter.samples = loop % 2 ? samples : ~samples; // -samples - 1, without overflow at the minimum
            ASSERT_EQ(synth->OnLoop(0, std::numeric_limits<LONG>::max()), S_OK);
            Send({Controller(loop, 0, 7, 1)});
            Block(256);
        }
        plug->GetMIDIOutputTarget();
        for (const CMIDIEvent& e : frame->midiIn) {
            EXPECT_GE(e.time, 0.0);
            EXPECT_LT(e.time, 256.0);
        }
        // The same 1024 is expected in each case, so OnStart has to begin the running position
        // anew, and the converter's claims must not leak into the count of frames.
        EXPECT_EQ(plug->GetRunningPosition(), 4 * 256);
        // The converter ends with this pass of the loop and its reference counts cannot keep it
        // alive, so the plug has to let go of it here.
        ASSERT_EQ(synth->Disconnect(), S_OK);
    }
}

TEST_F(DXiSoftSynthTest, NameListsComeFromTheDefaultInstrument)
{
    IMfxNameList* list = nullptr;
    ASSERT_EQ(synth->GetPatchNames(3, &list), S_OK);
    char text[64] = {};
    ASSERT_EQ(list->GetTitle(text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Default Patches");
    ASSERT_EQ(list->GetName(2, text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Saw-Tooth");
    list->Release();
    // MIDI bank numbers have 14 bits, 0 to 16383, so 16384 is the first one out of range; for
    // patches further down it is 128.
    EXPECT_EQ(synth->GetPatchNames(16384, &list), E_INVALIDARG);
    // S_FALSE is still a success code here and comes with a list, which the caller has to release
    // like the others.
    ASSERT_EQ(synth->GetNoteNames(0, 0, &list), S_FALSE);
    list->Release();
    ASSERT_EQ(synth->GetControllerNames(&list), S_OK);
    IMfxNameList2* list2 = nullptr;
    ASSERT_EQ(list->QueryInterface(IID_IMfxNameList2, reinterpret_cast<void**>(&list2)), S_OK);
    ASSERT_EQ(list2->LookupName(10, text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Pan");
    list2->Release();
    list->Release();
    int* banks = nullptr;
    int count = 0;
    ASSERT_EQ(synth->GetBankSelectArray(&banks, &count), S_OK);
    EXPECT_EQ(count, 1);
    // The bank array is handed over to the caller, who frees it with the COM task allocator.
    CoTaskMemFree(banks);
    EXPECT_EQ(synth->HasPatch(0, 128), E_INVALIDARG);
    EXPECT_EQ(synth->IsDrumPatch(0, 1), S_FALSE);
}

TEST_F(DXiSoftSynthTest, InputPortHoldsOneCountedOutputPort)
{
    IMfxInputPort* input = nullptr;
    ASSERT_EQ(synth->QueryInterface(IID_IMfxInputPort, reinterpret_cast<void**>(&input)), S_OK);
    EXPECT_EQ(input->GetOutputPort(nullptr), E_POINTER);
    IMfxOutputPort* port = nullptr;
    ASSERT_EQ(input->GetOutputPort(&port), S_OK); // the one Connect found
    EXPECT_EQ(port, static_cast<IMfxOutputPort*>(context));
    port->Release();
    ASSERT_EQ(input->SetOutputPort(nullptr), S_OK);
    EXPECT_EQ(input->GetOutputPort(&port), S_FALSE);
    // The variable still held the address from the earlier call, so this proves that the getter
    // clears it when there is no port.
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(plug->GetMIDIOutputTarget(), nullptr);
    ASSERT_EQ(input->SetOutputPort(static_cast<IMfxOutputPort*>(context)), S_OK);
    ASSERT_EQ(input->SetOutputPort(static_cast<IMfxOutputPort*>(context)), S_OK); // same port again
    ASSERT_EQ(input->GetOutputPort(&port), S_OK);
    port->Release();
    input->Release();
}

TEST_F(DXiSoftSynthTest, OutputControllersGoToTheHostPortAtTheTransportTime)
{
    ASSERT_EQ(synth->OnStart(96), S_OK); // sample 2400
    Block(100);                          // position 2500 = tick 100
    frame->midiOutputs = {Event(0xB1, 20, 64), CMIDIEvent()};
    frame->midiOutputs[1].size = 0;
    plug->SendOutputMIDICC(0);
    plug->SendOutputMIDICC(1);  // nothing produced
    plug->SendOutputMIDICC(-1); // no such output
    ASSERT_EQ(context->m_sent.size(), 1u);
    const MfxEvent& sent = context->m_sent[0];
    EXPECT_EQ(Get(sent.m_eType), MfxEvent::Control);
    EXPECT_EQ(Get(sent.m_byChan), 1);
    EXPECT_EQ(Get(sent.m_byCtrl), 20);
    EXPECT_EQ(Get(sent.m_byVal), 64);
    EXPECT_EQ(Get(sent.m_lTime), 100);
    EXPECT_EQ(context->m_sources[0], static_cast<IMfxInputPort*>(plug));

    Pellit::Audio::MIDI::IMIDITarget* target = plug->GetMIDIOutputTarget();
    ASSERT_NE(target, nullptr);
    // Status 0x82 is a note off on channel 2: it goes out as a Note record with velocity 0 and its
    // own velocity as the release value. The event's time is added in ticks and loses its
    // fraction, so 100 and 5.7 give 105.
    EXPECT_TRUE(target->ReceiveEvent(Event(0x82, 60, 33, 5.7)));
    EXPECT_FALSE(target->ReceiveEvent(Event(0x12, 1, 2))); // no status byte
    ASSERT_EQ(context->m_sent.size(), 2u);
    EXPECT_EQ(Get(context->m_sent[1].m_eType), MfxEvent::Note);
    EXPECT_EQ(Get(context->m_sent[1].m_byKey), 60);
    EXPECT_EQ(Get(context->m_sent[1].m_byVel), 0);
    EXPECT_EQ(Get(context->m_sent[1].m_byVelOff), 33);
    EXPECT_EQ(Get(context->m_sent[1].m_lTime), 105);
}

TEST(DXiMfxEvent, FrameworkEventsConvertByStatus)
{
    struct Case
    {
        BYTE status, d1, d2;
        MfxEvent::Type type;
        BYTE channel;
    };
    // The upper four bits of the status choose the record type and the lower four the channel. A
    // system message such as 0xF8 becomes a ShortMsg, and its lower bits still land in the channel
    // field, hence 8.
    const Case cases[] = {{0x90, 60, 100, MfxEvent::Note, 0},   {0xA5, 61, 7, MfxEvent::KeyAft, 5},
                          {0xBF, 7, 99, MfxEvent::Control, 15}, {0xC2, 9, 0, MfxEvent::Patch, 2},
                          {0xD0, 44, 0, MfxEvent::ChanAft, 0},  {0xE1, 0, 0, MfxEvent::Wheel, 1},
                          {0xF8, 1, 2, MfxEvent::ShortMsg, 8}};
    for (const Case& c : cases) {
        MfxEvent record{};
        ASSERT_TRUE(ToMfxEvent(Event(c.status, c.d1, c.d2, 3.0), record)) << int(c.status);
        EXPECT_EQ(Get(record.m_eType), c.type) << int(c.status);
        EXPECT_EQ(Get(record.m_byChan), c.channel) << int(c.status);
        EXPECT_EQ(Get(record.m_lTime), 3);
    }
    MfxEvent record{};
    ASSERT_TRUE(ToMfxEvent(Event(0xE0, 0x7F, 0x7F), record));
    // The wheel joins two 7-bit values, low part first, and is centred on zero: 127 + 127 * 128 -
    // 8192 = 8191. Two zero bytes give the other end, -8192.
    EXPECT_EQ(Get(record.m_nWheel), 8191);
    ASSERT_TRUE(ToMfxEvent(Event(0xE0, 0, 0), record));
    EXPECT_EQ(Get(record.m_nWheel), -8192);
    ASSERT_TRUE(ToMfxEvent(Event(0xC2, 9, 0), record));
    EXPECT_EQ(Get(record.m_byPatch), 9);
    ASSERT_TRUE(ToMfxEvent(Event(0xF8, 1, 2), record));
    // The short message packs the status in the lowest byte, then the first and second data bytes:
    // 0xF8, 0x01, 0x02.
    EXPECT_EQ(Get(record.m_dwShortMsg), 0x0201F8u);
    CMIDIEvent empty = Event(0x90, 1, 1);
    empty.size = 0;
    EXPECT_FALSE(ToMfxEvent(empty, record));
}

// The frame's gain filter with one output, "Level" (0..1) = gain / 2.
class CLevelFilter final : public ZMTest::CFrameGainFilter
{
public:
    CLevelFilter()
    {
        outputParams.SetCount(1);
        outputParams[0] =
            Pellit::DataModel::Objects::CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.0, "Level");
    }
    // Must be overridden here too: the inherited Clone would build a plain gain filter, and the
    // copy would lack the Level output.
    IFilter* Clone() const override { return new CLevelFilter(*this); }
    const Pellit::Audio::DSP::IConstParamsValues& GetOutputParamsValues() const override { return level; }
    void UpdateOutputParams() override { level.SetValue(0, gain / 2.0); }

    Pellit::Audio::DSP::CParamsValues level{1};
};

// DXi mode through the real frame, streaming 48 kHz stereo floats in blocks of 256 from tick 0.
class DXiFrameMIDITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(plug.plug, nullptr);
        ASSERT_EQ(plug.result, S_OK);
        IBaseFilter* base = nullptr;
        ASSERT_EQ(plug.unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
        ASSERT_EQ(host.AttachFilter(base), S_OK);
        // The query gave the first counted reference and the host took its own in AttachFilter.
        // Releasing before that would have destroyed the filter.
        base->Release();
        ASSERT_EQ(host.QueryFilter(IID_IMfxSoftSynth, reinterpret_cast<void**>(&synth)), S_OK);
        CMfxHostContext::Settings settings;
        settings.sampleRate = 48000;
        context = new CMfxHostContext(settings);
        ASSERT_EQ(synth->Connect(static_cast<IMfxOutputPort*>(context)), S_OK);
        DirectShowHost::CAudioFormat format;
        format.rate = 48000;
        ASSERT_EQ(host.Connect(format, 256), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        ASSERT_EQ(synth->OnStart(0), S_OK);
    }
    void TearDown() override
    {
        host.Stop();
        if (synth)
            synth->Release();
        if (context)
            static_cast<IMfxOutputPort*>(context)->Release();
    }
    void Send(const std::vector<MfxEvent>& events)
    {
        auto* queue = new CMfxEventQueue;
        queue->m_events = events;
        ASSERT_EQ(synth->OnEvents(0, 0, 0, queue), S_OK);
        queue->Release();
    }
    Pellit::Audio::Plugin::IMIDICCSetting& Setting(bool input, int32_t i)
    {
        Pellit::Audio::Plugin::CMIDIController& controller = plug.frame->GetMIDIController();
        return *(input ? controller.GetInputCCSettings() : controller.GetOutputCCSettings()).GetItem(i);
    }

    // Members are built in this order: the registry key has to be there before the plug is
    // created, and the filter before it is handed to the plug.
    ZMTest::CSoftSynthRegistration registration{kSynthClass};
    CLevelFilter* filter = new CLevelFilter();
    ZMTest::CFramePlug plug{kSynthSetup, filter};
    DirectShowHost::CFilterHost host;
    IMfxSoftSynth* synth = nullptr;
    CMfxHostContext* context = nullptr;
};

// A controller assigned to a parameter: the host's event moves the parameter in the block it falls into,
// and MIDI learn sees the last controller of the batch.
TEST_F(DXiFrameMIDITest, AControllerDrivesItsParameterInItsBlock)
{
    // Input 1 of the frame is the filter's parameter 0, the gain; one other input comes before it.
    // The adapters and media parameters use the same numbering.
    Pellit::Audio::Plugin::IMIDICCSetting& gain = Setting(true, 1);
    gain.SetMIDIEnabled(true);
    gain.SetType(Pellit::Audio::Plugin::IMIDICCSetting::TypeCC);
    gain.SetChannel(0);
    gain.SetNumber(7);
    // Tick 12 = sample 300, 44 frames into block 1; 127 is the top of the range: gain 2. Controller 8 is
    // assigned to nothing.
    Send({Controller(12, 0, 7, 127), Controller(12, 2, 8, 5)});

    const std::vector<float> in(2 * 768, 0.5f);
    ASSERT_EQ(host.Push(in.data(), 768), S_OK);
    // 768 frames make three blocks, and only block 1 carries a change; NaN marks a block without
    // one. The output thus starts at 0.5 with gain 1 and ends at 1.0 with gain 2.
    ASSERT_EQ(filter->endGains.size(), 3u);
    EXPECT_TRUE(std::isnan(filter->endGains[0]));
    EXPECT_DOUBLE_EQ(filter->endGains[1], 2.0);
    EXPECT_TRUE(std::isnan(filter->endGains[2]));
    ASSERT_EQ(host.Output().size(), in.size() * sizeof(float));
    const float* out = reinterpret_cast<const float*>(host.Output().data());
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 767], 1.0f);

    Pellit::Audio::Plugin::IMIDICCMessage& last = plug.frame->GetMIDIController().GetLastCCMessage();
    // The stored message counts channels from 1, so the event sent on channel 2 reads as 3.
    EXPECT_EQ(last.GetChannel(), 3);
    EXPECT_EQ(last.GetNumber(), 8);
    EXPECT_EQ(last.GetValue(), 5);

    // Taking a block's controllers through the frame allocates nothing either.
    Send({Controller(40, 0, 7, 64), Controller(40, 0, 8, 6)}); // sample 1000, in block 3
    {
        // The gathering is called directly here, without streaming, so the test takes the plug's
        // lock itself.
        CAutoLock lock(plug.plug);
        ZMTest::CAllocationCounter counter;
        plug.plug->ProcessPendingCCEvents(256);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(last.GetValue(), 6);
    EXPECT_NEAR(plug.plug->GetInputAdapters().At(1).GetValue(), 64.0 / 127.0 * 2.0, 1e-12);
}

// An output whose setting has automation enabled is recorded by the host: captured from the start of
// streaming until it stops; the others are left alone.
TEST_F(DXiFrameMIDITest, OutputsWithAutomationAreCapturedWhileStreaming)
{
    EXPECT_FALSE(plug.plug->GetOutputAdapters().At(0).IsCaptured());
    // SetUp has already started the stream, and capture is decided when streaming starts, so the
    // setting is changed while stopped and followed by a new Run.
    ASSERT_EQ(host.Stop(), S_OK);
    Setting(false, 0).SetAutomationEnabled(true);
    ASSERT_EQ(host.Run(), S_OK);
    EXPECT_TRUE(plug.plug->GetOutputAdapters().At(0).IsCaptured());
    ASSERT_EQ(host.Stop(), S_OK);
    EXPECT_FALSE(plug.plug->GetOutputAdapters().At(0).IsCaptured());
}

// An output with MIDI enabled sends its controller to the host's port when its value maps to a new one.
TEST_F(DXiFrameMIDITest, AnOutputSendsItsControllerWhenItChanges)
{
    Pellit::Audio::Plugin::IMIDICCSetting& level = Setting(false, 0);
    level.SetMIDIEnabled(true);
    level.SetChannel(2);
    level.SetNumber(20);
    const std::vector<float> in(2 * 256, 0.5f);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(host.Push(in.data(), 256), S_OK);
    // The setting's channel 2 goes out as channel 1, counted from 0. The value is 0.5 * 127 =
    // 63.5, sent as 64. Repeats are held back by comparing controller values, so steady audio adds
    // no further events.
    ASSERT_EQ(context->m_sent.size(), 1u); // level 0.5, refreshed many times, sent once
    EXPECT_EQ(Get(context->m_sent[0].m_eType), MfxEvent::Control);
    EXPECT_EQ(Get(context->m_sent[0].m_byChan), 1);
    EXPECT_EQ(Get(context->m_sent[0].m_byCtrl), 20);
    EXPECT_EQ(Get(context->m_sent[0].m_byVal), 64);

    ASSERT_EQ(host.MediaParams()->SetParam(1, 1.0f), S_OK); // gain 2: level 1
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(host.Push(in.data(), 256), S_OK);
    ASSERT_EQ(context->m_sent.size(), 2u);
    EXPECT_EQ(Get(context->m_sent[1].m_byVal), 127);
    EXPECT_GT(Get(context->m_sent[1].m_lTime), Get(context->m_sent[0].m_lTime));
}

} // namespace
