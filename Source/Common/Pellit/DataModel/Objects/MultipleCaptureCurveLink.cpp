/*
 * Combines clones of all source curves in one aggregate function and writes that function to the
 * targets. The aggregate has operands only while Update runs; between updates it just stands for
 * the chosen operation.
 */
#include "Common/Pellit/DataModel/Objects/MultipleCaptureCurveLink.h"

#include "Common/Pellit/Math/FunctionsOperation.h"

namespace Pellit::DataModel::Objects {

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink() : combination(new Math::CFunctionsSum(0, 1)) {}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink()
{
    // Both calls come before the members go, so the source listeners are removed while the
    // combination still exists.
    SetEnabled(false);
    Disconnect();
}

void CMultipleCaptureCurveLink::SetCombination(const Combination& prototype)
{
    combination.reset(prototype.CloneAggregate());
    // Update hands over fresh clones and keeps no pointer to them, so the aggregate must own its
    // operands.
    combination->SetOwned(1);
    combination->SetCount(0);
    if (enabled && !triggerOnModify)
        Update(nullptr);
}

void CMultipleCaptureCurveLink::Update(IConstCaptureCurve* changedSource)
{
    if (!combination)
        return;
    const int32_t n = static_cast<int32_t>(sources.size());
    if (targets.empty()) {
        combination->SetCount(0);
        return;
    }
    combination->SetCount(n);
    for (int32_t i = 0; i < n; ++i)
        combination->SetFunction(i, sources[i]->source->GetValue().Clone());
    const std::vector<ICaptureCurve*> list = targets;
    for (ICaptureCurve* target : list)
        if (!IsSame(target, changedSource))
            target->SetValue(*combination);
    // The operands are copies of this moment only.
    combination->SetCount(0);
}

} // namespace Pellit::DataModel::Objects
