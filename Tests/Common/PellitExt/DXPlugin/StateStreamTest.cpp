/*
 * Checks the binary framing of the state text by writing to and reading from an in-memory COM
 * stream. A block is a four-byte little-endian length, the text, and a NUL that the length
 * includes. MemoryStream owns the stream, whose single seek position is shared by writing and
 * reading, so a test rewinds between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/PellitExt/DXPlugin/StateStream.h"

using namespace PellitExt::DXPlugin;

namespace {

// Holds one reference to the stream, and TRUE makes the last Release free its memory. Do not copy
// it: a copy would release the same pointer again.
struct MemoryStream
{
    MemoryStream() { EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK); }
    ~MemoryStream() { stream->Release(); }
    void Put(const std::vector<unsigned char>& bytes)
    {
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    void Rewind()
    {
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    // Takes the size from Stat and reads from the start, wherever the position was. It leaves the
    // position at the end, so rewind before reading again.
    std::vector<unsigned char> Bytes()
    {
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        Rewind();
        std::vector<unsigned char> bytes(stat.cbSize.QuadPart);
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        return bytes;
    }
    IStream* stream = nullptr;
};

// The text has 36 characters, so the stored length is 37 and the block 41 bytes.
TEST(StateStreamTest, WritesLengthTextAndNulAndReadsThemBack)
{
    const std::string text = "<?xml version=\"1.0\"?><Preset a=\"1\"/>";
    MemoryStream m;
    ASSERT_EQ(WriteStateText(m.stream, text), S_OK);
    const auto bytes = m.Bytes();
    ASSERT_EQ(bytes.size(), 4 + text.size() + 1);
    const uint32_t length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    EXPECT_EQ(length, text.size() + 1);
    EXPECT_EQ(bytes.back(), 0);
    m.Rewind();
    std::string read;
    ASSERT_EQ(ReadStateText(m.stream, read), S_OK);
    EXPECT_EQ(read, text);
}

// Both values fit (n + 1) * 3 / 2 + 4 in integer arithmetic: 999 gives 1500 + 4 = 1504, and 0
// gives 1 + 4 = 5.
TEST(StateStreamTest, SizeEstimateFollowsTheStoredLength)
{
    EXPECT_EQ(StateSizeEstimate(999) + 24, 1528);
    EXPECT_EQ(StateSizeEstimate(0), 5);
}

// A length of 0 is refused because even an empty text is written with length 1 for its NUL. The
// string may be assigned only after the whole block has been read, or "kept" would be lost on a
// cut one.
TEST(StateStreamTest, BadBlocksAreRefusedAndLeaveTheTextAlone)
{
    const std::vector<std::vector<unsigned char>> cases = {
        {},                            // nothing at all
        {1, 0},                        // a cut length
        {0, 0, 0, 0},                  // L = 0
        {10, 0, 0, 0, 'a', 'b', 'c'},  // cut inside the text
        {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, // 4 GiB claimed: refused before allocating
        {0x00, 0x00, 0x00, 0x10, 'a'}, // 256 MiB claimed
    };
    for (const auto& bytes : cases) {
        MemoryStream m;
        m.Put(bytes);
        m.Rewind();
        std::string text = "kept";
        EXPECT_EQ(ReadStateText(m.stream, text), E_FAIL) << bytes.size();
        EXPECT_EQ(text, "kept");
    }
}

// The last byte is dropped only if it is a NUL; dropping it blindly would give "ab".
TEST(StateStreamTest, TextWithoutItsNulStillReads)
{
    MemoryStream m;
    m.Put({3, 0, 0, 0, 'a', 'b', 'c'});
    m.Rewind();
    std::string text;
    ASSERT_EQ(ReadStateText(m.stream, text), S_OK);
    EXPECT_EQ(text, "abc");
}

} // namespace
