/*
 * Checks which audio formats are accepted and how samples are turned into float and back, one test
 * per rule. Most tests start from Format, which builds a consistent header that a test then spoils
 * in one place, so a refusal can be traced to that field. Media type tests wrap such a header in
 * an AM_MEDIA_TYPE that only borrows it. The conversion tests pin exact results at the ends of the
 * range, where scaling, clamping and truncation differ. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Common/PellitExt/DXPlugin/SampleFormat.h"

using namespace PellitExt::DXPlugin;

namespace {

// Derives the block size and byte rate from the other fields, so a case is refused for the field
// it names and not for a mismatch. For 2 channels of 16 bits at 44100 Hz the block is 2 * 16 / 8 =
// 4 bytes and the byte rate 176400. The byte rate is a DWORD and wraps for the 0xFFFFFFFF case.
// cbSize stays 0.
WAVEFORMATEX Format(WORD tag, WORD channels, WORD bits, DWORD rate = 44100)
{
    WAVEFORMATEX f{};
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// The table fixes both ends of the rate range: 7999 is refused and 8000 taken, 768000 taken and
// 768001 refused. Integer samples pass with 8 or 16 bits and float with 32; three channels are
// refused even when the rest is consistent.
TEST(SampleFormatTest, AcceptsOnlyTheStreamedFormats)
{
    struct Case
    {
        WAVEFORMATEX format;
        HRESULT expected;
    };
    // Two channels of 16 bits need a block of 4 bytes; 2 would fit one channel only, so just the
    // alignment is wrong here.
    WAVEFORMATEX badAlign = Format(WAVE_FORMAT_PCM, 2, 16);
    badAlign.nBlockAlign = 2;
    WAVEFORMATEX zeroAlign = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    zeroAlign.nBlockAlign = 0;
    const Case cases[] = {
        {Format(WAVE_FORMAT_PCM, 1, 16), S_OK},
        {Format(WAVE_FORMAT_PCM, 2, 8), S_OK},
        {Format(WAVE_FORMAT_EXTENSIBLE, 2, 16), S_OK},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32), S_OK},
        {Format(WAVE_FORMAT_PCM, 2, 24), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_PCM, 3, 16), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 2, 16), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_EXTENSIBLE, 2, 32), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_PCM, 1, 16, 0), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_PCM, 1, 16, 7999), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_PCM, 1, 16, 8000), S_OK},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32, 768000), S_OK},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32, 768001), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32, 100000000), VFW_E_TYPE_NOT_ACCEPTED},
        {Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32, 0xFFFFFFFFu), VFW_E_TYPE_NOT_ACCEPTED},
        {badAlign, VFW_E_TYPE_NOT_ACCEPTED},
        {zeroAlign, VFW_E_TYPE_NOT_ACCEPTED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAudioFormat(c.format), c.expected)
            << c.format.wFormatTag << "/" << c.format.nChannels << "/" << c.format.wBitsPerSample;
}

TEST(SampleFormatTest, MediaTypeNeedsAudioUncompressedAndAWholeFormatBlock)
{
    // The media type points at this local header and does not own it, so the header must outlive
    // mt and its copies.
    WAVEFORMATEX wfx = Format(WAVE_FORMAT_PCM, 2, 16);
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Audio;
    mt.cbFormat = sizeof wfx;
    mt.pbFormat = reinterpret_cast<BYTE*>(&wfx);
    EXPECT_EQ(CheckAudioMediaType(&mt), S_OK);
    EXPECT_EQ(CheckAudioMediaType(nullptr), E_POINTER);
    // Copying the structure copies the pointer, not the format block. This and the later variants
    // share wfx and change one field each, which leaves that field as the sole reason for the
    // refusal.
    AM_MEDIA_TYPE video = mt;
    video.majortype = GUID{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    EXPECT_EQ(CheckAudioMediaType(&video), VFW_E_TYPE_NOT_ACCEPTED);
    AM_MEDIA_TYPE compressed = mt;
    compressed.bTemporalCompression = TRUE;
    EXPECT_EQ(CheckAudioMediaType(&compressed), VFW_E_TYPE_NOT_ACCEPTED);
    AM_MEDIA_TYPE shortBlock = mt;
    // WAVEFORMATEX is packed to 18 bytes, so 17 is the longest block that still cuts it.
    shortBlock.cbFormat = 17;
    EXPECT_EQ(CheckAudioMediaType(&shortBlock), VFW_E_TYPE_NOT_ACCEPTED);
    AM_MEDIA_TYPE noBlock = mt;
    noBlock.pbFormat = nullptr;
    EXPECT_EQ(CheckAudioMediaType(&noBlock), VFW_E_TYPE_NOT_ACCEPTED);
}

// An extensible block long enough to carry its sub-format is streamed only as PCM; the 18-byte form and a
// block whose extra size leaves the sub-format out are taken by their bits alone.
TEST(SampleFormatTest, AnExtensibleFormatThatCarriesItsSubFormatMustBePCM)
{
    // {73646976-0000-0010-8000-00AA00389B71}
    const GUID other = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    // formatBytes becomes cbFormat and extraBytes becomes cbSize. The sub-format counts only when
    // both reach it: 18 header bytes + 22 extra = 40. With 40 and 21, or 39 and 22, it is ignored,
    // and even the foreign GUID passes on its 16 bits.
    struct Case
    {
        const char* name;
        WORD bits;
        GUID subFormat;
        ULONG formatBytes;
        WORD extraBytes;
        HRESULT expected;
    };
    const Case cases[] = {
        {"pcm 16", 16, KSDATAFORMAT_SUBTYPE_PCM, 40, 22, S_OK},
        {"pcm 8", 8, KSDATAFORMAT_SUBTYPE_PCM, 40, 22, S_OK},
        {"pcm in a longer block", 16, KSDATAFORMAT_SUBTYPE_PCM, 48, 30, S_OK},
        {"float sub-format with 16 bits", 16, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, 40, 22, VFW_E_TYPE_NOT_ACCEPTED},
        {"unknown sub-format with 8 bits", 8, other, 40, 22, VFW_E_TYPE_NOT_ACCEPTED},
        {"float sub-format with 32 bits", 32, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, 40, 22, VFW_E_TYPE_NOT_ACCEPTED},
        {"18-byte form", 16, other, 18, 0, S_OK},
        {"extra size says the sub-format is absent", 16, other, 40, 21, S_OK},
        {"block too short for the extra size", 16, other, 39, 22, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer holds at least a whole WAVEFORMATEXTENSIBLE, so the copy below fits even when
        // the case claims 18 or 39 bytes. What the check may read is set by cbFormat, not by this
        // size.
        std::vector<BYTE> block(std::max<size_t>(c.formatBytes, sizeof(WAVEFORMATEXTENSIBLE)));
        WAVEFORMATEXTENSIBLE wfx{};
        wfx.Format = Format(WAVE_FORMAT_EXTENSIBLE, 2, c.bits);
        // Must follow the assignment of Format, which would reset the extra size to 0.
        wfx.Format.cbSize = c.extraBytes;
        wfx.Samples.wValidBitsPerSample = c.bits;
        wfx.SubFormat = c.subFormat;
        std::memcpy(block.data(), &wfx, sizeof wfx);
        AM_MEDIA_TYPE mt{};
        mt.majortype = MEDIATYPE_Audio;
        mt.cbFormat = c.formatBytes;
        mt.pbFormat = block.data();
        EXPECT_EQ(CheckAudioMediaType(&mt), c.expected);
    }
}

// Compares what the samples are, not the layout: plain and extensible 16-bit PCM match although
// one is mono and the other stereo, while float never matches the integer cases here.
TEST(SampleFormatTest, PinsMustAgreeOnTheSampleKind)
{
    EXPECT_TRUE(HaveSameSampleKind(Format(WAVE_FORMAT_PCM, 1, 16), Format(WAVE_FORMAT_EXTENSIBLE, 2, 16)));
    EXPECT_FALSE(HaveSameSampleKind(Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32), Format(WAVE_FORMAT_PCM, 2, 16)));
    EXPECT_FALSE(HaveSameSampleKind(Format(WAVE_FORMAT_PCM, 2, 8), Format(WAVE_FORMAT_IEEE_FLOAT, 2, 32)));
}

// The scale is 1/32767 for 16 bits and 1/127 for 8 bits, where 128 is the zero point. The positive
// end thus lands on 1.0 and the negative end slightly beyond -1.0: -32768 gives about -1.00003 and
// the byte 0 gives -128/127, about -1.0079.
TEST(SampleFormatTest, IntegerSamplesScaleToFloat)
{
    const int16_t in16[] = {-32768, -1, 0, 1, 32767};
    float out[5];
    Int16ToFloat(in16, out, 5);
    // Integer input is not clamped on its way to float; a clamp would make this exactly -1.0.
    EXPECT_LT(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[1], -3.051851e-5f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NEAR(out[4], 1.0f, 1e-6);
    const uint8_t in8[] = {0, 127, 128, 255};
    UInt8ToFloat(in8, out, 4);
    EXPECT_FLOAT_EQ(out[0], -128 * 0.007874016f);
    EXPECT_FLOAT_EQ(out[1], -0.007874016f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NEAR(out[3], 1.0f, 1e-6);
}

// Truncation is toward zero, before the 8-bit offset of 128 is added: -0.5 * 127 = -63.5 becomes
// -63 and then 65, where truncating after the offset would give 64. Likewise 0.99999 * 32767 =
// 32766.67 becomes 32766. Clamping to -1.0 makes the lowest outputs -32767 and 1, and NaN comes
// out as the zero point.
TEST(SampleFormatTest, FloatsAreClampedScaledAndTruncated)
{
    std::vector<float> samples = {1.5f, -1.5f, 0.99999f, -0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<int16_t> out16(samples.size());
    std::vector<float> copy = samples;
    FloatToInt16(copy.data(), out16.data(), copy.size());
    EXPECT_EQ(out16, (std::vector<int16_t>{32767, -32767, 32766, -16383, 0, 0}));
    EXPECT_EQ(copy[0], 1.0f) << "the clamped value is written back";
    std::vector<uint8_t> out8(samples.size());
    // The first conversion wrote clamped values into the copy, so it is refilled to give the 8-bit
    // conversion the out-of-range input again.
    copy = samples;
    FloatToUInt8(copy.data(), out8.data(), copy.size());
    EXPECT_EQ(out8, (std::vector<uint8_t>{255, 1, 254, 65, 128, 128}));
}

TEST(SampleFormatTest, SilenceIsEverySampleAtMostATenthOfANano)
{
    std::vector<float> block(512, 0.99e-10f); // the float nearest 1e-10 lies just above it
    // A negative sample shows that the magnitude is compared, not the signed value.
    block[7] = -0.99e-10f;
    EXPECT_TRUE(IsSilent(block.data(), block.size()));
    // One louder sample in the middle is enough, so the scan may not stop at the start of the
    // block.
    block[300] = 2e-10f;
    EXPECT_FALSE(IsSilent(block.data(), block.size()));
    // An empty block counts as silent, and its pointer may be null.
    EXPECT_TRUE(IsSilent(nullptr, 0));
}

} // namespace
