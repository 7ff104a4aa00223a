#pragma once

#include "Common/Pellit/Audio/VST3Host/VST3HostObject.h"
#include "Platform/VST3/VST3Interface.h"

#include <cstdint>
#include <vector>

namespace Pellit::Audio::VST3Host {

// The GUI thread's run loop as a view's frame offers it to views built for X11: timers are the window
// system's timers of the registering thread, and descriptors are watched in that thread's message wait;
// both call their handlers on that thread. Each registration holds one reference on its handler until
// it is unregistered or ReleaseAll ends it. Reference counted (the editor adapter holds one reference).
class CVST3RunLoop final : public VST3FUnknown, public Steinberg::Linux::IRunLoop
{
public:
    // GUI thread.
    CVST3RunLoop() = default;

    // Any thread.
    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return AddReference(); }
    Steinberg::uint32 release() override { return ReleaseReference(); }

    // GUI thread (the view). kInvalidArgument for a null handler or a negative descriptor; a handler may
    // watch several descriptors.
    Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                            Steinberg::Linux::FileDescriptor fd) override;
    // GUI thread (the view): ends every descriptor of handler; kInvalidArgument when it has none.
    Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    // GUI thread (the view). kInvalidArgument for a null handler or a period of 0; periods beyond the
    // window system's longest are taken as that.
    Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                     Steinberg::Linux::TimerInterval milliseconds) override;
    // GUI thread (the view): ends every timer of handler; kInvalidArgument when it has none.
    Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // GUI thread, after the view was removed: ends every registration the view left.
    void ReleaseAll();

    // GUI thread.
    size_t GetRegistrationCount() const noexcept { return handlers.size() + timers.size(); }

private:
    ~CVST3RunLoop() override;

    struct SHandler
    {
        Steinberg::Linux::IEventHandler* handler;
        std::uint64_t watch;
    };
    struct STimer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::uintptr_t id;
    };

    static void OnDescriptor(void* context, int fd);

    std::vector<SHandler> handlers;
    std::vector<STimer> timers;
};

} // namespace Pellit::Audio::VST3Host
