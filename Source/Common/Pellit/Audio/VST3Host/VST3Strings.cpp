/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, with no state kept between
 * calls. Towards UTF-8, surrogate pairs are joined before AppendUtf8 encodes them; towards UTF-16,
 * bytes are decoded and written into the caller's buffer. Malformed sequences caught on the way
 * become U+FFFD and the conversion goes on.
 */
#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"

namespace Pellit::Audio::VST3Host {

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string ToUtf8(const Steinberg::char16* text, size_t max)
{
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; i < max && text[i]; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < max && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

void ToUtf16(const char* text, Steinberg::char16* target, size_t size)
{
    if (!target || size == 0)
        return;
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        char32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            c = 0xFFFD;
            ++p;
        } else {
            // The shifted mask leaves the lead byte's payload bits: for C3 A9, C3 & 1F is 3, and
            // (3 << 6) | 29 is E9.
            c = extra == 0 ? c : c & (0x3F >> extra);
            ++p;
            for (int k = 0; k < extra; ++k, ++p) {
                // The terminating zero fails this test too, so a sequence cut short never moves p
                // past the end of the text.
                if ((*p & 0xC0) != 0x80) {
                    c = 0xFFFD;
                    break;
                }
                c = (c << 6) | (*p & 0x3F);
            }
        }
        const size_t units = c >= 0x10000 ? 2 : 1;
        // One unit stays free for the final zero: with size 4 and n at 2, a pair no longer fits.
        if (n + units >= size)
            break;
        if (units == 2) {
            target[n++] = static_cast<Steinberg::char16>(0xD800 + ((c - 0x10000) >> 10));
            target[n++] = static_cast<Steinberg::char16>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            target[n++] = static_cast<Steinberg::char16>(c);
        }
    }
    target[n] = 0;
}

} // namespace Pellit::Audio::VST3Host
