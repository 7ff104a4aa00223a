#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <type_traits>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Capture/ObjectMTProxy.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectProxy.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/TimerProvider.h"

// A timer proxy stands, on the editor's side, for one object that the plug-in frame shares: a curve, a
// surface, a text or a custom property, served by a capture-object factory whose getter hands out a new
// copy. The source's events only set flags (on any thread, without lock or allocation); a periodic
// timer then delivers, on the model thread its timer ticks on, the change of the gesture state and the fact that the
// value changed. The value itself is copied out of the source only when somebody reads it after a change.

namespace Pellit::DataModel {

namespace Detail {

// The proxy's local copy of a value of type T, as the factory hands it out.
template <class T>
class TTimerProxyCopy;

template <>
class TTimerProxyCopy<const char*>
{
public:
    bool IsEmpty() const noexcept { return text == nullptr; }
    // Takes over a new[] text (null leaves the copy empty).
    void Adopt(char* owned) noexcept { text.reset(owned); }
    void Store(const char* value)
    {
        if (value == nullptr) {
            text.reset();
            return;
        }
        const size_t n = std::strlen(value) + 1;
        std::unique_ptr<char[]> copy(new char[n]);
        std::memcpy(copy.get(), value, n);
        text = std::move(copy);
    }
    void Release() noexcept { text.reset(); }
    // Never null: an empty copy reads as the empty text.
    const char* Get() const noexcept { return text != nullptr ? text.get() : ""; }

private:
    std::unique_ptr<char[]> text;
};

template <class X>
class TTimerProxyCopy<const X&>
{
public:
    bool IsEmpty() const noexcept { return object == nullptr; }
    void Adopt(X* owned) noexcept { object.reset(owned); }
    // A clone that fails to appear leaves the copy as it was.
    void Store(const X& value)
    {
        if (X* clone = value.Clone())
            object.reset(clone);
    }
    void Release() noexcept { object.reset(); }
    // A source that hands out nothing reads as a neutral value.
    const X& Get() const noexcept { return object != nullptr ? *object : TProxyFallback<X>::Get(); }

private:
    std::unique_ptr<const X> object;
};

} // namespace Detail

// The read-only proxy. Source: the factory's read face (a TIConstCaptureObjectFactory of T and Info),
// borrowed, as is the timer provider: both must outlive the proxy.
template <class T, class Info, class Source>
class TConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, Info>>
{
public:
    static constexpr int32_t DefaultRefreshTime = 50;

    // Model thread. Reads the source's gesture state once; fires nothing.
    TConstCaptureObjectTimerProxy(Source* source, System::ITimerProvider* timerProvider)
        : source(source),
          timerProvider(timerProvider)
    {
        Core::IConstCapture& capture = *source;
        captureListener =
            AddSourceListener(capture.GetCaptureEventProvider(), &TConstCaptureObjectTimerProxy::OnSourceCapture);
        releaseListener =
            AddSourceListener(capture.GetReleaseEventProvider(), &TConstCaptureObjectTimerProxy::OnSourceRelease);
        valueListener = AddSourceListener(source->GetValueChangedEventProvider(),
                                          &TConstCaptureObjectTimerProxy::OnSourceValueChanged);
        timer = AddTimerCommand(DefaultRefreshTime);
        copy.Release();
        const bool initial = capture.IsCaptured();
        captured = initial;
        sourceCaptured.store(initial);
    }
    TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
    TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;
    // Model thread. Later events of the source reach nothing of the proxy.
    ~TConstCaptureObjectTimerProxy() override
    {
        Core::IConstCapture& capture = *source;
        capture.GetCaptureEventProvider().RemoveNotify(captureListener, true);
        capture.GetReleaseEventProvider().RemoveNotify(releaseListener, true);
        source->GetValueChangedEventProvider().RemoveNotify(valueListener, true);
        timerProvider->RemoveTimer(timer, true);
    }

    // Any thread: the proxy's own providers, which fire on the model thread.
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    // Model thread: the delivered gesture state.
    bool IsCaptured() const override { return captured; }
    // Model thread: the source's description; the proxy has none of its own.
    const Info& GetInfo() const override { return static_cast<const Source&>(*source).GetInfo(); }
    const Info& GetInfo() override { return static_cast<const Source&>(*source).GetInfo(); }

    // Model thread. Copies the source's value when the proxy holds none, paused or not; the result stays
    // valid until the next refresh, the next write or the proxy's end.
    T GetValue() const override
    {
        auto& self = const_cast<TConstCaptureObjectTimerProxy&>(*this);
        if (copy.IsEmpty())
            self.copy.Adopt(static_cast<const Source&>(*source).GetValue());
        return copy.Get();
    }

    // Model thread, at every tick and from the tick: drops a stale copy and announces it.
    void UpdateValue() override
    {
        // At most ticks nothing changed: those take no lock. A change raised after this test waits for the next.
        if (!changed.load())
            return;
        {
            Core::CAutoLock scope(lock);
            if (!updatesEnabled || !changed.load())
                return;
            changed.store(false);
            // Released after the flag is cleared: a change raised meanwhile is fetched by the next read.
            copy.Release();
        }
        // Outside the lock: a listener may write a proxy that waits for a thread switching these updates off.
        valueChanged.Notify();
    }
    // Any thread. A change held back meanwhile is refreshed at the first tick after enabling.
    void EnableUpdates(bool enable) override
    {
        Core::CAutoLock scope(lock);
        updatesEnabled = enable;
    }

    // Model thread. Registers the timer anew, also with the current period; the timer provider may
    // round the period, the proxy keeps the one asked for.
    void SetRefreshTime(unsigned int milliseconds) override
    {
        timerProvider->RemoveTimer(timer, true);
        timer = nullptr;
        const auto period =
            static_cast<int32_t>(milliseconds > static_cast<unsigned int>(std::numeric_limits<int32_t>::max())
                                     ? std::numeric_limits<int32_t>::max()
                                     : milliseconds);
        timer = AddTimerCommand(period);
        refreshTime = milliseconds;
    }
    unsigned int GetRefreshTime() const override { return refreshTime; }

    // Model thread. Paused, the whole tick stops, gesture delivery included.
    bool IsPaused() const noexcept { return !running; }
    void SetPaused(bool paused) noexcept { running = !paused; }

    // Model thread, run by the timer: a beginning gesture is announced before the refresh, an ending
    // one after it; gestures that came and went between two ticks announce nothing.
    virtual void OnTimer()
    {
        if (!running)
            return;
        const bool now = sourceCaptured.load();
        const bool differs = now != captured;
        captured = now;
        if (differs && now)
            captureEvents.Notify();
        UpdateValue();
        if (differs && !now)
            releaseEvents.Notify();
    }

protected:
    using Listener = Core::TCommand<TConstCaptureObjectTimerProxy>;

    // The thread whose write of this proxy runs through the source, whose own change event then needs no
    // refresh; a change from any other thread still counts. No thread while none writes.
    std::atomic<std::thread::id> writer{};

    Core::CEventProvider valueChanged;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    std::atomic<bool> changed{false};
    bool captured = false;
    std::atomic<bool> sourceCaptured{false};
    mutable Detail::TTimerProxyCopy<T> copy;
    Source* source;
    System::ITimerProvider* timerProvider;

private:
    // Any thread, inside the source's setters: one flag store each.
    void OnSourceCapture() { sourceCaptured.store(true); }
    void OnSourceRelease() { sourceCaptured.store(false); }
    void OnSourceValueChanged()
    {
        if (writer.load(std::memory_order_relaxed) != std::this_thread::get_id())
            changed.store(true);
    }
    void Tick() { OnTimer(); }

    Core::INotify* AddSourceListener(Core::IEventProvider& provider, void (TConstCaptureObjectTimerProxy::*member)())
    {
        auto* listener = new Listener(this, member);
        provider.AddNotify(listener);
        return listener;
    }
    Core::ICommand* AddTimerCommand(int32_t period)
    {
        auto* command = new Listener(this, &TConstCaptureObjectTimerProxy::Tick);
        timerProvider->AddTimer(period, command);
        return command;
    }

    Core::ICommand* timer = nullptr;
    Core::INotify* valueListener = nullptr;
    Core::INotify* captureListener = nullptr;
    Core::INotify* releaseListener = nullptr;
    bool running = true;
    unsigned int refreshTime = DefaultRefreshTime;
    System::CCriticalSection lock;
    bool updatesEnabled = true; // under lock
};

// The writable proxy: writes and gestures go to the source at once; only the way back is polled.
// Source: the factory's write face (a TICaptureObjectFactory of T and Info); ConstSource its read face.
template <class T, class Info, class ConstSource, class Source>
class TCaptureObjectTimerProxy
    : public TConstCaptureObjectTimerProxy<T, Info, ConstSource>,
      public virtual TICaptureObjectTimerProxy<TIConstCaptureObject<T, Info>, TICaptureObject<T, Info>>
{
    using Base = TConstCaptureObjectTimerProxy<T, Info, ConstSource>;

public:
    // Model thread; as the read-only proxy.
    TCaptureObjectTimerProxy(Source* source, System::ITimerProvider* timerProvider)
        : Base(source, timerProvider),
          writableSource(source)
    {}

    // Model thread. Forwards, keeps a copy of its own and always notifies, paused or not. The value may
    // be the proxy's own copy.
    void SetValue(T value) override
    {
        this->writer.store(std::this_thread::get_id(), std::memory_order_relaxed);
        writableSource->SetValue(value);
        this->writer.store(std::thread::id(), std::memory_order_relaxed);
        this->copy.Store(value);
        this->valueChanged.Notify();
    }
    // Model thread. Forwarded in any case; fires only on a change of the delivered state.
    void Capture() override
    {
        const bool was = this->captured;
        this->captured = true;
        writableSource->Capture();
        if (!was)
            this->captureEvents.Notify();
    }
    void Release() override
    {
        const bool was = this->captured;
        this->captured = false;
        writableSource->Release();
        if (was)
            this->releaseEvents.Notify();
    }

private:
    Source* writableSource;
};

} // namespace Pellit::DataModel
