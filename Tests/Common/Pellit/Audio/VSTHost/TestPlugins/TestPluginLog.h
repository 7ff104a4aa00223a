#pragma once

// What a test plug-in saw of its host, read by the tests through the module's "ZMTestVSTGetLog".

#include <cstdint>

struct ZMTestVSTLog
{
    int32_t opens = 0;
    int32_t closes = 0;
    int32_t processCalls = 0;
    int32_t lastFrames = 0;
    int32_t maxFrames = 0;
    int32_t mainsOn = 0;
    int32_t mainsOff = 0;
    float sampleRate = 0.0f;
    int32_t blockSize = 0;
    int32_t currentIdAtEntry = -1;
    int32_t lastSetChunkIndex = -1;
    int32_t lastSetChunkSize = -1;
    int32_t bypassSent = -1;
    int32_t arrangementInputs = -1;
    int32_t arrangementType = 99;
    int32_t eventsReceived = 0;
    int32_t firstEventByteSize = -1;
    int32_t firstEventDelta = -1;
    int32_t hostTimeFlags = 0;
    double hostTempo = 0.0;
    int32_t hostTimeSigNumerator = 0;
    int32_t hostSmpteOffset = 0;
    int32_t hostSmpteFrameRate = -1;
    double hostCycleEnd = 0.0;
    int32_t processedBeforeMains = 0;
    char lastProgramName[64] = {};
    // The editor: every editor opcode received in order (effEditGetRect, effEditOpen, effEditClose,
    // effEditIdle, effIdle, effCanDo of the host window question), and the last parent handed to it.
    int32_t editorCalls[256] = {};
    int32_t editorCallCount = 0;
    void* lastEditorParent = nullptr;
    void* editorWindow = nullptr;
    int32_t sizeWindowAnswer = -1;
    // CALLING_THREAD: rounds of calls the plug-in's thread made, those in which the host answered a
    // sample rate of 48000, and the sample rate of the last round (44100: the host had no effect).
    int32_t threadRounds = 0;
    int32_t threadRoundsAt48000 = 0;
    int32_t threadLastRate = 0;
};

using ZMTestVSTGetLogProc = ZMTestVSTLog* (*)();
// Editor modules: the plug-in asks the host to size its editor window (audioMasterSizeWindow); answers
// the host's answer.
using ZMTestVSTResizeEditorProc = int32_t (*)(int32_t width, int32_t height);

// How a HOSTILE module misbehaves, set through its "ZMTestVSTGetHostile" before the host opens it.
struct ZMTestVSTHostile
{
    int32_t numInputs = 1;
    int32_t numOutputs = 1;
    int32_t numParams = 1;
    int32_t numPrograms = 2;
    int32_t initialDelay = 0;
    // Every output sample from frame poisonFrame on is poison (none when negative).
    int32_t poisonFrame = -1;
    float poison = 0.0f;
    // getParameter's answer for every index while answerParameter is set.
    bool answerParameter = false;
    float parameterAnswer = 0.0f;
    // Parameter names and labels: nameLength bytes of 'N', no terminator (none when 0).
    int32_t nameLength = 0;
    // Display texts: displayLength bytes of 'D', no terminator (none when 0).
    int32_t displayLength = 0;
    // Pin properties: pinLabelLength bytes of 'P' from the record's label on (none when 0).
    int32_t pinLabelLength = 0;
    // The state in parameter values in place of a chunk.
    bool parameterState = false;
    // effGetChunk answers chunkSize, with its 12 bytes or a null pointer.
    intptr_t chunkSize = 12;
    bool nullChunk = false;
    // Each process call sends the host these callbacks with bad indexes and values.
    bool badCallbacks = false;
    int32_t callbacksAnswered = 0;
};

using ZMTestVSTGetHostileProc = ZMTestVSTHostile* (*)();
