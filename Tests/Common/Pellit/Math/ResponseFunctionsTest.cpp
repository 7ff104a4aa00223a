#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/ResponseFunctions.h"

#include <gtest/gtest.h>

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;

namespace {

struct Pair
{
    const IFunction* function;
    const IFunction* inverse;
};

Pair Get(int32_t code)
{
    Pair p{nullptr, nullptr};
    GetResponseFunctions(code, p.function, p.inverse);
    return p;
}

} // namespace

TEST(ResponseFunctionsTest, TableOfCodes)
{
    const struct
    {
        int32_t code;
        const IFunction* function;
        const IFunction* inverse;
    } rows[] = {
        {0, FL::NormLog3Function(), FL::NormExp3Function()},
        {1, FL::NormLog2Function(), FL::NormExp2Function()},
        {2, FL::NormLog1Function(), FL::NormExp1Function()},
        {3, FL::IdentityFunction(), FL::IdentityFunction()},
        {4, FL::SquareRootFunction(), FL::SquareFunction()},
        {5, FL::NormLogFunction(), FL::NormExpFunction()},
        {6, FL::IdentityFunction(), FL::IdentityFunction()},
        {7, FL::NormExpFunction(), FL::NormLogFunction()},
        {8, FL::SquareFunction(), FL::SquareRootFunction()},
        {9, FL::IdentityFunction(), FL::IdentityFunction()},
        {10, FL::NormExp1Function(), FL::NormLog1Function()},
        {11, FL::NormExp2Function(), FL::NormLog2Function()},
        {12, FL::NormExp3Function(), FL::NormLog3Function()},
        {13, FL::IdentityFunction(), FL::IdentityFunction()},
        {100, FL::IdentityFunction(), FL::IdentityFunction()},
        {-1, FL::IdentityFunction(), FL::IdentityFunction()},
        {INT32_MIN, FL::IdentityFunction(), FL::IdentityFunction()},
    };
    for (const auto& row : rows) {
        const Pair p = Get(row.code);
        EXPECT_EQ(p.function, row.function) << row.code;
        EXPECT_EQ(p.inverse, row.inverse) << row.code;
    }
}

TEST(ResponseFunctionsTest, MirroredCodesExchangeRolesAndInvert)
{
    for (int32_t c = 0; c <= 12; ++c) {
        const Pair p = Get(c);
        const Pair mirror = Get(12 - c);
        EXPECT_EQ(p.function, mirror.inverse) << c;
        EXPECT_EQ(p.inverse, mirror.function) << c;
        EXPECT_EQ(p.function->Evaluate(0.0), 0.0);
        EXPECT_NEAR(p.function->Evaluate(1.0), 1.0, 1e-14);
        for (double x : {0.0, 0.3, 0.5, 1.0})
            EXPECT_NEAR(p.inverse->Evaluate(p.function->Evaluate(x)), x, 1e-12) << c << " at " << x;
    }
}

TEST(ResponseFunctionsTest, SameCodeGivesTheSamePointers)
{
    const Pair a = Get(7);
    const Pair b = Get(7);
    EXPECT_EQ(a.function, b.function);
    EXPECT_EQ(a.inverse, b.inverse);
}
