#pragma once

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"

namespace Pellit::DataModel::Objects {

// Combines the values of several parameters (maximum, mean, order tests...) into one value, shapes it
// by a response curve, optionally normalised to each parameter's range, and writes it to every target
// but the parameter that changed. A trigger range decides which source changes count.
class CMultipleCaptureParamLink : public TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>,
                                  public virtual IReverseEvents
{
    using Base = TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>;

public:
    using ValueIterator = Containers::IConstIterator<Core::TIConstValue<double>>;
    // Reads the values in source order. With no values the order tests give 1.0, the others 0.0.
    using CombiningFunction = double (*)(ValueIterator& values);

    // The combination keywords of skins: "max", "min", "mean", "-max", "-min", "-mean", "<", "<=", ">",
    // ">=", "="; null or any other keyword gives "mean".
    static CombiningFunction GetCombiningFunction(const char* keyword);
    static double Max(ValueIterator& values);
    static double Min(ValueIterator& values);
    static double Mean(ValueIterator& values);
    static double NegatedMax(ValueIterator& values);
    static double NegatedMin(ValueIterator& values);
    static double NegatedMean(ValueIterator& values);
    static double Increasing(ValueIterator& values);
    static double NotDecreasing(ValueIterator& values);
    static double Decreasing(ValueIterator& values);
    static double NotIncreasing(ValueIterator& values);
    static double AllEqual(ValueIterator& values);

    // Starts disabled, with "max" and the identity curve.
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    void SetResponseCurve(int curve);
    void SetResponseCurve(const Math::IFunction* curve, bool owned);
    void SetCombiningFunction(CombiningFunction function);
    void SetNormalized(bool normalize);
    bool IsNormalized() const noexcept { return normalized; }
    // Stored only; they decide the next updates.
    void SetTriggerMinimum(double value) noexcept { triggerMinimum = value; }
    void SetTriggerMaximum(double value) noexcept { triggerMaximum = value; }
    void SetHasTriggerMinimum(bool has) noexcept { hasTriggerMinimum = has; }
    void SetHasTriggerMaximum(bool has) noexcept { hasTriggerMaximum = has; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return reversed; }
    Core::IEventProvider& GetReverseEventProvider() override { return reverseEvents; }

protected:
    void Update(IConstCaptureParam* changedSource) override;

private:
    class CItemToValue;

    bool PassesTrigger(const IConstCaptureParam* object) const;
    double Combine() const;
    void UpdateWhenEnabled()
    {
        if (enabled && !triggerOnModify)
            Update(nullptr);
    }

    Core::TOwnership<const Math::IFunction> responseCurve;
    bool reversed = false;
    CombiningFunction combiningFunction = &Max;
    Core::CEventProvider reverseEvents;
    bool normalized = false;
    double triggerMinimum = 0.0;
    double triggerMaximum = 0.0;
    bool hasTriggerMinimum = false;
    bool hasTriggerMaximum = false;
};

} // namespace Pellit::DataModel::Objects
