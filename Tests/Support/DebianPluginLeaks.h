#pragma once
// Sanitizer builds and Debian's plug-ins: what a plug-in keeps past its unloading is its own.

#include <cstdlib>
#include <optional>
#include <string>

namespace ZMTest {

// Runs that load Debian's lsp plug-ins: they keep allocations past their unloading, which are theirs, so
// a sanitizer build counts no leaks for the tool's runs while this lives.
class CDebianPluginLeaksIgnored
{
public:
    CDebianPluginLeaksIgnored()
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        m_saved = asan ? std::optional<std::string>(asan) : std::nullopt;
        const std::string base = m_saved.value_or("");
        ::setenv("ASAN_OPTIONS", (base + (base.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    }
    ~CDebianPluginLeaksIgnored()
    {
        if (m_saved)
            ::setenv("ASAN_OPTIONS", m_saved->c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }

private:
    std::optional<std::string> m_saved;
};

} // namespace ZMTest
