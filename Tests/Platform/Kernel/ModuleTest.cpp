/*
 * Checks how module handles, addresses inside modules and file names map to one another, for the
 * executable, the kernel library and a module loaded at run time. Names come back with backslashes
 * even though loading goes through dlopen.
 */
#include "Platform/Kernel/Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "Platform/Kernel/Clipboard.h"

namespace {
// Needed only for its address, which lies inside the test executable.
void LocalFunction() {}
} // namespace

TEST(ModuleTest, HandlesAndFileNames)
{
    HMODULE exe = GetModuleHandleA(nullptr);
    ASSERT_NE(exe, nullptr);
    char path[2048];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    ASSERT_GT(n, 0u);
    const std::string exePath(path);
    EXPECT_EQ(exePath.substr(exePath.rfind('\\') + 1), "PlatformKernelTests");
    EXPECT_EQ(GetModuleFileNameA(exe, path, sizeof(path)), n);
    EXPECT_EQ(std::string(path), exePath);
    EXPECT_EQ(ZMGetModuleFromAddress(reinterpret_cast<const void*>(&LocalFunction)), exe);
    // A function of the kernel library lies in its own shared module.
    HMODULE kernel = ZMGetModuleFromAddress(reinterpret_cast<const void*>(&OpenClipboard));
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(kernel, exe);
    ASSERT_GT(GetModuleFileNameA(kernel, path, sizeof(path)), 0u);
    const std::string kernelPath(path);
    EXPECT_NE(kernelPath.find("libZMPlatformKernel"), std::string::npos);
    EXPECT_EQ(GetModuleHandleA(kernelPath.substr(kernelPath.rfind('\\') + 1).c_str()), kernel);
    char small[5];
    // A name that does not fit is cut to 4 characters plus the terminator, and the return value is
    // then the buffer size.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
    EXPECT_EQ(small[4], '\0');
    EXPECT_EQ(GetModuleHandleA("no-such-module.so"), nullptr);
    EXPECT_EQ(ZMGetModuleFromAddress(nullptr), nullptr);
}

// Windows names every module by its full path: one loaded by a relative path gets its absolute name, even
// after the working folder has changed.
TEST(ModuleTest, AModuleLoadedByARelativePathHasItsAbsoluteName)
{
    namespace fs = std::filesystem;
    // Resolved before the working folder changes, since the configured path may be relative.
    const fs::path module = fs::canonical(ZM_KERNEL_TEST_MODULE);
    // Remembers the folder when constructed and restores it on leaving the scope, also when a
    // failed ASSERT returns early. It must therefore be created before the first folder change.
    struct CRestoreFolder
    {
        ~CRestoreFolder() { fs::current_path(folder); }
        fs::path folder = fs::current_path();
    } restore;
    fs::current_path(module.parent_path());
    void* handle = dlopen(("./" + module.filename().string()).c_str(), RTLD_NOW | RTLD_LOCAL);
    // From here on the "./" path used for loading no longer leads to the module, so a name
    // resolved late would come out wrong.
    fs::current_path(fs::temp_directory_path());
    ASSERT_NE(handle, nullptr) << dlerror();
    void* marker = dlsym(handle, "ZMKernelTestModuleMarker");
    ASSERT_NE(marker, nullptr);
    HMODULE loaded = ZMGetModuleFromAddress(marker);
    char path[2048];
    ASSERT_GT(GetModuleFileNameA(loaded, path, sizeof(path)), 0u);
    std::string expected = module.string();
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(std::string(path), expected);
    // Unloading waits until the name has been read, because the handle and marker refer to the
    // loaded module.
    dlclose(handle);
}
