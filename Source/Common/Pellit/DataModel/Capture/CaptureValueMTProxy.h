#pragma once

#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Capture/MTProxyBase.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/System/CriticalSection.h"

// Thread-safe mirrors of a parameter or a string that lives on another thread (the source thread). The
// mirror answers every read from a copy of its own and fires its events on its own thread (the proxy
// thread); the source's reports cross as pending state, the proxy's writes run synchronously on the
// source thread.

namespace Pellit::DataModel {

// A number crossing the threads: read and written whole, without a lock.
class CParamFloatValueHolder
{
public:
    using Value = double;

    void Set(double newValue) noexcept { value.store(newValue); }
    double Get() const noexcept { return value.load(); }
    // NaN equals NaN, so a source that holds NaN does not keep the proxy busy.
    static bool Same(double a, double b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }
    bool Equals(double other) const noexcept { return Same(Get(), other); }

private:
    std::atomic<double> value{0.0};
};

// A text crossing the threads: a private copy of the characters with the lock that guards it.
class CStringValueHolder
{
public:
    using Value = const char*;

    // Under the holder's lock. Null stores the empty text.
    void Set(const char* value) { text = value != nullptr ? value : ""; }
    // Under the holder's lock; null compares as the empty text.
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

// The read-only mirror. IRead: the source's read face (TIConstCaptureObject of T and Info).
template <class IRead, class Info, class T, class Holder>
class TConstCaptureValueMTProxy : public TMTProxyBase<IRead, TIConstCaptureObjectProxy<IRead>>
{
    using Base = TMTProxyBase<IRead, TIConstCaptureObjectProxy<IRead>>;
    static constexpr bool IsText = std::is_same_v<Holder, CStringValueHolder>;

public:
    // Proxy thread. The source and its invoker must outlive the proxy; the proxy invoker may be null.
    // Returns once connected on the source thread; a captured source fires the capture event here.
    TConstCaptureValueMTProxy(IRead& source, System::IThreadInvoker* proxyInvoker,
                              System::IThreadInvoker& sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker)
    {
        this->Connect();
    }
    // Proxy thread. Removes exactly its own listeners from the source; work it posted and that is still
    // queued runs nothing.
    ~TConstCaptureValueMTProxy() override { this->Disconnect(); }

    // Proxy thread. A text stays readable until this proxy's own text next changes.
    T GetValue() const override
    {
        if (this->proxyInvoker == nullptr)
            const_cast<TConstCaptureValueMTProxy*>(this)->UpdateValue();
        return current.Get();
    }

    // Proxy thread: takes the last reported value over and fires once on a change. The event fires
    // after the update lock is let go: a listener may write a writable proxy, which waits for the source
    // thread, and that thread may be switching these updates off (a state load begun there).
    void UpdateValue() override
    {
        {
            Core::CAutoLock updating(this->updateLock);
            if (!this->updateEnabled)
                return;
            if (!TakePendingOver())
                return;
        }
        this->valueChanged.Notify();
        // The source may have reported again after the pending value was read while it still saw the old
        // current one, and then it posted nothing.
        if (PendingDiffers())
            this->PostUpdate();
    }

protected:
    // Proxy thread: a new current value; true when it differs from the old one.
    bool StoreCurrent(T value)
    {
        if constexpr (IsText) {
            Core::CAutoLock scope(current.GetLock());
            if (current.Equals(value))
                return false;
            current.Set(value);
        } else {
            if (current.Equals(value))
                return false;
            current.Set(value);
        }
        return true;
    }

    // Source thread.
    void ReadSourceValue() override
    {
        const IRead& read = this->source;
        if constexpr (IsText) {
            {
                Core::CAutoLock scope(current.GetLock());
                current.Set(read.GetValue());
            }
            Core::CAutoLock scope(pending.GetLock());
            pending.Set(current.Get());
        } else {
            current.Set(read.GetValue());
            pending.Set(current.Get());
        }
    }

    // Source thread: allocates nothing for a number; the post is an embedded command.
    void OnSourceValueChanged() override
    {
        const IRead& read = this->source;
        bool differs;
        if constexpr (IsText) {
            Core::CAutoLock scope(pending.GetLock());
            pending.Set(read.GetValue());
            Core::CAutoLock currentScope(current.GetLock());
            differs = !current.Equals(pending);
        } else {
            const double value = read.GetValue();
            pending.Set(value);
            differs = !current.Equals(value);
        }
        if (differs)
            this->PostUpdate();
    }

    Holder current;
    Holder pending;

private:
    // Proxy thread, under the update lock.
    bool TakePendingOver()
    {
        if constexpr (IsText) {
            Core::CCharString taken;
            {
                Core::CAutoLock scope(pending.GetLock());
                taken = pending.Get();
            }
            return StoreCurrent(taken.c_str());
        } else {
            return StoreCurrent(pending.Get());
        }
    }
    bool PendingDiffers()
    {
        if constexpr (IsText) {
            Core::CAutoLock scope(pending.GetLock());
            Core::CAutoLock currentScope(current.GetLock());
            return !current.Equals(pending);
        } else {
            return !current.Equals(pending.Get());
        }
    }
};

// The writable mirror: writes, captures and releases run on the source thread and wait for it.
template <class IWrite, class IRead, class Info, class T, class Holder>
class TCaptureValueMTProxy : public TConstCaptureValueMTProxy<IRead, Info, T, Holder>,
                             public virtual TICaptureObjectProxy<IRead, IWrite>
{
    using Base = TConstCaptureValueMTProxy<IRead, Info, T, Holder>;

public:
    // Proxy thread; as the read-only mirror.
    TCaptureValueMTProxy(IWrite& source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker& sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker),
          writableSource(source)
    {}

    // Proxy thread. Shows the value at once and fires when it differs; the caller's text is handed on
    // unchanged. The source is read back after the write, so a value it refused or clamped without a
    // change of its own comes back as an update. A write that cannot reach the source leaves the proxy
    // as it was and fires nothing.
    void SetValue(T value) override
    {
        Previous previous(this->current);
        const bool changed = this->StoreCurrent(value);
        IWrite& target = writableSource;
        TCaptureValueMTProxy& self = *this;
        const bool ran = this->sourceInvoker.InvokeSync(Detail::MakeCallCommand([&target, &self, value] {
                                                            target.SetValue(value);
                                                            self.OnSourceValueChanged();
                                                        }),
                                                        true);
        if (!ran) {
            if (changed)
                previous.Restore(*this);
            return;
        }
        if (changed)
            this->valueChanged.Notify();
    }
    // Proxy thread. A second Capture fires nothing but is forwarded again.
    void Capture() override { this->ForwardGesture(writableSource, true); }
    void Release() override { this->ForwardGesture(writableSource, false); }

private:
    // The current value before a write, for a write that does not get through.
    struct Previous
    {
        explicit Previous(Holder& current)
        {
            if constexpr (std::is_same_v<Holder, CStringValueHolder>) {
                Core::CAutoLock scope(current.GetLock());
                text = current.Get();
            } else {
                number = current.Get();
            }
        }
        void Restore(TCaptureValueMTProxy& proxy)
        {
            if constexpr (std::is_same_v<Holder, CStringValueHolder>)
                proxy.StoreCurrent(text.c_str());
            else
                proxy.StoreCurrent(number);
        }
        Core::CCharString text;
        double number = 0.0;
    };

    IWrite& writableSource;
};

// The parameter instances.
using CConstParamMTProxy =
    TConstCaptureValueMTProxy<Objects::IConstCaptureParam, Objects::IConstParamInfo, double, CParamFloatValueHolder>;
using CParamMTProxy = TCaptureValueMTProxy<Objects::ICaptureParam, Objects::IConstCaptureParam,
                                           Objects::IConstParamInfo, double, CParamFloatValueHolder>;
// The text instances.
using CConstStringMTProxy =
    TConstCaptureValueMTProxy<Objects::IConstCaptureString, Objects::IConstStringInfo, const char*, CStringValueHolder>;
using CStringMTProxy = TCaptureValueMTProxy<Objects::ICaptureString, Objects::IConstCaptureString,
                                            Objects::IConstStringInfo, const char*, CStringValueHolder>;

} // namespace Pellit::DataModel
