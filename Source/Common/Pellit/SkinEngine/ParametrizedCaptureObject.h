#pragma once

#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/Math/FormulaCopies.h"
#include "Common/Pellit/SkinEngine/ParametrizedFunction.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <type_traits>

namespace Pellit::DataModel::Objects {

// How many formula objects' values a formula object's value holds copies of, its own included; its
// curve and surface values carry the count to whoever copies or combines them. Model thread.
using IFormulaCopies = Math::IFormulaCopies;

// What a formula object of one result kind is built over, and the value it shows: the function itself
// for a constant, which holds no copies, else the function under a face that carries the count.
template <class F>
struct TParametrizedCaptureTraits;

template <>
struct TParametrizedCaptureTraits<Math::IConstant>
{
    using Base = CConstantToCaptureParamAdapter;
    using Wrapper = TIConstCaptureObjectWrapper<double, IConstParamInfo>;
    static constexpr bool ownsValue = false;
    static Math::IConstant* MakeValue(Math::IConstant* function, const IFormulaCopies*) noexcept { return function; }
};

template <>
struct TParametrizedCaptureTraits<Math::IFunction>
{
    using Base = CConstCaptureCurve;
    using Wrapper = TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>;
    static constexpr bool ownsValue = true;
    static Math::IFunction* MakeValue(Math::IFunction* function, const IFormulaCopies* owner)
    {
        return new Math::CFormulaFunctionValue(function, owner);
    }
};

template <>
struct TParametrizedCaptureTraits<Math::IBinaryFunction>
{
    using Base = CConstCaptureSurface;
    using Wrapper = TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>;
    static constexpr bool ownsValue = true;
    static Math::IBinaryFunction* MakeValue(Math::IBinaryFunction* function, const IFormulaCopies* owner)
    {
        return new Math::CFormulaBinaryFunctionValue(function, owner);
    }
};

// A read-only model object whose value is a formula over other model objects. Every new value of a
// bound object is pushed into the formula and signalled as the object's own change; edit gestures of
// the bound objects show as its capture (first one opened) and release (last one closed) events.
// No lock: binding, pushing and reading run on the model thread.
template <class F>
class TParametrizedCaptureObject : public TParametrizedCaptureTraits<F>::Base,
                                   public virtual TParametrizedCaptureTraits<F>::Wrapper,
                                   public virtual IFormulaCopies
{
    using Traits = TParametrizedCaptureTraits<F>;
    using Base = typename Traits::Base;

public:
    // A bound curve or surface whose value would take the count above this is not taken: the formula
    // keeps its earlier value of the id.
    static constexpr int MaxFormulaCopies = 64;

    // Takes the formula, which must not be null; the description is the creator's to fill.
    explicit TParametrizedCaptureObject(Math::TIParametrizedFunction<F>* formula)
        : Base(Traits::MakeValue(formula->GetFunction(), &copiesFace), Traits::ownsValue),
          formula(formula)
    {
        Prepare(params);
        Prepare(curves);
        Prepare(surfaces);
    }
    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;
    ~TParametrizedCaptureObject() override { Disconnect(); }

    // Model thread. Binds the object (not null, must outlive the binding) to the formula's id of its
    // kind, replacing an earlier binding of the id; the formula takes the object's value at once.
    void BindParam(const char* id, IConstCaptureParam* object) { Bind(params, id, object); }
    void BindCurve(const char* id, IConstCaptureCurve* object) { Bind(curves, id, object); }
    void BindSurface(const char* id, IConstCaptureSurface* object) { Bind(surfaces, id, object); }

    // Model thread. Drops every binding; the value stays the last one computed.
    void Disconnect() override
    {
        captures = 0;
        params.clear();
        curves.clear();
        surfaces.clear();
    }

    Math::TIParametrizedFunction<F>& GetFormula() noexcept { return *formula; }

    // Model thread.
    int GetFormulaCopies() const noexcept override
    {
        int count = 1;
        for (const auto& [id, handler] : curves)
            count = Math::AddFormulaCopies(count, handler->held);
        for (const auto& [id, handler] : surfaces)
            count = Math::AddFormulaCopies(count, handler->held);
        return count;
    }

private:
    // The count as the shown value reads it. The value is made before this object's virtual bases can
    // be reached from its initializers, so it holds this face instead.
    class CCopiesFace final : public IFormulaCopies
    {
    public:
        explicit CCopiesFace(const TParametrizedCaptureObject* owner) noexcept : owner(owner) {}
        int GetFormulaCopies() const noexcept override { return owner->GetFormulaCopies(); }

    private:
        const TParametrizedCaptureObject* owner;
    };

    template <class T>
    class THandler
    {
    public:
        THandler(TParametrizedCaptureObject* owner, const char* id, T* object) : owner(owner), id(id), object(object)
        {
            object->GetCaptureEventProvider().AddNotify(&captureListener);
            object->GetReleaseEventProvider().AddNotify(&releaseListener);
            object->GetValueChangedEventProvider().AddNotify(&valueListener);
            OnValueChanged();
        }
        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;
        ~THandler()
        {
            object->GetCaptureEventProvider().RemoveNotify(&captureListener);
            object->GetReleaseEventProvider().RemoveNotify(&releaseListener);
            object->GetValueChangedEventProvider().RemoveNotify(&valueListener);
        }

        // The formula copies in the value last taken from the object.
        int held = 0;

    private:
        void OnValueChanged()
        {
            if constexpr (std::is_same_v<T, IConstCaptureParam>) {
                owner->Push(id.c_str(), object->GetValue());
            } else {
                const auto& value = object->GetValue();
                owner->Push(id.c_str(), value, held, Math::CountFormulaCopies(value));
            }
        }
        void OnCapture() { owner->OnCapture(); }
        void OnRelease() { owner->OnRelease(); }

        TParametrizedCaptureObject* owner;
        std::string id;
        T* object;
        Core::TCommand<THandler> captureListener{this, &THandler::OnCapture};
        Core::TCommand<THandler> releaseListener{this, &THandler::OnRelease};
        Core::TCommand<THandler> valueListener{this, &THandler::OnValueChanged};
    };

    template <class T>
    using Map = boost::unordered_map<std::string, std::unique_ptr<THandler<T>>>;

    template <class T>
    static void Prepare(Map<T>& map)
    {
        map.max_load_factor(1.0f);
        map.rehash(16);
    }

    template <class T>
    void Bind(Map<T>& map, const char* id, T* object)
    {
        if (id == nullptr || object == nullptr)
            return;
        map.erase(id);
        auto handler = std::make_unique<THandler<T>>(this, id, object);
        map.emplace(id, std::move(handler));
    }

    void Push(const char* id, double value) { Signal(formula->SetParamValue(id, value)); }
    // A curve or surface that comes back while this object announces its own change (the object named
    // in its own formula, or two formulas naming each other) is dropped: the formula keeps a copy of
    // what it is given, so taking it would nest one more copy of the formula in itself at every change.
    // A value that would hold more than MaxFormulaCopies copies is dropped too; held is the count of
    // the id's current value and becomes offered's when the value is taken.
    template <class V>
    void Push(const char* id, const V& value, int& held, int offered)
    {
        if (announcing || static_cast<int64_t>(GetFormulaCopies()) - held + offered > MaxFormulaCopies)
            return;
        bool named;
        if constexpr (std::is_same_v<V, Math::IFunction>)
            named = formula->SetCurve(id, value);
        else
            named = formula->SetSurface(id, value);
        if (named)
            held = offered;
        Signal(named);
    }

    // A formula bound to itself settles: the event provider never re-enters a listener it is calling.
    void Signal(bool named)
    {
        if (!named)
            return;
        const bool outer = announcing;
        announcing = true;
        this->notifiers.valueChanged.Notify();
        announcing = outer;
    }

    void OnCapture()
    {
        if (++captures == 1)
            this->notifiers.capture.Notify();
    }
    void OnRelease()
    {
        if (--captures == 0)
            this->notifiers.release.Notify();
    }

    CCopiesFace copiesFace{this};
    std::unique_ptr<Math::TIParametrizedFunction<F>> formula;
    Map<IConstCaptureParam> params;
    Map<IConstCaptureCurve> curves;
    Map<IConstCaptureSurface> surfaces;
    int captures = 0;
    bool announcing = false;
};

// A deferred binding of one formula id: looks the id up as a read-only object of its kind (reporting
// a miss) and binds what it found. True when it found the object. Run on the model thread.
template <class F, class T>
class TBindFormulaIdCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Bind = void (TParametrizedCaptureObject<F>::*)(const char*, T*);

    TBindFormulaIdCommand(TParametrizedCaptureObject<F>& object, Bind bind,
                          const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary, const char* id)
        : object(object),
          bind(bind),
          dictionary(dictionary),
          id(id)
    {}

    bool Execute() override
    {
        T* found = AppEngine::FindTypedObject<T>(dictionary, id.c_str(), true);
        if (found == nullptr)
            return false;
        (object.*bind)(id.c_str(), found);
        return true;
    }

private:
    TParametrizedCaptureObject<F>& object;
    Bind bind;
    const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary;
    std::string id;
};

// Appends one binding command per id the formula names, parameters first, then curves, then
// surfaces; the caller owns the commands. The object and dictionary must outlive them. Model thread.
template <class F>
void AddFormulaBindCommands(TParametrizedCaptureObject<F>& object,
                            const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary,
                            std::list<Core::TIReturnCommand<bool>*>& commands)
{
    using Object = TParametrizedCaptureObject<F>;
    auto add = [&](Containers::IConstValueIterator<const char*>* ids, auto* tag,
                   void (Object::*bind)(const char*, std::remove_pointer_t<decltype(tag)>*)) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(ids);
        for (ids->First(); !ids->IsDone(); ids->Next())
            commands.push_back(new TBindFormulaIdCommand<F, T>(object, bind, dictionary, ids->GetValue()));
    };
    const auto& formula = object.GetFormula();
    add(formula.GetParamIds(), static_cast<IConstCaptureParam*>(nullptr), &Object::BindParam);
    add(formula.GetCurveIds(), static_cast<IConstCaptureCurve*>(nullptr), &Object::BindCurve);
    add(formula.GetSurfaceIds(), static_cast<IConstCaptureSurface*>(nullptr), &Object::BindSurface);
}

using CParametrizedCaptureParam = TParametrizedCaptureObject<Math::IConstant>;
using CParametrizedCaptureCurve = TParametrizedCaptureObject<Math::IFunction>;
using CParametrizedCaptureSurface = TParametrizedCaptureObject<Math::IBinaryFunction>;

} // namespace Pellit::DataModel::Objects
