#pragma once

#include "Common/Pellit/DataModel/Capture/ConstCaptureValueWrapper.h"

namespace Pellit::DataModel {

// A property that the model may also write: the double (or text) is narrowed to the owner's type and
// handed to the owner's setter on every call, without comparison and without clamping. Listeners hear
// of a write through one channel: the owner's value-changed event when the owner has one, the wrapper's
// own notification otherwise. Model thread only.
template <class Owner, class Info, class InfoClass, class G, class S = G>
class TCaptureValueWrapper : public TConstCaptureValueWrapper<Owner, Info, InfoClass, G>,
                             public virtual TICaptureObjectWrapper<typename Detail::TWrapperValue<Info>::Type, Info>
{
    using Base = TConstCaptureValueWrapper<Owner, Info, InfoClass, G>;

public:
    using Value = typename Base::Value;
    using Setter = Detail::TOwnerSetter<Owner, S>;
    using Gesture = typename Base::Gesture;

    // Owner borrowed (disconnect before it goes); begin and end come together or not at all; any provider
    // may be null.
    TCaptureValueWrapper(Owner* owner, typename Base::Getter getter, Setter setter, Gesture begin, Gesture end,
                         Core::IEventProvider* ownerValueChanged, Core::IEventProvider* ownerCapture,
                         Core::IEventProvider* ownerRelease)
        : Base(owner, getter, ownerValueChanged, ownerCapture, ownerRelease),
          setter(setter),
          begin(begin),
          end(end)
    {}

    // Model thread. After Disconnect it only notifies.
    void SetValue(Value value) override
    {
        Owner* target = this->owner;
        if (target != nullptr && setter.IsSet()) {
            if constexpr (std::is_same_v<Value, double>)
                setter(*target, Detail::FromModel<S>(value));
            else
                setter(*target, value);
        }
        this->NotifyWritten();
    }
    // Model thread.
    void Capture() override { this->CaptureWith(begin); }
    void Release() override { this->ReleaseWith(begin, end); }

private:
    Setter setter;
    Gesture begin;
    Gesture end;
};

// Writes one int field of a structure that the owner gets and sets whole; the other fields keep what the
// owner returned.
template <class Owner, class Info, class InfoClass, class Structure>
class TCaptureValueSubStructWrapper : public TConstCaptureValueSubStructWrapper<Owner, Info, InfoClass, Structure>,
                                      public virtual TICaptureObjectWrapper<double, Info>
{
    using Base = TConstCaptureValueSubStructWrapper<Owner, Info, InfoClass, Structure>;

public:
    using StructureSetter = Detail::TOwnerSetter<Owner, const Structure&>;
    using Field = typename Base::Field;
    using Gesture = typename Base::Gesture;

    // Owner borrowed (disconnect before it goes); any provider may be null.
    TCaptureValueSubStructWrapper(Owner* owner, typename Base::StructureGetter structureGetter,
                                  StructureSetter structureSetter, Field fieldGetter, Field fieldSetter, Gesture begin,
                                  Gesture end, Core::IEventProvider* ownerValueChanged,
                                  Core::IEventProvider* ownerCapture, Core::IEventProvider* ownerRelease)
        : Base(owner, structureGetter, fieldGetter, ownerValueChanged, ownerCapture, ownerRelease),
          fieldSetter(fieldSetter),
          structureSetter(structureSetter),
          begin(begin),
          end(end)
    {}

    // Model thread.
    void SetValue(double value) override
    {
        Owner* target = this->owner;
        if (target != nullptr && fieldSetter != nullptr && structureSetter.IsSet() && this->structureGetter.IsSet()) {
            Structure whole = this->structureGetter(*target);
            whole.*fieldSetter = Detail::FromModel<int32_t>(value);
            structureSetter(*target, whole);
        }
        this->NotifyWritten();
    }
    // Model thread.
    void Capture() override { this->CaptureWith(begin); }
    void Release() override { this->ReleaseWith(begin, end); }

private:
    Field fieldSetter;
    StructureSetter structureSetter;
    Gesture begin;
    Gesture end;
};

} // namespace Pellit::DataModel
