/*
 * Defines the calls and records through which a host plays a software synthesizer. The host
 * connects the synth, announces transport changes with OnStart, OnLoop and OnStop, and delivers
 * timed events in an IMfxEventQueue and raw short messages in an IMfxDataQueue. The synth can send
 * events back through an IMfxOutputPort and answers questions about banks, patches and names with
 * IMfxNameList objects. The tempo map, meter map and time converter translate between time units.
 * Slot order and record offsets are both part of the contract.
 */
#pragma once
// DXi host interfaces: the soft-synth and MIDI input port a filter offers, the instrument and name-list
// interfaces behind them, the static presets, and the host's MIDI port, tempo map, meter map and time
// converter. Records keep the offsets hosts rely on.

#include "Platform/COM/Unknown.h"

DEFINE_GUID(IID_IMfxSoftSynth, 0x5BBDF239, 0x3046, 0x4DAA, 0x8A, 0xDD, 0x3B, 0x93, 0x73, 0x54, 0x5B, 0x74);
DEFINE_GUID(IID_IMfxInputPort, 0x49C2EE08, 0x7DCA, 0x4DF3, 0x9A, 0x41, 0x35, 0xCF, 0xDB, 0x44, 0xF1, 0x2E);
DEFINE_GUID(IID_IMfxInstrument, 0x2AC171DF, 0x81E3, 0x496C, 0xBA, 0x7A, 0x92, 0xEF, 0x10, 0xB4, 0x17, 0xD9);
DEFINE_GUID(IID_IMfxNameList, 0x857F3281, 0x02A9, 0x11D2, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97);
DEFINE_GUID(IID_IMfxNameList2, 0xBADA6CF9, 0x77A5, 0x4F48, 0xB6, 0xFA, 0x66, 0x15, 0x4E, 0x4B, 0x16, 0x3B);
DEFINE_GUID(IID_IStaticFilterPreset, 0x36A22460, 0x0CC9, 0x11D0, 0x85, 0x74, 0x00, 0xA0, 0xC9, 0x05, 0x39, 0x12);
DEFINE_GUID(IID_IMfxOutputPort, 0xFA1B1A27, 0x8B1E, 0x4C4C, 0x9E, 0xAE, 0xF8, 0xC6, 0x0E, 0x05, 0x38, 0x1D);
DEFINE_GUID(IID_IMfxTempoMap, 0xFF76F7C3, 0xF166, 0x11D1, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF);
DEFINE_GUID(IID_IMfxMeterMap, 0xFF76F7C4, 0xF166, 0x11D1, 0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF);
DEFINE_GUID(IID_IMfxTimeConverter, 0xFF94ABA0, 0x4DF9, 0x4120, 0x94, 0x7D, 0x5E, 0x30, 0x3E, 0x49, 0xB8, 0x1F);

#pragma pack(push, 2)
// A host MIDI event: time at 0, port at 4, channel at 5, type at 6, data from 10.
struct MfxEvent
{
    // The fixed LONG type makes this field 4 bytes, filling offsets 6 to 9 so that the data starts
    // at 10.
    enum Type : LONG
    {
        Note = 0,
        KeyAft = 1,
        Control = 2,
        Patch = 3,
        ChanAft = 4,
        Wheel = 5,
        RPN = 6,
        NRPN = 7,
        Sysx = 8,
        ShortMsg = 9
    };
    LONG m_lTime;
    BYTE m_byPort;
    BYTE m_byChan;
    Type m_eType;
    // m_eType says which member is valid; the others overlay the same bytes.
    union
    {
        struct
        {
            BYTE m_byKey;
            BYTE m_byVel;
            BYTE m_byVelOff;
            // Key, velocity and release velocity take offsets 10 to 12, and one padding byte puts
            // this at 14, which ends the record at 18.
            DWORD m_dwDuration;
        };
        struct
        {
            BYTE m_byCtrl;
            BYTE m_byVal;
        };
        struct
        {
            BYTE m_byBank; // unused: program changes carry no bank
            BYTE m_byPatch;
        };
        BYTE m_byChanAft;
        SHORT m_nWheel;
        DWORD m_dwShortMsg;
    };
};
#pragma pack(pop)
// These offsets depend on the 2-byte packing: natural alignment would move m_eType from 6 to 8.
static_assert(offsetof(MfxEvent, m_byChan) == 5 && offsetof(MfxEvent, m_eType) == 6);
static_assert(offsetof(MfxEvent, m_byCtrl) == 10 && offsetof(MfxEvent, m_byVal) == 11);
static_assert(sizeof(MfxEvent) == 18);

// A queued short MIDI message: time in ticks, then status, data 1, data 2 and a reserved byte.
struct MfxData
{
    LONG m_lTime;
    // The status is the low byte: 0x00643C90 is status 0x90 (note on, first channel), key 0x3C
    // (60) and velocity 0x64 (100).
    DWORD m_dwData;
};
static_assert(sizeof(MfxData) == 8);

// Numbering starts at 1, so a zeroed MFX_TIME names none of these formats.
enum MFX_TIME_FORMAT
{
    TF_SECONDS = 1,
    TF_SAMPLES = 2,
    TF_TICKS = 3,
    TF_FRAMES = 4,
    TF_MBT = 5,
    TF_SMPTE = 6
};

// timeFormat holds an MFX_TIME_FORMAT value and tells which union member to read. It is a LONG, so
// it can also hold values outside the enum.
struct MFX_TIME
{
    LONG timeFormat;
    union
    {
        double dSeconds;
        LONGLONG llSamples;
        LONG lTicks;
        struct
        {
            LONG nMeas;
            SHORT nBeat;
            SHORT nTick;
        } mbt;
        struct
        {
            SHORT fps;
            SHORT reserved;
            LONG lFrames;
        } smpte;
    };
};
// The 8-byte members align the union to 8, leaving 4 unused bytes after timeFormat. This record
// therefore has to stay outside the packed region above.
static_assert(sizeof(MFX_TIME) == 16 && offsetof(MFX_TIME, dSeconds) == 8);
static_assert(offsetof(MFX_TIME, mbt.nBeat) == 12 && offsetof(MFX_TIME, mbt.nTick) == 14);
static_assert(offsetof(MFX_TIME, smpte.lFrames) == 12);

// Read by asking GetCount for the length and then GetAt for each entry, which fills a record
// supplied by the caller.
struct IMfxEventQueue : public IUnknown
{
    STDMETHOD(Add)(const MfxEvent& event) PURE;
    STDMETHOD(GetCount)(int* pnCount) PURE;
    STDMETHOD(GetAt)(int nIndex, MfxEvent* pEvent) PURE;
};

struct IMfxDataQueue : public IUnknown
{
    STDMETHOD(Add)(const MfxData& data) PURE;
    STDMETHOD(GetCount)(int* pnCount) PURE;
    STDMETHOD(GetAt)(int nIndex, MfxData* pData) PURE;
};

// Needed because the output port's PutEvent names the input port, whose own methods name the
// output port.
struct IMfxInputPort;

struct IMfxOutputPort : public IUnknown
{
    STDMETHOD(PutEvent)(IMfxInputPort* pSource, const MfxEvent& event) PURE;
};

struct IMfxInputPort : public IUnknown
{
    STDMETHOD(SetOutputPort)(IMfxOutputPort* pPort) PURE;
    STDMETHOD(GetOutputPort)(IMfxOutputPort** ppPort) PURE;
};

// Conversions return their value directly, leaving no room for an error code. At a steady 120
// beats per minute (stored as 12000) and 480 ticks per quarter note, 480 ticks are 500 ms.
struct IMfxTempoMap : public IUnknown
{
    STDMETHOD_(LONG, TicksToMsecs)(LONG lTicks) PURE;
    STDMETHOD_(LONG, MsecsToTicks)(LONG lMsecs) PURE;
    STDMETHOD_(int, GetTicksPerQuarterNote)() PURE;
    // Gives the index to pass to GetTempoAt for the tempo in force at that tick.
    STDMETHOD_(int, GetTempoIndexForTime)(LONG lTicks) PURE;
    STDMETHOD_(int, GetTempoCount)() PURE;
    // Entry: its start tick and the tempo in beats per minute times 100.
    STDMETHOD(GetTempoAt)(int nIndex, LONG* plTicks, int* pnBPM100) PURE;
};

// TicksToMBT and MBTToTicks are opposite conversions, and both depend on the meters in force
// before the given point.
struct IMfxMeterMap : public IUnknown
{
    STDMETHOD(TicksToMBT)(LONG lTicks, int* pnMeasure, int* pnBeat, int* pnTick) PURE;
    STDMETHOD_(LONG, MBTToTicks)(int nMeasure, int nBeat, int nTick) PURE;
    STDMETHOD_(int, GetMeterIndexForTime)(LONG lTicks) PURE;
    STDMETHOD_(int, GetMeterCount)() PURE;
    // Entry: its first measure, the numerator and the denominator as a power of two.
    STDMETHOD(GetMeterAt)(int nIndex, int* pnMeasure, int* pnTop, int* pnBottomExp) PURE;
};

struct IMfxTimeConverter : public IUnknown
{
    // pTime is both input and result: its timeFormat says how to read it, and the converted time
    // replaces it. Copy the record first if the old value is still needed.
    STDMETHOD(ConvertMfxTime)(MFX_TIME* pTime, LONG targetFormat) PURE;
};

struct IMfxNameList : public IUnknown
{
    STDMETHOD(GetTitle)(char* pszTitle, int cchTitle) PURE;
    STDMETHOD(GetCount)(int* pnCount) PURE;
    STDMETHOD(GetName)(int nIndex, char* pszName, int cchName) PURE;
};

// Extends IMfxNameList, whose methods keep slots 3 to 5, so GetNameCount is slot 6 and an object
// of this type also serves callers of the older interface.
struct IMfxNameList2 : public IMfxNameList
{
    STDMETHOD(GetNameCount)(int* pnCount) PURE;
    STDMETHOD(GetFirstPosition)(int* pnPos) PURE;
    // Advances the position obtained from GetFirstPosition and also reports the entry's index, so
    // the walk does not depend on consecutive indexes.
    STDMETHOD(GetNextName)(int* pnPos, int* pnIndex, char* pszName, int cchName) PURE;
    STDMETHOD(LookupName)(int nIndex, char* pszName, int cchName) PURE;
};

struct IMfxInstrument : public IUnknown
{
    STDMETHOD(GetName)(char* pszName, int cchName) PURE;
    STDMETHOD(GetBankSelectArray)(int** ppnBanks, int* pnCount) PURE;
    // The answer is an HRESULT, in which S_OK is zero, so it must not be tested as a truth value.
    STDMETHOD(IsDrumPatch)(int nBank, int nPatch) PURE;
    STDMETHOD(HasPatch)(int nBank, int nPatch) PURE;
    STDMETHOD(GetPatchNames)(int nBank, IMfxNameList** ppList) PURE;
    STDMETHOD(GetNoteNames)(int nBank, int nPatch, IMfxNameList** ppList) PURE;
    STDMETHOD(GetControllerNames)(IMfxNameList** ppList) PURE;
    STDMETHOD(GetRpnNames)(IMfxNameList** ppList) PURE;
    STDMETHOD(GetNrpnNames)(IMfxNameList** ppList) PURE;
};

// Repeats the queries of IMfxInstrument without deriving from it. GetBankSelectArray is slot 10
// here and slot 4 there, so a pointer to one cannot be cast to the other; use QueryInterface.
struct IMfxSoftSynth : public IUnknown
{
    STDMETHOD(Connect)(IUnknown* pContext) PURE;
    STDMETHOD(Disconnect)() PURE;
    STDMETHOD(OnStart)(LONG lTime) PURE;
    STDMETHOD(OnLoop)(LONG lTimeRestart, LONG lTimeStop) PURE;
    STDMETHOD(OnStop)() PURE;
    // Covers the span from lTimeFrom to lTimeThru for one channel, with the events in pqIn.
    STDMETHOD(OnEvents)(LONG lTimeFrom, LONG lTimeThru, LONG nChannel, IMfxEventQueue* pqIn) PURE;
    // Unlike OnEvents it has no time span or channel argument; each MfxData carries its own time
    // and status byte.
    STDMETHOD(OnInput)(IMfxInputPort* pPort, IMfxDataQueue* pqIn) PURE;
    STDMETHOD(GetBankSelectArray)(int** ppnBanks, int* pnCount) PURE;
    STDMETHOD(IsDrumPatch)(int nBank, int nPatch) PURE;
    STDMETHOD(HasPatch)(int nBank, int nPatch) PURE;
    STDMETHOD(GetPatchNames)(int nBank, IMfxNameList** ppList) PURE;
    STDMETHOD(GetNoteNames)(int nBank, int nPatch, IMfxNameList** ppList) PURE;
    STDMETHOD(GetControllerNames)(IMfxNameList** ppList) PURE;
    STDMETHOD(GetRpnNames)(IMfxNameList** ppList) PURE;
    STDMETHOD(GetNrpnNames)(IMfxNameList** ppList) PURE;
};

struct IStaticFilterPreset : public IUnknown
{
    STDMETHOD(GetPresetCount)(LONG* pnCount) PURE;
    // cchName counts characters, not bytes: for a WCHAR array of 32 pass 32, not 64.
    STDMETHOD(GetPresetName)(LONG nIndex, WCHAR* pwszName, LONG cchName) PURE;
    STDMETHOD(ApplyPreset)(LONG nIndex) PURE;
};
