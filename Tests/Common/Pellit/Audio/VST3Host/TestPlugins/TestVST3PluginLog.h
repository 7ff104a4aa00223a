#pragma once
// What a test VST3 module saw, read by the hosting tests through its "ZMTestVST3GetLog" export.

struct ZMTestVST3Log
{
    int moduleEntries;
    int moduleExits;
    int componentInits;
    int componentTerms;
    int controllerInits;
    int controllerTerms;
    int connects;
    int disconnects;
    int setComponentStates;
    int knobMode;
    int activeCalls;
    int processingCalls;
    int processCalls;
    int flushCalls;
    int lastNumSamples;
    int lastChannels;
    int eventsSeen;
    int lastEventOffset;
    int lastEventPitch;
    int paramPointsSeen;
    double lastParamValue;
    int liveObjects;
    double lastProgramValue;
    // Set by ModuleExit: every object had been released and terminated before it ran.
    int exitAfterRelease;
};

using ZMTestVST3GetLogProc = ZMTestVST3Log* (*)();
