/*
 * Converts between bytes and Base16, Base32 or Base64 text. Encoders cut the input bits into
 * pieces of 4, 5 or 6 that index an alphabet string; decoders look characters up in one shared set
 * of reverse tables and join the pieces again. Base16 and Base32 write to a buffer the caller has
 * sized with the matching size function, while Base64 can also allocate its result. Padding is
 * found by looking for "=" in the text, since its table entries carry no usable bits.
 */
#include "Common/Pellit/CoreUtilities/BinaryTextCodecs.h"

#include <array>
#include <cstring>

namespace Pellit::CoreUtilities {

namespace {

constexpr char kBase16[] = "0123456789ABCDEF";
constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse tables over all 256 byte values, indexed by the unsigned byte: the 128 ASCII entries as the
// codecs define them, 0 for everything else.
struct Tables
{
    std::array<uint8_t, 256> base16{};
    std::array<uint8_t, 256> base32{};
    std::array<uint8_t, 256> base64{};

    Tables()
    {
        for (int i = 0; i < 16; ++i)
            base16[static_cast<uint8_t>(kBase16[i])] = static_cast<uint8_t>(i);
        // Lower-case digits decode like upper-case ones, here and in Base32 below. Base64 can't
        // fold case, because "A" is 0 and "a" is 26 there.
        for (int i = 0; i < 6; ++i)
            base16[static_cast<uint8_t>('a' + i)] = static_cast<uint8_t>(10 + i);
        for (int i = 0; i < 32; ++i) {
            base32[static_cast<uint8_t>(kBase32[i])] = static_cast<uint8_t>(i);
            if (i < 26)
                base32[static_cast<uint8_t>('a' + i)] = static_cast<uint8_t>(i);
        }
        // One above the largest digit, so the decoder's mask turns it into zero bits: 32 & 31 is
        // 0, as is 64 & 63 for Base64.
        base32['='] = 32;
        for (int i = 0; i < 64; ++i)
            base64[static_cast<uint8_t>(kBase64[i])] = static_cast<uint8_t>(i);
        base64['='] = 64;
    }
};

const Tables& GetTables()
{
    // Built on the first call, and only once even when several threads make it; read-only from
    // then on.
    static const Tables tables;
    return tables;
}

// The cast matters where char is signed: a byte such as 0xE9 would otherwise become a negative
// index.
uint8_t Value(const std::array<uint8_t, 256>& table, char c) noexcept { return table[static_cast<uint8_t>(c)]; }

} // namespace

size_t Base64EncodedSize(size_t length) noexcept { return (length + 2) / 3 * 4; }

// Null bytes count as length 0, so the caller still gets an allocated, empty text to release.
char* Base64Encode(const void* bytes, size_t length)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    if (!in)
        length = 0;
    char* out = new char[Base64EncodedSize(length) + 1];
    char* o = out;
    size_t i = 0;
    // Takes whole groups and leaves 0, 1 or 2 bytes for the branches below. "Man" is 0x4D616E,
    // which splits into 19, 22, 5, 46 and gives "TWFu".
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kBase64[(v >> 18) & 63];
        *o++ = kBase64[(v >> 12) & 63];
        *o++ = kBase64[(v >> 6) & 63];
        *o++ = kBase64[v & 63];
    }
    // One byte fills two characters, the second with four zero bits at its end: "M" gives "TQ==".
    if (length - i == 1) {
        const uint32_t v = uint32_t{in[i]} << 16;
        *o++ = kBase64[(v >> 18) & 63];
        *o++ = kBase64[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (length - i == 2) {
        // Two bytes fill three characters, the last with two zero bits at its end: "Ma" gives
        // "TWE=".
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8);
        *o++ = kBase64[(v >> 18) & 63];
        *o++ = kBase64[(v >> 12) & 63];
        *o++ = kBase64[(v >> 6) & 63];
        *o++ = '=';
    }
    *o = '\0';
    return out;
}

// Padding is subtracted in every group, not just the last, by the same tests as in
// Base64DecodeInto; the two must change together, or blocks sized here no longer fit what is
// written.
size_t Base64DecodedSize(const char* text, size_t length) noexcept
{
    if (!text || length % 4 != 0)
        return 0;
    size_t size = 0;
    for (size_t g = 0; g < length; g += 4) {
        size += 3;
        if (text[g + 3] == '=') {
            --size;
            if (text[g + 2] == '=')
                --size;
        }
    }
    return size;
}

size_t Base64DecodeInto(void* buffer, const char* text) noexcept
{
    if (!buffer || !text)
        return 0;
    const size_t length = std::strlen(text);
    if (length % 4 != 0)
        return 0;
    const auto& table = GetTables().base64;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t n = 0;
    for (size_t g = 0; g < length; g += 4) {
        // "=" (64) and foreign characters contribute no bits.
        const uint32_t a = Value(table, text[g]) & 63u;
        const uint32_t b = Value(table, text[g + 1]) & 63u;
        const uint32_t c = Value(table, text[g + 2]) & 63u;
        const uint32_t d = Value(table, text[g + 3]) & 63u;
        const bool pad4 = text[g + 3] == '=';
        const bool pad3 = pad4 && text[g + 2] == '=';
        // "TWE=" has a = 19, b = 22, c = 4: the first byte is 76 | 1 = 77 ("M"), the second 96 | 1
        // = 97 ("a"), and the third is skipped for the padding.
        out[n++] = static_cast<uint8_t>((a << 2) | (b >> 4));
        if (!pad3)
            out[n++] = static_cast<uint8_t>(((b & 15) << 4) | (c >> 2));
        if (!pad4)
            out[n++] = static_cast<uint8_t>(((c & 3) << 6) | d);
    }
    return n;
}

uint8_t* Base64Decode(const char* text, size_t* outSize)
{
    // Cleared first, so that each early return reports size 0.
    if (outSize)
        *outSize = 0;
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    if (length % 4 != 0)
        return nullptr;
    const size_t size = Base64DecodedSize(text, length);
    auto* block = new uint8_t[size];
    // Empty text passes the length test and yields a non-null block of size 0, which tells it
    // apart from a failure.
    const size_t written = size > 0 ? Base64DecodeInto(block, text) : 0;
    if (outSize)
        *outSize = written;
    return block;
}

uint8_t* Base64Decode(const char* text, int32_t* outSize)
{
    if (outSize)
        *outSize = 0;
    // Checks an upper bound, with padding ignored, before anything is allocated, so the narrowing
    // cast below can't overflow.
    if (!text || std::strlen(text) / 4 * 3 > static_cast<size_t>(INT32_MAX))
        return nullptr;
    size_t size = 0;
    uint8_t* block = Base64Decode(text, &size);
    if (outSize)
        *outSize = static_cast<int32_t>(size);
    return block;
}

size_t Base16EncodedSize(size_t length) noexcept { return length * 2; }

// Needs room for two characters per byte, high half first: 0xAF becomes "AF".
size_t Base16Encode(char* destination, const void* source, size_t length) noexcept
{
    if (!destination || !source)
        return 0;
    const auto* in = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < length; ++i) {
        destination[2 * i] = kBase16[in[i] >> 4];
        destination[2 * i + 1] = kBase16[in[i] & 15];
    }
    return length * 2;
}

size_t Base16DecodedSize(size_t length) noexcept { return length % 2 != 0 ? 0 : length / 2; }

size_t Base16Decode(void* destination, const char* text, size_t length) noexcept
{
    if (!destination || !text || length % 2 != 0)
        return 0;
    const auto& table = GetTables().base16;
    auto* out = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < length / 2; ++i)
        out[i] = static_cast<uint8_t>(((Value(table, text[2 * i]) & 15) << 4) | (Value(table, text[2 * i + 1]) & 15));
    return length / 2;
}

// Rounds up to whole groups of eight characters: 6 bytes give 10 / 5 * 8 = 16.
size_t Base32EncodedSize(size_t length) noexcept { return (length + 4) / 5 * 8; }

size_t Base32Encode(char* destination, const void* source, size_t length) noexcept
{
    if (!destination || !source)
        return 0;
    const auto* in = static_cast<const uint8_t*>(source);
    // Characters that carry data for n input bytes, 8 * n / 5 rounded up; the rest of the eight
    // are "=". The loop runs only while bytes remain, so n is at least 1.
    static constexpr int kCharsFor[] = {0, 2, 4, 5, 7, 8};
    size_t o = 0;
    for (size_t i = 0; i < length; i += 5) {
        const size_t n = length - i < 5 ? length - i : 5;
        // Holds 40 bits, first byte on top, with zeros for absent bytes. The single byte 0x66
        // gives the pieces 01100 (12, "M") and 11000 (24, "Y"), hence "MY======".
        uint64_t v = 0;
        for (size_t k = 0; k < 5; ++k)
            v = (v << 8) | (k < n ? in[i + k] : 0u);
        const int chars = kCharsFor[n];
        for (int k = 0; k < 8; ++k)
            destination[o++] = k < chars ? kBase32[(v >> (35 - 5 * k)) & 31] : '=';
    }
    return o;
}

size_t Base32DecodedSize(size_t length) noexcept { return length % 8 != 0 ? 0 : length / 8 * 5; }

size_t Base32Decode(void* destination, const char* text, size_t length) noexcept
{
    if (!destination || !text || length == 0 || length % 8 != 0)
        return 0;
    const auto& table = GetTables().base32;
    auto* out = static_cast<uint8_t*>(destination);
    size_t n = 0;
    for (size_t g = 0; g < length; g += 8) {
        uint64_t v = 0;
        for (size_t k = 0; k < 8; ++k)
            v = (v << 5) | (Value(table, text[g + k]) & 31u); // "=" (32) contributes no bits
        // All five bytes are stored even for a padded group, so the buffer needs the full
        // Base32DecodedSize although the returned count may be smaller: "MY======" writes 0x66 and
        // four zeros, and counts 1.
        for (size_t k = 0; k < 5; ++k)
            out[g / 8 * 5 + k] = static_cast<uint8_t>(v >> (32 - 8 * k));
        size_t bytes = 5;
        // 4, 3, 2 or 1 bytes take 7, 5, 4 or 2 characters, so their first "=" stands at index 7,
        // 5, 4 or 2. Each further hit therefore drops one more byte.
        if (text[g + 7] == '=') {
            --bytes;
            if (text[g + 5] == '=') {
                --bytes;
                if (text[g + 4] == '=') {
                    --bytes;
                    if (text[g + 2] == '=')
                        --bytes;
                }
            }
        }
        n += bytes;
    }
    return n;
}

} // namespace Pellit::CoreUtilities
