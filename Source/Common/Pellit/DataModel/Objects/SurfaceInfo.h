#pragma once

#include "Common/Pellit/DataModel/Objects/FunctionInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// The description of a surface z = f(x, y): an axis description per axis and a default function.
// Both slots of an axis return the same description.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    virtual const IConstParamInfo& GetZInfo() const = 0;
    virtual const IConstParamInfo& GetZParamInfo() const = 0;
    // Valid until the next change of an axis description, a CopyFrom or the description's end.
    virtual const Math::IBinaryFunction& GetDefaultFunction() const = 0;
};

// Without an explicit default function, the default is a constant at the z axis's default.
class CSurfaceInfo : public TFunctionInfo<IConstSurfaceInfo, Math::IBinaryFunction, Math::CConstantBinaryFunction, 3>
{
public:
    explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr) : TFunctionInfo(name, comment) {}
    // Copies of the three axis descriptions; the explicit default is a clone of defaultFunction.
    CSurfaceInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
                 const IConstParamInfo& z, const Math::IBinaryFunction* defaultFunction)
        : TFunctionInfo(name, comment, AxisSources{&x, &y, &z}, defaultFunction ? defaultFunction->Clone() : nullptr)
    {}
    // The explicit default is cloned when the source has one; a built default is not.
    CSurfaceInfo(const CSurfaceInfo& source)
        : IConstObjectInfo(source),
          IConstSurfaceInfo(source),
          TFunctionInfo(source.GetName(), source.GetComment(), SourcesOf(source), source.CloneExplicitDefault())
    {}
    // The source's default function, whatever it is, becomes the explicit default.
    explicit CSurfaceInfo(const IConstSurfaceInfo& source)
        : TFunctionInfo(source.GetName(), source.GetComment(), SourcesOf(source), source.GetDefaultFunction().Clone())
    {}

    CSurfaceInfo& operator=(const CSurfaceInfo& source)
    {
        CopyFrom(source);
        return *this;
    }
    CSurfaceInfo& operator=(const IConstSurfaceInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    const IConstParamInfo& GetXInfo() const override { return Axis(0); }
    const IConstParamInfo& GetXParamInfo() const override { return Axis(0); }
    const IConstParamInfo& GetYInfo() const override { return Axis(1); }
    const IConstParamInfo& GetYParamInfo() const override { return Axis(1); }
    const IConstParamInfo& GetZInfo() const override { return Axis(2); }
    const IConstParamInfo& GetZParamInfo() const override { return Axis(2); }

    // The axis descriptions in place, for the creator to fill; they stay valid as long as the description.
    CParamInfo& EditXInfo() noexcept { return EditAxis(0); }
    CParamInfo& EditYInfo() noexcept { return EditAxis(1); }
    CParamInfo& EditZInfo() noexcept { return EditAxis(2); }

    void SetXInfo(const IConstParamInfo& info) { SetAxis(0, info); }
    void SetYInfo(const IConstParamInfo& info) { SetAxis(1, info); }
    void SetZInfo(const IConstParamInfo& info) { SetAxis(2, info); }
    // Sends exactly one notification.
    void CopyFrom(const IConstSurfaceInfo& source) { CopyDescription(source, SourcesOf(source)); }

private:
    static AxisSources SourcesOf(const IConstSurfaceInfo& source)
    {
        return {&source.GetXParamInfo(), &source.GetYParamInfo(), &source.GetZParamInfo()};
    }
};

} // namespace Pellit::DataModel::Objects
