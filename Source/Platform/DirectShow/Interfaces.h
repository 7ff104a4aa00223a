/*
 * Fixes the binary contract between filters and a filter graph: a call lands by vtable position
 * and a record is read by offset, so nothing here may be reordered, inserted or resized. Control
 * starts at the graph, which adds filters, joins pins and drives the stop, pause and run states.
 * Two pins settle on an AM_MEDIA_TYPE, then on an allocator through IMemInputPin, and after that
 * samples travel from the allocator's GetBuffer to the input pin's Receive. Results come back as
 * HRESULTs, several of which are successes other than S_OK. The property page part at the end is a
 * separate conversation between a page, its site and the objects it edits.
 */
#pragma once
// The DirectShow interfaces a filter and its host exchange, in their published slot order, with the
// structures and result codes they use.

#include "Platform/COM/Stream.h"
#include "Platform/COM/Unknown.h"

using REFERENCE_TIME = LONGLONG;
using HEVENT = DWORD_PTR;
using HSEMAPHORE = DWORD_PTR;
// An incomplete type is enough because the accelerator methods below take just a pointer to it.
struct tagMSG;

// Both name limits count the terminating null, so the longest name is 127 characters.
#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

// These three have the top bit clear, so SUCCEEDED accepts them. A caller that cares must compare
// for the exact value.
#define VFW_S_NO_MORE_ITEMS ZM_HR(0x00040103)
#define VFW_S_STATE_INTERMEDIATE ZM_HR(0x00040237)
#define VFW_S_NO_STOP_TIME ZM_HR(0x00040270)
// From here on the top bit is set, so FAILED is true. 0x80040209, for example, is severity 1,
// facility 4 (interface-specific) and code 0x209.
#define VFW_E_INVALIDMEDIATYPE ZM_HR(0x80040200)
#define VFW_E_INVALIDSUBTYPE ZM_HR(0x80040201)
#define VFW_E_ENUM_OUT_OF_SYNC ZM_HR(0x80040203)
#define VFW_E_ALREADY_CONNECTED ZM_HR(0x80040204)
#define VFW_E_FILTER_ACTIVE ZM_HR(0x80040205)
#define VFW_E_NO_TYPES ZM_HR(0x80040206)
#define VFW_E_NO_ACCEPTABLE_TYPES ZM_HR(0x80040207)
#define VFW_E_INVALID_DIRECTION ZM_HR(0x80040208)
#define VFW_E_NOT_CONNECTED ZM_HR(0x80040209)
#define VFW_E_NO_ALLOCATOR ZM_HR(0x8004020A)
#define VFW_E_RUNTIME_ERROR ZM_HR(0x8004020B)
#define VFW_E_BUFFER_NOTSET ZM_HR(0x8004020C)
#define VFW_E_BUFFER_OVERFLOW ZM_HR(0x8004020D)
#define VFW_E_BADALIGN ZM_HR(0x8004020E)
#define VFW_E_ALREADY_COMMITTED ZM_HR(0x8004020F)
#define VFW_E_BUFFERS_OUTSTANDING ZM_HR(0x80040210)
#define VFW_E_NOT_COMMITTED ZM_HR(0x80040211)
#define VFW_E_SIZENOTSET ZM_HR(0x80040212)
#define VFW_E_NO_CLOCK ZM_HR(0x80040213)
#define VFW_E_NO_SINK ZM_HR(0x80040214)
#define VFW_E_NO_INTERFACE ZM_HR(0x80040215)
#define VFW_E_NOT_FOUND ZM_HR(0x80040216)
#define VFW_E_CANNOT_CONNECT ZM_HR(0x80040217)
#define VFW_E_NOT_STOPPED ZM_HR(0x80040224)
#define VFW_E_NOT_PAUSED ZM_HR(0x80040225)
#define VFW_E_NOT_RUNNING ZM_HR(0x80040226)
#define VFW_E_WRONG_STATE ZM_HR(0x80040227)
#define VFW_E_TYPE_NOT_ACCEPTED ZM_HR(0x8004022A)
#define VFW_E_SAMPLE_REJECTED ZM_HR(0x8004022B)
#define VFW_E_SAMPLE_REJECTED_EOS ZM_HR(0x8004022C)
#define VFW_E_TIMEOUT ZM_HR(0x8004022E)
#define VFW_E_INVALID_FILE_FORMAT ZM_HR(0x8004022F)
#define VFW_E_SAMPLE_TIME_NOT_SET ZM_HR(0x80040249)
#define VFW_E_MEDIA_TIME_NOT_SET ZM_HR(0x80040251)
#define VFW_E_NOT_IN_GRAPH ZM_HR(0x8004025F)

// Many of these identifiers differ in the first field alone. A wrong digit still compiles and
// shows up as a failing QueryInterface or as a query for a different interface.
DEFINE_GUID(IID_IPin, 0x56a86891, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IEnumPins, 0x56a86892, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IEnumFilters, 0x56a86893, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IBaseFilter, 0x56a86895, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IReferenceClock, 0x56a86897, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IMediaFilter, 0x56a86899, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IMediaSample, 0x56a8689a, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IMemAllocator, 0x56a8689c, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IMemInputPin, 0x56a8689d, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IFilterGraph, 0x56a8689f, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IMediaPosition, 0x56a868b2, 0x0ad4, 0x11ce, 0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70);
DEFINE_GUID(IID_IEnumMediaTypes, 0x89c31040, 0x846b, 0x11ce, 0x97, 0xd3, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a);
DEFINE_GUID(IID_IMediaSeeking, 0x36b73880, 0xc2c8, 0x11cf, 0x8b, 0x46, 0x00, 0x80, 0x5f, 0x6c, 0xef, 0x60);
DEFINE_GUID(IID_IAMovieSetup, 0xa3d8cec0, 0x7e5a, 0x11cf, 0xbb, 0xc5, 0x00, 0x80, 0x5f, 0x6c, 0xef, 0x20);
DEFINE_GUID(IID_ISpecifyPropertyPages, 0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
DEFINE_GUID(IID_IPropertyPageSite, 0xB196B28C, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
DEFINE_GUID(IID_IPropertyPage, 0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
// Offered by the media samples of some hosts: the sample holds silence whatever its bytes are.
DEFINE_GUID(IID_IMediaSampleZeroFill, 0x447DA113, 0x4AC8, 0x4833, 0x84, 0x9A, 0x2B, 0xA2, 0x85, 0xE1, 0xE5, 0x2B);
// Names the 100-nanosecond unit that REFERENCE_TIME counts: one second is 10,000,000.
DEFINE_GUID(TIME_FORMAT_MEDIA_TIME, 0x7b785574, 0x8c82, 0x11cf, 0xbc, 0x0c, 0x00, 0xaa, 0x00, 0xac, 0x74, 0xf6);

// The record owns two things: the format block in pbFormat, from the task allocator, and a
// reference on pUnk. Plain struct assignment duplicates both pointers without duplicating
// ownership, so copies go through CopyMediaType and are ended with FreeMediaType.
struct AM_MEDIA_TYPE
{
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    // Meaningful while bFixedSizeSamples is set; CMediaType reports 0 otherwise.
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};
// Holds for 64-bit pointers: the fields up to formattype end at 60, padding puts pUnk at 64,
// cbFormat sits at 72, and pbFormat at 80 ends the record at 88. A 32-bit build stops here.
static_assert(sizeof(AM_MEDIA_TYPE) == 88);
static_assert(offsetof(AM_MEDIA_TYPE, pUnk) == 64 && offsetof(AM_MEDIA_TYPE, pbFormat) == 80);

enum PIN_DIRECTION
{
    PINDIR_INPUT = 0,
    PINDIR_OUTPUT = 1
};
// Paused lies between the other two: a filter going from stopped to running passes through it, and
// that is when it readies its resources.
enum FILTER_STATE
{
    State_Stopped = 0,
    State_Paused = 1,
    State_Running = 2
};

// cbBuffer leaves out the prefix: cbPrefix bytes are reserved in front of the address that a
// sample's GetPointer returns.
struct ALLOCATOR_PROPERTIES
{
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};
static_assert(sizeof(ALLOCATOR_PROPERTIES) == 16);

// Bits for the dwFlags argument of IMemAllocator::GetBuffer, combined with OR. With AM_GBF_NOWAIT
// the call fails instead of blocking when no buffer is free.
#define AM_GBF_PREVFRAMESKIPPED 1
#define AM_GBF_NOTASYNCPOINT 2
#define AM_GBF_NOWAIT 4

// The pin, filter and enumerator interfaces name each other in their signatures, so they have to
// be announced before the first record that uses them.
struct IPin;
struct IBaseFilter;
struct IFilterGraph;
struct IEnumMediaTypes;
struct IReferenceClock;

// QueryPinInfo fills pFilter with a counted reference, which the caller must release even if it
// wanted just the name or direction.
struct PIN_INFO
{
    IBaseFilter* pFilter;
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

// pGraph is counted when it is set and null while the filter is in no graph, so test it before
// releasing it.
struct FILTER_INFO
{
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;
};

struct IPin : public IUnknown
{
    // Called on the pin that starts the connection, normally the output, which then calls
    // ReceiveConnection on the other. pmt may be null or partly filled, leaving the pins to find a
    // type.
    STDMETHOD(Connect)(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(ReceiveConnection)(IPin* pConnector, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(Disconnect)() PURE;
    STDMETHOD(ConnectedTo)(IPin** pPin) PURE;
    // Fills the caller's record with a copy, whose format block the caller ends with
    // FreeMediaType.
    STDMETHOD(ConnectionMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(QueryPinInfo)(PIN_INFO* pInfo) PURE;
    STDMETHOD(QueryDirection)(PIN_DIRECTION* pPinDir) PURE;
    // The string is task-allocated and the caller frees it. The same text given to
    // IBaseFilter::FindPin finds the pin again.
    STDMETHOD(QueryId)(LPWSTR* Id) PURE;
    // A refusal is S_FALSE, which SUCCEEDED takes for acceptance; compare with S_OK.
    STDMETHOD(QueryAccept)(const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(EnumMediaTypes)(IEnumMediaTypes** ppEnum) PURE;
    // E_NOTIMPL is a normal answer and means that each input pin feeds each output pin.
    STDMETHOD(QueryInternalConnections)(IPin** apPin, ULONG* nPin) PURE;
    // Part of the data stream: it must follow the last sample in order, while BeginFlush may
    // overtake queued data.
    STDMETHOD(EndOfStream)() PURE;
    // From here until EndFlush the pin refuses samples. It has to release a blocked Receive, so it
    // cannot wait for the streaming thread.
    STDMETHOD(BeginFlush)() PURE;
    STDMETHOD(EndFlush)() PURE;
    // Sent ahead of the samples it describes; their time stamps count from tStart.
    STDMETHOD(NewSegment)(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) PURE;
};

struct IEnumPins : public IUnknown
{
    // Returns S_FALSE when fewer than cPins were left, with the number delivered in pcFetched.
    // Each pin delivered carries a reference for the caller to release.
    STDMETHOD(Next)(ULONG cPins, IPin** ppPins, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cPins) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumPins** ppEnum) PURE;
};

struct IEnumMediaTypes : public IUnknown
{
    // Unlike the other enumerators this hands out allocated records, each to be ended with
    // DeleteMediaType.
    STDMETHOD(Next)(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cMediaTypes) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumMediaTypes** ppEnum) PURE;
};

struct IReferenceClock : public IUnknown
{
    // The clock does not run backwards, but two calls in a row may give the same time.
    STDMETHOD(GetTime)(REFERENCE_TIME* pTime) PURE;
    // Signals the event once, at baseTime + streamTime.
    STDMETHOD(AdviseTime)
    (REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent, DWORD_PTR* pdwAdviseCookie) PURE;
    // Releases the semaphore once per period until Unadvise is called with the cookie, so the
    // cookie must be kept.
    STDMETHOD(AdvisePeriodic)
    (REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie) PURE;
    STDMETHOD(Unadvise)(DWORD_PTR dwAdviseCookie) PURE;
};

// IPersist adds GetClassID after the three IUnknown slots, so Stop is slot 4 counting from 0, and
// IBaseFilter continues at slot 10.
struct IMediaFilter : public IPersist
{
    STDMETHOD(Stop)() PURE;
    STDMETHOD(Pause)() PURE;
    // tStart is the clock time at which stream time 0 falls: a sample stamped t is due at tStart +
    // t.
    STDMETHOD(Run)(REFERENCE_TIME tStart) PURE;
    // If the change is still under way when the timeout ends, the result is
    // VFW_S_STATE_INTERMEDIATE, a success code.
    STDMETHOD(GetState)(DWORD dwMilliSecsTimeout, FILTER_STATE* State) PURE;
    // A null clock is valid and means running without synchronization.
    STDMETHOD(SetSyncSource)(IReferenceClock* pClock) PURE;
    STDMETHOD(GetSyncSource)(IReferenceClock** pClock) PURE;
};

struct IBaseFilter : public IMediaFilter
{
    STDMETHOD(EnumPins)(IEnumPins** ppEnum) PURE;
    STDMETHOD(FindPin)(LPCWSTR Id, IPin** ppPin) PURE;
    STDMETHOD(QueryFilterInfo)(FILTER_INFO* pInfo) PURE;
    // A null pGraph tells the filter it is leaving. The filter keeps the pointer without AddRef,
    // because the graph already holds the filter and a counted pointer back would keep both alive.
    STDMETHOD(JoinFilterGraph)(IFilterGraph* pGraph, LPCWSTR pName) PURE;
    STDMETHOD(QueryVendorInfo)(LPWSTR* pVendorInfo) PURE;
};

struct IEnumFilters : public IUnknown
{
    STDMETHOD(Next)(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cFilters) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumFilters** ppEnum) PURE;
};

struct IFilterGraph : public IUnknown
{
    STDMETHOD(AddFilter)(IBaseFilter* pFilter, LPCWSTR pName) PURE;
    STDMETHOD(RemoveFilter)(IBaseFilter* pFilter) PURE;
    STDMETHOD(EnumFilters)(IEnumFilters** ppEnum) PURE;
    STDMETHOD(FindFilterByName)(LPCWSTR pName, IBaseFilter** ppFilter) PURE;
    // Joins exactly these two pins, with no filter inserted between them.
    STDMETHOD(ConnectDirect)(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(Reconnect)(IPin* ppin) PURE;
    STDMETHOD(Disconnect)(IPin* ppin) PURE;
    STDMETHOD(SetDefaultSyncSource)() PURE;
};

// A sample is a counted loan from its allocator: releasing the last reference returns the buffer
// to the pool, so a pointer from GetPointer must not outlive the reference.
struct IMediaSample : public IUnknown
{
    STDMETHOD(GetPointer)(BYTE** ppBuffer) PURE;
    // The buffer's capacity, returned directly, not as an HRESULT. GetActualDataLength gives how
    // many of those bytes hold data.
    STDMETHOD_(LONG, GetSize)() PURE;
    // Has three outcomes: both times, a start alone (VFW_S_NO_STOP_TIME), or neither
    // (VFW_E_SAMPLE_TIME_NOT_SET).
    STDMETHOD(GetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) PURE;
    // Null pointers clear the time stamp.
    STDMETHOD(SetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) PURE;
    // This and the other yes-or-no queries returning HRESULT answer S_OK or S_FALSE, so SUCCEEDED
    // cannot tell them apart.
    STDMETHOD(IsSyncPoint)() PURE;
    STDMETHOD(SetSyncPoint)(BOOL bIsSyncPoint) PURE;
    STDMETHOD(IsPreroll)() PURE;
    STDMETHOD(SetPreroll)(BOOL bIsPreroll) PURE;
    STDMETHOD_(LONG, GetActualDataLength)() PURE;
    STDMETHOD(SetActualDataLength)(LONG length) PURE;
    // S_FALSE with a null pointer means the type has not changed since the previous sample.
    // Otherwise the caller owns the record and ends it with DeleteMediaType.
    STDMETHOD(GetMediaType)(AM_MEDIA_TYPE** ppMediaType) PURE;
    STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pMediaType) PURE;
    STDMETHOD(IsDiscontinuity)() PURE;
    STDMETHOD(SetDiscontinuity)(BOOL bDiscontinuity) PURE;
    STDMETHOD(GetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) PURE;
    STDMETHOD(SetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) PURE;
};

// Operation 3 reads the sample's zero-fill flag, operation 4 sets it.
struct IMediaSampleZeroFill : public IUnknown
{
    // IUnknown fills slots 0 to 2, which makes this slot 3. It returns the flag itself, so an
    // HRESULT test would misread it.
    STDMETHOD_(BOOL, GetZeroFill)() PURE;
    STDMETHOD(SetZeroFill)(BOOL bZeroFill) PURE;
};

struct IMemAllocator : public IUnknown
{
    // pActual reports what was really set, which may differ from the request, so the caller has to
    // check it.
    STDMETHOD(SetProperties)(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) PURE;
    STDMETHOD(GetProperties)(ALLOCATOR_PROPERTIES* pProps) PURE;
    // The order is SetProperties, Commit, GetBuffer, Decommit. GetBuffer fails outside the
    // committed span.
    STDMETHOD(Commit)() PURE;
    // Wakes callers waiting in GetBuffer with an error. Buffers still out are reclaimed as their
    // samples are released.
    STDMETHOD(Decommit)() PURE;
    STDMETHOD(GetBuffer)
    (IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime, DWORD dwFlags) PURE;
    // Called by a sample on its last Release; users of a sample call Release instead.
    STDMETHOD(ReleaseBuffer)(IMediaSample* pBuffer) PURE;
};

struct IMemInputPin : public IUnknown
{
    STDMETHOD(GetAllocator)(IMemAllocator** ppAllocator) PURE;
    // Tells the input pin which allocator was chosen. With bReadOnly set it must not change the
    // sample data in place.
    STDMETHOD(NotifyAllocator)(IMemAllocator* pAllocator, BOOL bReadOnly) PURE;
    STDMETHOD(GetAllocatorRequirements)(ALLOCATOR_PROPERTIES* pProps) PURE;
    // S_FALSE asks the sender to stop although it is a success code. A pin that keeps the sample
    // after returning needs its own reference.
    STDMETHOD(Receive)(IMediaSample* pSample) PURE;
    STDMETHOD(ReceiveMultiple)(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) PURE;
    // S_FALSE promises that Receive will not block; S_OK says it might.
    STDMETHOD(ReceiveCanBlock)() PURE;
};

struct IAMovieSetup : public IUnknown
{
    STDMETHOD(Register)() PURE;
    STDMETHOD(Unregister)() PURE;
};

struct IMediaSeeking : public IUnknown
{
    STDMETHOD(GetCapabilities)(DWORD* pCapabilities) PURE;
    STDMETHOD(CheckCapabilities)(DWORD* pCapabilities) PURE;
    STDMETHOD(IsFormatSupported)(const GUID* pFormat) PURE;
    STDMETHOD(QueryPreferredFormat)(GUID* pFormat) PURE;
    STDMETHOD(GetTimeFormat)(GUID* pFormat) PURE;
    STDMETHOD(IsUsingTimeFormat)(const GUID* pFormat) PURE;
    // Changes the unit in which the position and duration methods count, so values obtained
    // earlier need converting.
    STDMETHOD(SetTimeFormat)(const GUID* pFormat) PURE;
    STDMETHOD(GetDuration)(LONGLONG* pDuration) PURE;
    STDMETHOD(GetStopPosition)(LONGLONG* pStop) PURE;
    STDMETHOD(GetCurrentPosition)(LONGLONG* pCurrent) PURE;
    // A null format pointer stands for the current time format.
    STDMETHOD(ConvertTimeFormat)
    (LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source, const GUID* pSourceFormat) PURE;
    // Each position is read according to its own flags, so one can be moved while the other stays.
    STDMETHOD(SetPositions)(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) PURE;
    STDMETHOD(GetPositions)(LONGLONG* pCurrent, LONGLONG* pStop) PURE;
    STDMETHOD(GetAvailable)(LONGLONG* pEarliest, LONGLONG* pLatest) PURE;
    STDMETHOD(SetRate)(double dRate) PURE;
    STDMETHOD(GetRate)(double* pdRate) PURE;
    STDMETHOD(GetPreroll)(LONGLONG* pllPreroll) PURE;
};

// A counted array filled by GetPages. pElems is task-allocated and the caller frees it.
struct CAUUID
{
    ULONG cElems;
    GUID* pElems;
};
static_assert(sizeof(CAUUID) == 16);

struct ISpecifyPropertyPages : public IUnknown
{
    STDMETHOD(GetPages)(CAUUID* pPages) PURE;
};

#define PROPPAGESTATUS_DIRTY 0x1
#define PROPPAGESTATUS_VALIDATE 0x2
#define PROPPAGESTATUS_CLEAN 0x4

// The caller owns the strings that GetPageInfo returns and frees them with CoTaskMemFree.
struct PROPPAGEINFO
{
    ULONG cb;
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};
// Two gaps of 4 bytes, after cb and after dwHelpContext, bring the 40 bytes of fields to 48 with
// 64-bit pointers.
static_assert(sizeof(PROPPAGEINFO) == 48);

struct IPropertyPageSite : public IUnknown
{
    STDMETHOD(OnStatusChange)(DWORD dwFlags) PURE;
    STDMETHOD(GetLocaleID)(LCID* pLocaleID) PURE;
    STDMETHOD(GetPageContainer)(IUnknown** ppUnk) PURE;
    STDMETHOD(TranslateAccelerator)(tagMSG* pMsg) PURE;
};

// A host gives the page its site and its objects before Activate, and takes them back after
// Deactivate by passing null.
struct IPropertyPage : public IUnknown
{
    STDMETHOD(SetPageSite)(IPropertyPageSite* pPageSite) PURE;
    STDMETHOD(Activate)(HWND hWndParent, LPCRECT pRect, BOOL bModal) PURE;
    STDMETHOD(Deactivate)() PURE;
    STDMETHOD(GetPageInfo)(PROPPAGEINFO* pPageInfo) PURE;
    // A count of 0 makes the page release the objects it holds.
    STDMETHOD(SetObjects)(ULONG cObjects, IUnknown** ppUnk) PURE;
    STDMETHOD(Show)(UINT nCmdShow) PURE;
    STDMETHOD(Move)(LPCRECT pRect) PURE;
    // S_OK means there are changes to apply and S_FALSE means none.
    STDMETHOD(IsPageDirty)() PURE;
    STDMETHOD(Apply)() PURE;
    STDMETHOD(Help)(LPCOLESTR pszHelpDir) PURE;
    STDMETHOD(TranslateAccelerator)(tagMSG* pMsg) PURE;
};
