#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <cstdint>

namespace Pellit::DataModel::Objects {

// Parameter types: 0 boolean, 1 integer (and enumerations), 2 real, 3 trigger (two states, like 0).
// Any other code is treated as real.
enum EParamType : int32_t
{
    ParamTypeBoolean = 0,
    ParamTypeInteger = 1,
    ParamTypeReal = 2,
    ParamTypeTrigger = 3,
};

// The description of a number-valued parameter. It never holds the value itself.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::IConstParamInfo;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstParamInfo;

    virtual int32_t GetType() const = 0;
    virtual const char* GetUnit() const = 0;
    virtual IParamValueToText* GetValueToText() const = 0;
    virtual IParamPositionMapper* GetPositionMapper() const = 0;
    virtual double GetMin() const = 0;
    virtual double GetDefault() const = 0;
    virtual double GetMax() const = 0;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    virtual void SetType(int32_t type) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetMin(double min) = 0;
    virtual void SetDefault(double value) = 0;
    virtual void SetMax(double max) = 0;
    virtual void SetValueToText(IParamValueToText* valueToText, bool owned) = 0;
    virtual void CopyFrom(const IConstParamInfo& source) = 0;
};

// Name, unit and comment may be null (unlike CObjectInfo's texts). Numeric setters notify only on a
// strict change (so NaN on either side is no change); text setters and CopyFrom always notify.
// Nothing is validated: min above max or a default outside the range are stored as given.
class CParamInfo : public virtual IParamInfo
{
public:
    // Without a value-to-text, an owned CParamValueToText ("%.0f" for types 0, 1, 3, "%.2f" otherwise,
    // template "{value}"); without a mapper, the embedded linear mapper. Given objects become owned.
    explicit CParamInfo(int32_t type = ParamTypeReal, double min = 0.0, double max = 0.0, double defaultValue = 0.0,
                        const char* name = nullptr, const char* unit = nullptr, const char* comment = nullptr,
                        IParamValueToText* valueToText = nullptr, IParamPositionMapper* positionMapper = nullptr);
    // Owned clones of the source's value-to-text and mapper; own notifier without listeners.
    CParamInfo(const CParamInfo& source);
    explicit CParamInfo(const IConstParamInfo& source);
    ~CParamInfo() override;

    CParamInfo& operator=(const CParamInfo& source);
    CParamInfo& operator=(const IConstParamInfo& source);

    const char* GetName() const override { return name; }
    const char* GetComment() const override { return comment; }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    int32_t GetType() const override { return type; }
    const char* GetUnit() const override { return unit; }
    IParamValueToText* GetValueToText() const override { return valueToText.Get(); }
    IParamPositionMapper* GetPositionMapper() const override { return positionMapper.Get(); }
    double GetMin() const override { return min; }
    double GetDefault() const override { return defaultValue; }
    double GetMax() const override { return max; }

    void SetName(const char* newName) override;
    void SetComment(const char* newComment) override;
    void SetType(int32_t newType) override;
    void SetUnit(const char* newUnit) override;
    void SetMin(double newMin) override;
    void SetDefault(double value) override;
    void SetMax(double newMax) override;
    // The previous object is destroyed only when it was owned and differs; then one notification.
    void SetValueToText(IParamValueToText* newValueToText, bool owned) override;
    void CopyFrom(const IConstParamInfo& source) override;
    virtual void SetPositionMapper(IParamPositionMapper* mapper, bool owned);

    // The default value-to-text format of a type.
    static const char* GetDefaultFormat(int32_t type) noexcept;

private:
    void Notify() const { notifier.Notify(); }

    int32_t type;
    char* name;
    char* unit;
    char* comment;
    double min;
    double max;
    double defaultValue;
    CLinearPositionMapper linearMapper;
    Core::TOwnership<IParamValueToText> valueToText;
    Core::TOwnership<IParamPositionMapper> positionMapper;
    mutable Core::CEventProvider notifier;
};

} // namespace Pellit::DataModel::Objects
