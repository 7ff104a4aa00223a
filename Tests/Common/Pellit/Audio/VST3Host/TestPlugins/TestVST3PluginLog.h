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
    // The editor view: views made, attached and removed, the last parent and platform type of attached,
    // and the frame the host set last.
    int viewsCreated;
    int viewAttaches;
    int viewRemoves;
    void* lastViewParent;
    char lastPlatformType[32];
    void* lastFrame;
    // Misbehaviour, set by a test before the host opens the plug-in (0: none). The audio bus count of
    // each side, every audio bus's channel count, the latency, the parameter count (with answerParams),
    // every normalized value (with answerNormalized), getState (1 writes nothing, 2 fails) and every
    // output sample (with poisonOn).
    int hostileBusCount;
    int hostileChannelCount;
    unsigned hostileLatency;
    int answerParams;
    int hostileParamCount;
    int answerNormalized;
    double hostileNormalized;
    int stateMode;
    int poisonOn;
    float poison;
    // setBusArrangements calls.
    int arrangementCalls;
    // The X11 view (X11_VIEW): whether the frame offered a run loop, button presses its window got, calls
    // of its descriptor and timer handlers, those of them made on another thread than attached, and the
    // references the host holds on its handlers. forgetRunLoop, set by a test: removed() leaves its
    // registrations.
    int viewHasRunLoop;
    int viewButtonPresses;
    int viewFDCalls;
    int viewTimerCalls;
    int viewCallsOffThread;
    int viewHandlerRefs;
    int forgetRunLoop;
};

using ZMTestVST3GetLogProc = ZMTestVST3Log* (*)();
// Editor modules: the last view asks its frame for a new size (resizeView); answers the frame's result,
// or -99 without a view or frame.
using ZMTestVST3ResizeViewProc = int (*)(int width, int height);
