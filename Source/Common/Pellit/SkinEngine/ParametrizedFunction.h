#pragma once

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/FunctionProxy.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Pellit::Math {

// A built formula that names model objects: it owns the formula's function object and takes the values
// of the parameters, curves and surfaces that the formula names. Called on the thread that loads and
// runs the skin; no lock, so values must not be set while another thread evaluates the function.
template <class I>
class TIParametrizedFunction
{
public:
    // The formula; still owned by the parametrized function.
    virtual I* GetFunction() = 0;
    // Stores value in every placeholder of id; false for a null or unreferenced id.
    virtual bool SetParamValue(const char* id, double value) = 0;
    // The curves named id read one clone of f from here on; false for a null or unreferenced id.
    virtual bool SetCurve(const char* id, const IFunction& f) = 0;
    virtual bool SetSurface(const char* id, const IBinaryFunction& f) = 0;
    // Each referenced id once, in no particular order; the caller deletes the iterator, which must not
    // outlive this object.
    virtual Containers::IConstValueIterator<const char*>* GetParamIds() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetCurveIds() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetSurfaceIds() const = 0;
    virtual ~TIParametrizedFunction() = default;
};

} // namespace Pellit::Math

namespace Pellit::AppEngine {

// The placeholder a parameter reference becomes, by result kind: reads 0.0 until a value is set.
template <class I>
struct TParamPlaceholder;
template <>
struct TParamPlaceholder<Math::IConstant>
{
    using Type = Math::CConstant;
};
template <>
struct TParamPlaceholder<Math::IFunction>
{
    using Type = Math::CConstantFunction;
};
template <>
struct TParamPlaceholder<Math::IBinaryFunction>
{
    using Type = Math::CConstantBinaryFunction;
};

// The parametrized function the parametrized builders fill. The lists point into the function, which
// owns every placeholder and proxy.
template <class I>
class TParametrizedFunction : public virtual Math::TIParametrizedFunction<I>
{
public:
    using Placeholder = typename TParamPlaceholder<I>::Type;
    template <class T>
    using References = std::unordered_map<std::string, std::vector<T*>>;

    TParametrizedFunction() = default;
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;
    ~TParametrizedFunction() override { delete function; }

    // Model thread: destroys the held function and keeps the new one (owned).
    virtual void SetFunction(I* newFunction)
    {
        if (newFunction != function)
            delete function;
        function = newFunction;
    }

    // Model thread: the lists the builders append to.
    References<Placeholder>& ParamReferences() noexcept { return params; }
    References<Math::CFunctionProxy>& CurveReferences() noexcept { return curves; }
    References<Math::CBinaryFunctionProxy>& SurfaceReferences() noexcept { return surfaces; }

    I* GetFunction() override { return function; }
    bool SetParamValue(const char* id, double value) override;
    bool SetCurve(const char* id, const Math::IFunction& f) override { return SetProxies(curves, id, f); }
    bool SetSurface(const char* id, const Math::IBinaryFunction& f) override { return SetProxies(surfaces, id, f); }
    Containers::IConstValueIterator<const char*>* GetParamIds() const override { return NewKeyIterator(params); }
    Containers::IConstValueIterator<const char*>* GetCurveIds() const override { return NewKeyIterator(curves); }
    Containers::IConstValueIterator<const char*>* GetSurfaceIds() const override { return NewKeyIterator(surfaces); }

private:
    template <class P, class F>
    static bool SetProxies(References<P>& refs, const char* id, const F& f);
    template <class T>
    static Containers::IConstValueIterator<const char*>* NewKeyIterator(const References<T>& refs);

    References<Placeholder> params;
    References<Math::CFunctionProxy> curves;
    References<Math::CBinaryFunctionProxy> surfaces;
    I* function = nullptr;
};

extern template class TParametrizedFunction<Math::IConstant>;
extern template class TParametrizedFunction<Math::IFunction>;
extern template class TParametrizedFunction<Math::IBinaryFunction>;

} // namespace Pellit::AppEngine
