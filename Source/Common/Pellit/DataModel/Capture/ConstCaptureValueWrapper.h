#pragma once

#include <cstdint>

#include "Common/Pellit/DataModel/Capture/CaptureObjectWrapper.h"

namespace Pellit::DataModel {

// One property of an owner as a read-only model object: a number seen as double with a parameter
// description, or a text seen as the owner's own pointer with a string description. Every read asks the
// owner; nothing is cached. Model thread only.
template <class Owner, class Info, class InfoClass, class G>
class TConstCaptureValueWrapper
    : public TCaptureWrapperBase<Owner, Info, InfoClass,
                                 TIConstCaptureObjectWrapper<typename Detail::TWrapperValue<Info>::Type, Info>>
{
    using Base = TCaptureWrapperBase<Owner, Info, InfoClass,
                                     TIConstCaptureObjectWrapper<typename Detail::TWrapperValue<Info>::Type, Info>>;

public:
    using Value = typename Base::Value;
    using Getter = Detail::TOwnerGetter<Owner, G>;

    // Owner borrowed (disconnect before it goes); any provider may be null.
    TConstCaptureValueWrapper(Owner* owner, Getter getter, Core::IEventProvider* ownerValueChanged,
                              Core::IEventProvider* ownerCapture, Core::IEventProvider* ownerRelease)
        : Base(owner, ownerValueChanged, ownerCapture, ownerRelease),
          getter(getter)
    {}

    // Model thread. The description's default once disconnected.
    Value GetValue() const override
    {
        if (this->owner == nullptr || !getter.IsSet())
            return this->GetDefaultValue();
        return Detail::ToModel(getter(*this->owner));
    }

protected:
    Getter getter;
};

// One int field of a structure (a point, a size, a vector) that the owner returns whole.
template <class Owner, class Info, class InfoClass, class Structure>
class TConstCaptureValueSubStructWrapper
    : public TCaptureWrapperBase<Owner, Info, InfoClass, TIConstCaptureObjectWrapper<double, Info>>
{
    using Base = TCaptureWrapperBase<Owner, Info, InfoClass, TIConstCaptureObjectWrapper<double, Info>>;

public:
    using StructureGetter = Detail::TOwnerGetter<Owner, Structure>;
    using Field = int32_t Structure::*;

    // Owner borrowed (disconnect before it goes); any provider may be null.
    TConstCaptureValueSubStructWrapper(Owner* owner, StructureGetter structureGetter, Field fieldGetter,
                                       Core::IEventProvider* ownerValueChanged, Core::IEventProvider* ownerCapture,
                                       Core::IEventProvider* ownerRelease)
        : Base(owner, ownerValueChanged, ownerCapture, ownerRelease),
          structureGetter(structureGetter),
          fieldGetter(fieldGetter)
    {}

    // Model thread. The description's default once disconnected or without both accessors.
    double GetValue() const override
    {
        if (this->owner == nullptr || fieldGetter == nullptr || !structureGetter.IsSet())
            return this->GetDefaultValue();
        const Structure whole = structureGetter(*this->owner);
        return static_cast<double>(whole.*fieldGetter);
    }

protected:
    StructureGetter structureGetter;
    Field fieldGetter;
};

} // namespace Pellit::DataModel
