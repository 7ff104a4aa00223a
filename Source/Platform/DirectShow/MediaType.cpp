/*
 * Implements deep copying and freeing of media type records, and the CMediaType class that does
 * both automatically. CopyMediaType is the core: CreateMediaType wraps it for heap records, and
 * CMediaType's copy constructors and assignments reach it through Set. Blocks come from the task
 * allocator throughout, so a record may be allocated on one side of a COM call and freed on the
 * other.
 */
#include "Platform/DirectShow/MediaType.h"

#include <cstring>

#include "Platform/COM/Com.h"

// Releases what the record owns but not the record itself, and leaves the GUIDs and sample fields
// alone. Clearing the pointers makes a second call harmless.
void FreeMediaType(AM_MEDIA_TYPE& mt)
{
    if (mt.cbFormat != 0 || mt.pbFormat) {
        CoTaskMemFree(mt.pbFormat);
        mt.cbFormat = 0;
        mt.pbFormat = nullptr;
    }
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

// For records that are themselves task-allocated, such as those from CreateMediaType. A record on
// the stack or inside an object takes FreeMediaType.
void DeleteMediaType(AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return;
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// Overwrites the target without freeing it, so a target that owns something must be freed first,
// as Set does.
HRESULT CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource)
{
    if (!pmtTarget || !pmtSource)
        return E_POINTER;
    *pmtTarget = *pmtSource;
    // A length without a block, or a block without a length, becomes no format at all: cbFormat 18
    // with a null pbFormat is copied as 0 and null.
    if (pmtSource->cbFormat != 0 && pmtSource->pbFormat) {
        pmtTarget->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(pmtSource->cbFormat));
        if (!pmtTarget->pbFormat) {
            // pUnk has been copied but not yet counted here, so after this failure the target must
            // be discarded or reinitialised, not passed to FreeMediaType.
            pmtTarget->cbFormat = 0;
            return E_OUTOFMEMORY;
        }
        std::memcpy(pmtTarget->pbFormat, pmtSource->pbFormat, pmtSource->cbFormat);
    } else {
        pmtTarget->cbFormat = 0;
        pmtTarget->pbFormat = nullptr;
    }
    if (pmtTarget->pUnk)
        pmtTarget->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* pSrc)
{
    auto* p = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!p)
        return nullptr;
    // Also catches a null pSrc, which CopyMediaType rejects. Just the outer block is freed, since
    // the failed copy owns nothing.
    if (FAILED(CopyMediaType(p, pSrc))) {
        CoTaskMemFree(p);
        return nullptr;
    }
    return p;
}

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* type)
{
    InitMediaType();
    majortype = *type;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& mt, HRESULT* phr)
{
    // Has to come before Set, which frees the old contents and would otherwise work on
    // uninitialised pointers.
    InitMediaType();
    HRESULT hr = Set(mt);
    if (phr)
        *phr = hr;
}

// The base is value-initialised instead of copied, so the two objects do not share pointers before
// Set makes the deep copy.
CMediaType::CMediaType(const CMediaType& mt, HRESULT* phr) : AM_MEDIA_TYPE()
{
    InitMediaType();
    HRESULT hr = Set(mt);
    if (phr)
        *phr = hr;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

// The result of Set is dropped: if memory runs out the object is left as an empty default type.
// Call Set directly to learn of it.
CMediaType& CMediaType::operator=(const CMediaType& mt)
{
    Set(mt);
    return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& mt)
{
    Set(mt);
    return *this;
}

// Ignores the sample size, both flags and pUnk. The length test comes first so that memcmp stays
// within both blocks.
bool CMediaType::operator==(const CMediaType& mt) const
{
    return IsEqualGUID(majortype, mt.majortype) && IsEqualGUID(subtype, mt.subtype) &&
           IsEqualGUID(formattype, mt.formattype) && cbFormat == mt.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, mt.pbFormat, cbFormat) == 0);
}

// The cast selects the other overload; without it this would call itself.
HRESULT CMediaType::Set(const CMediaType& mt) { return Set(static_cast<const AM_MEDIA_TYPE&>(mt)); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& mt)
{
    // Without this test, self-assignment would free the format block and then try to copy it.
    if (&mt == this)
        return S_OK;
    FreeMediaType(*this);
    HRESULT hr = CopyMediaType(this, &mt);
    if (FAILED(hr))
        InitMediaType();
    return hr;
}

// 0 means variable size. The old lSampleSize stays in the record, but GetSampleSize then returns
// 0.
void CMediaType::SetSampleSize(ULONG sz)
{
    if (sz == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = sz;
    }
}

BOOL CMediaType::SetFormat(const BYTE* pFormat, ULONG length)
{
    if (!AllocFormatBuffer(length))
        return FALSE;
    if (length)
        std::memcpy(pbFormat, pFormat, length);
    return TRUE;
}

// Does not carry the old bytes into a new block. With 18 bytes held, asking for 18 returns the
// same block, while asking for 40 replaces it.
BYTE* CMediaType::AllocFormatBuffer(ULONG length)
{
    if (cbFormat == length && pbFormat)
        return pbFormat;
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!p)
        return nullptr;
    // Freed after the new allocation has succeeded, so a failure leaves the old format intact.
    CoTaskMemFree(pbFormat);
    pbFormat = p;
    cbFormat = length;
    return p;
}

// Keeps the bytes that fit: growing from 18 to 40 copies 18 and leaves the other 22 uninitialised,
// and shrinking cuts the tail.
BYTE* CMediaType::ReallocFormatBuffer(ULONG length)
{
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!p)
        return nullptr;
    if (pbFormat) {
        std::memcpy(p, pbFormat, cbFormat < length ? cbFormat : length);
        CoTaskMemFree(pbFormat);
    }
    pbFormat = p;
    cbFormat = length;
    return p;
}

void CMediaType::ResetFormatBuffer()
{
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

// Overwrites the pointers without freeing them, so call it just when the object owns nothing. The
// default is a fixed sample size of 1.
void CMediaType::InitMediaType()
{
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

// A missing subtype does not count as partial.
BOOL CMediaType::IsPartiallySpecified() const
{
    return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(formattype, GUID_NULL);
}

// GUID_NULL in p acts as a wildcard, but GUID_NULL in this object does not, so the order of the
// two matters. The format block is compared just when p names a format type.
BOOL CMediaType::MatchesPartial(const CMediaType* p) const
{
    if (!IsEqualGUID(p->majortype, GUID_NULL) && !IsEqualGUID(majortype, p->majortype))
        return FALSE;
    if (!IsEqualGUID(p->subtype, GUID_NULL) && !IsEqualGUID(subtype, p->subtype))
        return FALSE;
    if (!IsEqualGUID(p->formattype, GUID_NULL)) {
        if (!IsEqualGUID(formattype, p->formattype) || cbFormat != p->cbFormat)
            return FALSE;
        if (cbFormat && std::memcmp(pbFormat, p->pbFormat, cbFormat) != 0)
            return FALSE;
    }
    return TRUE;
}
