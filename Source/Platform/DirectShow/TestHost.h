#pragma once
// A host for DirectShow audio filters: it loads a module with dlopen, creates a filter through the
// module's class factory, connects an upstream source pin and a downstream sink pin with allocators,
// runs the graph, pushes samples of a chosen format and block size, collects what the filter delivers,
// and reaches the filter's media parameters and persistence stream. Everything runs on the caller's
// thread: a pushed sample is processed before Push returns. To show how a filter meets a stop or a flush
// while its stream waits, Push may run on a thread of its own while another thread calls Stop,
// BeginFlush or EndFlush.

#include <chrono>
#include <string>
#include <vector>

#include "Platform/COM/Com.h"
#include "Platform/DirectShow/MediaParams.h"
#include "Platform/DirectShow/MediaType.h"

namespace DirectShowHost {

class CModule
{
public:
    CModule() = default;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    ~CModule();

    // Loads the module and its entry points; false with a one-line reason on failure.
    bool Load(const std::string& path, std::string* error);
    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string& Path() const { return m_path; }

    HRESULT GetClassObject(REFCLSID clsid, IClassFactory** ppFactory);
    HRESULT CreateInstance(REFCLSID clsid, REFIID riid, void** ppv);
    HRESULT Register();
    HRESULT Unregister();
    HRESULT CanUnloadNow();

private:
    void* m_handle = nullptr;
    std::string m_path;
    HRESULT (*m_getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*m_canUnloadNow)() = nullptr;
    HRESULT (*m_register)() = nullptr;
    HRESULT (*m_unregister)() = nullptr;
};

// An uncompressed audio format as the host offers it.
struct CAudioFormat
{
    WORD tag = WAVE_FORMAT_IEEE_FLOAT; // WAVE_FORMAT_PCM, WAVE_FORMAT_IEEE_FLOAT or WAVE_FORMAT_EXTENSIBLE
    WORD channels = 2;
    DWORD rate = 44100;
    WORD bits = 32;
    GUID subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT; // used with WAVE_FORMAT_EXTENSIBLE

    WORD BlockAlign() const { return static_cast<WORD>(channels * (bits / 8)); }
    CMediaType ToMediaType() const;
};

class CHostGraph;
class CSourceFilter;
class CSinkFilter;

class CFilterHost
{
public:
    struct Options
    {
        bool zeroFillSamples = false; // samples offer IMediaSampleZeroFill
        LONG buffers = 2;
    };

    CFilterHost();
    explicit CFilterHost(const Options& options);
    CFilterHost(const CFilterHost&) = delete;
    CFilterHost& operator=(const CFilterHost&) = delete;
    ~CFilterHost();

    HRESULT CreateFilter(CModule& module, REFCLSID clsid);
    // Takes a filter made elsewhere (CoCreateInstance); the host adds its own reference.
    HRESULT AttachFilter(IBaseFilter* filter);
    IBaseFilter* Filter() const { return m_filter; }
    HRESULT QueryFilter(REFIID riid, void** ppv) const;

    // Connects source -> filter input with the format, then filter output -> sink with whatever the
    // filter proposes. Samples hold blockFrames frames.
    HRESULT Connect(const CAudioFormat& format, LONG blockFrames);
    HRESULT Disconnect();
    bool IsConnected() const { return m_connected; }
    // The format the filter's output was connected with.
    const CMediaType& OutputType() const;
    WORD OutputBlockAlign() const;

    HRESULT Pause();
    HRESULT Run();
    HRESULT Stop();

    // Delivers frames of interleaved samples in the input format, cut into blocks. The first sample
    // after Connect or a flush is a discontinuity; every sample carries its start time.
    HRESULT Push(const void* data, LONG frames);
    HRESULT EndOfStream();
    HRESULT BeginFlush();
    HRESULT EndFlush();
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    // While on, the sink keeps every sample it receives, as a renderer that holds its buffers; turning it
    // off releases them. Any thread.
    void HoldOutputSamples(bool hold);
    // True once something waits for a free buffer of the filter's output allocator, within the limit.
    // Called on a thread other than the streaming one.
    bool WaitForBlockedOutput(std::chrono::milliseconds limit);

    const std::vector<BYTE>& Output() const;
    void ClearOutput();
    // Makes room for this many output bytes, so that collecting them allocates nothing (a real-time
    // caller reserves before streaming starts).
    void ReserveOutput(size_t bytes);
    int EndOfStreamCount() const;
    int SamplesReceived() const;
    LONGLONG FramesPushed() const { return m_framesPushed; }

    IMediaParams* MediaParams();
    IMediaParamInfo* MediaParamInfo();
    // The index of the parameter with this label (compared as UTF-8), or -1.
    LONG FindParam(const std::string& label);

    HRESULT SaveState(std::vector<BYTE>& bytes, BOOL clearDirty = TRUE);
    HRESULT LoadState(const std::vector<BYTE>& bytes);

private:
    void ReleaseAll();
    HRESULT FindPins();
    HRESULT ProcessReconnects();

    Options m_options;
    CHostGraph* m_graph = nullptr;
    CSourceFilter* m_source = nullptr;
    CSinkFilter* m_sink = nullptr;
    IBaseFilter* m_filter = nullptr;
    IPin* m_filterIn = nullptr;
    IPin* m_filterOut = nullptr;
    IMediaParams* m_params = nullptr;
    IMediaParamInfo* m_paramInfo = nullptr;
    CAudioFormat m_format;
    LONG m_blockFrames = 0;
    bool m_connected = false;
    bool m_discontinuity = true;
    LONGLONG m_framesPushed = 0;
};

// Text helpers for hosts: the registry form of a GUID in 8 bits, and wide text as UTF-8.
std::string GuidToString(REFGUID guid);
bool GuidFromString(const std::string& text, GUID* guid);
std::string WideToUtf8(const WCHAR* text, int length = -1);

} // namespace DirectShowHost
