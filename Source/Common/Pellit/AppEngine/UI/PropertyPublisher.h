#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

namespace Pellit::Core {
class IEventProvider;
}

namespace Pellit::AppEngine {

// How a published parameter shows its values. Neither a format nor items: the "%.2f" and "{value}" that
// a description made as a real parameter has, kept when its kind changes afterwards (so a boolean shows
// 0.00 and 1.00).
struct CValueTexts
{
    // A value-to-text with this format, the template "{value}" and no unit prefix.
    const char* format = nullptr;
    // A value-to-text over these ";"-separated texts; value first shows the first one.
    const char* items = nullptr;
    int32_t first = 0;

    static CValueTexts Implicit() noexcept { return {}; }
    static CValueTexts Format(const char* format) noexcept { return {format, nullptr, 0}; }
    static CValueTexts Items(const char* items, int32_t first = 0) noexcept { return {nullptr, items, first}; }
};

// The description of a published parameter: name (null: the published id), range, kind, value texts
// and default (none: the owner's value read through the binding at publication).
struct CParamOutline
{
    const char* name = nullptr;
    double min = 0.0;
    double max = 0.0;
    int32_t kind = DataModel::Objects::ParamTypeReal;
    CValueTexts texts{};
    std::optional<double> defaultValue{};
};

// The owner's providers a binding follows; any may be null.
struct CBindingEvents
{
    Core::IEventProvider* changed = nullptr;
    Core::IEventProvider* capture = nullptr;
    Core::IEventProvider* release = nullptr;
};

// Publishes live properties of one element's object as property bindings "<id>.<word>" (id: the
// element's id attribute) owned by the model. A binding is made only when the element has a non-empty
// id and the skin refers to the dotted id, so unused ids cost no binding. With Stop, the first failed
// registration ends the publisher (until Resume); with Continue every binding is attempted. IsOk is the
// conjunction of the results. The owners must stay valid until the model disconnects its bindings.
// Used during the parse pass, on the GUI thread.
class CPropertyPublisher
{
public:
    enum class EFailure
    {
        Stop,
        Continue,
    };

    // Model and referenced set borrowed for the publisher's life.
    CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced,
                       const Containers::IConstNamedAttributes& attributes, EFailure failure = EFailure::Stop);
    // The same with a given id (the words are then appended to it).
    CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced, std::string id,
                       EFailure failure = EFailure::Stop);

    const std::string& GetId() const noexcept { return id; }
    // id + "." + word.
    std::string IdOf(const char* word) const { return id + "." + word; }
    // Not stopped, the element has an id and the skin refers to its "<id>.<word>".
    bool IsReferenced(const char* word) const;
    // True while every registration made has succeeded.
    bool IsOk() const noexcept { return ok; }
    // After a failure under Stop, the next binding is attempted anyway; the result stays false.
    void Resume() noexcept { stopped = false; }

    // The description as published: a blank real description given its name, range, value texts,
    // default and kind, in that order.
    DataModel::Objects::CParamInfo Describe(const char* word, const CParamOutline& outline, double value) const;

    // Registration of a binding made for word (IsReferenced must have answered true): the outline's
    // description is copied into it and the model takes it over. listedReadOnly registers a writable
    // binding through its read-only face. The result of the registration.
    using CParamBinding = DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
    using CConstParamBinding = DataModel::TIConstCaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
    using CStringBinding = DataModel::TICaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
    using CConstStringBinding =
        DataModel::TIConstCaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
    template <class Wrapper>
    bool Register(const char* word, const CParamOutline& outline, Wrapper* binding, bool listedReadOnly = false)
    {
        const std::optional<double> value = outline.defaultValue;
        binding->GetInfoObject().CopyFrom(Describe(word, outline, value ? *value : binding->GetValue()));
        if (listedReadOnly)
            return Registered(AddConst(word, static_cast<CConstParamBinding*>(binding)));
        if constexpr (std::is_base_of_v<CParamBinding, Wrapper>)
            return Registered(Add(word, static_cast<CParamBinding*>(binding)));
        else
            return Registered(AddConst(word, static_cast<CConstParamBinding*>(binding)));
    }
    // A string binding, named after its id, with the default text (null: none).
    template <class Wrapper>
    bool RegisterText(const char* word, const char* defaultText, Wrapper* binding)
    {
        const std::string published = IdOf(word);
        binding->GetInfoObject().CopyFrom(
            DataModel::Objects::CStringInfo(published.c_str(), nullptr, defaultText));
        if constexpr (std::is_base_of_v<CStringBinding, Wrapper>)
            return Registered(model.AddStringWrapper(published.c_str(), binding, &referenced, 1));
        else
            return Registered(model.AddConstStringWrapper(published.c_str(), binding, &referenced, 1));
    }

    // A writable number binding over the owner's getter and setter (members of Owner, or plain functions
    // over an Owner&). True when nothing needed publishing.
    template <class Owner, class Get, class Set>
    bool Param(const char* word, const CParamOutline& outline, Owner& owner, Get get, Set set, CBindingEvents events = {},
               bool listedReadOnly = false)
    {
        if (!Wants(word))
            return Result();
        using G = std::invoke_result_t<Get, Owner&>;
        using S = typename SetterArgument<Set>::Type;
        using Binding = DataModel::TCaptureValueWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, G, S>;
        return Register(word, outline,
                        new Binding(&owner, get, set, nullptr, nullptr, events.changed, events.capture, events.release),
                        listedReadOnly);
    }
    // A read-only number binding.
    template <class Owner, class Get>
    bool ConstParam(const char* word, const CParamOutline& outline, Owner& owner, Get get, CBindingEvents events = {})
    {
        if (!Wants(word))
            return Result();
        using G = std::invoke_result_t<Get, Owner&>;
        using Binding = DataModel::TConstCaptureValueWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                             DataModel::Objects::CParamInfo, G>;
        return Register(word, outline, new Binding(&owner, get, events.changed, events.capture, events.release));
    }
    // A writable binding over one int field of a structure that the owner gets and sets whole.
    template <class Owner, class Structure, class Get, class Set>
    bool Field(const char* word, const CParamOutline& outline, Owner& owner, Get get, Set set, int32_t Structure::*field,
               CBindingEvents events = {})
    {
        if (!Wants(word))
            return Result();
        using Binding = DataModel::TCaptureValueSubStructWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                                 DataModel::Objects::CParamInfo, Structure>;
        return Register(word, outline,
                        new Binding(&owner, get, set, field, field, nullptr, nullptr, events.changed, events.capture,
                                    events.release));
    }
    // A read-only binding over one int field of a structure that the owner returns whole.
    template <class Owner, class Structure, class Get>
    bool ConstField(const char* word, const CParamOutline& outline, Owner& owner, Get get, int32_t Structure::*field,
                    CBindingEvents events = {})
    {
        if (!Wants(word))
            return Result();
        using Binding = DataModel::TConstCaptureValueSubStructWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                                      DataModel::Objects::CParamInfo, Structure>;
        return Register(word, outline,
                        new Binding(&owner, get, field, events.changed, events.capture, events.release));
    }
    // A writable text binding; the text is the owner's own pointer.
    template <class Owner, class Get, class Set>
    bool Text(const char* word, const char* defaultText, Owner& owner, Get get, Set set,
              Core::IEventProvider* changed = nullptr)
    {
        if (!Wants(word))
            return Result();
        using Binding = DataModel::TCaptureValueWrapper<Owner, DataModel::Objects::IConstStringInfo,
                                                        DataModel::Objects::CStringInfo, const char*>;
        return RegisterText(word, defaultText,
                            new Binding(&owner, get, set, nullptr, nullptr, changed, nullptr, nullptr));
    }
    // A read-only text binding.
    template <class Owner, class Get>
    bool ConstText(const char* word, const char* defaultText, Owner& owner, Get get,
                   Core::IEventProvider* changed = nullptr)
    {
        if (!Wants(word))
            return Result();
        using Binding = DataModel::TConstCaptureValueWrapper<Owner, DataModel::Objects::IConstStringInfo,
                                                             DataModel::Objects::CStringInfo, const char*>;
        return RegisterText(word, defaultText, new Binding(&owner, get, changed, nullptr, nullptr));
    }

    // Whether a binding for word is to be made now.
    bool Wants(const char* word) const { return IsReferenced(word); }

private:
    template <class Set>
    struct SetterArgument;
    template <class Owner, class A>
    struct SetterArgument<void (Owner::*)(A)>
    {
        using Type = A;
    };
    template <class Owner, class A>
    struct SetterArgument<void (*)(Owner&, A)>
    {
        using Type = A;
    };

    bool Add(const char* word, CParamBinding* binding);
    bool AddConst(const char* word, CConstParamBinding* binding);
    // Records one registration's result.
    bool Registered(bool result) noexcept;
    // What a skipped binding answers: false once stopped.
    bool Result() const noexcept { return !stopped; }

    ISkinModel& model;
    ISkinModelExposure& referenced;
    std::string id;
    EFailure failure;
    bool ok = true;
    bool stopped = false;
};

} // namespace Pellit::AppEngine
