#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace Pellit::Testing {

// Points the platform registry at a fresh file for the life of the object, so tests never touch the
// user's registrations.
class ScopedRegistry
{
public:
    explicit ScopedRegistry(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / ("zm-registry-" + std::to_string(::getpid()) + "-" + name))
    {
        std::filesystem::remove_all(dir);
        file = (dir / "registry.txt").string();
        ::setenv("ZM_REGISTRY_FILE", file.c_str(), 1);
    }
    ~ScopedRegistry()
    {
        ::unsetenv("ZM_REGISTRY_FILE");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    const std::string& File() const { return file; }

private:
    std::filesystem::path dir;
    std::string file;
};

} // namespace Pellit::Testing
