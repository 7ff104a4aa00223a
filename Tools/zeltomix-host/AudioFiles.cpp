#include "AudioFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ZeltomixHost {

namespace {

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

const CSampleFormat kFormats[] = {
    {"uint8", SF_FORMAT_PCM_U8, true}, {"int16", SF_FORMAT_PCM_16, true}, {"int24", SF_FORMAT_PCM_24, true},
    {"int32", SF_FORMAT_PCM_32, true}, {"float", SF_FORMAT_FLOAT, false}, {"double", SF_FORMAT_DOUBLE, false},
};

const CFileType kFileTypes[] = {
    {"wav", SF_FORMAT_WAV, ".wav .wave"}, {"flac", SF_FORMAT_FLAC, ".flac"},
    {"ogg", SF_FORMAT_OGG, ".ogg .oga"},  {"aiff", SF_FORMAT_AIFF, ".aiff .aif .aifc"},
    {"caf", SF_FORMAT_CAF, ".caf"},       {"w64", SF_FORMAT_W64, ".w64"},
};

const struct
{
    int id;
    const char* name;
} kTags[] = {{SF_STR_TITLE, "title"},     {SF_STR_ARTIST, "artist"},
             {SF_STR_ALBUM, "album"},     {SF_STR_TRACKNUMBER, "tracknumber"},
             {SF_STR_GENRE, "genre"},     {SF_STR_DATE, "date"},
             {SF_STR_COMMENT, "comment"}, {SF_STR_COPYRIGHT, "copyright"},
             {SF_STR_LICENSE, "license"}, {SF_STR_SOFTWARE, "software"}};

// Why a write failed, in the user's words for a reader that went away.
std::string WriteError(SNDFILE* file)
{
    if (errno == EPIPE)
        return "the reader closed the pipe (broken pipe)";
    return sf_strerror(file);
}

// A file in memory for libsndfile's virtual I/O.
struct CMemoryFile
{
    std::vector<unsigned char> bytes;
    sf_count_t at = 0;

    static sf_count_t Length(void* self) { return static_cast<sf_count_t>(Of(self).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        CMemoryFile& f = Of(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.at : Length(self);
        f.at = std::max<sf_count_t>(0, base + offset);
        return f.at;
    }
    static sf_count_t Read(void* to, sf_count_t count, void* self)
    {
        CMemoryFile& f = Of(self);
        const sf_count_t n = std::clamp<sf_count_t>(Length(self) - f.at, 0, count);
        if (n > 0)
            std::memcpy(to, f.bytes.data() + f.at, static_cast<size_t>(n));
        f.at += n;
        return n;
    }
    static sf_count_t Write(const void* from, sf_count_t count, void* self)
    {
        CMemoryFile& f = Of(self);
        if (f.bytes.size() < static_cast<size_t>(f.at + count))
            f.bytes.resize(static_cast<size_t>(f.at + count));
        std::memcpy(f.bytes.data() + f.at, from, static_cast<size_t>(count));
        f.at += count;
        return count;
    }
    static sf_count_t Tell(void* self) { return Of(self).at; }
    static CMemoryFile& Of(void* self) { return *static_cast<CMemoryFile*>(self); }
};

// The tags a format keeps: libsndfile takes every string it is given and writes only those the format
// holds, so a short file in memory with all of them tells which come back.
std::vector<int> HeldTags(int format, int channels, int rate)
{
    SF_VIRTUAL_IO io{&CMemoryFile::Length, &CMemoryFile::Seek, &CMemoryFile::Read, &CMemoryFile::Write,
                     &CMemoryFile::Tell};
    CMemoryFile memory;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!f)
        return {};
    for (const auto& t : kTags)
        sf_set_string(f, t.id, "x");
    std::vector<float> frame(static_cast<size_t>(channels), 0.0f);
    sf_writef_float(f, frame.data(), 1);
    sf_close(f);
    memory.at = 0;
    info = SF_INFO{};
    f = sf_open_virtual(&io, SFM_READ, &info, &memory);
    std::vector<int> held;
    if (!f)
        return held;
    for (const auto& t : kTags)
        if (const char* text = sf_get_string(f, t.id); text && *text)
            held.push_back(t.id);
    sf_close(f);
    return held;
}

bool Holds(int format, int channels, int rate)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    return sf_format_check(&info) == SF_TRUE;
}

} // namespace

std::vector<CTag> ReadTags(SNDFILE* file)
{
    std::vector<CTag> tags;
    for (const auto& t : kTags)
        if (const char* text = sf_get_string(file, t.id); text && *text)
            tags.push_back({t.id, text});
    return tags;
}

const char* TagName(int id)
{
    for (const auto& t : kTags)
        if (t.id == id)
            return t.name;
    return "?";
}

const CFileType* FindFileType(const std::string& name)
{
    for (const auto& t : kFileTypes)
        if (name == t.name)
            return &t;
    return nullptr;
}

std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t start = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    // A leading dot names a hidden file, not its type.
    if (dot == std::string::npos || dot <= start || dot + 1 == path.size())
        return {};
    return path.substr(dot);
}

const CFileType* FileTypeOfPath(const std::string& path)
{
    std::string ext = ExtensionOf(path);
    if (ext.empty())
        return nullptr;
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& t : kFileTypes) {
        const std::string list = std::string(" ") + t.extensions + " ";
        if (list.find(" " + ext + " ") != std::string::npos)
            return &t;
    }
    return nullptr;
}

const CFileType* FileTypeOf(int sndfileFormat)
{
    for (const auto& t : kFileTypes)
        if ((sndfileFormat & SF_FORMAT_TYPEMASK) == t.major)
            return &t;
    return nullptr;
}

std::string FileTypeNames()
{
    std::string s;
    for (const auto& t : kFileTypes)
        s += std::string(s.empty() ? "" : ", ") + t.name;
    return s;
}

std::string FloatFileTypeNames(int channels, int rate)
{
    std::string s;
    for (const auto& t : kFileTypes)
        if (t.major != SF_FORMAT_OGG && Holds(t.major | SF_FORMAT_FLOAT, channels, rate))
            s += std::string(s.empty() ? "" : ", ") + t.name;
    return s;
}

int SubtypeFor(const CFileType& type, const CSampleFormat& format, int channels, int rate)
{
    if (type.major == SF_FORMAT_OGG)
        return Holds(SF_FORMAT_OGG | SF_FORMAT_VORBIS, channels, rate) ? SF_FORMAT_VORBIS : 0;
    // The format itself, then (8-bit) its signed form, then wider integers, then float.
    const int tries[] = {format.subtype, format.subtype == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8 : 0, SF_FORMAT_PCM_24,
                         SF_FORMAT_PCM_16, SF_FORMAT_FLOAT};
    for (int subtype : tries)
        if (subtype != 0 && Holds(type.major | subtype, channels, rate))
            return subtype;
    return 0;
}

const char* SubtypeName(int subtype)
{
    if (subtype == SF_FORMAT_VORBIS)
        return "vorbis";
    if (subtype == SF_FORMAT_PCM_S8)
        return "int8";
    for (const auto& f : kFormats)
        if (f.subtype == subtype)
            return f.name;
    return "?";
}

int64_t WavHeaderFrames(const unsigned char* bytes, size_t size)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return -1;
    uint32_t blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = bytes + at;
        const uint32_t length = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || at + 8 + 14 > size)
                return -1;
            blockAlign = static_cast<uint32_t>(chunk[8 + 12]) | static_cast<uint32_t>(chunk[8 + 13]) << 8;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streaming writers leave the size open.
            if (blockAlign == 0 || length == 0xFFFFFFFFu)
                return -1;
            return static_cast<int64_t>(length / blockAlign);
        }
        // Chunks are padded to an even length.
        const uint64_t next = static_cast<uint64_t>(at) + 8 + length + (length & 1);
        if (next > size)
            return -1;
        at = static_cast<size_t>(next);
    }
    return -1;
}

int64_t WavHeaderFramesOfFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<unsigned char> head(64 * 1024);
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return WavHeaderFrames(head.data(), got);
}

const CSampleFormat* FindFormat(const std::string& name)
{
    for (const auto& f : kFormats)
        if (name == f.name)
            return &f;
    return nullptr;
}

const CSampleFormat& FormatOf(int sndfileFormat)
{
    int subtype = sndfileFormat & SF_FORMAT_SUBMASK;
    // WAV keeps 8-bit samples unsigned.
    if (subtype == SF_FORMAT_PCM_S8)
        subtype = SF_FORMAT_PCM_U8;
    for (const auto& f : kFormats)
        if (f.subtype == subtype)
            return f;
    return kFormats[4];
}

std::string FormatNames()
{
    std::string s;
    for (const auto& f : kFormats)
        s += std::string(s.empty() ? "" : ", ") + f.name;
    return s;
}

COutputWriter::~COutputWriter()
{
    if (m_file)
        sf_close(m_file);
}

// The header of a WAV whose length is not known yet: RIFF and data sizes 0xFFFFFFFF.
bool WriteOpenWavHeader(int fd, int channels, int rate, int subtype, std::string& error)
{
    const int bits = subtype == SF_FORMAT_PCM_U8   ? 8
                     : subtype == SF_FORMAT_PCM_16 ? 16
                     : subtype == SF_FORMAT_PCM_24 ? 24
                     : subtype == SF_FORMAT_DOUBLE ? 64
                                                   : 32;
    const bool real = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    std::vector<unsigned char> h;
    const auto put = [&h](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            h.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    const auto tag = [&h](const char* t) { h.insert(h.end(), t, t + 4); };
    const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
    tag("RIFF");
    put(0xFFFFFFFFu, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(real ? 3 : 1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * align, 4);
    put(align, 2);
    put(static_cast<uint32_t>(bits), 2);
    tag("data");
    put(0xFFFFFFFFu, 4);
    for (size_t at = 0; at < h.size();) {
        const ssize_t n = ::write(fd, h.data() + at, h.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = errno == EPIPE ? "the reader closed the pipe (broken pipe)" : std::strerror(errno);
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

bool COutputWriter::Open(int fd, const COutputSettings& settings, std::string& error)
{
    SF_INFO info{};
    info.channels = settings.channels;
    info.samplerate = settings.rate;
    info.format = settings.format;
    if (settings.streamWav) {
        if (!WriteOpenWavHeader(fd, settings.channels, settings.rate, settings.format & SF_FORMAT_SUBMASK, error)) {
            ::close(fd);
            return false;
        }
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | (settings.format & SF_FORMAT_SUBMASK);
    }
    m_file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!m_file) {
        ::close(fd);
        error = sf_strerror(nullptr);
        return false;
    }
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Before the first frame: Ogg and FLAC write their comments ahead of the audio.
    const std::vector<int> held =
        settings.tags.empty() ? std::vector<int>() : HeldTags(settings.format, settings.channels, settings.rate);
    for (const auto& t : settings.tags)
        if (std::find(held.begin(), held.end(), t.id) == held.end() || sf_set_string(m_file, t.id, t.text.c_str()) != 0)
            m_dropped.push_back(TagName(t.id));
    const int subtype = settings.format & SF_FORMAT_SUBMASK;
    m_channels = settings.channels;
    m_integer = subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_16 ||
                subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
    // The filter streams float, whose 24-bit mantissa 24- and 32-bit integers hold exactly.
    if (settings.dither && (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8))
        m_ditherBits = subtype == SF_FORMAT_PCM_16 ? 16 : 8;
    m_body = settings.bodyFrames;
    m_keepTail = settings.keepTail;
    m_skip = settings.skipFrames;
    return true;
}

double COutputWriter::NextUniform()
{
    // xorshift64*: enough for dither, and the same on every run.
    m_random ^= m_random >> 12;
    m_random ^= m_random << 25;
    m_random ^= m_random >> 27;
    return static_cast<double>((m_random * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
}

bool COutputWriter::Put(const float* samples, int64_t frames, std::string& error)
{
    if (frames <= 0)
        return true;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(m_channels);
    const float* data = samples;
    if (m_integer) {
        m_scratch.assign(samples, samples + count);
        for (float& x : m_scratch)
            if (!(std::fabs(x) <= 1.0f)) {
                ++m_clipped;
                x = std::isnan(x) ? 0.0f : std::copysign(1.0f, x);
            }
        data = m_scratch.data();
    }
    if (m_ditherBits > 0) {
        // TPDF dither of one step peak, then rounding to the output's steps, written as 16-bit words
        // that the file stores exactly (8-bit files keep the high byte).
        const double scale = m_ditherBits == 16 ? 32768.0 : 128.0;
        const int shift = m_ditherBits == 16 ? 0 : 8;
        m_shorts.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const double d = static_cast<double>(data[k]) * scale + (NextUniform() - NextUniform());
            const double q = std::clamp(std::floor(d + 0.5), -scale, scale - 1.0);
            m_shorts[k] = static_cast<short>(static_cast<int>(q) * (1 << shift));
        }
        errno = 0;
        if (sf_writef_short(m_file, m_shorts.data(), frames) != frames) {
            error = WriteError(m_file);
            return false;
        }
        m_written += frames;
        return true;
    }
    errno = 0;
    if (sf_writef_float(m_file, data, frames) != frames) {
        error = WriteError(m_file);
        return false;
    }
    m_written += frames;
    return true;
}

bool COutputWriter::SetSkip(int64_t frames)
{
    if (m_seen > 0 || m_written > 0 || m_skipped > 0)
        return false;
    m_skip = std::max<int64_t>(frames, 0);
    return true;
}

bool COutputWriter::Write(const float* samples, int64_t frames, std::string& error)
{
    const int64_t skipped = std::min(m_skip, std::max<int64_t>(frames, 0));
    m_skip -= skipped;
    m_skipped += skipped;
    samples += static_cast<size_t>(skipped) * static_cast<size_t>(m_channels);
    frames -= skipped;
    if (frames <= 0)
        return true;
    int64_t body = std::clamp<int64_t>(m_body - m_seen, 0, frames);
    if (m_keepTail)
        body = frames;
    m_seen += frames;
    if (!Put(samples, body, error))
        return false;
    const size_t width = static_cast<size_t>(m_channels);
    // Tail frames wait until a louder frame shows they are not the end.
    for (int64_t f = body; f < frames; ++f) {
        const float* frame = samples + static_cast<size_t>(f) * width;
        m_pending.insert(m_pending.end(), frame, frame + width);
        bool loud = false;
        for (size_t c = 0; c < width; ++c)
            loud = loud || !(std::fabs(frame[c]) <= kTailThreshold);
        if (loud) {
            if (!Put(m_pending.data(), static_cast<int64_t>(m_pending.size() / width), error))
                return false;
            m_pending.clear();
        }
    }
    return true;
}

bool COutputWriter::Finish(std::string& error)
{
    m_pending.clear();
    if (!m_file)
        return true;
    sf_write_sync(m_file);
    const int rc = sf_close(m_file);
    m_file = nullptr;
    if (rc != 0) {
        error = sf_error_number(rc);
        return false;
    }
    return true;
}

} // namespace ZeltomixHost
