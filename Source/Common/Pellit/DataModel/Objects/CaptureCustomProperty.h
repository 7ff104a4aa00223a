#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

// A live custom property whose value only its creator (or a derived class) changes.
class CConstCaptureCustomProperty : public virtual IConstCaptureCustomProperty
{
public:
    // Keeps the value (destroyed at the end only when owned); null gives an owned empty value.
    CConstCaptureCustomProperty(const IDynamicPropertyValue* value, bool owned);
    CConstCaptureCustomProperty(const CConstCaptureCustomProperty&) = delete;
    CConstCaptureCustomProperty& operator=(const CConstCaptureCustomProperty&) = delete;
    ~CConstCaptureCustomProperty() override = default;

    // Valid until the next SetValue.
    const IDynamicPropertyValue& GetValue() const override { return *value.Get(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    const IConstCustomPropertyInfo& GetInfo() const override { return description; }
    const IConstCustomPropertyInfo& GetInfo() override { return description; }

    CCustomPropertyInfo& GetCustomPropertyInfo() noexcept { return description; }

protected:
    // Holds a clone of the value and notifies, in every case (values are not compared).
    void StoreValue(const IDynamicPropertyValue& newValue);

    CCustomPropertyInfo description;
    Core::TOwnershipWithClone<const IDynamicPropertyValue> value;
    CCaptureNotifiers notifiers;
};

class CCaptureCustomProperty : public CConstCaptureCustomProperty, public virtual ICaptureCustomProperty
{
public:
    CCaptureCustomProperty();

    void SetValue(const IDynamicPropertyValue& newValue) override { StoreValue(newValue); }
    void Capture() override { notifiers.Capture(); }
    void Release() override { notifiers.Release(); }
};

} // namespace Pellit::DataModel::Objects
