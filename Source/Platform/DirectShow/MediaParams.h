/*
 * Lets a host list a filter's parameters, set them, and schedule their changes over time.
 * IMediaParamInfo describes each parameter by index, IMediaParams reads and writes values and
 * takes envelopes made of MP_ENVELOPE_SEGMENT records, and the callback pair reports edits in the
 * other direction, from the filter's user interface to the host. Values travel as float whatever
 * the declared type, and the record layouts are checked at compile time.
 */
#pragma once
// The DirectX media-parameter interfaces and records through which a host automates a filter.

#include "Platform/DirectShow/Interfaces.h"

using MP_DATA = float;
using MP_CAPS = DWORD;
using MP_FLAGS = DWORD;
using MP_TIMEDATA = DWORD;

// Says how to read the float in MP_DATA. MPT_MAX is the number of types, not a type.
enum MP_TYPE
{
    MPT_INT = 0,
    MPT_FLOAT = 1,
    MPT_BOOL = 2,
    MPT_ENUM = 3,
    MPT_MAX = 4
};

// A host may send any 32-bit value as a segment's shape: the fixed underlying type makes every one valid.
enum MP_CURVE_TYPE : DWORD
{
    // Each shape is a single bit so that mopCaps can hold several: jump and linear together are
    // 0x3. A segment's iCurve names one.
    MP_CURVE_JUMP = 0x1,
    MP_CURVE_LINEAR = 0x2,
    MP_CURVE_SQUARE = 0x4,
    MP_CURVE_INVSQUARE = 0x8,
    MP_CURVE_SINE = 0x10
};

#define MP_CAPS_CURVE_JUMP MP_CURVE_JUMP
#define MP_CAPS_CURVE_LINEAR MP_CURVE_LINEAR
#define MP_CAPS_CURVE_SQUARE MP_CURVE_SQUARE
#define MP_CAPS_CURVE_INVSQUARE MP_CURVE_INVSQUARE
#define MP_CAPS_CURVE_SINE MP_CURVE_SINE

// The ENVLP and PUNCHDATA groups reuse the same numbers (0x0001 occurs in both), so a flag has
// meaning only within its own group.
#define MPF_ENVLP_STANDARD 0x0000
#define MPF_ENVLP_BEGIN_CURRENTVAL 0x0001
#define MPF_ENVLP_BEGIN_NEUTRALVAL 0x0002
#define MPF_PUNCHDATA_REPLACE 0x0000
#define MPF_PUNCHDATA_MERGE 0x0001

// Passed in place of a parameter index to address all parameters at once, so check for it before
// any range check on the index.
#define DWORD_ALL 0xFFFFFFFF

struct MP_PARAMINFO
{
    MP_TYPE mpType;
    MP_CAPS mopCaps;
    MP_DATA mpdMinValue;
    MP_DATA mpdMaxValue;
    MP_DATA mpdNeutralValue;
    // Both texts hold at most 31 characters and a terminating null.
    WCHAR szUnitText[32];
    WCHAR szLabel[32];
};
// Five 4-byte fields make 20, 32 two-byte characters take 64 and reach 84, and 64 more end at 148.
static_assert(sizeof(MP_PARAMINFO) == 148);
static_assert(offsetof(MP_PARAMINFO, szUnitText) == 20 && offsetof(MP_PARAMINFO, szLabel) == 84);

// One piece of an envelope: the value goes from valStart at rtStart to valEnd at rtEnd along
// iCurve.
struct MP_ENVELOPE_SEGMENT
{
    REFERENCE_TIME rtStart;
    REFERENCE_TIME rtEnd;
    MP_DATA valStart;
    MP_DATA valEnd;
    MP_CURVE_TYPE iCurve;
    MP_FLAGS flags;
};
static_assert(sizeof(MP_ENVELOPE_SEGMENT) == 32);
static_assert(offsetof(MP_ENVELOPE_SEGMENT, valStart) == 16 && offsetof(MP_ENVELOPE_SEGMENT, iCurve) == 24);

DEFINE_GUID(GUID_TIME_REFERENCE, 0x93ad712b, 0xdaa0, 0x4ffe, 0xbc, 0x81, 0xb0, 0xce, 0x50, 0x0f, 0xcd, 0xd9);
DEFINE_GUID(GUID_TIME_MUSIC, 0x0574c49d, 0x5b04, 0x4b15, 0xa5, 0x42, 0xae, 0x28, 0x20, 0x30, 0x11, 0x7b);
DEFINE_GUID(GUID_TIME_SAMPLES, 0xa8593d05, 0x0c43, 0x4984, 0x9a, 0x63, 0x97, 0xaf, 0x9e, 0x02, 0xc4, 0xc0);

DEFINE_GUID(IID_IMediaParamInfo, 0x6d6cbb60, 0xa223, 0x44aa, 0x84, 0x2f, 0xa2, 0xf0, 0x67, 0x50, 0xbe, 0x6d);
// Differs from the identifier above in two places, the end of the first field and the last byte.
DEFINE_GUID(IID_IMediaParams, 0x6d6cbb61, 0xa223, 0x44aa, 0x84, 0x2f, 0xa2, 0xf0, 0x67, 0x50, 0xbe, 0x6e);
DEFINE_GUID(IID_IMediaParamsUICallback, 0x980148ed, 0xd828, 0x4aa5, 0x94, 0x98, 0x1f, 0x0c, 0x1a, 0x16, 0x46, 0xf9);
DEFINE_GUID(IID_IMediaParamsSetUICallback, 0x8cdfc31d, 0xe1ef, 0x41eb, 0x9e, 0x78, 0xd1, 0xaa, 0xbe, 0xe7, 0x0e, 0xa0);

struct IMediaParamInfo : public IUnknown
{
    STDMETHOD(GetParamCount)(DWORD* pdwParams) PURE;
    STDMETHOD(GetParamInfo)(DWORD dwParamIndex, MP_PARAMINFO* pInfo) PURE;
    // Label, NUL, unit text, NUL, then a closing NUL; the caller frees it with CoTaskMemFree.
    STDMETHOD(GetParamText)(DWORD dwParamIndex, WCHAR** ppwchText) PURE;
    STDMETHOD(GetNumTimeFormats)(DWORD* pdwNumTimeFormats) PURE;
    STDMETHOD(GetSupportedTimeFormat)(DWORD dwFormatIndex, GUID* pguidTimeFormat) PURE;
    STDMETHOD(GetCurrentTimeFormat)(GUID* pguidTimeFormat, MP_TIMEDATA* pTimeData) PURE;
};

struct IMediaParams : public IUnknown
{
    STDMETHOD(GetParam)(DWORD dwParamIndex, MP_DATA* pValue) PURE;
    STDMETHOD(SetParam)(DWORD dwParamIndex, MP_DATA value) PURE;
    STDMETHOD(AddEnvelope)(DWORD dwParamIndex, DWORD cSegments, MP_ENVELOPE_SEGMENT* pEnvelopeSegments) PURE;
    STDMETHOD(FlushEnvelope)(DWORD dwParamIndex, REFERENCE_TIME refTimeStart, REFERENCE_TIME refTimeEnd) PURE;
    // Takes the GUID by value, unlike IMediaSeeking::SetTimeFormat, which takes a pointer.
    STDMETHOD(SetTimeFormat)(GUID guidTimeFormat, MP_TIMEDATA mpTimeData) PURE;
};

// ParamsBeginCapture and ParamsEndCapture bracket one user gesture, with ParamsChanged between
// them. cPoints is the length of aIndex and of paValues, which run in parallel.
struct IMediaParamsUICallback : public IUnknown
{
    STDMETHOD(ParamsBeginCapture)(DWORD* aIndex, DWORD cPoints) PURE;
    STDMETHOD(ParamsChanged)(DWORD* aIndex, DWORD cPoints, MP_DATA* paValues) PURE;
    STDMETHOD(ParamsEndCapture)(DWORD* aIndex, DWORD cPoints) PURE;
};

struct IMediaParamsSetUICallback : public IUnknown
{
    STDMETHOD(SetUICallback)(IMediaParamsUICallback* pICallback) PURE;
};
