/*
 * Converts text to and from its XML-escaped form in one forward pass per direction, byte by byte.
 * Both directions share one parser for numeric references, which decides whether an ampersand
 * starts a complete reference or is ordinary text. Every result, the empty one for null input
 * included, is a new[] array that the caller owns.
 */
#include "Common/Pellit/CoreUtilities/XmlEscaping.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Pellit::CoreUtilities {

namespace {

int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int DecimalValue(char c) noexcept { return (c >= '0' && c <= '9') ? c - '0' : -1; }

// Parses a numeric reference at s ("&#x..;" or "&#..;"); on success returns its length and the low
// 8 bits of its number. A reference without digits, with a foreign character or without ";" fails.
size_t ParseNumericReference(const char* s, unsigned* low8) noexcept
{
    if (s[0] != '&' || s[1] != '#')
        return 0;
    const bool hex = s[2] == 'x';
    const int base = hex ? 16 : 10;
    size_t i = hex ? 3 : 2;
    const size_t firstDigit = i;
    unsigned value = 0;
    // Needs no length: the terminating NUL is not a digit, so it ends the scan at the latest.
    for (;; ++i) {
        const int d = hex ? HexValue(s[i]) : DecimalValue(s[i]);
        if (d < 0)
            break;
        // Masking at each step keeps the low 8 bits exact and stops long digit runs from
        // overflowing: "&#x141;" goes 1, 20, then 321 & 0xFF = 65.
        value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFu;
    }
    if (i == firstDigit || s[i] != ';')
        return 0;
    *low8 = value;
    return i + 1;
}

char* Copy(const std::string& s)
{
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

} // namespace

char* EscapeXmlText(const char* text)
{
    std::string out;
    if (!text)
        return Copy(out);
    out.reserve(std::strlen(text) + 16);
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        switch (c) {
        case '&': {
            unsigned value = 0;
            // Only a complete hexadecimal reference passes unchanged; anything else after "&" is text.
            const size_t n = p[1] == '#' && p[2] == 'x' ? ParseNumericReference(p, &value) : 0;
            if (n > 0) {
                out.append(p, n);
                // The loop's own ++p takes the last step: for "&#x41;" n is 6, so p moves 5 here
                // and lands on the ";".
                p += n - 1;
            } else {
                // A decimal "&#65;" also ends up here and becomes "&amp;#65;", which unescapes to
                // "&#65;" again.
                out += "&amp;";
            }
            break;
        }
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Without the cast, bytes from 128 up would be negative where char is signed and would
            // count as control characters.
            if (static_cast<unsigned char>(c) < 32) {
                // Holds the longest case, "&#x1F;", which is six characters plus the NUL.
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%02X;",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += reference;
            } else {
                out += c;
            }
        }
    }
    return Copy(out);
}

char* UnescapeXmlText(const char* text)
{
    if (!text)
        return Copy(std::string());
    static const struct
    {
        const char* name;
        size_t length;
        char value;
    } kEntities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};

    const size_t length = std::strlen(text);
    // Enough for any input, since decoding never lengthens the text: the shortest references, such
    // as "&lt;" or "&#9;", turn four bytes into one.
    char* out = new char[length + 1];
    size_t o = 0;
    for (size_t i = 0; i < length;) {
        if (text[i] != '&') {
            out[o++] = text[i++];
            continue;
        }
        unsigned value = 0;
        const size_t n = ParseNumericReference(text + i, &value);
        // A reference that would give a NUL byte would cut the text short: it stays as written.
        if (n > 0 && value != 0) {
            out[o++] = static_cast<char>(value);
            i += n;
            continue;
        }
        bool named = false;
        // Decoded output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
        for (const auto& entity : kEntities)
            if (std::strncmp(text + i, entity.name, entity.length) == 0) {
                out[o++] = entity.value;
                i += entity.length;
                named = true;
                break;
            }
        // Copies just the ampersand; the characters after it are then examined as usual, and the
        // loop always advances.
        if (!named)
            out[o++] = text[i++];
    }
    out[o] = '\0';
    return out;
}

} // namespace Pellit::CoreUtilities
