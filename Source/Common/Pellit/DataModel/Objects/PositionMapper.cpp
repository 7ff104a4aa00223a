/*
 * Converts between a parameter value and its position in a range, linearly or by logarithm.
 * PositionToValue quantizes its result, so boolean and integer types come back snapped. The scale
 * is computed ahead of the calls, with 1 standing in where the range gives no usable divisor.
 */
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"

#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"

#include <cmath>

namespace Pellit::DataModel::Objects {

CLinearPositionMapper::CLinearPositionMapper(int32_t type, double min, double max) noexcept
    : type(type),
      min(min),
      max(max),
      scale(1.0)
{
    UpdateScale();
}

// Must run after each change of min or max, or positions keep following the old range.
void CLinearPositionMapper::UpdateScale() noexcept { scale = max == min ? 1.0 : 1.0 / (max - min); }

void CLinearPositionMapper::SetMin(double newMin) noexcept
{
    min = newMin;
    UpdateScale();
}

void CLinearPositionMapper::SetMax(double newMax) noexcept
{
    max = newMax;
    UpdateScale();
}

double CLinearPositionMapper::ValueToPosition(double value) const
{
    return (QuantizeParamValue(value, min, max, type) - min) * scale;
}

double CLinearPositionMapper::PositionToValue(double position) const
{
    return QuantizeParamValue(min + position * (max - min), min, max, type);
}

IParamPositionMapper* CLinearPositionMapper::Clone() const { return new CLinearPositionMapper(*this); }

CLogPositionMapper::CLogPositionMapper(int32_t type, double min, double max) noexcept
    : type(type),
      min(min),
      max(max),
      scale(min == 0.0 || min == max ? 1.0 : 1.0 / std::log(max / min))
{}

double CLogPositionMapper::ValueToPosition(double value) const
{
    if (min == 0.0)
        return value == max ? 1.0 : 0.0;
    return std::log(QuantizeParamValue(value, min, max, type) / min) * scale;
}

double CLogPositionMapper::PositionToValue(double position) const
{
    // From 20 to 20000, position 1/3 gives 200. With min 0, pow(0, 0) is 1, so position 1 still
    // gives max, while positions below 1 give 0.
    return QuantizeParamValue(std::pow(min, 1.0 - position) * std::pow(max, position), min, max, type);
}

IParamPositionMapper* CLogPositionMapper::Clone() const { return new CLogPositionMapper(*this); }

} // namespace Pellit::DataModel::Objects
