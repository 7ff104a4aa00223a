#pragma once
// IPersistStream over three hooks (size estimate, write, read): the stream starts with the software
// version as twelve UTF-16 characters ("%011d "), and the dirty flag follows Save.

#include "Platform/COM/Stream.h"

class CPersistStream : public IPersistStream
{
public:
    CPersistStream(IUnknown* punk, HRESULT* phr);
    virtual ~CPersistStream() = default;

    STDMETHODIMP IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    STDMETHODIMP Load(LPSTREAM pStm) override;
    STDMETHODIMP Save(LPSTREAM pStm, BOOL fClearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* pcbSize) override;

    virtual HRESULT SetDirty(BOOL fDirty)
    {
        m_bDirty = fDirty;
        return NOERROR;
    }
    virtual int SizeMax() { return 0; }
    virtual HRESULT WriteToStream(IStream*) { return NOERROR; }
    virtual HRESULT ReadFromStream(IStream*) { return NOERROR; }
    virtual DWORD GetSoftwareVersion() { return 0; }

protected:
    DWORD mPS_dwFileVersion = 0; // the version read by the last Load
    BOOL m_bDirty = FALSE;
};

// Writes n as "%011d " in twelve UTF-16LE characters.
HRESULT WriteInt(IStream* pIStream, int n);
// Reads a number written by WriteInt (or shorter, up to a blank); hr tells whether it could.
int ReadInt(IStream* pIStream, HRESULT& hr);
