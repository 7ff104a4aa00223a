#pragma once
// The phases a stream through the filter shares between 'process' (file to file) and 'play' (file to the
// sound device): open the input, load and connect the filter, apply the user's requests, read the output
// format and the latency, save the state. Main thread.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModuleFacts.h"
#include "Platform/DirectShow/TestHost.h"
#include "Slots.h"
#include "StdStreams.h"
#include "TempFiles.h"

namespace ZeltomixHost {

// The longest tail streamed after the input: a module that rings longer is cut there.
constexpr double kTailBoundSeconds = 60.0;

// The audio input, open for reading.
struct CInputFile
{
    SNDFILE* file = nullptr;
    SF_INFO info{};
    int64_t announced = -1;                        // the frames a WAV header announces, -1 when unknown
    bool lengthKnown = true;                       // false for a stream that tells no length (it is read to its end)
    std::unique_ptr<CStandardInput> standardInput; // "-": read as it flows
    CInputFile() = default;
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;
    ~CInputFile();
};

// Opens path ("-" is standard input, read as it flows; `streams` is the run's private folder, which it
// does not need); warns when the file holds fewer frames than its header announces.
bool OpenInput(std::string& path, CTempFolder& streams, CInputFile& in, std::string& error);

// A pin format the filter is connected with.
struct CPinFormat
{
    WORD tag, bits;
    const char* name;
};

// The module with the plug-in's class created on the host. Members go in reverse order: the facts before
// the filter they borrow, the filter before its module, and the run-only registry last, after everything
// that might still read it.
struct CLoaded
{
    std::unique_ptr<CTempFolder> scratch;
    DirectShowHost::CModule module;
    DirectShowHost::CFilterHost host;
    CLSID clsid{};
    std::unique_ptr<CModuleFacts> facts;
    const CPinFormat* pin = nullptr;
};

bool LoadFilter(CLoaded& l, const std::string& path, const std::string& clsid, std::string& error);

struct CConnectRequest
{
    std::string module, clsid, in;
    int channels = 1, rate = 44100;
    long block = 512;
    bool sideChain = false; // the user allows a layout that feeds channels to the side chain
};
// Loads the module, checks the input's channels against its layouts and connects it (float, else int16).
bool LoadAndConnect(CLoaded& l, const CConnectRequest& request, std::string& error);

struct CRequests
{
    std::string stateInPath, preset;
    std::vector<BYTE> stateIn;
    std::vector<CSlotRequest> slots;
    std::vector<std::string> sets, envelopes;
};
// What the user asks of the filter, as the commands that stream take it.
struct CFilterOptions
{
    std::string module, in, clsid, stateIn, stateOut, preset;
    std::vector<std::string> sets, envelopes, slots, slotSets;
    bool sideChain = false;
};
// The connection for the open input with blocks of `block` frames.
CConnectRequest ConnectRequestFor(const CFilterOptions& o, const SF_INFO& in, long block);
// Takes the --set, --envelope, --preset and --state-in requests, the state file read whole (the slots are collected
// apart, before the outputs are checked).
bool TakeRequests(const CFilterOptions& o, CRequests& requests, std::string& error);

// Loads the state and the preset, fills the slots (noting each slot parameter set), sets the parameters and
// adds the envelopes, in that order.
bool ApplyRequests(CLoaded& l, const CRequests& requests, int rate, long block, std::string& error);

struct COutputFormat
{
    WAVEFORMATEX wfx{};
    bool isFloat = false;
};
bool ReadOutputFormat(DirectShowHost::CFilterHost& host, COutputFormat& format, std::string& error);

// Warns of missing slot plug-ins, notes the hosted ones and the module's latency (the note ending in
// `latencyRemark`), and returns the latency in frames.
// With noteLatency false the latency is returned without the note.
int64_t ReportSlotsAndLatency(CLoaded& l, int rate, long block, const std::string& latencyRemark,
                              bool noteLatency = true);
// The latency the running module aligns its bands to (its own slots' plug-ins, as they report it now);
// false when the module publishes no slots.
bool ReadModuleLatency(CLoaded& l, int64_t& latency);
// Warns of crossovers of the active bands that stand in the wrong order (Freq 1-2 above Freq 2-3), with
// what the module then does.
void WarnOfCrossedCrossovers(CLoaded& l);
// The note of the module's latency, ending in `remark`.
void NoteLatency(int64_t latency, int rate, const std::string& remark);

// Converts float samples to the pin's format into out (sized to fit).
void EncodePin(const CPinFormat& pin, const float* f, size_t count, std::vector<BYTE>& out);
// The same into count * pin.bits / 8 bytes; allocates nothing (the audio thread calls it too).
void EncodePin(const CPinFormat& pin, const float* f, size_t count, BYTE* out) noexcept;
// Converts count samples of the filter's output to floats; false for a format the tool does not read.
// Allocates nothing (the audio thread calls it too).
bool DecodeOutput(const WAVEFORMATEX& wfx, bool isFloat, const BYTE* data, size_t count, float* out) noexcept;

// A run of one of those commands, phase by phase: each phase returns false with the reason in m_error.
class CPhasedRun
{
protected:
    bool Failed(const std::string& message)
    {
        m_error = message;
        return false;
    }

    std::string m_error;
};

// A state file read whole; a folder or an unreadable file is an error, not a crash.
bool ReadStateFile(const std::string& path, std::vector<BYTE>& bytes, std::string& error);
// Saves the filter's state to the descriptor of the state file being written.
bool WriteState(DirectShowHost::CFilterHost& host, int fd, const std::string& path, std::string& error);

} // namespace ZeltomixHost
