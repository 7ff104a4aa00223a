/*
 * Lends out a fixed set of equally sized media buffers, each wrapped in a reference-counted
 * sample. SetProperties fixes the layout, Commit cuts one block of memory into samples, and
 * GetBuffer hands them out, waiting while none is free. The last Release of a sample does not
 * delete it but returns it through ReleaseBuffer. The allocator's mutex guards the free list, the
 * count of samples in use and the commit flag. After Decommit the memory stays until the last
 * sample is back, so holders can finish with theirs.
 */
#include "Platform/DirectShow/Allocator.h"

#include <cstdlib>
#include <cstring>

#include "Platform/COM/Com.h"

// The sample only points at its buffer; the memory belongs to the allocator. A negative length is
// reported through phr, as a constructor has no result.
CMediaSample::CMediaSample(LPCSTR, CMemAllocator* pAllocator, HRESULT* phr, BYTE* pBuffer, LONG length)
    : m_pAllocator(pAllocator),
      m_pBuffer(pBuffer),
      m_cbBuffer(length)
{
    if (length < 0 && phr)
        *phr = VFW_E_BUFFER_OVERFLOW;
}

CMediaSample::~CMediaSample()
{
    if (m_pMediaType)
        DeleteMediaType(m_pMediaType);
}

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMediaSample) {
        *ppv = static_cast<IMediaSample*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef() { return static_cast<ULONG>(++m_cRef); }

// At zero the sample goes back to its pool. There it may be lent out again or deleted at once, so
// the result comes from the local count and no member is read afterwards.
STDMETHODIMP_(ULONG) CMediaSample::Release()
{
    LONG r = --m_cRef;
    if (r == 0)
        m_pAllocator->ReleaseBuffer(this);
    return static_cast<ULONG>(r);
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** ppBuffer)
{
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = m_pBuffer;
    return S_OK;
}

// With a start but no stop time it still succeeds, makes the end one unit after the start (1000
// gives 1001) and says so with VFW_S_NO_STOP_TIME.
STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    if (!m_bTimeValid)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    *pTimeStart = m_Start;
    if (!m_bStopValid) {
        *pTimeEnd = m_Start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *pTimeEnd = m_End;
    return S_OK;
}

// A null start clears both times, even if an end is given. A start without an end is allowed and
// leaves the stop time unset.
STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    if (!pTimeStart) {
        m_bTimeValid = m_bStopValid = false;
        return S_OK;
    }
    m_Start = *pTimeStart;
    m_bTimeValid = true;
    m_bStopValid = pTimeEnd != nullptr;
    if (pTimeEnd)
        m_End = *pTimeEnd;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetActualDataLength(LONG length)
{
    if (length < 0 || length > m_cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    m_lActual = length;
    return S_OK;
}

// Hands out a copy that the caller must free with DeleteMediaType. S_FALSE with a null pointer
// means the sample carries no format of its own.
STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType)
{
    if (!ppMediaType)
        return E_POINTER;
    if (!m_pMediaType) {
        *ppMediaType = nullptr;
        return S_FALSE;
    }
    *ppMediaType = CreateMediaType(m_pMediaType);
    return *ppMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pMediaType)
{
    // The old format goes first, so if the copy fails the sample is left with none.
    if (m_pMediaType) {
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
    }
    if (!pMediaType)
        return S_OK;
    m_pMediaType = CreateMediaType(pMediaType);
    return m_pMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    if (!m_bMediaTimeValid)
        return VFW_E_MEDIA_TIME_NOT_SET;
    *pTimeStart = m_MediaStart;
    *pTimeEnd = m_MediaEnd;
    return S_OK;
}

// Unlike SetTime, a start here needs an end as well; a null start clears the pair.
STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    if (!pTimeStart) {
        m_bMediaTimeValid = false;
        return S_OK;
    }
    if (!pTimeEnd)
        return E_POINTER;
    m_MediaStart = *pTimeStart;
    m_MediaEnd = *pTimeEnd;
    m_bMediaTimeValid = true;
    return S_OK;
}

// Points the sample at other memory without freeing the old or taking over the new, and counts the
// whole buffer as filled.
HRESULT CMediaSample::SetPointer(BYTE* pBuffer, LONG cbBuffer)
{
    if (cbBuffer < 0)
        return VFW_E_BUFFER_OVERFLOW;
    m_pBuffer = pBuffer;
    m_cbBuffer = cbBuffer;
    m_lActual = cbBuffer;
    return S_OK;
}

// Run as the sample returns to the pool, so the next user sees no times, flags or format from the
// last one.
void CMediaSample::Reset()
{
    m_bTimeValid = m_bStopValid = m_bMediaTimeValid = false;
    m_bSyncPoint = m_bPreroll = m_bDiscontinuity = FALSE;
    m_lActual = m_cbBuffer;
    if (m_pMediaType) {
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
    }
}

CMemAllocator::CMemAllocator(LPCSTR pName, LPUNKNOWN pUnk, HRESULT*) : CUnknown(pName ? pName : "CMemAllocator", pUnk)
{}

// Each sample in use holds a reference on the allocator, so none is out when this runs.
CMemAllocator::~CMemAllocator()
{
    for (CMediaSample* s : m_all)
        delete s;
    std::free(m_pMemory);
}

STDMETHODIMP CMemAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMemAllocator)
        return GetInterface(static_cast<IMemAllocator*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual)
{
    if (!pRequest || !pActual)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The layout must not change while samples point into the block, whether the pool is committed
    // or some are still out after Decommit.
    if (m_bCommitted)
        return VFW_E_ALREADY_COMMITTED;
    if (m_cOutstanding > 0)
        return VFW_E_BUFFERS_OUTSTANDING;
    const LONG align = pRequest->cbAlign;
    // Only powers of two pass: 16 & 15 is 0, while 12 & 11 is 8 and is refused.
    if (align <= 0 || (align & (align - 1)) != 0)
        return VFW_E_BADALIGN;
    if (pRequest->cBuffers < 0 || pRequest->cbBuffer < 0 || pRequest->cbPrefix < 0)
        return E_INVALIDARG;
    ALLOCATOR_PROPERTIES p = *pRequest;
    // Each buffer (with its prefix) starts on the alignment.
    const LONG total = p.cbBuffer + p.cbPrefix;
    // Rounds buffer plus prefix up to a multiple of the alignment and gives the gain to the
    // buffer. For 1000 bytes, prefix 4 and alignment 16, 1004 becomes 1008 and cbBuffer 1004,
    // which pActual reports.
    const LONG rounded = (total + align - 1) / align * align;
    p.cbBuffer = rounded - p.cbPrefix;
    m_props = p;
    m_bPropsSet = true;
    *pActual = p;
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* pProps)
{
    if (!pProps)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *pProps = m_props;
    return S_OK;
}

CMediaSample* CMemAllocator::NewSample(BYTE* pBuffer, LONG length, HRESULT* phr)
{
    return new CMediaSample("CMediaSample", this, phr, pBuffer, length);
}

STDMETHODIMP CMemAllocator::Commit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bCommitted)
        return S_OK;
    if (!m_bPropsSet || m_props.cBuffers <= 0 || m_props.cbBuffer <= 0)
        return VFW_E_SIZENOTSET;
    // The block is still there if the pool was decommitted with samples out. It is then reused as
    // it is, since SetProperties refused any change meanwhile.
    if (m_pMemory == nullptr) {
        const size_t stride = static_cast<size_t>(m_props.cbBuffer) + static_cast<size_t>(m_props.cbPrefix);
        const size_t align = static_cast<size_t>(m_props.cbAlign);
        // The extra alignment bytes leave room for shifting the first buffer.
        m_pMemory = static_cast<BYTE*>(std::calloc(stride * static_cast<size_t>(m_props.cBuffers) + align, 1));
        if (!m_pMemory)
            return E_OUTOFMEMORY;
        auto base = reinterpret_cast<ULONG_PTR>(m_pMemory);
        // Shifts the start so that the data after the prefix falls on the alignment. With a base 8
        // past a multiple of 16 and prefix 4, the shift is 4 and the data starts 16 past it. The
        // stride is a multiple of the alignment, so later buffers line up too.
        BYTE* first = m_pMemory + ((align - (base + m_props.cbPrefix) % align) % align);
        for (CMediaSample* s : m_all)
            delete s;
        m_all.clear();
        m_free.clear();
        for (LONG i = 0; i < m_props.cBuffers; ++i) {
            HRESULT hr = S_OK;
            CMediaSample* s =
                NewSample(first + static_cast<size_t>(i) * stride + m_props.cbPrefix, m_props.cbBuffer, &hr);
            if (!s)
                return E_OUTOFMEMORY;
            m_all.push_back(s);
            m_free.push_back(s);
        }
    }
    m_bCommitted = true;
    return S_OK;
}

// The caller must hold m_mutex. Decommit and ReleaseBuffer both call it, and whichever comes last
// frees the memory.
void CMemAllocator::FreeIfIdle()
{
    if (m_bCommitted || m_cOutstanding > 0)
        return;
    for (CMediaSample* s : m_all)
        delete s;
    m_all.clear();
    m_free.clear();
    std::free(m_pMemory);
    m_pMemory = nullptr;
}

STDMETHODIMP CMemAllocator::Decommit()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bCommitted)
            return S_OK;
        m_bCommitted = false;
        FreeIfIdle();
    }
    // Wakes every waiter, because each must see that the pool is closed and leave with
    // VFW_E_NOT_COMMITTED.
    m_freed.notify_all();
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                                      DWORD dwFlags)
{
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = nullptr;
    CMediaSample* s = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Both conditions are tested again after each wake-up, as another thread may have taken
        // the buffer or decommitted the pool.
        for (;;) {
            if (!m_bCommitted)
                return VFW_E_NOT_COMMITTED;
            if (!m_free.empty())
                break;
            if (dwFlags & AM_GBF_NOWAIT)
                return VFW_E_TIMEOUT;
            m_freed.wait(lock);
        }
        s = m_free.back();
        m_free.pop_back();
        // Counted under the same lock, so a Decommit right after this cannot free the memory.
        ++m_cOutstanding;
    }
    NonDelegatingAddRef(); // an outstanding sample keeps its allocator
    // A pooled sample has count 0, so this is the caller's single reference.
    s->m_cRef = 1;
    s->SetTime(pStartTime, pEndTime);
    *ppBuffer = s;
    return S_OK;
}

STDMETHODIMP CMemAllocator::ReleaseBuffer(IMediaSample* pBuffer)
{
    if (!pBuffer)
        return E_POINTER;
    // The sample must come from this allocator, as the cast does not check it.
    auto* s = static_cast<CMediaSample*>(pBuffer);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        s->Reset();
        m_free.push_back(s);
        --m_cOutstanding;
        // May delete s along with the whole pool, so s must not be used after this.
        FreeIfIdle();
    }
    // One returned buffer can serve one waiter.
    m_freed.notify_one();
    // Gives up the reference taken in GetBuffer and may destroy the allocator. It therefore comes
    // last, after the lock is released and the waiter notified.
    NonDelegatingRelease();
    return S_OK;
}

CUnknown* CMemAllocator::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* p = new CMemAllocator("CMemAllocator", pUnk, phr);
    return p;
}

HRESULT CreateMemoryAllocator(IMemAllocator** ppAllocator)
{
    if (!ppAllocator)
        return E_POINTER;
    HRESULT hr = S_OK;
    auto* a = new CMemAllocator("CMemAllocator", nullptr, &hr);
    // The query takes the reference that the caller receives and must release.
    return a->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(ppAllocator));
}
