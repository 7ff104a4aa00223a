#pragma once
// Registration data of filters and the routines that write it: the COM server keys
// (HKCR\CLSID\{clsid}\InprocServer32 with "ThreadingModel") and the filter mapper keys
// (HKCR\Filter\{clsid}, HKCR\CLSID\{clsid}\Merit and \Pins\<name>\Types\{major}\{minor}, plus the
// instance under the DirectShow filters category).

#include "Platform/COM/Unknown.h"

#define MERIT_PREFERRED 0x800000
#define MERIT_NORMAL 0x600000
#define MERIT_UNLIKELY 0x400000
#define MERIT_DO_NOT_USE 0x200000
#define MERIT_SW_COMPRESSOR 0x100000
#define MERIT_HW_COMPRESSOR 0x100050

DEFINE_GUID(CLSID_LegacyAmFilterCategory, 0x083863F1, 0x70DE, 0x11d0, 0xBD, 0x40, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);

struct AMOVIESETUP_MEDIATYPE
{
    const CLSID* clsMajorType;
    const CLSID* clsMinorType;
};
using REGPINTYPES = AMOVIESETUP_MEDIATYPE;

struct AMOVIESETUP_PIN
{
    const WCHAR* strName;
    BOOL bRendered;
    BOOL bOutput;
    BOOL bZero;
    BOOL bMany;
    const CLSID* clsConnectsToFilter;
    const WCHAR* strConnectsToPin;
    UINT nMediaTypes;
    const AMOVIESETUP_MEDIATYPE* lpMediaType;
};
using REGFILTERPINS = AMOVIESETUP_PIN;

struct AMOVIESETUP_FILTER
{
    const CLSID* clsID;
    const WCHAR* strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};
using LPAMOVIESETUP_FILTER = const AMOVIESETUP_FILTER*;

// Writes (bRegister) or removes the filter mapper keys of one filter.
HRESULT AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* psetupdata, BOOL bRegister);
// Writes the in-process server keys of a class: its name, the module path and the threading model.
HRESULT AMovieSetupRegisterServer(REFCLSID clsServer, LPCWSTR szDescription, LPCSTR szFileName,
                                  LPCSTR szThreadingModel = "Both", LPCSTR szServerType = "InprocServer32");
HRESULT AMovieSetupUnregisterServer(REFCLSID clsServer);
