#pragma once

#include <cstddef>

#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Serialization/Serializable.h"

// The three interfaces of every mathematical object: y = f(x), z = f(x, y) and a constant. Each is a
// run-time typed serializable object, created from its class id through the factory registry.
// Evaluate and GetValue are const, allocate nothing and take no lock; an object is used by one thread
// at a time unless it holds no state.
namespace Pellit::Math {

class IFunction : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IFunction";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IFunction;

    // Any thread that owns the object; the inner call of every mapping and drawn curve.
    virtual double Evaluate(double x) const = 0;
    // Any thread that owns the object: y[k] = Evaluate(x[k]) bit for bit for n points, y either x or apart; a
    // class overrides it where a sweep shares work between its points.
    virtual void EvaluateSweep(const double* x, double* y, size_t n) const
    {
        for (size_t k = 0; k < n; ++k)
            y[k] = Evaluate(x[k]);
    }
    // A new object of the same class and state, owned by the caller; owned operands are cloned too.
    virtual IFunction* Clone() const = 0;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IBinaryFunction";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IBinaryFunction;

    virtual double Evaluate(double x, double y) const = 0;
    virtual IBinaryFunction* Clone() const = 0;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IConstant";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstant;

    virtual double GetValue() const = 0;
    virtual IConstant* Clone() const = 0;
};

} // namespace Pellit::Math
