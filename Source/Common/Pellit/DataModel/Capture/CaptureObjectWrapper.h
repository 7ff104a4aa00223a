#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

// A wrapper turns one property of an ordinary object (its owner: a widget, a window, a layout cell, a
// setting) into a model object that links, widgets and scripts read, observe, edit in gestures and finally
// cut loose from the owner. The wrapper never owns the owner and takes no lock: it lives on the thread
// that owns the owner.

namespace Pellit::DataModel {

// TIConstCaptureObjectWrapper and TICaptureObjectWrapper come from Objects/Capture.h.

namespace Detail {

// An owner's getter, const or not, or a plain function over the owner (for a getter that fills an out
// argument, or one that the owner inherits through a virtual base).
template <class Owner, class R>
class TOwnerGetter
{
public:
    using ConstMember = R (Owner::*)() const;
    using Member = R (Owner::*)();
    using Function = R (*)(Owner&);

    TOwnerGetter(std::nullptr_t = nullptr) noexcept {}
    TOwnerGetter(ConstMember member) noexcept : constMember(member) {}
    TOwnerGetter(Member member) noexcept : plainMember(member) {}
    TOwnerGetter(Function function) noexcept : function(function) {}

    bool IsSet() const noexcept { return constMember != nullptr || plainMember != nullptr || function != nullptr; }
    R operator()(Owner& owner) const
    {
        if (function != nullptr)
            return function(owner);
        return constMember != nullptr ? (owner.*constMember)() : (owner.*plainMember)();
    }

private:
    ConstMember constMember = nullptr;
    Member plainMember = nullptr;
    Function function = nullptr;
};

// An owner's setter, or a plain function over the owner (for a setter that keeps a written value within
// what the owner can take).
template <class Owner, class A>
class TOwnerSetter
{
public:
    using Member = void (Owner::*)(A);
    using Function = void (*)(Owner&, A);

    TOwnerSetter(std::nullptr_t = nullptr) noexcept {}
    TOwnerSetter(Member member) noexcept : member(member) {}
    TOwnerSetter(Function function) noexcept : function(function) {}

    bool IsSet() const noexcept { return member != nullptr || function != nullptr; }
    void operator()(Owner& owner, A value) const
    {
        if (function != nullptr)
            function(owner, value);
        else
            (owner.*member)(value);
    }

private:
    Member member = nullptr;
    Function function = nullptr;
};

// The owner's value as the model sees it: every number widens exactly to double, a text is the owner's
// own pointer.
template <class G>
double ToModel(G value) noexcept
{
    if constexpr (std::is_same_v<G, bool>)
        return value ? 1.0 : 0.0;
    else if constexpr (std::is_enum_v<G>)
        return static_cast<double>(static_cast<std::underlying_type_t<G>>(value));
    else
        return static_cast<double>(value);
}
inline const char* ToModel(const char* text) noexcept { return text; }

// The model's number narrowed to the owner's type. Nothing is clamped to a description's range, but a
// skin or a script may write any double: integers truncate toward zero and saturate at their limits
// (NaN gives 0), floats round to nearest and overflow to an infinity, bools are false only for 0 and NaN.
template <class S>
S FromModel(double value) noexcept
{
    if constexpr (std::is_same_v<S, bool>) {
        return !std::isnan(value) && value != 0.0;
    } else if constexpr (std::is_integral_v<S>) {
        return Core::SaturatingCast<S>(value);
    } else if constexpr (std::is_enum_v<S>) {
        return static_cast<S>(Core::SaturatingCast<std::underlying_type_t<S>>(value));
    } else if constexpr (std::is_same_v<S, float>) {
        // Beyond the largest float a cast is undefined; round to nearest as the hardware would.
        constexpr double largest = std::numeric_limits<float>::max();
        if (value > largest || value < -largest) {
            const float magnitude = std::fabs(value) >= 0x1.ffffffp127 ? std::numeric_limits<float>::infinity()
                                                                       : std::numeric_limits<float>::max();
            return value > 0 ? magnitude : -magnitude;
        }
        return static_cast<float>(value);
    } else {
        return static_cast<S>(value);
    }
}

// An owner's begin or end operation, or a plain function over the owner (for an operation that the owner
// inherits through a virtual base).
template <class Owner>
class TOwnerAction
{
public:
    using Member = void (Owner::*)();
    using Function = void (*)(Owner&);

    TOwnerAction(std::nullptr_t = nullptr) noexcept {}
    TOwnerAction(Member member) noexcept : member(member) {}
    TOwnerAction(Function function) noexcept : function(function) {}

    bool IsSet() const noexcept { return member != nullptr || function != nullptr; }
    void operator()(Owner& owner) const
    {
        if (function != nullptr)
            function(owner);
        else
            (owner.*member)();
    }

private:
    Member member = nullptr;
    Function function = nullptr;
};

template <class Info>
struct TWrapperValue;
template <>
struct TWrapperValue<Objects::IConstParamInfo>
{
    using Type = double;
};
template <>
struct TWrapperValue<Objects::IConstStringInfo>
{
    using Type = const char*;
};

} // namespace Detail

// What every wrapper shares: the description held by value, the owner, the owner's three providers and
// the wrapper's listeners on them, the wrapper's own three providers and the captured flag. The owner's
// events are forwarded unconditionally; Disconnect removes the listeners and forgets the owner for good,
// after which the value falls back on the description's default.
template <class Owner, class Info, class InfoClass, class Face>
class TCaptureWrapperBase : public virtual Face
{
public:
    using Value = typename Detail::TWrapperValue<Info>::Type;

    TCaptureWrapperBase(const TCaptureWrapperBase&) = delete;
    TCaptureWrapperBase& operator=(const TCaptureWrapperBase&) = delete;
    // The owner's providers must still exist when a connected wrapper goes; no notification.
    ~TCaptureWrapperBase() override { RemoveListeners(); }

    // Model thread. Notifies nobody; a second call finds nothing to do.
    void Disconnect() override
    {
        RemoveListeners();
        owner = nullptr;
        ownerCapture = nullptr;
        ownerRelease = nullptr;
        ownerValueChanged = nullptr;
        captured = false;
    }

    // Any thread: the wrapper's own providers, never the owner's.
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    // Model thread.
    bool IsCaptured() const override { return captured; }
    // Any thread: the description that the creator copied in.
    const Info& GetInfo() const override { return info; }
    const Info& GetInfo() override { return info; }

    // The creator's step after construction, before the wrapper is handed out.
    InfoClass& GetInfoObject() noexcept { return info; }
    bool IsConnected() const noexcept { return owner != nullptr; }

protected:
    // A null provider is skipped. Registration order: capture, release, value changed.
    TCaptureWrapperBase(Owner* owner, Core::IEventProvider* ownerValueChanged, Core::IEventProvider* ownerCapture,
                        Core::IEventProvider* ownerRelease)
        : owner(owner),
          ownerCapture(ownerCapture),
          ownerRelease(ownerRelease),
          ownerValueChanged(ownerValueChanged)
    {
        if (ownerCapture != nullptr)
            ownerCapture->AddNotify(&captureListener);
        if (ownerRelease != nullptr)
            ownerRelease->AddNotify(&releaseListener);
        if (ownerValueChanged != nullptr)
            ownerValueChanged->AddNotify(&valueListener);
    }

    using Gesture = Detail::TOwnerAction<Owner>;

    // The gesture channel of the writable wrappers. An owner that reports its own gestures (a capture
    // provider and a begin operation) is the only source of capture and release events; otherwise the
    // wrapper keeps the flag and ignores a repeated Capture or an unmatched Release.
    void CaptureWith(Gesture begin)
    {
        if (begin.IsSet() && owner != nullptr)
            begin(*owner);
        if (ownerCapture != nullptr && begin.IsSet())
            return;
        if (captured)
            return;
        captured = true;
        captureEvents.Notify();
    }
    void ReleaseWith(Gesture begin, Gesture end)
    {
        if (end.IsSet() && owner != nullptr)
            end(*owner);
        if (ownerRelease != nullptr && begin.IsSet())
            return;
        if (!captured)
            return;
        captured = false;
        releaseEvents.Notify();
    }
    // One notification per write: the owner's own event when it has one, the wrapper's otherwise.
    void NotifyWritten()
    {
        if (ownerValueChanged == nullptr)
            valueChanged.Notify();
    }

    // The fallback of every read once the owner is gone.
    Value GetDefaultValue() const { return info.GetDefault(); }

    InfoClass info{};
    Owner* owner;
    Core::IEventProvider* ownerCapture;
    Core::IEventProvider* ownerRelease;
    Core::IEventProvider* ownerValueChanged;
    Core::CEventProvider valueChanged;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    bool captured = false;

private:
    void OnOwnerValueChanged() { valueChanged.Notify(); }
    void OnOwnerCapture()
    {
        captured = true;
        captureEvents.Notify();
    }
    void OnOwnerRelease()
    {
        captured = false;
        releaseEvents.Notify();
    }
    void RemoveListeners()
    {
        if (ownerCapture != nullptr)
            ownerCapture->RemoveNotify(&captureListener);
        if (ownerRelease != nullptr)
            ownerRelease->RemoveNotify(&releaseListener);
        if (ownerValueChanged != nullptr)
            ownerValueChanged->RemoveNotify(&valueListener);
    }

    Core::TCommand<TCaptureWrapperBase> valueListener{this, &TCaptureWrapperBase::OnOwnerValueChanged};
    Core::TCommand<TCaptureWrapperBase> captureListener{this, &TCaptureWrapperBase::OnOwnerCapture};
    Core::TCommand<TCaptureWrapperBase> releaseListener{this, &TCaptureWrapperBase::OnOwnerRelease};
};

} // namespace Pellit::DataModel
