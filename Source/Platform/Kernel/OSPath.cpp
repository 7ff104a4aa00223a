/*
 * Converts path text between Windows-1252 and UTF-8 one component at a time. ForEachComponent
 * splits the path and hands over the separators as well, so the output is rebuilt in order. Going
 * to the system, a component that already decodes as UTF-8 is copied and any other is widened byte
 * by byte; coming back, a component is converted whole or copied whole, so none ends up in mixed
 * encodings. The functions keep no state between calls.
 */
#include "Platform/Kernel/OSPath.h"

#include <cstdint>

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value.
const char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point of the UTF-8 sequence at text[at], advancing at; -1 for no valid sequence.
int32_t NextCodePoint(const std::string& text, size_t& at)
{
    // The lead byte gives the length and the top bits. For E2 82 AC the lead leaves 2, the next
    // byte makes 0x82 and the last 0x20AC, the euro sign. Leads C0 and C1 are refused because they
    // could only start overlong forms.
    const auto first = static_cast<unsigned char>(text[at]);
    int extra = 0;
    int32_t cp = 0;
    if (first < 0x80) {
        cp = first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        cp = first & 0x1F;
        extra = 1;
    } else if (first >= 0xE0 && first <= 0xEF) {
        cp = first & 0x0F;
        extra = 2;
    } else if (first >= 0xF0 && first <= 0xF4) {
        cp = first & 0x07;
        extra = 3;
    } else {
        return -1;
    }
    // The last continuation byte must lie inside the text; a sequence cut off at the end is
    // invalid, and at stays where it was.
    if (extra > 0 && at + static_cast<size_t>(extra) >= text.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values above the Unicode range and surrogates, which UTF-8 may not
    // encode.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    at += static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
        if (NextCodePoint(text, at) < 0)
            return false;
    return true;
}

// Takes a single unit outside the surrogate range, which is what ZMAnsiToUnicode yields. For 0xE9
// it appends C3 A9.
void AppendUtf8(std::string& out, char16_t unit)
{
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

// Calls use with each component of the path and with each separator ("/" or "\\") between them, so
// that names from different sources, one in the code page and one kept in UTF-8, convert apart.
template <typename Use>
void ForEachComponent(const std::string& path, Use&& use)
{
    size_t start = 0;
    // The loop runs one step past the end so that the last component is delivered too. "/a" gives
    // an empty component, the separator and "a".
    for (size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/' && path[at] != '\\')
            continue;
        use(path.substr(start, at - start));
        if (at < path.size())
            use(path.substr(at, 1));
        start = at + 1;
    }
}

} // namespace

char16_t ZMAnsiToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80] : static_cast<char16_t>(byte);
}

int ZMUnicodeToAnsi(char16_t unit)
{
    // Outside 0x80 to 0x9F the code page equals Latin-1, so these units are their own byte. The
    // table covers the rest: 0x20AC is entry 0 and gives 0x80.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int k = 0; k < 32; ++k)
        if (kHigh1252[k] == unit)
            return 0x80 + k;
    return -1;
}

std::string ZMPathToSystem(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    std::string out;
    out.reserve(text.size() * 2);
    ForEachComponent(text, [&out](const std::string& component) {
        // A lone E9 at the end of "Caf\xE9" is no valid UTF-8, so that component is read as
        // Windows-1252 and ends in C3 A9. Plain ASCII passes here unchanged.
        if (IsUtf8(component)) {
            out += component;
            return;
        }
        for (char c : component)
            AppendUtf8(out, ZMAnsiToUnicode(static_cast<unsigned char>(c)));
    });
    return out;
}

std::string ZMSystemPath(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return ZMPathToSystem(text.c_str());
}

std::string ZMPathFromSystem(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    std::string out;
    out.reserve(text.size());
    ForEachComponent(text, [&out](const std::string& component) {
        std::string ansi;
        for (size_t at = 0; at < component.size();) {
            const int32_t cp = NextCodePoint(component, at);
            // The range check comes before the cast, which would otherwise cut U+100E9 down to
            // 0x00E9 and yield a wrong letter.
            const int byte = cp >= 0 && cp < 0x10000 ? ZMUnicodeToAnsi(static_cast<char16_t>(cp)) : -1;
            if (byte < 0) {
                // One character without a byte makes the whole component go out as it came; the
                // part already converted in ansi is dropped.
                out += component;
                return;
            }
            ansi += static_cast<char>(byte);
        }
        out += ansi;
    });
    return out;
}
