// The filter host driving the test filter module: registration, creation through the factory,
// connection, streaming in every accepted format, refusal of the others, parameters, envelopes,
// state, unregistration, and the command-line host on a generated WAV file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/DirectShow/Filter.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Registry/Registry.h"

using namespace DirectShowHost;

namespace {

const char* const kModule = ZM_TEST_GAIN_FILTER;
// Has to equal the class id built into the test module. The tests also search registry paths for
// this exact text, so its letter case matters.
const char* const kClsid = "{B3C6F1A0-3E55-4C1B-9A77-5D2E0F1C7A21}";

// Gives each test a directory and registry file of its own and loads the filter module, so what
// one test registers cannot be seen by the next.
class FilterHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs apart, and the test name keeps the tests of one
        // process apart.
        m_dir =
            std::filesystem::temp_directory_path() / ("zm-dshow-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, since the tests count on
        // an empty registry.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_registry = (m_dir / "registry.txt").string();
        ::setenv("ZM_REGISTRY_FILE", m_registry.c_str(), 1);
        std::string error;
        ASSERT_TRUE(m_module.Load(kModule, &error)) << error;
        ASSERT_TRUE(GuidFromString(kClsid, &m_clsid));
    }
    void TearDown() override
    {
        ::unsetenv("ZM_REGISTRY_FILE");
        std::filesystem::remove_all(m_dir);
    }

    // Every key path below HKEY_CLASSES_ROOT, with "=" and the names of its values.
    static void Walk(HKEY key, const std::string& path, std::vector<std::string>& out)
    {
        // An entry is the path followed by " =" and the name for each value, for instance
        // "\CLSID\{...} =Merit". An unnamed default value adds a bare " =".
        std::string entry = path;
        for (DWORD i = 0;; ++i) {
            char name[256];
            // Set anew in each round, because the call replaces the buffer size with the length of
            // the name.
            DWORD cch = sizeof name;
            if (RegEnumValueA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            entry += std::string(" =") + name;
        }
        out.push_back(entry);
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD cch = sizeof name;
            if (RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            HKEY sub = nullptr;
            if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
                // Subkeys follow their parent in the list, and the key stays open until its whole
                // subtree has been visited.
                Walk(sub, path + "\\" + name, out);
                RegCloseKey(sub);
            }
        }
    }
    static std::vector<std::string> AllKeys()
    {
        std::vector<std::string> keys;
        Walk(HKEY_CLASSES_ROOT, "", keys);
        return keys;
    }
    // Failures come back as marker texts, so a failed comparison shows whether the key or the
    // value was absent. A null value name reads the key's default value.
    static std::string ReadText(const std::string& path, const char* value)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<missing>";
        char buf[4096];
        DWORD size = sizeof buf - 1, type = 0;
        LSTATUS r = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS)
            return "<no value>";
        // The stored size may count the terminating null; strnlen drops it and stays within the
        // bytes read.
        return std::string(buf, strnlen(buf, size));
    }

    std::filesystem::path m_dir;
    std::string m_registry;
    CModule m_module;
    CLSID m_clsid{};
};

// Reads back, key by key, what hosts look for after registration: the server path, the
// descriptions, the merit and the pin types.
TEST_F(FilterHostTest, RegistrationWritesServerFilterAndHostKeys)
{
    ASSERT_EQ(S_OK, m_module.Register());
    const std::string cls = std::string("CLSID\\") + kClsid;
    char real[4096];
    // Registration stores the resolved absolute path, so the expected path is resolved in the same
    // way.
    ASSERT_NE(nullptr, realpath(kModule, real));
    EXPECT_EQ(real, ReadText(cls + "\\InprocServer32", nullptr));
    EXPECT_EQ("Both", ReadText(cls + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ("ZeltoMix Test Gain", ReadText(std::string("DXPlugins\\") + kClsid, "Description"));
    EXPECT_EQ("ZeltoMix Test Gain", ReadText(std::string("Filter\\") + kClsid, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CLASSES_ROOT, cls.c_str(), &key));
    DWORD merit = 0, size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Merit", nullptr, nullptr, reinterpret_cast<BYTE*>(&merit), &size));
    // With this merit, automatic graph building passes the filter over; it has to be asked for by
    // class id.
    EXPECT_EQ(static_cast<DWORD>(MERIT_DO_NOT_USE), merit);
    RegCloseKey(key);
    // The type keys are nested, subtype below major type, so opening the inner one proves both
    // levels for each pin.
    for (const char* pin : {"Input", "Output"}) {
        const std::string types = cls + "\\Pins\\" + pin + "\\Types\\{73647561-0000-0010-8000-00AA00389B71}\\" +
                                  "{00000000-0000-0000-0000-000000000000}";
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CLASSES_ROOT, types.c_str(), &key)) << types;
        RegCloseKey(key);
    }
    EXPECT_EQ("Output", ReadText(cls + "\\Pins\\Input", "ConnectsToPin"));
}

TEST_F(FilterHostTest, UnregistrationLeavesNoKeysOfTheClass)
{
    const auto before = AllKeys();
    ASSERT_EQ(S_OK, m_module.Register());
    // Shows that registration did add keys; otherwise the checks after Unregister could pass
    // without proving anything.
    ASSERT_GT(AllKeys().size(), before.size());
    ASSERT_EQ(S_OK, m_module.Unregister());
    for (const auto& k : AllKeys()) {
        EXPECT_EQ(std::string::npos, k.find(kClsid)) << k;
        // Walk writes " =" for each value, so any value left in this private registry fails here,
        // even under a key without the class id.
        EXPECT_EQ(std::string::npos, k.find(" =")) << "only empty shared parents may remain: " << k;
    }
    EXPECT_EQ(S_OK, m_module.Unregister()) << "unregistering twice succeeds";
}

// The same creation call fails before registration and works after it, which shows that the class
// is found through the registry.
TEST_F(FilterHostTest, CoCreateInstanceFindsTheRegisteredModule)
{
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                                    reinterpret_cast<void**>(&filter)));
    ASSERT_EQ(S_OK, m_module.Register());
    ASSERT_EQ(S_OK, CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(&filter)));
    CLSID got{};
    EXPECT_EQ(S_OK, filter->GetClassID(&got));
    EXPECT_TRUE(got == m_clsid);
    IAMovieSetup* setup = nullptr;
    EXPECT_EQ(S_OK, filter->QueryInterface(IID_IAMovieSetup, reinterpret_cast<void**>(&setup)));
    setup->Release();
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    setup->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    // COM identity: asking for IUnknown through any interface of an object must give the same
    // pointer.
    EXPECT_EQ(a, b) << "one identity for every interface";
    a->Release();
    b->Release();

    IUnknown* none = nullptr;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(E_NOINTERFACE, filter->QueryInterface(other, reinterpret_cast<void**>(&none)));
    CFilterHost host;
    EXPECT_EQ(S_OK, host.AttachFilter(filter));
    filter->Release();
}

// Covers both refusals: a class that the module does not have, and an interface that its filter
// does not have.
TEST_F(FilterHostTest, FactoryRefusesUnknownClassesAndInterfaces)
{
    IClassFactory* f = nullptr;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, m_module.GetClassObject(other, &f));
    ASSERT_EQ(S_OK, m_module.GetClassObject(m_clsid, &f));
    IUnknown* obj = nullptr;
    // The class is right and only the interface is wrong, so an object built before the query
    // fails must be destroyed again. The unload check at the end would reveal a leaked one.
    EXPECT_EQ(E_NOINTERFACE, f->CreateInstance(nullptr, other, reinterpret_cast<void**>(&obj)));
    EXPECT_EQ(nullptr, obj);
    f->Release();
    EXPECT_EQ(S_OK, m_module.CanUnloadNow()) << "every object it made is gone";
}

// An unlock that no lock preceded changes nothing: the next lock still keeps the module loaded.
TEST_F(FilterHostTest, UnlockWithoutALockLeavesTheServerUnlocked)
{
    IClassFactory* f = nullptr;
    ASSERT_EQ(S_OK, m_module.GetClassObject(m_clsid, &f));
    // A plain counter would fall to -1 here and return to 0 with the next lock, and the module
    // would then report that it can be unloaded.
    EXPECT_EQ(S_OK, f->LockServer(FALSE));
    EXPECT_EQ(S_OK, f->LockServer(TRUE));
    EXPECT_EQ(S_FALSE, m_module.CanUnloadNow());
    EXPECT_EQ(S_OK, f->LockServer(FALSE));
    // The factory goes first, so the last check depends on the lock count alone.
    f->Release();
    EXPECT_EQ(S_OK, m_module.CanUnloadNow());
}

struct FormatCase
{
    const char* name;
    CAudioFormat format;
};

// Builds a format at a fixed 48 kHz, which the envelope test's block times rely on. The subformat
// argument is passed only by the cases with the extensible tag.
CAudioFormat Format(WORD tag, WORD channels, WORD bits, GUID sub = KSDATAFORMAT_SUBTYPE_PCM)
{
    CAudioFormat f;
    f.tag = tag;
    f.channels = channels;
    f.bits = bits;
    f.rate = 48000;
    f.subFormat = sub;
    return f;
}

// Interleaved test signal in the format's sample type.
std::vector<BYTE> Signal(const CAudioFormat& f, LONG frames)
{
    std::vector<BYTE> bytes(static_cast<size_t>(frames) * f.BlockAlign());
    // The bit depth alone decides the sample type, which holds for the formats streamed here: 32
    // bits are float and 16 are integer.
    const bool isFloat = f.bits == 32;
    for (LONG i = 0; i < frames * f.channels; ++i) {
        // The 0.1 step between channels would expose swapped ones. The peak is 0.4 + 0.1 = 0.5 for
        // stereo, so nothing clips.
        const double x = 0.4 * std::sin(0.01 * i) + (i % f.channels) * 0.1;
        if (isFloat) {
            const float v = static_cast<float>(x);
            std::memcpy(bytes.data() + 4 * i, &v, 4);
        } else {
            const auto v = static_cast<int16_t>(x * 32767);
            std::memcpy(bytes.data() + 2 * i, &v, 2);
        }
    }
    return bytes;
}

// Undoes the scaling in Signal, with the same factor of 32767, so both sample types can be
// compared as numbers around -1 to 1.
double SampleAt(const std::vector<BYTE>& b, WORD bits, size_t i)
{
    if (bits == 32) {
        float v;
        std::memcpy(&v, b.data() + 4 * i, 4);
        return v;
    }
    int16_t v;
    std::memcpy(&v, b.data() + 2 * i, 2);
    return v / 32767.0;
}

// Sends the same kind of signal through a fresh host for each format and each zero-fill setting,
// and expects it back at half level.
TEST_F(FilterHostTest, StreamsEveryAcceptedFormatThroughTheFilter)
{
    const FormatCase cases[] = {
        {"float stereo", Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32)},
        {"float mono", Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32)},
        {"pcm16 stereo", Format(WAVE_FORMAT_PCM, 2, 16)},
        {"pcm16 mono", Format(WAVE_FORMAT_PCM, 1, 16)},
        {"extensible pcm16", Format(WAVE_FORMAT_EXTENSIBLE, 2, 16, KSDATAFORMAT_SUBTYPE_PCM)},
        {"extensible float", Format(WAVE_FORMAT_EXTENSIBLE, 2, 32, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)},
    };
    for (const auto& c : cases) {
        for (bool zeroFill : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (zeroFill ? " zero-fill samples" : ""));
            CFilterHost::Options options;
            options.zeroFillSamples = zeroFill;
            CFilterHost host(options);
            ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
            ASSERT_EQ(S_OK, host.Connect(c.format, 256));
            EXPECT_TRUE(CMediaType(host.OutputType()) == c.format.ToMediaType());
            // The gain is twice the parameter, so 0.25 halves the signal.
            ASSERT_EQ(S_OK, host.MediaParams()->SetParam(0, 0.25f)); // gain 0.5
            // Buffers are committed on the way from stopped to paused, so this has to precede the
            // first Push.
            ASSERT_EQ(S_OK, host.Pause());
            ASSERT_EQ(S_OK, host.Run());
            const LONG frames = 1000; // not a multiple of the block size
            const auto in = Signal(c.format, frames);
            ASSERT_EQ(S_OK, host.Push(in.data(), frames));
            ASSERT_EQ(S_OK, host.EndOfStream());
            EXPECT_EQ(1, host.EndOfStreamCount());
            // 1000 frames in blocks of 256 are three full blocks and a last one of 232.
            EXPECT_EQ(4, host.SamplesReceived());
            ASSERT_EQ(in.size(), host.Output().size());
            // The odd step of 37 visits both channels of a stereo signal in turn. The tolerance of
            // 1e-4 is about three steps of a 16-bit sample, enough for the rounding.
            for (size_t i = 0; i < static_cast<size_t>(frames) * c.format.channels; i += 37)
                EXPECT_NEAR(0.5 * SampleAt(in, c.format.bits, i), SampleAt(host.Output(), c.format.bits, i), 1e-4) << i;
            EXPECT_EQ(S_OK, host.Stop());
        }
    }
}

// Offers formats that each miss the accepted set in one respect, then a type that is wrong only in
// its major type.
TEST_F(FilterHostTest, RefusesOtherFormatsWithTypeNotAccepted)
{
    CAudioFormat video = Format(WAVE_FORMAT_PCM, 2, 16);
    // 32 bits are accepted as float but not as PCM, and the last case pairs the extensible tag
    // with a GUID that names no audio subformat.
    const FormatCase cases[] = {
        {"pcm24", Format(WAVE_FORMAT_PCM, 2, 24)},
        {"pcm8", Format(WAVE_FORMAT_PCM, 1, 8)},
        {"three channels", Format(WAVE_FORMAT_PCM, 3, 16)},
        {"float64", Format(WAVE_FORMAT_IEEE_FLOAT, 2, 64)},
        {"pcm32", Format(WAVE_FORMAT_PCM, 2, 32)},
        {"extensible unknown subformat", Format(WAVE_FORMAT_EXTENSIBLE, 2, 16, MEDIATYPE_Video)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFilterHost host;
        ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
        EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, host.Connect(c.format, 128));
        EXPECT_FALSE(host.IsConnected());
        // After the refusal nothing is connected, so this must fail before the null data is looked
        // at.
        EXPECT_EQ(VFW_E_NOT_CONNECTED, host.Push(nullptr, 0));
    }
    (void)video;
    // A video type offered straight to the filter's input pin.
    CFilterHost host;
    ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
    IPin* in = nullptr;
    ASSERT_EQ(S_OK, host.Filter()->FindPin(u"Input", &in));
    // Starts from an accepted format and changes the major type alone, so nothing else can cause
    // the refusal.
    CMediaType mt = Format(WAVE_FORMAT_PCM, 2, 16).ToMediaType();
    mt.SetType(&MEDIATYPE_Video);
    // QueryAccept answers "no" with S_FALSE, which SUCCEEDED would treat as success.
    EXPECT_EQ(S_FALSE, in->QueryAccept(&mt));
    in->Release();
}

// Saves two parameters, restores them into the same filter and parameter 0 into a new one, then
// tries damaged copies of the state.
TEST_F(FilterHostTest, StateStreamRestoresParametersAndRefusesDamagedStreams)
{
    CFilterHost host;
    ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
    IMediaParams* p = host.MediaParams();
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(S_OK, p->SetParam(0, 0.8f));
    ASSERT_EQ(S_OK, p->SetParam(1, 1.0f));
    std::vector<BYTE> state;
    ASSERT_EQ(S_OK, host.SaveState(state));
    // A header of 12 UTF-16 characters takes 24 bytes, and two 4-byte parameter values take 8.
    ASSERT_EQ(24u + 8u, state.size());
    ULARGE_INTEGER max{};
    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, host.QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(S_OK, persist->GetSizeMax(&max));
    EXPECT_EQ(32u, max.QuadPart);
    // Saving the state has cleared the dirty mark that the changed parameters would set.
    EXPECT_EQ(S_FALSE, persist->IsDirty());
    persist->Release();

    // Moves both values away from the saved ones, so that the checks below can pass only if the
    // load really wrote them.
    p->SetParam(0, 0.1f);
    p->SetParam(1, 0.0f);
    ASSERT_EQ(S_OK, host.LoadState(state));
    MP_DATA v = 0;
    p->GetParam(0, &v);
    EXPECT_FLOAT_EQ(0.8f, v);
    p->GetParam(1, &v);
    EXPECT_FLOAT_EQ(1.0f, v);

    // Into a second instance: the state travels.
    CFilterHost other;
    ASSERT_EQ(S_OK, other.CreateFilter(m_module, m_clsid));
    ASSERT_EQ(S_OK, other.LoadState(state));
    other.MediaParams()->GetParam(0, &v);
    EXPECT_FLOAT_EQ(0.8f, v);

    // The header is whole, but the last value lacks 3 of its 4 bytes.
    std::vector<BYTE> cut(state.begin(), state.end() - 3);
    EXPECT_EQ(E_FAIL, host.LoadState(cut));
    // 10 bytes hold only 5 of the 12 header characters.
    std::vector<BYTE> header(state.begin(), state.begin() + 10);
    EXPECT_TRUE(FAILED(host.LoadState(header)));
    std::vector<BYTE> bad = state;
    // Alters the low byte of the first header character, so the version no longer reads as a
    // number.
    bad[0] = 'x';
    EXPECT_EQ(VFW_E_INVALID_FILE_FORMAT, host.LoadState(bad));
    // Still the value from the good load above; a reader that stored values before checking the
    // whole stream would fail here.
    host.MediaParams()->GetParam(0, &v);
    EXPECT_FLOAT_EQ(0.8f, v) << "a refused stream changes nothing";
}

TEST_F(FilterHostTest, MediaParamsDescribeAndEnvelopesMoveTheGain)
{
    CFilterHost host;
    ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
    EXPECT_EQ(0, host.FindParam("Gain"));
    EXPECT_EQ(1, host.FindParam("Mute"));
    EXPECT_EQ(-1, host.FindParam("Nope"));
    WCHAR* text = nullptr;
    ASSERT_EQ(S_OK, host.MediaParamInfo()->GetParamText(0, &text));
    // Seven characters are compared: the four letters, the two nulls written out and the one that
    // ends the literal.
    EXPECT_EQ(0, std::memcmp(text, u"Gain\0\0", 7 * sizeof(WCHAR)));
    // The text was allocated for the caller, who has to free it with the COM task allocator.
    CoTaskMemFree(text);

    CAudioFormat f = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    ASSERT_EQ(S_OK, host.Connect(f, 4800)); // 0.1 s blocks
    // Times are in units of 100 ns, so the parameter climbs from 0 to 0.5 over one second.
    MP_ENVELOPE_SEGMENT seg{0, 10000000, 0.0f, 0.5f, MP_CURVE_LINEAR, 0};
    ASSERT_EQ(S_OK, host.MediaParams()->AddEnvelope(0, 1, &seg));
    // The end lies before the start, so the range is refused.
    EXPECT_EQ(E_INVALIDARG, host.MediaParams()->FlushEnvelope(0, 10, 5));
    ASSERT_EQ(S_OK, host.Pause());
    ASSERT_EQ(S_OK, host.Run());
    // A constant input of 1.0 makes each output sample equal to the gain. The length is 1.1 s, or
    // 11 blocks, so the last one begins just where the envelope ends.
    std::vector<float> ones(48000 + 4800, 1.0f);
    ASSERT_EQ(S_OK, host.Push(ones.data(), static_cast<LONG>(ones.size())));
    const auto& out = host.Output();
    ASSERT_EQ(ones.size() * 4, out.size());
    for (int block = 0; block <= 10; ++block) {
        float v;
        // Reads the first sample of each block. Block 3 starts at 0.3 s, where the parameter is
        // 0.15 and the gain 0.3.
        std::memcpy(&v, out.data() + static_cast<size_t>(block) * 4800 * 4, 4);
        EXPECT_NEAR(2.0 * 0.05 * block, v, 1e-4) << "block " << block;
    }
}

// Takes one connected host through stop, pause, run, flush and stop again, checking what each
// state permits.
TEST_F(FilterHostTest, StatesFlushingAndSegmentsFollowTheGraph)
{
    CFilterHost host;
    ASSERT_EQ(S_OK, host.CreateFilter(m_module, m_clsid));
    CAudioFormat f = Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    ASSERT_EQ(S_OK, host.Connect(f, 64));
    // Set to a different state, so the check below shows that GetState wrote the answer.
    FILTER_STATE state = State_Running;
    EXPECT_EQ(S_OK, host.Filter()->GetState(0, &state));
    EXPECT_EQ(State_Stopped, state);
    const auto in = Signal(f, 64);
    EXPECT_EQ(VFW_E_NOT_COMMITTED, host.Push(in.data(), 64)) << "no buffers before the graph pauses";
    ASSERT_EQ(S_OK, host.Pause());
    host.Filter()->GetState(0, &state);
    EXPECT_EQ(State_Paused, state);
    ASSERT_EQ(S_OK, host.Run());
    host.Filter()->GetState(0, &state);
    EXPECT_EQ(State_Running, state);

    ASSERT_EQ(S_OK, host.BeginFlush());
    // Push reports success although the sample is dropped; only the empty output shows that.
    EXPECT_EQ(S_OK, host.Push(in.data(), 64));
    EXPECT_TRUE(host.Output().empty()) << "samples are dropped while flushing";
    ASSERT_EQ(S_OK, host.EndFlush());
    EXPECT_EQ(S_OK, host.Push(in.data(), 64));
    // Exactly one block has arrived, so the one pushed during the flush was not merely delayed.
    EXPECT_EQ(in.size(), host.Output().size());
    EXPECT_EQ(S_OK, host.NewSegment(0, 10000000, 1.0));

    // Seeking on the output pin goes to the pin upstream, which has none here.
    IPin* out = nullptr;
    ASSERT_EQ(S_OK, host.Filter()->FindPin(u"Output", &out));
    IMediaSeeking* seeking = nullptr;
    ASSERT_EQ(S_OK, out->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)));
    LONGLONG duration = 0;
    EXPECT_EQ(E_NOTIMPL, seeking->GetDuration(&duration));
    seeking->Release();
    PIN_INFO info{};
    ASSERT_EQ(S_OK, out->QueryPinInfo(&info));
    EXPECT_EQ(PINDIR_OUTPUT, info.dir);
    EXPECT_EQ(std::u16string(u"Output"), std::u16string(info.achName));
    // QueryPinInfo hands out a counted reference to the filter, which the caller has to release.
    info.pFilter->Release();
    EXPECT_EQ(VFW_E_NOT_STOPPED, out->Disconnect()) << "pins stay connected while running";
    out->Release();

    // Stopping comes first, because a running filter refuses to disconnect its pins.
    ASSERT_EQ(S_OK, host.Stop());
    host.Filter()->GetState(0, &state);
    EXPECT_EQ(State_Stopped, state);
    EXPECT_EQ(S_OK, host.Disconnect());
    // The error differs from the one before the pause: there the pins were connected but had no
    // buffers, here the connection itself is gone.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, host.Push(in.data(), 64));
}

} // namespace
