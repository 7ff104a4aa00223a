#pragma once
// Runs the skin tool as a process, as a skin author runs it, in temporary folders of its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SkinToolTest {

struct ToolRun
{
    std::string out;
    int code = -1;
};

// Bounds of one run: its address space and the size of the files it writes (0: the system's), and the
// seconds after which it is ended.
struct ToolLimits
{
    rlim_t memoryBytes = 0;
    rlim_t fileBytes = 0;
    unsigned seconds = 120;
};

// Runs the tool with args, stdout captured and stderr discarded; no shell, so formulas pass as written.
inline ToolRun RunTool(const std::vector<std::string>& args, const ToolLimits& limits = {})
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::freopen("/dev/null", "w", stderr);
        // A run that hangs ends by the signal, which the run reports as code -1.
        ::alarm(limits.seconds);
        if (limits.memoryBytes != 0) {
            const rlimit memory{limits.memoryBytes, limits.memoryBytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        if (limits.fileBytes != 0) {
            // A write past the bound fails as on a full disk instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit file{limits.fileBytes, limits.fileBytes};
            ::setrlimit(RLIMIT_FSIZE, &file);
        }
        std::vector<char*> argv{const_cast<char*>(ZM_SKIN_TOOL)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ToolRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A temporary folder for the documents of one test, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zeltomix-skin-test-XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string file = path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

    std::string path;
};

// What the model factory logs as it builds a model.
inline const std::string kBuildSequence = "info: Pre-Linking objects (managing dynamic collections)...\n"
                                          "info: Pre-Compiling Collections...\n"
                                          "info: Storing objects information...\n"
                                          "info: Setting up collections count...\n"
                                          "info: Linking objects...\n"
                                          "info: Executing Post Build Commands\n"
                                          "info: Cleaning...\n";

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text with every from replaced by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace SkinToolTest
