#pragma once
// The stream 'play' sends to the sound device: a reader thread fills a lock-free ring from the input
// file; the device thread (Render) takes one period from it, pushes it through the filter as 'process'
// does (the same blocks, the same silence after the input, so the same samples) and hands the output on.
// Buffers are sized in the constructor; Render allocates nothing, takes no lock but the filter's own and
// logs nothing. A period the reader has not filled in time is an xrun: it plays silence, the filter
// waits for the next one.

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "SoundOut.h"
#include "StreamPhases.h"

namespace ZeltomixHost {

// A ring of floats for one thread that writes (the reader thread) and one that reads (the device
// thread), without locks.
class CSampleRing
{
public:
    explicit CSampleRing(size_t capacity);                // rounded up to a power of two
    size_t Available() const noexcept;                    // reader
    size_t Space() const noexcept;                        // writer
    void Write(const float* data, size_t count) noexcept; // at most Space()
    void Read(float* data, size_t count) noexcept;        // at most Available()

private:
    std::vector<float> m_data;
    size_t m_mask;
    std::atomic<size_t> m_head{0}, m_tail{0};
};

struct CPlaySettings
{
    int inChannels = 1, rate = 44100;
    uint32_t period = 512; // the device's, also the filter's block
    int64_t latency = 0;   // the module's
    bool loop = false;
};

class CPlayStream final : public ISoundSource
{
public:
    // Main thread. The filter is connected with blocks of settings.period frames and running; in, loaded
    // and output outlive the stream.
    CPlayStream(SNDFILE* in, CLoaded& loaded, const COutputFormat& output, const CPlaySettings& settings);
    ~CPlayStream();
    CPlayStream(const CPlayStream&) = delete;
    CPlayStream& operator=(const CPlayStream&) = delete;

    // Main thread: starts the reader and waits until the ring is full or holds the whole input.
    void StartReading();
    // Any thread: the next Render ends the stream.
    void RequestStop() noexcept { m_stopRequested.store(true, std::memory_order_release); }

    bool Render(float* out, uint32_t frames) noexcept override;

    // Main thread, once the device stopped calling Render.
    int64_t Blocks() const { return m_blocks.load(std::memory_order_relaxed); }
    int64_t LateBlocks() const { return m_late.load(std::memory_order_relaxed); }
    int64_t InputFrames() const { return m_done; }
    int64_t PlayedFrames() const { return m_played; }
    bool TailCut() const { return m_tailCut; }
    bool ReadFailed() const { return m_readFailed.load(std::memory_order_acquire); }
    // The filter's failure on the device thread, S_OK when none.
    HRESULT FilterFailure() const { return m_failure.load(std::memory_order_acquire); }

private:
    void Read() noexcept;
    bool Push(const float* samples, uint32_t frames) noexcept;

    SNDFILE* m_file;
    CLoaded& m_l;
    const COutputFormat m_output;
    const CPlaySettings m_settings;
    const int m_outChannels;
    CSampleRing m_ring;
    std::thread m_reader;
    std::atomic<bool> m_stopReading{false}, m_eof{false}, m_readFailed{false}, m_stopRequested{false};

    // Device thread only.
    std::vector<float> m_in, m_silence, m_fifo;
    std::vector<BYTE> m_bytes, m_silentBytes;
    size_t m_fifoFrames = 0;
    bool m_inputEnded = false, m_tailCut = false;
    int64_t m_done = 0, m_delivered = 0, m_loudEnd = 0, m_played = 0, m_tailPushed = 0;
    std::atomic<int64_t> m_blocks{0}, m_late{0};
    std::atomic<HRESULT> m_failure{S_OK};
};

} // namespace ZeltomixHost
