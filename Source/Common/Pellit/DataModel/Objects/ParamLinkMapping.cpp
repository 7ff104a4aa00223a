#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"

#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::DataModel::Objects {

const Math::IFunction* GetResponseCurveFunction(int curve)
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    Math::GetResponseFunctions(curve, function, inverse);
    return function;
}

double NormalizeLinkValue(double x, double smin, double smax) noexcept
{
    double p = x - smin;
    if (smax != smin)
        p /= (smax - smin);
    return p;
}

double MapLinkValue(double x, double smin, double smax, double tmin, double tmax, const Math::IFunction& curve,
                    bool normalized, bool reverse)
{
    if (normalized) {
        double q = curve.Evaluate(NormalizeLinkValue(x, smin, smax));
        if (reverse)
            q = 1.0 - q;
        return tmin + q * (tmax - tmin);
    }
    const double c = curve.Evaluate(x);
    return reverse ? (tmax - c) + tmin : c;
}

double UnmapLinkValue(double y, double smin, double smax, double tmin, double tmax, const Math::IFunction& inverse,
                      bool normalized, bool reverse)
{
    if (normalized) {
        double q = NormalizeLinkValue(y, tmin, tmax);
        if (reverse)
            q = 1.0 - q;
        return smin + inverse.Evaluate(q) * (smax - smin);
    }
    const double c = reverse ? (tmax + tmin) - y : y;
    return inverse.Evaluate(c);
}

} // namespace Pellit::DataModel::Objects
