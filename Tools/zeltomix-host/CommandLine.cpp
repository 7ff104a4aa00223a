/*
 * Turns argument text into values and puts the tool's messages on standard error. The number
 * parsers report failure through their result and accept a text only when it is consumed to the
 * end. The messages share one prefix, and of them only notes obey the quiet flag.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace ZeltomixHost {

namespace {
bool g_quiet = false;
}

std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (const auto& a : args) {
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The first '=' separates name and value, so "--set=a=b" gives "--set" and "a=b".
            out.push_back(a.substr(0, eq));
            out.push_back(a.substr(eq + 1));
        } else {
            out.push_back(a);
        }
    }
    return out;
}

bool ParseDouble(const std::string& s, double& v)
{
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes no leading '+', so it is stepped over here.
    if (begin != end && *begin == '+')
        ++begin;
    auto r = std::from_chars(begin, end, v);
    // from_chars also reads "inf" and "nan", which isfinite turns away. On false, v may already be
    // changed: "3x" leaves 3 in it.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool ParseLong(const std::string& s, long& v)
{
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        // Empty fields are kept: "a,,b" gives three fields, and an empty text gives one empty
        // field.
        fields.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return fields;
}

std::string Channels(int n) { return std::to_string(n) + (n == 1 ? " channel" : " channels"); }

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void SetQuiet(bool quiet) { g_quiet = quiet; }

bool Quiet() { return g_quiet; }

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    return 1;
}

void Warn(const std::string& message) { std::fprintf(stderr, "zeltomix-host: warning: %s\n", message.c_str()); }

void Note(const std::string& message)
{
    if (!g_quiet)
        std::fprintf(stderr, "zeltomix-host: note: %s\n", message.c_str());
}

} // namespace ZeltomixHost
