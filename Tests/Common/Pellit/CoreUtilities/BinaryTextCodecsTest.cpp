/*
 * Checks the Base64, Base32 and Base16 codecs against known text pairs, round trips and input that
 * must be refused. The size functions give the room a buffer needs, the encode and decode calls
 * fill it, and their return value is the count actually written. The allocating Base64 calls
 * return an array that the caller frees with delete[]. Malformed lengths and null pointers are
 * reported through a zero size or a null result.
 */
#include "Common/Pellit/CoreUtilities/BinaryTextCodecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Pellit::CoreUtilities;

namespace {

// Takes ownership of the returned array and copies it up to its terminating zero.
std::string Encode64(const std::string& bytes)
{
    const std::unique_ptr<char[]> text(Base64Encode(bytes.data(), bytes.size()));
    return text.get();
}

TEST(Base64, Rfc4648Vectors)
{
    // Three bytes become four characters, and a shorter last group is padded with '='. For "f"
    // (0x66) the bits split into 011001 and 100000, that is 25 and 32, which gives "Zg" and two
    // padding characters.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Encode64(plain), encoded);
        // A nonzero start value shows that the decoder writes the size itself; the empty text has
        // to turn 99 into 0.
        size_t size = 99;
        const std::unique_ptr<uint8_t[]> block(Base64Decode(encoded, &size));
        ASSERT_NE(block, nullptr) << encoded;
        EXPECT_EQ(size, std::strlen(plain));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), size), plain);
    }
}

TEST(Base64, TypedRecordContentKey)
{
    EXPECT_EQ(Encode64("content{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}"),
              "Y29udGVudHs4M0E5RjZCMS0yMzYwLTQ0ZjItOUVBMi1DMEE3NUE0N0E1NTR9");
}

TEST(Base64, LengthsThatDoNotFitGiveNothing)
{
    // Five characters are not a whole number of four-character groups. The decoder then returns
    // null and also sets the size to 0.
    EXPECT_EQ(Base64DecodedSize("Zm9vY", 5), 0u);
    size_t size = 99;
    EXPECT_EQ(Base64Decode("Zm9vY", &size), nullptr);
    EXPECT_EQ(size, 0u);
    int32_t size32 = 99;
    EXPECT_EQ(Base64Decode("abc", &size32), nullptr);
    EXPECT_EQ(size32, 0);
    // Empty text is valid input, so it differs from a failure only by the pointer being non-null;
    // the size is 0 in both cases.
    const std::unique_ptr<uint8_t[]> empty(Base64Decode("", &size32));
    EXPECT_NE(empty, nullptr) << "empty text gives a zero-size block";
    EXPECT_EQ(size32, 0);
    EXPECT_EQ(Base64Decode(static_cast<const char*>(nullptr), &size), nullptr);
}

TEST(Base64, ForeignAndHighCharactersAreSafe)
{
    // Bytes above 127 and characters outside the alphabet decode to some bits, never out of bounds.
    const char text[] = "\xFF\x80\xE9?";
    // Four characters without padding decode to exactly three bytes, so the buffer has no spare
    // room.
    uint8_t out[3];
    EXPECT_EQ(Base64DecodedSize(text, 4), 3u);
    EXPECT_EQ(Base64DecodeInto(out, text), 3u);
}

TEST(Base64, RandomRoundTrips)
{
    std::mt19937 random(1234);
    // The lengths cover all three remainders of a division by 3, and with them no, one and two
    // padding characters, as well as empty input. The fixed seed repeats the same bytes in every
    // run.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 100u, 1023u}) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const std::string text = Encode64(bytes);
        EXPECT_EQ(text.size(), Base64EncodedSize(n));
        // The extra byte keeps the vector from being empty when n is 0, where data() could be
        // null.
        std::vector<uint8_t> back(Base64DecodedSize(text.c_str(), text.size()) + 1);
        ASSERT_EQ(Base64DecodeInto(back.data(), text.c_str()), n);
        EXPECT_EQ(std::memcmp(back.data(), bytes.data(), n), 0);
    }
}

TEST(Base32, Rfc4648Vectors)
{
    // Five bytes become eight characters. The bits of "f" split into 01100 and 11000, that is 12
    // and 24, which gives "MY" and six padding characters.
    const std::pair<const char*, const char*> vectors[] = {{"f", "MY======"},     {"fo", "MZXQ===="},
                                                           {"foo", "MZXW6==="},   {"foob", "MZXW6YQ="},
                                                           {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI======"}};
    for (const auto& [plain, encoded] : vectors) {
        const size_t n = std::strlen(plain);
        std::string text(Base32EncodedSize(n), '?');
        EXPECT_EQ(Base32Encode(text.data(), plain, n), text.size());
        EXPECT_EQ(text, encoded);
        // This size is computed from the length alone and cannot allow for padding. The real count
        // is what the decoder returns, for example 1 for "MY======".
        std::vector<uint8_t> back(Base32DecodedSize(text.size()));
        EXPECT_EQ(Base32Decode(back.data(), text.c_str(), text.size()), n) << encoded;
        EXPECT_EQ(std::memcmp(back.data(), plain, n), 0);
    }
    std::string lower = "mzxw6ytb";
    uint8_t out[5];
    EXPECT_EQ(Base32Decode(out, lower.c_str(), lower.size()), 5u);
    EXPECT_EQ(std::memcmp(out, "fooba", 5), 0);
}

TEST(Base32, BadLengthsAndNulls)
{
    uint8_t out[8];
    EXPECT_EQ(Base32DecodedSize(7), 0u);
    EXPECT_EQ(Base32Decode(out, "MY=====", 7), 0u);
    // Empty input returns 0 just as bad lengths and null pointers do, so the return value alone
    // does not tell them apart.
    EXPECT_EQ(Base32Decode(out, "", 0), 0u);
    EXPECT_EQ(Base32Decode(nullptr, "MY======", 8), 0u);
    EXPECT_EQ(Base32Decode(out, nullptr, 8), 0u);
    EXPECT_EQ(Base32Encode(nullptr, "a", 1), 0u);
}

TEST(Base16, RoundTripAndCase)
{
    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    // Four bytes need exactly eight digits and no terminator is written, so the text is read back
    // with an explicit length.
    char text[8];
    EXPECT_EQ(Base16Encode(text, bytes, 4), 8u);
    EXPECT_EQ(std::string(text, 8), "007FA5FF");
    uint8_t back[4];
    EXPECT_EQ(Base16Decode(back, "007fa5Ff", 8), 4u);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    // Two digits make one byte, so an odd length is refused as a whole instead of decoding the
    // leading pair.
    EXPECT_EQ(Base16DecodedSize(3), 0u);
    EXPECT_EQ(Base16Decode(back, "abc", 3), 0u);
    EXPECT_EQ(Base16Decode(nullptr, "ab", 2), 0u);
}

} // namespace
