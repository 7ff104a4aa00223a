/*
 * Declares pooled media buffers for passing data between filters: each sample describes one
 * stretch of memory with its times, flags and optional type, and the allocator holds the memory
 * and the lists of samples. The usual order of calls is SetProperties, Commit, GetBuffer, a
 * Release of each sample, and finally Decommit. The allocator is an aggregatable CUnknown object,
 * while a sample keeps its own reference count and cannot be aggregated.
 */
#pragma once
// Media samples and the memory allocator. A sample returns to its allocator's free list when its last
// reference goes, and keeps the allocator alive while it is out.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/MediaType.h"

class CMemAllocator;

// Implements IUnknown itself instead of deriving from CUnknown, so a sample does not add to
// CBaseObject::ObjectsActive; its allocator does.
class CMediaSample : public IMediaSample
{
public:
    CMediaSample(LPCSTR pName, CMemAllocator* pAllocator, HRESULT* phr, BYTE* pBuffer = nullptr, LONG length = 0);
    virtual ~CMediaSample();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetPointer(BYTE** ppBuffer) override;
    STDMETHODIMP_(LONG) GetSize() override { return m_cbBuffer; }
    STDMETHODIMP GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    STDMETHODIMP SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    // S_OK and S_FALSE are both success codes, so a caller must compare with S_OK; SUCCEEDED is
    // true either way. The preroll and discontinuity getters answer alike.
    STDMETHODIMP IsSyncPoint() override { return m_bSyncPoint ? S_OK : S_FALSE; }
    STDMETHODIMP SetSyncPoint(BOOL b) override
    {
        m_bSyncPoint = b;
        return S_OK;
    }
    STDMETHODIMP IsPreroll() override { return m_bPreroll ? S_OK : S_FALSE; }
    STDMETHODIMP SetPreroll(BOOL b) override
    {
        m_bPreroll = b;
        return S_OK;
    }
    STDMETHODIMP_(LONG) GetActualDataLength() override { return m_lActual; }
    STDMETHODIMP SetActualDataLength(LONG length) override;
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** ppMediaType) override;
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pMediaType) override;
    STDMETHODIMP IsDiscontinuity() override { return m_bDiscontinuity ? S_OK : S_FALSE; }
    STDMETHODIMP SetDiscontinuity(BOOL b) override
    {
        m_bDiscontinuity = b;
        return S_OK;
    }
    STDMETHODIMP GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;
    STDMETHODIMP SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;

    // Sets the buffer a sample describes (the allocator does this when it commits).
    HRESULT SetPointer(BYTE* pBuffer, LONG cbBuffer);

protected:
    friend class CMemAllocator;
    // Called when the sample goes back to the free list: clears times, flags and type.
    virtual void Reset();

    CMemAllocator* m_pAllocator;
    BYTE* m_pBuffer;
    LONG m_cbBuffer;
    LONG m_lActual = 0;
    std::atomic<LONG> m_cRef{0};
    REFERENCE_TIME m_Start = 0, m_End = 0;
    LONGLONG m_MediaStart = 0, m_MediaEnd = 0;
    // Zero is a legitimate time, so validity is kept apart from the values. The stop time has its
    // own flag because a sample may have a start and no stop.
    bool m_bTimeValid = false, m_bStopValid = false, m_bMediaTimeValid = false;
    BOOL m_bSyncPoint = FALSE, m_bPreroll = FALSE, m_bDiscontinuity = FALSE;
    AM_MEDIA_TYPE* m_pMediaType = nullptr;
};

class CMemAllocator : public CUnknown, public IMemAllocator
{
public:
    CMemAllocator(LPCSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
    ~CMemAllocator() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* pProps) override;
    STDMETHODIMP Commit() override;
    STDMETHODIMP Decommit() override;
    STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                           DWORD dwFlags) override;
    STDMETHODIMP ReleaseBuffer(IMediaSample* pBuffer) override;

    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

protected:
    // Makes one sample over a buffer; a subclass returns its own sample class here.
    virtual CMediaSample* NewSample(BYTE* pBuffer, LONG length, HRESULT* phr);

private:
    void FreeIfIdle();

    // Not recursive, unlike CCritSec: a method that holds it must not call another that locks it.
    // std::condition_variable waits only with a std::mutex, so the two types go together.
    std::mutex m_mutex;
    std::condition_variable m_freed;
    // In member order: no buffers, size 0, alignment 1, prefix 0. An alignment of 1 accepts every
    // address, whereas 0 is not a valid alignment.
    ALLOCATOR_PROPERTIES m_props{0, 0, 1, 0};
    bool m_bPropsSet = false;
    bool m_bCommitted = false;
    LONG m_cOutstanding = 0;
    std::vector<CMediaSample*> m_all;
    std::vector<CMediaSample*> m_free;
    BYTE* m_pMemory = nullptr;
};

HRESULT CreateMemoryAllocator(IMemAllocator** ppAllocator);
