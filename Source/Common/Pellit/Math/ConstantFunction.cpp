/*
 * Writes and reads the single number of the flat curve and surface, with the rule for a missing
 * key kept in one function.
 */
#include "Common/Pellit/Math/ConstantFunction.h"

#include "Common/Pellit/Serialization/DataStream.h"

namespace Pellit::Math {

bool ReadConstantValue(Serialization::IReadDataStream& stream, double& value)
{
    if (stream.ReadDouble("value", &value))
        return true;
    if (!stream.IsIncremental()) {
        value = 0.0;
        return false;
    }
    // A value of 2.5 stays 2.5 here, which relies on ReadDouble leaving its target alone when it
    // fails.
    return true;
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", value);
}

bool CConstantFunction::DeSerialize(Serialization::IReadDataStream& stream) { return ReadConstantValue(stream, value); }

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", value);
}

bool CConstantBinaryFunction::DeSerialize(Serialization::IReadDataStream& stream)
{
    return ReadConstantValue(stream, value);
}

} // namespace Pellit::Math
