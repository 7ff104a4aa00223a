#pragma once

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"

// The faces through which every live model value is read, written, observed and edited in gestures.
// All are combined by virtual inheritance, so an object offering several faces holds each interface once.

namespace Pellit::DataModel {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IReverse
{
public:
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    // Fired after the reverse flag changed.
    virtual Core::IEventProvider& GetEventProvider() = 0;
    virtual ~IReverse() = default;
};

template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{};

template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{};

// A live value with its description. Both overloads return the same description.
// Not synchronised: the thread that owns the value (the model thread for a skin model's objects; proxies carry values
// across).
template <class T, class Info>
class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    using InfoType = Info;
    using ValueType = T;

    virtual const Info& GetInfo() const = 0;
    virtual const Info& GetInfo() = 0;
};

template <class T, class Info>
class TICaptureObject : public virtual TIConstCaptureObject<T, Info>, public virtual TICaptureValue<T>
{};

// A read-only model object that depends on something else and can be cut loose from it (a binding to an
// outside value, a derived object reading another). Disconnect is called on the model thread.
template <class T, class Info>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect, public virtual TIConstCaptureObject<T, Info>
{};

// The writable form.
template <class T, class Info>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<T, Info>,
                               public virtual TICaptureObject<T, Info>
{};

} // namespace Pellit::DataModel
