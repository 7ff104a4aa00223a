/*
 * Maps a response-curve code to a shaping function and its inverse by a plain switch, without
 * creating objects.
 */
#include "Common/Pellit/Math/ResponseFunctions.h"

#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::Math {

// Both outputs are written on every path, so callers need not set them beforehand. A new case must
// keep the mirror rule: code 4 gives square root with square, code 8 gives square with square
// root.
void GetResponseFunctions(int32_t code, const IFunction*& function, const IFunction*& inverse)
{
    using namespace FunctionsLibrary;
    switch (code) {
    case 0:
        function = NormLog3Function();
        inverse = NormExp3Function();
        return;
    case 1:
        function = NormLog2Function();
        inverse = NormExp2Function();
        return;
    case 2:
        function = NormLog1Function();
        inverse = NormExp1Function();
        return;
    case 4:
        function = SquareRootFunction();
        inverse = SquareFunction();
        return;
    case 5:
        function = NormLogFunction();
        inverse = NormExpFunction();
        return;
    case 7:
        function = NormExpFunction();
        inverse = NormLogFunction();
        return;
    case 8:
        function = SquareFunction();
        inverse = SquareRootFunction();
        return;
    case 10:
        function = NormExp1Function();
        inverse = NormLog1Function();
        return;
    case 11:
        function = NormExp2Function();
        inverse = NormLog2Function();
        return;
    case 12:
        function = NormExp3Function();
        inverse = NormLog3Function();
        return;
    // Besides 3, 6 and 9 this takes values outside the range, such as -1 or 13; the identity is
    // its own inverse.
    default:
        function = IdentityFunction();
        inverse = IdentityFunction();
        return;
    }
}

} // namespace Pellit::Math
