// A small VST3 module of the host's own: one audio class with a gain parameter (id 100, automatable),
// a stepped "Mode" parameter (id 200), a program-change parameter (id 300) over a root-unit program
// list of five programs, a MIDI mapping of CC 7 to the gain, a latency and a state of one double. Built twice: with a
// separate controller class, and as a component that is its own controller. EDITOR: the controller's
// "editor" view of EDITOR_WIDTH x EDITOR_HEIGHT, 1 for the "HWND" platform type, 2 for X11 windows only;
// X11_VIEW: that view makes a real X window in its parent over its own connection, which it watches, with
// a timer, through the frame's run loop.
// SECOND_AUDIO_CLASS: a second audio class, PLUGIN_NAME " Twin", listed last and made like the first.

#include "Platform/VST3/VST3Interface.h"
#include "TestVST3PluginLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#ifndef X11_VIEW
// Needs a default because the preprocessor tests it: at 0 the xcb headers and the window code are
// left out altogether.
#define X11_VIEW 0
#endif
#if X11_VIEW
#include <cstdlib>

#include <pthread.h>
#include <xcb/xcb.h>
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;

#ifndef PLUGIN_NAME
#define PLUGIN_NAME "ZM Test VST3"
#endif
#ifndef SUBCATEGORIES
#define SUBCATEGORIES "Fx|Dynamics"
#endif
#ifndef SELF_CONTROLLER
// Tested in ordinary C++ conditions, not by the preprocessor, so the code for both layouts has to
// compile in either build.
#define SELF_CONTROLLER 0
#endif
#ifndef LATENCY
#define LATENCY 0
#endif
#ifndef ENTRY_FAILS
#define ENTRY_FAILS 0
#endif
#ifndef EDITOR
#define EDITOR 0
#endif
#ifndef SECOND_AUDIO_CLASS
#define SECOND_AUDIO_CLASS 0
#endif
#ifndef EDITOR_WIDTH
#define EDITOR_WIDTH 400
#endif
#ifndef EDITOR_HEIGHT
#define EDITOR_HEIGHT 300
#endif

namespace {

// Works in both directions: the plug-in counts calls here, and a test sets fields that change its
// answers. It lives in the module, so a pointer from ZMTestVST3GetLog is dead once the module is
// unloaded.
ZMTestVST3Log gLog;

// The last word differs between the two builds, so their audio classes have different ids.
const FUID kComponentId(0x5A4D3301, 0x11111111, 0x22222222, SELF_CONTROLLER ? 0x33333334 : 0x33333333);
const FUID kControllerId(0x5A4D3302, 0x11111111, 0x22222222, 0x33333333);
const FUID kOtherId(0x5A4D3303, 0x11111111, 0x22222222, 0x33333333);
const FUID kTwinId(0x5A4D3304, 0x11111111, 0x22222222, 0x33333333);
// Audio class, "Other" class and, if it is separate, the controller class. It is also the index at
// which the optional twin is listed.
constexpr int32 kBaseClasses = SELF_CONTROLLER ? 2 : 3;

// Ids are deliberately unlike indices: indices 0, 1 and 2 stand for ids 100, 200 and 300, so
// mixing them up shows.
constexpr ParamID kGainId = 100;
constexpr ParamID kModeId = 200;
constexpr ParamID kProgramId = 300;
constexpr ProgramListID kProgramList = 7;
constexpr int32 kProgramCount = 5;

// Widens plain ASCII one character at a time and cuts after 127, which leaves the last of the 128
// places for the terminating zero.
void Copy16(String128 target, const char* text)
{
    int i = 0;
    for (; text[i] && i < 127; ++i)
        target[i] = static_cast<char16>(text[i]);
    target[i] = 0;
}

class TestView;
// The view created last, for ZMTestVST3ResizeView. It holds no reference; the view's destructor
// clears it.
TestView* gView = nullptr;

#if X11_VIEW
// Handlers whose references the host holds are counted in the log.
struct FDHandler final : Linux::IEventHandler
{
    // Answers no interface at all, not even FUnknown; the host has to use the pointer it was
    // registered with.
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The handler is part of the global window object and is never deleted, so counting is all
    // these do. Both handlers share the counter: it is back at zero once the host has dropped what
    // it took from either.
    uint32 addRef() override { return static_cast<uint32>(++gLog.viewHandlerRefs); }
    uint32 release() override { return static_cast<uint32>(--gLog.viewHandlerRefs); }
    void onFDIsSet(Linux::FileDescriptor fd) override;
};

struct TimerHandler final : Linux::ITimerHandler
{
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return static_cast<uint32>(++gLog.viewHandlerRefs); }
    uint32 release() override { return static_cast<uint32>(--gLog.viewHandlerRefs); }
    void onTimer() override;
};

// State of the one native window. There is a single global instance, so only one view at a time
// can be attached in this build.
struct X11Window
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    Linux::IRunLoop* runLoop = nullptr;
    pthread_t thread{};
    FDHandler fdHandler;
    TimerHandler timerHandler;

    void CountThread()
    {
        // Compares with the thread that called Open, so a callback delivered on any other thread
        // shows in the log.
        if (!pthread_equal(pthread_self(), thread))
            ++gLog.viewCallsOffThread;
    }

    void Open(IPlugFrame* frame, void* parent)
    {
        thread = pthread_self();
        // A connection of its own: this window's events arrive on this descriptor alone, and the
        // host has to watch it for the view.
        connection = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, and that object still has to be
        // disconnected. Close does so, and skips destroying the window because its id is still 0.
        if (xcb_connection_has_error(connection))
            return;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        window = xcb_generate_id(connection);
        // The values have to stand in the order of their mask bits: back pixel first, then event
        // mask.
        const uint32_t values[] = {0x3366CC, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window,
                          static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent)), 0, 0, EDITOR_WIDTH,
                          EDITOR_HEIGHT, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, window);
        // xcb buffers requests, so without the flush the window might not appear until something
        // else sends them.
        xcb_flush(connection);
        void* loop = nullptr;
        // The query takes a reference on the run loop, which Close gives back. Without a frame, or
        // with one that offers no run loop, the window opens but no callbacks come.
        if (frame && frame->queryInterface(Linux::IRunLoop::iid, &loop) == kResultOk && loop) {
            runLoop = static_cast<Linux::IRunLoop*>(loop);
            gLog.viewHasRunLoop = 1;
            runLoop->registerEventHandler(&fdHandler, xcb_get_file_descriptor(connection));
            // The interval is in milliseconds.
            runLoop->registerTimer(&timerHandler, 20);
        }
    }

    void Drain()
    {
        // One readiness signal can stand for several events, and those already read into xcb's
        // queue would not make the descriptor readable again, so the loop runs until none is left.
        // Events are allocated by xcb and freed by the caller.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks events sent by another client. Masking it counts those clicks too:
            // 0x84 & 0x7F is 4, a button press.
            if ((event->response_type & 0x7F) == XCB_BUTTON_PRESS)
                ++gLog.viewButtonPresses;
            free(event);
        }
    }

    void Close()
    {
        // The handlers are unregistered before the disconnect, as that closes the descriptor the
        // host is watching.
        if (runLoop) {
            // When the log asks for it, both handlers stay registered, which shows how the host
            // copes with a view that forgets them; the reference on the run loop is still given
            // back.
            if (!gLog.forgetRunLoop) {
                runLoop->unregisterEventHandler(&fdHandler);
                runLoop->unregisterTimer(&timerHandler);
            }
            runLoop->release();
            runLoop = nullptr;
        }
        if (connection) {
            if (window)
                xcb_destroy_window(connection, window);
            xcb_disconnect(connection);
        }
        // Resetting the fields makes a second Close do nothing and lets a later Open start afresh.
        connection = nullptr;
        window = 0;
    }
};

X11Window gX11;

void FDHandler::onFDIsSet(Linux::FileDescriptor)
{
    ++gLog.viewFDCalls;
    gX11.CountThread();
    // The descriptor argument is ignored because only one is ever registered.
    gX11.Drain();
}

void TimerHandler::onTimer()
{
    ++gLog.viewTimerCalls;
    gX11.CountThread();
}
#endif

// Starts with one reference, which belongs to the caller of createView, and deletes itself when
// the last is released.
class TestView final : public IPlugView
{
public:
    TestView()
    {
        ++gLog.liveObjects;
        ++gLog.viewsCreated;
        gView = this;
    }
    ~TestView()
    {
        --gLog.liveObjects;
        // A newer view may have taken the pointer over already, and must keep it.
        if (gView == this)
            gView = nullptr;
    }

    tresult queryInterface(const TUID iid, void** obj) override
    {
        *obj = nullptr;
        if (!IidEqual(iid, FUnknown::iid) && !IidEqual(iid, IPlugView::iid))
            return kNoInterface;
        *obj = this;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override
    {
        const uint32 left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    tresult isPlatformTypeSupported(FIDString type) override
    {
        // An EDITOR of 1 takes "HWND" only; other values take the X11 embedding type only. An
        // unknown or null type gets kResultFalse.
        const char* supported = EDITOR == 1 ? "HWND" : kPlatformTypeX11EmbedWindowID;
        return type && std::strcmp(type, supported) == 0 ? kResultOk : kResultFalse;
    }
    tresult attached(void* parent, FIDString type) override
    {
        // Recorded before the type is judged, so refused attempts appear in the log as well.
        ++gLog.viewAttaches;
        gLog.lastViewParent = parent;
        std::snprintf(gLog.lastPlatformType, sizeof gLog.lastPlatformType, "%s", type ? type : "");
        const tresult supported = isPlatformTypeSupported(type);
#if X11_VIEW
        // The frame given by setFrame is used here to find the run loop, so the host has to call
        // setFrame before attached.
        if (supported == kResultOk)
            gX11.Open(frame, parent);
#endif
        return supported;
    }
    tresult removed() override
    {
        ++gLog.viewRemoves;
#if X11_VIEW
        gX11.Close();
#endif
        return kResultOk;
    }
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult getSize(ViewRect* size) override
    {
        if (!size)
            return kInvalidArgument;
        *size = rect;
        return kResultOk;
    }
    tresult onSize(ViewRect*) override { return kResultOk; }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame* newFrame) override
    {
        // No reference is taken, so the frame has to stay alive until the host sets another or
        // null.
        frame = newFrame;
        gLog.lastFrame = newFrame;
        return kResultOk;
    }
    tresult canResize() override { return kResultOk; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }

    int Resize(int width, int height)
    {
        // Marks a missing frame, so a test can tell it from an answer given by the host.
        if (!frame)
            return -99;
        ViewRect wanted{0, 0, width, height};
        // The size changes only after the host agrees; a getSize call made from inside resizeView
        // still gets the old one.
        const tresult result = frame->resizeView(this, &wanted);
        if (result == kResultOk)
            rect = wanted;
        return result;
    }

private:
    std::atomic<uint32> refs{1};
    IPlugFrame* frame = nullptr;
    ViewRect rect{0, 0, EDITOR_WIDTH, EDITOR_HEIGHT};
};

// Bits, so that an object which is its own controller can carry both: 1 | 2 is 3.
enum Role
{
    kComponentRole = 1,
    kControllerRole = 2,
};

// One class plays component, controller or both, as its role says. It inherits several interfaces
// that each derive from FUnknown, so pointers have to be handed out through queryInterface, which
// picks the right base.
class TestObject final : public IComponent,
                         public IAudioProcessor,
                         public IEditController,
                         public IEditController2,
                         public IConnectionPoint,
                         public IMidiMapping,
                         public IUnitInfo
{
public:
    explicit TestObject(int role) : role(role) { ++gLog.liveObjects; }
    ~TestObject() { --gLog.liveObjects; }

    tresult queryInterface(const TUID iid, void** obj) override
    {
        *obj = nullptr;
        // A query for either shared base always gives the same pointer, through IComponent,
        // whatever the role; this keeps the object's identity stable and avoids an ambiguous cast.
        if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IPluginBase::iid))
            *obj = static_cast<IComponent*>(this);
        else if ((role & kComponentRole) && IidEqual(iid, IComponent::iid))
            *obj = static_cast<IComponent*>(this);
        else if ((role & kComponentRole) && IidEqual(iid, IAudioProcessor::iid))
            *obj = static_cast<IAudioProcessor*>(this);
        else if ((role & kControllerRole) && IidEqual(iid, IEditController::iid))
            *obj = static_cast<IEditController*>(this);
        else if ((role & kControllerRole) && IidEqual(iid, IEditController2::iid))
            *obj = static_cast<IEditController2*>(this);
        else if ((role & kControllerRole) && IidEqual(iid, IMidiMapping::iid))
            *obj = static_cast<IMidiMapping*>(this);
        else if ((role & kControllerRole) && IidEqual(iid, IUnitInfo::iid))
            *obj = static_cast<IUnitInfo*>(this);
        else if (IidEqual(iid, IConnectionPoint::iid))
            *obj = static_cast<IConnectionPoint*>(this);
        // The role decides: a pure controller asked for IComponent ends here, just as an unknown
        // id does.
        if (!*obj)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override
    {
        const uint32 left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    tresult initialize(FUnknown* context) override
    {
        // An initialize without a host context is refused and not counted. An object with both
        // roles counts as a component only, so controllerInits stays 0 in the build without a
        // separate controller; terminate counts by the same rule.
        if (!context)
            return kInvalidArgument;
        (role & kComponentRole ? gLog.componentInits : gLog.controllerInits)++;
        return kResultOk;
    }
    tresult terminate() override
    {
        (role & kComponentRole ? gLog.componentTerms : gLog.controllerTerms)++;
        return kResultOk;
    }

    // IComponent
    tresult getControllerClassId(TUID classId) override
    {
        // Tells the host there is no separate controller class, so it has to query the component
        // itself for IEditController.
        if (SELF_CONTROLLER)
            return kResultFalse;
        std::memcpy(classId, kControllerId.GetData(), 16);
        return kResultOk;
    }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType type, BusDirection dir) override
    {
        // A non-zero count in the log replaces the audio answer in both directions, while
        // getBusInfo goes on accepting index 0 only.
        if (type == kAudio && gLog.hostileBusCount != 0)
            return gLog.hostileBusCount;
        // One audio bus each way; for events, one input bus and no output.
        return type == kAudio ? 1 : (dir == kInput ? 1 : 0);
    }
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        if (index != 0 || getBusCount(type, dir) == 0)
            return kInvalidArgument;
        std::memset(&bus, 0, sizeof(bus));
        bus.mediaType = type;
        bus.direction = dir;
        // For audio the log's override wins over the count agreed in setBusArrangements; the event
        // bus reports 16 channels.
        bus.channelCount = type == kAudio ? (gLog.hostileChannelCount != 0 ? gLog.hostileChannelCount : channels) : 16;
        Copy16(bus.name, type == kAudio ? "Main" : "MIDI");
        bus.busType = kMain;
        bus.flags = 1;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult setActive(TBool) override
    {
        ++gLog.activeCalls;
        return kResultOk;
    }
    // Sets the processing gain; data that ReadValue rejects leaves it as it was.
    tresult setState(IBStream* state) override { return ReadValue(state, gain); }
    tresult getState(IBStream* state) override
    {
        // The log's stateMode picks the outcome: 2 fails, 1 reports success but writes nothing,
        // and other values write the gain as eight raw bytes.
        if (!state || gLog.stateMode == 2)
            return kInvalidArgument;
        if (gLog.stateMode == 1)
            return kResultOk;
        double v = gain;
        int32 written = 0;
        // A short write counts as a failure even if the stream reports success.
        return state->write(&v, sizeof(v), &written) == kResultOk && written == sizeof(v) ? kResultOk : kResultFalse;
    }

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override
    {
        ++gLog.arrangementCalls;
        // Accepts exactly one bus each way, with the same arrangement on both sides.
        if (numIns != 1 || numOuts != 1 || inputs[0] != outputs[0])
            return kResultFalse;
        int n = 0;
        // Each pass clears the lowest set bit, so the passes count the speakers: 0b11 becomes
        // 0b10, then 0, which gives 2. An empty arrangement gives 0 and is refused below.
        for (SpeakerArrangement a = inputs[0]; a; a &= a - 1)
            ++n;
        if (n < 1 || n > 2)
            return kResultFalse;
        // Reached only when the arrangement is accepted; after a refusal the earlier channel count
        // stays in force.
        channels = n;
        return kResultOk;
    }
    tresult getBusArrangement(BusDirection, int32 index, SpeakerArrangement& arr) override
    {
        if (index != 0)
            return kInvalidArgument;
        arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultOk : kResultFalse; }
    // A zero in the log means no override, and the latency built into the module is reported.
    uint32 getLatencySamples() override { return gLog.hostileLatency != 0 ? gLog.hostileLatency : LATENCY; }
    tresult setupProcessing(ProcessSetup& setup) override
    {
        // Only 32-bit samples are taken, because process reads and writes channelBuffers32.
        return setup.symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
    }
    tresult setProcessing(TBool) override
    {
        ++gLog.processingCalls;
        return kResultOk;
    }
    // Parameters and events are handled before the audio, so a block with no samples still
    // delivers them. The gain is not interpolated: the last point in the block applies to the
    // whole of it.
    tresult process(ProcessData& data) override
    {
        ++gLog.processCalls;
        gLog.lastNumSamples = data.numSamples;
        // A call without samples is how a host passes on parameter changes while no audio is
        // running.
        if (data.numSamples == 0)
            ++gLog.flushCalls;
        if (IParameterChanges* changes = data.inputParameterChanges) {
            for (int32 i = 0; i < changes->getParameterCount(); ++i) {
                IParamValueQueue* queue = changes->getParameterData(i);
                int32 offset = 0;
                double value = 0;
                // Only the first point of a program queue is logged, as a normalized value: with
                // five programs, index 2 arrives as 2 / 4 = 0.5. The queue is then skipped by the
                // gain test below.
                if (queue && queue->getParameterId() == kProgramId && queue->getPoint(0, offset, value) == kResultOk)
                    gLog.lastProgramValue = value;
                if (!queue || queue->getParameterId() != kGainId)
                    continue;
                // Each point overwrites the one before; paramPointsSeen shows whether the host
                // sent them all.
                for (int32 p = 0; p < queue->getPointCount(); ++p)
                    if (queue->getPoint(p, offset, value) == kResultOk) {
                        ++gLog.paramPointsSeen;
                        gLog.lastParamValue = value;
                        gain = value;
                    }
            }
        }
        if (IEventList* events = data.inputEvents) {
            Event e{};
            for (int32 i = 0; i < events->getEventCount(); ++i)
                if (events->getEvent(i, e) == kResultOk) {
                    ++gLog.eventsSeen;
                    gLog.lastEventOffset = e.sampleOffset;
                    // Events other than note-on leave -1, so a pitch from an earlier event is not
                    // mistaken for theirs.
                    gLog.lastEventPitch = e.type == Event::kNoteOnEvent ? e.noteOn.pitch : -1;
                }
        }
        // Stands after the parameter and event loops so that flush calls reach those; the buses
        // are not touched without samples.
        if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1)
            return kResultOk;
        const AudioBusBuffers& in = data.inputs[0];
        AudioBusBuffers& out = data.outputs[0];
        gLog.lastChannels = out.numChannels;
        // The normalized gain covers factors from 0 to 2, so the default of 0.5 passes audio
        // unchanged.
        const float factor = static_cast<float>(gain * 2.0);
        // Stops at the smaller of the two channel counts; further output channels are left as the
        // host gave them. With poisonOn the log's poison value is written in place of the scaled
        // input.
        for (int32 c = 0; c < out.numChannels && c < in.numChannels; ++c)
            for (int32 s = 0; s < data.numSamples; ++s)
                out.channelBuffers32[c][s] = gLog.poisonOn ? gLog.poison : in.channelBuffers32[c][s] * factor;
        return kResultOk;
    }
    uint32 getTailSamples() override { return 0; }

    // IEditController
    tresult setComponentState(IBStream* state) override
    {
        ++gLog.setComponentStates;
        // Reads the component's state into the controller's copy of the gain, not into the gain
        // that process uses.
        return ReadValue(state, values[0]);
    }
    // The log can claim any count, but getParameterInfo still refuses an index above 2, so the
    // host meets failures past the real parameters.
    tresult getParameterCount() override { return gLog.answerParams ? gLog.hostileParamCount : 3; }
    tresult getParameterInfo(int32 index, ParameterInfo& info) override
    {
        if (index < 0 || index > 2)
            return kInvalidArgument;
        std::memset(&info, 0, sizeof(info));
        static const ParamID ids[] = {kGainId, kModeId, kProgramId};
        static const char* titles[] = {"Gain", "Mode", "Program"};
        info.id = ids[index];
        Copy16(info.title, titles[index]);
        Copy16(info.units, index == 0 ? "x" : "");
        // Steps are one fewer than the values: 2 steps give "Mode" three values, and 4 steps give
        // the five programs. A 0 makes the gain continuous.
        info.stepCount = index == 0 ? 0 : index == 1 ? 2 : kProgramCount - 1;
        info.defaultNormalizedValue = index == 0 ? 0.5 : 0.0;
        // "Mode" carries no flags, so it is the one parameter that is neither automatable nor a
        // program change.
        info.flags = index == 0 ? ParameterInfo::kCanAutomate : index == 2 ? ParameterInfo::kIsProgramChange : 0;
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID id, ParamValue value, String128 text) override
    {
        if (id != kGainId)
            return kResultFalse;
        char buffer[32];
        // Shows the factor, not the normalized value: 0.5 reads "1.000" and 0.25 reads "0.500".
        std::snprintf(buffer, sizeof(buffer), "%.3f", value * 2.0);
        Copy16(text, buffer);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID id, TChar* text, ParamValue& value) override
    {
        if (id != kGainId || !text)
            return kResultFalse;
        char buffer[32];
        int i = 0;
        for (; text[i] && i < 31; ++i)
            buffer[i] = static_cast<char>(text[i]);
        buffer[i] = 0;
        double plain = 0;
        // Text that does not start with a number is refused, and value stays untouched; "1.5"
        // gives 0.75.
        if (std::sscanf(buffer, "%lf", &plain) != 1)
            return kResultFalse;
        value = plain / 2.0;
        return kResultOk;
    }
    ParamValue normalizedParamToPlain(ParamID, ParamValue value) override { return value * 2.0; }
    ParamValue plainParamToNormalized(ParamID, ParamValue plain) override { return plain / 2.0; }
    ParamValue getParamNormalized(ParamID id) override
    {
        // While this switch is on, the log's value is returned for every id, known or not.
        if (gLog.answerNormalized)
            return gLog.hostileNormalized;
        return id == kGainId ? values[0] : id == kModeId ? values[1] : id == kProgramId ? values[2] : 0.0;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override
    {
        if (id == kGainId)
            values[0] = value;
        else if (id == kModeId)
            values[1] = value;
        else if (id == kProgramId)
            values[2] = value;
        else
            return kInvalidArgument;
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler* h) override
    {
        // The new handler is referenced before the old one is released, so setting the same one
        // again cannot drop it to zero in between. Null just lets the old one go.
        if (h)
            h->addRef();
        if (handler)
            handler->release();
        handler = h;
        return kResultOk;
    }
    IPlugView* createView(FIDString name) override
    {
        // Builds without an editor return null here, as does a view name other than "editor".
        if (!EDITOR || !name || std::strcmp(name, "editor") != 0)
            return nullptr;
        return new TestView;
    }

    // IEditController2
    tresult setKnobMode(KnobMode mode) override
    {
        gLog.knobMode = mode;
        return kResultOk;
    }
    tresult openHelp(TBool) override { return kResultFalse; }
    tresult openAboutBox(TBool) override { return kResultFalse; }

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override
    {
        if (!other)
            return kInvalidArgument;
        // Only the call is counted; the peer is neither stored nor referenced, so disconnect has
        // nothing to undo.
        ++gLog.connects;
        return kResultOk;
    }
    tresult disconnect(IConnectionPoint*) override
    {
        ++gLog.disconnects;
        return kResultOk;
    }
    tresult notify(IMessage*) override { return kResultOk; }

    // IMidiMapping
    tresult getMidiControllerAssignment(int32 bus, int16, CtrlNumber number, ParamID& id) override
    {
        // Controller 7 on bus 0 maps to the gain on every channel, since the channel is not looked
        // at.
        if (bus != 0 || number != 7)
            return kResultFalse;
        id = kGainId;
        return kResultOk;
    }

    // IUnitInfo: the root unit with one program list.
    int32 getUnitCount() override { return 1; }
    tresult getUnitInfo(int32 index, UnitInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        std::memset(&info, 0, sizeof(info));
        info.id = 0;
        // -1 says that the unit has no parent, which makes it the root.
        info.parentUnitId = -1;
        Copy16(info.name, "Root");
        // Links the unit to the list that getProgramListInfo describes and getProgramName takes;
        // the three have to use the same id.
        info.programListId = kProgramList;
        return kResultOk;
    }
    int32 getProgramListCount() override { return 1; }
    tresult getProgramListInfo(int32 index, ProgramListInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        std::memset(&info, 0, sizeof(info));
        info.id = kProgramList;
        Copy16(info.name, "Programs");
        info.programCount = kProgramCount;
        return kResultOk;
    }
    tresult getProgramName(ProgramListID list, int32 program, String128 name) override
    {
        if (list != kProgramList || program < 0 || program >= kProgramCount)
            return kInvalidArgument;
        char text[16];
        // Names count from 1, indices from 0: index 4 is "Program 5".
        std::snprintf(text, sizeof(text), "Program %d", program + 1);
        Copy16(name, text);
        return kResultOk;
    }
    tresult getProgramInfo(ProgramListID, int32, FIDString, String128) override { return kResultFalse; }
    tresult hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID getSelectedUnit() override { return 0; }
    tresult selectUnit(UnitID) override { return kResultOk; }
    tresult getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unit) override
    {
        unit = 0;
        return kResultOk;
    }
    tresult setUnitProgramData(int32, int32, IBStream*) override { return kNotImplemented; }

private:
    static tresult ReadValue(IBStream* state, double& target)
    {
        if (!state)
            return kInvalidArgument;
        double v = 0;
        int32 read = 0;
        // The range test is negated as a whole so that NaN, for which both comparisons are false,
        // is rejected too. A short read fails as well, and in each failing case target keeps its
        // old value.
        if (state->read(&v, sizeof(v), &read) != kResultOk || read != sizeof(v) || !(v >= 0.0 && v <= 1.0))
            return kResultFalse;
        target = v;
        return kResultOk;
    }

    // The creator holds the first reference, which createInstance drops again.
    std::atomic<uint32> refs{1};
    int role;
    int channels = 1;
    // The gain the audio code uses. It changes through setState and the parameter queues of
    // process, not through setParamNormalized.
    double gain = 0.5;
    // The controller's own view of gain, mode and program, in that order. Even in an object with
    // both roles it is separate from the processing gain, so the host has to keep the two in step.
    double values[3] = {0.5, 0.0, 0.0};
    IComponentHandler* handler = nullptr;
};

class Factory final : public IPluginFactory2
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IPluginFactory::iid) || IidEqual(iid, IPluginFactory2::iid)) {
            *obj = this;
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    // Never deletes: the factory is a static object, and the count is kept only to answer the
    // calls.
    uint32 release() override { return --refs; }

    tresult getFactoryInfo(PFactoryInfo* info) override
    {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->vendor, "ZM Test Vendor");
        return kResultOk;
    }
    int32 countClasses() override { return kBaseClasses + (SECOND_AUDIO_CLASS ? 1 : 0); }
    tresult getClassInfo(int32 index, PClassInfo* info) override
    {
        PClassInfo2 full;
        if (getClassInfo2(index, &full) != kResultOk)
            return kInvalidArgument;
        // PClassInfo2 begins with the same fields as PClassInfo, so copying the smaller size fills
        // the older structure correctly.
        std::memcpy(info, &full, sizeof(*info));
        return kResultOk;
    }
    tresult getClassInfo2(int32 index, PClassInfo2* info) override
    {
        std::memset(info, 0, sizeof(*info));
        const FUID* id = nullptr;
        const char* category = nullptr;
        const char* name = nullptr;
        if (index == 0) {
            id = &kComponentId, category = kVstAudioEffectClass, name = PLUGIN_NAME;
        } else if (index == 1) {
            // A class of a category that is neither audio nor controller, placed second so that a
            // host has to go by category and not by position. createInstance refuses it.
            id = &kOtherId, category = "Plugin Compatibility Class", name = "Other";
        } else if (index == 2 && !SELF_CONTROLLER) {
            id = &kControllerId, category = kVstComponentControllerClass, name = PLUGIN_NAME " Controller";
        } else if (index == kBaseClasses && SECOND_AUDIO_CLASS) {
            // The twin's index is 3 with a separate controller and 2 without; the condition above
            // leaves index 2 free in the latter case.
            id = &kTwinId, category = kVstAudioEffectClass, name = PLUGIN_NAME " Twin";
        } else {
            return kInvalidArgument;
        }
        std::memcpy(info->cid, id->GetData(), 16);
        info->cardinality = 0x7FFFFFFF;
        std::strcpy(info->category, category);
        std::strcpy(info->name, name);
        std::strcpy(info->subCategories, SUBCATEGORIES);
        std::strcpy(info->vendor, "ZM Class Vendor");
        std::strcpy(info->version, "1.2.3");
        std::strcpy(info->sdkVersion, "VST 3");
        return kResultOk;
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        *obj = nullptr;
        int role = 0;
        // The twin makes the same kind of object as the main audio class; only the class id and
        // the name differ.
        if (IidEqual(cid, kComponentId.GetData()) || (SECOND_AUDIO_CLASS && IidEqual(cid, kTwinId.GetData())))
            role = SELF_CONTROLLER ? (kComponentRole | kControllerRole) : kComponentRole;
        else if (!SELF_CONTROLLER && IidEqual(cid, kControllerId.GetData()))
            role = kControllerRole;
        else
            return kInvalidArgument;
        auto* object = new TestObject(role);
        // The new object holds one reference and a successful query adds the caller's, so the
        // release leaves exactly that one. If the interface is unknown, the release deletes the
        // object and obj stays null.
        const tresult result = object->queryInterface(iid, obj);
        object->release();
        return result;
    }

private:
    std::atomic<uint32> refs{1};
};

Factory gFactory;

} // namespace

extern "C" {

// The host finds the entry points by name in the loaded module, hence the C linkage and default
// visibility. The call is counted even when the build makes it fail.
__attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    ++gLog.moduleEntries;
    return !ENTRY_FAILS;
}

__attribute__((visibility("default"))) bool ModuleExit()
{
    ++gLog.moduleExits;
    // True only if the host cleaned up before unloading: no object or view is alive, and terminate
    // was called at least as often as initialize. A component initialised once and released
    // without terminate gives 0 >= 1, so false.
    gLog.exitAfterRelease = gLog.liveObjects == 0 && gLog.componentTerms >= gLog.componentInits &&
                            gLog.controllerTerms >= gLog.controllerInits;
    return true;
}

__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory()
{
    // The caller gets a reference of its own and is expected to release it.
    gFactory.addRef();
    return &gFactory;
}

__attribute__((visibility("default"))) ZMTestVST3Log* ZMTestVST3GetLog() { return &gLog; }

__attribute__((visibility("default"))) int ZMTestVST3ResizeView(int width, int height)
{
    // -99 means that no view is alive or that the view has no frame; other results come from the
    // host's resizeView.
    return gView ? gView->Resize(width, height) : -99;
}
}
