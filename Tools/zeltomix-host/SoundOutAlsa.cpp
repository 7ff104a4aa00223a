// Sound out through ALSA: a thread of ours renders a period and writes it, waiting on the device with
// a time limit so that a device that stops taking audio ends the run instead of hanging it.
#include <alsa/asoundlib.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

#include "SoundOut.h"

namespace ZeltomixHost {

namespace {

// One wait's limit. It also bounds how long Write can go without looking at m_stop; with
// kStalledWaits, a device that takes nothing is given up after about 3 × 1000 ms.
constexpr int kWaitMs = 1000;
// Waits without progress before the device counts as stalled.
constexpr int kStalledWaits = 3;
// A requested period of 512 frames asks for a buffer of 2048; the device may settle on other
// sizes.
constexpr uint32_t kPeriodsPerBuffer = 4;
// Probed only to word the refusal of a rate. Ascending, so the message lists them in order.
const unsigned kRates[] = {8000,  11025, 16000,  22050,  32000,  44100,  48000,  64000,
                           88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};

void Silent(const char*, int, const char*, int, const char*, ...) {}

// Three rates give "44100, 48000 or 96000 Hz". A single one gets no "or", because the first-item
// test comes before the last-item test.
std::string RateList(const std::vector<unsigned>& rates)
{
    std::string s;
    for (size_t i = 0; i < rates.size(); ++i)
        s += (i == 0 ? "" : i + 1 == rates.size() ? " or " : ", ") + std::to_string(rates[i]);
    return s + " Hz";
}

// The main thread opens, starts, polls and stops; between Start and the join in Stop the device
// thread alone uses m_pcm and the two sample buffers. The threads share only the atomics, so
// neither takes a lock.
class CAlsaOut final : public CSoundOut
{
public:
    ~CAlsaOut() override { Stop(); }

    bool Open(const CDeviceRequest& r, std::string& error) override
    {
        // alsa-lib prints its own messages on stderr; the tool says what went wrong in its words.
        snd_lib_error_set_handler(Silent);
        m_name = r.name;
        const std::string device = "the sound device '" + r.name + "'";
        // Non-blocking mode makes a busy device fail here instead of holding up the open, and
        // makes writes return -EAGAIN, which Write needs for its timed waits.
        int err = snd_pcm_open(&m_pcm, r.name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (err < 0) {
            m_pcm = nullptr;
            error = err == -EBUSY    ? device + " is busy: another program plays through it"
                    : err == -ENOENT ? "cannot open " + device + ": there is no such device ('aplay -L' lists them)"
                                     : "cannot open " + device + ": " + snd_strerror(err);
            return false;
        }
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        snd_pcm_hw_params_any(m_pcm, hw);
        // Each setting narrows what the next may choose from, so the order matters: the rates
        // tested further down are those possible with the access, format and channels already
        // picked. The failure returns leave the device open; Stop or the destructor closes it.
        if (snd_pcm_hw_params_set_access(m_pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) {
            error = device + " takes no interleaved audio";
            return false;
        }
        // In order of preference: float needs no scaling, and 32 bits keep more than 16. A refused
        // format leaves hw unchanged, so the next can be tried.
        static const snd_pcm_format_t formats[] = {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE,
                                                   SND_PCM_FORMAT_S16_LE};
        m_format = SND_PCM_FORMAT_UNKNOWN;
        for (snd_pcm_format_t f : formats)
            if (snd_pcm_hw_params_set_format(m_pcm, hw, f) == 0) {
                m_format = f;
                break;
            }
        if (m_format == SND_PCM_FORMAT_UNKNOWN) {
            error = device + " takes none of float, 32-bit or 16-bit samples";
            return false;
        }
        m_sourceChannels = r.channels;
        m_channels = static_cast<unsigned>(r.channels);
        if (snd_pcm_hw_params_set_channels(m_pcm, hw, m_channels) < 0) {
            // Only mono has a fallback. m_sourceChannels stays 1 while m_channels becomes 2, and
            // Convert sees from the difference that it must duplicate the sample.
            if (r.channels != 1 || snd_pcm_hw_params_set_channels(m_pcm, hw, 2) < 0) {
                error = device + " takes no audio with " + std::to_string(r.channels) +
                        (r.channels == 1 ? " channel" : " channels");
                return false;
            }
            m_channels = 2;
        }
        // Without this, ALSA's plug layer could accept a foreign rate and convert it silently, and
        // the exact rate request below would not fail.
        snd_pcm_hw_params_set_rate_resample(m_pcm, hw, 0);
        if (snd_pcm_hw_params_set_rate(m_pcm, hw, static_cast<unsigned>(r.rate), 0) < 0) {
            std::vector<unsigned> takes;
            for (unsigned rate : kRates)
                if (snd_pcm_hw_params_test_rate(m_pcm, hw, rate, 0) == 0)
                    takes.push_back(rate);
            error = device + " does not take " + std::to_string(r.rate) + " Hz" +
                    (takes.empty() ? std::string() : " (it takes " + RateList(takes) + ")") +
                    "; the tool does not resample";
            return false;
        }
        snd_pcm_uframes_t period = r.period;
        snd_pcm_hw_params_set_period_size_near(m_pcm, hw, &period, nullptr);
        snd_pcm_uframes_t buffer = period * kPeriodsPerBuffer;
        snd_pcm_hw_params_set_buffer_size_near(m_pcm, hw, &buffer);
        if ((err = snd_pcm_hw_params(m_pcm, hw)) < 0) {
            error = device + " refuses the format: " + snd_strerror(err);
            return false;
        }
        // The sizes were only asked for as "near"; what the device really chose sets the render
        // size, the latency and the allocations below.
        snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
        snd_pcm_hw_params_get_buffer_size(hw, &buffer);
        m_period = static_cast<uint32_t>(period);
        m_buffer = static_cast<int64_t>(buffer);

        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_sw_params_current(m_pcm, sw);
        // Playback starts by itself once the buffer is full, which gives the longest reserve
        // against underruns. After a recovered underrun the buffer has to fill again before sound
        // resumes.
        snd_pcm_sw_params_set_start_threshold(m_pcm, sw, buffer);
        snd_pcm_sw_params_set_avail_min(m_pcm, sw, period);
        if ((err = snd_pcm_sw_params(m_pcm, sw)) < 0) {
            error = device + " refuses its start settings: " + snd_strerror(err);
            return false;
        }
        // Allocated here because the device thread must not allocate. Rendered samples count the
        // source's channels, bytes the device's, at 4 bytes for the widest format.
        m_rendered.assign(static_cast<size_t>(m_period) * static_cast<size_t>(r.channels), 0.0f);
        m_bytes.assign(static_cast<size_t>(m_period) * m_channels * 4, 0);
        return true;
    }

    uint32_t Period() const override { return m_period; }
    // The whole buffer, since a steadily fed stream keeps it about full: 2048 frames at 44100 Hz
    // are some 46 ms.
    int64_t Latency() const override { return m_buffer; }
    std::string Name() const override { return "ALSA '" + m_name + "'"; }

    bool Start(ISoundSource& source, std::string& error) override
    {
        m_source = &source;
        try {
            // m_source is set before the thread exists, so Run can read it without
            // synchronisation. If the constructor throws, m_thread stays unjoinable and Stop skips
            // the join.
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            error = std::string("cannot start the device thread: ") + e.what();
            return false;
        }
        return true;
    }

    // Run stores this last, so a caller that sees true here also sees any fault code stored before
    // it.
    bool Ended() const override { return m_ended.load(std::memory_order_acquire); }

    std::string Fault() const override
    {
        const int code = m_fault.load(std::memory_order_acquire);
        if (code == 0)
            return {};
        const std::string device = "the sound device '" + m_name + "'";
        if (code == -ENODEV || code == -ENXIO || code == -EBADFD)
            return device + " went away while playing (" + snd_strerror(code) + ")";
        if (code == -ETIMEDOUT)
            return device + " stopped taking audio";
        return device + " failed while playing: " + snd_strerror(code);
    }

    int64_t Xruns() const override { return m_xruns.load(std::memory_order_relaxed); }

    void Stop() override
    {
        // The order is fixed: flag, join, then close, because the device thread uses m_pcm until
        // it exits. The join lasts as long as the wait or drain in progress. The flag is not
        // cleared again, so a stopped object cannot play a second time.
        m_stop.store(true, std::memory_order_release);
        if (m_thread.joinable())
            m_thread.join();
        if (m_pcm) {
            snd_pcm_drop(m_pcm);
            snd_pcm_close(m_pcm);
            m_pcm = nullptr;
        }
    }

private:
    // The rendered floats in the device's format and channels.
    void Convert() noexcept
    {
        const size_t frames = m_period;
        const size_t in = static_cast<size_t>(m_sourceChannels), out = m_channels;
        for (size_t f = 0; f < frames; ++f)
            for (size_t c = 0; c < out; ++c) {
                // With equal counts, frame 3 channel 1 of a stereo source is sample 7; a mono
                // source on a stereo device gives sample 3 to both sides.
                const float x = m_rendered[f * in + (in == out ? c : 0)];
                BYTE* p = m_bytes.data() + (f * out + c) * 4;
                if (m_format == SND_PCM_FORMAT_FLOAT_LE) {
                    std::memcpy(p, &x, 4);
                } else if (m_format == SND_PCM_FORMAT_S32_LE) {
                    // NaN is tested first because clamp would pass it through, and converting it
                    // to an integer has no defined result.
                    const double v = std::isnan(x) ? 0.0 : std::clamp(static_cast<double>(x), -1.0, 1.0);
                    // 1.0 scales to 2147483648, one more than int32_t holds, so the integer is
                    // clamped too; -1.0 fits exactly.
                    const auto s =
                        static_cast<int32_t>(std::clamp(std::llrint(v * 2147483648.0), -2147483648LL, 2147483647LL));
                    std::memcpy(p, &s, 4);
                } else {
                    const float v = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
                    const auto s = static_cast<int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L));
                    std::memcpy(p, &s, 2);
                }
            }
    }

    // Writes the converted period; false when the device failed (m_fault says why) or the run stops.
    bool Write() noexcept
    {
        const size_t frameBytes = m_channels * static_cast<size_t>(snd_pcm_format_physical_width(m_format) / 8);
        snd_pcm_uframes_t at = 0;
        int stalled = 0;
        while (at < m_period) {
            if (m_stop.load(std::memory_order_acquire))
                return false;
            // The device may take part of a period. If it takes 200 of 512 stereo float frames,
            // the next write starts at byte 200 * 8 = 1600 with 312 frames left.
            const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, m_bytes.data() + at * frameBytes, m_period - at);
            if (n >= 0) {
                at += static_cast<snd_pcm_uframes_t>(n);
                stalled = 0;
                continue;
            }
            if (n == -EAGAIN) {
                const int w = snd_pcm_wait(m_pcm, kWaitMs);
                // Only a write that succeeds resets the count, so the timeouts need not follow one
                // another directly.
                if (w == 0 && ++stalled >= kStalledWaits) {
                    m_fault.store(-ETIMEDOUT, std::memory_order_release);
                    return false;
                }
                // A failed wait is fatal only if the stream cannot be recovered; otherwise the
                // write is tried again.
                if (w < 0 && snd_pcm_recover(m_pcm, w, 1) < 0) {
                    m_fault.store(w, std::memory_order_release);
                    return false;
                }
                continue;
            }
            // Underrun or suspend. Recovery prepares the stream again and `at` is kept, so the
            // rest of the period is still written. If recovery fails, the original error becomes
            // the fault.
            if (n == -EPIPE || n == -ESTRPIPE) {
                m_xruns.fetch_add(1, std::memory_order_relaxed);
                if (snd_pcm_recover(m_pcm, static_cast<int>(n), 1) == 0)
                    continue;
            }
            m_fault.store(static_cast<int>(n), std::memory_order_release);
            return false;
        }
        return true;
    }

    // Write blocks while the buffer is full, and that alone paces the loop. Every way out of it
    // sets m_ended, a stop or a fault included.
    void Run() noexcept
    {
        sched_param sp{};
        sp.sched_priority = 10;
        // Real-time scheduling where the user may have it; played in the normal class otherwise.
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
        for (;;) {
            // `more` is examined only after the write, because the call that returns false still
            // delivers the last frames.
            const bool more = m_source->Render(m_rendered.data(), m_period);
            Convert();
            if (!Write())
                break;
            if (!more) {
                // What is queued plays out; a short stream that never filled the buffer starts now.
                snd_pcm_nonblock(m_pcm, 0);
                // Blocks only because non-blocking mode was just switched off. Otherwise m_ended
                // would be set with sound still queued, and the drop in Stop would cut it off.
                snd_pcm_drain(m_pcm);
                break;
            }
        }
        m_ended.store(true, std::memory_order_release);
    }

    using BYTE = unsigned char;
    std::string m_name;
    snd_pcm_t* m_pcm = nullptr;
    snd_pcm_format_t m_format = SND_PCM_FORMAT_UNKNOWN;
    unsigned m_channels = 1;
    int m_sourceChannels = 1;
    uint32_t m_period = 0;
    int64_t m_buffer = 0;
    std::vector<float> m_rendered;
    std::vector<BYTE> m_bytes;
    ISoundSource* m_source = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_ended{false};
    // 0 or a negative errno value, stored by the device thread just before it leaves Write.
    std::atomic<int> m_fault{0};
    std::atomic<int64_t> m_xruns{0};
};

} // namespace

std::unique_ptr<CSoundOut> MakeAlsaOut() { return std::make_unique<CAlsaOut>(); }

} // namespace ZeltomixHost
