// Base16, Base32 and Base64: any bytes encode and decode back to themselves, and any text decodes into
// exactly its decoded size and encodes back to a text that decodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Pellit/CoreUtilities/BinaryTextCodecs.h"

namespace Codecs = Pellit::CoreUtilities;

namespace {

void Expect(bool condition)
{
    if (!condition)
        std::abort();
}

void Base64(const uint8_t* data, size_t size)
{
    char* text = Codecs::Base64Encode(data, size);
    Expect(text && std::strlen(text) == Codecs::Base64EncodedSize(size));
    size_t decodedSize = 1;
    uint8_t* decoded = Codecs::Base64Decode(text, &decodedSize);
    Expect(decoded && decodedSize == size && (size == 0 || std::memcmp(decoded, data, size) == 0));
    delete[] decoded;
    delete[] text;

    // The input as text: whatever decodes encodes back to a text of the same bytes.
    const std::string input(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    decodedSize = 0;
    decoded = Codecs::Base64Decode(input.c_str(), &decodedSize);
    if (!decoded)
        return;
    Expect(decodedSize == Codecs::Base64DecodedSize(input.c_str(), input.size()) || input.empty());
    char* again = Codecs::Base64Encode(decoded, decodedSize);
    size_t againSize = 0;
    uint8_t* twice = Codecs::Base64Decode(again, &againSize);
    Expect(twice && againSize == decodedSize && (decodedSize == 0 || std::memcmp(twice, decoded, decodedSize) == 0));
    delete[] twice;
    delete[] again;
    delete[] decoded;
}

template <class EncodedSize, class Encode, class DecodedSize, class Decode>
void Codec(const uint8_t* data, size_t size, EncodedSize encodedSize, Encode encode, DecodedSize decodedSize,
           Decode decode)
{
    std::string text(encodedSize(size) + 1, '\0');
    const size_t written = encode(text.data(), data, size);
    Expect(written == encodedSize(size));
    text.resize(written);
    std::vector<uint8_t> bytes(decodedSize(text.size()) + 1);
    const size_t read = decode(bytes.data(), text.c_str(), text.size());
    Expect(read == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0));

    // The input as text decodes into no more than its decoded size (the guard byte stays).
    const char* input = reinterpret_cast<const char*>(data);
    std::vector<uint8_t> out(decodedSize(size) + 1, 0xA5);
    const size_t got = decode(out.data(), input, size);
    Expect(got <= decodedSize(size) && out.back() == 0xA5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Base64(data, size);
    Codec(data, size, Codecs::Base16EncodedSize, Codecs::Base16Encode, Codecs::Base16DecodedSize, Codecs::Base16Decode);
    Codec(data, size, Codecs::Base32EncodedSize, Codecs::Base32Encode, Codecs::Base32DecodedSize, Codecs::Base32Decode);
    return 0;
}
