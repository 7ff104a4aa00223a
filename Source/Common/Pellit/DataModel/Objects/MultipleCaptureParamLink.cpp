/*
 * Reduces the values of all source parameters to one number and writes it to the targets. Update
 * checks the changed source against the trigger limits, lets Combine compute the result, and
 * scales it to each target's range when the link is normalized. Combining functions read their
 * input through an iterator, so the same functions work on raw source values and on normalized
 * copies.
 */
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"

#include <cstring>
#include <memory>

#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::DataModel::Objects {

namespace {

using ValueIterator = CMultipleCaptureParamLink::ValueIterator;
using Value = Core::TValue<double, Core::CEventProvider>;

// Over a plain array of values.
class CValuesIterator final : public ValueIterator
{
public:
    // Starts in the done state, so a reader must call First before GetCurrent, and may call
    // GetCurrent only while IsDone is false. The array is borrowed and must outlive the iterator.
    CValuesIterator(const Value* values, size_t count) noexcept : values(values), count(count), index(count) {}
    bool IsDone() const override { return index >= count; }
    void Close() override { index = count; }
    void First() override { index = 0; }
    void Next() override
    {
        if (index < count)
            ++index;
    }
    const Core::TIConstValue<double>& GetCurrent() const override { return values[index]; }

private:
    const Value* values;
    size_t count;
    size_t index;
};

// Keeps the value that beats the best one so far: 3, 7, 5 with "greater" gives 7. With no values
// the result is 0.0, so a caller cannot tell an empty list from a real zero.
template <class Better>
double Extreme(ValueIterator& values, Better better)
{
    values.First();
    if (values.IsDone())
        return 0.0;
    double r = values.GetCurrent().GetValue();
    for (values.Next(); !values.IsDone(); values.Next()) {
        const double v = values.GetCurrent().GetValue();
        if (better(v, r))
            r = v;
    }
    return r;
}

// 1.0 when every value stands in the relation to the one before it (also for none, as no pair fails);
// stops at the first failing pair.
template <class Relation>
double Ordered(ValueIterator& values, Relation holds)
{
    values.First();
    if (values.IsDone())
        return 1.0;
    double previous = values.GetCurrent().GetValue();
    for (values.Next(); !values.IsDone(); values.Next()) {
        const double v = values.GetCurrent().GetValue();
        if (!holds(previous, v))
            return 0.0;
        // Each value is compared with its direct neighbour, not with the first one: 1, 3, 2 fails
        // as increasing at the pair 3, 2 although 2 is above 1.
        previous = v;
    }
    return 1.0;
}

} // namespace

// Turns each source item into its value face.
class CMultipleCaptureParamLink::CItemToValue final : public ValueIterator
{
public:
    // Refers to the link's own list without copying it, so the list must not change while a
    // combining function runs.
    explicit CItemToValue(const std::vector<std::unique_ptr<CItem>>& items) noexcept : items(items), index(items.size())
    {}
    bool IsDone() const override { return index >= items.size(); }
    void Close() override { index = items.size(); }
    void First() override { index = 0; }
    void Next() override
    {
        if (index < items.size())
            ++index;
    }
    const Core::TIConstValue<double>& GetCurrent() const override { return *items[index]->source; }

private:
    const std::vector<std::unique_ptr<CItem>>& items;
    size_t index;
};

double CMultipleCaptureParamLink::Max(ValueIterator& values)
{
    return Extreme(values, [](double v, double r) { return v > r; });
}

double CMultipleCaptureParamLink::Min(ValueIterator& values)
{
    return Extreme(values, [](double v, double r) { return v < r; });
}

double CMultipleCaptureParamLink::Mean(ValueIterator& values)
{
    double sum = 0.0;
    int count = 0;
    for (values.First(); !values.IsDone(); values.Next()) {
        sum += values.GetCurrent().GetValue();
        ++count;
    }
    // Without the check an empty list would divide 0.0 by zero and give NaN.
    return count == 0 ? 0.0 : sum / count;
}

// The sign changes after the extreme is found: for 2 and 5 this gives -5, not the maximum of -2
// and -5.
double CMultipleCaptureParamLink::NegatedMax(ValueIterator& values) { return -Max(values); }
double CMultipleCaptureParamLink::NegatedMin(ValueIterator& values) { return -Min(values); }
double CMultipleCaptureParamLink::NegatedMean(ValueIterator& values) { return -Mean(values); }

double CMultipleCaptureParamLink::Increasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return b > a; });
}

double CMultipleCaptureParamLink::NotDecreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return b >= a; });
}

double CMultipleCaptureParamLink::Decreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return b < a; });
}

double CMultipleCaptureParamLink::NotIncreasing(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return b <= a; });
}

double CMultipleCaptureParamLink::AllEqual(ValueIterator& values)
{
    return Ordered(values, [](double a, double b) { return b == a; });
}

// A relation keyword reads from left to right in source order, so "<" asks that each source be
// below the next one. Matching is exact and case-sensitive. Null and unknown keywords give the
// mean, so the result is never null.
CMultipleCaptureParamLink::CombiningFunction CMultipleCaptureParamLink::GetCombiningFunction(const char* keyword)
{
    static const struct
    {
        const char* keyword;
        CombiningFunction function;
    } table[] = {{"max", &Max},         {"min", &Min},           {"mean", &Mean},    {"-max", &NegatedMax},
                 {"-min", &NegatedMin}, {"-mean", &NegatedMean}, {"<", &Increasing}, {"<=", &NotDecreasing},
                 {">", &Decreasing},    {">=", &NotIncreasing},  {"=", &AllEqual}};
    if (keyword != nullptr)
        for (const auto& entry : table)
            if (std::strcmp(entry.keyword, keyword) == 0)
                return entry.function;
    return &Mean;
}

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : responseCurve(GetResponseCurveFunction(Math::ResponseCurveLinear), 0)
{}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink()
{
    // Disabling first lets a capture that is still passed on be released at the targets;
    // Disconnect then empties the target list, after which no release could reach them.
    SetEnabled(false);
    Disconnect();
}

void CMultipleCaptureParamLink::SetResponseCurve(int curve)
{
    responseCurve.Reset(GetResponseCurveFunction(curve), 0);
    UpdateWhenEnabled();
}

void CMultipleCaptureParamLink::SetResponseCurve(const Math::IFunction* curve, bool owned)
{
    // The fallback curve is not the caller's to give away, so the ownership flag is cleared
    // together with the replacement.
    if (curve == nullptr)
        curve = GetResponseCurveFunction(Math::ResponseCurveLinear), owned = false;
    responseCurve.Reset(curve, owned ? 1 : 0);
    if (!triggerOnModify)
        Update(nullptr);
}

void CMultipleCaptureParamLink::SetCombiningFunction(CombiningFunction function)
{
    combiningFunction = function;
    UpdateWhenEnabled();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalize)
{
    // Setting the same state again returns early, so it does not rewrite the targets.
    if (normalize == normalized)
        return;
    normalized = normalize;
    UpdateWhenEnabled();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == reversed)
        return;
    reversed = reverse;
    UpdateWhenEnabled();
    // Listeners hear of the change last, when the new direction is already stored and the update
    // call has returned.
    reverseEvents.Notify();
}

bool CMultipleCaptureParamLink::PassesTrigger(const IConstCaptureParam* object) const
{
    // An update without a single cause is not held back by the limits here; Update applies them to
    // the targets instead.
    if (object == nullptr)
        return true;
    double v = object->GetValue();
    if (normalized) {
        const IConstParamInfo& info = object->GetInfo();
        v = NormalizeLinkValue(v, info.GetMin(), info.GetMax());
    }
    // Both limits are inclusive: a value equal to a limit passes. They are compared on the
    // normalized scale when the link is normalized, otherwise in the parameter's own units.
    if (hasTriggerMinimum && v < triggerMinimum)
        return false;
    if (hasTriggerMaximum && v > triggerMaximum)
        return false;
    return true;
}

double CMultipleCaptureParamLink::Combine() const
{
    double m;
    if (!normalized) {
        CItemToValue values(sources);
        m = combiningFunction(values);
    } else {
        const size_t n = sources.size();
        // Combining functions take value objects and not plain doubles, so the normalized numbers
        // are wrapped in a temporary array that lives until the function has returned.
        std::unique_ptr<Value[]> normalizedValues(new Value[n]);
        for (size_t i = 0; i < n; ++i) {
            IConstCaptureParam* source = sources[i]->source;
            const IConstParamInfo& info = source->GetInfo();
            normalizedValues[i].SetValue(NormalizeLinkValue(source->GetValue(), info.GetMin(), info.GetMax()));
        }
        CValuesIterator values(normalizedValues.get(), n);
        m = combiningFunction(values);
    }
    // The curve shapes the combined result once, not each source before combining.
    double q = responseCurve.Get()->Evaluate(m);
    // The clamp must come before the reversal: a curve result of 1.3 becomes 1.0 and then 0.0,
    // where reversing first would give -0.3. Raw results are not clamped.
    if (normalized) {
        if (q < 0.0)
            q = 0.0;
        if (q > 1.0)
            q = 1.0;
    }
    if (reversed)
        q = 1.0 - q;
    return q;
}

void CMultipleCaptureParamLink::Update(IConstCaptureParam* changedSource)
{
    if (!PassesTrigger(changedSource))
        return;
    // With no sources the targets keep their values; combining nothing would otherwise write a
    // made-up 0.0 or 1.0 to them.
    if (sources.empty() || combiningFunction == nullptr)
        return;
    const double m = Combine();
    const bool triggerSet = hasTriggerMinimum || hasTriggerMaximum;
    // Copied: a target's listeners may add targets while this runs.
    const std::vector<ICaptureParam*> list = targets;
    for (ICaptureParam* target : list) {
        bool apply = !IsSame(target, changedSource);
        // With limits set and no single cause, only targets whose own value lies outside the
        // limits are written. With a minimum of 0.5, a target at 0.2 is overwritten and one at 0.7
        // stays.
        if (changedSource == nullptr && triggerSet)
            apply = !PassesTrigger(target);
        if (!apply)
            continue;
        if (normalized) {
            const IConstParamInfo& info = target->GetInfo();
            // Maps the 0..1 result to this target's own range: 0.25 on a range of 20 to 120 gives
            // 20 + 0.25 * 100 = 45.
            target->SetValue(info.GetMin() + m * (info.GetMax() - info.GetMin()));
        } else {
            target->SetValue(m);
        }
    }
}

} // namespace Pellit::DataModel::Objects
