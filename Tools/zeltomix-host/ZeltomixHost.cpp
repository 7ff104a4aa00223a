// zeltomix-host: the command-line host over the platform's filter host. 'zeltomix-host --help' and
// 'zeltomix-host help COMMAND' describe the commands. Everything runs on the main thread.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles.h"
#include "EditorSnapshot.h"
#include "HResults.h"
#include "Help.h"
#include "ModuleFacts.h"
#include "Presets.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/ProductTexts.h"
#include "Registration.h"
#include "Slots.h"
#include "StdStreams.h"
#include "TempFiles.h"

using namespace DirectShowHost;
using namespace ZeltomixHost;

namespace {

constexpr int kUsage = 2;
constexpr double kProgressSeconds = 5.0;
constexpr off_t kMaxStateBytes = 256 << 20;

bool g_quiet = false;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    return 1;
}

int UsageError(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    PrintUsageHint(command);
    return kUsage;
}

void Warn(const std::string& message) { std::fprintf(stderr, "zeltomix-host: warning: %s\n", message.c_str()); }

void Note(const std::string& message)
{
    if (!g_quiet)
        std::fprintf(stderr, "zeltomix-host: note: %s\n", message.c_str());
}

bool ParseDouble(const std::string& s, double& v)
{
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+')
        ++begin;
    auto r = std::from_chars(begin, end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool ParseLong(const std::string& s, long& v)
{
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

std::string Channels(int n) { return std::to_string(n) + (n == 1 ? " channel" : " channels"); }

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The module with the plug-in's class created on the host. Members go in reverse order: the filter before
// its module, and the run-only registry last, after everything that might still read it.
struct CLoaded
{
    std::unique_ptr<CTempFolder> scratch;
    CModule module;
    CFilterHost host;
    CLSID clsid{};
};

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

int CmdRegister(const std::string& path, bool reg)
{
    CModule module;
    std::string error;
    if (!module.Load(path, &error))
        return Fail(error);
    if (!(reg ? Register(module, error) : Unregister(module, error)))
        return Fail(error);
    std::printf("%s %s\n", reg ? "registered" : "unregistered", path.c_str());
    return 0;
}

int CmdList()
{
    for (const auto& e : ListPlugins())
        std::printf("%s\t%s\t%s\n", e.clsid.c_str(), e.description.c_str(), e.server.c_str());
    return 0;
}

const char* TypeName(const CParamFacts& p)
{
    if (p.described) {
        switch (p.kind) {
        case 0:
            return "bool";
        case 1:
            return "int";
        case 3:
            return "trigger";
        default:
            return "real";
        }
    }
    switch (p.type) {
    case MPT_INT:
        return "int";
    case MPT_FLOAT:
        return "float";
    case MPT_BOOL:
        return "bool";
    case MPT_ENUM:
        return "enum";
    default:
        return "?";
    }
}

std::string Shapes(DWORD caps)
{
    static const struct
    {
        DWORD bit;
        const char* name;
    } shapes[] = {{MP_CAPS_CURVE_JUMP, "jump"},
                  {MP_CAPS_CURVE_LINEAR, "linear"},
                  {MP_CAPS_CURVE_SQUARE, "square"},
                  {MP_CAPS_CURVE_INVSQUARE, "invsquare"},
                  {MP_CAPS_CURVE_SINE, "sine"}};
    std::string s;
    for (const auto& shape : shapes)
        if (caps & shape.bit)
            s += std::string(s.empty() ? "" : ",") + shape.name;
    return s.empty() ? "-" : s;
}

int CmdInfo(const std::string& path, const std::string& clsidText, bool presets)
{
    CLoaded l;
    std::string error;
    if (!LoadFilter(l, path, clsidText, error))
        return Fail(error);
    if (presets)
        return PrintFactoryPresets(l.host, error) ? 0 : Fail(error);
    if (!l.host.MediaParamInfo())
        return Fail("the filter has no media parameters");
    CModuleFacts facts(l.host);
    std::printf("# class %s\n", GuidToString(l.clsid).c_str());
    if (!facts.Layouts().empty())
        std::printf("# takes %s\n", DescribeLayouts(facts.Layouts()).c_str());
    std::printf("index\tlabel\ttype\tnormalised\tdefault\tmin\tmax\tunit\tshapes\n");
    const auto& params = facts.Params();
    for (DWORD i = 0; i < params.size(); ++i) {
        const CParamFacts& p = params[i];
        char normalised[32];
        std::snprintf(normalised, sizeof normalised, "%g", p.neutral);
        std::printf("%u\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", i, p.label.c_str(), TypeName(p), normalised,
                    facts.ValueText(i, p.def).c_str(), facts.ValueText(i, p.min).c_str(),
                    facts.ValueText(i, p.max).c_str(), p.unit.empty() ? "-" : p.unit.c_str(), Shapes(p.caps).c_str());
    }
    return 0;
}

bool ParseShape(const std::string& s, MP_CURVE_TYPE& c)
{
    if (s == "jump")
        c = MP_CURVE_JUMP;
    else if (s == "linear")
        c = MP_CURVE_LINEAR;
    else if (s == "square")
        c = MP_CURVE_SQUARE;
    else if (s == "invsquare")
        c = MP_CURVE_INVSQUARE;
    else if (s == "sine")
        c = MP_CURVE_SINE;
    else
        return false;
    return true;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        fields.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return fields;
}

struct ProcessOptions
{
    std::string module, in, out, format, type, stateIn, stateOut, clsid, preset;
    long block = 512;
    bool fullTail = false, sideChain = false, align = false, dither = true;
    std::vector<std::string> sets, envelopes, slots, slotSets;
};

// After the input, silence streams until the output stayed below -120 dBFS this long past the latency,
// or at most kTailBoundSeconds.
constexpr double kQuietSeconds = 1.0;
constexpr double kTailBoundSeconds = 60.0;

// Why a saved state is refused, in the user's words where the tool can tell.
std::string StateRefusal(CFilterHost& host, const std::vector<BYTE>& state, HRESULT hr)
{
    const auto product = [](const std::vector<BYTE>& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        const size_t at = text.find(" product=\"");
        return at == std::string::npos ? std::string() : text.substr(at + 10, text.find('"', at + 10) - at - 10);
    };
    std::vector<BYTE> own;
    const std::string theirs = product(state);
    const std::string mine = SUCCEEDED(host.SaveState(own)) ? product(own) : std::string();
    std::string why;
    if (!theirs.empty() && !mine.empty() && theirs != mine) {
        const bool stereo = theirs.find("(Stereo)") != std::string::npos;
        const bool mono = theirs.find("(Mono)") != std::string::npos;
        why = stereo || mono ? std::string("the state belongs to the ") + (stereo ? "stereo" : "mono") + " build"
                             : "the state belongs to another product";
    } else if (hr == VFW_E_INVALID_FILE_FORMAT) {
        why = "it is not a state a host saved (a preset file is not one)";
    }
    return why.empty() ? DescribeHResult(hr) : why + "; " + DescribeHResult(hr);
}

// A state file is read whole; a folder or an unreadable file is an error, not a crash.
bool ReadStateFile(const std::string& path, std::vector<BYTE>& bytes, std::string& error)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read state file '" + path + "': " + std::strerror(errno);
        return false;
    }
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
    if (bad || got != bytes.size()) {
        error = "cannot read state file '" + path + "'";
        return false;
    }
    return true;
}

// The pin formats tried in order: float, then 16-bit for filters that take only integers.
struct CPinFormat
{
    WORD tag, bits;
    const char* name;
};
const CPinFormat kPinFormats[] = {{WAVE_FORMAT_IEEE_FLOAT, 32, "float"}, {WAVE_FORMAT_PCM, 16, "int16"}};

void EncodePin(const CPinFormat& pin, const float* f, size_t count, std::vector<BYTE>& out)
{
    out.resize(count * (pin.bits / 8));
    if (pin.bits == 32) {
        std::memcpy(out.data(), f, count * 4);
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        const float x = std::isnan(f[k]) ? 0.0f : std::clamp(f[k], -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::clamp(std::lrint(x * 32768.0f), -32768L, 32767L));
        std::memcpy(out.data() + 2 * k, &v, 2);
    }
}

// The filter's output as floats; false for a format the tool does not read.
bool DecodeOutput(const WAVEFORMATEX& wfx, bool isFloat, const std::vector<BYTE>& data, size_t count,
                  std::vector<float>& out)
{
    out.resize(count);
    const BYTE* p = data.data();
    if (isFloat && wfx.wBitsPerSample == 32) {
        std::memcpy(out.data(), p, count * 4);
    } else if (!isFloat && wfx.wBitsPerSample == 16) {
        for (size_t k = 0; k < count; ++k) {
            int16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = static_cast<float>(v) / 32768.0f;
        }
    } else if (!isFloat && wfx.wBitsPerSample == 24) {
        for (size_t k = 0; k < count; ++k) {
            const int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[3 * k]) << 8 | static_cast<uint32_t>(p[3 * k + 1]) << 16 |
                                     static_cast<uint32_t>(p[3 * k + 2]) << 24) >>
                8;
            out[k] = static_cast<float>(v) / 8388608.0f;
        }
    } else if (!isFloat && wfx.wBitsPerSample == 8) {
        for (size_t k = 0; k < count; ++k)
            out[k] = (static_cast<float>(p[k]) - 128.0f) / 128.0f;
    } else {
        return false;
    }
    return true;
}

// Where a stereo file should go instead of a mono module: the module's stereo build, by its path when it
// lies beside the mono one; "" when the module's name does not tell.
std::string StereoSibling(const std::string& module)
{
    std::string name = BaseName(module);
    const size_t at = name.find("Mono");
    if (at == std::string::npos)
        return {};
    name.replace(at, 4, "Stereo");
    const auto sibling = std::filesystem::path(module).parent_path() / name;
    std::error_code ec;
    return std::filesystem::exists(sibling, ec) ? sibling.string() : name;
}

// What clipped and a remedy that keeps the samples for this file type.
std::string ClippingAdvice(int64_t clipped, const CFileType& type, int subtype, int channels, int rate)
{
    const std::string what = std::to_string(clipped) + " samples clipped in the " + SubtypeName(subtype) + " output";
    if (SubtypeFor(type, *FindFormat("float"), channels, rate) == SF_FORMAT_FLOAT)
        return what + " (use --format float to keep them)";
    return what + ": " + type.name + " holds no float samples; to keep them, write one of " +
           FloatFileTypeNames(channels, rate) + " with --format float (OUT.wav --format float), or lower the level";
}

void NoteDroppedTags(const CFileType& type, const std::vector<std::string>& dropped)
{
    std::string names;
    for (const auto& name : dropped)
        names += (names.empty() ? "" : ", ") + name;
    if (!names.empty())
        Note(std::string(type.name) + " holds no " + names + " tag" + (dropped.size() > 1 ? "s" : "") +
             ": not carried over from the input");
}

class CProgress
{
public:
    CProgress(const std::string& name, int64_t total, int rate)
        : m_name(name),
          m_total(total),
          m_on(!g_quiet && ::isatty(2) && total > kProgressSeconds * rate)
    {}
    void Show(int64_t done)
    {
        if (!m_on || m_total <= 0)
            return;
        const int pct = static_cast<int>(std::min<int64_t>(100, done * 100 / m_total));
        if (pct == m_shown)
            return;
        m_shown = pct;
        std::fprintf(stderr, "\rzeltomix-host: processing %s: %3d%%", m_name.c_str(), pct);
        std::fflush(stderr);
    }
    void End()
    {
        if (m_on && m_shown >= 0)
            std::fprintf(stderr, "\n");
        m_on = false;
    }
    ~CProgress() { End(); }

private:
    std::string m_name;
    int64_t m_total;
    bool m_on;
    int m_shown = -1;
};

int CmdProcess(ProcessOptions o)
{
    std::string error;
    CTempFolder streams;
    const bool toStdout = o.out == "-";
    if (o.in == "-" && !SpoolStandardInput(streams, o.in, error))
        return Fail(error);
    // Everything that can be checked before streaming is: the input, the output paths, the state file.
    struct stat st
    {};
    if (::stat(o.in.c_str(), &st) != 0)
        return Fail("cannot read '" + o.in + "': " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return Fail("cannot read '" + o.in + "': it is a folder");
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(o.in.c_str(), SFM_READ, &inInfo);
    if (!in)
        return Fail("cannot read '" + o.in + "': " + sf_strerror(nullptr));
    struct Closer
    {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } inCloser{in};
    if (inInfo.channels <= 0 || inInfo.channels > 64 || inInfo.samplerate <= 0 || inInfo.frames < 0)
        return Fail("cannot read '" + o.in + "': unsupported channel count or rate");
    const int channels = inInfo.channels;
    const int64_t announced = (inInfo.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavHeaderFramesOfFile(o.in) : -1;
    if (announced > inInfo.frames)
        Warn("'" + o.in + "' is truncated: its header announces " + std::to_string(announced) + " frames, it holds " +
             std::to_string(inInfo.frames) + " (" + std::to_string(announced - inInfo.frames) +
             " missing); processing the frames it holds");

    const CSampleFormat* format = o.format.empty() ? &FormatOf(inInfo.format) : FindFormat(o.format);
    if (!format)
        return Fail("--format must be one of " + FormatNames());
    // The file type: --type, else OUT's extension, else the input's type.
    const CFileType* type = !o.type.empty() ? FindFileType(o.type) : toStdout ? nullptr : FileTypeOfPath(o.out);
    if (!type)
        type = FileTypeOf(inInfo.format);
    if (!type)
        type = FindFileType("wav");
    std::vector<CSlotRequest> slotRequests;
    if (!CollectSlotRequests(o.slots, o.slotSets, slotRequests, error))
        return Fail(error);

    const std::string outAbs = std::filesystem::absolute(o.out).lexically_normal().string();
    if (!toStdout && !o.stateOut.empty() && std::filesystem::absolute(o.stateOut).lexically_normal().string() == outAbs)
        return Fail("--state-out and the output are the same file '" + o.out + "'");
    if (toStdout && ::isatty(1))
        return Fail("standard output is a terminal: give OUT a file name, or redirect the output");
    CTempFile outFile, stateFile;
    if (toStdout && streams.Path().empty() && !streams.Create(error))
        return Fail(error);
    if (!outFile.Create(toStdout ? streams.Path() + "/stdout" : o.out, error))
        return Fail(error);
    if (!o.stateOut.empty() && !stateFile.Create(o.stateOut, error))
        return Fail(error);
    std::vector<BYTE> stateIn;
    if (!o.stateIn.empty() && !ReadStateFile(o.stateIn, stateIn, error))
        return Fail(error);

    CLoaded l;
    if (!LoadFilter(l, o.module, o.clsid, error))
        return Fail(error);
    CModuleFacts facts(l.host);

    // The channel count against the layouts the filter describes.
    const std::string moduleName = BaseName(o.module);
    if (!facts.Layouts().empty()) {
        bool sideChain = false;
        const CChannelLayout* layout = MatchLayout(facts.Layouts(), channels, sideChain);
        if (!layout)
            return Fail("'" + moduleName + "' takes " + DescribeLayouts(facts.Layouts()) + "; '" + o.in + "' has " +
                        std::to_string(channels));
        if (sideChain) {
            const int a = layout->sideChainFirst + 1, b = layout->sideChainFirst + layout->sideChainCount;
            const std::string scChannels =
                a == b ? "channel " + std::to_string(a) : "channels " + std::to_string(a) + "-" + std::to_string(b);
            const std::string main =
                layout->sideChainFirst == 1 ? "channel 1" : "channels 1-" + std::to_string(layout->sideChainFirst);
            if (!o.sideChain) {
                const std::string stereo = StereoSibling(o.module);
                return Fail("'" + moduleName + "' takes " + DescribeLayouts(facts.Layouts()) + ": with '" + o.in +
                            "' (" + Channels(channels) + ") only " + main + " would be processed and " + scChannels +
                            " would feed the side chain. " +
                            (stereo.empty() ? std::string("Use a module that takes ") + Channels(channels)
                                            : "Use the stereo module '" + stereo + "'") +
                            ", or pass --side-chain to run \"" + layout->name + "\"");
            }
            Note("\"" + layout->name + "\": " + main + " of '" + o.in + "' is processed, " + scChannels +
                 " feeds the " +
                 (layout->sideChainName.empty() ? std::string("side chain") : "\"" + layout->sideChainName + "\"") +
                 " input");
        }
    }

    CAudioFormat pinFormat;
    pinFormat.channels = static_cast<WORD>(channels);
    pinFormat.rate = static_cast<DWORD>(inInfo.samplerate);
    const CPinFormat* pin = nullptr;
    HRESULT hr = E_FAIL;
    for (const auto& candidate : kPinFormats) {
        pinFormat.tag = candidate.tag;
        pinFormat.bits = candidate.bits;
        hr = l.host.Connect(pinFormat, o.block);
        if (SUCCEEDED(hr)) {
            pin = &candidate;
            break;
        }
    }
    if (!pin) {
        // This project's modules take 8 kHz to 768 kHz.
        std::string why;
        if (facts.Described() && (inInfo.samplerate < 8000 || inInfo.samplerate > 768000)) {
            char khz[32];
            std::snprintf(khz, sizeof khz, "%g", inInfo.samplerate / 1000.0);
            why = std::string("sample rate ") + khz + " kHz is " +
                  (inInfo.samplerate < 8000 ? "below the 8 kHz" : "above the 768 kHz") + " the module accepts; ";
        }
        return Fail("the filter refuses audio with " + Channels(channels) + " at " + std::to_string(inInfo.samplerate) +
                    " Hz (float and int16 tried): " + why + DescribeHResult(hr));
    }

    if (!o.stateIn.empty()) {
        hr = l.host.LoadState(stateIn);
        if (FAILED(hr))
            return Fail("the filter refuses the state in '" + o.stateIn + "': " + StateRefusal(l.host, stateIn, hr));
    }
    if (!o.preset.empty() && !LoadPreset(l.host, o.preset, error))
        return Fail("--preset: " + error);
    std::vector<std::string> slotSettings;
    if (!ApplySlots(l.host, slotRequests, inInfo.samplerate, o.block, error, &slotSettings))
        return Fail(error);
    for (const auto& set : slotSettings)
        Note("slot " + set);
    IMediaParams* params = l.host.MediaParams();
    for (const auto& s : o.sets) {
        const size_t eq = s.rfind('=');
        if (eq == std::string::npos || eq == 0)
            return Fail("--set expects LABEL=VALUE, got '" + s + "'");
        // "LABEL:=NUMBER" gives a real value without a unit.
        const bool real = s[eq - 1] == ':' && eq >= 2;
        const std::string name = s.substr(0, real ? eq - 1 : eq);
        DWORD index = 0;
        if (!params || !facts.Find(name, index))
            return Fail("no parameter '" + name + "' (see 'zeltomix-host info')");
        if (facts.Params()[index].described && !facts.Params()[index].input)
            return Fail("'" + facts.Params()[index].label + "' is an output of the module; it cannot be set");
        double normalised = 0.0;
        if (!facts.Parse(index, s.substr(eq + 1), real, true, normalised, error))
            return Fail("--set: " + error);
    }
    for (const auto& e : o.envelopes) {
        // The label may itself hold ':'; the five fields after it never do.
        auto fields = Split(e, ':');
        if (fields.size() < 6)
            return Fail("--envelope expects LABEL:START:END:FROM:TO:SHAPE, got '" + e + "'");
        std::string name = fields[0];
        for (size_t k = 1; k + 5 < fields.size(); ++k)
            name += ":" + fields[k];
        const size_t b = fields.size() - 5;
        double start, end;
        MP_CURVE_TYPE shape;
        if (!ParseDouble(fields[b], start) || !ParseDouble(fields[b + 1], end) || end < start || start < 0)
            return Fail("--envelope '" + e + "': START and END are seconds with 0 <= START <= END");
        if (!ParseShape(fields[b + 4], shape))
            return Fail("--envelope '" + e + "': the shape is jump, linear, square, invsquare or sine");
        DWORD index = 0;
        if (!params || !facts.Find(name, index))
            return Fail("no parameter '" + name + "' (see 'zeltomix-host info')");
        if (facts.Params()[index].described && !facts.Params()[index].input)
            return Fail("'" + facts.Params()[index].label + "' is an output of the module; it cannot be automated");
        if (!(facts.Params()[index].caps & static_cast<DWORD>(shape)))
            return Fail("--envelope '" + e + "': '" + name + "' takes the shapes " +
                        Shapes(facts.Params()[index].caps));
        double from = 0.0, to = 0.0;
        if (!facts.Parse(index, fields[b + 2], false, false, from, error) ||
            !facts.Parse(index, fields[b + 3], false, false, to, error))
            return Fail("--envelope: " + error);
        MP_ENVELOPE_SEGMENT seg{};
        seg.rtStart = static_cast<REFERENCE_TIME>(start * 1e7 + 0.5);
        seg.rtEnd = static_cast<REFERENCE_TIME>(end * 1e7 + 0.5);
        seg.valStart = static_cast<MP_DATA>(from);
        seg.valEnd = static_cast<MP_DATA>(to);
        seg.iCurve = shape;
        hr = params->AddEnvelope(index, 1, &seg);
        if (FAILED(hr))
            return Fail("cannot add envelope '" + e + "': " + DescribeHResult(hr));
    }

    const CMediaType& mt = l.host.OutputType();
    if (mt.FormatLength() < sizeof(WAVEFORMATEX))
        return Fail("the filter delivered no output format");
    WAVEFORMATEX wfx;
    std::memcpy(&wfx, mt.Format(), sizeof wfx);
    bool isFloat = wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    if (wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE && mt.FormatLength() >= sizeof(WAVEFORMATEXTENSIBLE))
        isFloat =
            reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mt.Format())->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    if (wfx.nChannels == 0 || wfx.wBitsPerSample % 8 != 0 ||
        wfx.nBlockAlign != wfx.nChannels * (wfx.wBitsPerSample / 8))
        return Fail("the filter's output format cannot be written as WAV");

    // What the slots hold, now that the state is final: missing plug-ins and the latency they bring.
    int activeBands = -1;
    if (DWORD bands = 0; facts.Described() && facts.Find("Bands", bands)) {
        std::vector<BYTE> saved;
        if (SUCCEEDED(l.host.SaveState(saved))) {
            const std::string text(saved.begin(), saved.end());
            const std::string key = " p" + std::to_string(bands) + "=\"";
            const size_t at = text.find(key, text.find("<inputParams"));
            if (at != std::string::npos)
                activeBands = std::atoi(text.c_str() + at + key.size());
        }
    }
    const CSlotReport slotReport = InspectSlots(l.host, activeBands, inInfo.samplerate, o.block);
    for (const auto& m : slotReport.missing)
        Warn("slot " + m + "; the band runs without it");
    for (const auto& h : slotReport.hosted)
        Note("slot " + h);
    const int64_t latency = slotReport.latency;
    if (latency > 0)
        Note("the module's latency is " + std::to_string(latency) + " frames (" +
             std::to_string(static_cast<int>(std::lround(latency * 1000.0 / inInfo.samplerate))) + " ms)" +
             (o.align ? ": removed from the start of the output"
                      : ": the output starts that late (--align removes it)"));

    const int subtype = SubtypeFor(*type, *format, wfx.nChannels, static_cast<int>(wfx.nSamplesPerSec));
    if (subtype == 0)
        return Fail("cannot write '" + o.out + "': " + type->name + " holds no " + format->name + " audio with " +
                    Channels(wfx.nChannels) + " at " + std::to_string(wfx.nSamplesPerSec) + " Hz");
    if (subtype != format->subtype)
        Note(std::string(type->name) + " holds no " + format->name + " samples: writing " + SubtypeName(subtype));
    COutputWriter writer;
    COutputWriter::COutputSettings settings;
    settings.channels = wfx.nChannels;
    settings.rate = static_cast<int>(wfx.nSamplesPerSec);
    settings.format = type->major | subtype;
    settings.bodyFrames = inInfo.frames;
    settings.keepTail = o.fullTail;
    settings.skipFrames = o.align ? latency : 0;
    settings.dither = o.dither;
    settings.tags = ReadTags(in);
    if (!writer.Open(outFile.ReleaseDescriptor(), settings, error))
        return Fail("cannot write '" + o.out + "': " + error);
    NoteDroppedTags(*type, writer.DroppedTags());

    hr = l.host.Pause();
    if (SUCCEEDED(hr))
        hr = l.host.Run();
    if (FAILED(hr))
        return Fail("cannot start the filter: " + DescribeHResult(hr));

    std::vector<float> decoded;
    // Output frames the filter delivered, and the frame after the last one above -120 dBFS.
    int64_t delivered = 0, loudEnd = 0;
    auto drain = [&]() -> bool {
        const auto& data = l.host.Output();
        const size_t frames = data.size() / wfx.nBlockAlign;
        const size_t count = frames * wfx.nChannels;
        if (frames > 0) {
            if (!DecodeOutput(wfx, isFloat, data, count, decoded)) {
                error = "the filter's output format cannot be written as WAV";
                return false;
            }
            for (size_t k = count; k-- > 0;)
                if (!(std::fabs(decoded[k]) <= COutputWriter::kTailThreshold)) {
                    loudEnd = delivered + static_cast<int64_t>(k / wfx.nChannels) + 1;
                    break;
                }
            delivered += static_cast<int64_t>(frames);
            if (!writer.Write(decoded.data(), static_cast<int64_t>(frames), error)) {
                error = "cannot write '" + o.out + "': " + error;
                return false;
            }
        }
        l.host.ClearOutput();
        return true;
    };

    CProgress progress(BaseName(o.in), inInfo.frames, inInfo.samplerate);
    // Several blocks per read, bounded so that a large --block does not multiply into gigabytes.
    const sf_count_t chunk = std::max<sf_count_t>(o.block, std::min<sf_count_t>(o.block * 16, 1 << 16));
    std::vector<float> f(static_cast<size_t>(chunk * channels));
    std::vector<BYTE> bytes;
    int64_t done = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(in, f.data(), chunk);
        if (got <= 0)
            break;
        EncodePin(*pin, f.data(), static_cast<size_t>(got * channels), bytes);
        hr = l.host.Push(bytes.data(), static_cast<LONG>(got));
        if (FAILED(hr))
            return Fail("the filter failed while streaming: " + DescribeHResult(hr));
        if (!drain())
            return Fail(error);
        done += got;
        progress.Show(done);
    }
    progress.End();
    if (sf_error(in) != SF_ERR_NO_ERROR)
        return Fail("cannot read '" + o.in + "': " + sf_strerror(in));
    if (done < inInfo.frames && announced <= inInfo.frames)
        Warn("'" + o.in + "' ended after " + std::to_string(done) + " of " + std::to_string(inInfo.frames) + " frames");
    // The tails of reverbs and delays, hosted ones included: silence until the output stays quiet.
    {
        const int64_t quiet = latency + static_cast<int64_t>(kQuietSeconds * inInfo.samplerate);
        const int64_t bound = static_cast<int64_t>(kTailBoundSeconds * inInfo.samplerate);
        std::fill(f.begin(), f.end(), 0.0f);
        EncodePin(*pin, f.data(), f.size(), bytes);
        for (int64_t silence = 0; silence < bound && delivered - std::max(loudEnd, done) < quiet;) {
            const sf_count_t n = static_cast<sf_count_t>(std::min<int64_t>(chunk, bound - silence));
            hr = l.host.Push(bytes.data(), static_cast<LONG>(n));
            if (FAILED(hr))
                return Fail("the filter failed while streaming its tail: " + DescribeHResult(hr));
            if (!drain())
                return Fail(error);
            silence += n;
        }
        if (delivered - std::max(loudEnd, done) < quiet)
            Warn("the tail is still above -120 dBFS after " + std::to_string(static_cast<int>(kTailBoundSeconds)) +
                 " s of silence; it is cut there");
    }
    hr = l.host.EndOfStream();
    if (FAILED(hr))
        return Fail("the filter failed at the end of the stream: " + DescribeHResult(hr));
    if (!drain())
        return Fail(error);
    l.host.Stop();

    if (!o.stateOut.empty()) {
        std::vector<BYTE> state;
        hr = l.host.SaveState(state);
        if (FAILED(hr))
            return Fail("the filter cannot save its state: " + DescribeHResult(hr));
        const int fd = stateFile.Descriptor();
        size_t at = 0;
        while (at < state.size()) {
            const ssize_t n = ::write(fd, state.data() + at, state.size() - at);
            if (n <= 0)
                return Fail("cannot write state file '" + o.stateOut + "': " + std::strerror(errno));
            at += static_cast<size_t>(n);
        }
    }
    if (!writer.Finish(error))
        return Fail("cannot write '" + o.out + "': " + error);
    if (toStdout ? !CopyToStandardOutput(outFile.Path(), error) : !outFile.Commit(error))
        return Fail(error);
    if (!o.stateOut.empty() && !stateFile.Commit(error))
        return Fail(error);

    if (writer.Clipped() > 0)
        Warn(ClippingAdvice(writer.Clipped(), *type, subtype, wfx.nChannels, static_cast<int>(wfx.nSamplesPerSec)));
    if (!g_quiet) {
        const int64_t tail = writer.FramesWritten() - std::min<int64_t>(writer.FramesWritten(), done);
        const std::string latencyText =
            latency > 0 ? ", latency " + std::to_string(latency) + " frames " + (o.align ? "removed" : "kept") : "";
        // On standard output the summary would mix with the audio: it goes to stderr then.
        std::fprintf(
            toStdout ? stderr : stdout,
            "wrote %s: %" PRId64 " frames (%.2f s) of %s, %s %s at %u Hz, %" PRId64 " frames (%.2f s) of tail%s%s%s\n",
            o.out.c_str(), writer.FramesWritten(), static_cast<double>(writer.FramesWritten()) / wfx.nSamplesPerSec,
            Channels(wfx.nChannels).c_str(), type->name, SubtypeName(subtype),
            static_cast<unsigned>(wfx.nSamplesPerSec), tail, static_cast<double>(tail) / wfx.nSamplesPerSec,
            o.fullTail ? "" : " (trimmed at -120 dBFS)", writer.Dithered() ? ", dithered" : "", latencyText.c_str());
    }
    return 0;
}

// What the tool sees of an audio file, one "name<TAB>value" line each, for scripts.
int CmdProbe(const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail("cannot read '" + path + "': " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return Fail("cannot read '" + path + "': it is a folder");
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return Fail("cannot read '" + path + "': " + sf_strerror(nullptr));
    sf_close(f);
    const int64_t announced = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavHeaderFramesOfFile(path) : -1;
    std::printf("channels\t%d\nrate\t%d\nframes\t%" PRId64 "\nseconds\t%.3f\nformat\t%s\n", info.channels,
                info.samplerate, static_cast<int64_t>(info.frames),
                info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0,
                FormatOf(info.format).name);
    if (announced > info.frames)
        std::printf("announced\t%" PRId64 "\n", announced);
    return 0;
}

// A short test signal that exercises every band: a low sine, a swept sine and a click train, mono float.
int CmdDemo(const std::string& path, double seconds, long rate)
{
    if (!(seconds > 0.0 && seconds <= 600.0) || rate < 8000 || rate > 384000)
        return Fail("demo: --seconds must be in (0, 600] and --rate in [8000, 384000]");
    CTempFile file;
    std::string error;
    if (!file.Create(path, error))
        return Fail(error);
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open_fd(file.Descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!out)
        return Fail("cannot write '" + path + "': " + sf_strerror(nullptr));
    const sf_count_t frames = static_cast<sf_count_t>(seconds * static_cast<double>(rate));
    std::vector<float> samples(static_cast<size_t>(frames));
    const double pi = 3.14159265358979323846;
    double sweepPhase = 0.0;
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(rate);
        const double sweepHz = 40.0 * std::pow(400.0, t / seconds); // 40 Hz to 16 kHz
        sweepPhase += 2.0 * pi * sweepHz / static_cast<double>(rate);
        const double click = (i % (rate / 4) == 0) ? 0.5 : 0.0;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.25 * std::sin(2.0 * pi * 60.0 * t) + 0.25 * std::sin(sweepPhase) + click);
    }
    const sf_count_t written = sf_writef_float(out, samples.data(), frames);
    const int rc = sf_close(out);
    if (written != frames || rc != 0)
        return Fail("cannot write '" + path + "'");
    if (!file.Commit(error))
        return Fail(error);
    std::printf("wrote %s: %.2f s of mono float at %ld Hz\n", path.c_str(), seconds, rate);
    return 0;
}

// Splits "--name=value" into two arguments, as GNU tools accept both forms.
std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (const auto& a : args) {
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            out.push_back(a.substr(0, eq));
            out.push_back(a.substr(eq + 1));
        } else {
            out.push_back(a);
        }
    }
    return out;
}

// Why OUT cannot be written as its extension says ("" when it can): an extension names the type, and
// one the tool does not write is refused rather than written as another type under that name.
std::string RefusedOutputType(const std::string& out, const std::string& type)
{
    if (!type.empty() || out == "-")
        return {};
    const std::string ext = ExtensionOf(BaseName(out));
    if (ext.empty() || FileTypeOfPath(out))
        return {};
    return "cannot write '" + out + "': the tool writes no " + ext + " files; it writes " + FileTypeNames() +
           " (name one by OUT's extension, or give --type TYPE)";
}

bool IsHelp(const std::string& a) { return a == "-h" || a == "--help"; }

} // namespace

int main(int argc, char** argv)
{
    InstallCleanupHandler();
    const std::vector<std::string> raw(argv + 1, argv + argc);
    if (raw.empty())
        return UsageError("", "missing command");
    const std::string cmd = raw[0];
    if (IsHelp(cmd))
        return PrintHelp("") ? 0 : 1;
    if (cmd == "--version" || cmd == "-V") {
        std::printf("zeltomix-host %s\n", PluginsFilters::ProductVersion);
        return 0;
    }
    if (cmd == "help") {
        if (raw.size() > 2)
            return UsageError("", "help takes at most one command");
        const std::string topic = raw.size() == 2 ? raw[1] : std::string();
        if (!PrintHelp(topic))
            return UsageError("", "no command '" + topic + "'");
        return 0;
    }
    if (cmd == "editor")
        return RunEditorCommand({raw.begin() + 1, raw.end()});
    static const char* const kCommands[] = {"register", "unregister", "list",  "info",
                                            "process",  "demo",       "probe", "plugins"};
    if (std::find_if(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return cmd == c; }) ==
        std::end(kCommands))
        return UsageError("", "no command '" + cmd + "'");

    std::vector<std::string> args = ExpandLongOptions({raw.begin() + 1, raw.end()});
    // Help anywhere among a command's arguments, except as the value of an option.
    for (size_t i = 0; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            PrintHelp(cmd);
            return 0;
        }
        if (args[i].rfind("--", 0) == 0 && args[i] != "--full-tail" && args[i] != "--side-chain" &&
            args[i] != "--quiet" && args[i] != "--align" && args[i] != "--no-dither" && args[i] != "--presets")
            ++i;
    }

    std::vector<std::string> positional;
    ProcessOptions o;
    double seconds = 3.0;
    long rate = 44100;
    bool listPresets = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-q" || a == "--quiet") {
            g_quiet = true;
            continue;
        }
        if (cmd == "process" && (a == "--full-tail" || a == "--side-chain" || a == "--align")) {
            (a == "--full-tail" ? o.fullTail : a == "--align" ? o.align : o.sideChain) = true;
            continue;
        }
        if (cmd == "process" && a == "--no-dither") {
            o.dither = false;
            continue;
        }
        if (cmd == "info" && a == "--presets") {
            listPresets = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-' || a == "-") {
            positional.push_back(a);
            continue;
        }
        const bool known =
            (cmd == "process" && (a == "--block" || a == "--format" || a == "--set" || a == "--envelope" ||
                                  a == "--state-in" || a == "--state-out" || a == "--clsid" || a == "--slot" ||
                                  a == "--slot-set" || a == "--type" || a == "--preset")) ||
            (cmd == "info" && (a == "--clsid" || a == "--slot")) ||
            (cmd == "demo" && (a == "--seconds" || a == "--rate"));
        if (!known)
            return UsageError(cmd, "unknown option '" + a + "' for " + cmd);
        if (i + 1 >= args.size())
            return UsageError(cmd, "option '" + a + "' needs a value");
        const std::string& v = args[++i];
        if (a == "--block") {
            if (!ParseLong(v, o.block) || o.block <= 0 || o.block > (1 << 20))
                return UsageError(cmd, "--block takes a frame count from 1 to 1048576, not '" + v + "'");
        } else if (a == "--format") {
            if (!FindFormat(v))
                return UsageError(cmd, "--format takes " + FormatNames() + ", not '" + v + "'");
            o.format = v;
        } else if (a == "--type") {
            if (!FindFileType(v))
                return UsageError(cmd, "--type takes " + FileTypeNames() + ", not '" + v + "'");
            o.type = v;
        } else if (a == "--slot") {
            o.slots.push_back(v);
        } else if (a == "--slot-set") {
            o.slotSets.push_back(v);
        } else if (a == "--set") {
            o.sets.push_back(v);
        } else if (a == "--envelope") {
            o.envelopes.push_back(v);
        } else if (a == "--state-in") {
            o.stateIn = v;
        } else if (a == "--state-out") {
            o.stateOut = v;
        } else if (a == "--clsid") {
            o.clsid = v;
        } else if (a == "--preset") {
            o.preset = v;
        } else if (a == "--seconds") {
            if (!ParseDouble(v, seconds))
                return UsageError(cmd, "--seconds takes a number, not '" + v + "'");
        } else if (a == "--rate") {
            if (!ParseLong(v, rate))
                return UsageError(cmd, "--rate takes a whole number, not '" + v + "'");
        }
    }

    const size_t wanted = cmd == "list" || cmd == "plugins" ? 0 : cmd == "process" ? 3 : 1;
    if (positional.size() != wanted) {
        const std::string what = cmd == "list" || cmd == "plugins" ? "no arguments"
                                 : cmd == "process"                ? "MODULE IN OUT"
                                 : cmd == "demo"                   ? "OUT"
                                 : cmd == "probe"                  ? "FILE"
                                                                   : "MODULE";
        return UsageError(cmd, cmd + " takes " + what + (positional.size() < wanted ? " (missing)" : " (too many)"));
    }
    if (cmd == "register" || cmd == "unregister")
        return CmdRegister(positional[0], cmd == "register");
    if (cmd == "list")
        return CmdList();
    if (cmd == "plugins") {
        PrintFolderPlugins();
        return 0;
    }
    if (cmd == "demo")
        return CmdDemo(positional[0], seconds, rate);
    if (cmd == "probe")
        return CmdProbe(positional[0]);
    if (cmd == "info" && !o.slots.empty()) {
        std::string error;
        return PrintSlotParams(o.slots, error) ? 0 : Fail(error);
    }
    if (cmd == "info")
        return CmdInfo(positional[0], o.clsid, listPresets);
    o.module = positional[0];
    o.in = positional[1];
    o.out = positional[2];
    if (const std::string why = RefusedOutputType(o.out, o.type); !why.empty())
        return UsageError(cmd, why);
    return CmdProcess(o);
}
