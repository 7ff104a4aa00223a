#pragma once
// The imaging component as far as the graphics layer uses it: a factory (made with CoCreateInstance of
// CLSID_WICImagingFactory) that wraps an HBITMAP, clips it to a rectangle, scales it with the Fant
// (area-averaging) interpolation and flips it, each step a bitmap source whose pixels CopyPixels reads.
// Only the methods the product calls are declared; every pixel is 32-bit BGRA.

#include "Platform/COM/Unknown.h"
#include "Platform/GDI/Gdi.h"

using WICPixelFormatGUID = GUID;
using REFWICPixelFormatGUID = const GUID&;

enum WICBitmapAlphaChannelOption
{
    WICBitmapUseAlpha = 0,
    WICBitmapUsePremultipliedAlpha = 1,
    WICBitmapIgnoreAlpha = 2,
};

enum WICBitmapInterpolationMode
{
    WICBitmapInterpolationModeNearestNeighbor = 0,
    WICBitmapInterpolationModeLinear = 1,
    WICBitmapInterpolationModeCubic = 2,
    WICBitmapInterpolationModeFant = 3,
    WICBitmapInterpolationModeHighQualityCubic = 4,
};

enum WICBitmapTransformOptions
{
    WICBitmapTransformRotate0 = 0,
    WICBitmapTransformRotate90 = 1,
    WICBitmapTransformRotate180 = 2,
    WICBitmapTransformRotate270 = 3,
    WICBitmapTransformFlipHorizontal = 8,
    WICBitmapTransformFlipVertical = 16,
};

struct WICRect
{
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

#define WINCODEC_ERR_WRONGSTATE ZM_HR(0x88982F04)
#define WINCODEC_ERR_UNSUPPORTEDOPERATION ZM_HR(0x88982F81)
#define WINCODEC_ERR_INSUFFICIENTBUFFER ZM_HR(0x88982F8C)

DEFINE_GUID(CLSID_WICImagingFactory, 0xcacaf262, 0x9370, 0x4615, 0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a);
DEFINE_GUID(IID_IWICImagingFactory, 0xec5ec8a9, 0xc395, 0x4314, 0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70);
DEFINE_GUID(IID_IWICBitmapSource, 0x00000120, 0xa8f2, 0x4877, 0xba, 0x0a, 0xfd, 0x2b, 0x66, 0x45, 0xfb, 0x94);
DEFINE_GUID(IID_IWICBitmap, 0x00000121, 0xa8f2, 0x4877, 0xba, 0x0a, 0xfd, 0x2b, 0x66, 0x45, 0xfb, 0x94);
DEFINE_GUID(IID_IWICBitmapScaler, 0x00000302, 0xa8f2, 0x4877, 0xba, 0x0a, 0xfd, 0x2b, 0x66, 0x45, 0xfb, 0x94);
DEFINE_GUID(IID_IWICBitmapFlipRotator, 0x5009834f, 0x2d6a, 0x41ce, 0x9e, 0x1b, 0x17, 0xc5, 0xaf, 0xf7, 0xa7, 0x82);
DEFINE_GUID(GUID_WICPixelFormat32bppBGRA, 0x6fddc324, 0x4e03, 0x4bfe, 0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f);
DEFINE_GUID(GUID_WICPixelFormat32bppPBGRA, 0x6fddc324, 0x4e03, 0x4bfe, 0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10);

struct IWICBitmapSource : public IUnknown
{
    STDMETHOD(GetSize)(UINT* puiWidth, UINT* puiHeight) PURE;
    STDMETHOD(GetPixelFormat)(WICPixelFormatGUID* pPixelFormat) PURE;
    STDMETHOD(GetResolution)(double* pDpiX, double* pDpiY) PURE;
    // Rows are top-down; stride and buffer size are in bytes.
    STDMETHOD(CopyPixels)(const WICRect* prc, UINT cbStride, UINT cbBufferSize, BYTE* pbBuffer) PURE;
};

struct IWICBitmap : public IWICBitmapSource
{};

struct IWICBitmapScaler : public IWICBitmapSource
{
    STDMETHOD(Initialize)
    (IWICBitmapSource* pISource, UINT uiWidth, UINT uiHeight, WICBitmapInterpolationMode mode) PURE;
};

struct IWICBitmapFlipRotator : public IWICBitmapSource
{
    STDMETHOD(Initialize)(IWICBitmapSource* pISource, WICBitmapTransformOptions options) PURE;
};

struct IWICImagingFactory : public IUnknown
{
    STDMETHOD(CreateBitmapFromHBITMAP)
    (HBITMAP hBitmap, HPALETTE hPalette, WICBitmapAlphaChannelOption options, IWICBitmap** ppIBitmap) PURE;
    STDMETHOD(CreateBitmapFromSourceRect)
    (IWICBitmapSource* pIBitmapSource, UINT x, UINT y, UINT width, UINT height, IWICBitmap** ppIBitmap) PURE;
    STDMETHOD(CreateBitmapScaler)(IWICBitmapScaler** ppIBitmapScaler) PURE;
    STDMETHOD(CreateBitmapFlipRotator)(IWICBitmapFlipRotator** ppIBitmapFlipRotator) PURE;
};
