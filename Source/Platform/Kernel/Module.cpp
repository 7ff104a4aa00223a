/*
 * Answers questions about loaded modules from the dynamic loader's list. FindModule walks that
 * list, builds a base address and an absolute path for each named entry, and stops at the first
 * one the caller's match function accepts; the handle functions differ only in that match. A
 * handle is the image's base address, so ImageBase has to agree with what dladdr reports, or
 * handles from the two routes would not compare equal.
 */
#include "Platform/Kernel/Module.h"

#include "Platform/Kernel/OSPath.h"
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct ModuleInfo
{
    const void* base = nullptr;
    std::string path;
};

// The start of an object's first loaded segment: what dladdr reports as its base.
const void* ImageBase(const dl_phdr_info* info)
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            // The segment's address is rounded down to its page, as mappings start on page
            // borders. With 4096-byte pages, a start of 0x7f0000001040 gives 0x7f0000001000.
            std::uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            return reinterpret_cast<const void*>(start & ~(page - 1));
        }
    return reinterpret_cast<const void*>(info->dlpi_addr);
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(n));
}

// The file mapped at a module's base, from the kernel's table: absolute whatever the working folder was
// when the module was loaded by a relative path or is now.
std::string MappedPath(const void* base)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return std::string();
    std::string found;
    char line[PATH_MAX + 256];
    while (found.empty() && std::fgets(line, sizeof(line), maps) != nullptr) {
        char* end = nullptr;
        // A line starts with the mapping's range in hex, such as 7f12a000-7f12b000, and the parse
        // stops at the dash. Only a mapping that starts exactly at the base counts, as one file
        // usually has several.
        const unsigned long long start = std::strtoull(line, &end, 16);
        if (end == line || start != reinterpret_cast<std::uintptr_t>(base))
            continue;
        // The fields before the file name hold no slash, so the first one starts the path; an
        // anonymous mapping has none and is passed over.
        const char* file = std::strchr(line, '/');
        if (file == nullptr)
            continue;
        found = file;
        while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
            found.pop_back();
    }
    std::fclose(maps);
    return found;
}

std::string AbsolutePath(const std::string& path, const void* base)
{
    if (path.empty() || path[0] == '/')
        return path;
    // The mapping is asked first because a relative name resolved now would depend on the current
    // working folder; that resolution is only the fallback.
    std::string mapped = MappedPath(base);
    if (!mapped.empty())
        return mapped;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The match function gets the loader's record, the candidate and whether it is the executable. The
// out parameter is written only on success.
template <typename Match>
bool FindModule(Match match, ModuleInfo& out)
{
    struct Search
    {
        Match* match;
        ModuleInfo* out;
        bool first = true;
        bool found = false;
    } search{&match, &out};
    // The loader takes a plain function pointer, so the lambda captures nothing and its state
    // travels through the data pointer. The main program is reported first, with an empty name,
    // hence the first flag and the separate path lookup. Returning 1 ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            bool isExecutable = s->first;
            s->first = false;
            std::string path = isExecutable ? ExecutablePath() : std::string(info->dlpi_name ? info->dlpi_name : "");
            if (path.empty())
                return 0;
            const void* base = ImageBase(info);
            ModuleInfo candidate{base, isExecutable ? path : AbsolutePath(path, base)};
            if ((*s->match)(info, candidate, isExecutable)) {
                *s->out = candidate;
                s->found = true;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

std::string WindowsForm(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    ModuleInfo info;
    bool found = FindModule(
        [&](const dl_phdr_info*, const ModuleInfo& m, bool isExecutable) {
            if (moduleName == nullptr)
                return isExecutable;
            // The comparison is exact, including case and any version suffix: "libx.so" does not
            // find "/usr/lib/libx.so.1".
            std::size_t slash = m.path.find_last_of('/');
            std::string file = slash == std::string::npos ? m.path : m.path.substr(slash + 1);
            return file == moduleName;
        },
        info);
    return found ? reinterpret_cast<HMODULE>(const_cast<void*>(info.base)) : nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (fileName == nullptr || size == 0)
        return 0;
    ModuleInfo info;
    bool found = FindModule(
        [&](const dl_phdr_info*, const ModuleInfo& m, bool isExecutable) {
            return module == nullptr ? isExecutable : m.base == static_cast<const void*>(module);
        },
        info);
    if (!found) {
        fileName[0] = '\0';
        return 0;
    }
    std::string path = WindowsForm(ZMPathFromSystem(info.path.c_str()));
    // The terminator needs room too, so a path as long as the buffer is already cut: 5 characters
    // into size 5 copies 4 and a NUL and returns 5.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HMODULE ZMGetModuleFromAddress(const void* address)
{
    if (address == nullptr)
        return nullptr;
    // dladdr finds the image that contains the address, so any function or static object of a
    // module leads to its handle.
    Dl_info info;
    if (::dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
        return nullptr;
    return reinterpret_cast<HMODULE>(info.dli_fbase);
}

// Reports Windows 10 (10.0, build 19041), the oldest system the product is tested against.
DWORD GetVersion() { return 10u | (0u << 8) | (19041u << 16); }
