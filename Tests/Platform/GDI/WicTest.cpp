/*
 * Pulls small 32-bit canvases through the imaging factory's stages and compares exact pixel
 * values. A bitmap made from an HBITMAP feeds a clip, a scaler and a flip rotator, each taking the
 * previous object as its source, so they must be set up in that order. Pixels come out through
 * CopyPixels on the last stage. The error test stops at single stages and checks that refused
 * calls leave the caller's buffer alone.
 */
#include "Platform/COM/Com.h"
#include "Platform/GDI/Wic.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using GdiTest::Canvas;

namespace {

// Owns one COM reference and releases it at the end of the scope. The address operator exposes the
// raw slot without releasing what it holds, so fill a Ref once, while it is still null. Copying
// does not add a reference, so pass p on instead of the Ref itself.
template <class T>
struct Ref
{
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    T* p = nullptr;
};

} // namespace

TEST(Wic, FactoryComesFromCoCreateInstance)
{
    Ref<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    Ref<IUnknown> unknown;
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    Ref<IUnknown> wrong;
    EXPECT_EQ(factory->QueryInterface(IID_IWICBitmap, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
}

// The graphics layer's quality stretch: wrap, clip, Fant-scale, flip into bottom-up rows, copy into a DIB.
TEST(Wic, ClipScaleAndFlipFillABottomUpTarget)
{
    Canvas src(4, 2), dst(4, 4);
    for (int x = 0; x < 4; ++x) {
        // 0x80800000 is premultiplied: alpha and red are both 0x80, which means full red at about
        // half opacity.
        src.SetArgb(x, 0, x < 2 ? 0x80800000 : 0xFF0000FF); // the right half lies outside the clip below
        src.SetArgb(x, 1, 0xFF00FF00);
    }
    Ref<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    Ref<IWICBitmap> bitmap, clipped;
    ASSERT_EQ(factory->CreateBitmapFromHBITMAP(src.bitmap, nullptr, WICBitmapUsePremultipliedAlpha, &bitmap), S_OK);
    // The numbers are x, y, width and height, so columns 0 and 1 stay and the blue of columns 2
    // and 3 cannot bleed into the scaled edge.
    ASSERT_EQ(factory->CreateBitmapFromSourceRect(bitmap.p, 0, 0, 2, 2, &clipped), S_OK);
    Ref<IWICBitmapScaler> scaler;
    ASSERT_EQ(factory->CreateBitmapScaler(&scaler), S_OK);
    ASSERT_EQ(scaler->Initialize(clipped.p, 4, 4, WICBitmapInterpolationModeFant), S_OK);
    Ref<IWICBitmapFlipRotator> flipper;
    ASSERT_EQ(factory->CreateBitmapFlipRotator(&flipper), S_OK);
    ASSERT_EQ(flipper->Initialize(scaler.p, WICBitmapTransformFlipVertical), S_OK);
    const WICRect all{0, 0, 4, 4};
    // Four pixels of 4 bytes give a stride of 16, and four rows give 64 bytes. The flip puts the
    // picture's top row last in memory, where a bottom-up DIB expects it.
    ASSERT_EQ(flipper->CopyPixels(&all, 16, 64, static_cast<BYTE*>(dst.bits)), S_OK);
    EXPECT_EQ(dst.Argb(0, 0), 0x80800000u); // top of the picture, alpha kept
    EXPECT_EQ(dst.Argb(3, 3), 0xFF00FF00u);
    UINT w = 0, h = 0;
    flipper->GetSize(&w, &h);
    EXPECT_EQ(w, 4u);
    WICPixelFormatGUID format{};
    flipper->GetPixelFormat(&format);
    EXPECT_TRUE(format == GUID_WICPixelFormat32bppPBGRA);
}

TEST(Wic, BadArgumentsFailWithoutWriting)
{
    Canvas src(2, 2);
    Ref<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(&factory));
    ASSERT_NE(factory.p, nullptr);
    Ref<IWICBitmap> bitmap, clipped;
    EXPECT_TRUE(FAILED(factory->CreateBitmapFromHBITMAP(nullptr, nullptr, WICBitmapUseAlpha, &bitmap)));
    ASSERT_EQ(factory->CreateBitmapFromHBITMAP(src.bitmap, nullptr, WICBitmapUseAlpha, &bitmap), S_OK);
    // Starting at column 1 with width 2 would end at column 3 of a bitmap 2 wide.
    EXPECT_TRUE(FAILED(factory->CreateBitmapFromSourceRect(bitmap.p, 1, 0, 2, 2, &clipped)));
    EXPECT_EQ(clipped.p, nullptr);
    Ref<IWICBitmapScaler> scaler;
    factory->CreateBitmapScaler(&scaler);
    std::vector<BYTE> buffer(16, 0xAB);
    EXPECT_TRUE(FAILED(scaler->CopyPixels(nullptr, 8, 16, buffer.data()))); // not initialised
    ASSERT_EQ(scaler->Initialize(bitmap.p, 2, 2, WICBitmapInterpolationModeFant), S_OK);
    // A scaler accepts its source once; the second Initialize is refused even with the same
    // arguments.
    EXPECT_TRUE(FAILED(scaler->Initialize(bitmap.p, 2, 2, WICBitmapInterpolationModeFant)));
    // Two rows of 8 bytes need 16, so a size of 15 is one byte short.
    EXPECT_EQ(scaler->CopyPixels(nullptr, 8, 15, buffer.data()), WINCODEC_ERR_INSUFFICIENTBUFFER);
    EXPECT_EQ(buffer[0], 0xAB);
    // The last two numbers are width and height, not right and bottom, so this rectangle runs past
    // the 2 by 2 source.
    const WICRect outside{1, 1, 2, 2};
    EXPECT_EQ(scaler->CopyPixels(&outside, 8, 16, buffer.data()), E_INVALIDARG);
    EXPECT_EQ(scaler->CopyPixels(nullptr, 8, 16, buffer.data()), S_OK);
    Ref<IWICBitmapFlipRotator> flipper;
    factory->CreateBitmapFlipRotator(&flipper);
    EXPECT_EQ(flipper->Initialize(bitmap.p, WICBitmapTransformRotate90), WINCODEC_ERR_UNSUPPORTEDOPERATION);
}

TEST(Wic, FantAveragesWhenShrinkingAndFlipsHorizontally)
{
    Canvas src(4, 1);
    src.SetArgb(0, 0, 0xFFFFFFFF);
    src.SetArgb(1, 0, 0xFF000000);
    src.SetArgb(2, 0, 0x80800000);
    src.SetArgb(3, 0, 0x80800000);
    Ref<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(&factory));
    ASSERT_NE(factory.p, nullptr);
    Ref<IWICBitmap> bitmap;
    ASSERT_EQ(factory->CreateBitmapFromHBITMAP(src.bitmap, nullptr, WICBitmapUsePremultipliedAlpha, &bitmap), S_OK);
    Ref<IWICBitmapScaler> scaler;
    factory->CreateBitmapScaler(&scaler);
    ASSERT_EQ(scaler->Initialize(bitmap.p, 2, 1, WICBitmapInterpolationModeFant), S_OK);
    Ref<IWICBitmapFlipRotator> flipper;
    factory->CreateBitmapFlipRotator(&flipper);
    ASSERT_EQ(flipper->Initialize(scaler.p, WICBitmapTransformFlipHorizontal), S_OK);
    DWORD out[2] = {};
    ASSERT_EQ(flipper->CopyPixels(nullptr, 8, 8, reinterpret_cast<BYTE*>(out)), S_OK);
    // Shrinking 4 to 2 averages neighbouring pairs. White and black give 127.5 per colour channel,
    // rounded up to 0x80, while the two equal red pixels stay as they are. The horizontal flip
    // then puts the right-hand pair first.
    EXPECT_EQ(out[0], 0x80800000u);
    EXPECT_EQ(out[1], 0xFF808080u);
}
