#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// Shows any constant as a read-only parameter with a description of its own. The value is read from
// the constant at every call and never clamped; the adapter fires none of its notifiers itself
// (a derived class fires value-changed when what its constant reads changes).
class CConstantToCaptureParamAdapter : public virtual IConstCaptureParam
{
public:
    // Keeps the constant (destroyed at the end only when owned); null gives an owned CConstant (0.0).
    CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned);
    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;
    ~CConstantToCaptureParamAdapter() override = default;

    double GetValue() const override { return constant->GetValue(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return false; }
    const IConstParamInfo& GetInfo() const override { return description; }
    const IConstParamInfo& GetInfo() override { return description; }

    IParamInfo& GetParamInfo() noexcept { return description; }
    const Math::IConstant& GetConstant() const noexcept { return *constant.Get(); }

protected:
    CParamInfo description;
    Core::TOwnershipWithClone<const Math::IConstant> constant;
    CCaptureNotifiers notifiers;
};

} // namespace Pellit::DataModel::Objects
