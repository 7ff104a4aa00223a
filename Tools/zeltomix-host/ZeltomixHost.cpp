// zeltomix-host: the command-line host over the platform's filter host.
//   zeltomix-host register MODULE | unregister MODULE | list | info MODULE [--clsid ID]
//   zeltomix-host process MODULE IN.wav OUT.wav [--block FRAMES] [--format float|int16|int24]
//       [--set INDEX_OR_LABEL=NORMALISED]... [--envelope INDEX_OR_LABEL:START_S:END_S:FROM:TO:SHAPE]...
//       [--state-in FILE] [--state-out FILE] [--clsid ID]
//   zeltomix-host demo OUT.wav [--seconds S] [--rate HZ]
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"
#include "Platform/Registry/Registry.h"

using namespace DirectShowHost;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    return 1;
}

std::string Hex(HRESULT hr) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08" PRIX32, static_cast<uint32_t>(hr));
    return b;
}

bool ParseDouble(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseLong(const std::string& s, long& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

std::string ReadString(HKEY key, const char* name) {
    char buf[1024];
    DWORD size = sizeof buf - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // A stored text need not carry its NUL.
    return std::string(buf, strnlen(buf, size));
}

std::vector<std::string> DxPluginIds() {
    std::vector<std::string> ids;
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "DXPlugins", 0, KEY_READ, &root) != ERROR_SUCCESS) return ids;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        ids.emplace_back(name, cch);
    }
    RegCloseKey(root);
    return ids;
}

std::string ServerPath(const std::string& clsid) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\InprocServer32").c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    std::string path = ReadString(key, nullptr);
    RegCloseKey(key);
    return path;
}

// The class to create: --clsid, else the registered DirectX plug-in served by this module.
bool ResolveClass(const std::string& module, const std::string& given, CLSID& clsid, std::string& error) {
    if (!given.empty()) {
        if (GuidFromString(given, &clsid)) return true;
        error = "invalid class id '" + given + "'";
        return false;
    }
    char real[4096];
    const std::string path = realpath(module.c_str(), real) ? real : module;
    for (const auto& id : DxPluginIds())
        if (ServerPath(id) == path && GuidFromString(id, &clsid)) return true;
    error = "module '" + module + "' is not registered as a DirectX plug-in (run 'zeltomix-host register " + module +
            "' first, or pass --clsid)";
    return false;
}

bool LoadModule(CModule& module, const std::string& path, std::string& error) { return module.Load(path, &error); }

int CmdRegister(const std::string& path, bool reg) {
    CModule module;
    std::string error;
    if (!LoadModule(module, path, error)) return Fail(error);
    HRESULT hr = reg ? module.Register() : module.Unregister();
    if (hr == E_NOTIMPL)
        return Fail("module '" + path + "' has no " + (reg ? "DllRegisterServer" : "DllUnregisterServer") +
                    " entry point");
    if (FAILED(hr)) return Fail(std::string(reg ? "registration" : "unregistration") + " failed: " + Hex(hr));
    std::printf("%s %s\n", reg ? "registered" : "unregistered", path.c_str());
    return 0;
}

int CmdList() {
    for (const auto& id : DxPluginIds()) {
        HKEY key = nullptr;
        std::string description;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("DXPlugins\\" + id).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            description = ReadString(key, "Description");
            RegCloseKey(key);
        }
        std::printf("%s\t%s\n", id.c_str(), description.c_str());
    }
    return 0;
}

const char* TypeName(MP_TYPE t) {
    switch (t) {
        case MPT_INT: return "int";
        case MPT_FLOAT: return "float";
        case MPT_BOOL: return "bool";
        case MPT_ENUM: return "enum";
        default: return "?";
    }
}

size_t WideLength(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

int CmdInfo(const std::string& path, const std::string& clsidText) {
    CModule module;
    std::string error;
    if (!LoadModule(module, path, error)) return Fail(error);
    CLSID clsid;
    if (!ResolveClass(path, clsidText, clsid, error)) return Fail(error);
    CFilterHost host;
    HRESULT hr = host.CreateFilter(module, clsid);
    if (FAILED(hr)) return Fail("cannot create the filter " + GuidToString(clsid) + ": " + Hex(hr));
    IMediaParamInfo* info = host.MediaParamInfo();
    if (!info) return Fail("the filter has no media parameters");
    DWORD count = 0;
    info->GetParamCount(&count);
    std::printf("index\tlabel\tunit\tmin\tmax\tdefault\ttype\n");
    for (DWORD i = 0; i < count; ++i) {
        MP_PARAMINFO p{};
        if (FAILED(info->GetParamInfo(i, &p))) continue;
        std::printf("%u\t%s\t%s\t%g\t%g\t%g\t%s\n", i,
                    WideToUtf8(p.szLabel, static_cast<int>(WideLength(p.szLabel, 32))).c_str(),
                    WideToUtf8(p.szUnitText, static_cast<int>(WideLength(p.szUnitText, 32))).c_str(), p.mpdMinValue,
                    p.mpdMaxValue, p.mpdNeutralValue, TypeName(p.mpType));
    }
    return 0;
}

bool ResolveParam(CFilterHost& host, const std::string& name, DWORD& index) {
    long v = 0;
    DWORD count = 0;
    if (host.MediaParamInfo()) host.MediaParamInfo()->GetParamCount(&count);
    if (ParseLong(name, v)) {
        if (v < 0 || static_cast<DWORD>(v) >= count) return false;
        index = static_cast<DWORD>(v);
        return true;
    }
    LONG found = host.FindParam(name);
    if (found < 0) return false;
    index = static_cast<DWORD>(found);
    return true;
}

bool ParseShape(const std::string& s, MP_CURVE_TYPE& c) {
    if (s == "jump") c = MP_CURVE_JUMP;
    else if (s == "linear") c = MP_CURVE_LINEAR;
    else if (s == "square") c = MP_CURVE_SQUARE;
    else if (s == "invsquare") c = MP_CURVE_INVSQUARE;
    else if (s == "sine") c = MP_CURVE_SINE;
    else return false;
    return true;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return parts;
}

struct ProcessOptions {
    std::string module, in, out, format = "float", stateIn, stateOut, clsid;
    long block = 512;
    std::vector<std::string> sets, envelopes;
};

// Converts frames read as floats into the host sample format.
void Encode(const std::vector<float>& f, const std::vector<int>& i, const std::string& format, size_t count,
            std::vector<BYTE>& out) {
    if (format == "float") {
        out.resize(count * 4);
        std::memcpy(out.data(), f.data(), count * 4);
    } else if (format == "int16") {
        out.resize(count * 2);
        for (size_t k = 0; k < count; ++k) {
            auto v = static_cast<int16_t>(i[k] >> 16);
            std::memcpy(out.data() + 2 * k, &v, 2);
        }
    } else {
        out.resize(count * 3);
        for (size_t k = 0; k < count; ++k) {
            const int32_t v = i[k] >> 8;
            out[3 * k] = static_cast<BYTE>(v & 0xff);
            out[3 * k + 1] = static_cast<BYTE>((v >> 8) & 0xff);
            out[3 * k + 2] = static_cast<BYTE>((v >> 16) & 0xff);
        }
    }
}

int CmdProcess(const ProcessOptions& o) {
    CModule module;
    std::string error;
    if (!LoadModule(module, o.module, error)) return Fail(error);
    CLSID clsid;
    if (!ResolveClass(o.module, o.clsid, clsid, error)) return Fail(error);
    if (o.block <= 0 || o.block > (1 << 20)) return Fail("--block must be between 1 and 1048576 frames");
    if (o.format != "float" && o.format != "int16" && o.format != "int24")
        return Fail("--format must be float, int16 or int24");

    SF_INFO inInfo{};
    SNDFILE* in = sf_open(o.in.c_str(), SFM_READ, &inInfo);
    if (!in) return Fail("cannot read '" + o.in + "': " + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() {
            if (f) sf_close(f);
        }
    } inCloser{in};
    if (inInfo.channels <= 0 || inInfo.channels > 64 || inInfo.samplerate <= 0)
        return Fail("cannot read '" + o.in + "': unsupported channel count or rate");

    CAudioFormat format;
    format.channels = static_cast<WORD>(inInfo.channels);
    format.rate = static_cast<DWORD>(inInfo.samplerate);
    format.tag = o.format == "float" ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    format.bits = o.format == "float" ? 32 : o.format == "int16" ? 16 : 24;

    CFilterHost host;
    HRESULT hr = host.CreateFilter(module, clsid);
    if (FAILED(hr)) return Fail("cannot create the filter " + GuidToString(clsid) + ": " + Hex(hr));
    hr = host.Connect(format, o.block);
    if (FAILED(hr))
        return Fail("the filter refuses " + o.format + " audio with " + std::to_string(format.channels) +
                    " channel(s) at " + std::to_string(format.rate) + " Hz: " + Hex(hr));

    if (!o.stateIn.empty()) {
        std::ifstream f(o.stateIn, std::ios::binary);
        if (!f) return Fail("cannot read state file '" + o.stateIn + "'");
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        hr = host.LoadState(bytes);
        if (FAILED(hr)) return Fail("the filter refuses the state in '" + o.stateIn + "': " + Hex(hr));
    }
    IMediaParams* params = host.MediaParams();
    for (const auto& s : o.sets) {
        size_t eq = s.rfind('=');
        double v = 0;
        DWORD index = 0;
        if (eq == std::string::npos || !ParseDouble(s.substr(eq + 1), v))
            return Fail("--set expects INDEX_OR_LABEL=VALUE, got '" + s + "'");
        if (!params || !ResolveParam(host, s.substr(0, eq), index))
            return Fail("no parameter '" + s.substr(0, eq) + "'");
        hr = params->SetParam(index, static_cast<MP_DATA>(v));
        if (FAILED(hr)) return Fail("cannot set '" + s + "': " + Hex(hr));
    }
    for (const auto& e : o.envelopes) {
        // The label may itself hold ':'; the five fields after it never do.
        auto parts = Split(e, ':');
        if (parts.size() < 6) return Fail("--envelope expects INDEX_OR_LABEL:START_S:END_S:FROM:TO:SHAPE, got '" + e + "'");
        std::string name = parts[0];
        for (size_t k = 1; k + 5 < parts.size(); ++k) name += ":" + parts[k];
        const size_t b = parts.size() - 5;
        double start, end, from, to;
        MP_CURVE_TYPE shape;
        if (!ParseDouble(parts[b], start) || !ParseDouble(parts[b + 1], end) || !ParseDouble(parts[b + 2], from) ||
            !ParseDouble(parts[b + 3], to) || !ParseShape(parts[b + 4], shape) || end < start || start < 0)
            return Fail("invalid envelope '" + e + "'");
        DWORD index = 0;
        if (!params || !ResolveParam(host, name, index)) return Fail("no parameter '" + name + "'");
        MP_ENVELOPE_SEGMENT seg{};
        seg.rtStart = static_cast<REFERENCE_TIME>(start * 1e7 + 0.5);
        seg.rtEnd = static_cast<REFERENCE_TIME>(end * 1e7 + 0.5);
        seg.valStart = static_cast<MP_DATA>(from);
        seg.valEnd = static_cast<MP_DATA>(to);
        seg.iCurve = shape;
        hr = params->AddEnvelope(index, 1, &seg);
        if (FAILED(hr)) return Fail("cannot add envelope '" + e + "': " + Hex(hr));
    }

    hr = host.Pause();
    if (SUCCEEDED(hr)) hr = host.Run();
    if (FAILED(hr)) return Fail("cannot start the filter: " + Hex(hr));

    const sf_count_t total = inInfo.frames;
    const bool progress = total > static_cast<sf_count_t>(inInfo.samplerate) * 30;
    const sf_count_t chunk = o.block * 16;
    std::vector<float> f(static_cast<size_t>(chunk * inInfo.channels));
    std::vector<int> iv(f.size());
    std::vector<BYTE> bytes;
    sf_count_t done = 0;
    int shown = -1;
    for (;;) {
        const sf_count_t got = o.format == "float" ? sf_readf_float(in, f.data(), chunk) : sf_readf_int(in, iv.data(), chunk);
        if (got <= 0) break;
        Encode(f, iv, o.format, static_cast<size_t>(got * inInfo.channels), bytes);
        hr = host.Push(bytes.data(), static_cast<LONG>(got));
        if (FAILED(hr)) return Fail("the filter failed while streaming: " + Hex(hr));
        done += got;
        if (progress && total > 0) {
            int pct = static_cast<int>(done * 100 / total);
            if (pct / 5 != shown / 5) {
                shown = pct;
                std::fprintf(stderr, "\rprocessing %s: %3d%%", o.in.c_str(), pct);
            }
        }
    }
    if (progress) std::fprintf(stderr, "\n");
    hr = host.EndOfStream();
    if (FAILED(hr)) return Fail("the filter failed at the end of the stream: " + Hex(hr));
    host.Stop();

    if (!o.stateOut.empty()) {
        std::vector<BYTE> state;
        hr = host.SaveState(state);
        if (FAILED(hr)) return Fail("the filter cannot save its state: " + Hex(hr));
        std::ofstream sf(o.stateOut, std::ios::binary | std::ios::trunc);
        sf.write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
        if (!sf) return Fail("cannot write state file '" + o.stateOut + "'");
    }

    const CMediaType& mt = host.OutputType();
    if (mt.FormatLength() < sizeof(WAVEFORMATEX)) return Fail("the filter delivered no output format");
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.Format());
    bool isFloat = wfx->wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    if (wfx->wFormatTag == WAVE_FORMAT_EXTENSIBLE && mt.FormatLength() >= sizeof(WAVEFORMATEXTENSIBLE))
        isFloat = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mt.Format())->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    int subtype = 0;
    if (isFloat && wfx->wBitsPerSample == 32) subtype = SF_FORMAT_FLOAT;
    else if (!isFloat && wfx->wBitsPerSample == 16) subtype = SF_FORMAT_PCM_16;
    else if (!isFloat && wfx->wBitsPerSample == 24) subtype = SF_FORMAT_PCM_24;
    else if (!isFloat && wfx->wBitsPerSample == 8) subtype = SF_FORMAT_PCM_U8;
    if (!subtype || wfx->nBlockAlign == 0) return Fail("the filter's output format cannot be written as WAV");

    SF_INFO outInfo{};
    outInfo.channels = wfx->nChannels;
    outInfo.samplerate = static_cast<int>(wfx->nSamplesPerSec);
    outInfo.format = SF_FORMAT_WAV | subtype;
    SNDFILE* out = sf_open(o.out.c_str(), SFM_WRITE, &outInfo);
    if (!out) return Fail("cannot write '" + o.out + "': " + sf_strerror(nullptr));
    const auto& data = host.Output();
    const size_t usable = data.size() / wfx->nBlockAlign * wfx->nBlockAlign;
    const sf_count_t written = usable ? sf_write_raw(out, data.data(), static_cast<sf_count_t>(usable)) : 0;
    sf_close(out);
    if (written != static_cast<sf_count_t>(usable)) return Fail("cannot write '" + o.out + "'");
    return 0;
}

// A short test signal that exercises every band: a low sine, a swept sine and a click train, mono float.
int CmdDemo(const std::string& path, double seconds, int rate) {
    if (!(seconds > 0.0 && seconds <= 600.0) || rate < 8000 || rate > 384000)
        return Fail("demo: --seconds must be in (0, 600] and --rate in [8000, 384000]");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!out) return Fail("cannot write '" + path + "': " + sf_strerror(nullptr));
    const sf_count_t frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> samples(static_cast<size_t>(frames));
    const double pi = 3.14159265358979323846;
    double sweepPhase = 0.0;
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double sweepHz = 40.0 * std::pow(400.0, t / seconds);  // 40 Hz to 16 kHz
        sweepPhase += 2.0 * pi * sweepHz / rate;
        const double click = (i % (rate / 4) == 0) ? 0.5 : 0.0;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.25 * std::sin(2.0 * pi * 60.0 * t) + 0.25 * std::sin(sweepPhase) + click);
    }
    const sf_count_t written = sf_writef_float(out, samples.data(), frames);
    sf_close(out);
    if (written != frames) return Fail("cannot write '" + path + "'");
    std::printf("wrote %s: %.2f s of mono float at %d Hz\n", path.c_str(), seconds, rate);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zeltomix-host register MODULE | unregister MODULE | list | info MODULE [--clsid ID]\n"
                 "       zeltomix-host process MODULE IN.wav OUT.wav [--block FRAMES] [--format float|int16|int24]\n"
                 "           [--set INDEX_OR_LABEL=NORMALISED]... [--envelope INDEX_OR_LABEL:START_S:END_S:FROM:TO:SHAPE]...\n"
                 "           [--state-in FILE] [--state-out FILE] [--clsid ID]\n"
                 "       zeltomix-host demo OUT.wav [--seconds S] [--rate HZ]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string cmd = args[0];
    if ((cmd == "register" || cmd == "unregister") && args.size() == 2) return CmdRegister(args[1], cmd == "register");
    if (cmd == "list" && args.size() == 1) return CmdList();
    if (cmd == "demo" && args.size() >= 2 && args.size() % 2 == 0) {
        double seconds = 3.0;
        long rate = 44100;
        for (size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--seconds") {
                if (!ParseDouble(args[i + 1], seconds)) return Fail("--seconds expects a number");
            } else if (args[i] == "--rate") {
                if (!ParseLong(args[i + 1], rate)) return Fail("--rate expects a whole number");
            } else {
                return Fail("unknown option '" + args[i] + "'");
            }
        }
        return CmdDemo(args[1], seconds, static_cast<int>(std::clamp(rate, 0L, 1000000L)));
    }
    if (cmd == "info" && (args.size() == 2 || (args.size() == 4 && args[2] == "--clsid")))
        return CmdInfo(args[1], args.size() == 4 ? args[3] : std::string());
    if (cmd == "process" && args.size() >= 4) {
        ProcessOptions o;
        o.module = args[1];
        o.in = args[2];
        o.out = args[3];
        for (size_t i = 4; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (i + 1 >= args.size()) return Fail("option '" + a + "' needs a value");
            const std::string& v = args[++i];
            if (a == "--block") {
                if (!ParseLong(v, o.block)) return Fail("--block expects a frame count");
            } else if (a == "--format") {
                o.format = v;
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
            } else {
                return Fail("unknown option '" + a + "'");
            }
        }
        return CmdProcess(o);
    }
    return Usage();
}
