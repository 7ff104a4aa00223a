#pragma once

#include <cstdint>

// Plain functions on doubles. Each name is the identity of a library function object and of a skin
// formula operator, so the set and the formulas must not change. All are pure: any thread, no allocation.
namespace Pellit::Math::FunctionsLibrary {

// Functions of one variable.
double Identity(double x) noexcept;
double Negate(double x) noexcept;
double Square(double x) noexcept;
double SquareRoot(double x) noexcept;
double Exp(double x) noexcept;
double Log(double x) noexcept;
double NormExp(double x) noexcept;
double NormLog(double x) noexcept;
double NormExp1(double x) noexcept;
double NormLog1(double x) noexcept;
double NormExp2(double x) noexcept;
double NormLog2(double x) noexcept;
double NormExp3(double x) noexcept;
double NormLog3(double x) noexcept;
double TodB(double x) noexcept;
double FromdB(double x) noexcept;
double Sin(double x) noexcept;
double Cos(double x) noexcept;
double Tan(double x) noexcept;
double Sinh(double x) noexcept;
double Cosh(double x) noexcept;
double Tanh(double x) noexcept;
double Floor(double x) noexcept;
double Ceil(double x) noexcept;
double Round(double x) noexcept;
double Abs(double x) noexcept;
double Not(double x) noexcept;

// Functions of two variables, x first.
double Average(double x, double y) noexcept;
double Max(double x, double y) noexcept;
double Min(double x, double y) noexcept;
double Sum(double x, double y) noexcept;
double Difference(double x, double y) noexcept;
double Product(double x, double y) noexcept;
double Power(double x, double y) noexcept;
double Division(double x, double y) noexcept;
double Module(double x, double y) noexcept;
double Distance(double x, double y) noexcept;
double Equality(double x, double y) noexcept;
double NotEqual(double x, double y) noexcept;
double LowerThan(double x, double y) noexcept;
double LowerThanEqual(double x, double y) noexcept;
double GreaterThan(double x, double y) noexcept;
double GreaterThanEqual(double x, double y) noexcept;
double And(double x, double y) noexcept;
double Or(double x, double y) noexcept;
double Modulo(double x, double y) noexcept;
double X(double x, double y) noexcept;
double Y(double x, double y) noexcept;

// Range mapping around response curves.
double Normalize(double value, double min, double max) noexcept;
double Denormalize(double position, double min, double max) noexcept;

} // namespace Pellit::Math::FunctionsLibrary

namespace Pellit::Math {

// Truncation toward zero into an int32 the way the x86 conversion behaves: NaN and values whose
// truncation lies outside the int32 range give INT32_MIN. Defined for every input (no UB).
int32_t TruncateToInt32OrMin(double x) noexcept;

} // namespace Pellit::Math
