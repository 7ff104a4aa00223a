// libFuzzer target for the formula entry operations: the first byte picks the operation, the rest is the
// text. Every built object is evaluated, fed and destroyed; no crash, leak or unbounded time.
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/SkinEngine/Formula.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// Sets every parameter, curve and surface id that the object itself lists, so whatever names the
// fuzzed text contains get a value before the three parametrized cases evaluate.
template <class I>
void Feed(Math::TIParametrizedFunction<I>& f)
{
    // The unique_ptr takes over the iterator the getter returns and deletes it when Feed ends; the
    // same holds for the curves and surfaces.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> params(f.GetParamIds());
    for (params->First(); !params->IsDone(); params->Next())
        f.SetParamValue(params->GetValue(), 1.5);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> curves(f.GetCurveIds());
    for (curves->First(); !curves->IsDone(); curves->Next())
        f.SetCurve(curves->GetValue(), *Math::FunctionsLibrary::SquareFunction());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> surfaces(f.GetSurfaceIds());
    for (surfaces->First(); !surfaces->IsDone(); surfaces->Next())
        f.SetSurface(surfaces->GetValue(), *Math::FunctionsLibrary::ProductFunction());
}

// Being volatile, each store must really happen, so the compiler can't drop an evaluation whose
// result nobody reads.
volatile double sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no operation to pick, and size - 1 below would wrap around to
    // a huge length.
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1); // stops at an embedded NUL
    const char* t = text.c_str();
    // The remainder spreads all 256 byte values over six operations: 7 % 6 = 1 parses a function
    // of "x", and 5 or 11 reach the default.
    switch (data[0] % 6) {
    case 0:
        // A null result skips the evaluation; otherwise the object is destroyed as the if
        // statement ends.
        if (std::unique_ptr<Math::IConstant> c{ParseConstantFormula(t)})
            sink = c->GetValue();
        break;
    case 1:
        if (std::unique_ptr<Math::IFunction> f{ParseFunctionFormula(t, "x")})
            sink = f->Evaluate(0.5) + f->Evaluate(-3.0);
        break;
    case 2:
        if (std::unique_ptr<Math::IBinaryFunction> f{ParseBinaryFunctionFormula(t, "x", "y")})
            sink = f->Evaluate(0.5, 2.0);
        break;
    case 3:
        if (std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> f{ParseParametrizedConstantFormula(t)}) {
            Feed(*f);
            // The function is used in place and not deleted here, while f is still alive.
            sink = f->GetFunction()->GetValue();
        }
        break;
    case 4:
        if (std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> f{
                ParseParametrizedFunctionFormula(t, "x")}) {
            Feed(*f);
            sink = f->GetFunction()->Evaluate(2.0);
        }
        break;
    default:
        if (std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> f{
                ParseParametrizedBinaryFunctionFormula(t, "x", "y")}) {
            Feed(*f);
            sink = f->GetFunction()->Evaluate(2.0, 3.0);
        }
        break;
    }
    return 0;
}
