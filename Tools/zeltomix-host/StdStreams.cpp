#include "StdStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace ZeltomixHost {

namespace {

// Copies everything from one descriptor to the other; false with errno set.
bool Pump(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t at = 0; at < got;) {
            const ssize_t n = ::write(to, buffer.data() + at, static_cast<size_t>(got - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            at += n;
        }
    }
}

} // namespace

SNDFILE* CStandardInput::Open(SF_INFO& info, std::string& error)
{
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, this);
    if (!file)
        error = sf_strerror(nullptr);
    return file;
}

// Unbounded: libsndfile then takes the length its header gives, or reads to the end.
sf_count_t CStandardInput::Length(void*) { return std::numeric_limits<sf_count_t>::max(); }

sf_count_t CStandardInput::Seek(sf_count_t offset, int whence, void* self)
{
    auto& in = *static_cast<CStandardInput*>(self);
    const int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? in.m_at + offset : -1;
    if (target < 0)
        return -1;
    if (target <= in.m_read) {
        if (target < in.m_read && target >= static_cast<int64_t>(in.m_head.size()))
            return -1; // behind the kept head: gone
        in.m_at = target;
        return in.m_at;
    }
    // A header reader skips small chunks; a jump far ahead (past the audio, to chunks after it) would
    // read the whole stream before the first frame, so it is refused and the reader makes do without.
    if (target - in.m_read > kSkipBytes)
        return -1;
    in.m_at = in.m_read;
    char skip[4096];
    while (in.m_at < target) {
        const sf_count_t n = Read(skip, std::min<int64_t>(target - in.m_at, sizeof skip), self);
        if (n <= 0)
            break;
    }
    return in.m_at;
}

sf_count_t CStandardInput::Read(void* to, sf_count_t count, void* self)
{
    auto& in = *static_cast<CStandardInput*>(self);
    auto* bytes = static_cast<unsigned char*>(to);
    sf_count_t done = 0;
    if (in.m_at < in.m_read) {
        // Seek refuses positions behind the kept head, so the reader is inside it.
        const int64_t kept = static_cast<int64_t>(in.m_head.size());
        const int64_t n = std::clamp<int64_t>(std::min<int64_t>(in.m_read, kept) - in.m_at, 0, count);
        std::memcpy(bytes, in.m_head.data() + in.m_at, static_cast<size_t>(n));
        in.m_at += n;
        done = n;
        if (in.m_at < in.m_read)
            return done;
    }
    while (done < count) {
        const ssize_t got = ::read(0, bytes + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const size_t keep =
            std::min<size_t>(static_cast<size_t>(got), kHeadBytes - std::min(kHeadBytes, in.m_head.size()));
        if (in.m_read == static_cast<int64_t>(in.m_head.size()))
            in.m_head.insert(in.m_head.end(), bytes + done, bytes + done + keep);
        in.m_read += got;
        in.m_at += got;
        done += got;
    }
    return done;
}

sf_count_t CStandardInput::Write(const void*, sf_count_t, void*) { return -1; }

sf_count_t CStandardInput::Tell(void* self) { return static_cast<CStandardInput*>(self)->m_at; }

EStdoutMode StdoutModeFor(int sndfileType)
{
    struct stat st
    {};
    if (::fstat(1, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(1, 0, SEEK_CUR) >= 0)
        return EStdoutMode::InPlace;
    // libsndfile writes these forward only; WAV the tool streams with the sizes left open.
    if (sndfileType == SF_FORMAT_FLAC || sndfileType == SF_FORMAT_OGG || sndfileType == SF_FORMAT_WAV)
        return EStdoutMode::Stream;
    return EStdoutMode::Spool;
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool CopyToStandardOutput(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool ok = Pump(fd, 1);
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        error = saved == EPIPE ? std::string("standard output was closed by its reader (broken pipe)")
                               : "cannot write standard output: " + std::string(std::strerror(saved));
        return false;
    }
    return true;
}

} // namespace ZeltomixHost
