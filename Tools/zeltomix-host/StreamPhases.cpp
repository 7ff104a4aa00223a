/*
 * Takes a stream through a filter from opening the audio input to saving the state. LoadAndConnect
 * fills the shared CLoaded with module, filter, facts and pin format; ApplyRequests and the band
 * and latency reports read the facts, so they must come after it. EncodePin turns floats into the
 * format recorded in the pin, and DecodeOutput turns the filter's output back, guided by what
 * ReadOutputFormat found. Phases that can fail return false and put the reason in error, while
 * remarks that do not stop the run go through Warn and Note.
 */
#include "StreamPhases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AudioFiles.h"
#include "CommandLine.h"
#include "HResults.h"
#include "ParameterSets.h"
#include "Presets.h"
#include "Registration.h"
#include "StateText.h"
#include "StdStreams.h"

using namespace DirectShowHost;

namespace ZeltomixHost {

namespace {

// ReadStateFile compares the file's size with this limit before it sizes its buffer; a file of
// exactly this size still passes.
constexpr off_t kMaxStateBytes = 256 << 20;

// Tried in order: float, then 16-bit for filters that take only integers.
const CPinFormat kPinFormats[] = {{WAVE_FORMAT_IEEE_FLOAT, 32, "float"}, {WAVE_FORMAT_PCM, 16, "int16"}};

// Why a saved state is refused, in the user's words where the tool can tell.
std::string StateRefusal(CFilterHost& host, const std::vector<BYTE>& state, HRESULT hr)
{
    // The state is judged against one the filter saves at this moment. If that save fails, own is
    // emptied, and DescribeStateFault then reports only what the refused bytes show by themselves.
    std::vector<BYTE> own;
    if (FAILED(host.SaveState(own)))
        own.clear();
    std::string why = DescribeStateFault(state, own);
    // The bytes may show nothing wrong while the filter still names the format as the cause; only
    // then does the result code choose the wording.
    if (why.empty() && hr == VFW_E_INVALID_FILE_FORMAT)
        why = "it is not a state a host saved (a preset file is not one)";
    return why.empty() ? DescribeHResult(hr) : why + "; " + DescribeHResult(hr);
}

// Where a stereo file should go instead of a mono module: the module's stereo build, by its path when it
// lies beside the mono one; "" when the module's name does not tell.
std::string StereoSibling(const std::string& module)
{
    std::string name = BaseName(module);
    const size_t at = name.find("Mono");
    if (at == std::string::npos)
        return {};
    // "EqMono.ax" becomes "EqStereo.ax". The full path is returned when that file lies beside the
    // module, the bare name otherwise. The error_code overload makes a failed lookup count as
    // absent instead of throwing.
    name.replace(at, 4, "Stereo");
    const auto sibling = std::filesystem::path(module).parent_path() / name;
    std::error_code ec;
    return std::filesystem::exists(sibling, ec) ? sibling.string() : name;
}

// The channel count against the layouts the filter describes.
bool CheckLayout(const CModuleFacts& facts, const CConnectRequest& r, std::string& error)
{
    // A filter that describes no layouts cannot be checked here, so the decision is left to the
    // connection.
    if (facts.Layouts().empty())
        return true;
    const std::string moduleName = BaseName(r.module);
    bool sideChain = false;
    const CChannelLayout* layout = MatchLayout(facts.Layouts(), r.channels, sideChain);
    if (!layout) {
        error = "'" + moduleName + "' takes " + DescribeLayouts(facts.Layouts()) + "; '" + r.in + "' has " +
                std::to_string(r.channels);
        return false;
    }
    if (!sideChain)
        return true;
    // sideChainFirst counts from zero and the messages count from one. First 2 with count 2 gives
    // "channels 3-4" for the side chain and "channels 1-2" for the main input; first 1 with count
    // 1 gives "channel 2" and "channel 1".
    const int a = layout->sideChainFirst + 1, b = layout->sideChainFirst + layout->sideChainCount;
    const std::string scChannels =
        a == b ? "channel " + std::to_string(a) : "channels " + std::to_string(a) + "-" + std::to_string(b);
    const std::string main =
        layout->sideChainFirst == 1 ? "channel 1" : "channels 1-" + std::to_string(layout->sideChainFirst);
    // The layout fits, but part of the file would only steer the processing and not be processed
    // itself, so the run goes on only with the user's consent.
    if (!r.sideChain) {
        const std::string stereo = StereoSibling(r.module);
        error = "'" + moduleName + "' takes " + DescribeLayouts(facts.Layouts()) + ": with '" + r.in + "' (" +
                Channels(r.channels) + ") only " + main + " would be processed and " + scChannels +
                " would feed the side chain. " +
                (stereo.empty() ? std::string("Use a module that takes ") + Channels(r.channels)
                                : "Use the stereo module '" + stereo + "'") +
                ", or pass --side-chain to run \"" + layout->name + "\"";
        return false;
    }
    Note("\"" + layout->name + "\": " + main + " of '" + r.in + "' is processed, " + scChannels + " feeds the " +
         (layout->sideChainName.empty() ? std::string("side chain") : "\"" + layout->sideChainName + "\"") + " input");
    return true;
}

} // namespace

// The handle is closed in the body, before the members are destroyed: for "-" libsndfile holds a
// pointer to the standardInput object and must be done with it first.
CInputFile::~CInputFile()
{
    if (file)
        sf_close(file);
}

bool OpenInput(std::string& path, CTempFolder&, CInputFile& in, std::string& error)
{
    if (path == "-") {
        in.standardInput = std::make_unique<CStandardInput>();
        in.file = in.standardInput->Open(in.info, error);
        if (!in.file) {
            error = "cannot read standard input: " + error;
            return false;
        }
        // A pipe cannot be read twice, so the WAV header is examined in the bytes kept while Open
        // read them.
        const auto& head = in.standardInput->Head();
        in.announced =
            (in.info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavHeaderFrames(head.data(), head.size()) : -1;
        // Without a length in its header the stream is read to its end.
        in.lengthKnown = in.info.frames < (int64_t{1} << 48) &&
                         ((in.info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || in.announced >= 0);
        if (in.info.channels <= 0 || in.info.channels > 64 || in.info.samplerate <= 0 || in.info.frames < 0) {
            error = "cannot read standard input: unsupported channel count or rate";
            return false;
        }
        return true;
    }
    struct stat st
    {};
    // Asking the system first gives its own reason for a missing file, and lets a folder be named
    // as such before libsndfile tries to open it.
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot read '" + path + "': it is a folder";
        return false;
    }
    in.file = sf_open(path.c_str(), SFM_READ, &in.info);
    if (!in.file) {
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    const SF_INFO& info = in.info;
    if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0 || info.frames < 0) {
        error = "cannot read '" + path + "': unsupported channel count or rate";
        return false;
    }
    in.announced = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavHeaderFramesOfFile(path) : -1;
    // A header announcing 48000 frames over 30000 held yields a warning of 18000 missing, and the
    // run continues. An unknown count of -1 never gets here, since negative frame counts were
    // refused above.
    if (in.announced > info.frames)
        Warn("'" + path + "' is truncated: its header announces " + std::to_string(in.announced) +
             " frames, it holds " + std::to_string(info.frames) + " (" + std::to_string(in.announced - info.frames) +
             " missing); processing the frames it holds");
    return true;
}

bool LoadFilter(CLoaded& l, const std::string& path, const std::string& clsid, std::string& error)
{
    if (!l.module.Load(path, &error))
        return false;
    bool temporary = false;
    if (!ResolveClassForRun(l.module, clsid, l.clsid, temporary, l.scratch, error))
        return false;
    if (temporary)
        Note("'" + path + "' is not registered; it is registered for this run only");
    const HRESULT hr = l.host.CreateFilter(l.module, l.clsid);
    if (FAILED(hr)) {
        error = "cannot create the filter " + GuidToString(l.clsid) + ": " + DescribeHResult(hr);
        return false;
    }
    return true;
}

bool LoadAndConnect(CLoaded& l, const CConnectRequest& r, std::string& error)
{
    if (!LoadFilter(l, r.module, r.clsid, error))
        return false;
    // The facts borrow the host, so they are built once the filter exists. The layout check
    // precedes Connect so that a wrong channel count is explained in terms of layouts, not by a
    // bare connection failure.
    l.facts = std::make_unique<CModuleFacts>(l.host);
    if (!CheckLayout(*l.facts, r, error))
        return false;

    CAudioFormat pinFormat;
    pinFormat.channels = static_cast<WORD>(r.channels);
    pinFormat.rate = static_cast<DWORD>(r.rate);
    HRESULT hr = E_FAIL;
    for (const auto& candidate : kPinFormats) {
        pinFormat.tag = candidate.tag;
        pinFormat.bits = candidate.bits;
        hr = l.host.Connect(pinFormat, r.block);
        if (SUCCEEDED(hr)) {
            // The pointer refers to the constant table above, so it stays valid for the whole run.
            // When every candidate fails, hr keeps the result of the last one, int16, and the
            // message below reports that.
            l.pin = &candidate;
            return true;
        }
    }
    // This project's modules take 8 kHz to 768 kHz.
    std::string why;
    // The rate is blamed only for a module that describes itself; 4000 Hz gives "sample rate 4 kHz
    // is below the 8 kHz the module accepts". The filter's result code follows in either case.
    if (l.facts->Described() && (r.rate < 8000 || r.rate > 768000)) {
        char khz[32];
        std::snprintf(khz, sizeof khz, "%g", r.rate / 1000.0);
        why = std::string("sample rate ") + khz + " kHz is " +
              (r.rate < 8000 ? "below the 8 kHz" : "above the 768 kHz") + " the module accepts; ";
    }
    error = "the filter refuses audio with " + Channels(r.channels) + " at " + std::to_string(r.rate) +
            " Hz (float and int16 tried): " + why + DescribeHResult(hr);
    return false;
}

CConnectRequest ConnectRequestFor(const CFilterOptions& o, const SF_INFO& in, long block)
{
    CConnectRequest connect;
    connect.module = o.module;
    connect.clsid = o.clsid;
    connect.in = o.in;
    connect.channels = in.channels;
    connect.rate = in.samplerate;
    connect.block = block;
    connect.sideChain = o.sideChain;
    return connect;
}

// The slots member is not touched here. Without a state path nothing is read and the call
// succeeds.
bool TakeRequests(const CFilterOptions& o, CRequests& requests, std::string& error)
{
    requests.stateInPath = o.stateIn;
    requests.sets = o.sets;
    requests.preset = o.preset;
    requests.envelopes = o.envelopes;
    return o.stateIn.empty() || ReadStateFile(o.stateIn, requests.stateIn, error);
}

bool ApplyRequests(CLoaded& l, const CRequests& r, int rate, long block, std::string& error)
{
    // The path decides, not the bytes, so an empty state file is still offered to the filter, and
    // a refusal is then explained as an empty file. State and preset come before the single
    // parameters, so that --set and --envelope act on top of what they loaded.
    if (!r.stateInPath.empty()) {
        const HRESULT hr = l.host.LoadState(r.stateIn);
        if (FAILED(hr)) {
            error = "the filter refuses the state in '" + r.stateInPath + "': " + StateRefusal(l.host, r.stateIn, hr);
            return false;
        }
    }
    if (!r.preset.empty() && !LoadPreset(l.host, r.preset, error)) {
        error = "--preset: " + error;
        return false;
    }
    std::vector<std::string> slotSettings;
    if (!ApplySlots(l.host, r.slots, rate, block, error, &slotSettings))
        return false;
    for (const auto& set : slotSettings)
        Note("slot " + set);
    return ApplyParameterSets(l.host, *l.facts, r.sets, error) && ApplyEnvelopes(l.host, *l.facts, r.envelopes, error);
}

bool ReadOutputFormat(CFilterHost& host, COutputFormat& format, std::string& error)
{
    const CMediaType& mt = host.OutputType();
    // The format block must hold a whole WAVEFORMATEX before it is copied; a shorter one counts as
    // no format.
    if (mt.FormatLength() < sizeof(WAVEFORMATEX)) {
        error = "the filter delivered no output format";
        return false;
    }
    WAVEFORMATEX& wfx = format.wfx;
    std::memcpy(&wfx, mt.Format(), sizeof wfx);
    format.isFloat = wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    // An extensible format keeps its sample type in SubFormat, beyond the basic structure, so the
    // longer length is checked before the cast.
    if (wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE && mt.FormatLength() >= sizeof(WAVEFORMATEXTENSIBLE))
        format.isFloat =
            reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mt.Format())->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    // Only tightly packed whole-byte samples pass: 24-bit stereo needs a block of 2 * 3 = 6 bytes,
    // and the same samples padded to 8 bytes are refused.
    if (wfx.nChannels == 0 || wfx.wBitsPerSample % 8 != 0 ||
        wfx.nBlockAlign != wfx.nChannels * (wfx.wBitsPerSample / 8)) {
        error = "the filter's output format cannot be written as WAV";
        return false;
    }
    return true;
}

namespace {

// The band count is an ordinary parameter read as a double, hence the rounding. -1 stands for a
// module without a readable "Bands" and is passed on as it is by the slot and latency callers.
int ActiveBands(CLoaded& l)
{
    double bands = 0.0;
    if (DWORD index = 0; l.facts->Find("Bands", index) && l.facts->Value(index, bands))
        return static_cast<int>(std::lround(bands));
    return -1;
}

} // namespace

int64_t ReportSlotsAndLatency(CLoaded& l, int rate, long block, const std::string& latencyRemark, bool noteLatency)
{
    // What the slots hold, now that the state is final: missing plug-ins and the latency they bring.
    const CSlotReport slotReport = InspectSlots(l.host, ActiveBands(l), rate, block);
    for (const auto& m : slotReport.missing)
        Warn("slot " + m + "; the band runs without it");
    for (const auto& h : slotReport.hosted)
        Note("slot " + h);
    const int64_t latency = slotReport.latency;
    if (noteLatency)
        NoteLatency(latency, rate, latencyRemark);
    return latency;
}

// On false, latency keeps the value the caller had in it.
bool ReadModuleLatency(CLoaded& l, int64_t& latency)
{
    int32_t live = 0;
    if (!ModuleLatency(l.host, ActiveBands(l), live))
        return false;
    latency = live;
    return true;
}

void WarnOfCrossedCrossovers(CLoaded& l)
{
    const int bands = ActiveBands(l);
    const auto frequency = [&](int k, double& hz) {
        DWORD index = 0;
        return l.facts->Find("Freq " + std::to_string(k) + "-" + std::to_string(k + 1), index) &&
               l.facts->Value(index, hz);
    };
    // Each crossover splits what lies above the ones before it: one below the highest of them leaves its
    // band (nearly) empty, and the next band starts at that highest one.
    int highest = 1;
    double top = 0.0;
    // A single band has no crossover, and the unknown count of -1 ends here too.
    if (bands < 2 || !frequency(1, top))
        return;
    // N bands have N - 1 crossovers, so k stops below bands. With four bands at 200, 150 and 1000
    // Hz, k = 2 warns that band 2 stays empty and band 3 starts at 200 Hz; k = 3 is in order and
    // becomes the new highest.
    for (int k = 2; k < bands; ++k) {
        double here = 0.0;
        if (!frequency(k, here))
            return;
        // Equal frequencies count as being in order and bring no warning.
        if (here >= top) {
            highest = k;
            top = here;
            continue;
        }
        char text[320];
        std::snprintf(text, sizeof text,
                      "Freq %d-%d (%g Hz) is below Freq %d-%d (%g Hz): band %d stays (nearly) empty and band %d "
                      "takes what lies above %g Hz",
                      k, k + 1, here, highest, highest + 1, top, k, k + 1, top);
        Warn(text);
    }
}

void NoteLatency(int64_t latency, int rate, const std::string& remark)
{
    // 480 frames at 48000 Hz are noted as 10 ms; a latency of zero or less is passed over in
    // silence.
    if (latency > 0)
        Note("the module's latency is " + std::to_string(latency) + " frames (" +
             std::to_string(static_cast<int>(std::lround(latency * 1000.0 / rate))) + " ms)" + remark);
}

// count is in samples, not frames, so a block of 512 stereo frames at 16 bits needs 1024 * 2 =
// 2048 bytes.
void EncodePin(const CPinFormat& pin, const float* f, size_t count, std::vector<BYTE>& out)
{
    out.resize(count * (pin.bits / 8));
    EncodePin(pin, f, count, out.data());
}

void EncodePin(const CPinFormat& pin, const float* f, size_t count, BYTE* out) noexcept
{
    // The bit width alone selects the conversion: 32 means float and is copied unchanged,
    // including values beyond full scale; anything else is written as 16-bit.
    if (pin.bits == 32) {
        std::memcpy(out, f, count * 4);
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        // NaN would pass through clamp and has no integer value, so it becomes silence.
        const float x = std::isnan(f[k]) ? 0.0f : std::clamp(f[k], -1.0f, 1.0f);
        // Full scale is not symmetric: 1.0 scales to 32768 and is held at 32767, while -1.0
        // reaches -32768 exactly and 0.5 gives 16384.
        const auto v = static_cast<int16_t>(std::clamp(std::lrint(x * 32768.0f), -32768L, 32767L));
        std::memcpy(out + 2 * k, &v, 2);
    }
}

bool DecodeOutput(const WAVEFORMATEX& wfx, bool isFloat, const BYTE* p, size_t count, float* out) noexcept
{
    if (isFloat && wfx.wBitsPerSample == 32) {
        std::memcpy(out, p, count * 4);
    } else if (!isFloat && wfx.wBitsPerSample == 16) {
        for (size_t k = 0; k < count; ++k) {
            int16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = static_cast<float>(v) / 32768.0f;
        }
    } else if (!isFloat && wfx.wBitsPerSample == 24) {
        for (size_t k = 0; k < count; ++k) {
            // The three little-endian bytes go into the top of a 32-bit word, so that the shift
            // back by 8 carries the sign down: FF FF FF becomes FFFFFF00 and then -1, not
            // 16777215.
            const int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[3 * k]) << 8 | static_cast<uint32_t>(p[3 * k + 1]) << 16 |
                                     static_cast<uint32_t>(p[3 * k + 2]) << 24) >>
                8;
            out[k] = static_cast<float>(v) / 8388608.0f;
        }
    } else if (!isFloat && wfx.wBitsPerSample == 8) {
        // 8-bit samples are unsigned around 128: 0 gives -1.0, 128 gives 0 and 255 gives about
        // 0.992.
        for (size_t k = 0; k < count; ++k)
            out[k] = (static_cast<float>(p[k]) - 128.0f) / 128.0f;
    } else {
        // An unsupported format leaves out unwritten.
        return false;
    }
    return true;
}

bool ReadStateFile(const std::string& path, std::vector<BYTE>& bytes, std::string& error)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read state file '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Checked before opening, because opening a named pipe for reading can block until a writer
    // appears, and its size would tell nothing.
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read state file '" + path + "': " + (S_ISDIR(st.st_mode) ? "it is a folder" : "not a file");
        return false;
    }
    if (st.st_size > kMaxStateBytes) {
        error = "state file '" + path + "' is larger than 256 MiB";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read state file '" + path + "': " + std::strerror(errno);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    // A file that shrank after its size was taken gives a short read without a stream error, so
    // the count is compared as well.
    if (bad || got != bytes.size()) {
        error = "cannot read state file '" + path + "'";
        return false;
    }
    return true;
}

bool WriteState(CFilterHost& host, int fd, const std::string& path, std::string& error)
{
    std::vector<BYTE> state;
    // The state is complete in memory before the first write, so a filter that cannot save leaves
    // the descriptor untouched.
    const HRESULT hr = host.SaveState(state);
    if (FAILED(hr)) {
        error = "the filter cannot save its state: " + DescribeHResult(hr);
        return false;
    }
    size_t at = 0;
    while (at < state.size()) {
        // One write may take only part of the data; at moves on by what was accepted, and the loop
        // sends the rest.
        const ssize_t n = ::write(fd, state.data() + at, state.size() - at);
        if (n <= 0) {
            error = "cannot write state file '" + path + "': " + std::strerror(errno);
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

} // namespace ZeltomixHost
