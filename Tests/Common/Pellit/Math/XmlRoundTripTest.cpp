#include "Common/Pellit/Math/Constant.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionProxy.h"
#include "Common/Pellit/Math/FunctionsCombination.h"
#include "Common/Pellit/Math/FunctionsComposition.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Math/LUTFunction.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/SweptValues.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Pellit::Math;
namespace FL = Pellit::Math::FunctionsLibrary;

namespace {

const double kXs[] = {-3.0, -0.75, -0.1, 0.0, 0.1, 0.3333333333333333, 1.0, 2.5, 7.0};

void ExpectSameCurve(const IFunction& a, const IFunction& b)
{
    EXPECT_STREQ(a.GetClassID(), b.GetClassID());
    for (double x : kXs)
        EXPECT_EQ(a.Evaluate(x), b.Evaluate(x)) << a.GetClassID() << " at " << x;
}

double Shape(double x) { return std::sin(x) / 3.0; }
float ShapeF(float x) { return std::cos(x) / 7.0f; }

} // namespace

// Stored presets are XML text: every stateful function comes back bit-exact from it.
TEST(XmlRoundTripTest, StatefulFunctionsComeBackExactly)
{
    std::unique_ptr<IFunction> functions[] = {
        std::make_unique<CConstantFunction>(0.1),
        std::make_unique<TLUTFunction<CDoubleSplineTable>>(17, &Shape, -3.0, 7.0),
        std::make_unique<TLUTFunction<CFloatLinearTable>>(9, &ShapeF, -1.0f, 3.0f),
        std::make_unique<TCircularLUTFunction<CFloatSplineTable>>(11, &ShapeF, 0.0f, 5.0f),
        std::make_unique<TDeprecatedCircularLUTFunction<CFloatSplineTable>>(11, &ShapeF, 0.0f, 5.0f),
        std::make_unique<CFunctionsCombination>(FL::SquareFunction()->Clone(), new CConstantFunction(1.0 / 3.0),
                                                FL::DivisionFunction()->Clone(), 1),
        std::make_unique<CFunctionProxy>(new CConstantFunction(-2.2), 1),
    };
    auto swept = std::make_unique<CSweptValues>();
    swept->SetCapacity(4);
    for (int i = 0; i < 6; ++i)
        swept->AddPoint(i * 0.1, std::sqrt(i + 0.5));
    auto chain = std::make_unique<CFunctionsComposition>(2, 1);
    chain->SetFunction(0, FL::NormExp2Function()->Clone());
    chain->SetFunction(1, FL::TanhFunction()->Clone());
    auto difference = std::make_unique<TFunctionsOperation<&FL::Difference>>(3, 1);
    difference->SetFunction(0, FL::ExpFunction()->Clone());
    difference->SetFunction(2, new CConstantFunction(0.7));

    for (const auto& f : functions) {
        std::unique_ptr<IFunction> read = MathTest::XmlRoundTrip<IFunction>(*f);
        ASSERT_NE(read, nullptr) << f->GetClassID();
        ExpectSameCurve(*f, *read);
    }
    for (const IFunction* f : {static_cast<const IFunction*>(swept.get()), static_cast<const IFunction*>(chain.get()),
                               static_cast<const IFunction*>(difference.get())}) {
        std::unique_ptr<IFunction> read = MathTest::XmlRoundTrip<IFunction>(*f);
        ASSERT_NE(read, nullptr) << f->GetClassID();
        ExpectSameCurve(*f, *read);
    }

    CSweptCurvesFunction surface;
    surface.SetCapacity(2);
    surface.AddPoint(1.0, CConstantFunction(0.1));
    surface.AddPoint(1.5, *FL::SinFunction());
    std::unique_ptr<IBinaryFunction> readSurface = MathTest::XmlRoundTrip<IBinaryFunction>(surface);
    ASSERT_NE(readSurface, nullptr);
    for (double t : {0.0, -0.2, -0.5})
        for (double x : kXs)
            EXPECT_EQ(readSurface->Evaluate(t, x), surface.Evaluate(t, x));

    CConstantComposition constant(FL::NormLog1Function()->Clone(), new CConstant(0.3), 1);
    std::unique_ptr<IConstant> readConstant = MathTest::XmlRoundTrip<IConstant>(constant);
    ASSERT_NE(readConstant, nullptr);
    EXPECT_EQ(readConstant->GetValue(), constant.GetValue());
}
