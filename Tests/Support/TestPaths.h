#pragma once
// Paths for tests that touch the file system: the system's form of a path (backslashes, as CPath keeps
// it) and a private, empty folder per test.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace ZMTest {

inline std::string SystemPath(const std::filesystem::path& path)
{
    std::string text = path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// <temp>/<prefix>-<pid>-<test name>, removed and created empty.
inline std::filesystem::path MakePrivateFolder(const char* prefix)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace ZMTest
