/*
 * Keeps both proxies bound to a function after construction, Reset and reading, because Evaluate
 * calls through without a null check. Null is replaced by a shared library function, Identity for
 * one variable and Average for two. The held function is stored as a typed record, and both
 * classes read it back through one helper.
 */
#include "Common/Pellit/Math/FunctionProxy.h"

#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/OwnershipWithCloneTypeDeSerializer.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

namespace Pellit::Math {

namespace {

template <class I, class Holder>
bool ReadHeldFunction(Serialization::IReadDataStream& stream, Holder& value, const I* sharedDefault)
{
    Serialization::TOwnershipWithCloneTypeDeSerializer<I> reader(&value);
    const bool ok = stream.ReadObject("value", &reader);
    // A failed read of plain data drops the function held before, while an incremental stream
    // keeps it and still reports success.
    if (!ok && !stream.IsIncremental())
        value.Reset(sharedDefault, 0);
    // A null record binds nothing: the proxy falls back to its default.
    if (value.Get() == nullptr)
        value.Reset(sharedDefault, 0);
    return ok || stream.IsIncremental();
}

} // namespace

CFunctionProxy::CFunctionProxy(const IFunction* function, int32_t owned) : value(function, static_cast<uint32_t>(owned))
{
    // The default is held with owned 0 whatever the caller passed, so a proxy never destroys a
    // function that others share.
    if (function == nullptr)
        value.Reset(FunctionsLibrary::IdentityFunction(), 0);
}

void CFunctionProxy::Reset(const IFunction* function, int32_t owned)
{
    if (function == nullptr)
        value.Reset(FunctionsLibrary::IdentityFunction(), 0);
    else
        value.Reset(function, static_cast<uint32_t>(owned));
}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    // An unbound proxy writes the shared default it holds, not a null record.
    const Serialization::CTypeSerializer record(value.Get());
    return stream.WriteObject("value", &record);
}

bool CFunctionProxy::DeSerialize(Serialization::IReadDataStream& stream)
{
    return ReadHeldFunction<IFunction>(stream, value, FunctionsLibrary::IdentityFunction());
}

CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, int32_t owned)
    : value(function, static_cast<uint32_t>(owned))
{
    if (function == nullptr)
        value.Reset(FunctionsLibrary::AverageFunction(), 0);
}

void CBinaryFunctionProxy::Reset(const IBinaryFunction* function, int32_t owned)
{
    if (function == nullptr)
        value.Reset(FunctionsLibrary::AverageFunction(), 0);
    else
        value.Reset(function, static_cast<uint32_t>(owned));
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer record(value.Get());
    return stream.WriteObject("value", &record);
}

bool CBinaryFunctionProxy::DeSerialize(Serialization::IReadDataStream& stream)
{
    // After a failed plain read this returns false, yet the proxy is bound to Average and can
    // still be evaluated.
    return ReadHeldFunction<IBinaryFunction>(stream, value, FunctionsLibrary::AverageFunction());
}

} // namespace Pellit::Math
