#pragma once
// Every fuzz target runs with HOME, the XDG folders and the registry file inside one temporary folder,
// removed when the process exits, so that no run reads or writes the user's own files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace ZMFuzz {

inline const std::filesystem::path& Root()
{
    static const std::filesystem::path root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zm-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return root;
}

inline void RemoveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}

// Called once from LLVMFuzzerInitialize, before anything reads the environment.
inline void PrepareEnvironment()
{
    const std::filesystem::path& root = Root();
    for (const char* folder : {"home", "config", "data", "cache", "documents"})
        std::filesystem::create_directories(root / folder);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
    ::setenv("ZM_REGISTRY_FILE", (root / "registry.txt").c_str(), 1);
    std::atexit(RemoveRoot);
}

// Writes the input into a file of the temporary folder and answers its path.
inline std::string WriteInput(const char* name, const unsigned char* data, size_t size)
{
    const std::filesystem::path path = Root() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

} // namespace ZMFuzz

#define ZM_FUZZ_PREPARE_ENVIRONMENT                                                                                    \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                                 \
    {                                                                                                                  \
        ZMFuzz::PrepareEnvironment();                                                                                  \
        return 0;                                                                                                      \
    }
