#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Math/Function.h"

#include <cstdint>

namespace Pellit::Math {

// Forwards every evaluation to the function it holds, which its owner may replace while the proxy
// stays inside a larger function tree. Unbound (or bound to null) it holds the shared Identity.
class CFunctionProxy : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionProxy;

    explicit CFunctionProxy(const IFunction* function = nullptr, int32_t owned = 0);
    // The copy holds its own clone, owned.
    CFunctionProxy(const CFunctionProxy&) = default;
    CFunctionProxy& operator=(const CFunctionProxy&) = delete;

    // Binds another function; the previous one is destroyed when it was owned and differs.
    void Reset(const IFunction* function, int32_t owned);
    const IFunction* GetFunction() const noexcept { return value.Get(); }
    bool OwnsFunction() const noexcept { return value.IsOwned(); }

    double Evaluate(double x) const override { return value->Evaluate(x); }
    IFunction* Clone() const override { return new CFunctionProxy(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IFunction> value;
};

// The same for functions of two variables; unbound it holds the shared Average.
class CBinaryFunctionProxy : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionProxy;

    explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, int32_t owned = 0);
    CBinaryFunctionProxy(const CBinaryFunctionProxy&) = default;
    CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;

    void Reset(const IBinaryFunction* function, int32_t owned);
    const IBinaryFunction* GetFunction() const noexcept { return value.Get(); }
    bool OwnsFunction() const noexcept { return value.IsOwned(); }

    double Evaluate(double x, double y) const override { return value->Evaluate(x, y); }
    IBinaryFunction* Clone() const override { return new CBinaryFunctionProxy(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IBinaryFunction> value;
};

} // namespace Pellit::Math
