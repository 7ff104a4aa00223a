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

// A file type the tool writes through libsndfile, by its name (also the usual extension).
struct CFileType
{
    const char* name;
    int major;              // SF_FORMAT_*
    const char* extensions; // blank-separated, with the dot
};
const CFileType* FindFileType(const std::string& name);
// By the path's extension (any case); null when the extension is none the tool knows.
const CFileType* FileTypeOfPath(const std::string& path);
// The extension of the path's file name, with the dot ("" when it has none).
std::string ExtensionOf(const std::string& path);
// The type of a file libsndfile read; null when the tool does not write it.
const CFileType* FileTypeOf(int sndfileFormat);
std::string FileTypeNames(); // "wav, flac, ..."
// The types that hold float samples for the channels and rate ("wav, aiff, ...").
std::string FloatFileTypeNames(int channels, int rate);
// The subtype the type stores the sample format in: the format's own, else the nearest the type holds
// (FLAC: 24 bits at most; Ogg: Vorbis). 0 when the type holds none for the channels and rate.
int SubtypeFor(const CFileType& type, const CSampleFormat& format, int channels, int rate);
// The name of a subtype as --format names it ("vorbis" for Ogg Vorbis).
const char* SubtypeName(int subtype);

// A text libsndfile reads and writes with a file (title, artist, ...): SF_STR_* and its text.
struct CTag
{
    int id;
    std::string text;
};
std::vector<CTag> ReadTags(SNDFILE* file);
const char* TagName(int id); // "title", "artist", ...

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

    struct COutputSettings
    {
        int channels = 1, rate = 44100;
        int format = 0;         // SF_FORMAT_* type | subtype
        int64_t bodyFrames = 0; // the input's length
        bool keepTail = false;
        int64_t skipFrames = 0; // dropped from the start (the latency --align removes)
        bool dither = true;     // TPDF dither for integer subtypes of fewer bits than the float processing
        std::vector<CTag> tags; // written where the type holds them
        // A WAV the descriptor cannot seek back in (a pipe): the header leaves the sizes open, as streaming
        // writers do, and the samples follow as they come.
        bool streamWav = false;
    };
    bool Open(int fd, const COutputSettings& settings, std::string& error);
    bool Write(const float* samples, int64_t frames, std::string& error);
    // Changes the frames dropped from the start; only before the first frame is written.
    bool SetSkip(int64_t frames);
    // The input's length once a stream that told none has ended: what follows is the drained tail.
    void SetBodyFrames(int64_t frames) { m_body = frames; }
    // Writes what is due and closes the file (the descriptor too).
    bool Finish(std::string& error);

    int64_t FramesWritten() const { return m_written; }
    int64_t FramesSeen() const { return m_seen; }
    int64_t Clipped() const { return m_clipped; }
    bool Dithered() const { return m_ditherBits > 0; }
    // The tags the file type holds no place for, by name.
    const std::vector<std::string>& DroppedTags() const { return m_dropped; }

private:
    bool Put(const float* samples, int64_t frames, std::string& error);
    // Uniform in [0, 1) from a fixed seed, so that a render repeats bit for bit.
    double NextUniform();

    SNDFILE* m_file = nullptr;
    int m_channels = 1;
    bool m_integer = false, m_keepTail = false;
    int m_ditherBits = 0;
    uint64_t m_random = 0x9E3779B97F4A7C15ull;
    int64_t m_body = 0, m_seen = 0, m_written = 0, m_clipped = 0, m_skip = 0, m_skipped = 0;
    std::vector<float> m_pending, m_scratch;
    std::vector<short> m_shorts;
    std::vector<std::string> m_dropped;
};

} // namespace ZeltomixHost
