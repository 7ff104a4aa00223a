#include "StdStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

bool SpoolStandardInput(CTempFolder& folder, std::string& path, std::string& error)
{
    if (folder.Path().empty() && !folder.Create(error))
        return false;
    path = folder.Path() + "/stdin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot keep standard input: " + std::string(std::strerror(errno));
        return false;
    }
    folder.Track(path);
    const bool ok = Pump(0, fd);
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        error = "cannot read standard input: " + std::string(std::strerror(saved));
        return false;
    }
    return true;
}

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
        error = "cannot write standard output: " + std::string(std::strerror(saved));
        return false;
    }
    return true;
}

} // namespace ZeltomixHost
