#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

namespace Pellit::DataModel::Objects {

// The read-only live objects whose value is an object copied by cloning (curves, surfaces, custom
// properties): an embedded description, the held value and the three notifiers. Only the creator or
// a derived class changes the value. A missing value, and a clone that fails, become an owned object
// made by MakeFallback, so GetValue never reads null.
template <class Face, class Value, class Description, Value* (*MakeFallback)()>
class TConstClonedCaptureObject : public virtual Face
{
public:
    TConstClonedCaptureObject(const TConstClonedCaptureObject&) = delete;
    TConstClonedCaptureObject& operator=(const TConstClonedCaptureObject&) = delete;

    // Valid until the next change of the value.
    const Value& GetValue() const override { return *value.Get(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    const typename Face::InfoType& GetInfo() const override { return description; }
    const typename Face::InfoType& GetInfo() override { return description; }

protected:
    // Keeps the value (destroyed at the end only when owned).
    TConstClonedCaptureObject(const Value* initial, bool owned)
        : value(initial ? initial : MakeFallback(), initial ? (owned ? 1u : 0u) : 1u)
    {}

    // Holds a clone (the caller keeps its own object) and notifies in every case: values are not
    // compared.
    void StoreValue(const Value& newValue)
    {
        const Value* copy = newValue.Clone();
        value.Reset(copy ? copy : MakeFallback(), 1);
        notifiers.valueChanged.Notify();
    }

    Description description;
    Core::TOwnershipWithClone<const Value> value;
    CCaptureNotifiers notifiers;
};

// The writable form: anyone holding the object face may set the value and capture it.
template <class ConstObject, class Face>
class TClonedCaptureObject : public ConstObject, public virtual Face
{
public:
    TClonedCaptureObject() : ConstObject(nullptr, true) {}

    void SetValue(typename Face::ValueType newValue) override { this->StoreValue(newValue); }
    void Capture() override { this->notifiers.Capture(); }
    void Release() override { this->notifiers.Release(); }
};

} // namespace Pellit::DataModel::Objects
