/*
 * Plays an audio file through a filter to a sound device and reports how it went. The options are
 * parsed first; then one run object opens the input, loads and connects the filter, opens the
 * device, applies the requests and streams until the device says it has ended. The main thread
 * only waits meanwhile, pumping the editor or polling, and passes on a Ctrl-C that the signal
 * handler has counted. Steps that fail leave their reason in a shared error text, and the state is
 * still saved if the requests had been applied by then.
 */
#include "Play.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <thread>

#include "CommandLine.h"
#include "Registration.h"
#include "EditorLive.h"
#include "HResults.h"
#include "Help.h"
#include "Platform/User/Display.h"
#include "PlayStream.h"
#include "SoundOut.h"
#include "StreamPhases.h"

namespace ZeltomixHost {

namespace {

using namespace DirectShowHost;

constexpr long kDefaultPeriod = 512;
// Bounds how long the main thread takes to notice an interrupt or the end of the stream when no
// editor is pumping.
constexpr auto kPoll = std::chrono::milliseconds(5);

struct CPlayOptions : CFilterOptions
{
    std::string device = "default";
    std::vector<std::string> jackConnect;
    long period = kDefaultPeriod;
    bool loop = false, editor = false, jack = false;
};

// Answers the exit code for usage errors, so that the option parser can return it directly.
int Usage(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    PrintUsageHint("play");
    return 2;
}

// Ctrl-C: the first ends the stream and saves the state; the second ends at once, through the handler
// that was there before (which removes the files being written).
std::atomic<int> g_interrupts{0};
// Filled when the handler is installed; the second Ctrl-C is handed to what it holds.
struct sigaction g_previous
{};

void OnInterrupt(int sig)
{
    // fetch_add answers the count before the increment, so only the first signal sees 0 and
    // returns; the waiting loop in Play() then picks the count up.
    if (g_interrupts.fetch_add(1) == 0)
        return;
    // Only a real handler can be called, not the default or ignore markers. If it returns, the
    // default action is restored and the signal raised again, so the process ends as interrupted.
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler != nullptr)
        g_previous.sa_handler(sig);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void CatchInterrupts()
{
    struct sigaction sa
    {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &g_previous);
}

// Answers -1 when the run should go on, otherwise the exit code: 0 after help, 2 on a usage error.
// A repeated single-value option keeps its last value, while the list options collect theirs in
// order.
int ParseOptions(const std::vector<std::string>& raw, CPlayOptions& o)
{
    const std::vector<std::string> args = ExpandLongOptions(raw);
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            PrintHelp("play");
            return 0;
        }
        if (a == "-q" || a == "--quiet") {
            SetQuiet(true);
            continue;
        }
        if (a == "--loop" || a == "--editor" || a == "--jack" || a == "--side-chain") {
            (a == "--loop" ? o.loop : a == "--editor" ? o.editor : a == "--jack" ? o.jack : o.sideChain) = true;
            continue;
        }
        // A lone "-" counts as positional, not as an option.
        if (a.size() < 2 || a[0] != '-' || a == "-") {
            positional.push_back(a);
            continue;
        }
        // Each name here needs its own branch below, except --period: the last branch takes
        // whatever is left as a period.
        static const char* const kValued[] = {"--device", "--state-in", "--state-out", "--set",    "--envelope",
                                              "--slot",   "--slot-set", "--clsid",     "--period", "--jack-connect"};
        if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
            return Usage("unknown option '" + a + "' for play");
        if (i + 1 >= args.size())
            return Usage("option '" + a + "' needs a value");
        // The next argument is taken whatever it looks like, so a value may start with '-'.
        const std::string& v = args[++i];
        if (a == "--device")
            o.device = v;
        else if (a == "--state-in")
            o.stateIn = v;
        else if (a == "--state-out")
            o.stateOut = v;
        else if (a == "--set")
            o.sets.push_back(v);
        else if (a == "--envelope")
            o.envelopes.push_back(v);
        else if (a == "--slot")
            o.slots.push_back(v);
        else if (a == "--slot-set")
            o.slotSets.push_back(v);
        else if (a == "--clsid")
            o.clsid = v;
        else if (a == "--jack-connect")
            for (const auto& port : Split(v, ','))
                o.jackConnect.push_back(port);
        else if (!ParseLong(v, o.period) || o.period < 16 || o.period > 8192)
            return Usage("--period takes a frame count from 16 to 8192, not '" + v + "'");
    }
    if (positional.size() != 2)
        return Usage(std::string("play takes MODULE IN") + (positional.size() < 2 ? " (missing)" : " (too many)"));
    o.module = positional[0];
    o.in = positional[1];
    return -1;
}

// Rounds to whole milliseconds: 512 frames at 48000 Hz are 10.67 ms and read "11 ms". The rate
// must not be zero.
std::string Milliseconds(int64_t frames, int rate)
{
    return std::to_string(static_cast<long long>(std::llround(static_cast<double>(frames) * 1000.0 / rate))) + " ms";
}

// One 'play' run.
class CPlayRun : private CPhasedRun
{
public:
    explicit CPlayRun(CPlayOptions o) : m_o(std::move(o)) {}

    // The display is checked before anything is opened or loaded. The editor page needs the loaded
    // module and its host, so it opens after LoadAndOpen() and before the sound starts.
    int Run()
    {
        if (m_o.editor && !User::Display::Present())
            return Fail("play --editor needs a display (DISPLAY set, the X server answering); without --editor "
                        "the run needs none");
        if (!OpenInput(m_o.in, m_streams, m_in, m_error) || !Prepare() || !LoadAndOpen())
            return FailSavingState();
        if (m_o.editor && !m_page.Open(m_l.module, m_l.host, FrameTitle(m_l.clsid), m_error))
            return FailSavingState();
        if (!Play())
            return FailSavingState();
        if (!SaveState())
            return Fail(m_error);
        Summary();
        return 0;
    }

private:
    // The error, after the state is saved (once the requests applied: a device or stream fault loses
    // nothing the user set; a refused request saves no half-made state).
    int FailSavingState()
    {
        // Kept aside because a failing SaveState() writes its own reason to m_error; both are then
        // reported, the save error first.
        const std::string error = m_error;
        if (m_applied && !m_o.stateOut.empty() && !SaveState())
            Fail(m_error);
        return Fail(error);
    }

    // Runs before the module is loaded, so a malformed slot request or a state file that cannot be
    // created ends the run early.
    bool Prepare()
    {
        if (!CollectSlotRequests(m_o.slots, m_o.slotSets, m_requests.slots, m_error))
            return false;
        if (!m_o.stateOut.empty() && !m_stateFile.Create(m_o.stateOut, m_error))
            return false;
        return TakeRequests(m_o, m_requests, m_error);
    }

    // Loads and connects the filter, opens the device for its output and reconnects the filter with the
    // device's period when the device chose another; then the requests apply.
    bool LoadAndOpen()
    {
        const int rate = m_in.info.samplerate;
        if (!LoadAndConnect(m_l, ConnectRequestFor(m_o, m_in.info, m_o.period), m_error) ||
            !ReadOutputFormat(m_l.host, m_output, m_error))
            return false;

        m_device = m_o.jack ? MakeJackOut(m_o.jackConnect) : MakeAlsaOut();
        CDeviceRequest request;
        request.name = m_o.device;
        request.rate = rate;
        request.channels = m_output.wfx.nChannels;
        request.period = static_cast<uint32_t>(m_o.period);
        std::string deviceError;
        const bool opened = m_device->Open(request, deviceError);
        // With 512 frames asked for and 1024 granted, the filter is disconnected and connected
        // again for blocks of 1024. The format is rebuilt from the input file and the loaded pin,
        // so only the block size differs.
        if (opened && m_device->Period() != request.period) {
            CAudioFormat format;
            format.channels = static_cast<WORD>(m_in.info.channels);
            format.rate = static_cast<DWORD>(rate);
            format.tag = m_l.pin->tag;
            format.bits = m_l.pin->bits;
            HRESULT hr = m_l.host.Disconnect();
            if (SUCCEEDED(hr))
                hr = m_l.host.Connect(format, static_cast<LONG>(m_device->Period()));
            if (FAILED(hr))
                return Failed("the filter refuses blocks of " + std::to_string(m_device->Period()) +
                              " frames: " + DescribeHResult(hr));
        }
        // Without an open device there is no granted period, so the requests apply with the one
        // asked for.
        const long block = opened ? static_cast<long>(m_device->Period()) : m_o.period;
        // The state saved after a device error holds what was asked for all the same.
        if (!ApplyRequests(m_l, m_requests, rate, block, m_error))
            return false;
        // From here on a failure still saves the state; the device error is therefore returned
        // only after this.
        m_applied = true;
        if (!opened)
            return Failed(deviceError);
        // Read again, since the filter may have been reconnected and the requests applied after
        // the first reading.
        if (!ReadOutputFormat(m_l.host, m_output, m_error))
            return false;
        m_latency = ReportSlotsAndLatency(m_l, rate, block, ": the sound plays that late");
        return true;
    }

    bool Play()
    {
        HRESULT hr = m_l.host.Pause();
        if (SUCCEEDED(hr))
            hr = m_l.host.Run();
        if (FAILED(hr))
            return Failed("cannot start the filter: " + DescribeHResult(hr));
        CPlaySettings settings;
        settings.inChannels = m_in.info.channels;
        settings.rate = m_in.info.samplerate;
        settings.period = m_device->Period();
        settings.latency = m_latency;
        settings.loop = m_o.loop;
        m_stream = std::make_unique<CPlayStream>(m_in.file, m_l, m_output, settings);
        // Reading starts before the device does, as the device begins to ask for sound once
        // started.
        m_stream->StartReading();
        // Installed only now: until the stream exists there is nothing to end gently, and Ctrl-C
        // keeps its earlier effect.
        CatchInterrupts();
        const auto start = std::chrono::steady_clock::now();
        if (!m_device->Start(*m_stream, m_error)) {
            m_device->Stop();
            return false;
        }
        bool stopping = false;
        // Serves as both the editor's end check and the polling condition. The flag makes sure
        // that an interrupt requests the stop only once, however often this runs.
        const auto ended = [&] {
            if (!stopping && g_interrupts.load() > 0) {
                Note("stopping");
                m_stream->RequestStop();
                stopping = true;
            }
            return m_device->Ended();
        };
        bool displayLost = false;
        if (m_o.editor) {
            // The editor's window serves the user until the stream ends; closing it ends the stream.
            const CLivePage::EEnd end = m_page.Pump(ended);
            displayLost = end == CLivePage::EEnd::DisplayLost;
            if (end != CLivePage::EEnd::Done)
                m_stream->RequestStop();
        }
        // Without the editor this is the whole wait. With it, this covers the time between the
        // stop request and the device's end after the window was closed or the display lost.
        while (!ended())
            std::this_thread::sleep_for(kPoll);
        m_page.Close();
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The fault and the xrun count are collected before the device is stopped, and the fault
        // is judged only afterwards, so the device is stopped either way.
        const std::string fault = m_device->Fault();
        m_xruns = m_device->Xruns();
        m_device->Stop();
        if (!fault.empty())
            return Failed(fault);
        if (displayLost)
            return Failed("the display went away; the editor was closed and the stream ended");
        if (m_stream->FilterFailure() != S_OK)
            return Failed("the filter failed while streaming: " + DescribeHResult(m_stream->FilterFailure()));
        if (m_stream->ReadFailed())
            return Failed("cannot read '" + m_o.in + "': " + sf_strerror(m_in.file));
        // A cut tail is only a warning; the run still succeeds.
        if (m_stream->TailCut())
            Warn("the tail is still above -120 dBFS after " + std::to_string(static_cast<int>(kTailBoundSeconds)) +
                 " s of silence; it is cut there");
        // The result is kept while the output is cleared and the filter stopped, so an error here
        // does not skip the shutdown.
        hr = m_l.host.EndOfStream();
        m_l.host.ClearOutput();
        m_l.host.Stop();
        if (FAILED(hr))
            return Failed("the filter failed at the end of the stream: " + DescribeHResult(hr));
        return true;
    }

    // Without --state-out this succeeds and does nothing. The file is committed only after the
    // state was written in full.
    bool SaveState()
    {
        if (m_o.stateOut.empty())
            return true;
        return WriteState(m_l.host, m_stateFile.Descriptor(), m_o.stateOut, m_error) && m_stateFile.Commit(m_error);
    }

    void Summary() const
    {
        if (Quiet())
            return;
        const int rate = m_in.info.samplerate;
        const int64_t played = m_stream->PlayedFrames();
        // Adds the late blocks counted by the stream to the xruns reported by the device, so the
        // summary shows one total.
        const int64_t xruns = m_stream->LateBlocks() + m_xruns;
        std::printf("played %s: %" PRId64 " frames (%.2f s) in %.2f s on %s, %" PRId64 " blocks of %u frames, %" PRId64
                    " xrun%s, device latency %" PRId64 " frames (%s), module latency %" PRId64 " frames (%s)\n",
                    m_o.in.c_str(), played, static_cast<double>(played) / rate, m_seconds, m_device->Name().c_str(),
                    m_stream->Blocks(), m_device->Period(), xruns, xruns == 1 ? "" : "s", m_device->Latency(),
                    Milliseconds(m_device->Latency(), rate).c_str(), m_latency, Milliseconds(m_latency, rate).c_str());
    }

    // Members are destroyed in reverse order, so their order here matters: page, device and stream
    // all go before the loaded filter and the input file they work with.
    CPlayOptions m_o;
    CTempFolder m_streams;
    CInputFile m_in;
    CRequests m_requests;
    CTempFile m_stateFile;
    CLoaded m_l;
    // Set once the requests are applied; FailSavingState() saves nothing before that.
    bool m_applied = false;
    COutputFormat m_output;
    int64_t m_latency = 0, m_xruns = 0;
    double m_seconds = 0.0;
    // The stream outlives the device that calls it.
    std::unique_ptr<CPlayStream> m_stream;
    std::unique_ptr<CSoundOut> m_device;
    // The editor's page goes before the filter it shows.
    CLivePage m_page;
};

} // namespace

int RunPlayCommand(const std::vector<std::string>& args)
{
    CPlayOptions o;
    // Zero and above is a final exit code, so help and usage errors end here without a run.
    if (const int parsed = ParseOptions(args, o); parsed >= 0)
        return parsed;
    return CPlayRun(std::move(o)).Run();
}

} // namespace ZeltomixHost
