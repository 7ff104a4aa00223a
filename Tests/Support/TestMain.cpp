// The main of every test binary. The run gets a temporary home: HOME and the XDG folders point into
// the run's temporary root, so no test reads or writes the user's real folders, and the whole root
// is removed when the run ends.

#include "Support/TestPaths.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The leak checker's default suppressions: the off-screen GL renderer keeps the framebuffers it makes for
// the life of the process. Weak, so that a test binary may give its own list instead.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\nleak:libLLVM\n";
}

// The address checker's runtime sizes a module's dynamic TLS block from a header that glibc no longer
// writes whenever the block happens to start 16 bytes into a page; the leak checker's tracer then scans
// a made-up range and dies at exit. Without the interception the blocks, which the dynamic linker
// allocates, are still scanned as its other allocations are.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace ZMTest {

namespace {

std::filesystem::path& RootStorage()
{
    static std::filesystem::path root;
    return root;
}

class CTemporaryHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::filesystem::path home = TemporaryRoot() / "home";
        std::filesystem::create_directories(home);
        Set("HOME", home);
        Set("XDG_CONFIG_HOME", home / ".config");
        Set("XDG_DATA_HOME", home / ".local" / "share");
        Set("XDG_CACHE_HOME", home / ".cache");
        Set("XDG_STATE_HOME", home / ".local" / "state");
        Set("XDG_DOCUMENTS_DIR", home / "Documents");
    }

    void TearDown() override
    {
        std::filesystem::path& root = RootStorage();
        if (root.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        root.clear();
    }

private:
    static void Set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }
};

} // namespace

const std::filesystem::path& TemporaryRoot()
{
    std::filesystem::path& root = RootStorage();
    if (root.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        root = pattern;
    }
    return root;
}

std::filesystem::path MakePrivateFolder(const char* prefix)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        TemporaryRoot() / (std::string(prefix) + "-" + (test != nullptr ? test->name() : "run"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace ZMTest

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ZMTest::CTemporaryHomeEnvironment);
    return RUN_ALL_TESTS();
}
