#pragma once
// The tool's audio files: the frame count a WAV header announces (to name what a truncated file lacks),
// the sample formats the tool writes, and the output writer that trims the drained tail. Main thread.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZeltomixHost {

// The frames the RIFF/WAVE header of the bytes announces (data chunk size / block align), or -1 when
// the bytes are no WAV header with a data chunk of known size. Reads nothing beyond size.
int64_t WavHeaderFrames(const unsigned char* bytes, size_t size);
// The same for a file, from its first 64 KiB.
int64_t WavHeaderFramesOfFile(const std::string& path);

// A WAV sample format by the tool's name: uint8, int16, int24, int32, float, double.
struct CSampleFormat
{
    const char* name;
    int subtype; // SF_FORMAT_*
    bool integer;
};
const CSampleFormat* FindFormat(const std::string& name);
// The format a file keeps: its own subtype when WAV can hold it, else float.
const CSampleFormat& FormatOf(int sndfileFormat);
std::string FormatNames(); // "uint8, int16, ..."

// Writes interleaved float frames to a WAV file on an open descriptor (taken over). Frames up to
// `bodyFrames` are written as they come; later frames (the drained tail) only up to the last frame with
// a sample above the threshold, unless every frame is kept. Integer formats clip at full scale and count
// the clipped samples.
class COutputWriter
{
public:
    static constexpr float kTailThreshold = 1e-6f; // -120 dBFS

    COutputWriter() = default;
    COutputWriter(const COutputWriter&) = delete;
    COutputWriter& operator=(const COutputWriter&) = delete;
    ~COutputWriter();

    bool Open(int fd, int channels, int rate, const CSampleFormat& format, int64_t bodyFrames, bool keepTail,
              std::string& error);
    bool Write(const float* samples, int64_t frames, std::string& error);
    // Writes what is due and closes the file (the descriptor too).
    bool Finish(std::string& error);

    int64_t FramesWritten() const { return m_written; }
    int64_t FramesSeen() const { return m_seen; }
    int64_t Clipped() const { return m_clipped; }

private:
    bool Put(const float* samples, int64_t frames, std::string& error);

    SNDFILE* m_file = nullptr;
    int m_channels = 1;
    bool m_integer = false, m_keepTail = false;
    int64_t m_body = 0, m_seen = 0, m_written = 0, m_clipped = 0;
    std::vector<float> m_pending, m_scratch;
};

} // namespace ZeltomixHost
