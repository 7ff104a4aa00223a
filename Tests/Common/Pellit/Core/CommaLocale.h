/*
 * Saves the current numeric locale on construction, tries installed comma locales, then falls back
 * to one built at most once per process, and restores the saved locale on destruction. Callers
 * check IsActive, because both attempts can fail.
 */
#pragma once

// Test helper: switches the process's numeric locale to one with a decimal comma, building one with
// localedef in a private temporary folder when the system has none installed.

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ZMTest {

// The locale belongs to the whole process, so other threads see the switch too. Copying is deleted
// so that one object does one restore.
class CCommaLocale
{
public:
    // A null name only queries. The result is copied because a later setlocale call may overwrite
    // it.
    CCommaLocale() : saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active = true;
                return;
            }
        const std::string& folder = BuiltLocales();
        if (folder.empty())
            return;
        // Must come before setlocale, which looks up the name in this folder.
        setenv("LOCPATH", folder.c_str(), 1);
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CCommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;

    bool IsActive() const { return active; }

private:
    struct Folder
    {
        std::string path;
        ~Folder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    };

    static const std::string& BuiltLocales()
    {
        static const Folder folder = [] {
            Folder f;
            std::string pattern = (std::filesystem::temp_directory_path() / "zm-locale-XXXXXX").string();
            // mkdtemp fills in the X characters in place, so it needs a writable buffer.
            if (!mkdtemp(pattern.data()))
                return f;
            f.path = pattern;
            const std::string command = "localedef -i de_DE -f UTF-8 '" + f.path + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                std::error_code ignored;
                std::filesystem::remove_all(f.path, ignored);
                f.path.clear();
            }
            return f;
        }();
        return folder.path;
    }

    std::string saved;
    bool active = false;
};

} // namespace ZMTest
