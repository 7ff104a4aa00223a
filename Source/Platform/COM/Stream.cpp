/*
 * Implements a growable in-memory IStream over a byte vector and a single read/write position.
 * Read, Write and CopyTo start at that position and advance it, while SetSize leaves it where it
 * is. The position may lie beyond the end: reading there yields nothing, and writing there first
 * extends the data. Only the reference count is atomic, so threads sharing a stream must serialise
 * their other calls.
 */
#include "Platform/COM/Stream.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

class CMemoryStream final : public IStream
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG r = --m_ref;
        if (r == 0)
            delete this;
        return r;
    }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        // Clamped to 0 when the position is past the end, where the subtraction would wrap. A
        // short or empty read still returns S_OK, so callers must look at pcbRead.
        size_t avail = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
        ULONG n = static_cast<ULONG>(cb < avail ? cb : avail);
        if (n)
            std::memcpy(pv, m_data.data() + m_pos, n);
        m_pos += n;
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        // With 4 bytes stored and the position at 6, writing 3 grows the data to 9, and bytes 4
        // and 5 become zero. Writing inside the data overwrites it and keeps the tail.
        if (m_pos + cb > m_data.size())
            m_data.resize(m_pos + cb);
        if (cb)
            std::memcpy(m_data.data() + m_pos, pv, cb);
        m_pos += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override
    {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_pos);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_data.size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = base + move.QuadPart;
        // A target before the start is refused with the position unchanged; one past the end is
        // accepted and does not grow the data.
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        m_pos = static_cast<size_t>(target);
        if (newPos)
            newPos->QuadPart = static_cast<ULONGLONG>(m_pos);
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override
    {
        // Sizes up to and including 4 GiB pass this limit.
        if (size.QuadPart > (1ull << 32))
            return STG_E_MEDIUMFULL;
        m_data.resize(static_cast<size_t>(size.QuadPart));
        return S_OK;
    }
    STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (!pstm)
            return STG_E_INVALIDPOINTER;
        size_t avail = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
        ULONG n = static_cast<ULONG>(cb.QuadPart < avail ? cb.QuadPart : avail);
        ULONG written = 0;
        // The bytes go straight from this buffer into the target's Write, whose result becomes the
        // result of the copy.
        HRESULT hr = pstm->Write(m_data.data() + m_pos, n, &written);
        m_pos += n;
        if (pcbRead)
            pcbRead->QuadPart = n;
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return hr;
    }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* s, DWORD) override
    {
        if (!s)
            return STG_E_INVALIDPOINTER;
        // Clearing everything leaves the name null for any flag, so the caller has no string to
        // free.
        std::memset(s, 0, sizeof *s);
        s->type = STGTY_STREAM;
        s->cbSize.QuadPart = m_data.size();
        return S_OK;
    }
    STDMETHODIMP Clone(IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        auto* c = new CMemoryStream();
        // The clone gets its own copy of the bytes as well as the position, so later writes to one
        // stream do not appear in the other.
        c->m_data = m_data;
        c->m_pos = m_pos;
        *ppstm = c;
        return S_OK;
    }

private:
    // Private, so that a stream can be destroyed only through its last Release.
    ~CMemoryStream() = default;
    // Starts at 1: the creator owns the first reference, and CreateStreamOnHGlobal and Clone hand
    // it out without an AddRef.
    std::atomic<ULONG> m_ref{1};
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};

} // namespace

STDAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL, LPSTREAM* ppstm)
{
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    if (hGlobal)
        return E_INVALIDARG;
    *ppstm = new CMemoryStream();
    return S_OK;
}
