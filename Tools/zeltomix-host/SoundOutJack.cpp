// Sound out through JACK: the server's process callback renders each period into our output ports.
// The server's period and rate are its own; a file at another rate is refused, not resampled.
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "SoundOut.h"

namespace ZeltomixHost {

namespace {

constexpr const char* kClientName = "zeltomix-host";
// Five seconds without a period.
constexpr int64_t kSilentServerNs = 5'000'000'000;
// A server that has not closed the client by then has stopped answering: the close is left to finish
// on its own thread, if ever, and the run ends without it.
constexpr auto kCloseWait = std::chrono::seconds(2);

void Silent(const char*) {}

std::string ServerName()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

class CJackOut;

// What the server's threads reach through their callbacks' argument. It outlives the device while a close
// is still waiting for the server, and `owner` is cleared before the device goes, so a server that comes
// back late finds only silence to play.
struct CJackLink
{
    std::atomic<CJackOut*> owner{nullptr};
    // Callbacks inside the owner; whoever clears the owner waits for none to be left.
    std::atomic<int> busy{0};
    std::vector<jack_port_t*> ports; // written before activation, read only after

    // Server's threads: runs f on the owner, or returns false when it is gone.
    template <class F>
    bool WithOwner(F&& f) noexcept
    {
        busy.fetch_add(1);
        CJackOut* o = owner.load();
        if (o)
            f(*o);
        busy.fetch_sub(1);
        return o != nullptr;
    }

    // Main thread: no callback reaches the owner once this returns.
    void Release() noexcept
    {
        owner.store(nullptr);
        while (busy.load() != 0)
            std::this_thread::yield();
    }
};

// Set by the closing thread, waited for by the main thread.
struct CCloseDone
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};

class CJackOut final : public CSoundOut
{
public:
    explicit CJackOut(std::vector<std::string> connect) : m_connect(std::move(connect)) { m_link->owner.store(this); }
    ~CJackOut() override { Stop(); }

    bool Open(const CDeviceRequest& r, std::string& error) override
    {
        // libjack prints its own messages on stderr; the tool says what went wrong in its words.
        jack_set_error_function(Silent);
        jack_set_info_function(Silent);
        jack_status_t status{};
        m_client = jack_client_open(kClientName, JackNoStartServer, &status);
        if (!m_client) {
            error = "cannot reach the JACK server '" + ServerName() + "'" +
                    ((status & JackServerFailed) ? ": it is not running" : "");
            return false;
        }
        const auto rate = static_cast<int>(jack_get_sample_rate(m_client));
        if (rate != r.rate) {
            error = "the JACK server '" + ServerName() + "' runs at " + std::to_string(rate) + " Hz, the input at " +
                    std::to_string(r.rate) + " Hz; the tool does not resample";
            return false;
        }
        m_channels = r.channels;
        for (int c = 0; c < r.channels; ++c) {
            const std::string name = r.channels == 1 ? "out" : "out_" + std::to_string(c + 1);
            jack_port_t* port =
                jack_port_register(m_client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
            if (!port) {
                error = "cannot register the JACK port '" + name + "'";
                return false;
            }
            m_ports.push_back(port);
        }
        m_link->ports = m_ports;
        m_period = jack_get_buffer_size(m_client);
        // The filter's block: a server that later changes its period is served in blocks of at most this.
        m_capacity = std::max<jack_nframes_t>(m_period, 1);
        m_buffers.assign(m_ports.size(), nullptr);
        m_rendered.assign(static_cast<size_t>(m_capacity) * static_cast<size_t>(m_channels), 0.0f);
        jack_set_process_callback(m_client, &CJackOut::Process, m_link.get());
        jack_set_xrun_callback(m_client, &CJackOut::Xrun, m_link.get());
        jack_on_info_shutdown(m_client, &CJackOut::Shutdown, m_link.get());
        return true;
    }

    uint32_t Period() const override { return m_period; }

    int64_t Latency() const override { return m_latency; }

    std::string Name() const override { return "JACK '" + ServerName() + "'"; }

    bool Start(ISoundSource& source, std::string& error) override
    {
        m_source = &source;
        if (jack_activate(m_client) != 0) {
            error = "the JACK server '" + ServerName() + "' refuses to start the client";
            return false;
        }
        m_active = true;
        m_lastPeriod.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
        std::vector<std::string> targets = m_connect;
        if (targets.empty()) {
            if (const char** ports =
                    jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
                for (const char** p = ports; *p; ++p)
                    targets.emplace_back(*p);
                jack_free(ports);
            }
            if (targets.empty()) {
                error = "the JACK server '" + ServerName() + "' has no playback ports (name some with --jack-connect)";
                return false;
            }
        }
        // A mono module plays on both sides.
        const size_t wanted = m_ports.size() == 1 ? std::min<size_t>(2, targets.size()) : m_ports.size();
        for (size_t i = 0; i < wanted && i < targets.size(); ++i) {
            jack_port_t* port = m_ports[m_ports.size() == 1 ? 0 : i];
            const int rc = jack_connect(m_client, jack_port_name(port), targets[i].c_str());
            if (rc != 0 && rc != EEXIST) {
                error = "cannot connect '" + std::string(jack_port_name(port)) + "' to '" + targets[i] + "'";
                return false;
            }
        }
        // Read while the client is open: the summary asks after Stop.
        jack_latency_range_t range{};
        jack_port_get_latency_range(m_ports[0], JackPlaybackLatency, &range);
        m_latency = range.max > 0 ? static_cast<int64_t>(range.max) : static_cast<int64_t>(m_period);
        return true;
    }

    bool Ended() const override { return m_ended.load(std::memory_order_acquire) || Gone(); }

    std::string Fault() const override
    {
        if (m_gone.load(std::memory_order_acquire))
            return "the JACK server '" + ServerName() + "' quit while playing";
        return Gone() ? "the JACK server '" + ServerName() + "' stopped answering while playing" : std::string();
    }

    int64_t Xruns() const override { return m_xruns.load(std::memory_order_relaxed); }

    // A server that stopped answering never returns from the close: the main thread waits for it at most
    // kCloseWait, then goes on with the callbacks cut off from this device.
    void Stop() override
    {
        if (!m_client)
            return;
        jack_client_t* client = std::exchange(m_client, nullptr);
        const bool deactivate = m_active && !Gone();
        m_active = false;
        auto done = std::make_shared<CCloseDone>();
        std::thread([client, deactivate, link = m_link, done] {
            if (deactivate)
                jack_deactivate(client);
            jack_client_close(client);
            const std::lock_guard lock(done->mutex);
            done->done = true;
            done->changed.notify_all();
        }).detach();
        {
            std::unique_lock lock(done->mutex);
            done->changed.wait_for(lock, kCloseWait, [&] { return done->done; });
        }
        m_link->Release();
    }

private:
    // The server said it quits, or an active client has had no period for far longer than any period
    // lasts: a server that dies while the client connects may never say so.
    bool Gone() const
    {
        if (m_gone.load(std::memory_order_acquire))
            return true;
        const int64_t last = m_lastPeriod.load(std::memory_order_acquire);
        return last != 0 && std::chrono::steady_clock::now().time_since_epoch().count() - last > kSilentServerNs;
    }

    static int Process(jack_nframes_t frames, void* arg) noexcept
    {
        auto* link = static_cast<CJackLink*>(arg);
        if (!link->WithOwner([frames](CJackOut& o) { o.Render(frames); }))
            for (jack_port_t* port : link->ports)
                std::memset(jack_port_get_buffer(port, frames), 0, sizeof(float) * frames);
        return 0;
    }

    // A period longer than the one the stream was opened with (the server's buffer size grew) is
    // rendered in pieces of the opened period, so the stream goes on and still ends.
    void Render(jack_nframes_t frames) noexcept
    {
        m_lastPeriod.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
        const size_t channels = m_ports.size();
        if (m_last)
            m_ended.store(true, std::memory_order_release); // the last period has been played
        float** outs = m_buffers.data();
        for (size_t c = 0; c < channels; ++c)
            outs[c] = static_cast<float*>(jack_port_get_buffer(m_ports[c], frames));
        for (jack_nframes_t at = 0; at < frames;) {
            const jack_nframes_t n = std::min(frames - at, m_capacity);
            if (m_last) {
                for (size_t c = 0; c < channels; ++c)
                    std::memset(outs[c] + at, 0, sizeof(float) * (frames - at));
                break;
            }
            m_last = !m_source->Render(m_rendered.data(), n);
            for (size_t c = 0; c < channels; ++c)
                for (jack_nframes_t f = 0; f < n; ++f)
                    outs[c][at + f] = m_rendered[f * channels + c];
            at += n;
        }
    }

    static int Xrun(void* arg) noexcept
    {
        static_cast<CJackLink*>(arg)->WithOwner([](CJackOut& o) { o.m_xruns.fetch_add(1, std::memory_order_relaxed); });
        return 0;
    }

    static void Shutdown(jack_status_t, const char*, void* arg) noexcept
    {
        static_cast<CJackLink*>(arg)->WithOwner([](CJackOut& o) { o.m_gone.store(true, std::memory_order_release); });
    }

    std::vector<std::string> m_connect;
    std::shared_ptr<CJackLink> m_link = std::make_shared<CJackLink>();
    jack_client_t* m_client = nullptr;
    std::vector<jack_port_t*> m_ports;
    int m_channels = 1;
    jack_nframes_t m_period = 0, m_capacity = 0;
    int64_t m_latency = 0;
    std::vector<float> m_rendered;
    std::vector<float*> m_buffers; // the ports' buffers of the current period, process callback only
    ISoundSource* m_source = nullptr;
    bool m_active = false;
    bool m_last = false; // process callback only
    std::atomic<bool> m_ended{false}, m_gone{false};
    std::atomic<int64_t> m_xruns{0};
    // steady_clock ticks of the last period, 0 before the client starts.
    std::atomic<int64_t> m_lastPeriod{0};
};

} // namespace

std::unique_ptr<CSoundOut> MakeJackOut(const std::vector<std::string>& connect)
{
    return std::make_unique<CJackOut>(connect);
}

} // namespace ZeltomixHost
