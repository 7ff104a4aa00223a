/*
 * Converts text between 8-bit pages and UTF-16 in two stages: the whole result is first built in a
 * local string, then one of the Emit overloads measures or copies it. Both conversions therefore
 * return 0 for bad arguments, unknown pages and rejected input before the caller's buffer is
 * touched. ANSI pages go character by character through a table lookup, while UTF-8 is decoded and
 * encoded here by hand. No state is kept between calls, so a sequence split over two calls is not
 * joined.
 */
#include "Platform/COM/CodePage.h"

#include "Platform/Kernel/OSPath.h"

#include <string>

namespace {

// The OEM and thread pages count as ANSI too, so these four values all take the same Windows-1252
// path.
bool IsAnsi(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == 1252; }

// Copies all or nothing: a short buffer gives 0 and stays unwritten. No NUL is added, so the
// output is terminated only if the input count covered a terminator. Callers must have refused a
// negative cch, which the cast would turn into a huge size.
int Emit(const std::u16string& out, LPWSTR dst, int cch)
{
    if (cch == 0)
        return static_cast<int>(out.size());
    if (static_cast<size_t>(cch) < out.size())
        return 0;
    for (size_t i = 0; i < out.size(); ++i)
        dst[i] = out[i];
    return static_cast<int>(out.size());
}

int Emit(const std::string& out, LPSTR dst, int cb)
{
    if (cb == 0)
        return static_cast<int>(out.size());
    if (static_cast<size_t>(cb) < out.size())
        return 0;
    for (size_t i = 0; i < out.size(); ++i)
        dst[i] = out[i];
    return static_cast<int>(out.size());
}

// Decodes UTF-8; false on an invalid sequence when strict, else U+FFFD stands for it.
bool DecodeUtf8(const unsigned char* s, size_t n, std::u16string& out, bool strict)
{
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes C0 and C1 are refused because they could only start overlong forms of
            // ASCII; F5 and above would exceed U+10FFFF.
            cp = c & 0x1F;
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            extra = 3;
        } else {
            if (strict)
                return false;
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // A cut or broken sequence counts as one error up to its last fitting continuation byte.
        bool ok = true;
        size_t taken = 1;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= n) {
                ok = false;
                break;
            }
            unsigned cc = s[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
            ++taken;
        }
        if (ok) {
            // The lead byte alone cannot exclude these: E0 80 80 is an overlong zero, ED A0 80 is
            // the surrogate D800, and F4 90 80 80 is 0x110000.
            if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                ok = false;
        }
        if (!ok) {
            if (strict)
                return false;
            out += u'\uFFFD';
            // In E2 82 41 the third byte does not fit, so taken is 2: one U+FFFD replaces E2 82,
            // and 41 is then read as 'A'.
            i += taken;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper ten bits 0x3D give D83D and its lower ten
            // 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

} // namespace

UINT GetACP() { return 1252; }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr))
        return 0;
    // Any negative count means NUL-terminated input, and the + 1 carries the terminator into the
    // result.
    size_t n = cbMultiByte < 0 ? std::char_traits<char>::length(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const auto* s = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    std::u16string out;
    out.reserve(n);
    if (IsAnsi(CodePage)) {
        for (size_t i = 0; i < n; ++i)
            out += ZMAnsiToUnicode(s[i]);
    } else if (CodePage == CP_UTF8) {
        // MB_ERR_INVALID_CHARS is the one flag consulted, and only for UTF-8.
        if (!DecodeUtf8(s, n, out, (dwFlags & MB_ERR_INVALID_CHARS) != 0))
            return 0;
    } else {
        return 0;
    }
    return Emit(out, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr))
        return 0;
    size_t n =
        cchWideChar < 0 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    std::string out;
    out.reserve(n);
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    if (IsAnsi(CodePage)) {
        const char def = lpDefaultChar ? *lpDefaultChar : '?';
        for (size_t i = 0; i < n; ++i) {
            char16_t c = lpWideCharStr[i];
            // A negative value means the character has no byte in the ANSI page.
            const int b = ZMUnicodeToAnsi(c);
            if (b < 0) {
                out += def;
                if (lpUsedDefaultChar)
                    *lpUsedDefaultChar = TRUE;
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
                    lpWideCharStr[i + 1] <= 0xDFFF)
                    ++i; // one default character for a whole surrogate pair
            } else {
                out += static_cast<char>(b);
            }
        }
    } else if (CodePage == CP_UTF8) {
        // UTF-8 can encode every code point, so asking for a default character is an error, as in
        // Win32.
        if (lpDefaultChar || lpUsedDefaultChar)
            return 0;
        for (size_t i = 0; i < n; ++i) {
            unsigned cp = lpWideCharStr[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF) {
                // Rejoins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lpWideCharStr[i + 1] - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                // A lone surrogate fails the call under this flag; otherwise it is written as
                // U+FFFD, the bytes EF BF BD.
                if (dwFlags & WC_ERR_INVALID_CHARS)
                    return 0;
                cp = 0xFFFD;
            }
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                // For U+20AC the three parts are 2, 2 and 0x2C, giving E2 82 AC.
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
    } else {
        return 0;
    }
    return Emit(out, lpMultiByteStr, cbMultiByte);
}
