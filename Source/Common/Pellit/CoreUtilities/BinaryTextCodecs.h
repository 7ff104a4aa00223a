#pragma once

#include <cstddef>
#include <cstdint>

namespace Pellit::CoreUtilities {

// RFC 4648 Base16, Base32 and Base64 with "=" padding and no line breaks. Decoders do not check the
// alphabet: a foreign character (any byte above 127 included) decodes as 0 bits.

// A new NUL-terminated text of ceil(length / 3) * 4 characters; release with delete[].
char* Base64Encode(const void* bytes, size_t length);
size_t Base64EncodedSize(size_t length) noexcept;
// 0 unless length is a multiple of 4; 3 per group less its padding.
size_t Base64DecodedSize(const char* text, size_t length) noexcept;
// Writes Base64DecodedSize(text, strlen(text)) bytes; returns that number.
size_t Base64DecodeInto(void* buffer, const char* text) noexcept;
// A new block of exactly the decoded size (release with delete[]); null, with size 0, when the text
// does not fit the codec's block. Empty text gives a zero-size block.
uint8_t* Base64Decode(const char* text, size_t* outSize);
uint8_t* Base64Decode(const char* text, int32_t* outSize);

// Write into a caller buffer and return the number of characters written, without a NUL.
size_t Base16Encode(char* destination, const void* source, size_t length) noexcept;
size_t Base16EncodedSize(size_t length) noexcept;
size_t Base32Encode(char* destination, const void* source, size_t length) noexcept;
size_t Base32EncodedSize(size_t length) noexcept;

// Write into a caller buffer of the decoded size and return the number of bytes decoded; 0 when a
// pointer is null or the length does not fit the block (even, respectively a non-zero multiple of 8).
size_t Base16Decode(void* destination, const char* text, size_t length) noexcept;
size_t Base16DecodedSize(size_t length) noexcept;
size_t Base32Decode(void* destination, const char* text, size_t length) noexcept;
size_t Base32DecodedSize(size_t length) noexcept;

} // namespace Pellit::CoreUtilities
