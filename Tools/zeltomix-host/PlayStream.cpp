/*
 * Plays an audio file through a filter in real time on two threads. The reader thread decodes the
 * file into a ring of samples; on the device thread each Render takes a period from the ring,
 * pushes it through the filter and collects the decoded result in a FIFO, from which the device is
 * served. After the input, silence is pushed until the filter's tail has died away or a bound is
 * reached. The ring and a few atomics are what the two threads share. StartReading has to come
 * before the first Render, which would otherwise find an empty ring and count its period as late.
 */
#include "PlayStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "AudioFiles.h"

namespace ZeltomixHost {

namespace {

// The ring holds this much input, at least eight periods.
constexpr double kReadAheadSeconds = 1.0;
constexpr auto kReaderPause = std::chrono::milliseconds(1);

// The smallest power of two not below n: 88200 gives 131072, and 0 gives 1.
size_t PowerOfTwo(size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

// m_data is declared before m_mask, so its rounded size is known when the mask is formed. With
// 131072 slots the mask is 131071, and "& m_mask" stands in for a modulo.
CSampleRing::CSampleRing(size_t capacity) : m_data(PowerOfTwo(capacity)), m_mask(m_data.size() - 1) {}

size_t CSampleRing::Available() const noexcept
{
    // Head and tail are running totals that are masked only when indexing, so their difference is
    // the fill level and a full ring differs from an empty one. The acquire pairs with the release
    // in Write: samples counted here can be read.
    return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_relaxed);
}

size_t CSampleRing::Space() const noexcept
{
    // The acquire pairs with the release in Read: a slot counted as free has already been copied
    // out, so Write may overwrite it.
    return m_data.size() - (m_head.load(std::memory_order_relaxed) - m_tail.load(std::memory_order_acquire));
}

void CSampleRing::Write(const float* data, size_t count) noexcept
{
    const size_t head = m_head.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        m_data[(head + i) & m_mask] = data[i];
    m_head.store(head + count, std::memory_order_release);
}

void CSampleRing::Read(float* data, size_t count) noexcept
{
    const size_t tail = m_tail.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        data[i] = m_data[(tail + i) & m_mask];
    m_tail.store(tail + count, std::memory_order_release);
}

CPlayStream::CPlayStream(SNDFILE* in, CLoaded& loaded, const COutputFormat& output, const CPlaySettings& settings)
    : m_file(in),
      m_l(loaded),
      m_output(output),
      m_settings(settings),
      m_outChannels(output.wfx.nChannels),
      m_ring(std::max<size_t>(static_cast<size_t>(kReadAheadSeconds * settings.rate), 8 * size_t{settings.period}) *
             static_cast<size_t>(settings.inChannels))
{
    // Buffer sizes count samples, not frames: at 44100 Hz, stereo, with a period of 512, the ring
    // asks for 44100 * 2 = 88200 floats and gets 131072.
    const size_t period = settings.period;
    const size_t inSamples = period * static_cast<size_t>(settings.inChannels);
    m_in.assign(inSamples, 0.0f);
    m_silence.assign(inSamples, 0.0f);
    m_bytes.assign(inSamples * (loaded.pin->bits / 8), 0);
    m_silentBytes.assign(m_bytes.size(), 0);
    EncodePin(*loaded.pin, m_silence.data(), inSamples, m_silentBytes.data());
    // A push delivers about as much as it takes; the rest of a period waits here for the next Render.
    m_fifo.assign(3 * period * static_cast<size_t>(m_outChannels), 0.0f);
    loaded.host.ReserveOutput(2 * period * output.wfx.nBlockAlign);
}

CPlayStream::~CPlayStream()
{
    // The reader uses the file and the ring, so it must have finished before the members go.
    // Without StartReading there is no thread to join.
    m_stopReading.store(true, std::memory_order_release);
    if (m_reader.joinable())
        m_reader.join();
}

void CPlayStream::StartReading()
{
    m_reader = std::thread([this] { Read(); });
    const size_t full = m_ring.Available() + m_ring.Space();
    // Waits until three quarters of the ring are filled or the input has ended. A quarter is at
    // least two periods and the reader only stalls when less than one fits, so the wait comes to
    // an end.
    while (!m_eof.load(std::memory_order_acquire) && m_ring.Space() > full / 4)
        std::this_thread::sleep_for(kReaderPause);
}

void CPlayStream::Read() noexcept
{
    const size_t channels = static_cast<size_t>(m_settings.inChannels);
    const size_t chunk = m_settings.period;
    std::vector<float> block(chunk * channels);
    bool any = false;
    while (!m_stopReading.load(std::memory_order_acquire)) {
        if (m_ring.Space() < block.size()) {
            std::this_thread::sleep_for(kReaderPause);
            continue;
        }
        const sf_count_t got = sf_readf_float(m_file, block.data(), static_cast<sf_count_t>(chunk));
        if (got > 0) {
            m_ring.Write(block.data(), static_cast<size_t>(got) * channels);
            any = true;
        }
        if (got == static_cast<sf_count_t>(chunk))
            continue;
        // A short read means the end of the file or an error. An error ends the reading even when
        // looping. Without the test of `any`, an empty file would be rewound forever.
        if (sf_error(m_file) != SF_ERR_NO_ERROR)
            m_readFailed.store(true, std::memory_order_release);
        else if (m_settings.loop && any && sf_seek(m_file, 0, SEEK_SET) == 0)
            continue;
        break;
    }
    // Stored after the last Write, so a Render that sees this flag also sees every sample written.
    m_eof.store(true, std::memory_order_release);
}

bool CPlayStream::Push(const float* samples, uint32_t frames) noexcept
{
    const BYTE* bytes = m_silentBytes.data();
    // The address, not the content, marks a tail block, whose bytes were encoded once in the
    // constructor.
    if (samples != m_silence.data()) {
        EncodePin(*m_l.pin, samples, frames * static_cast<size_t>(m_settings.inChannels), m_bytes.data());
        bytes = m_bytes.data();
    }
    HRESULT hr = m_l.host.Push(bytes, static_cast<LONG>(frames));
    const auto& data = m_l.host.Output();
    const size_t delivered = data.size() / m_output.wfx.nBlockAlign;
    const size_t room = m_fifo.size() / static_cast<size_t>(m_outChannels) - m_fifoFrames;
    // Copying more than the room left would run past m_fifo. Render pushes only while the FIFO
    // holds less than one period, so over two of its three periods are free here.
    if (SUCCEEDED(hr) && delivered > room)
        hr = E_OUTOFMEMORY;
    if (SUCCEEDED(hr) && delivered > 0) {
        float* at = m_fifo.data() + m_fifoFrames * static_cast<size_t>(m_outChannels);
        const size_t count = delivered * static_cast<size_t>(m_outChannels);
        if (!DecodeOutput(m_output.wfx, m_output.isFloat, data.data(), count, at))
            hr = E_UNEXPECTED;
        // Looks backwards for the last loud sample. The negated comparison also counts a NaN as
        // loud. In stereo, k = 7 is frame 3, so m_loudEnd becomes m_delivered + 4, one past that
        // frame.
        for (size_t k = count; SUCCEEDED(hr) && k-- > 0;)
            if (!(std::fabs(at[k]) <= COutputWriter::kTailThreshold)) {
                m_loudEnd = m_delivered + static_cast<int64_t>(k / static_cast<size_t>(m_outChannels)) + 1;
                break;
            }
        m_fifoFrames += delivered;
        m_delivered += static_cast<int64_t>(delivered);
    }
    m_l.host.ClearOutput();
    if (FAILED(hr))
        m_failure.store(hr, std::memory_order_release);
    return SUCCEEDED(hr);
}

bool CPlayStream::Render(float* out, uint32_t frames) noexcept
{
    const size_t channels = static_cast<size_t>(m_outChannels);
    const size_t inChannels = static_cast<size_t>(m_settings.inChannels);
    const uint32_t period = m_settings.period;
    m_blocks.fetch_add(1, std::memory_order_relaxed);
    if (m_stopRequested.load(std::memory_order_acquire) || m_failure.load(std::memory_order_relaxed) != S_OK ||
        frames > period) {
        std::fill(out, out + size_t{frames} * channels, 0.0f);
        return false;
    }
    const int64_t bound = static_cast<int64_t>(kTailBoundSeconds * m_settings.rate);
    while (m_fifoFrames < frames) {
        if (!m_inputEnded) {
            size_t available = m_ring.Available() / inChannels;
            if (available < period && m_eof.load(std::memory_order_acquire)) {
                // The reader may have written its last samples between the first look and the
                // flag, so the ring is asked again; a remainder shorter than a period is then
                // really the end and is pushed as a short block.
                available = m_ring.Available() / inChannels;
                if (available < period) {
                    m_inputEnded = true;
                    if (available == 0)
                        continue;
                }
            } else if (available < period) {
                // The reader is late: this period is silence, the stream goes on with the next.
                m_late.fetch_add(1, std::memory_order_relaxed);
                // Frames already in the FIFO stay there, so after the gap the output goes on
                // without losing any.
                std::fill(out, out + size_t{frames} * channels, 0.0f);
                return true;
            }
            const auto n = static_cast<uint32_t>(std::min<size_t>(available, period));
            m_ring.Read(m_in.data(), n * inChannels);
            if (!Push(m_in.data(), n))
                break;
            m_done += n;
        } else if (m_tailPushed < bound) {
            if (!Push(m_silence.data(), period))
                break;
            m_tailPushed += period;
        } else {
            m_tailCut = true;
            break;
        }
    }
    const size_t n = std::min<size_t>(frames, m_fifoFrames);
    std::memcpy(out, m_fifo.data(), n * channels * sizeof(float));
    std::fill(out + n * channels, out + size_t{frames} * channels, 0.0f);
    std::memmove(m_fifo.data(), m_fifo.data() + n * channels, (m_fifoFrames - n) * channels * sizeof(float));
    m_fifoFrames -= n;
    // Padding is not counted, which keeps this comparable with m_loudEnd and m_done. With the
    // later of those at 100000, a latency of 64 and a period of 512, the stream ends once 100576
    // frames are played.
    m_played += static_cast<int64_t>(n);
    if (m_failure.load(std::memory_order_relaxed) != S_OK || m_tailCut)
        return false;
    // The tail ends once a whole period past the latency stayed below -120 dBFS.
    return !(m_inputEnded && m_played - std::max(m_loudEnd, m_done) >= m_settings.latency + period);
}

} // namespace ZeltomixHost
