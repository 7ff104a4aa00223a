/*
 * Declares the VST3 side of the connection as abstract interfaces and plain records, with FUID and
 * the id helpers as the only code that runs. A host gets an IPluginFactory from the module, reads
 * its class records and creates objects by class id, then reaches their other interfaces through
 * queryInterface. IComponent and IAudioProcessor cover buses, state and audio, IEditController
 * covers parameters and the editor view, and the host implements interfaces such as
 * IComponentHandler, IPlugFrame and IRunLoop for calls in the other direction. In each audio block
 * one ProcessData carries buffers, parameter changes, events and transport into process. Object
 * lifetime is held by addRef and release throughout.
 */
#pragma once

// The binary interface between a VST3 host and its plug-ins, as far as this host uses it: result codes,
// interface ids, the records passed by value and every interface the host calls or implements. Linux
// x86-64 layout: plain virtual tables without destructors (one would shift every slot), natural
// alignment, interface ids stored big-endian. The static asserts pin every record size and offset a
// plug-in relies on; the slot order of every table is checked by the platform tests.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Steinberg {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using tresult = int32;
using FIDString = const char8*;
using TUID = char[16];

// Success is zero, so a bare truth test on a tresult reads backwards. kResultFalse is a non-zero
// answer of "no" and not necessarily an error; compare with kResultOk or kResultTrue, which are
// the same value.
enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// Builds a 16-byte id from its four 32-bit words, each stored most significant byte first.
#define ZM_VST3_IID(l1, l2, l3, l4)                                                                                    \
    {                                                                                                                  \
        static_cast<char>(((l1) >> 24) & 0xFF), static_cast<char>(((l1) >> 16) & 0xFF),                                \
            static_cast<char>(((l1) >> 8) & 0xFF), static_cast<char>((l1)&0xFF),                                       \
            static_cast<char>(((l2) >> 24) & 0xFF), static_cast<char>(((l2) >> 16) & 0xFF),                            \
            static_cast<char>(((l2) >> 8) & 0xFF), static_cast<char>((l2)&0xFF),                                       \
            static_cast<char>(((l3) >> 24) & 0xFF), static_cast<char>(((l3) >> 16) & 0xFF),                            \
            static_cast<char>(((l3) >> 8) & 0xFF), static_cast<char>((l3)&0xFF),                                       \
            static_cast<char>(((l4) >> 24) & 0xFF), static_cast<char>(((l4) >> 16) & 0xFF),                            \
            static_cast<char>(((l4) >> 8) & 0xFF), static_cast<char>((l4)&0xFF)                                        \
    }

// Takes untyped pointers so that a TUID, a decayed TUID parameter and FUID data can all be
// compared. Both must point to 16 readable bytes; null is not checked. Comparing two TUIDs with ==
// would compare addresses instead.
inline bool IidEqual(const void* a, const void* b) noexcept { return std::memcmp(a, b, 16) == 0; }

// A class or interface id with its 32-hex-digit text form (upper case, words l1..l4 in order).
class FUID
{
public:
    // Leaves all 16 bytes zero through the member initialiser, the state that IsValid reports as
    // false.
    FUID() = default;
    // The array parameter is really a pointer, so the compiler does not check its length; the
    // caller must supply 16 bytes.
    explicit FUID(const TUID id) { std::memcpy(data, id, 16); }
    FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
    {
        // Does at run time what ZM_VST3_IID does in a constant, and must keep the same byte order
        // or ids built the two ways would never match. For the word 0xC3BF6EA2 the shifts 24, 16,
        // 8 and 0 store C3, BF, 6E, A2.
        const uint32 words[4] = {l1, l2, l3, l4};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                data[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    }
    // Points into this object, so it is valid only as long as the FUID lives. The 16 bytes are
    // binary and have no terminating zero.
    const char* GetData() const noexcept { return data; }
    bool operator==(const FUID& other) const noexcept { return IidEqual(data, other.data); }
    bool IsValid() const noexcept
    {
        for (char c : data)
            if (c != 0)
                return true;
        return false;
    }
    // Writes 32 upper-case hex digits and a terminating zero into text (33 characters).
    void ToString(char* text) const noexcept
    {
        static const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 16; ++i) {
            // Plain char is signed on x86-64, so a byte such as 0xC3 would be negative and its
            // shifted value would index before digits. As unsigned char it gives 0xC3 >> 4 = 12
            // and 0xC3 & 0xF = 3, hence "C3".
            const auto byte = static_cast<unsigned char>(data[i]);
            text[2 * i] = digits[byte >> 4];
            text[2 * i + 1] = digits[byte & 0xF];
        }
        text[32] = 0;
    }
    // False, leaving the id unchanged, unless text is exactly 32 hex digits.
    bool FromString(const char* text) noexcept
    {
        // The length test comes before the loop, which then reads 32 characters without looking
        // for the end. Text with braces or dashes fails here.
        if (!text || std::strlen(text) != 32)
            return false;
        // Digits are collected in a local array, so that a bad character found halfway leaves data
        // untouched.
        char parsed[16];
        for (int i = 0; i < 32; ++i) {
            const char c = text[i];
            // Accepts both letter cases although ToString writes upper case only; a parsed
            // lower-case id therefore comes back in upper case.
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
            if (v < 0)
                return false;
            // The even digit sets the whole byte, which also initialises it, and the odd digit
            // fills the low half: "7f" becomes 0x70 and then 0x70 | 0x0F = 0x7F. The order
            // matters, since the odd step reads what the even step wrote.
            if (i % 2 == 0)
                parsed[i / 2] = static_cast<char>(v << 4);
            else
                parsed[i / 2] = static_cast<char>(parsed[i / 2] | v);
        }
        std::memcpy(data, parsed, 16);
        return true;
    }

private:
    char data[16] = {};
};

// The root of every interface here. Its three functions take table slots 0 to 2, so an interface
// derived directly from it starts at slot 3. Declaring functions in another order, or adding one
// in the middle, makes the other side call the wrong function.
class FUnknown
{
public:
    // Any thread the object's owner uses.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    // Each reference taken needs one matching release. With no virtual destructor in the table, an
    // object must never be deleted through an interface pointer; the implementation ends its own
    // life when the count runs out.
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    // Same id as COM's IUnknown. Derived interfaces declare their own iid, which hides this one,
    // so name the class explicitly when asking for an interface.
    static constexpr TUID iid = ZM_VST3_IID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

class IBStream : public FUnknown
{
public:
    // The values equal SEEK_SET, SEEK_CUR and SEEK_END of the C library on Linux.
    enum : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2,
    };
    // The thread that saves or restores state.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

// Takes slots 3 and 4, which moves the first function of IComponent and IEditController to slot 5.
// terminate is the counterpart of initialize and comes before the last release.
class IPluginBase : public FUnknown
{
public:
    // Host or GUI thread.
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

struct PFactoryInfo
{
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

// Filled by the plug-in into memory the caller provides. The texts are fixed arrays of 8-bit
// characters, so a reader should bound its scan by the array size.
struct PClassInfo
{
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

// Begins with the members of PClassInfo at the same offsets: the first 116 bytes are alike, and
// classFlags follows at 116. The two are still separate types, filled by separate calls.
struct PClassInfo2
{
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

class IPluginFactory : public FUnknown
{
public:
    // Host or GUI thread.
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // cid and iid are typed like text but point to 16 raw id bytes. They may contain zeros, so
    // string functions must not be used on them. On success obj receives a reference that the
    // caller has to release.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

// Adds slot 7 after the four functions of IPluginFactory. Obtain it with queryInterface; casting a
// plain factory pointer would call past the table of a module that lacks it.
class IPluginFactory2 : public IPluginFactory
{
public:
    // Host or GUI thread.
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

// The module's factory export, "GetPluginFactory"; Linux modules also export ModuleEntry and ModuleExit.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* moduleHandle);
using ModuleExitProc = bool (*)();

// Values to look for in the category member of a class record. Compare the characters, not the
// pointers. The longer text below has 26 characters and fits the 32-byte field with its
// terminator.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

// Holds edges rather than a size: the width is right - left and the height bottom - top.
struct ViewRect
{
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

// IPlugView takes a frame and IPlugFrame takes a view, so one of them has to be named before it is
// defined.
class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    // GUI thread.
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // What parent means depends on type: for the X11 type the window id itself is carried in the
    // pointer value, so it must not be dereferenced. removed is the matching call that ends the
    // attachment.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

// Platform names are passed as text and have to be compared by content, as the two sides hold
// different copies of the string.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// The way back from an open view to the host: the plug-in asks for a new size here, and the host
// answers the view through onSize.
class IPlugFrame : public FUnknown
{
public:
    // GUI thread.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown
{
public:
    // GUI thread.
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown
{
public:
    // GUI thread.
    virtual void onTimer() = 0;
};

// Lets a plug-in on Linux have its descriptors and timers served by the host's GUI loop instead of
// running its own. Handlers are called back through the two interfaces above.
class IRunLoop : public FUnknown
{
public:
    // GUI thread.
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    // Identifies the registration by handler alone; there is no descriptor argument to select one
    // of several.
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};

} // namespace Linux

namespace Vst {

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using KnobMode = int32;
using String128 = TChar[128];
using AttrID = const char*;
using TSamples = int64;
using TQuarterNotes = double;

enum : MediaType
{
    kAudio = 0,
    kEvent = 1,
};
enum : BusDirection
{
    kInput = 0,
    kOutput = 1,
};
enum : BusType
{
    kMain = 0,
    kAux = 1,
};
enum : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2,
};
enum : int32
{
    kSample32 = 0,
    kSample64 = 1,
};
enum : KnobMode
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};
// The largest 32-bit value marks "no parameter", so zero remains an ordinary parameter id.
enum : ParamID
{
    kNoParamId = 0xFFFFFFFF,
};
// Lies just above the MIDI controller numbers 0 to 127, so that aftertouch and pitch bend can go
// through the same mapping call. A table indexed by CtrlNumber needs at least 130 entries to hold
// both.
enum : CtrlNumber
{
    kAfterTouch = 128,
    kPitchBend = 129,
};

namespace SpeakerArr {
// An arrangement is a mask with one bit per speaker, so counting the set bits gives the channels:
// 0x3 has two. Mono is bit 19 by itself and not bit 0, which means left; a mask built as (1 <<
// channels) - 1 is therefore wrong for one channel.
inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = 0x80000;
inline constexpr SpeakerArrangement kStereo = 0x3;
} // namespace SpeakerArr

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

// Describes one bus in a block; ProcessData points to an array of these. The channel pointers
// belong to whoever fills the record and are only borrowed by the other side.
struct AudioBusBuffers
{
    int32 numChannels;
    // One bit per channel, bit 0 for the first: 0x3 marks both channels of a stereo bus as silent.
    uint64 silenceFlags;
    // Both members share the same eight bytes. Which one is meaningful follows from
    // symbolicSampleSize in ProcessData, not from anything stored here.
    union
    {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct FrameRate
{
    uint32 framesPerSecond;
    uint32 flags;
};

struct Chord
{
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct ProcessContext
{
    // kPlaying, kCycleActive and kRecording describe the transport, while the *Valid bits say
    // which members below are filled in. The bits are not contiguous: 16 is not used here, so do
    // not derive one from its neighbour.
    enum : uint32
    {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    // Read this before the optional members. Four bytes of padding follow it, since sampleRate has
    // to start at offset 8.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// The three texts are UTF-16 arrays of 128 units, 256 bytes each. With the 4-byte id in front they
// end at 772, and stepCount then brings the double to offset 776 without padding.
struct ParameterInfo
{
    enum : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Counts steps, not states: 0 means continuous, 1 a switch, and 3 gives four states at the
    // normalised values 0, 1/3, 2/3 and 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    // Takes the bits of the enum above. They skip from 3 to 15, and bit 16 does not fit a 16-bit
    // variable.
    int32 flags;
};

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

struct NoteOnEvent
{
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};

// Not a shortened NoteOnEvent: after pitch comes velocity, and tuning has moved to the end.
// Reading one through the other would take a velocity for a tuning.
struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

// Carries a pointer rather than the data, so copying the event does not copy the bytes. They must
// stay alive for as long as the event is read; the same goes for the text of
// NoteExpressionTextEvent.
struct DataEvent
{
    uint32 size;
    uint32 type;
    const uint8* bytes;
};

struct LegacyMIDICCOutEvent
{
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

struct NoteExpressionTextEvent
{
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

// A tagged record: type selects the member of the union that may be read, and the others share its
// bytes. sampleOffset counts from the start of the block being processed.
struct Event
{
    enum : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kLegacyMIDICCOutEvent = 65535,
    };
    // Belongs to flags, whereas the enum above belongs to type. Both are unnamed 16-bit sets that
    // overlap, 1 being kIsLive in one and kNoteOffEvent in the other, so the compiler does not
    // notice a swap.
    enum : uint16
    {
        kIsLive = 1 << 0,
    };
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The pointers inside give the union 8-byte alignment, which leaves four bytes free after type
    // and starts it at offset 24.
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        LegacyMIDICCOutEvent midiCCOut;
        NoteExpressionTextEvent noteExpressionText;
    };
};

// The changes of one parameter within one block, as pairs of sample offset and normalised value.
class IParamValueQueue : public FUnknown
{
public:
    // Audio thread.
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    // index is an output, the position at which the point was stored. In getPoint, by contrast,
    // index is the input and the two references are outputs.
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

class IParameterChanges : public FUnknown
{
public:
    // Audio thread.
    virtual int32 getParameterCount() = 0;
    // Returns the queue itself and no result code, so only a null pointer can signal failure; test
    // it before use.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

class IEventList : public FUnknown
{
public:
    // Audio thread.
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

// Everything one process call needs, passed by pointer and borrowed for that call. numInputs and
// numOutputs count buses, the lengths of the two arrays, and not channels; each bus has its own
// numChannels. Five 32-bit members take 20 bytes, and four of padding put the first pointer at 24.
struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IComponent : public IPluginBase
{
public:
    // Host or GUI thread.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

// Derives from FUnknown and not from IComponent, so it is reached from the component through
// queryInterface. initialize and terminate are not repeated here.
class IAudioProcessor : public FUnknown
{
public:
    // Host thread, except process (audio thread).
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

class IComponentHandler : public FUnknown
{
public:
    // GUI thread.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IComponentHandler2 : public FUnknown
{
public:
    // GUI thread.
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

class IUnitHandler : public FUnknown
{
public:
    // GUI thread.
    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
};

namespace ViewType {
// The name of a controller's main editor view (createView).
inline constexpr const char* kEditor = "editor";
} // namespace ViewType

class IEditController : public IPluginBase
{
public:
    // GUI or host thread.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // string is in fact a pointer to the caller's buffer, and it must have room for 128 units
    // including the terminator; the compiler does not check the length.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // Returns a new view, or null when there is none for this name. The caller holds the reference
    // and ends it with release.
    virtual IPlugView* createView(FIDString name) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IEditController2 : public FUnknown
{
public:
    // GUI thread.
    virtual tresult setKnobMode(KnobMode mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

class IAttributeList : public FUnknown
{
public:
    // The thread that sends or receives the message.
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The capacity is in bytes although TChar has two: a String128 buffer is 256, room for 127
    // units and the terminator.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Hands out a pointer into the list instead of copying. Use it only while the list lives and
    // the attribute is unchanged.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

class IMessage : public FUnknown
{
public:
    // The thread that sends or receives the message.
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

class IConnectionPoint : public FUnknown
{
public:
    // Host or GUI thread (connect, disconnect); notify on the sender's thread.
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IUnitInfo : public FUnknown
{
public:
    // GUI or host thread.
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

class IMidiMapping : public FUnknown
{
public:
    // Host thread.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

class IHostApplication : public FUnknown
{
public:
    // Host or GUI thread, or the plug-in's own threads.
    virtual tresult getName(String128 name) = 0;
    // Takes its ids as non-const char pointers, so a constexpr iid cannot be passed directly; the
    // caller needs a modifiable copy or a cast.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
    static constexpr TUID iid = ZM_VST3_IID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 && offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 && offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 && offsetof(ProcessData, processContext) == 72);
// The padding falls after state, at 4, and at the end, where samplesToNextClock stops at 108 and
// the size is rounded up to 112 for the doubles.
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 && offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, title) == 4 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, subCategories) == 120 &&
              offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);
static_assert(sizeof(ViewRect) == 16);
// The body starts at 24 and takes 24 bytes, set by NoteExpressionTextEvent, whose three 32-bit
// members, padding and pointer need exactly that.
static_assert(sizeof(Event) == 48 && offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, noteOn) == 24);
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16 && sizeof(PolyPressureEvent) == 12);
static_assert(sizeof(String128) == 256 && sizeof(TUID) == 16);

} // namespace Vst
} // namespace Steinberg
