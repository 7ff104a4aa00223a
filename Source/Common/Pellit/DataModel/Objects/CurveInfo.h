#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// The description of a curve y = f(x): an axis description per axis and a default function.
// Both slots of an axis return the same description.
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

// Without an explicit default function, the default is a constant at the y axis's default, built on
// demand and rebuilt after any change of an axis description. Name and comment may be null.
class CCurveInfo : public virtual IConstCurveInfo
{
public:
    explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
               const Math::IFunction* defaultFunction);
    // The explicit default is cloned when the source has one; a built default is not.
    CCurveInfo(const CCurveInfo& source);
    // The source's default function, whatever it is, becomes the explicit default.
    explicit CCurveInfo(const IConstCurveInfo& source);
    ~CCurveInfo() override;

    CCurveInfo& operator=(const CCurveInfo& source);
    CCurveInfo& operator=(const IConstCurveInfo& source);

    const char* GetName() const override { return name; }
    const char* GetComment() const override { return comment; }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const IConstParamInfo& GetXInfo() const override { return x; }
    const IConstParamInfo& GetXParamInfo() const override { return x; }
    const IConstParamInfo& GetYInfo() const override { return y; }
    const IConstParamInfo& GetYParamInfo() const override { return y; }
    const Math::IFunction& GetDefaultFunction() const override;

    void SetName(const char* newName);
    void SetComment(const char* newComment);
    void SetXInfo(const IConstParamInfo& info);
    void SetYInfo(const IConstParamInfo& info);
    // Sends exactly one notification.
    void CopyFrom(const IConstCurveInfo& source);

private:
    void Subscribe();
    void Unsubscribe();
    void OnAxisChanged();

    CParamInfo x;
    CParamInfo y;
    char* name = nullptr;
    char* comment = nullptr;
    mutable Core::CEventProvider notifier;
    Core::TCommand<CCurveInfo> axisListener;
    Math::IFunction* explicitDefault = nullptr;
    mutable Math::IFunction* builtDefault = nullptr;
};

} // namespace Pellit::DataModel::Objects
