/*
 * Builds, writes and reads two compositions: a function applied to a constant, and a function
 * applied to the result of a function of two variables. Each operand sits in a holder with its own
 * ownership flag, so a shared default can stand beside an owned operand. Construction from
 * pointers and reading both end in FillDefaults, because the evaluation methods dereference the
 * operands without a null check.
 */
#include "Common/Pellit/Math/FunctionsComposition.h"

#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/OwnershipWithCloneTypeDeSerializer.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

namespace Pellit::Math {

using Serialization::CTypeSerializer;
using Serialization::TOwnershipWithCloneTypeDeSerializer;

// ---- CConstantComposition ----

CConstantComposition::CConstantComposition()
    : function(FunctionsLibrary::IdentityFunction()->Clone(), 1),
      constFunction(new CConstant(0.0), 1)
{}

CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constFunction, int32_t owned)
    : function(function, static_cast<uint32_t>(owned)),
      constFunction(constFunction, static_cast<uint32_t>(owned))
{
    // The one flag passed in covers both pointers, but a null pointer is replaced together with
    // its flag.
    FillDefaults();
}

// Each flag follows the origin of its default: 0 for the shared Identity, which this object must
// not delete, and 1 for the new constant, which would otherwise leak.
void CConstantComposition::FillDefaults()
{
    if (function.Get() == nullptr)
        function.Reset(FunctionsLibrary::IdentityFunction(), 0);
    if (constFunction.Get() == nullptr)
        constFunction.Reset(new CConstant(0.0), 1);
}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const CTypeSerializer functionRecord(function.Get());
    const CTypeSerializer constRecord(constFunction.Get());
    bool ok = stream.WriteObject("function", &functionRecord);
    ok = stream.WriteObject("constFunction", &constRecord) && ok;
    return ok;
}

bool CConstantComposition::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(&function);
    const bool functionRead = stream.ReadObject("function", &functionReader);
    // A full read that fails falls back to the default; an incremental read does not reset the
    // operand.
    if (!functionRead && !incremental)
        function.Reset(FunctionsLibrary::IdentityFunction(), 0);
    TOwnershipWithCloneTypeDeSerializer<IConstant> constReader(&constFunction);
    const bool constRead = stream.ReadObject("constFunction", &constReader);
    if (!constRead && !incremental)
        constFunction.Reset(new CConstant(0.0), 1);
    // A read can succeed and still leave a null operand, a case the resets above do not cover.
    FillDefaults();
    // An incremental stream that carries function alone therefore returns false, although
    // constFunction is not reset.
    return functionRead && constRead;
}

// ---- CBinaryFunctionComposition ----

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction,
                                                       int32_t owned)
    : function(function, static_cast<uint32_t>(owned)),
      binaryFunction(binaryFunction, static_cast<uint32_t>(owned))
{
    // The default constructor passes two nulls and gets both its operands here.
    FillDefaults();
}

// Both defaults are shared instances, so both flags are 0. With them (2, 6) gives 4 from Average
// and 4 again from Identity.
void CBinaryFunctionComposition::FillDefaults()
{
    if (function.Get() == nullptr)
        function.Reset(FunctionsLibrary::IdentityFunction(), 0);
    if (binaryFunction.Get() == nullptr)
        binaryFunction.Reset(FunctionsLibrary::AverageFunction(), 0);
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const CTypeSerializer functionRecord(function.Get());
    const CTypeSerializer binaryRecord(binaryFunction.Get());
    bool ok = stream.WriteObject("function", &functionRecord);
    ok = stream.WriteObject("binaryFunction", &binaryRecord) && ok;
    return ok;
}

bool CBinaryFunctionComposition::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(&function);
    const bool functionRead = stream.ReadObject("function", &functionReader);
    if (!functionRead && !incremental)
        function.Reset(FunctionsLibrary::IdentityFunction(), 0);
    TOwnershipWithCloneTypeDeSerializer<IBinaryFunction> binaryReader(&binaryFunction);
    const bool binaryRead = stream.ReadObject("binaryFunction", &binaryReader);
    if (!binaryRead && !incremental)
        binaryFunction.Reset(FunctionsLibrary::AverageFunction(), 0);
    FillDefaults();
    // An incremental read returns true whatever was found, unlike the read of
    // CConstantComposition.
    return (functionRead && binaryRead) || incremental;
}

} // namespace Pellit::Math
