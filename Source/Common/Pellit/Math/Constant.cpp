/*
 * Stores the constant as one double and reads it back by the rule it shares with the flat curve
 * and surface.
 */
#include "Common/Pellit/Math/Constant.h"

#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Serialization/DataStream.h"

namespace Pellit::Math {

bool CConstant::Serialize(Serialization::IWriteDataStream& stream) const { return stream.WriteDouble("value", value); }

bool CConstant::DeSerialize(Serialization::IReadDataStream& stream) { return ReadConstantValue(stream, value); }

} // namespace Pellit::Math
