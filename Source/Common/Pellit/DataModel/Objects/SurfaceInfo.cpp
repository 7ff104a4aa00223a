/*
 * Describes a surface by a name, a comment, three axis infos and a default function of two
 * variables. One listener subscribed to all three axes turns their events into notifications of
 * the surface. The default function is either an explicit clone, which wins, or a constant made on
 * first request from the default of z and dropped when an axis changes.
 */
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"

#include "Common/Pellit/Math/ConstantFunction.h"

#include <cstring>

namespace Pellit::DataModel::Objects {

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : name(CopyInfoText(name)), comment(CopyInfoText(comment)), axisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    Subscribe();
}

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment, const IConstParamInfo& xInfo,
                       const IConstParamInfo& yInfo, const IConstParamInfo& zInfo,
                           const Math::IBinaryFunction* defaultFunction)
    : x(xInfo), y(yInfo), z(zInfo), name(CopyInfoText(name)), comment(CopyInfoText(comment)),
      axisListener(this, &CSurfaceInfo::OnAxisChanged), explicitDefault(defaultFunction ? defaultFunction->Clone() : nullptr)
{
    Subscribe();
}

// A source without an explicit default leaves the copy without one, so the default of the copy
// goes on following its z. The listener is built anew because it is bound to this object.
CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& source)
    : IConstObjectInfo(source), IConstSurfaceInfo(source), x(source.GetXParamInfo()), y(source.GetYParamInfo()), z(source.GetZParamInfo()),
      name(CopyInfoText(source.name)), comment(CopyInfoText(source.comment)),
      axisListener(this, &CSurfaceInfo::OnAxisChanged),
      explicitDefault(source.explicitDefault ? source.explicitDefault->Clone() : nullptr)
{
    Subscribe();
}

// The default is cloned as an explicit one even when the source built it from its z, so later
// changes of z no longer alter it.
CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& source)
    : x(source.GetXParamInfo()), y(source.GetYParamInfo()), z(source.GetZParamInfo()), name(CopyInfoText(source.GetName())),
      comment(CopyInfoText(source.GetComment())), axisListener(this, &CSurfaceInfo::OnAxisChanged),
      explicitDefault(source.GetDefaultFunction().Clone())
{
    Subscribe();
}

CSurfaceInfo::~CSurfaceInfo()
{
    delete[] name;
    delete[] comment;
    delete builtDefault;
    delete explicitDefault;
    // Members are destroyed only after this body, so the axes and the listener still exist here.
    Unsubscribe();
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& source)
{
    CopyFrom(source);
    return *this;
}

CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& source)
{
    CopyFrom(source);
    return *this;
}

void CSurfaceInfo::Subscribe()
{
    x.GetEventProvider().AddNotify(&axisListener);
    y.GetEventProvider().AddNotify(&axisListener);
    z.GetEventProvider().AddNotify(&axisListener);
}

void CSurfaceInfo::Unsubscribe()
{
    x.GetEventProvider().RemoveNotify(&axisListener);
    y.GetEventProvider().RemoveNotify(&axisListener);
    z.GetEventProvider().RemoveNotify(&axisListener);
}

void CSurfaceInfo::OnAxisChanged()
{
    // A reference to the built constant that GetDefaultFunction handed out is invalid from here
    // on, whichever axis changed.
    delete builtDefault;
    builtDefault = nullptr;
    notifier.Notify();
}

const Math::IBinaryFunction& CSurfaceInfo::GetDefaultFunction() const
{
    if (explicitDefault)
        return *explicitDefault;
    if (!builtDefault)
        builtDefault = new Math::CConstantBinaryFunction(z.GetDefault());
    return *builtDefault;
}

void CSurfaceInfo::SetName(const char* newName)
{
    ReplaceInfoText(name, newName);
    notifier.Notify();
}

void CSurfaceInfo::SetComment(const char* newComment)
{
    ReplaceInfoText(comment, newComment);
    notifier.Notify();
}

void CSurfaceInfo::SetXInfo(const IConstParamInfo& info)
{
    // Nothing is notified here directly: an event from x reaches the listeners of the surface
    // through OnAxisChanged.
    x.CopyFrom(info);
}

void CSurfaceInfo::SetYInfo(const IConstParamInfo& info)
{
    y.CopyFrom(info);
}

void CSurfaceInfo::SetZInfo(const IConstParamInfo& info)
{
    z.CopyFrom(info);
}

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& source)
{
    if (&source == static_cast<const IConstSurfaceInfo*>(this)) {
        notifier.Notify();
        return;
    }
    // The source's default may be our own built one: clone it before anything changes.
    Math::IBinaryFunction* newDefault = source.GetDefaultFunction().Clone();
    // While unsubscribed, the axis copies cannot notify listeners of a half-copied surface.
    // OnAxisChanged does not run either, which is why the built default is dropped by hand below.
    Unsubscribe();
    x.CopyFrom(source.GetXParamInfo());
    y.CopyFrom(source.GetYParamInfo());
    z.CopyFrom(source.GetZParamInfo());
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
