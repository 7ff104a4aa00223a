#pragma once
// Sound out: a device that plays what a source renders, one period at a time, on the device thread the
// backend runs (ALSA's is a thread of ours, JACK's is the server's process callback). The device thread
// calls only ISoundSource::Render and the backend's own non-blocking calls: it allocates nothing, takes
// no lock and logs nothing. Everything else runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZeltomixHost {

class ISoundSource
{
public:
    // Device thread, once per period: fills frames * channels interleaved floats. False once the stream
    // has ended; `out` then holds its last frames, silence past them.
    virtual bool Render(float* out, uint32_t frames) noexcept = 0;

protected:
    ~ISoundSource() = default;
};

struct CDeviceRequest
{
    std::string name; // ALSA PCM name; unused by JACK
    int rate = 44100;
    int channels = 1;      // the source's; a mono source plays on both sides of a stereo device
    uint32_t period = 512; // frames per Render where the device lets the tool choose
};

class CSoundOut
{
public:
    virtual ~CSoundOut() = default;

    // Main thread. False with a one-line reason (no device, busy, a rate or format it refuses).
    virtual bool Open(const CDeviceRequest& request, std::string& error) = 0;
    // Frames per Render, fixed once open.
    virtual uint32_t Period() const = 0;
    // Frames between a Render and the sound leaving the device.
    virtual int64_t Latency() const = 0;
    // "ALSA 'default'", "JACK 'client'" for messages.
    virtual std::string Name() const = 0;
    // Starts calling the source; false with a reason.
    virtual bool Start(ISoundSource& source, std::string& error) = 0;
    // Main thread, polled: true once the source ended and its last period was handed to the device, or
    // the device failed.
    virtual bool Ended() const = 0;
    // Why the device stopped playing, "" when it did not fail.
    virtual std::string Fault() const = 0;
    // Underruns the device itself reported.
    virtual int64_t Xruns() const = 0;
    // Stops calling the source and closes the device; safe to call twice and after a fault.
    virtual void Stop() = 0;
};

std::unique_ptr<CSoundOut> MakeAlsaOut();
// connect: the ports to connect to, in channel order; empty: the system's playback ports.
std::unique_ptr<CSoundOut> MakeJackOut(const std::vector<std::string>& connect);

} // namespace ZeltomixHost
