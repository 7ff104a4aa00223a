#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"

// The faces through which every live model value is read, written, observed and edited in gestures,
// and the small interfaces that model objects and links share. All are combined by virtual
// inheritance, so an object offering several faces holds each interface once.

namespace Pellit::Core {

// An edit gesture: capture when a user grabs a control, release when he lets go.
class IConstCapture
{
public:
    // Fired when a gesture begins.
    virtual IEventProvider& GetCaptureEventProvider() = 0;
    // Fired when it ends.
    virtual IEventProvider& GetReleaseEventProvider() = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() = default;
};

class ICapture : public virtual IConstCapture
{
public:
    // Gestures do not nest: a second Capture and a second Release are ignored.
    virtual void Capture() = 0;
    virtual void Release() = 0;
};

// Drops every binding to other objects.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

// The period of something that refreshes on a timer. Its run-time record is declared with the
// dynamic objects.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(unsigned int milliseconds) = 0;
    virtual unsigned int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Pellit::Core

namespace Pellit::DataModel {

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
{
};

template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
};

// A live value with its description. Both overloads return the same description.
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
{
};

} // namespace Pellit::DataModel
