// A small VST 2 plug-in for the host's tests; each module built from this file is shaped by its
// definitions: channel counts, latency, state by chunk or by parameters, instrument, entry exports.
//   out[j] = gain * in[j] delayed by LATENCY (instruments: a constant while a note is held)
//   SIDECHAIN: out[0] = in[0] + 0.5 in[1]
//   every MIDI event received is sent back to the host during the next process call
//   NULL_PROCESS: the process call returns at once (the host's own cost alone)
//   SHELL: a shell of two sub-plug-ins (IDs 0x100 "Sub A" and 0x200 "Sub B"), chosen by the current ID

#include "Platform/VST/VSTInterface.h"
#include "TestPluginLog.h"

#include <cstdio>
#include <cstring>
#include <memory>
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
#ifndef EXTRA_PARAMS
#define EXTRA_PARAMS 0
#endif
#ifndef PLUGIN_NAME
#define PLUGIN_NAME "ZM Test"
#endif

namespace {

ZMTestVSTLog logRecord;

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
};

void CopyString(void* ptr, const char* text) { std::strcpy(static_cast<char*>(ptr), text); }

VstIntPtr Dispatcher(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    Plugin& p = *static_cast<Plugin*>(e->object);
    switch (opcode) {
    case effOpen:
        ++logRecord.opens;
        return 0;
    case effClose:
        ++logRecord.closes;
        delete &p;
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
        if (index > 0 && index <= EXTRA_PARAMS)
            std::snprintf(static_cast<char*>(ptr), 8, "Extra %d", static_cast<int>(index));
        else
            CopyString(ptr, index == 0 ? "Gain" : "");
        return 0;
    case effGetParamLabel:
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
        if (value)
            ++logRecord.mainsOn;
        else
            ++logRecord.mainsOff;
        return 0;
    case effGetChunk: {
        // "ZMTS", the gain, the program.
        p.chunk.assign(12, 0);
        std::memcpy(p.chunk.data(), "ZMTS", 4);
        std::memcpy(p.chunk.data() + 4, &p.gain, 4);
        std::memcpy(p.chunk.data() + 8, &p.program, 4);
        *static_cast<void**>(ptr) = p.chunk.data();
        return static_cast<VstIntPtr>(p.chunk.size());
    }
    case effSetChunk:
        logRecord.lastSetChunkIndex = index;
        logRecord.lastSetChunkSize = static_cast<int32_t>(value);
        if (value == 12 && std::memcmp(ptr, "ZMTS", 4) == 0)
            std::memcpy(&p.gain, static_cast<const char*>(ptr) + 4, 4);
        return 1;
    case effProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const auto* m = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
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
    const float g = 2.0f * p.gain;
    for (int32_t j = 0; j < OUTPUTS; ++j) {
        std::vector<float>& ring = p.ring[j];
        int32_t& w = p.writes[j];
        for (VstInt32 t = 0; t < frames; ++t) {
            float x = 0.0f;
            if (SYNTH)
                x = p.noteOn ? 0.25f : 0.0f;
            else if (SIDECHAIN && j == 0)
                x = inputs[0][t] + 0.5f * inputs[1][t];
            else if (INPUTS > 0)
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
    e.flags = effFlagsCanReplacing | (CHUNKS ? effFlagsProgramChunks : 0) | (SYNTH ? effFlagsIsSynth : 0);
    e.initialDelay = LATENCY;
    e.object = p;
    e.uniqueID = PLUGIN_ID;
    if (SHELL) {
        p->isShell = current == 0;
        if (current == 0x100 || current == 0x200)
            e.uniqueID = current;
    }
    e.version = 1;
    e.processReplacing = &ProcessReplacing;
    return &e;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ZMTestVSTLog* ZMTestVSTGetLog() { return &logRecord; }

#if ENTRY == 0
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) { return Create(host); }
#endif

#if ENTRY == 0 || ENTRY == 1
__attribute__((visibility("default"))) AEffect* ZMTestMainEntry(audioMasterCallback host) __asm__("main");
AEffect* ZMTestMainEntry(audioMasterCallback host) { return Create(host); }
#endif
}
