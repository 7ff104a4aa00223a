#pragma once

#include <memory>

#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/Stopwatch.h"
#include "Common/Pellit/DataModel/Objects/TimerPeriod.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::DataModel {

// A link that lets the target glide to each new source value along a straight line in time, advanced
// by a timer. While the source is edited the target is held captured; a release that arrives during a
// glide waits for the glide to end. Source changes are expected on the model thread the timer provider ticks on.
template <class S, class T>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<S, T>, public virtual Core::IRefreshTime
{
    using Base = TBaseCaptureObjectLink<S, T>;

public:
    // The stopwatch is not owned; without one the link measures with the precise counter.
    TCaptureObjectTimeLink(System::ITimerProvider* timerProvider, Objects::IStopwatch* clock = nullptr)
        : Base(nullptr, nullptr),
          timerProvider(timerProvider),
          stopwatch(clock)
    {
        if (stopwatch == nullptr) {
            ownStopwatch = std::make_unique<Objects::CPreciseStopwatch>();
            stopwatch = ownStopwatch.get();
        }
        timerProvider->AddTimer(Objects::ToTimerPeriod(refreshTime), &tickCommand);
    }

    ~TCaptureObjectTimeLink() override { timerProvider->RemoveTimer(&tickCommand, false); }

    void SetRefreshTime(unsigned int milliseconds) override
    {
        if (milliseconds == refreshTime)
            return;
        refreshTime = milliseconds;
        timerProvider->RemoveTimer(&tickCommand, false);
        timerProvider->AddTimer(Objects::ToTimerPeriod(milliseconds), &tickCommand);
    }
    unsigned int GetRefreshTime() const override { return refreshTime; }

    virtual void SetDuration(int milliseconds)
    {
        const double d = static_cast<double>(milliseconds);
        if (d == duration)
            return;
        const double old = duration;
        duration = d;
        if (d <= 0.0 && old > 0.0 && !this->paused)
            Tick();
    }
    double GetDuration() const noexcept { return duration; }

    bool IsGliding() const noexcept { return gliding; }
    bool IsReleasePending() const noexcept { return releasePending; }

    // Run by the timer every refresh time.
    void Tick()
    {
        if (!gliding)
            return;
        const double ms = stopwatch->GetElapsedMilliseconds();
        double p = duration > 0.0 ? ms / duration : 1.0;
        if (p >= 1.0)
            p = 1.0;
        if (!(p > 0.0))
            p = 0.0;
        const bool last = p == 1.0;
        if (last)
            gliding = false;
        inStep = true;
        const bool underWay = StepGlide(p);
        inStep = false;
        if (!last) {
            if (underWay)
                return;
        } else if (gliding) {
            return; // a new glide was started from inside the last step
        }
        // The last step ends the glide even when the target could not reach the end (it clamps or
        // quantizes), so a held-back release is never left behind.
        gliding = false;
        PerformPendingRelease();
    }

    // True only while the link writes one of its own glide steps.
    bool inStep = false;

protected:
    void Update() override
    {
        stopwatch->Start();
        gliding = StartGlide();
        if (!gliding && releasePending)
            PerformPendingRelease();
        if (duration <= 0.0)
            Tick();
    }

    void OnSourceCapture() override
    {
        if (this->targetCaptured) {
            // Captured again while a release waits: the target stays held for the new gesture.
            releasePending = false;
            return;
        }
        if (!this->paused && this->enabled && this->target != nullptr) {
            this->targetCaptured = true;
            this->target->Capture();
        }
        releasePending = false;
    }

    void OnSourceRelease() override
    {
        if (!this->targetCaptured)
            return;
        if (gliding) {
            releasePending = true;
            return;
        }
        Base::OnSourceRelease();
    }

    // Records where the glide starts and ends; true when there is something to glide.
    virtual bool StartGlide() = 0;
    // Moves the target to the fraction p of the way; true while it has not arrived.
    virtual bool StepGlide(double progress) = 0;

private:
    void PerformPendingRelease()
    {
        if (!releasePending)
            return;
        this->targetCaptured = false;
        releasePending = false;
        if (this->target != nullptr)
            this->target->Release();
    }

    System::ITimerProvider* timerProvider;
    Objects::IStopwatch* stopwatch;
    std::unique_ptr<Objects::IStopwatch> ownStopwatch;
    bool gliding = false;
    bool releasePending = false;
    double duration = 250.0;
    unsigned int refreshTime = 50;
    Core::TCommand<TCaptureObjectTimeLink> tickCommand{this, &TCaptureObjectTimeLink::Tick};
};

} // namespace Pellit::DataModel
