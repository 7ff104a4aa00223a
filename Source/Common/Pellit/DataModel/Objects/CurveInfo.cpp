#include "Common/Pellit/DataModel/Objects/CurveInfo.h"

#include "Common/Pellit/Math/ConstantFunction.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : name(CopyInfoText(name)), comment(CopyInfoText(comment)), axisListener(this, &CCurveInfo::OnAxisChanged)
{
    Subscribe();
}

CCurveInfo::CCurveInfo(const char* name, const char* comment, const IConstParamInfo& xInfo,
                       const IConstParamInfo& yInfo, const Math::IFunction* defaultFunction)
    : x(xInfo), y(yInfo), name(CopyInfoText(name)), comment(CopyInfoText(comment)),
      axisListener(this, &CCurveInfo::OnAxisChanged), explicitDefault(defaultFunction ? defaultFunction->Clone() : nullptr)
{
    Subscribe();
}

CCurveInfo::CCurveInfo(const CCurveInfo& source)
    : IConstObjectInfo(source), IConstCurveInfo(source), x(source.GetXParamInfo()), y(source.GetYParamInfo()),
      name(CopyInfoText(source.name)), comment(CopyInfoText(source.comment)),
      axisListener(this, &CCurveInfo::OnAxisChanged),
      explicitDefault(source.explicitDefault ? source.explicitDefault->Clone() : nullptr)
{
    Subscribe();
}

CCurveInfo::CCurveInfo(const IConstCurveInfo& source)
    : x(source.GetXParamInfo()), y(source.GetYParamInfo()), name(CopyInfoText(source.GetName())),
      comment(CopyInfoText(source.GetComment())), axisListener(this, &CCurveInfo::OnAxisChanged),
      explicitDefault(source.GetDefaultFunction().Clone())
{
    Subscribe();
}

CCurveInfo::~CCurveInfo()
{
    delete[] name;
    delete[] comment;
    delete builtDefault;
    delete explicitDefault;
    Unsubscribe();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& source)
{
    CopyFrom(source);
    return *this;
}

CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& source)
{
    CopyFrom(source);
    return *this;
}

void CCurveInfo::Subscribe()
{
    x.GetEventProvider().AddNotify(&axisListener);
    y.GetEventProvider().AddNotify(&axisListener);
}

void CCurveInfo::Unsubscribe()
{
    x.GetEventProvider().RemoveNotify(&axisListener);
    y.GetEventProvider().RemoveNotify(&axisListener);
}

void CCurveInfo::OnAxisChanged()
{
    delete builtDefault;
    builtDefault = nullptr;
    notifier.Notify();
}

const Math::IFunction& CCurveInfo::GetDefaultFunction() const
{
    if (explicitDefault)
        return *explicitDefault;
    if (!builtDefault)
        builtDefault = new Math::CConstantFunction(y.GetDefault());
    return *builtDefault;
}

void CCurveInfo::SetName(const char* newName)
{
    ReplaceInfoText(name, newName);
    notifier.Notify();
}

void CCurveInfo::SetComment(const char* newComment)
{
    ReplaceInfoText(comment, newComment);
    notifier.Notify();
}

void CCurveInfo::SetXInfo(const IConstParamInfo& info)
{
    x.CopyFrom(info);
}

void CCurveInfo::SetYInfo(const IConstParamInfo& info)
{
    y.CopyFrom(info);
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& source)
{
    if (&source == static_cast<const IConstCurveInfo*>(this)) {
        notifier.Notify();
        return;
    }
    // The source's default may be our own built one: clone it before anything changes.
    Math::IFunction* newDefault = source.GetDefaultFunction().Clone();
    Unsubscribe();
    x.CopyFrom(source.GetXParamInfo());
    y.CopyFrom(source.GetYParamInfo());
    ReplaceInfoText(name, source.GetName());
    ReplaceInfoText(comment, source.GetComment());
    delete builtDefault;
    builtDefault = nullptr;
    delete explicitDefault;
    explicitDefault = newDefault;
    Subscribe();
    notifier.Notify();
}

} // namespace Pellit::DataModel::Objects
