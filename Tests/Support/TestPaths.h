#pragma once
// Paths for tests that touch the file system: the system's form of a path (backslashes, as CPath keeps
// it), the run's temporary root and a private, empty folder per test inside it.

#include <filesystem>
#include <string>

namespace ZMTest {

inline std::string SystemPath(const std::filesystem::path& path)
{
    std::string text = path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// The test binary's own folder under the system's temporary folder (TMPDIR is honoured), made on first
// use and removed when the run ends; HOME and the XDG folders point inside it.
const std::filesystem::path& TemporaryRoot();

// <root>/<prefix>-<test name>, removed and created empty.
std::filesystem::path MakePrivateFolder(const char* prefix);

} // namespace ZMTest
