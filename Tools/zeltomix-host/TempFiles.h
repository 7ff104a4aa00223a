#pragma once
// Files the tool writes under a temporary name and renames into place once complete, so that a failed or
// interrupted run leaves nothing partial behind. Everything runs on the tool's main thread; the signal
// handler only unlinks the names recorded here.

#include <string>

namespace ZeltomixHost {

// Installs the handler for SIGINT, SIGTERM and SIGHUP that removes every pending file and folder, then
// exits with 128 + the signal number, and ignores SIGXFSZ (a write past the file size limit fails
// instead). Main thread, once at start-up.
void InstallCleanupHandler();

// A new file beside `target` (same folder, so the final rename cannot cross file systems), created with
// mode 0666 less the umask. Main thread.
class CTempFile
{
public:
    CTempFile() = default;
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    ~CTempFile(); // removes the file unless committed

    // False with a one-line reason when the folder of target cannot take a new file, or target is a
    // folder or another kind of file than a regular one.
    bool Create(const std::string& target, std::string& error);
    // The open descriptor; Release hands its ownership to the caller.
    int Descriptor() const { return m_fd; }
    int ReleaseDescriptor();
    const std::string& Path() const { return m_path; }
    // Renames the file over the target; false with a reason.
    bool Commit(std::string& error);

private:
    std::string m_path, m_target;
    int m_fd = -1;
    int m_slot = -1;
};

// A private folder under $TMPDIR (else /tmp), removed with its content when the object goes.
class CTempFolder
{
public:
    CTempFolder() = default;
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder();

    bool Create(std::string& error);
    const std::string& Path() const { return m_path; }
    // Records a file inside the folder so that the signal handler removes it too.
    void Track(const std::string& file);

private:
    std::string m_path;
    int m_slot = -1;
};

} // namespace ZeltomixHost
