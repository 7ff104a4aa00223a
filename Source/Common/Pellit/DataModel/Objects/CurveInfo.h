#pragma once

#include "Common/Pellit/DataModel/Objects/FunctionInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// The description of a curve y = f(x): an axis description per axis and a default function.
// Both slots of an axis return the same description.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    // Valid until the next change of an axis description, a CopyFrom or the description's end.
    virtual const Math::IFunction& GetDefaultFunction() const = 0;
};

// Without an explicit default function, the default is a constant at the y axis's default.
class CCurveInfo : public TFunctionInfo<IConstCurveInfo, Math::IFunction, Math::CConstantFunction, 2>
{
public:
    explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr) : TFunctionInfo(name, comment) {}
    // Copies of both axis descriptions; the explicit default is a clone of defaultFunction.
    CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
               const Math::IFunction* defaultFunction)
        : TFunctionInfo(name, comment, AxisSources{&x, &y}, defaultFunction ? defaultFunction->Clone() : nullptr)
    {}
    // The explicit default is cloned when the source has one; a built default is not.
    CCurveInfo(const CCurveInfo& source)
        : IConstObjectInfo(source),
          IConstCurveInfo(source),
          TFunctionInfo(source.GetName(), source.GetComment(), SourcesOf(source), source.CloneExplicitDefault())
    {}
    // The source's default function, whatever it is, becomes the explicit default.
    explicit CCurveInfo(const IConstCurveInfo& source)
        : TFunctionInfo(source.GetName(), source.GetComment(), SourcesOf(source), source.GetDefaultFunction().Clone())
    {}

    CCurveInfo& operator=(const CCurveInfo& source)
    {
        CopyFrom(source);
        return *this;
    }
    CCurveInfo& operator=(const IConstCurveInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    const IConstParamInfo& GetXInfo() const override { return Axis(0); }
    const IConstParamInfo& GetXParamInfo() const override { return Axis(0); }
    const IConstParamInfo& GetYInfo() const override { return Axis(1); }
    const IConstParamInfo& GetYParamInfo() const override { return Axis(1); }

    // The axis descriptions in place, for the creator to fill; they stay valid as long as the description.
    CParamInfo& EditXInfo() noexcept { return EditAxis(0); }
    CParamInfo& EditYInfo() noexcept { return EditAxis(1); }

    void SetXInfo(const IConstParamInfo& info) { SetAxis(0, info); }
    void SetYInfo(const IConstParamInfo& info) { SetAxis(1, info); }
    // Sends exactly one notification.
    void CopyFrom(const IConstCurveInfo& source) { CopyDescription(source, SourcesOf(source)); }

private:
    static AxisSources SourcesOf(const IConstCurveInfo& source)
    {
        return {&source.GetXParamInfo(), &source.GetYParamInfo()};
    }
};

} // namespace Pellit::DataModel::Objects
