// The imaging factory: bitmap sources over copies of GDI bitmaps, a clipper, the Fant scaler and a
// flipper. Its class object is registered with COM when the library loads.

#include "Platform/GDI/Wic.h"

#include "Platform/COM/Com.h"
#include "Platform/GDI/GdiObjects.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

using namespace ZmGdi;

namespace {

// Sources larger than this are refused before anything is allocated.
constexpr unsigned long long kMaxPixels = 1ULL << 26;

// Reference counting and interface lookup for the objects created here. The count starts at one
// and belongs to whoever called new, so a creator either passes that reference on or drops it with
// Release. Accepts names the ids a class answers to besides IUnknown.
template <class Interface>
class ComObject : public Interface
{
public:
    virtual ~ComObject() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // One pointer serves each accepted id because the interfaces form a single inheritance
        // chain, so Accepts must admit only Interface itself or one of its bases.
        if (riid == IID_IUnknown || Accepts(riid)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because after the delete m_refs no longer exists to be
        // read.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual bool Accepts(REFIID riid) const = 0;

private:
    std::atomic<ULONG> m_refs{1};
};

// Every source produces its whole image top-down; CopyPixels cuts the requested rectangle from it.
template <class Interface>
class Source : public ComObject<Interface>
{
public:
    STDMETHODIMP GetSize(UINT* w, UINT* h) override
    {
        if (!w || !h)
            return E_INVALIDARG;
        // The size goes through locals so that the caller's variables stay untouched when Size
        // fails, as it does on a transform without a source.
        UINT sw = 0, sh = 0;
        const HRESULT hr = Size(sw, sh);
        if (FAILED(hr))
            return hr;
        *w = sw;
        *h = sh;
        return S_OK;
    }
    STDMETHODIMP GetPixelFormat(WICPixelFormatGUID* format) override
    {
        if (!format)
            return E_INVALIDARG;
        *format = Format();
        return S_OK;
    }
    STDMETHODIMP GetResolution(double* x, double* y) override
    {
        if (!x || !y)
            return E_INVALIDARG;
        *x = *y = 96.0;
        return S_OK;
    }
    // Calls Pixels for the whole image each time and then cuts the rectangle out, so reading a
    // chain of transforms strip by strip repeats the full work for each strip. A null rectangle
    // means the whole image.
    STDMETHODIMP CopyPixels(const WICRect* prc, UINT stride, UINT bufferSize, BYTE* buffer) override
    {
        if (!buffer)
            return E_INVALIDARG;
        std::vector<DWORD> px;
        UINT w = 0, h = 0;
        HRESULT hr = Pixels(px, w, h);
        if (FAILED(hr))
            return hr;
        WICRect r = prc ? *prc : WICRect{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
        // X and Y are tested against the image first, so w - r.X and h - r.Y cannot wrap around.
        // With w = 10 and X = 8, a Width of 2 passes and 3 is refused.
        if (r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0 || static_cast<UINT>(r.X) > w ||
            static_cast<UINT>(r.Y) > h || static_cast<UINT>(r.Width) > w - r.X || static_cast<UINT>(r.Height) > h - r.Y)
            return E_INVALIDARG;
        // An empty rectangle succeeds whatever the stride and buffer size are; past this point
        // Height - 1 is at least 0.
        if (r.Width == 0 || r.Height == 0)
            return S_OK;
        const unsigned long long rowBytes = 4ULL * static_cast<UINT>(r.Width);
        if (stride < rowBytes)
            return E_INVALIDARG;
        // The last row needs only its pixels, not a full stride: 3 rows of 2 pixels at stride 12
        // take 12 * 2 + 8 = 32 bytes, not 36.
        if (static_cast<unsigned long long>(stride) * (r.Height - 1) + rowBytes > bufferSize)
            return WINCODEC_ERR_INSUFFICIENTBUFFER;
        for (INT y = 0; y < r.Height; ++y)
            std::memcpy(buffer + static_cast<size_t>(y) * stride, px.data() + static_cast<size_t>(r.Y + y) * w + r.X,
                        static_cast<size_t>(rowBytes));
        return S_OK;
    }

    virtual HRESULT Size(UINT& w, UINT& h) = 0;
    // Must set w and h and fill px with exactly w * h pixels, rows packed without padding, because
    // CopyPixels computes its offsets from w.
    virtual HRESULT Pixels(std::vector<DWORD>& px, UINT& w, UINT& h) = 0;
    virtual GUID Format() = 0;
};

// Reads any source's pixels; the source may be one of ours or the caller's.
HRESULT ReadAll(IWICBitmapSource* source, std::vector<DWORD>& px, UINT& w, UINT& h)
{
    if (!source)
        return WINCODEC_ERR_WRONGSTATE;
    HRESULT hr = source->GetSize(&w, &h);
    if (FAILED(hr))
        return hr;
    // The product is formed in 64 bits so that it cannot wrap. For a non-empty image the limit
    // also keeps w * 4 and the byte count, at most 2^28, within a UINT.
    if (static_cast<unsigned long long>(w) * h > kMaxPixels)
        return E_OUTOFMEMORY;
    try {
        px.assign(static_cast<size_t>(w) * h, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // An empty source is not asked for pixels; px stays empty, and the caller decides whether that
    // is an error.
    if (w == 0 || h == 0)
        return S_OK;
    // Rows are requested packed, so pixel (x, y) lands at px[y * w + x]. If the source is itself a
    // transform, this call runs its Pixels, which reads its own source in turn.
    return source->CopyPixels(nullptr, w * 4, static_cast<UINT>(px.size() * 4), reinterpret_cast<BYTE*>(px.data()));
}

// Owns its pixels, so it no longer depends on the HBITMAP or source they were read from. The
// constructor takes w * h pixels on trust and does not check the count.
class MemoryBitmap : public Source<IWICBitmap>
{
public:
    MemoryBitmap(std::vector<DWORD> px, UINT w, UINT h, GUID format)
        : m_px(std::move(px)),
          m_w(w),
          m_h(h),
          m_format(format)
    {}
    HRESULT Size(UINT& w, UINT& h) override
    {
        w = m_w;
        h = m_h;
        return S_OK;
    }
    HRESULT Pixels(std::vector<DWORD>& px, UINT& w, UINT& h) override
    {
        // Copied, not moved out, because the bitmap can be read repeatedly.
        px = m_px;
        w = m_w;
        h = m_h;
        return S_OK;
    }
    GUID Format() override { return m_format; }

protected:
    bool Accepts(REFIID riid) const override { return riid == IID_IWICBitmapSource || riid == IID_IWICBitmap; }

private:
    std::vector<DWORD> m_px;
    UINT m_w, m_h;
    GUID m_format;
};

// Holds the source given to Initialize; the transforms are applied when pixels are read.
template <class Interface>
class Transform : public Source<Interface>
{
public:
    // Balances the AddRef in Attach; m_source is still null if no Attach succeeded.
    ~Transform() override
    {
        if (m_source)
            m_source->Release();
    }

protected:
    // Accepts one source for the object's lifetime, so the size or options stored beside it cannot
    // come to describe another. The reference taken here matters because the source is read later,
    // at each CopyPixels, when the caller may have released its own.
    HRESULT Attach(IWICBitmapSource* source)
    {
        if (!source)
            return E_INVALIDARG;
        if (m_source)
            return WINCODEC_ERR_WRONGSTATE;
        source->AddRef();
        m_source = source;
        return S_OK;
    }
    GUID Format() override
    {
        // This default is returned while no source is attached. Otherwise the source's format is
        // passed on, since the transforms do not convert between formats.
        GUID f = GUID_WICPixelFormat32bppPBGRA;
        if (m_source)
            m_source->GetPixelFormat(&f);
        return f;
    }

    // An owned reference; null means that Initialize has not yet succeeded.
    IWICBitmapSource* m_source = nullptr;
};

class Scaler : public Transform<IWICBitmapScaler>
{
public:
    STDMETHODIMP Initialize(IWICBitmapSource* source, UINT w, UINT h, WICBitmapInterpolationMode mode) override
    {
        // Refusing zero here keeps the divisions by 2 * w and 2 * h in Pixels valid. The check
        // comes before Attach, so a refused call leaves the scaler free for another Initialize.
        if (w == 0 || h == 0 || static_cast<unsigned long long>(w) * h > kMaxPixels)
            return E_INVALIDARG;
        const HRESULT hr = Attach(source);
        if (FAILED(hr))
            return hr;
        m_w = w;
        m_h = h;
        m_mode = mode;
        return S_OK;
    }
    HRESULT Size(UINT& w, UINT& h) override
    {
        if (!m_source)
            return WINCODEC_ERR_WRONGSTATE;
        w = m_w;
        h = m_h;
        return S_OK;
    }
    HRESULT Pixels(std::vector<DWORD>& px, UINT& w, UINT& h) override
    {
        std::vector<DWORD> in;
        UINT sw = 0, sh = 0;
        // ReadAll reports a null m_source as a wrong state, so no separate check is needed.
        HRESULT hr = ReadAll(m_source, in, sw, sh);
        if (FAILED(hr))
            return hr;
        if (sw == 0 || sh == 0)
            return E_INVALIDARG;
        w = m_w;
        h = m_h;
        BitmapObject image; // the source as a top-down 32-bit bitmap for the resampler
        image.topDown = true;
        if (!image.Allocate(static_cast<int>(sw), static_cast<int>(sh), 32))
            return E_OUTOFMEMORY;
        // A single block copy relies on both sides running top-down and on 32-bit rows having no
        // padding.
        std::memcpy(image.bits, in.data(), in.size() * 4);
        if (m_mode == WICBitmapInterpolationModeNearestNeighbor) {
            px.assign(static_cast<size_t>(w) * h, 0);
            // Each target pixel samples the source at its own centre. Shrinking 4 columns to 2
            // picks columns 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3; growing 2 to 4 picks 0, 0, 1, 1. As
            // 2x + 1 is less than 2w, the index stays below sw.
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x)
                    px[static_cast<size_t>(y) * w + x] = in[static_cast<size_t>((2ULL * y + 1) * sh / (2ULL * h)) * sw +
                                                            (2ULL * x + 1) * sw / (2ULL * w)];
            return S_OK;
        }
        // Fant and the other smooth modes all use the area average.
        BoxResample(image, 0, 0, sw, sh, static_cast<int>(w), static_cast<int>(h), px);
        return S_OK;
    }

protected:
    bool Accepts(REFIID riid) const override { return riid == IID_IWICBitmapSource || riid == IID_IWICBitmapScaler; }

private:
    UINT m_w = 0, m_h = 0;
    WICBitmapInterpolationMode m_mode = WICBitmapInterpolationModeFant;
};

class FlipRotator : public Transform<IWICBitmapFlipRotator>
{
public:
    // Other flags are refused before the source is attached, so the object can still be
    // initialised with valid ones. Both flips together are 8 + 16 = 24, and 0 passes the image
    // through unchanged.
    STDMETHODIMP Initialize(IWICBitmapSource* source, WICBitmapTransformOptions options) override
    {
        // Rotations are not needed by the product.
        if (options & ~(WICBitmapTransformFlipHorizontal | WICBitmapTransformFlipVertical))
            return WINCODEC_ERR_UNSUPPORTEDOPERATION;
        const HRESULT hr = Attach(source);
        if (SUCCEEDED(hr))
            m_options = options;
        return hr;
    }
    HRESULT Size(UINT& w, UINT& h) override
    {
        if (!m_source)
            return WINCODEC_ERR_WRONGSTATE;
        return m_source->GetSize(&w, &h);
    }
    HRESULT Pixels(std::vector<DWORD>& px, UINT& w, UINT& h) override
    {
        std::vector<DWORD> in;
        HRESULT hr = ReadAll(m_source, in, w, h);
        if (FAILED(hr))
            return hr;
        px.resize(in.size());
        const bool flipX = m_options & WICBitmapTransformFlipHorizontal;
        const bool flipY = m_options & WICBitmapTransformFlipVertical;
        // Each target pixel fetches its mirror image: with w = 4 and a horizontal flip, column 0
        // reads column 3. Separate input and output vectors keep pixels from being overwritten
        // before they are read.
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] =
                    in[static_cast<size_t>(flipY ? h - 1 - y : y) * w + (flipX ? w - 1 - x : x)];
        return S_OK;
    }

protected:
    bool Accepts(REFIID riid) const override
    {
        return riid == IID_IWICBitmapSource || riid == IID_IWICBitmapFlipRotator;
    }

private:
    unsigned m_options = 0;
};

// New objects are returned with their initial reference, which the caller must release. The scaler
// and the flipper come without a source and report a wrong state until Initialize succeeds.
class ImagingFactory : public ComObject<IWICImagingFactory>
{
public:
    // Takes a snapshot of the bitmap, so later drawing into it does not show in the result. The
    // palette is ignored.
    STDMETHODIMP CreateBitmapFromHBITMAP(HBITMAP hBitmap, HPALETTE, WICBitmapAlphaChannelOption options,
                                         IWICBitmap** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = nullptr;
        std::vector<DWORD> px;
        UINT w = 0, h = 0;
        {
            // Held from the lookup to the last pixel, so that other holders of this lock cannot
            // change the bitmap halfway through the copy.
            std::lock_guard lock(Lock());
            auto b = FindBitmap(hBitmap);
            if (!b || !b->bits)
                return E_INVALIDARG;
            w = static_cast<UINT>(b->width);
            h = static_cast<UINT>(b->height);
            if (static_cast<unsigned long long>(w) * h > kMaxPixels)
                return E_OUTOFMEMORY;
            px.resize(static_cast<size_t>(w) * h);
            // Only a 32-bit bitmap has alpha worth keeping; otherwise it is forced to 255, so
            // 0x00102030 becomes 0xFF102030.
            const bool keepAlpha = b->bpp == 32 && options != WICBitmapIgnoreAlpha;
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x) {
                    const DWORD p = b->GetArgb(static_cast<int>(x), static_cast<int>(y));
                    px[static_cast<size_t>(y) * w + x] = keepAlpha ? p : (p | 0xFF000000);
                }
        }
        // The option only chooses the format label; no colour is multiplied by its alpha here.
        const GUID format =
            options == WICBitmapUsePremultipliedAlpha ? GUID_WICPixelFormat32bppPBGRA : GUID_WICPixelFormat32bppBGRA;
        *result = new (std::nothrow) MemoryBitmap(std::move(px), w, h, format);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    // Clips by copying at once: the whole source is read and the rectangle kept, so the result
    // holds no reference to the source.
    STDMETHODIMP CreateBitmapFromSourceRect(IWICBitmapSource* source, UINT x, UINT y, UINT width, UINT height,
                                            IWICBitmap** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = nullptr;
        std::vector<DWORD> in;
        UINT w = 0, h = 0;
        HRESULT hr = ReadAll(source, in, w, h);
        if (FAILED(hr))
            return hr;
        // The offsets are tested before they are subtracted, which keeps the differences from
        // wrapping. Unlike in CopyPixels, an empty rectangle is an error.
        if (x > w || y > h || width > w - x || height > h - y || width == 0 || height == 0)
            return E_INVALIDARG;
        std::vector<DWORD> px(static_cast<size_t>(width) * height);
        for (UINT j = 0; j < height; ++j)
            std::memcpy(px.data() + static_cast<size_t>(j) * width, in.data() + static_cast<size_t>(y + j) * w + x,
                        static_cast<size_t>(width) * 4);
        GUID format = GUID_WICPixelFormat32bppPBGRA;
        source->GetPixelFormat(&format);
        *result = new (std::nothrow) MemoryBitmap(std::move(px), width, height, format);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    STDMETHODIMP CreateBitmapScaler(IWICBitmapScaler** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = new (std::nothrow) Scaler();
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    STDMETHODIMP CreateBitmapFlipRotator(IWICBitmapFlipRotator** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = new (std::nothrow) FlipRotator();
        return *result ? S_OK : E_OUTOFMEMORY;
    }

protected:
    bool Accepts(REFIID riid) const override { return riid == IID_IWICImagingFactory; }
};

// The class object lives as long as the process; its reference count is not tracked.
class FactoryClass : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // No AddRef is needed for the pointer handed out, because the object is a global that no
        // count keeps alive.
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The fixed results never show a count of zero, and Release never deletes the global object.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* factory = new (std::nothrow) ImagingFactory();
        if (!factory)
            return E_OUTOFMEMORY;
        // QueryInterface adds the caller's reference and Release drops the one from construction.
        // If riid is refused, that Release deletes the factory and *ppv is left null.
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// Keep this above g_registration: globals in one file are constructed in order, and the
// registration hands this object's address to COM.
FactoryClass g_factoryClass;

struct Registration
{
    Registration()
    {
        // The cookie is not kept, as nothing here revokes the registration.
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_WICImagingFactory, &g_factoryClass, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie);
    }
} g_registration;

} // namespace
