/*
 * Reads typed values and file paths out of element attributes. The number readers share one
 * pattern: fetch the text, give the default if it is missing, convert as much as forms a number,
 * and use the end pointer to tell a real zero from no number at all. Paths go through one
 * normaliser, which brings them to backslash form before they are tested for being absolute or
 * joined to a base folder. No state is kept between calls.
 */
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/Core/CharString.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Pellit::AppEngine {

// Case counts, so "True" does not match "true". A missing attribute gives false, as there is no
// default to pass.
bool GetBool(const Containers::IConstNamedAttributes& attributes, const char* name, const char* word)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr && word != nullptr && std::strcmp(value, word) == 0;
}

double GetDouble(const Containers::IConstNamedAttributes& attributes, const char* name, double defaultValue)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return defaultValue;
    char* end = nullptr;
    const double parsed = Core::StrToDoubleC(value, &end);
    // When nothing was converted, end still points to the start of the value: "abc" gives the
    // default, while "2.5x" gives 2.5.
    return end != value ? parsed : defaultValue;
}

float GetFloat(const Containers::IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return defaultValue;
    char* end = nullptr;
    const double parsed = Core::StrToDoubleC(value, &end);
    if (end == value)
        return defaultValue;
    // A double beyond the float range has no float value to convert to.
    constexpr double largest = std::numeric_limits<float>::max();
    // 1e39 becomes the largest float and -1e39 its negative. A NaN fails both comparisons and
    // passes through.
    return static_cast<float>(parsed > largest ? largest : parsed < -largest ? -largest : parsed);
}

int32_t GetInt(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t defaultValue)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return defaultValue;
    char* end = nullptr;
    // The wider type lets an oversized number be recognised before it is narrowed: 3000000000
    // gives 2147483647.
    const long parsed = Core::StrToLongC(value, &end, 10);
    if (end == value)
        return defaultValue;
    // long is 64 bits here: saturate as a 32-bit strtol would.
    if (parsed > INT32_MAX)
        return INT32_MAX;
    if (parsed < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(parsed);
}

Graphics::CColor GetColor(const Containers::IConstNamedAttributes& attributes, const char* name,
                          Graphics::CColor defaultValue)
{
    const char* value = attributes.GetValue(name);
    const char* hash = value != nullptr ? std::strchr(value, '#') : nullptr;
    // The digits follow the '#', wherever it stands (" #FF0000" is red); no digit there is no colour, and
    // strtoul's own blanks and sign would otherwise turn "# 1" or "#-1" into a colour.
    if (hash == nullptr || std::isxdigit(static_cast<unsigned char>(hash[1])) == 0)
        return defaultValue;
    // "#FF8000" is read as 0xFF8000 and splits into 255, 128 and 0. With more than six digits the
    // masks keep only the lowest 24 bits.
    const unsigned long rgb = std::strtoul(hash + 1, nullptr, 16);
    return Graphics::CColor(static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                            static_cast<uint8_t>(rgb & 0xFF));
}

namespace {

// Expects '/' to have been turned into '\' already. "C:a" has no separator after the colon, so it
// counts as relative.
bool IsAbsolutePath(const std::string& p)
{
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\')
        return true;
    if (p.size() >= 3 && p[1] == ':' && p[2] == '\\')
        return true;
    return !p.empty() && p[0] == '\\';
}

} // namespace

std::vector<std::string> SplitIdList(const char* text)
{
    std::vector<std::string> fields;
    const std::string list = text != nullptr ? text : "";
    if (list.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        // After a final ';' start equals the length of the list; find then fails and substr gives
        // the empty last field, so "a;" has two fields.
        const size_t end = list.find(';', start);
        fields.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

Core::CCharString NormalizeFilePath(const char* path)
{
    std::string p = path != nullptr ? path : "";
    for (char& c : p) {
        if (c == '/')
            c = '\\';
    }
    // The root part stays as written: "\\" of a network path, "X:\" of a drive, "\" of the file system.
    std::string root;
    // The network form has to be tested before the single backslash, which such a path also begins
    // with.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\')
        root = "\\\\";
    else if (p.size() >= 3 && p[1] == ':' && p[2] == '\\')
        root = p.substr(0, 3);
    else if (!p.empty() && p[0] == '\\')
        root = "\\";
    std::vector<std::string> parts;
    size_t start = root.size();
    const bool trailing = p.size() > root.size() && p.back() == '\\';
    while (start <= p.size()) {
        size_t end = p.find('\\', start);
        if (end == std::string::npos)
            end = p.size();
        const std::string part = p.substr(start, end - start);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // "a\b\..\c" becomes "a\c". In a relative path a ".." with nothing before it to cancel
            // is kept, so "..\..\a" stays whole; after a root it is dropped.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (root.empty())
                parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '\\';
        result += parts[i];
    }
    // The final separator is kept only when a part is left. Otherwise "a\..\" would become a lone
    // backslash, which means the root instead of an empty relative path.
    if (trailing && !parts.empty())
        result += '\\';
    return Core::CCharString(result.c_str());
}

char* GetFilePath(const Containers::IConstNamedAttributes& attributes, const char* name, const char* baseFolder)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return nullptr;
    // Normalised first so that IsAbsolutePath also recognises paths written with '/'.
    std::string path = NormalizeFilePath(value).c_str();
    if (!IsAbsolutePath(path)) {
        std::string base = baseFolder != nullptr ? baseFolder : "";
        if (!base.empty() && base.back() != '\\' && base.back() != '/')
            base += '\\';
        // Normalised again because ".." in the value can now cancel folders of the base:
        // "..\a.png" with the base "C:\skin\sub" gives "C:\skin\a.png".
        path = NormalizeFilePath((base + path).c_str()).c_str();
    }
    char* result = new char[path.size() + 1];
    // The extra byte is the terminating NUL.
    std::memcpy(result, path.c_str(), path.size() + 1);
    return result;
}

} // namespace Pellit::AppEngine
