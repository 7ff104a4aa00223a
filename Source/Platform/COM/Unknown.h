/*
 * Supplies the vocabulary on which the COM declarations are built. The STDMETHOD macros declare
 * pure virtual slots in interfaces, the STDMETHODIMP ones define their overrides, and STDAPI gives
 * free functions C linkage so that dlsym can find them by plain name. Result codes carry failure
 * in the sign bit, which SUCCEEDED and FAILED test.
 */
#pragma once
// COM basics: HRESULT codes, interface declaration macros, GUID definitions and IUnknown. Interfaces are
// structs of pure virtual methods in their published order, so their vtables are what a host sees.

#include "Platform/Win32/WinTypes.h"

#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define PURE = 0
#define STDAPICALLTYPE
#define EXTERN_C extern "C"
#define STDAPI EXTERN_C HRESULT STDAPICALLTYPE
#define STDAPI_(type) EXTERN_C type STDAPICALLTYPE
// Marks the entry points a module exports (modules build with hidden visibility).
#define DECLSPEC_EXPORT __attribute__((visibility("default")))

// Inline constexpr gives each id one definition across all sources that include it, so no separate
// file has to instantiate the GUIDs.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                                   \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define CLSID_NULL GUID_NULL
#define IID_NULL GUID_NULL

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Severity goes to bit 31, facility to bit 16 and up, code to the low 16 bits: (1, 7, 5) gives
// 0x80070005, the value of E_ACCESSDENIED.
#define MAKE_HRESULT(sev, fac, code)                                                                                   \
    static_cast<HRESULT>((static_cast<ULONG>(sev) << 31) | (static_cast<ULONG>(fac) << 16) | static_cast<ULONG>(code))
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)

constexpr HRESULT ZM_HR(ULONG v) noexcept { return static_cast<HRESULT>(v); }
#define S_OK ZM_HR(0x00000000)
// A success code despite its name, so FAILED does not catch it.
#define S_FALSE ZM_HR(0x00000001)
#define NOERROR S_OK
#define E_NOTIMPL ZM_HR(0x80004001)
#define E_NOINTERFACE ZM_HR(0x80004002)
#define E_POINTER ZM_HR(0x80004003)
#define E_ABORT ZM_HR(0x80004004)
#define E_FAIL ZM_HR(0x80004005)
#define E_UNEXPECTED ZM_HR(0x8000FFFF)
#define E_ACCESSDENIED ZM_HR(0x80070005)
#define E_HANDLE ZM_HR(0x80070006)
#define E_OUTOFMEMORY ZM_HR(0x8007000E)
#define E_INVALIDARG ZM_HR(0x80070057)
#define CLASS_E_NOAGGREGATION ZM_HR(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ZM_HR(0x80040111)
#define REGDB_E_CLASSNOTREG ZM_HR(0x80040154)
#define SELFREG_E_CLASS ZM_HR(0x80040201)
#define CO_E_CLASSSTRING ZM_HR(0x800401F3)
#define CO_E_DLLNOTFOUND ZM_HR(0x800401F8)
#define CO_E_ERRORINDLL ZM_HR(0x800401F9)
#define STG_E_INVALIDFUNCTION ZM_HR(0x80030001)
#define STG_E_INVALIDPOINTER ZM_HR(0x80030009)
#define STG_E_WRITEFAULT ZM_HR(0x8003001D)
#define STG_E_READFAULT ZM_HR(0x8003001E)
#define STG_E_INVALIDPARAMETER ZM_HR(0x80030057)
#define STG_E_MEDIUMFULL ZM_HR(0x80030070)
// Zero and values already negative as an HRESULT pass through; 2 becomes 0x80070002. The argument
// is evaluated more than once, so it must have no side effects.
#define HRESULT_FROM_WIN32(x)                                                                                          \
    (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) : MAKE_HRESULT(1, 7, static_cast<ULONG>(x) & 0xFFFF))

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// The root of every interface: these three slots come first in each derived vtable, and a
// successful QueryInterface gives the caller a reference to Release.
struct IUnknown
{
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
    STDMETHOD_(ULONG, AddRef)() PURE;
    STDMETHOD_(ULONG, Release)() PURE;
};
using LPUNKNOWN = IUnknown*;
