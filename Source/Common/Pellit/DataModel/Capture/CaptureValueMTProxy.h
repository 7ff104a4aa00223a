#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectProxy.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvoker.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

// Thread-safe mirrors of a model value that lives on another thread (the source thread). The mirror is
// read and written on its own thread (the proxy thread): the source's reports are recorded as pending
// state and taken over on the proxy thread; writes run synchronously on the source thread.

namespace Pellit::DataModel {

// A text value: a private copy of the characters with the lock that guards it between the threads.
class CStringValueHolder
{
public:
    using Value = const char*;

    // Under the holder's lock.
    void Set(const char* value) { text = value != nullptr ? value : ""; }
    bool Equals(const char* value) const noexcept
    {
        return std::strcmp(text.c_str(), value != nullptr ? value : "") == 0;
    }
    bool Equals(const CStringValueHolder& other) const noexcept { return Equals(other.text.c_str()); }
    // Never null.
    const char* Get() const noexcept { return text.c_str(); }
    Core::ILock& GetLock() noexcept { return lock; }

private:
    Core::CCharString text;
    System::CCriticalSection lock;
};

namespace Detail {

// A command that runs a callable.
template <class F>
class TCallCommand final : public virtual Core::ICommand
{
public:
    explicit TCallCommand(F call) : call(std::move(call)) {}
    void Execute() override { call(); }

private:
    F call;
};

template <class F>
Core::ICommand* MakeCallCommand(F call)
{
    return new TCallCommand<F>(std::move(call));
}

// Shared between a proxy and the commands it posted to its own thread: a command that runs after the
// proxy is gone finds null and does nothing.
template <class P>
struct TProxyLife
{
    std::recursive_mutex mutex;
    P* proxy;
};

} // namespace Detail

// The read-only mirror. IRead: the source's read face (TIConstCaptureObject of T and Info).
template <class IRead, class Info, class T, class Holder>
class TConstCaptureValueMTProxy : public virtual TIConstCaptureObjectProxy<IRead>
{
public:
    // The source and its invoker must outlive the proxy. Without a proxy invoker nothing is posted:
    // GetValue and IsCaptured take the pending state over themselves.
    TConstCaptureValueMTProxy(IRead& source, System::IThreadInvoker* proxyInvoker,
                              System::IThreadInvoker& sourceInvoker)
        : proxyInvoker(proxyInvoker),
          sourceInvoker(sourceInvoker),
          source(source),
          life(std::make_shared<Life>())
    {
        life->proxy = this;
        sourceInvoker.InvokeSync(Detail::MakeCallCommand([this] { ConnectToSource(); }), true);
        if (currentCaptured)
            captureEvents.Notify();
    }
    TConstCaptureValueMTProxy(const TConstCaptureValueMTProxy&) = delete;
    TConstCaptureValueMTProxy& operator=(const TConstCaptureValueMTProxy&) = delete;

    ~TConstCaptureValueMTProxy() override
    {
        {
            std::lock_guard<std::recursive_mutex> scope(life->mutex);
            life->proxy = nullptr;
        }
        // A source thread that has stopped runs nothing any more: the listeners go from here, or the
        // source would keep calling into a destroyed proxy.
        if (!sourceInvoker.InvokeSync(Detail::MakeCallCommand([this] { DisconnectFromSource(); }), true))
            DisconnectFromSource();
    }

    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }

    // Proxy thread. A text stays readable until this proxy's own text next changes.
    T GetValue() const override
    {
        auto* self = const_cast<TConstCaptureValueMTProxy*>(this);
        if (proxyInvoker == nullptr)
            self->UpdateValue();
        return current.Get();
    }
    bool IsCaptured() const override
    {
        auto* self = const_cast<TConstCaptureValueMTProxy*>(this);
        if (proxyInvoker == nullptr)
            self->ApplyCaptureState();
        return currentCaptured;
    }
    const Info& GetInfo() const override { return static_cast<const IRead&>(source).GetInfo(); }
    const Info& GetInfo() override { return static_cast<const IRead&>(source).GetInfo(); }

    // Proxy thread: takes the last reported value over.
    void UpdateValue() override
    {
        Core::CAutoLock updating(updateLock);
        if (!updateEnabled)
            return;
        Holder taken;
        {
            Core::CAutoLock scope(pending.GetLock());
            taken.Set(pending.Get());
        }
        bool changed = false;
        {
            Core::CAutoLock scope(current.GetLock());
            if (!current.Equals(taken)) {
                current.Set(taken.Get());
                changed = true;
            }
        }
        if (changed)
            valueChanged.Notify();
    }
    // Any thread. Does not take anything over: the next report of the source does.
    void EnableUpdates(bool enable) override
    {
        Core::CAutoLock scope(updateLock);
        updateEnabled = enable;
    }

protected:
    using Life = Detail::TProxyLife<TConstCaptureValueMTProxy>;

    // Proxy thread: a new current value; true when it differs.
    bool StoreCurrent(T value)
    {
        Core::CAutoLock scope(current.GetLock());
        if (current.Equals(value))
            return false;
        current.Set(value);
        return true;
    }

    System::IThreadInvoker* proxyInvoker;
    System::IThreadInvoker& sourceInvoker;
    Core::CEventProvider valueChanged;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    std::atomic<bool> currentCaptured{false};

private:
    // Source thread. The listeners come first so that no change after the read goes unseen.
    void ConnectToSource()
    {
        Core::IConstCapture& capture = source;
        capture.GetCaptureEventProvider().AddNotify(&captureListener);
        capture.GetReleaseEventProvider().AddNotify(&releaseListener);
        source.GetValueChangedEventProvider().AddNotify(&valueListener);
        {
            Core::CAutoLock scope(current.GetLock());
            current.Set(static_cast<const IRead&>(source).GetValue());
        }
        {
            Core::CAutoLock scope(pending.GetLock());
            pending.Set(current.Get());
        }
        currentCaptured = capture.IsCaptured();
        pendingCaptured = capture.IsCaptured();
    }
    void DisconnectFromSource()
    {
        Core::IConstCapture& capture = source;
        capture.GetCaptureEventProvider().RemoveNotify(&captureListener);
        capture.GetReleaseEventProvider().RemoveNotify(&releaseListener);
        source.GetValueChangedEventProvider().RemoveNotify(&valueListener);
    }

    void OnSourceValueChanged()
    {
        bool differs;
        {
            Core::CAutoLock scope(pending.GetLock());
            pending.Set(static_cast<const IRead&>(source).GetValue());
            Core::CAutoLock currentScope(current.GetLock());
            differs = !current.Equals(pending);
        }
        if (differs)
            Post(&TConstCaptureValueMTProxy::UpdateValue);
    }
    void OnSourceCapture() { OnSourceCaptureState(true); }
    void OnSourceRelease() { OnSourceCaptureState(false); }
    void OnSourceCaptureState(bool captured)
    {
        pendingCaptured = captured;
        if (currentCaptured != captured)
            Post(&TConstCaptureValueMTProxy::ApplyCaptureState);
    }

    // Proxy thread.
    void ApplyCaptureState()
    {
        const bool captured = pendingCaptured;
        if (captured == currentCaptured.exchange(captured))
            return;
        if (captured)
            captureEvents.Notify();
        else
            releaseEvents.Notify();
    }

    void Post(void (TConstCaptureValueMTProxy::*member)())
    {
        if (proxyInvoker == nullptr)
            return;
        std::shared_ptr<Life> shared = life;
        proxyInvoker->InvokeAsync(Detail::MakeCallCommand([shared, member] {
                                      std::lock_guard<std::recursive_mutex> scope(shared->mutex);
                                      if (shared->proxy != nullptr)
                                          (shared->proxy->*member)();
                                  }),
                                  true);
    }

    IRead& source;
    Holder current;
    Holder pending;
    std::atomic<bool> pendingCaptured{false};
    Core::TCommand<TConstCaptureValueMTProxy> valueListener{this, &TConstCaptureValueMTProxy::OnSourceValueChanged};
    Core::TCommand<TConstCaptureValueMTProxy> captureListener{this, &TConstCaptureValueMTProxy::OnSourceCapture};
    Core::TCommand<TConstCaptureValueMTProxy> releaseListener{this, &TConstCaptureValueMTProxy::OnSourceRelease};
    System::CCriticalSection updateLock;
    bool updateEnabled = true;
    std::shared_ptr<Life> life;
};

// The writable mirror: writes, captures and releases run on the source thread and wait for it.
template <class IWrite, class IRead, class Info, class T, class Holder>
class TCaptureValueMTProxy : public TConstCaptureValueMTProxy<IRead, Info, T, Holder>,
                             public virtual TICaptureObjectProxy<IRead, IWrite>
{
    using Base = TConstCaptureValueMTProxy<IRead, Info, T, Holder>;

public:
    TCaptureValueMTProxy(IWrite& source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker& sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker),
          writableSource(source)
    {}

    // Proxy thread. The caller's text is handed on unchanged; an equal value fires nothing but is still
    // forwarded.
    void SetValue(T value) override
    {
        const bool changed = this->StoreCurrent(value);
        IWrite& target = writableSource;
        this->sourceInvoker.InvokeSync(Detail::MakeCallCommand([&target, value] { target.SetValue(value); }), true);
        if (changed)
            this->valueChanged.Notify();
    }
    void Capture() override
    {
        const bool was = this->currentCaptured.exchange(true);
        Core::ICapture& target = writableSource;
        this->sourceInvoker.InvokeSync(Detail::MakeCallCommand([&target] { target.Capture(); }), true);
        if (!was)
            this->captureEvents.Notify();
    }
    void Release() override
    {
        const bool was = this->currentCaptured.exchange(false);
        Core::ICapture& target = writableSource;
        this->sourceInvoker.InvokeSync(Detail::MakeCallCommand([&target] { target.Release(); }), true);
        if (was)
            this->releaseEvents.Notify();
    }

private:
    IWrite& writableSource;
};

// The text instances.
using CConstStringMTProxy =
    TConstCaptureValueMTProxy<Objects::IConstCaptureString, Objects::IConstStringInfo, const char*, CStringValueHolder>;
using CStringMTProxy = TCaptureValueMTProxy<Objects::ICaptureString, Objects::IConstCaptureString,
                                            Objects::IConstStringInfo, const char*, CStringValueHolder>;

} // namespace Pellit::DataModel
