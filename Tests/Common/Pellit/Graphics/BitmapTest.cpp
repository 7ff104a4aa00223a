#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;

namespace {

RGBQUAD PaletteEntry(HBITMAP bitmap, UINT index)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RGBQUAD entry{};
    GetDIBColorTable(dc, index, 1, &entry);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return entry;
}

} // namespace

TEST(BitmapTest, CreateDIBRefusesEmptySizesWithoutMakingAnything)
{
    const DWORD before = GdiGetLiveObjectCount();
    EXPECT_EQ(CreateDIB(C2DSize(0, 5), 32), nullptr);
    EXPECT_EQ(CreateDIB(C2DSize(5, 0), 24), nullptr);
    EXPECT_EQ(CreateDIB(C2DSize(-1, 5), 8), nullptr);
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

TEST(BitmapTest, PalettesAreGreyRampForEightBitsAndBlackWhiteForOne)
{
    CDIBBitmap grey(C2DSize(2, 2), 8);
    for (UINT i : {0u, 1u, 100u, 255u}) {
        const RGBQUAD e = PaletteEntry(grey.GetNativeHandle(), i);
        EXPECT_EQ(e.rgbRed, i);
        EXPECT_EQ(e.rgbGreen, i);
        EXPECT_EQ(e.rgbBlue, i);
    }
    CDIBBitmap mono(C2DSize(2, 2), 1);
    EXPECT_EQ(PaletteEntry(mono.GetNativeHandle(), 0).rgbRed, 0);
    EXPECT_EQ(PaletteEntry(mono.GetNativeHandle(), 1).rgbRed, 255);
}

TEST(BitmapTest, RowStridesAndClearFollowTheDepth)
{
    struct Case
    {
        uint32_t bits;
        int32_t strideBytes;
    };
    for (const Case c : {Case{8, 4}, Case{16, 8}, Case{24, 12}, Case{32, 12}}) {
        SCOPED_TRACE(c.bits);
        CDIBBitmap bitmap(C2DSize(3, 2), c.bits);
        BITMAP bm{};
        ASSERT_NE(GetObjectA(bitmap.GetNativeHandle(), sizeof(bm), &bm), 0);
        EXPECT_EQ(bm.bmWidthBytes, c.strideBytes);
        auto* bytes = static_cast<uint8_t*>(bitmap.GetBits());
        std::memset(bytes, 0xAB, static_cast<size_t>(c.strideBytes) * 2);
        bitmap.Clear();
        for (int32_t i = 0; i < c.strideBytes * 2; ++i)
            ASSERT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(DIBRowStride8(3), 4);
    EXPECT_EQ(DIBRowStride16(3), 4);
    EXPECT_EQ(DIBRowStride24(3), 12);
}

TEST(BitmapTest, PixelAccessAddressesBottomUpRowsAndConvertsColours)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    access->SetPixel(C2DPoint(0, 0), CColor(255, 0, 0));
    const auto* words = static_cast<const uint32_t*>(bitmap.GetBits());
    EXPECT_EQ(words[2], 0xFFFF0000u); // second memory row holds the top row
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(access->GetPixel(C2DPoint(0, 0)), CColor(255, 0, 0));

    CDIBBitmap grey(C2DSize(2, 2), 8);
    std::unique_ptr<IRGBPixelAccess> greyAccess(grey.CreatePixelAccess());
    greyAccess->SetPixel(C2DPoint(1, 1), CColor(100, 50, 0));
    EXPECT_EQ(static_cast<const uint8_t*>(grey.GetBits())[1], 50);
    EXPECT_EQ(greyAccess->GetPixel(C2DPoint(1, 1)), CColor(50, 50, 50));

    CDIBBitmap wide(C2DSize(3, 1), 16);
    std::unique_ptr<IRGBPixelAccess> wideAccess(wide.CreatePixelAccess());
    wideAccess->SetPixel(C2DPoint(2, 0), CColor(255, 128, 8));
    EXPECT_EQ(static_cast<const uint16_t*>(wide.GetBits())[2], 0x7E01);

    CDIBBitmap rgb(C2DSize(3, 2), 24);
    std::unique_ptr<IRGBPixelAccess> rgbAccess(rgb.CreatePixelAccess());
    rgbAccess->SetPixel(C2DPoint(2, 0), CColor(1, 2, 3));
    const auto* bytes = static_cast<const uint8_t*>(rgb.GetBits());
    EXPECT_EQ(bytes[12 + 6], 3);
    EXPECT_EQ(bytes[12 + 8], 1);
}

TEST(BitmapTest, PixelAccessNeedsPixelMemoryAndFallsBackToGdiForOneBit)
{
    HBITMAP ddb = CreateBitmap(4, 4, 1, 32, nullptr);
    CBitmap device(ddb);
    EXPECT_EQ(device.CreatePixelAccess(), nullptr);

    CDIBBitmap mono(C2DSize(4, 4), 1);
    std::unique_ptr<IRGBPixelAccess> access(mono.CreatePixelAccess());
    ASSERT_NE(access, nullptr);
    access->SetPixel(C2DPoint(1, 2), CColor(255, 255, 255));
    EXPECT_EQ(access->GetPixel(C2DPoint(1, 2)), CColor(255, 255, 255));
    EXPECT_EQ(access->GetPixel(C2DPoint(0, 0)), CColor(0, 0, 0));
}

TEST(BitmapTest, ConvertTo32BitsOnlyConvertsTwentyFourBitBitmaps)
{
    HBITMAP deep = CreateDIB(C2DSize(2, 2), 32);
    EXPECT_EQ(ConvertBitmapTo32Bits(deep), deep);
    HBITMAP grey = CreateDIB(C2DSize(2, 2), 8);
    EXPECT_EQ(ConvertBitmapTo32Bits(grey), grey);
    DeleteObject(deep);
    DeleteObject(grey);

    HBITMAP rgb = CreateDIB(C2DSize(2, 1), 24);
    auto* bytes = static_cast<uint8_t*>(GetBitmapBits(rgb));
    bytes[0] = 10, bytes[1] = 20, bytes[2] = 30;
    const DWORD before = GdiGetLiveObjectCount();
    HBITMAP converted = ConvertBitmapTo32Bits(rgb);
    ASSERT_NE(converted, rgb);
    EXPECT_EQ(GetObjectType(rgb), 0u) << "the old bitmap is deleted";
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
    EXPECT_EQ(GetBitmapBitsPerPixel(converted), 32u);
    EXPECT_EQ(GraphicsTest::Pixel32(converted, 0, 0), 0xFF1E140Au);
    EXPECT_EQ(GraphicsTest::Pixel32(converted, 1, 0), 0xFF000000u);
    DeleteObject(converted);
}

TEST(BitmapTest, SharesDeleteTheHandleOnceAfterTheLast)
{
    auto* first = new CSharedBitmap(CreateDIB(C2DSize(2, 2), 32));
    HBITMAP handle = first->GetNativeHandle();
    ISharedBitmap* second = first->Share();
    ISharedBitmap* third = second->Share();
    EXPECT_EQ(first->GetShareCount(), 3);
    EXPECT_EQ(third->GetNativeHandle(), handle);
    delete second;
    delete first;
    EXPECT_NE(GetObjectType(handle), 0u);
    delete third;
    EXPECT_EQ(GetObjectType(handle), 0u);

    CSharedBitmap empty(static_cast<HBITMAP>(nullptr));
    std::unique_ptr<ISharedBitmap> emptyShare(empty.Share());
    EXPECT_EQ(emptyShare->GetNativeHandle(), nullptr);

    CSharedImage image(CreateDIB(C2DSize(3, 1), 32));
    std::unique_ptr<ISharedImage> imageShare(image.Share());
    EXPECT_EQ(image.GetShareCount(), 2);
    EXPECT_EQ(imageShare->GetSize(), C2DSize(3, 1));
    EXPECT_EQ(imageShare->GetBitsPerPixel(), 32u);
}

TEST(BitmapTest, AdapterDetachLeavesTheBitmapAlive)
{
    HBITMAP handle = CreateDIB(C2DSize(2, 2), 32);
    {
        CBitmapAdapter adapter(handle);
        EXPECT_EQ(adapter.Detach(), handle);
    }
    EXPECT_NE(GetObjectType(handle), 0u);
    DeleteObject(handle);
}

TEST(BitmapTest, DIBBitmapResizesAndLosesItsHandleForEmptySizes)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 24);
    bitmap.SetSize(C2DSize(5, 3));
    EXPECT_EQ(bitmap.GetSize(), C2DSize(5, 3));
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 24u);
    bitmap.SetSize(C2DSize(0, 3));
    EXPECT_EQ(bitmap.GetNativeHandle(), nullptr);
    EXPECT_EQ(bitmap.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(bitmap.CreatePixelAccess(), nullptr);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 24u);
}

TEST(BitmapTest, SelectedDIBAndRegionHelpers)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetSelectedDIB(dc), nullptr) << "the default 1 x 1 bitmap is not a DIB section";
    HGDIOBJ previous = SelectObject(dc, bitmap.GetNativeHandle());
    EXPECT_EQ(GetSelectedDIB(dc), bitmap.GetNativeHandle());
    SelectObject(dc, previous);
    DeleteDC(dc);

    HRGN empty = CreateRectRgn(5, 5, 5, 15);
    HRGN full = CreateRectRgn(0, 0, 3, 3);
    EXPECT_TRUE(IsRegionEmpty(empty));
    EXPECT_FALSE(IsRegionEmpty(full));
    EXPECT_TRUE(IsRegionEmpty(nullptr));
    DeleteGDIObject(empty);
    DeleteGDIObject(full);
    DeleteGDIObject(nullptr);
}

// Every channel of a 32-bit blend moves by floor((C - b) w / 256) on its own, whatever its neighbours
// hold: no lane carries into the next. Alpha becomes floor(A (255 - w) / 256) + w.
TEST(BitmapTest, ThirtyTwoBitBlendMovesEachChannelOnItsOwn)
{
    auto expected = [](int32_t b, int32_t c, int32_t w) { return static_cast<uint32_t>(b + (((c - b) * w) >> 8)); };
    int mismatches = 0;
    for (int32_t w = 1; w <= 255; ++w)
        for (int32_t b = 0; b <= 255; ++b)
            for (int32_t c = 0; c <= 255; ++c) {
                // Red and blue hold the pair, green its mirror; alpha takes b.
                const uint32_t old = static_cast<uint32_t>(b) << 24 | static_cast<uint32_t>(b) << 16 |
                                     static_cast<uint32_t>(255 - b) << 8 | static_cast<uint32_t>(b);
                const uint32_t packed = 0xFF000000u | static_cast<uint32_t>(c) << 16 |
                                        static_cast<uint32_t>(255 - c) << 8 | static_cast<uint32_t>(c);
                uint32_t pixel = old;
                CDIB32BGRIterator::Blend(&pixel, packed, w);
                const uint32_t want = static_cast<uint32_t>(((b * (255 - w)) >> 8) + w) << 24 |
                                      expected(b, c, w) << 16 | expected(255 - b, 255 - c, w) << 8 | expected(b, c, w);
                if (pixel != want && ++mismatches <= 5)
                    ADD_FAILURE() << "w " << w << ", b " << b << ", C " << c << ": " << std::hex << pixel
                                  << " instead of " << want;
            }
    EXPECT_EQ(mismatches, 0);
}
