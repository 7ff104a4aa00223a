/*
 * Computes scalar functions of one or two doubles without keeping any state. Round and Modulo pass
 * through int32, which limits their range; the others work in double throughout. Tests and
 * comparisons answer 1.0 or 0.0, so their results can feed the arithmetic functions. Normalize and
 * Denormalize convert between a range and a 0 to 1 scale without clamping.
 */
#include "Common/Pellit/Math/FunctionsLibrary.h"

#include <cmath>

#include "Common/Pellit/Core/SaturatingCast.h"

namespace Pellit::Math {

int32_t TruncateToInt32OrMin(double x) noexcept
{
    // The open bounds keep every value whose truncation fits; NaN fails both comparisons.
    if (x > -2147483649.0 && x < 2147483648.0)
        return static_cast<int32_t>(x);
    // This is also the proper result for -2147483648.0, so a caller cannot tell the two cases
    // apart.
    return INT32_MIN;
}

namespace FunctionsLibrary {

double Identity(double x) noexcept { return x; }
double Negate(double x) noexcept { return -x; }
double Square(double x) noexcept { return x * x; }
// Negative input and NaN both fail the comparison and give 0 instead of NaN.
double SquareRoot(double x) noexcept { return x > 0.0 ? std::sqrt(x) : 0.0; }
double Exp(double x) noexcept { return std::exp(x); }
double Log(double x) noexcept { return std::log(x); }

// The normalised pairs keep their written evaluation order and recompute ln(k + 1) on each call, so
// stored curves map to exactly the same values.
double NormExp(double x) noexcept { return std::exp(std::log(2.0) * x) - 1.0; }
double NormLog(double x) noexcept { return std::log(x + 1.0) / std::log(2.0); }
// Here k is 10: 0.5 gives (sqrt(11) - 1) * 0.1, about 0.232, and NormLog1 takes that back to 0.5.
// Up to rounding, each pair maps 0 to 0 and 1 to 1, and a larger k bends the curve more.
double NormExp1(double x) noexcept { return (std::exp(std::log(11.0) * x) - 1.0) * 0.1; }
double NormLog1(double x) noexcept { return std::log(x * 10.0 + 1.0) / std::log(11.0); }
double NormExp2(double x) noexcept { return (std::exp(std::log(101.0) * x) - 1.0) * 0.01; }
double NormLog2(double x) noexcept { return std::log(x * 100.0 + 1.0) / std::log(101.0); }
double NormExp3(double x) noexcept { return (std::exp(std::log(1001.0) * x) - 1.0) * 0.001; }
double NormLog3(double x) noexcept { return std::log(x * 1000.0 + 1.0) / std::log(1001.0); }

// 10 gives 20, and 0 gives minus infinity.
double TodB(double x) noexcept { return std::log10(x) * 20.0; }
double FromdB(double x) noexcept { return std::pow(10.0, x * 0.05); }
double Sin(double x) noexcept { return std::sin(x); }
double Cos(double x) noexcept { return std::cos(x); }
double Tan(double x) noexcept { return std::tan(x); }
double Sinh(double x) noexcept { return std::sinh(x); }
double Cosh(double x) noexcept { return std::cosh(x); }
double Tanh(double x) noexcept { return std::tanh(x); }
double Floor(double x) noexcept { return std::floor(x); }
double Ceil(double x) noexcept { return std::ceil(x); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The int32 step makes 3e9 give
// -2147483648.
double Round(double x) noexcept
{
    const double shifted = x > 0.0 ? x + 0.5 : x - 0.5;
    return static_cast<double>(TruncateToInt32OrMin(shifted));
}

double Abs(double x) noexcept { return std::fabs(x); }
double Not(double x) noexcept { return x == 0.0 ? 1.0 : 0.0; }

double Average(double x, double y) noexcept { return (x + y) * 0.5; }
// A comparison with NaN is false and returns x, so Max(1, NaN) is 1 but Max(NaN, 1) is NaN. Min
// behaves the same way.
double Max(double x, double y) noexcept { return y > x ? y : x; }
double Min(double x, double y) noexcept { return y < x ? y : x; }
double Sum(double x, double y) noexcept { return x + y; }
double Difference(double x, double y) noexcept { return x - y; }
double Product(double x, double y) noexcept { return x * y; }
double Power(double x, double y) noexcept { return std::pow(x, y); }
double Division(double x, double y) noexcept { return x / y; }
// The length of the vector (x, y): (3, 4) gives 5. The integer remainder is Modulo.
double Module(double x, double y) noexcept { return std::sqrt(x * x + y * y); }
double Distance(double x, double y) noexcept { return std::fabs(x - y); }

double Modulo(double x, double y) noexcept
{
    // Skin formulas reach this with any values: a zero divisor and INT32_MIN % -1 would trap, so
    // both give 0 (the remainder of the latter is 0 anyway).
    const int32_t a = Core::SaturateToInt32(x);
    const int32_t b = Core::SaturateToInt32(y);
    if (b == 0 || b == -1)
        return 0.0;
    // The remainder takes the sign of a: -7 and 3 give -1.
    return static_cast<double>(a % b);
}

// The comparisons are exact, with no tolerance; when an argument is NaN, NotEqual gives 1 and the
// other five give 0.
double Equality(double x, double y) noexcept { return x == y ? 1.0 : 0.0; }
double NotEqual(double x, double y) noexcept { return x != y ? 1.0 : 0.0; }
double LowerThan(double x, double y) noexcept { return x < y ? 1.0 : 0.0; }
double LowerThanEqual(double x, double y) noexcept { return x <= y ? 1.0 : 0.0; }
double GreaterThan(double x, double y) noexcept { return x > y ? 1.0 : 0.0; }
double GreaterThanEqual(double x, double y) noexcept { return x >= y ? 1.0 : 0.0; }
// Any nonzero value counts as true, including negative values and NaN.
double And(double x, double y) noexcept { return (x != 0.0 && y != 0.0) ? 1.0 : 0.0; }
double Or(double x, double y) noexcept { return (x != 0.0 || y != 0.0) ? 1.0 : 0.0; }
double X(double x, double) noexcept { return x; }
double Y(double, double y) noexcept { return y; }

double Normalize(double value, double min, double max) noexcept
{
    // A range of zero width would divide by zero, so 5 with min and max 2 gives 3. In the range 0
    // to 10, 15 gives 1.5.
    if (max == min)
        return value - min;
    return (value - min) / (max - min);
}

// Undoes Normalize, up to rounding, when the range has a width; with max equal to min a finite
// position gives min.
double Denormalize(double position, double min, double max) noexcept { return (max - min) * position + min; }

} // namespace FunctionsLibrary
} // namespace Pellit::Math
