#include "Platform/Kernel/Module.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Clipboard.h"

namespace {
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
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
    EXPECT_EQ(small[4], '\0');
    EXPECT_EQ(GetModuleHandleA("no-such-module.so"), nullptr);
    EXPECT_EQ(ZMGetModuleFromAddress(nullptr), nullptr);
}
