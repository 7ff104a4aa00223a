#pragma once
// What the pin and the media type enumerators share: the reference count, the owner's version that
// puts an enumerator out of step once the owner's list changes, and Next, Reset and Clone.

#include <atomic>

#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/Interfaces.h"

// Derived gives OwnerVersion() (the owner's current version), Fetch (the item at m_Position, moving
// past it) and Skip. The enumerator holds a reference on its owner. Called on the host thread that
// walks the graph; one enumerator is not used by two threads at once.
template <class Derived, class Interface, const IID& InterfaceId, class Owner, class Item>
class TEnumerator : public Interface
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == InterfaceId)
            return GetInterface(static_cast<Interface*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }

    STDMETHODIMP_(ULONG) Release() override
    {
        LONG r = --m_cRef;
        if (r == 0)
            delete this;
        return static_cast<ULONG>(r);
    }

    STDMETHODIMP Next(ULONG count, Item** items, ULONG* pcFetched) override
    {
        if (!items)
            return E_POINTER;
        if (pcFetched)
            *pcFetched = 0;
        else if (count > 1)
            return E_INVALIDARG;
        if (m_Version != Self().OwnerVersion())
            return VFW_E_ENUM_OUT_OF_SYNC;
        ULONG fetched = 0;
        while (fetched < count) {
            Item* item = nullptr;
            const EFetch got = Self().Fetch(item);
            if (got == FetchEnd)
                break;
            if (got == FetchItem)
                items[fetched++] = item;
        }
        if (pcFetched)
            *pcFetched = fetched;
        return fetched == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Reset() override
    {
        m_Position = 0;
        m_Version = Self().OwnerVersion();
        return S_OK;
    }

    STDMETHODIMP Clone(Interface** ppEnum) override
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new Derived(m_pOwner, &Self());
        return S_OK;
    }

protected:
    enum EFetch
    {
        FetchItem,
        // Nothing at this position, but the list goes on.
        FetchNone,
        FetchEnd
    };

    // A clone starts where from stands, with its version.
    TEnumerator(Owner* owner, LONG version, const TEnumerator* from) : m_pOwner(owner), m_Version(version)
    {
        if (from) {
            m_Position = from->m_Position;
            m_Version = from->m_Version;
        }
        m_pOwner->AddRef();
    }
    virtual ~TEnumerator() { m_pOwner->Release(); }

    Owner* m_pOwner;
    int m_Position = 0;
    LONG m_Version;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    std::atomic<LONG> m_cRef{1};
};
