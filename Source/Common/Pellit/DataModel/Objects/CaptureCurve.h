#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// A live curve whose value only its creator (or a derived class) changes.
class CConstCaptureCurve : public virtual IConstCaptureCurve
{
public:
    // Keeps the function (destroyed at the end only when owned); null gives an owned copy of Identity.
    CConstCaptureCurve(const Math::IFunction* function, bool owned);
    CConstCaptureCurve(const CConstCaptureCurve&) = delete;
    CConstCaptureCurve& operator=(const CConstCaptureCurve&) = delete;
    ~CConstCaptureCurve() override = default;

    // Valid until the next SetValue.
    const Math::IFunction& GetValue() const override { return *value.Get(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    const IConstCurveInfo& GetInfo() const override { return description; }
    const IConstCurveInfo& GetInfo() override { return description; }

    // The description, for its creator to fill.
    CCurveInfo& GetCurveInfo() noexcept { return description; }

protected:
    // Holds a clone of the function and notifies, in every case.
    void StoreValue(const Math::IFunction& function);

    CCurveInfo description;
    Core::TOwnershipWithClone<const Math::IFunction> value;
    CCaptureNotifiers notifiers;
};

// A live curve that anyone holding the object face may set and capture.
class CCaptureCurve : public CConstCaptureCurve, public virtual ICaptureCurve
{
public:
    CCaptureCurve();

    // Clones the function (the caller keeps its own) and notifies, without comparing.
    void SetValue(const Math::IFunction& function) override { StoreValue(function); }
    void Capture() override { notifiers.Capture(); }
    void Release() override { notifiers.Release(); }
};

} // namespace Pellit::DataModel::Objects
