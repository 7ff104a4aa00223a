#pragma once

#include <memory>

#include "Common/Pellit/DataModel/Objects/MultipleCaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Math/FunctionsAggregate.h"

namespace Pellit::DataModel::Objects {

// Writes every target but the changed source with one function that combines all source curves
// point by point (sum, difference, product or quotient, in source order).
class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    using Combination = Math::TNFunctionsAggregate<Math::IFunction>;

    // Starts disabled, with a sum.
    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Holds a clone of the prototype (the caller keeps its own) and combines with it from now on.
    void SetCombination(const Combination& prototype);
    // Holds no combination: from now on the link writes nothing until SetCombination.
    void ClearCombination() noexcept { combination.reset(); }
    bool HasCombination() const noexcept { return combination != nullptr; }
    // Only while the link holds one.
    const Combination& GetCombination() const noexcept { return *combination; }

protected:
    void Update(IConstCaptureCurve* changedSource) override;

private:
    std::unique_ptr<Combination> combination;
};

} // namespace Pellit::DataModel::Objects
