#pragma once

#include <cstdint>

namespace Pellit::Math {

class IFunction;

// Response-curve codes 0..12 around the linear code 6: code 12 - c gives the pair of code c with the
// roles exchanged. 3, 6, 9 and every other code are linear.
enum EResponseCurve : int32_t
{
    ResponseCurveLog3 = 0,
    ResponseCurveLog2 = 1,
    ResponseCurveLog1 = 2,
    ResponseCurveSquareRoot = 4,
    ResponseCurveLog = 5,
    ResponseCurveLinear = 6,
    ResponseCurveExp = 7,
    ResponseCurveSquare = 8,
    ResponseCurveExp1 = 10,
    ResponseCurveExp2 = 11,
    ResponseCurveExp3 = 12,
};

// Stores the shaping function of a response-curve code and its inverse, both shared library instances
// (never null, never to be destroyed). Any thread.
void GetResponseFunctions(int32_t code, const IFunction*& function, const IFunction*& inverse);

} // namespace Pellit::Math
