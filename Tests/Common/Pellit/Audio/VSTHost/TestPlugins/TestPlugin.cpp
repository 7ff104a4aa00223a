// A small VST 2 plug-in for the host's tests; each module built from this file is shaped by its
// definitions: channel counts, latency, state by chunk or by parameters, instrument, entry exports.
//   out[j] = gain * in[j] delayed by LATENCY, the delay emptied when switched on (instruments: a constant
//   while a note is held)
//   SIDECHAIN: out[0] = in[0] + 0.5 in[1]
//   every MIDI event received is sent back to the host during the next process call
//   NULL_PROCESS: the process call returns at once (the host's own cost alone)
//   SHELL: a shell of two sub-plug-ins (IDs 0x100 "Sub A" and 0x200 "Sub B"), chosen by the current ID
//   EDITOR: 1 an editor of EDITOR_WIDTH x EDITOR_HEIGHT that takes the host's windows, 2 one that takes
//   its parent for an X11 window (as Linux plug-ins do) and so never answers the host window question;
//   EDITOR_RECT_AFTER_OPEN: effEditGetRect answers only while open; EDITOR_WINDOW: the editor shows a
//   painted child window of its parent, made through the process's window system; EDITOR_THREAD: while
//   open, a thread of the editor's edits the gain and asks for sizes through the host callback
//   HOSTILE: channel counts, latency, output, parameters, names, chunk and host calls as the module's
//   ZMTestVSTHostile record says when the effect is made
//   REPORTED_LATENCY: the latency announced in place of LATENCY, which the plug-in does not delay by
//   CALLING_THREAD: from effOpen to effClose a thread of the plug-in calls the host without pause; effClose
//   lets it make its calls once more before it stops it
//   TEXT_LENGTH: every text the host asks for (names, labels, display texts, product texts, program
//   names) is TEXT_LENGTH bytes of 'T' without a terminator

#include "Platform/VST/VSTInterface.h"
#include "TestPluginLog.h"

#ifndef EDITOR
#define EDITOR 0
#endif
#ifndef EDITOR_RECT_AFTER_OPEN
#define EDITOR_RECT_AFTER_OPEN 0
#endif
#ifndef EDITOR_WINDOW
#define EDITOR_WINDOW 0
#endif
#ifndef EDITOR_WIDTH
#define EDITOR_WIDTH 240
#endif
#ifndef EDITOR_HEIGHT
#define EDITOR_HEIGHT 120
#endif
#if EDITOR_WINDOW
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#ifndef PLUGIN_ID
#define PLUGIN_ID 0x5A4D7467
#endif
#ifndef INPUTS
#define INPUTS 1
#endif
#ifndef OUTPUTS
#define OUTPUTS 1
#endif
#ifndef LATENCY
#define LATENCY 0
#endif
#ifndef CHUNKS
#define CHUNKS 0
#endif
#ifndef SYNTH
#define SYNTH 0
#endif
#ifndef TAIL
#define TAIL 1
#endif
#ifndef ENTRY
#define ENTRY 0
#endif
#ifndef BAD_MAGIC
#define BAD_MAGIC 0
#endif
#ifndef SIDECHAIN
#define SIDECHAIN 0
#endif
#ifndef SELF_BYPASS
#define SELF_BYPASS 0
#endif
#ifndef SHELL
#define SHELL 0
#endif
#ifndef NULL_PROCESS
#define NULL_PROCESS 0
#endif
#ifndef AUTOMATE
#define AUTOMATE 0
#endif
#ifndef EDITOR_THREAD
#define EDITOR_THREAD 0
#endif
#ifndef EXTRA_PARAMS
#define EXTRA_PARAMS 0
#endif
#ifndef HOSTILE
#define HOSTILE 0
#endif
#ifndef PLUGIN_NAME
#define PLUGIN_NAME "ZM Test"
#endif
#ifndef TEXT_LENGTH
#define TEXT_LENGTH 0
#endif
#ifndef CALLING_THREAD
#define CALLING_THREAD 0
#endif
#ifndef REPORTED_LATENCY
#define REPORTED_LATENCY LATENCY
#endif

namespace {

ZMTestVSTLog logRecord;
ZMTestVSTHostile hostile;

void FillName(void* ptr) { std::memset(ptr, 'N', static_cast<size_t>(hostile.nameLength)); }

bool AsksText(VstInt32 opcode)
{
    switch (opcode) {
    case effGetParamName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetProgramName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
        return true;
    default:
        return false;
    }
}

struct Plugin
{
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float gain = 0.5f;
    int32_t program = 0;
    char programNames[2][24] = {"Prog A", "Prog B"};
    std::vector<float> ring[OUTPUTS > 0 ? OUTPUTS : 1];
    int32_t writes[OUTPUTS > 0 ? OUTPUTS : 1] = {};
    bool noteOn = false;
    bool mains = false;
    VstMidiEvent echo[64]{};
    int32_t shellIndex = 0;
    bool isShell = false;
    int32_t echoCount = 0;
    std::vector<char> chunk;
    // Parameters 1 to EXTRA_PARAMS, "Extra 1" and on: values only.
    float extra[EXTRA_PARAMS + 1] = {};
    bool editorOpen = false;
    ERect editorRect{0, 0, EDITOR_HEIGHT, EDITOR_WIDTH};
    std::thread caller;
    std::atomic<int> callerState{0}; // 0 calling, 1 closing, 2 stopped
#if EDITOR_THREAD
    std::thread editorThread;
    std::atomic<bool> editorThreadStop{false};
#endif
};

// The calling thread's round: the queries an editor or a worker thread of a plug-in makes.
void CallHostOnce(Plugin& p)
{
    AEffect* e = &p.effect;
    const VstIntPtr rate = p.host(e, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    p.host(e, audioMasterGetTime, 0, 0, nullptr, 0.0f);
    p.host(e, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
    p.host(e, audioMasterAutomate, 0, 0, nullptr, 0.5f);
    p.host(e, audioMasterEndEdit, 0, 0, nullptr, 0.0f);
    p.host(e, audioMasterSizeWindow, 200, 100, nullptr, 0.0f);
    p.host(e, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    // Atomic: the tests watch the counts while the thread runs.
    __atomic_add_fetch(&logRecord.threadRounds, 1, __ATOMIC_RELAXED);
    if (rate == 48000)
        __atomic_add_fetch(&logRecord.threadRoundsAt48000, 1, __ATOMIC_RELAXED);
    __atomic_store_n(&logRecord.threadLastRate, static_cast<int32_t>(rate), __ATOMIC_RELAXED);
}

void StopCaller(Plugin& p)
{
    if (!p.caller.joinable())
        return;
    p.callerState.store(1);
    p.caller.join();
}

void StartCaller(Plugin& p)
{
    p.caller = std::thread([&p] {
        for (;;) {
            const int state = p.callerState.load();
            CallHostOnce(p);
            if (state == 1) {
                p.callerState.store(2);
                return;
            }
        }
    });
}

#if EDITOR_THREAD
std::atomic<int32_t> editorThreadRounds{0};

// The open editor's own thread, as some plug-ins' user interfaces have: a gesture on the gain and a
// size request in every round, without pause.
void StartEditorThread(Plugin& p)
{
    p.editorThreadStop.store(false);
    p.editorThread = std::thread([&p] {
        AEffect* e = &p.effect;
        for (int32_t round = 0; !p.editorThreadStop.load(); ++round) {
            p.host(e, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
            p.host(e, audioMasterAutomate, 0, 0, nullptr, 0.5f);
            p.host(e, audioMasterEndEdit, 0, 0, nullptr, 0.0f);
            p.host(e, audioMasterSizeWindow, 300 + (round & 1), 200, nullptr, 0.0f);
            editorThreadRounds.fetch_add(1);
        }
    });
}

void StopEditorThread(Plugin& p)
{
    p.editorThreadStop.store(true);
    if (p.editorThread.joinable())
        p.editorThread.join();
}
#endif

Plugin* lastPlugin = nullptr;

void CopyString(void* ptr, const char* text) { std::strcpy(static_cast<char*>(ptr), text); }

void LogEditorCall(VstInt32 opcode)
{
    if (logRecord.editorCallCount < 256)
        logRecord.editorCalls[logRecord.editorCallCount++] = opcode;
}

#if EDITOR_WINDOW
const char* const EditorClass = "ZMTestVSTEditorView";

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH fill = CreateSolidBrush(RGB(40, 90, 160));
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    HBRUSH band = CreateSolidBrush(RGB(230, 170, 40));
    RECT bar{10, client.bottom - 30, client.right - 10, client.bottom - 10};
    FillRect(dc, &bar, band);
    DeleteObject(band);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 10, 10, PLUGIN_NAME, static_cast<int>(std::strlen(PLUGIN_NAME)));
    EndPaint(window, &paint);
    return 0;
}

void OpenEditorWindow(void* parent)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &EditorProc;
    windowClass.lpszClassName = EditorClass;
    RegisterClassExA(&windowClass);
    HWND view = CreateWindowExA(0, EditorClass, "editor", WS_CHILD | WS_VISIBLE, 0, 0, EDITOR_WIDTH, EDITOR_HEIGHT,
                                static_cast<HWND>(parent), nullptr, nullptr, nullptr);
    logRecord.editorWindow = view;
}

// The class goes with the window: its procedure is code of this module, which the host may unload.
void CloseEditorWindow()
{
    if (logRecord.editorWindow)
        DestroyWindow(static_cast<HWND>(logRecord.editorWindow));
    logRecord.editorWindow = nullptr;
    UnregisterClassA(EditorClass, nullptr);
}
#else
void OpenEditorWindow(void*) {}
void CloseEditorWindow() {}
#endif

VstIntPtr Dispatcher(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    Plugin& p = *static_cast<Plugin*>(e->object);
    if (const size_t textLength = TEXT_LENGTH; textLength > 0 && AsksText(opcode)) {
        std::memset(ptr, 'T', textLength);
        return 1;
    }
    if (HOSTILE && opcode == effGetParamDisplay && hostile.displayLength > 0) {
        std::memset(ptr, 'D', static_cast<size_t>(hostile.displayLength));
        return 0;
    }
    switch (opcode) {
    case effOpen:
        ++logRecord.opens;
        if (CALLING_THREAD)
            StartCaller(p);
        return 0;
    case effClose:
        StopCaller(p);
#if EDITOR_THREAD
        StopEditorThread(p);
#endif
        ++logRecord.closes;
        if (lastPlugin == &p)
            lastPlugin = nullptr;
        delete &p;
        return 0;
    case effEditGetRect:
        LogEditorCall(opcode);
        if (!EDITOR || (EDITOR_RECT_AFTER_OPEN && !p.editorOpen))
            return 0;
        *static_cast<ERect**>(ptr) = &p.editorRect;
        return 1;
    case effEditOpen:
        LogEditorCall(opcode);
        if (!EDITOR)
            return 0;
        logRecord.lastEditorParent = ptr;
        p.editorOpen = true;
        OpenEditorWindow(ptr);
#if EDITOR_THREAD
        StartEditorThread(p);
#endif
        return 1;
    case effEditClose:
        LogEditorCall(opcode);
#if EDITOR_THREAD
        StopEditorThread(p);
#endif
        p.editorOpen = false;
        CloseEditorWindow();
        return 0;
    case effEditIdle:
    case effIdle:
        LogEditorCall(opcode);
        return 0;
    case effSetProgram:
        p.program = static_cast<int32_t>(value) & 1;
        return 0;
    case effGetProgram:
        return p.program;
    case effSetProgramName:
        std::strncpy(p.programNames[p.program], static_cast<const char*>(ptr), 23);
        std::strncpy(logRecord.lastProgramName, static_cast<const char*>(ptr), 63);
        return 0;
    case effGetProgramName:
        CopyString(ptr, p.programNames[p.program]);
        return 0;
    case effGetProgramNameIndexed:
        if (index < 0 || index > 1)
            return 0;
        CopyString(ptr, p.programNames[index]);
        return 1;
    case effGetParamName:
        if (HOSTILE && hostile.nameLength > 0) {
            FillName(ptr);
            return 0;
        }
        if (index > 0 && index <= EXTRA_PARAMS)
            std::snprintf(static_cast<char*>(ptr), 16, "Extra %d", static_cast<int>(index));
        else
            CopyString(ptr, index == 0 ? "Gain" : "");
        return 0;
    case effGetParamLabel:
        if (HOSTILE && hostile.nameLength > 0) {
            FillName(ptr);
            return 0;
        }
        CopyString(ptr, index == 0 ? "x2" : "");
        return 0;
    case effGetParamDisplay:
        if (index == 0)
            std::snprintf(static_cast<char*>(ptr), 8, "%.3f", static_cast<double>(p.gain * 2.0f));
        return 0;
    case effSetSampleRate:
        logRecord.sampleRate = opt;
        return 0;
    case effSetBlockSize:
        logRecord.blockSize = static_cast<int32_t>(value);
        return 0;
    case effMainsChanged:
        p.mains = value != 0;
        if (value) {
            ++logRecord.mainsOn;
            // Switched on, a delay starts empty.
            for (int32_t j = 0; j < (OUTPUTS > 0 ? OUTPUTS : 1); ++j) {
                std::fill(p.ring[j].begin(), p.ring[j].end(), 0.0f);
                p.writes[j] = 0;
            }
        } else {
            ++logRecord.mainsOff;
        }
        return 0;
    case effGetChunk: {
        // "ZMTS", the gain, the program.
        p.chunk.assign(12, 0);
        std::memcpy(p.chunk.data(), "ZMTS", 4);
        std::memcpy(p.chunk.data() + 4, &p.gain, 4);
        std::memcpy(p.chunk.data() + 8, &p.program, 4);
        *static_cast<void**>(ptr) = HOSTILE && hostile.nullChunk ? nullptr : p.chunk.data();
        return HOSTILE ? static_cast<VstIntPtr>(hostile.chunkSize) : static_cast<VstIntPtr>(p.chunk.size());
    }
    case effSetChunk:
        logRecord.lastSetChunkIndex = index;
        logRecord.lastSetChunkSize = static_cast<int32_t>(value);
        if (value == 12 && std::memcmp(ptr, "ZMTS", 4) == 0)
            std::memcpy(&p.gain, static_cast<const char*>(ptr) + 4, 4);
        return 1;
    case effProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        // The host allocates the block with room for all its events; the declared two are a minimum.
        VstEvent* const* slots = events->events;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const auto* m = reinterpret_cast<const VstMidiEvent*>(slots[i]);
            if (i == 0) {
                logRecord.firstEventByteSize = m->byteSize;
                logRecord.firstEventDelta = m->deltaFrames;
            }
            ++logRecord.eventsReceived;
            const unsigned char status = static_cast<unsigned char>(m->midiData[0]) & 0xF0;
            if (status == 0x90 && m->midiData[2] != 0)
                p.noteOn = true;
            else if (status == 0x80 || status == 0x90)
                p.noteOn = false;
            if (p.echoCount < 64)
                p.echo[p.echoCount++] = *m;
        }
        return 1;
    }
    case effGetInputProperties:
    case effGetOutputProperties: {
        auto* pin = static_cast<VstPinProperties*>(ptr);
        if (HOSTILE && hostile.pinLabelLength > 0) {
            std::memset(pin->label, 'P', static_cast<size_t>(hostile.pinLabelLength));
            return 1;
        }
        std::snprintf(pin->label, sizeof(pin->label), "%s %d", opcode == effGetInputProperties ? "In" : "Out",
                      index + 1);
        return 1;
    }
    case effGetPlugCategory:
        return p.isShell ? kPlugCategShell : kPlugCategEffect;
    case effShellGetNextPlugin: {
        static const char* const names[] = {"Sub A", "Sub B"};
        if (!p.isShell || p.shellIndex >= 2)
            return 0;
        CopyString(ptr, names[p.shellIndex]);
        return 0x100 * ++p.shellIndex;
    }
    case effSetSpeakerArrangement: {
        const auto* in = reinterpret_cast<const VstSpeakerArrangement*>(value);
        logRecord.arrangementInputs = in->numChannels;
        logRecord.arrangementType = in->type;
        return 1;
    }
    case effSetBypass:
        logRecord.bypassSent = static_cast<int32_t>(value);
        return 1;
    case effGetEffectName:
        CopyString(ptr, PLUGIN_NAME);
        return 1;
    case effGetVendorString:
        CopyString(ptr, "ZM Tests");
        return 1;
    case effGetProductString:
        CopyString(ptr, "ZM Test Product");
        return 1;
    case effCanDo: {
        const char* what = static_cast<const char*>(ptr);
        if (std::strcmp(what, "hostWindowHWND") == 0) {
            LogEditorCall(opcode);
            return EDITOR == 1 ? 1 : 0;
        }
        if (SELF_BYPASS && std::strcmp(what, "bypass") == 0)
            return 1;
        if (std::strcmp(what, "receiveTimeInfo") == 0)
            return 1;
        return 0;
    }
    case effGetTailSize:
        return TAIL;
    default:
        return 0;
    }
}

void SetParameter(AEffect* e, VstInt32 index, float value)
{
    if (index == 0)
        static_cast<Plugin*>(e->object)->gain = value;
    else if (index > 0 && index <= EXTRA_PARAMS)
        static_cast<Plugin*>(e->object)->extra[index] = value;
}

float GetParameter(AEffect* e, VstInt32 index)
{
    if (HOSTILE && hostile.answerParameter)
        return hostile.parameterAnswer;
    if (index > 0 && index <= EXTRA_PARAMS)
        return static_cast<Plugin*>(e->object)->extra[index];
    return index == 0 ? static_cast<Plugin*>(e->object)->gain : 0.0f;
}

void ProcessReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    if (NULL_PROCESS)
        return;
    Plugin& p = *static_cast<Plugin*>(e->object);
    ++logRecord.processCalls;
    if (!p.mains)
        ++logRecord.processedBeforeMains;
    logRecord.lastFrames = frames;
    if (frames > logRecord.maxFrames)
        logRecord.maxFrames = frames;
    if (auto* time = reinterpret_cast<VstTimeInfo*>(p.host(e, audioMasterGetTime, 0, 0, nullptr, 0.0f))) {
        logRecord.hostTimeFlags = time->flags;
        logRecord.hostTempo = time->tempo;
        logRecord.hostTimeSigNumerator = time->timeSigNumerator;
        logRecord.hostSmpteOffset = time->smpteOffset;
        logRecord.hostSmpteFrameRate = time->smpteFrameRate;
        logRecord.hostCycleEnd = time->cycleEndPos;
    }
    if (AUTOMATE) {
        // A gesture on the gain in every block, reported from the audio thread as some plug-ins do.
        p.host(e, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
        p.host(e, audioMasterAutomate, 0, 0, nullptr, p.gain);
        p.host(e, audioMasterEndEdit, 0, 0, nullptr, 0.0f);
    }
    if (p.echoCount > 0) {
        struct
        {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[64];
        } block{};
        block.numEvents = p.echoCount;
        for (int32_t i = 0; i < p.echoCount; ++i)
            block.events[i] = reinterpret_cast<VstEvent*>(&p.echo[i]);
        p.host(e, audioMasterProcessEvents, 0, 0, &block, 0.0f);
        p.echoCount = 0;
    }
    if (HOSTILE && hostile.badCallbacks) {
        const VstInt32 badIndexes[] = {-1, e->numParams, INT32_MAX, INT32_MIN};
        for (VstInt32 index : badIndexes) {
            p.host(e, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
            p.host(e, audioMasterAutomate, index, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
            p.host(e, audioMasterEndEdit, index, 0, nullptr, 0.0f);
        }
        p.host(e, audioMasterSizeWindow, INT32_MAX, INTPTR_MAX, nullptr, 0.0f);
        p.host(e, audioMasterSizeWindow, -5, -5, nullptr, 0.0f);
        p.host(e, audioMasterProcessEvents, 0, 0, nullptr, 0.0f);
        p.host(e, audioMasterCanDo, 0, 0, nullptr, 0.0f);
        p.host(e, audioMasterGetVendorString, 0, 0, nullptr, 0.0f);
        const VstInt32 badOpcodes[] = {-1, 47, 1000, INT32_MIN, INT32_MAX};
        for (VstInt32 opcode : badOpcodes)
            if (p.host(e, opcode, -1, -1, nullptr, 0.0f) == 0)
                ++hostile.callbacksAnswered;
    }
    const float g = 2.0f * p.gain;
    // A hostile effect touches only the channels it announced.
    const int32_t outputsUsed = HOSTILE ? std::min<int32_t>(OUTPUTS, std::max<int32_t>(e->numOutputs, 0)) : OUTPUTS;
    const bool readsInputs = !HOSTILE || e->numInputs > 0;
    for (int32_t j = 0; j < outputsUsed; ++j) {
        std::vector<float>& ring = p.ring[j];
        int32_t& w = p.writes[j];
        for (VstInt32 t = 0; t < frames; ++t) {
            float x = 0.0f;
            if (SYNTH)
                x = p.noteOn ? 0.25f : 0.0f;
            else if (SIDECHAIN && j == 0)
                x = inputs[0][t] + 0.5f * inputs[1][t];
            else if (INPUTS > 0 && readsInputs)
                x = inputs[j % (INPUTS > 0 ? INPUTS : 1)][t];
            float y = x;
            if (LATENCY > 0) {
                y = ring[static_cast<size_t>(w)];
                ring[static_cast<size_t>(w)] = x;
                w = (w + 1) % (LATENCY > 0 ? LATENCY : 1);
            }
            outputs[j][t] = g * y;
        }
    }
    if (HOSTILE && hostile.poisonFrame >= 0)
        for (int32_t j = 0; j < outputsUsed; ++j)
            for (VstInt32 t = hostile.poisonFrame; t < frames; ++t)
                outputs[j][t] = hostile.poison;
}

[[maybe_unused]] AEffect* Create(audioMasterCallback host)
{
    const auto current = static_cast<int32_t>(host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f));
    logRecord.currentIdAtEntry = current;
    auto* p = new Plugin;
    // A host refuses an effect without the magic and never closes it: the module frees it on unload.
    static std::vector<std::unique_ptr<Plugin>> refused;
    if (BAD_MAGIC)
        refused.emplace_back(p);
    p->host = host;
    for (auto& ring : p->ring)
        ring.assign(LATENCY > 0 ? LATENCY : 1, 0.0f);
    AEffect& e = p->effect;
    e.magic = BAD_MAGIC ? 0x12345678 : kEffectMagic;
    e.dispatcher = &Dispatcher;
    e.setParameter = &SetParameter;
    e.getParameter = &GetParameter;
    e.numPrograms = 2;
    e.numParams = 1 + EXTRA_PARAMS;
    e.numInputs = INPUTS;
    e.numOutputs = OUTPUTS;
    e.flags = effFlagsCanReplacing | (CHUNKS ? effFlagsProgramChunks : 0) | (SYNTH ? effFlagsIsSynth : 0) |
              (EDITOR ? effFlagsHasEditor : 0);
    e.initialDelay = REPORTED_LATENCY;
    if (HOSTILE) {
        e.numInputs = hostile.numInputs;
        e.numOutputs = hostile.numOutputs;
        e.numParams = hostile.numParams;
        e.numPrograms = hostile.numPrograms;
        e.initialDelay = hostile.initialDelay;
        if (hostile.parameterState)
            e.flags &= ~effFlagsProgramChunks;
    }
    e.object = p;
    e.uniqueID = PLUGIN_ID;
    if (SHELL) {
        p->isShell = current == 0;
        if (current == 0x100 || current == 0x200)
            e.uniqueID = current;
    }
    e.version = 1;
    e.processReplacing = &ProcessReplacing;
    lastPlugin = p;
    return &e;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ZMTestVSTLog* ZMTestVSTGetLog() { return &logRecord; }

__attribute__((visibility("default"))) ZMTestVSTHostile* ZMTestVSTGetHostile() { return &hostile; }

#if EDITOR_THREAD
// Rounds the editor's thread has made, over every open.
__attribute__((visibility("default"))) const std::atomic<int32_t>* ZMTestVSTEditorThreadRounds()
{
    return &editorThreadRounds;
}
#endif

__attribute__((visibility("default"))) int32_t ZMTestVSTResizeEditor(int32_t width, int32_t height)
{
    if (!lastPlugin)
        return -1;
    lastPlugin->editorRect = ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    logRecord.sizeWindowAnswer = static_cast<int32_t>(
        lastPlugin->host(&lastPlugin->effect, audioMasterSizeWindow, width, height, nullptr, 0.0f));
    return logRecord.sizeWindowAnswer;
}

#if ENTRY == 0
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) { return Create(host); }
#endif

#if ENTRY == 0 || ENTRY == 1
__attribute__((visibility("default"))) AEffect* ZMTestMainEntry(audioMasterCallback host) __asm__("main");
AEffect* ZMTestMainEntry(audioMasterCallback host) { return Create(host); }
#endif
}
