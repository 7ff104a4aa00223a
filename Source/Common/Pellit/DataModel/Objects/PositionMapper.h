#pragma once

#include <cstdint>

namespace Pellit::DataModel::Objects {

// Maps a parameter value to a normalised position and back. Neither direction clamps.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IParamPositionMapper
{
public:
    virtual double ValueToPosition(double value) const = 0;
    virtual double PositionToValue(double position) const = 0;
    virtual IParamPositionMapper* Clone() const = 0;
    virtual ~IParamPositionMapper() = default;
};

// Position (Q(v) - min) / (max - min), Q the quantizer of the type; scale 1 when max equals min.
class CLinearPositionMapper : public virtual IParamPositionMapper
{
public:
    CLinearPositionMapper(int32_t type, double min, double max) noexcept;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

    void SetType(int32_t newType) noexcept { type = newType; }
    void SetMin(double newMin) noexcept;
    void SetMax(double newMax) noexcept;

    int32_t GetType() const noexcept { return type; }
    double GetMin() const noexcept { return min; }
    double GetMax() const noexcept { return max; }

private:
    void UpdateScale() noexcept;

    int32_t type;
    double min;
    double max;
    double scale;
};

// Position ln(Q(v) / min) / ln(max / min). With min 0 only max itself maps to 1, every other value to 0.
class CLogPositionMapper : public virtual IParamPositionMapper
{
public:
    CLogPositionMapper(int32_t type, double min, double max) noexcept;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

private:
    int32_t type;
    double min;
    double max;
    double scale;
};

} // namespace Pellit::DataModel::Objects
