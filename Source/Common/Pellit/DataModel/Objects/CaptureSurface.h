#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// A live surface whose value only its creator (or a derived class) changes.
class CConstCaptureSurface : public virtual IConstCaptureSurface
{
public:
    // Keeps the function (destroyed at the end only when owned); null gives an owned copy of Average.
    CConstCaptureSurface(const Math::IBinaryFunction* function, bool owned);
    CConstCaptureSurface(const CConstCaptureSurface&) = delete;
    CConstCaptureSurface& operator=(const CConstCaptureSurface&) = delete;
    ~CConstCaptureSurface() override = default;

    // Valid until the next SetValue.
    const Math::IBinaryFunction& GetValue() const override { return *value.Get(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    const IConstSurfaceInfo& GetInfo() const override { return description; }
    const IConstSurfaceInfo& GetInfo() override { return description; }

    // The description, for its creator to fill.
    CSurfaceInfo& GetSurfaceInfo() noexcept { return description; }

protected:
    // Holds a clone of the function and notifies, in every case.
    void StoreValue(const Math::IBinaryFunction& function);

    CSurfaceInfo description;
    Core::TOwnershipWithClone<const Math::IBinaryFunction> value;
    CCaptureNotifiers notifiers;
};

// A live surface that anyone holding the object face may set and capture.
class CCaptureSurface : public CConstCaptureSurface, public virtual ICaptureSurface
{
public:
    CCaptureSurface();

    // Clones the function (the caller keeps its own) and notifies, without comparing.
    void SetValue(const Math::IBinaryFunction& function) override { StoreValue(function); }
    void Capture() override { notifiers.Capture(); }
    void Release() override { notifiers.Release(); }
};

} // namespace Pellit::DataModel::Objects
