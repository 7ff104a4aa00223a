#pragma once

#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::DataModel {

// A proxy mirrors a model object and tells its own listeners about the object's changes later, on its
// own thread.
class IProxyValueUpdate
{
public:
    // Brings the mirrored value up to date and notifies.
    virtual void UpdateValue() = 0;
    // Allows or suspends UpdateValue.
    virtual void EnableUpdates(bool enable) = 0;
    virtual ~IProxyValueUpdate() = default;
};

template <class S>
class TIConstCaptureObjectProxy : public virtual S, public virtual IProxyValueUpdate
{};

template <class S>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<S>, public virtual Core::IRefreshTime
{};

template <class S, class T>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<S>, public virtual T
{};

template <class S, class T>
class TICaptureObjectTimerProxy : public virtual TICaptureObjectProxy<S, T>,
                                  public virtual TIConstCaptureObjectTimerProxy<S>
{};

} // namespace Pellit::DataModel
