/*
 * Saves and loads an object as a version number followed by whatever the derived class writes.
 * Load and Save handle the number through ReadInt and WriteInt, then call the ReadFromStream or
 * WriteToStream hook at the position just after it.
 */
#include "Platform/DirectShow/PersistStream.h"

#include <cstdio>

#include "Platform/DirectShow/Interfaces.h"

CPersistStream::CPersistStream(IUnknown*, HRESULT*) {}

STDMETHODIMP CPersistStream::Load(LPSTREAM pStm)
{
    if (!pStm)
        return E_POINTER;
    HRESULT hr = S_OK;
    // Stored before the hook runs, so ReadFromStream can choose a layout by version.
    mPS_dwFileVersion = static_cast<DWORD>(ReadInt(pStm, hr));
    if (FAILED(hr))
        return hr;
    return ReadFromStream(pStm);
}

STDMETHODIMP CPersistStream::Save(LPSTREAM pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    HRESULT hr = WriteInt(pStm, static_cast<int>(GetSoftwareVersion()));
    if (FAILED(hr))
        return hr;
    hr = WriteToStream(pStm);
    if (FAILED(hr))
        return hr;
    // Reached only after both writes succeed, so a failed Save leaves the flag alone.
    m_bDirty = !fClearDirty;
    return NOERROR;
}

STDMETHODIMP CPersistStream::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    const int estimate = SizeMax();
    // The version takes 24 bytes; an estimate of 100 gives 124, and a negative one counts as 0.
    pcbSize->QuadPart = 12 * sizeof(WCHAR) + static_cast<ULONGLONG>(estimate > 0 ? estimate : 0);
    return NOERROR;
}

HRESULT WriteInt(IStream* pIStream, int n)
{
    if (!pIStream)
        return E_POINTER;
    char text[32];
    // 42 becomes "00000000042 " and -42 "-0000000042 ". Even the lowest int fills just 11 places,
    // so the length is always 12.
    std::snprintf(text, sizeof text, "%011d ", n);
    WCHAR wide[12];
    for (int i = 0; i < 12; ++i)
        wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    ULONG written = 0;
    HRESULT hr = pIStream->Write(wide, sizeof wide, &written);
    if (SUCCEEDED(hr) && written != sizeof wide)
        hr = STG_E_WRITEFAULT;
    return hr;
}

int ReadInt(IStream* pIStream, HRESULT& hr)
{
    hr = S_OK;
    if (!pIStream) {
        hr = E_POINTER;
        return 0;
    }
    int sign = 1;
    long long n = 0;
    int digits = 0;
    for (int i = 0; i < 12; ++i) {
        // Reading one character at a time stops right after the blank and leaves later data
        // unread.
        BYTE raw[2];
        ULONG got = 0;
        hr = pIStream->Read(raw, 2, &got);
        if (SUCCEEDED(hr) && got != 2)
            hr = STG_E_READFAULT;
        if (FAILED(hr))
            return 0;
        const WCHAR wch = static_cast<WCHAR>(raw[0] | (raw[1] << 8));
        if (i == 0 && wch == u'-') {
            sign = -1;
        } else if (wch >= u'0' && wch <= u'9') {
            n = n * 10 + (wch - u'0');
            // 2147483648 is let through here because it is valid after a minus sign; the check
            // after the loop rejects it without one.
            if (++digits > 11 || n > 0x80000000LL) {
                hr = VFW_E_INVALID_FILE_FORMAT;
                return 0;
            }
        } else if (wch == u' ' || wch == u'\t' || wch == u'\r' || wch == u'\n' || wch == 0) {
            break;
        } else {
            hr = VFW_E_INVALID_FILE_FORMAT;
            return 0;
        }
    }
    if (sign > 0 && n > 0x7FFFFFFFLL) {
        hr = VFW_E_INVALID_FILE_FORMAT;
        return 0;
    }
    return static_cast<int>(sign * n);
}
