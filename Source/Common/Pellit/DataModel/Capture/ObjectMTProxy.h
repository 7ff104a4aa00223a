#pragma once

#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Capture/MTProxyBase.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/System/CriticalSection.h"

// Thread-safe mirrors of a curve, a surface or a custom property that lives on another thread. A value is
// a polymorphic object: the source thread clones it and hands the clone over under a lock of its own, the
// proxy thread installs it by moving the pointer. Every installed copy is announced without comparing
// contents, and a burst of changes costs one posted update.

namespace Pellit::DataModel {

namespace Detail {

// What a mirror shows before it holds a copy (its source could not be reached while connecting).
template <class X>
struct TProxyFallback;
template <>
struct TProxyFallback<Math::IFunction>
{
    static const Math::IFunction& Get()
    {
        static const Math::CConstantFunction zero;
        return zero;
    }
};
template <>
struct TProxyFallback<Math::IBinaryFunction>
{
    static const Math::IBinaryFunction& Get()
    {
        static const Math::CConstantBinaryFunction zero;
        return zero;
    }
};
template <>
struct TProxyFallback<Objects::IDynamicPropertyValue>
{
    static const Objects::IDynamicPropertyValue& Get()
    {
        static const Objects::CEmptyDynamicPropertyValue empty;
        return empty;
    }
};

template <class X>
std::unique_ptr<const X> CloneOf(const X& value)
{
    return std::unique_ptr<const X>(value.Clone());
}

} // namespace Detail

// The read-only mirror. IRead: the source's read face (TIConstCaptureObject of const X& and Info).
template <class IRead, class Info, class X>
class TConstObjectMTProxy : public TMTProxyBase<IRead, TIConstCaptureObjectProxy<IRead>>
{
    using Base = TMTProxyBase<IRead, TIConstCaptureObjectProxy<IRead>>;

public:
    // Proxy thread. The source and its invoker must outlive the proxy; the proxy invoker may be null.
    TConstObjectMTProxy(IRead& source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker& sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker)
    {
        this->Connect();
    }
    // Proxy thread. Destroys the current and any pending copy; the source is left as it is.
    ~TConstObjectMTProxy() override
    {
        this->Disconnect();
        Core::CAutoLock scope(valueLock);
        pending.reset();
    }

    // Proxy thread. The reference stays valid until the proxy thread next installs or replaces a copy.
    // Before the first copy (the source was never reached) a neutral value: a zero curve or surface, an
    // empty property.
    const X& GetValue() const override
    {
        if (this->proxyInvoker == nullptr)
            const_cast<TConstObjectMTProxy*>(this)->UpdateValue();
        return current != nullptr ? *current : Detail::TProxyFallback<X>::Get();
    }

    // Proxy thread: installs the newest pending copy and fires once for it, after the update lock is let
    // go (a listener may write a writable proxy, which waits for the source thread, and that thread may
    // be switching these updates off).
    void UpdateValue() override
    {
        {
            Core::CAutoLock updating(this->updateLock);
            if (!this->updateEnabled)
                return;
            std::unique_ptr<const X> taken;
            {
                Core::CAutoLock scope(valueLock);
                taken = std::move(pending);
            }
            if (taken == nullptr)
                return;
            current = std::move(taken);
        }
        this->valueChanged.Notify();
    }

protected:
    // Source thread. A clone that fails to appear leaves the current copy standing.
    void ReadSourceValue() override
    {
        const IRead& read = this->source;
        if (auto clone = Detail::CloneOf<X>(read.GetValue()))
            current = std::move(clone);
    }
    // Source thread. The clone is made before the lock; only the report that finds nothing pending posts.
    void OnSourceValueChanged() override
    {
        const IRead& read = this->source;
        std::unique_ptr<const X> clone = Detail::CloneOf<X>(read.GetValue());
        if (clone == nullptr)
            return;
        std::unique_ptr<const X> overtaken;
        bool wasEmpty;
        {
            Core::CAutoLock scope(valueLock);
            wasEmpty = pending == nullptr;
            overtaken = std::move(pending);
            pending = std::move(clone);
        }
        if (wasEmpty)
            this->PostUpdate();
    }

    std::unique_ptr<const X> current; // proxy thread only
    System::CCriticalSection valueLock;
    std::unique_ptr<const X> pending; // under valueLock
};

// The writable mirror: writes and gestures run on the source thread and wait for it.
template <class IWrite, class IRead, class Info, class X>
class TObjectMTProxy : public TConstObjectMTProxy<IRead, Info, X>, public virtual TICaptureObjectProxy<IRead, IWrite>
{
    using Base = TConstObjectMTProxy<IRead, Info, X>;

public:
    // Proxy thread; as the read-only mirror.
    TObjectMTProxy(IWrite& source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker& sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker),
          writableSource(source)
    {}

    // Proxy thread. GetValue shows a clone of value at once, without an event; the event follows when the
    // source's change comes back as an update. The value may be the proxy's own current copy. A write
    // that cannot reach the source leaves the proxy as it was.
    void SetValue(const X& value) override
    {
        std::unique_ptr<const X> clone = Detail::CloneOf<X>(value);
        if (clone == nullptr)
            return;
        // The old copy lives until the source has had the value, which may be that very copy.
        std::unique_ptr<const X> previous = std::move(this->current);
        this->current = std::move(clone);
        Core::TIValue<const X&>& target = writableSource;
        using Forward = Core::TArgCommandWrapper<Core::TArgCommand<Core::TIValue<const X&>, const X&>>;
        const bool ran =
            this->sourceInvoker.InvokeSync(new Forward(&target, &Core::TIValue<const X&>::SetValue, value, 0), true);
        if (!ran)
            this->current = std::move(previous);
    }
    // Proxy thread.
    void Capture() override { this->ForwardGesture(writableSource, true); }
    void Release() override { this->ForwardGesture(writableSource, false); }

private:
    IWrite& writableSource;
};

// The instances.
using CConstCurveMTProxy = TConstObjectMTProxy<Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;
using CCurveMTProxy =
    TObjectMTProxy<Objects::ICaptureCurve, Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;
using CConstSurfaceMTProxy =
    TConstObjectMTProxy<Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo, Math::IBinaryFunction>;
using CSurfaceMTProxy = TObjectMTProxy<Objects::ICaptureSurface, Objects::IConstCaptureSurface,
                                       Objects::IConstSurfaceInfo, Math::IBinaryFunction>;
using CConstCustomPropertyMTProxy =
    TConstObjectMTProxy<Objects::IConstCaptureCustomProperty, Objects::IConstCustomPropertyInfo,
                        Objects::IDynamicPropertyValue>;
using CCustomPropertyMTProxy = TObjectMTProxy<Objects::ICaptureCustomProperty, Objects::IConstCaptureCustomProperty,
                                              Objects::IConstCustomPropertyInfo, Objects::IDynamicPropertyValue>;

} // namespace Pellit::DataModel
