/*
 * Creates temporary files and folders and records their paths in a fixed table that a signal
 * handler walks to delete whatever is still pending. A file is created beside its target, written
 * through its descriptor, then either committed, which renames it over the target, or deleted by
 * its destructor. A folder is deleted with its content by its destructor, which also frees the
 * slots of the paths under it. All objects share the one table, so a slot has to be given back
 * once its path is gone or renamed.
 */
#include "TempFiles.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ZeltomixHost {

namespace {

// Fixed storage the signal handler can walk without allocating: unlink and rmdir are async-signal-safe.
constexpr int kSlots = 16;
constexpr size_t kPathMax = 4096;
char g_paths[kSlots][kPathMax];
bool g_isFolder[kSlots];
volatile sig_atomic_t g_used[kSlots];

// Returns the slot, or -1 when the path with its terminator does not fit or no slot is free.
// Creation still succeeds then; only the removal on a signal is lost.
int Remember(const std::string& path, bool folder)
{
    if (path.size() >= kPathMax)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!g_used[i]) {
            std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
            g_isFolder[i] = folder;
            // Set last, because the handler reads the path and kind of a slot as soon as this flag
            // is 1.
            g_used[i] = 1;
            return i;
        }
    return -1;
}

void Forget(int slot)
{
    if (slot >= 0)
        g_used[slot] = 0;
}

void OnSignal(int sig)
{
    // Files first, so that the folders they live in are empty when their turn comes.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kSlots; ++i)
            if (g_used[i] && g_isFolder[i] == (pass == 1)) {
                if (g_isFolder[i])
                    ::rmdir(g_paths[i]);
                else
                    ::unlink(g_paths[i]);
            }
    ::_exit(128 + sig);
}

// The call reports the old mask only while setting a new one, so the mask is zeroed for a moment
// and put back.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void InstallCleanupHandler()
{
    struct sigaction sa
    {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    // Past the file size limit (ulimit -f) a write fails with EFBIG, which the tool reports and cleans up
    // after, instead of the signal ending it mid-write.
    ::signal(SIGXFSZ, SIG_IGN);
}

CTempFile::~CTempFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    Forget(m_slot);
}

bool CTempFile::Create(const std::string& target, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        error = "cannot write '" + target + "': it is a folder";
        return false;
    }
    // The rename would replace a device, pipe or socket with a file, and what was written would not reach it.
    using Kind = std::filesystem::file_type;
    const Kind kind = std::filesystem::status(target, ec).type();
    if (kind != Kind::not_found && kind != Kind::none && kind != Kind::regular) {
        error = "cannot write '" + target + "': not a file";
        return false;
    }
    const std::filesystem::path t(target);
    const std::string folder = t.has_parent_path() ? t.parent_path().string() : std::string(".");
    std::string pattern = folder + "/." + t.filename().string() + ".XXXXXX";
    // mkstemp fills in the six X in place and creates the file with mode 0600, which the fchmod
    // below widens: a umask of 022 gives 0644.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write '" + target + "': " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0666 & ~CurrentUmask());
    m_fd = fd;
    m_path = pattern;
    m_target = target;
    m_slot = Remember(m_path, false);
    return true;
}

// Afterwards neither Commit nor the destructor closes the descriptor; that falls to the caller.
int CTempFile::ReleaseDescriptor()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool CTempFile::Commit(std::string& error)
{
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        m_fd = -1;
        error = "cannot write '" + m_target + "': " + std::strerror(errno);
        return false;
    }
    m_fd = -1;
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
        error = "cannot write '" + m_target + "': " + std::strerror(errno);
        return false;
    }
    // An empty path tells the destructor that nothing is left to unlink.
    m_path.clear();
    Forget(m_slot);
    m_slot = -1;
    return true;
}

CTempFolder::~CTempFolder()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    // The prefix match covers the folder's own slot and those of files tracked inside it.
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] && std::strncmp(g_paths[i], m_path.c_str(), m_path.size()) == 0)
            g_used[i] = 0;
}

bool CTempFolder::Create(std::string& error)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zeltomix-host-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder in '" + pattern.substr(0, pattern.rfind('/')) +
                "': " + std::strerror(errno);
        return false;
    }
    m_path = pattern;
    m_slot = Remember(m_path, true);
    return true;
}

void CTempFolder::Track(const std::string& file) { Remember(file, false); }

} // namespace ZeltomixHost
